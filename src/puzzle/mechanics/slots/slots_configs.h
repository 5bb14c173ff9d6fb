#pragma once

#include "puzzle/api/tutorial_types.h"
#include "runtime/collections.h"
#include "runtime/fields.h"

namespace Mahjong::Mechanics {

/// The tiles that a counter counts, by `ChipInfo::ProxyType`. An empty list takes all.
struct CollectFilter {
    std::vector<std::string> Filter;

    bool Accepts(const std::string& proxyType) const { return Filter.empty() || Contains(Filter, proxyType); }

    FIELDS(Filter);
};

class ICollectFilterProvider : public virtual Object {
public:
    virtual CollectFilter Get(CollectMechanics mechanic) const = 0;
};

class CollectFilterConfig final : public ICollectFilterProvider {
public:
    CollectFilter Get(CollectMechanics mechanic) const override;

private:
    struct Pair {
        CollectMechanics Mechanics = CollectMechanics::None;
        CollectFilter Filter;

        FIELDS(Mechanics, Filter);
    };

    std::vector<Pair> _pairs;
    FIELDS(_pairs);
};

/// The pools that hold each mechanic's creatures and static views.
class SlotsMechanicsViewConfig final : public virtual Object {
public:
    using PoolKeys = OrderedMap<CollectMechanics, std::string>;

    /// Both throw when a mechanic is listed twice.
    PoolKeys AllDynamic() const { return ToMap(_pairs); }
    PoolKeys AllStatic() const { return ToMap(_staticPairs); }

private:
    struct Pair {
        CollectMechanics Mechanic = CollectMechanics::None;
        std::string PoolKey;

        FIELDS(Mechanic, PoolKey);
    };

    static PoolKeys ToMap(const std::vector<Pair>& pairs);

    std::vector<Pair> _pairs;
    std::vector<Pair> _staticPairs;
    FIELDS(_pairs, _staticPairs);
};

}
