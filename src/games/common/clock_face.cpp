/*
 * Shows the time left in a draw as a fan of spokes, one for each whole degree, on a layer inside
 * the caller's clip. Drawing clears and refills the last layer among the clip's children, making
 * one when there is none. A reset removes the layers one by one and leaves a single empty one, so
 * the caller need not reset before the first draw.
 */
#include "games/common/clock_face.h"

#include <cmath>
#include <numbers>

namespace games::common {

namespace {

// The spoke of whole degree i.
stage::Line spoke(int i, const ClockFaceLook& look) {
    const double a = i * std::numbers::pi / 180;
    // Angles run clockwise from the top because the cosine is negated: i = 0 ends at (0, -radius),
    // i = 90 at (radius, 0).
    return {0, 0, look.radius * std::sin(a), -look.radius * std::cos(a), look.color, look.thickness};
}

stage::Control& newLayer(stage::Control& clip, const ClockFaceLook& look) {
    auto& layer = clip.add(stage::Kind::Layer, look.layer);
    layer.x = 0;
    layer.y = 0;
    layer.alpha = look.alpha;
    layer.armed = false;
    layer.values["from"] = 361;  // no spoke yet
    // Every spoke a face of the draw may show.
    layer.linesAhead.reserve(361);
    for (int i = 0; i <= 360; ++i) layer.linesAhead.push_back(spoke(i, look));
    layer.touch();
    return layer;
}

stage::Control* lastLayer(stage::Control& clip) {
    const auto& kids = clip.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->kind() == stage::Kind::Layer) return it->get();
    return nullptr;
}

}  // namespace

void resetClockFace(stage::Control& clip, const ClockFaceLook& look) {
    while (auto* layer = lastLayer(clip)) clip.remove(layer->name());
    newLayer(clip, look);
    clip.touch();
}

int drawClockFace(stage::Control& clip, double length, double remaining, const ClockFaceLook& look) {
    double from = 360;
    if (length > 0 && std::isfinite(length) && std::isfinite(remaining)) {
        const double percent = (length - remaining) * 100 / length;
        // With length 60 and remaining 45, 25 percent is gone and 25 x 3.6 = 90, so spokes 90 to
        // 360 are drawn.
        from = std::floor(percent * 3.6);
    }
    if (from > 360) {
        resetClockFace(clip, look);
        from = 360;
    }
    // More seconds left than the draw is long gives a negative start; the whole disc is shown
    // then.
    if (from < 0) from = 0;
    stage::Control* layer = lastLayer(clip);
    if (!layer) layer = &newLayer(clip, look);
    layer->lines.clear();
    layer->alpha = look.alpha;
    const int first = static_cast<int>(from);
    for (int i = first; i <= 360; ++i) layer->lines.push_back(spoke(i, look));
    layer->values["from"] = first;
    // (The layer alone changed: the clip that holds it looks as it did.)
    layer->touch();
    return first;
}

}  // namespace games::common
