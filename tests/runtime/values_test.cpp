/*
 * Checks the runtime's random numbers, rounding, colours and ordered map on fixed inputs; fixed
 * seeds make the random cases repeatable.
 */
#include <gmock/gmock.h>

#include "runtime/collections.h"
#include "runtime/math.h"
#include "runtime/random.h"

namespace Pelagrin {

using testing::ElementsAre;

TEST(Random, IsTheSameEverywhereAndStaysInRange) {
    Random random(0);
    EXPECT_EQ(random.NextBits(), 0xE220A8397B1DCDAF);
    std::set<int> seen;
    for (int draw = 0; draw < 200; ++draw)
        seen.insert(random.Range(-1, 2));
    EXPECT_THAT(seen, ElementsAre(-1, 0, 1));
    // An empty range gives its lower bound.
    EXPECT_EQ(random.Range(3, 3), 3);
}

TEST(Random, ShuffleReachesEveryOrder) {
    Random random(1);
    std::set<std::string> orders;
    for (int draw = 0; draw < 200; ++draw) {
        std::string letters = "abc";
        random.Shuffle(letters);
        orders.insert(letters);
    }
    // Three distinct letters have 3! = 6 orders.
    EXPECT_EQ(orders.size(), 6u);
}

TEST(Math, RoundsHalvesToEven) {
    EXPECT_THAT((std::array{RoundToInt(0.5), RoundToInt(1.5), RoundToInt(2.5), RoundToInt(-1.5), RoundToInt(1e30)}),
                ElementsAre(0, 2, 2, -2, INT32_MAX));
    // 9.2e18 still fits in 64 bits, so narrowing from there without a clamp would miss INT32_MAX.
    EXPECT_THAT((std::array{TruncateToInt(2.7), TruncateToInt(-2.7), TruncateToInt(9.2e18), TruncateToInt(-1e300)}),
                ElementsAre(2, -2, INT32_MAX, INT32_MIN));
}

TEST(Color, ReadsHex) {
    // Each short digit is doubled, and a missing alpha becomes FF.
    EXPECT_EQ(Color::FromHex("#f80").ToHex(), "#FF8800FF");
    EXPECT_EQ(Color::FromHex("12345678").ToHex(), "#12345678");
    EXPECT_FALSE(Color::TryFromHex("#12345g"));
}

TEST(OrderedMap, KeepsInsertionOrderThroughUpdatesAndRemovals) {
    OrderedMap<std::string, int> map{{"c", 1}, {"a", 2}, {"b", 3}};
    map["c"] = 4;
    map.Remove("a");
    // The removed key returns at the end and starts from 0, hence 5 and not 7.
    map["a"] += 5;
    EXPECT_FALSE(map.TryAdd("b", 9));
    EXPECT_THAT(map.Keys(), ElementsAre("c", "b", "a"));
    EXPECT_THAT(map.Values(), ElementsAre(4, 3, 5));
}

}
