/*
 * Opens the popup of a bonus and closes it after a delay. show plays the opening and schedules
 * remove, which closes whatever is still visible. removal_ holds the pending task, 0 meaning none.
 * The bound controls are raw pointers and must outlive their use here.
 */
#include "games/common/win_popups.h"

namespace games::common {

WinPopups::WinPopups(core::Runtime& runtime, WinPopupConfig config) : rt_(runtime), cfg_(config) {}

void WinPopups::bind(std::vector<stage::Control*> popups) { popups_ = std::move(popups); }

stage::Control* WinPopups::popup(int bonus) const {
    if (bonus < 1 || bonus > static_cast<int>(popups_.size())) return nullptr;
    return popups_[static_cast<std::size_t>(bonus - 1)];
}

void WinPopups::hideAll() {
    for (auto* p : popups_) {
        p->visible = false;
        p->gotoAndStop(1);
        p->touch();
    }
}

bool WinPopups::show(int bonus) {
    auto* p = popup(bonus);
    if (!p) return false;
    p->visible = true;
    p->gotoAndPlay(cfg_.openPose);
    p->stopAtPose(cfg_.holdPose);
    p->touch();
    // A second show restarts the delay, so the earlier task can't close the new popup too soon.
    if (removal_) rt_.scheduler().cancel(removal_);
    removal_ = rt_.delay(cfg_.removalMs, [this] {
        // Cleared first, so remove doesn't cancel the task that is running it.
        removal_ = 0;
        remove();
    });
    return true;
}

bool WinPopups::removalPending() const { return removal_ != 0 && rt_.scheduler().pending(removal_); }

void WinPopups::remove() {
    if (removal_) {
        rt_.scheduler().cancel(removal_);
        removal_ = 0;
    }
    for (auto* p : popups_) {
        if (!p->visible) continue;
        p->gotoAndPlay(cfg_.closePose);
        p->hideAtPose(cfg_.hidePose);
        p->touch();
    }
}

}  // namespace games::common
