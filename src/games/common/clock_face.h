#pragma once
// The clock face of a round clock: a fan of spokes from the centre of its
// clip over the part of the draw still left, drawn on one drawing layer
// inside the clip. The whole disc at the draw's start, shrinking clockwise
// from the top to a single spoke at the top when no second is left.
#include <cstdint>
#include <string>

#include "stage/control.h"

namespace games::common {

struct ClockFaceLook {
    double radius = 65;
    std::uint32_t color = 0x00FF00;
    double thickness = 3;
    double alpha = 0.4;            // the layer's opacity
    std::string layer = "face";    // the layer's name inside the clip
};

// Every layer the clip holds is removed, the last first, and a new empty one
// is placed at the clip's origin: the face stays empty until the next draw.
void resetClockFace(stage::Control& clip, const ClockFaceLook& look = {});

// The fan for `remaining` seconds of a draw `length` long, in doubles: P =
// (length - remaining) x 100 / length, L = floor(P x 3.6); the layer is
// cleared and one spoke drawn from the centre to (r sin i, -r cos i) for
// each whole degree i from L to 360. An L above 360 (no second left and
// more) resets the face and draws the spoke at 360; a draw of no length
// counts as ended. Returns L, which the layer also keeps as its value
// "from".
int drawClockFace(stage::Control& clip, double length, double remaining, const ClockFaceLook& look = {});

}  // namespace games::common
