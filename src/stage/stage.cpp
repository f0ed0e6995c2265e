#include "stage/stage.h"

#include <stdexcept>
#include <vector>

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
    return *screens_[n - 1];
}

void Stage::setCurrent(int n) {
    if (n < 1 || n > kScreenCount) throw std::out_of_range("no screen " + std::to_string(n));
    current_ = n;
    if (onChange) onChange();
    if (onAnimate && shown().anyPlaying()) onAnimate();
}

void Stage::bindFrames(core::Runtime& runtime) {
    onAnimate = [&runtime] { runtime.wakeFrames(); };
    std::weak_ptr<int> alive = alive_;
    runtime.addFrameEngine([this, alive] { return !alive.expired() && advanceFrame(); });
}

Control* Stage::find(const std::string& path) { return shown().find(path); }

namespace {

void collectPlaying(Control& c, std::vector<ControlPtr>& out) {
    for (auto& child : c.children()) {
        if (child->playing()) out.push_back(child);
        collectPlaying(*child, out);
    }
}

}  // namespace

bool Stage::advanceFrame() {
    Control& root = shown();
    std::vector<ControlPtr> playing;
    if (root.playing()) root.advancePose();
    collectPlaying(root, playing);
    for (auto& c : playing) c->advancePose();
    if (!playing.empty() && onChange) onChange();
    return root.anyPlaying();
}

}  // namespace stage
