// The clock face: the fan of spokes over the seconds left, its reset, and
// the cases of no second left and of a draw without length.
#include <gtest/gtest.h>

#include <cmath>

#include "games/common/clock_face.h"

namespace {

using games::common::drawClockFace;
using games::common::resetClockFace;

// Returns the clip's only child. The check is an EXPECT because an ASSERT needs a function that
// returns void; the clip must therefore hold at least one child when passed in.
stage::Control& layerOf(stage::Control& clip) {
    EXPECT_EQ(clip.children().size(), 1u);
    return *clip.children().back();
}

TEST(ClockFace, TheFanCoversTheSecondsLeft) {
    struct Case {
        double length, remaining;
        // The degree of the first spoke, seconds gone / length * 360: with 240 of 300 left, 60 /
        // 300 * 360 = 72.
        int from;
    };
    // 90 s: 1 s gone is 1.11 % = 4 degrees; 30 left 240; 0 left 360.
    for (const auto& c : std::vector<Case>{{90, 89, 4}, {90, 60, 120}, {90, 30, 240}, {90, 1, 356}, {90, 0, 360},
                                           {60, 59, 6}, {300, 240, 72}, {90, 90, 0}}) {
        auto clip = stage::Control::make(stage::Kind::Clip, "needle");
        resetClockFace(*clip);
        EXPECT_EQ(drawClockFace(*clip, c.length, c.remaining), c.from) << c.length << " " << c.remaining;
        auto& layer = layerOf(*clip);
        EXPECT_EQ(layer.kind(), stage::Kind::Layer);
        // One spoke for each degree from the first up to and including 360, so 89 of 90 seconds
        // give 361 - 4 = 357. A full disc has 361, as 0 and 360 both point to the top.
        EXPECT_EQ(layer.lines.size(), static_cast<std::size_t>(361 - c.from));
        EXPECT_EQ(layer.number("from"), c.from);
        EXPECT_DOUBLE_EQ(layer.alpha, 0.4);
        const auto& first = layer.lines.front();
        EXPECT_EQ(first.x1, 0);
        EXPECT_EQ(first.y1, 0);
        // Angles run clockwise from the top and y grows downwards, hence the minus before the
        // cosine. At 120 degrees the spoke ends near (56.3, 32.5), at the lower right.
        EXPECT_NEAR(first.x2, 65 * std::sin(c.from * M_PI / 180), 1e-9);
        EXPECT_NEAR(first.y2, -65 * std::cos(c.from * M_PI / 180), 1e-9);
        EXPECT_EQ(first.color, 0x00FF00u);
        EXPECT_EQ(first.thickness, 3);
        const auto& last = layer.lines.back();
        EXPECT_NEAR(last.x2, 0, 1e-9) << "the last spoke points to the top";
        EXPECT_NEAR(last.y2, -65, 1e-9);
    }
}

TEST(ClockFace, ResetLeavesOneEmptyLayerAndRedrawsReplaceTheFan) {
    auto clip = stage::Control::make(stage::Kind::Clip, "needle");
    clip->add(stage::Kind::Layer, "old1");
    clip->add(stage::Kind::Clip, "dial");
    clip->add(stage::Kind::Layer, "old2");
    resetClockFace(*clip);
    ASSERT_EQ(clip->children().size(), 2u) << "every layer goes, the rest stays";
    EXPECT_EQ(clip->children()[0]->name(), "dial");
    // This reference is held across both redraws, so they must draw into the layer that the reset
    // left and not put a new one in its place.
    auto& layer = *clip->children()[1];
    EXPECT_TRUE(layer.lines.empty());
    drawClockFace(*clip, 90, 45);
    drawClockFace(*clip, 90, 44);
    // 44 seconds left is 46 / 90 * 360 = 184 degrees, 177 spokes. Without the clearing, the 181
    // spokes of the first draw would still be there too.
    EXPECT_EQ(layer.lines.size(), static_cast<std::size_t>(361 - 184)) << "each redraw clears the layer first";
}

TEST(ClockFace, PastTheEndOrWithoutLengthASingleSpoke) {
    for (auto [length, remaining] : std::vector<std::pair<double, double>>{{90, -1}, {90, -30}, {0, 5}, {-5, 5}}) {
        auto clip = stage::Control::make(stage::Kind::Clip, "needle");
        // No reset comes first: drawing on a bare clip makes the layer itself. A length of zero or
        // less counts as a draw that is over, which leaves just the spoke at 360.
        EXPECT_EQ(drawClockFace(*clip, length, remaining), 360) << length << " " << remaining;
        EXPECT_EQ(layerOf(*clip).lines.size(), 1u);
    }
    auto clip = stage::Control::make(stage::Kind::Clip, "needle");
    // 30 seconds too many would give -120 degrees; the start is held at 0.
    EXPECT_EQ(drawClockFace(*clip, 90, 120), 0) << "more than the draw: the whole disc";
    EXPECT_EQ(layerOf(*clip).lines.size(), 361u);
}

// A second of the face changes its layer alone: the clip that holds it is
// left untouched (a view then draws again only the spokes that went, not
// the clip and all it holds), while a face made anew past the draw's end
// touches the clip its layer was taken from.
TEST(ClockFace, ASecondTouchesTheLayerAloneAndANewFaceItsClip) {
    struct Case {
        const char* what;
        double remaining;
        bool clipTouched;
    };
    auto clip = stage::Control::make(stage::Kind::Clip, "needle");
    resetClockFace(*clip);
    drawClockFace(*clip, 90, 60);
    for (const Case& c : std::vector<Case>{{"the next second", 59, false},
                                           {"the same second again", 59, false},
                                           {"the last second", 0, false},
                                           {"past the end: a face made anew", -1, true}}) {
        const std::uint64_t clipWas = clip->revision;
        const std::uint64_t layerWas = layerOf(*clip).revision;
        const stage::Control* layerBefore = &layerOf(*clip);
        drawClockFace(*clip, 90, c.remaining);
        EXPECT_EQ(clip->revision != clipWas, c.clipTouched) << c.what;
        if (!c.clipTouched) {
            EXPECT_EQ(&layerOf(*clip), layerBefore) << c.what;
            EXPECT_GT(layerOf(*clip).revision, layerWas) << c.what;
        }
    }
}

// A new face holds ahead every spoke its draw may show, the very lines a
// second of it draws (so that their drawing may be made ready before the
// countdown shows).
TEST(ClockFace, ANewFaceHoldsAheadEverySpokeOfItsDraw) {
    auto clip = stage::Control::make(stage::Kind::Clip, "needle");
    resetClockFace(*clip);
    const auto ahead = layerOf(*clip).linesAhead;
    ASSERT_EQ(ahead.size(), 361u);
    for (double remaining : {90.0, 61.0, 30.0, 1.0, 0.0}) {
        const int from = drawClockFace(*clip, 90, remaining);
        const auto& lines = layerOf(*clip).lines;
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(361 - from));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const stage::Line& a = ahead[from + i];
            const stage::Line& l = lines[i];
            EXPECT_TRUE(a == l) << remaining << " s left, spoke " << from + i;
        }
    }
}

}  // namespace
