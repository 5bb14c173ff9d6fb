#pragma once

#include <algorithm>
#include <vector>

namespace Pelagrin {

/// The value that so many hundredths of them do not exceed.
inline double Percentile(std::vector<double> values, size_t rank) {
    std::ranges::sort(values);
    return values.empty() ? 0 : values[(values.size() - 1) * rank / 100];
}

}
