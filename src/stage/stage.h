#pragma once
// The stage: one root control per screen (1..13), the screen that shows,
// and the design size that the renderer stretches to the window.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/control.h"

namespace core {
class Runtime;
}

namespace stage {

inline constexpr double kDesignWidth = 1280;
inline constexpr double kDesignHeight = 720;
inline constexpr int kScreenCount = 13;

class Stage {
public:
    Stage();

    Control& screen(int n);              // 1..13
    // Fills screen n on its first use: build runs once, on the screen's
    // root, the first time the screen is asked for (screen(n), shown() and
    // find() once it shows), before anything else sees it.
    void buildOnFirstUse(int n, std::function<void(Control&)> build);
    int current() const { return current_; }
    void setCurrent(int n);              // only which root shows; the app runs the set-up
    Control& shown() { return screen(current_); }

    // A control on the screen that shows, by dotted path; null when absent.
    Control* find(const std::string& path);

    // Advances every playing clip of the shown screen by one pose. Returns
    // true while any clip plays (keeps the frame ticker busy).
    bool advanceFrame();

    // The controls whose poses advanceFrame moved since the last take, those
    // still alive (into out, emptied first; the list is emptied too): with
    // no logic run since (core/logic_mark.h) nothing else on the stage can
    // have changed. False when more moved than the list keeps, or one that
    // no shared pointer owns: anything may have.
    bool takeAnimated(std::vector<ControlPtr>& out);

    // Called when anything on the stage changes (the renderer schedules a
    // repaint); optional.
    std::function<void()> onChange;
    // Called when a clip of any screen starts playing, and when a screen
    // with playing clips is shown: the app wakes the animation frames.
    std::function<void()> onAnimate;

    // Wires the stage to the runtime's animation frames: playing clips of
    // the shown screen advance one pose a frame (before the keyed frame
    // handlers) and a clip that starts playing wakes the frames. Safe if
    // the stage goes before the runtime.
    void bindFrames(core::Runtime& runtime);

    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

private:
    std::array<ControlPtr, kScreenCount> screens_;
    std::array<std::function<void(Control&)>, kScreenCount> builders_;  // screens not filled yet
    std::vector<Control*> playing_;  // advanceFrame's list, kept for its storage
    struct Animated {
        Control* control;  // to find it again at once
        std::weak_ptr<Control> owner;
    };
    std::vector<Animated> animated_;  // see takeAnimated
    bool animatedOverflow_ = false;
    void animated(Control* c);
    int current_ = 1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace stage
