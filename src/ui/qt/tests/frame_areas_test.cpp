#include <gtest/gtest.h>

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <tuple>
#include <vector>

#include "ui/qt/frame_areas.h"

namespace {

using ui::qt::drawnWhole;
using ui::qt::joined;
using ui::qt::WholeAreasKept;

QRegion regionOf(const std::vector<QRect>& rects) {
    QRegion r;
    for (const QRect& a : rects) r += a;
    return r;
}

// Marked areas as a frame marks them: columns side by side, a text far
// from them, areas that meet, one alone, none.
const std::vector<std::vector<QRect>>& markings() {
    static const std::vector<std::vector<QRect>> m = {
        {QRect(100, 100, 20, 200), QRect(121, 100, 20, 200)},
        {QRect(100, 100, 20, 200), QRect(121, 100, 20, 200), QRect(142, 100, 20, 200), QRect(163, 100, 20, 200)},
        {QRect(100, 100, 20, 200), QRect(121, 100, 20, 200), QRect(900, 20, 120, 30)},
        {QRect(100, 100, 20, 200), QRect(121, 100, 20, 200), QRect(900, 20, 120, 31)},
        {QRect(121, 100, 20, 200), QRect(100, 100, 20, 200)},
        {QRect(10, 10, 50, 50), QRect(40, 40, 50, 50)},
        {QRect(300, 300, 64, 64)},
        {},
    };
    return m;
}

// What is kept for a list of areas is the whole areas of exactly that list:
// each marking asked for again, among the others and after more markings
// than are kept pushed it out, comes to what it comes to worked out anew.
TEST(FrameAreas, TheWholeAreasKeptAreThoseOfTheAreasMarked) {
    WholeAreasKept kept;
    for (int round = 0; round < 3; ++round) {
        for (const auto& rects : markings()) {
            bool settled = false;
            const QRegion whole = kept.of(rects, &settled);
            EXPECT_EQ(whole, drawnWhole(regionOf(rects))) << "round " << round << ", " << rects.size() << " areas";
            if (settled) {
                EXPECT_EQ(drawnWhole(whole), whole) << "told settled, it joins further";
            }
        }
        if (round == 1)  // (more markings than are kept, in between)
            for (int k = 0; k < static_cast<int>(WholeAreasKept::kKept) + 4; ++k)
                kept.of({QRect(k, 500, 10, 10), QRect(k + 12, 500, 10, 10)});
    }
}

// A marking of several areas that comes again is not worked out again; one
// that differs in any of its areas is. (One area alone is whole as it is.)
TEST(FrameAreas, AMarkingThatComesAgainIsNotWorkedOutAgain) {
    WholeAreasKept kept;
    std::size_t several = 0;
    for (const auto& rects : markings()) {
        kept.of(rects);
        several += rects.size() > 1;
    }
    const auto first = kept.workedOut();
    EXPECT_EQ(first, several);
    for (const auto& rects : markings()) kept.of(rects);
    EXPECT_EQ(kept.workedOut(), first);
    kept.of({QRect(100, 100, 20, 200), QRect(121, 100, 20, 200), QRect(900, 20, 121, 30)});
    EXPECT_EQ(kept.workedOut(), first + 1);
}

// The whole areas of a region are joined as far as a paint joins them: told
// settled, asking again changes nothing.
TEST(FrameAreas, WholeAreasToldSettledJoinNoFurther) {
    for (const auto& rects : markings()) {
        bool settled = false;
        const QRegion whole = drawnWhole(regionOf(rects), &settled);
        EXPECT_TRUE(settled) << rects.size() << " areas";
        EXPECT_EQ(drawnWhole(whole), whole);
    }
}

// An area whose paints put down what changed there from what they learnt
// (coins falling round and round) is kept whole: the areas inside it join
// into no more than it, what reaches out of it is cut at its edges and
// joins nothing inside it, and nothing of what was marked is left out.
TEST(FrameAreas, AnAreaFollowedIsKeptAndWhatReachesOutOfItCut) {
    const QRect coins(680, 120, 335, 420);
    const std::vector<QRect> columns = {QRect(680, 120, 80, 420), QRect(765, 120, 80, 420), QRect(850, 120, 80, 420),
                                        QRect(935, 120, 80, 420)};
    struct Case {
        const char* what;
        std::vector<QRect> areas;
        std::vector<QRect> expected;  // in any order
    };
    const std::vector<Case> cases = {
        {"the columns alone", columns, {coins}},
        {"a pointer's strip above them",
         {QRect(799, 109, 122, 11), columns[0], columns[1], columns[2], columns[3]},
         {QRect(799, 109, 122, 11), coins}},
        {"a face reaching into them from the left (the band of its rows across the first column)",
         {QRect(680, 120, 80, 77), QRect(640, 197, 120, 66), QRect(680, 263, 80, 277), columns[1], columns[2],
          columns[3]},
         {QRect(640, 197, 40, 66), coins}},
        {"a text far from them", {columns[0], columns[1], QRect(100, 20, 120, 30)},
         {QRect(680, 120, 165, 420), QRect(100, 20, 120, 30)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<QRect> got = joined(k.areas, {coins});
        QRegion marked, drawn;
        for (const QRect& a : k.areas) marked += a;
        for (const QRect& a : got) {
            drawn += a;
            EXPECT_TRUE(coins.contains(a) || !coins.intersects(a)) << "an area across the coins' edge";
        }
        EXPECT_TRUE(marked.subtracted(drawn).isEmpty()) << "a part of what was marked is left out";
        auto sorted = [](std::vector<QRect> v) {
            std::sort(v.begin(), v.end(), [](const QRect& a, const QRect& b) {
                return std::make_tuple(a.x(), a.y(), a.width(), a.height()) <
                       std::make_tuple(b.x(), b.y(), b.width(), b.height());
            });
            return v;
        };
        EXPECT_EQ(sorted(got), sorted(k.expected));
    }
    // With none followed, the strip joins the columns into one area round all.
    EXPECT_EQ(joined({QRect(799, 109, 122, 11), columns[0], columns[1], columns[2], columns[3]}),
              std::vector<QRect>{QRect(680, 109, 335, 431)});
}

// The whole areas kept are those of the areas marked and of the areas
// followed: the same marking with another area followed is worked out anew.
TEST(FrameAreas, TheWholeAreasKeptAreThoseOfTheAreasFollowedToo) {
    const std::vector<QRect> marked = {QRect(799, 109, 122, 11), QRect(680, 120, 80, 420), QRect(765, 120, 80, 420),
                                       QRect(850, 120, 80, 420), QRect(935, 120, 80, 420)};
    const std::vector<QRect> followed = {QRect(680, 120, 335, 420)};
    WholeAreasKept kept;
    EXPECT_EQ(kept.of(marked), drawnWhole(regionOf(marked)));
    const auto once = kept.workedOut();
    bool settled = false;
    EXPECT_EQ(kept.of(marked, &settled, followed), drawnWhole(regionOf(marked), nullptr, followed));
    EXPECT_EQ(kept.workedOut(), once + 1);
    EXPECT_TRUE(settled);
    EXPECT_NE(kept.of(marked, nullptr, followed), kept.of(marked)) << "the strip joined the followed area";
    EXPECT_EQ(kept.workedOut(), once + 1);
}

}  // namespace
