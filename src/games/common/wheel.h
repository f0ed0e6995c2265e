#pragma once
// A wheel that slows down frame by frame: each animation frame the angle
// grows by the step and the step shrinks; the wheel stops on the first frame
// that leaves the step at or below the stop value (15 down by 0.1 to 3:
// 121 frames, computed by repeated subtraction in doubles). A spin may first
// turn at a constant speed for a number of frames (the lead), during which
// the wheel turns on from where it stands and the spin's own angle waits.
#include <functional>
#include <string>

#include "core/frames.h"
#include "stage/control.h"

namespace games::common {

struct WheelSpinConfig {
    std::string frameKey = "wheel_spin";
    double startStep = 15;
    double decrement = 0.1;
    double stopAtOrBelow = 3;
    int leadFrames = 0;    // frames at constant speed before the slowing ones
    double leadStep = 0;   // what each of them turns the wheel by
};

class WheelSpin {
public:
    WheelSpin(core::FrameTicker& frames, WheelSpinConfig config);

    // turn(angle) runs every frame (during the lead with the angle the
    // slowing frames start from; leading() tells); stopped() runs once on
    // the last frame, after the handler is detached.
    void start(double startAngle, std::function<void(double)> turn, std::function<void()> stopped);
    void stop();  // detaches the frame handler; the wheel stays where it is
    bool spinning() const;
    // The frame being turned is one of the lead (constant speed).
    bool leading() const { return leading_; }

    // What the next frame does: whether one comes (none after the last, nor
    // once stopped), whether it is of the lead, the angle it hands to turn
    // and the step it turns by (as turned tells then). Read from turn (the
    // frame's own step already counted) or before the first frame, so that
    // a wheel can tell where its next frame puts it (Control::turnNext).
    struct Next {
        bool comes = false;
        bool leading = false;
        double angle = 0;
        double turned = 0;
    };
    Next next() const;
    // The next frame's angle; NaN when no frame comes.
    double nextAngle() const;

    double angle = 0;
    double step = 0;
    double turned = 0;  // the step the last frame turned by (wheels that keep their own angles add it)
    int frames = 0;

    // The number of frames a spin lasts with this config, its lead included.
    static int frameCount(const WheelSpinConfig& config);

private:
    void onFrame();
    core::FrameTicker& ticker_;
    WheelSpinConfig cfg_;
    std::function<void(double)> turn_;
    std::function<void()> stopped_;
    bool leading_ = false;
};

// What a spin's stop shows: a control hidden till the wheels stop (a
// pointer, a result light) and the win popup of a draw that won. While the
// wheels turn the view is told they show soon, so that it makes their
// pictures ahead; told again with soon false when the spin stops, the screen
// is left or each shows.
struct StopShows {
    std::string atStop;
    std::string winPopup;

    // Nothing when the screen is not built.
    void mark(stage::Control* root, bool soon, bool won) const;
};

}  // namespace games::common
