/*
 * Opens and closes win popups on a timer, and reads reply values strictly, giving nullopt for a
 * wrong type or range. show starts a popup's opening and schedules remove, which closes the popups
 * that are visible; removal_ holds the one pending task, or zero. bind has to come before show,
 * which otherwise finds no popup.
 */
#include "games/common/game_base.h"

#include <cmath>

namespace games::common {

WinPopups::WinPopups(core::Runtime& runtime, WinPopupConfig config) : rt_(runtime), cfg_(config) {}

void WinPopups::bind(std::vector<stage::Control*> popups) { popups_ = std::move(popups); }

stage::Control* WinPopups::popup(int bonus) const {
    // With three popups bound, bonus 3 gives index 2, while 0 and 4 give null.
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
    // A second show restarts the wait, so the earlier task can't close the new popup early.
    if (removal_) rt_.scheduler().cancel(removal_);
    removal_ = rt_.delay(cfg_.removalMs, [this] {
        // Zeroed first, so that remove doesn't cancel the task that is running it.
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

std::optional<double> readNumber(const core::Json& obj, const std::string& key) {
    if (!obj.is_object()) return std::nullopt;
    return core::numberAt(obj, key);
}

std::optional<int> wholeWithin(double v, int lo, int hi) {
    // The range test must come before the cast, which is undefined for a double outside int. NaN
    // fails the first test, since it never equals itself.
    if (std::floor(v) != v || v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<int> readWhole(const core::Json& obj, const std::string& key, int lo, int hi) {
    auto v = readNumber(obj, key);
    return v ? wholeWithin(*v, lo, hi) : std::nullopt;
}

std::optional<core::Json> readList(const core::Json& obj, const std::string& key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_array()) return std::nullopt;
    return *it;
}

std::optional<std::string> readText(const core::Json& obj, const std::string& key) {
    if (!obj.is_object()) return std::nullopt;
    return core::textAt(obj, key);
}

bool statusIsFalse(const core::Json& reply) {
    // Only a real boolean counts: a missing status or the text "false" is no refusal.
    if (!reply.is_object()) return false;
    auto it = reply.find("status");
    return it != reply.end() && it->is_boolean() && !it->get<bool>();
}

}  // namespace games::common
