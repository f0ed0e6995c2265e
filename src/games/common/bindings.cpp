/*
 * Keeps each binding as a control pointer with its event, key and handler, so the controls must
 * outlive the list's use.
 */
#include "games/common/bindings.h"

namespace games::common {

void Bindings::add(stage::Control& control, stage::Event event, std::string key, std::function<void()> handler) {
    list_.push_back({&control, event, std::move(key), std::move(handler)});
}

void Bindings::attach() const {
    for (const auto& b : list_) b.control->on(b.event, b.key, b.handler);
}

void Bindings::detach() const {
    for (const auto& b : list_) b.control->off(b.event, b.key);
}

}  // namespace games::common
