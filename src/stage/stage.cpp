#include "stage/stage.h"

#include <algorithm>
#include <stdexcept>

#include "core/runtime.h"

namespace stage {

Stage::Stage() {
    for (int i = 0; i < kScreenCount; ++i) {
        auto root = Control::make(Kind::Clip, "screen" + std::to_string(i + 1));
        root->width = kDesignWidth;
        root->height = kDesignHeight;
        root->setAnimateHook([this] {
            if (onAnimate) onAnimate();
        });
        screens_[i] = root;
    }
}

Control& Stage::screen(int n) {
    if (n < 1 || n > kScreenCount) throw std::out_of_range("no screen " + std::to_string(n));
    if (auto& pending = builders_[n - 1]) {
        auto build = std::move(pending);
        pending = nullptr;  // the builder asks for its screen too
        build(*screens_[n - 1]);
    }
    return *screens_[n - 1];
}

void Stage::buildOnFirstUse(int n, std::function<void(Control&)> build) {
    if (n < 1 || n > kScreenCount) throw std::out_of_range("no screen " + std::to_string(n));
    builders_[n - 1] = std::move(build);
}

void Stage::setCurrent(int n) {
    screen(n);  // filled (when it waits for its first use) before the change is told
    current_ = n;
    if (onChange) onChange();
    if (onAnimate && shown().anyPlaying()) onAnimate();
}

void Stage::bindFrames(core::Runtime& runtime) {
    onAnimate = [&runtime] { runtime.wakeFrames(); };
    std::weak_ptr<int> alive = alive_;
    // The poses move by themselves: no logic runs for them. A plain tween
    // moves one control (see core::Tweener::Motion::plain).
    runtime.addFrameEngine([this, alive] { return !alive.expired() && advanceFrame(); }, false);
    runtime.tweens().setMovedHook([this, alive](const void* object) {
        if (alive.expired()) return;
        animated(static_cast<Control*>(const_cast<void*>(object)));
        if (onChange) onChange();
    });
}

Control* Stage::find(const std::string& path) { return shown().find(path); }

bool Stage::advanceFrame() {
    Control& root = shown();
    if (root.playing()) {
        root.advancePose();
        animated(&root);
    }
    // Advancing a pose removes no control: the list needs no owners.
    std::vector<Control*>& playing = playing_;
    root.playingBelow(playing);
    bool busy = root.playing() && root.poseCount() > 1;
    for (Control* c : playing) {
        c->advancePose();
        animated(c);
        if (c->playing() && c->poseCount() > 1) busy = true;
    }
    if (!playing.empty() && onChange) onChange();
    return busy;
}

void Stage::animated(Control* c) {
    if (animatedOverflow_) return;
    // The same few clips move at every frame: found by address while the
    // one kept there lives (no other control can live at its address).
    for (const auto& a : animated_)
        if (a.control == c && !a.owner.expired()) return;
    std::weak_ptr<Control> w = c->weak_from_this();
    if (w.expired() || animated_.size() >= 256) {
        animatedOverflow_ = true;
        animated_.clear();
        return;
    }
    // The list holds each once.
    for (const auto& a : animated_)
        if (!a.owner.owner_before(w) && !w.owner_before(a.owner)) return;
    animated_.push_back({c, std::move(w)});
}

bool Stage::takeAnimated(std::vector<ControlPtr>& out) {
    out.clear();
    const bool all = animatedOverflow_;
    animatedOverflow_ = false;
    if (!all)
        for (const auto& a : animated_)
            if (ControlPtr c = a.owner.lock()) out.push_back(std::move(c));
    animated_.clear();
    return !all;
}

}  // namespace stage
