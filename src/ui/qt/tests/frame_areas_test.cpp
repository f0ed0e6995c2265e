#include <gtest/gtest.h>

#include <QRect>
#include <QRegion>

#include <vector>

#include "ui/qt/frame_areas.h"

namespace {

using ui::qt::drawnWhole;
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

// A marking that comes again is not worked out again; one that differs in
// any of its areas is.
TEST(FrameAreas, AMarkingThatComesAgainIsNotWorkedOutAgain) {
    WholeAreasKept kept;
    for (const auto& rects : markings()) kept.of(rects);
    const auto first = kept.workedOut();
    EXPECT_EQ(first, markings().size());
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

}  // namespace
