/*
 * Turns a wheel by a step that shrinks frame by frame after an optional lead, and tells its owner
 * when it stops. start resets the state and attaches onFrame to the ticker; being attached is what
 * counts as spinning. next repeats onFrame's arithmetic without changing the state, so the two
 * must be changed together.
 */
#include "games/common/wheel.h"

#include <limits>

namespace games::common {

WheelSpin::WheelSpin(core::FrameTicker& frames, WheelSpinConfig config) : ticker_(frames), cfg_(std::move(config)) {}

void WheelSpin::start(double startAngle, std::function<void(double)> turn, std::function<void()> stopped) {
    angle = startAngle;
    step = cfg_.startStep;
    turned = 0;
    frames = 0;
    leading_ = false;
    turn_ = std::move(turn);
    stopped_ = std::move(stopped);
    ticker_.attach(cfg_.frameKey, [this] { onFrame(); });
}

void WheelSpin::stop() { ticker_.detach(cfg_.frameKey); }

bool WheelSpin::spinning() const { return ticker_.attached(cfg_.frameKey); }

void WheelSpin::onFrame() {
    leading_ = frames < cfg_.leadFrames;
    if (leading_) {
        turned = cfg_.leadStep;
        ++frames;
        if (turn_) turn_(angle);
        return;
    }
    // The step is used before it shrinks: from 27 with step 15 the first slowing frame turns to 42
    // and leaves 14.9.
    turned = step;
    angle += step;
    step -= cfg_.decrement;
    ++frames;
    if (turn_) turn_(angle);
    if (step <= cfg_.stopAtOrBelow) {
        ticker_.detach(cfg_.frameKey);
        // A copy is called, since the callback may start a new spin and so replace stopped_ while
        // it runs.
        auto done = stopped_;
        if (done) done();
    }
}

WheelSpin::Next WheelSpin::next() const {
    Next n;
    // (The last frame's turn runs with the frame handler still attached.)
    if (!spinning() || (frames > cfg_.leadFrames && step <= cfg_.stopAtOrBelow)) return n;
    n.comes = true;
    n.leading = frames < cfg_.leadFrames;
    n.angle = n.leading ? angle : angle + step;
    n.turned = n.leading ? cfg_.leadStep : step;
    return n;
}

double WheelSpin::nextAngle() const {
    const Next n = next();
    return n.comes ? n.angle : std::numeric_limits<double>::quiet_NaN();
}

int WheelSpin::frameCount(const WheelSpinConfig& config) {
    double step = config.startStep;
    int n = 0;
    // The count limit ends the loop when the decrement is 0 or negative.
    do {
        step -= config.decrement;
        ++n;
    } while (step > config.stopAtOrBelow && n < 1000000);
    return n + (config.leadFrames > 0 ? config.leadFrames : 0);
}

void StopShows::mark(stage::Control* root, bool soon, bool won) const {
    if (!root) return;
    root->at(atStop).showsSoon = soon;
    root->at(winPopup).showsSoon = soon && won;
}

}  // namespace games::common
