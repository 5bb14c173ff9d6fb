#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Pelagrin {

struct WaveFile {
    int Channels = 0;
    int SampleRate = 0;
    std::vector<std::int16_t> Samples;

    /// Reads the one form that the baker writes: 16-bit mono or stereo, with the plain 44-byte header.
    static std::optional<WaveFile> Read(const std::filesystem::path& path);
};

}
