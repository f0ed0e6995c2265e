#pragma once
// A game's fields, each registered under its own name in the root's field
// registry, with the values the terminal's start-up (reset()) gives them.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/json.h"
#include "core/timer.h"
#include "shell/fields.h"

namespace shell { class TerminalApp; }

namespace games::common {

class FieldTable {
public:
    template <typename T>
    FieldTable& add(const std::string& name, T* field, std::type_identity_t<T> start) {
        entries_.push_back({[name, field](shell::FieldRegistry& r) { r.add(name, field); },
                            [field, start = std::move(start)] { *field = start; }});
        return *this;
    }
    // A field that start-up leaves as it is.
    template <typename T>
    FieldTable& keep(const std::string& name, T* field) {
        entries_.push_back({[name, field](shell::FieldRegistry& r) { r.add(name, field); }, nullptr});
        return *this;
    }
    // A field read through a routine (a flag of a mechanism, a timer).
    FieldTable& show(const std::string& name, std::function<core::Json()> read);
    // A timer field: start-up stops the timer there and leaves an idle one
    // that is never started (shown as timerJson).
    FieldTable& timer(const std::string& name, core::TimerPtr* slot, shell::TerminalApp& app, std::int64_t delayMs = 1,
                      int repeat = 1);
    // A field registered elsewhere (the app's) that this start-up sets too.
    template <typename T>
    FieldTable& alsoSets(T* field, std::type_identity_t<T> start) {
        entries_.push_back({nullptr, [field, start = std::move(start)] { *field = start; }});
        return *this;
    }
    // Something else start-up does for the game (an idle clock, a table).
    FieldTable& atStartUp(std::function<void()> reset);

    void registerAll(shell::FieldRegistry& fields) const;
    void reset() const;

private:
    struct Entry {
        std::function<void(shell::FieldRegistry&)> add;
        std::function<void()> reset;
    };
    std::vector<Entry> entries_;
};

// A timer as the field registry shows it: running, delay, repeatCount,
// currentCount (null when there is none).
core::Json timerJson(const core::TimerPtr& timer);

}  // namespace games::common
