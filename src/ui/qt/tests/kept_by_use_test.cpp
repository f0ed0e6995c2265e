#include "ui/qt/kept_by_use.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using ui::qt::KeptByUse;

// Past its bound, the entries used least recently go (a quarter of them),
// each told to its drop, and those used since stay with what they hold.
TEST(KeptByUse, PastItsBoundTheLeastRecentlyUsedQuarterGoes) {
    KeptByUse<int, std::string> kept(8);
    std::set<int> dropped;
    auto drop = [&](std::string& v) { dropped.insert(std::stoi(v)); };
    for (int k = 0; k < 8; ++k) kept.take(k, drop) = std::to_string(k);
    // 0 and 1 used again: 2 and 3 are now the least recently used.
    EXPECT_EQ(kept.take(0, drop), "0");
    EXPECT_EQ(kept.take(1, drop), "1");
    EXPECT_TRUE(dropped.empty());
    kept.take(8, drop) = "8";
    EXPECT_EQ(dropped, (std::set<int>{2, 3}));
    EXPECT_EQ(kept.size(), 7u);
    for (int k : {0, 1, 4, 5, 6, 7, 8}) EXPECT_EQ(kept.take(k, drop), std::to_string(k)) << k;
    // A key dropped comes back new.
    EXPECT_EQ(kept.take(2, drop), "");
    EXPECT_EQ(dropped, (std::set<int>{2, 3}));
}

// However many keys pass through, it never holds more than its bound, and
// a key in use all along never goes.
TEST(KeptByUse, HoldsNoMoreThanItsBoundAndKeepsAKeyInUse) {
    KeptByUse<int, int> kept(100);
    int drops = 0;
    auto drop = [&](int& v) {
        ++drops;
        ASSERT_NE(v, -1) << "the key in use went";
    };
    kept.take(-1, drop) = -1;
    for (int k = 0; k < 10000; ++k) {
        kept.take(k, drop) = k;
        if (k % 10 == 0) ASSERT_EQ(kept.take(-1, drop), -1) << k;
        ASSERT_LE(kept.size(), kept.bound());
    }
    EXPECT_EQ(drops + static_cast<int>(kept.size()), 10001);
}

}  // namespace
