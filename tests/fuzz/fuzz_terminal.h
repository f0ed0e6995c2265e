#pragma once
// The whole terminal (the shell and every game on the simulated platform, at
// virtual time) for the fuzz targets: it is driven as an operator and a
// server would drive it (controls, fields, requests), so that a target
// reaches the moment a request of its kind is pending and answers it with
// the fuzzer's bytes, through the same code paths as a real reply.
//
// A fuzz target must find nothing: no sanitizer report, no exception out of
// the terminal (every handler catches its own), and no terminal that stands
// still after the reply (stuck() aborts with what it saw).
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/runtime.h"
#include "platform/sim/sim_platform.h"
#include "shell/terminal_app.h"

namespace fuzz {

using core::Json;

// The input of a target that picks a variant first: its first byte picks one
// of `count` variants ('0' the first, '1' the second ...), the rest is the
// reply body.
struct Picked {
    int variant = 0;
    std::string body;
};
Picked pick(const std::uint8_t* data, std::size_t size, int count);

class Terminal {
public:
    Terminal();  // started: the login screen shows
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // ---- the operator
    int tap(const std::string& path);  // press, release, click, as a finger; handlers that ran
    void type(const std::string& path, const std::string& text);
    void select(const std::string& path, int index);
    Json field(const std::string& name) const;
    std::string text(const std::string& path);
    int screen() const;

    // ---- the server
    // The newest pending request of op, if any.
    std::optional<std::uint64_t> pending(const std::string& op) const;
    // Answers the newest pending request of op; false when none is pending.
    bool answer(const std::string& op, const std::string& body, int httpStatus = 200);
    bool answer(const std::string& op, const Json& body) { return answer(op, body.dump()); }
    bool answer(const std::string& op, const char* body) { return answer(op, std::string(body)); }

    // ---- time
    void advance(std::int64_t ms);
    // Moves the clock by ms while a good server answers whatever the
    // terminal asks, so that what a fuzzed reply left behind is used.
    void runOn(std::int64_t ms);

    // ---- the states the targets start from
    void login();                            // the lobby, its balance answered
    void enterGame(double secondsGone = 0);  // Vidada Zuradi with that much of a 90-s draw gone
    // Runs the open draw to its restart request (pending when it returns).
    bool runToRestart();

    // Aborts (a finding) when the terminal shows a game whose clock has not
    // moved for `ms` of good replies.
    void expectMoving(std::int64_t ms = 5000);

private:
    struct Sent {
        std::string op;
        Json fields;
    };
    void onEvent(const Json& e);
    std::string goodReply(const std::string& op, const Json& fields) const;
    stage::Control& control(const std::string& path);

    platform::sim::SimPlatform sim_;
    core::Runtime rt_;
    std::map<std::uint64_t, Sent> sent_;
    std::unique_ptr<shell::TerminalApp> app_;
};

// Stops the run as a finding with a message.
[[noreturn]] void finding(const std::string& what);

}  // namespace fuzz
