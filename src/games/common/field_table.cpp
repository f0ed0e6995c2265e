/*
 * Collects pairs of callbacks, one that registers a field and one that resets it, through chained
 * calls that each append an entry and return the table. registerAll and reset walk the entries in
 * the order they were added and skip a half that is null. The callbacks keep raw pointers, so the
 * fields must outlive them.
 */
#include "games/common/field_table.h"

#include "shell/terminal_app.h"

namespace games::common {

FieldTable& FieldTable::show(const std::string& name, std::function<core::Json()> read) {
    entries_.push_back({[name, read = std::move(read)](shell::FieldRegistry& r) { r.add(name, read); }, nullptr});
    return *this;
}

FieldTable& FieldTable::timer(const std::string& name, core::TimerPtr* slot, shell::TerminalApp& app,
                              std::int64_t delayMs, int repeat) {
    // The reader follows the slot at each read, so it shows whichever timer reset put there last.
    entries_.push_back({[name, slot](shell::FieldRegistry& r) { r.add(name, [slot] { return timerJson(*slot); }); },
                        [slot, &app, delayMs, repeat] {
                            // Stopped first, while the slot still holds the old timer.
                            core::stopTimer(*slot);
                            *slot = app.runtime.makeTimer(delayMs, repeat);
                        }});
    return *this;
}

FieldTable& FieldTable::atStartUp(std::function<void()> reset) {
    entries_.push_back({nullptr, std::move(reset)});
    return *this;
}

void FieldTable::registerAll(shell::FieldRegistry& fields) const {
    for (const auto& e : entries_)
        if (e.add) e.add(fields);
}

void FieldTable::reset() const {
    for (const auto& e : entries_)
        if (e.reset) e.reset();
}

core::Json timerJson(const core::TimerPtr& timer) {
    if (!timer) return core::Json(nullptr);
    return core::Json{{"running", timer->running()},
                      {"delay", timer->delay()},
                      {"repeatCount", timer->repeatCount()},
                      {"currentCount", timer->currentCount()}};
}

}  // namespace games::common
