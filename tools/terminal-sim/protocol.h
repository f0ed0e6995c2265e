#pragma once
// The headless terminal's command handling: one JSON command in, events
// out through the sink as they happen, one reply object back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/dates.h"
#include "core/json.h"
#include "core/runtime.h"
#include "platform/sim/sim_platform.h"
#include "shell/terminal_app.h"

namespace terminal_sim {

struct Options {
    core::DateTime now = *core::DateTime::parseIso("2026-03-05T10:00:00");
    std::uint64_t seed = 1;
    std::string storageDir;  // empty: in memory
};

// Parses the command line; false with a message in error when it is wrong.
bool parseArgs(int argc, char** argv, Options& options, std::string& error);

class Session {
public:
    using Sink = std::function<void(const core::Json&)>;

    // Builds the terminal on the simulation platform; events go to sink.
    Session(const Options& options, Sink sink);
    ~Session();

    // Shows screen 1 (its events reach the sink).
    void start();

    // Handles one input line; returns the reply object. Never throws.
    core::Json handleLine(const std::string& line);
    core::Json handle(const core::Json& command);

    // True after the quit command or when the terminal itself quit.
    bool finished() const;

private:
    core::Json dispatchCommand(const std::string& cmd, const core::Json& c);

    Sink sink_;
    core::VisitId lastVisit_ = 0;
    std::unique_ptr<core::Runtime> runtime_;
    std::unique_ptr<platform::sim::SimPlatform> sim_;
    std::unique_ptr<shell::TerminalApp> app_;
    bool quit_ = false;
    std::string lastLine_;  // the last line read as a command, and that command
    core::Json lastCommand_;
};

// The state of one control as the get command gives it.
core::Json controlState(const stage::Control& c);

// One output line: an event's "event" key, or a reply's "ok" key and then
// its "error", comes first; the other keys follow.
std::string outputLine(const core::Json& line);

}  // namespace terminal_sim
