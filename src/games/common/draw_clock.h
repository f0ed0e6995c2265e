#pragma once
// The pieces of the timed draw: the one-second round clock with its close,
// result and resync seconds, the server resync of the clock (time request)
// and the polling of the draw result (win request). The ticket frame
// (ticket_game.h) wires them; every number, key and word that differs
// between games is a field of the configs below.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/form.h"
#include "core/json.h"
#include "core/runtime.h"
#include "core/timer.h"

namespace shell { class TerminalApp; }

namespace games::common {

// ---------------------------------------------------------------- round clock
struct DrawClockConfig {
    int openSeconds = 11;               // the board opens with this many seconds or more left
    int closeSecond = 10;               // the first tick at or below this many seconds closes betting
    int resultSecond = 5;               // the tick that leaves this many seconds asks for the result
    std::vector<int> timeFixSeconds{30};
    bool timeFixWholeMinutes = true;    // also at whole minutes while the draw is longer than a minute
    std::int64_t tickMs = 1000;
    // The clock start-up leaves, never started (so that the launch always
    // finds one to stop).
    std::int64_t idleDelayMs = 1;
    int idleRepeat = 1;
};

struct DrawClockHooks {
    std::function<double()> gameTime;               // the draw length in seconds
    std::function<void(double remaining)> tick;     // display of one tick, before the second's actions
    std::function<void()> close;                    // the close second (purchase, board, texts, sound)
    std::function<void()> askResult;                // the result request (with a fresh budget)
    std::function<void()> timeFix;                  // the time request
    std::function<void()> complete;                 // the clock has run out
};

class DrawClock {
public:
    // shareTimes: the clock of another game whose two time fields this one
    // writes too (two games that keep one pair of fields); none: its own.
    DrawClock(core::Runtime& runtime, DrawClockConfig config, DrawClockHooks hooks,
              DrawClock* shareTimes = nullptr);
    DrawClock(const DrawClock&) = delete;
    DrawClock& operator=(const DrawClock&) = delete;

    // An idle clock that never runs (start-up), so that every later build
    // finds one to stop.
    void idle();

    // A new draw with secondsLeft to go (launch, restart): the old clock is
    // stopped and detached and a new one made but not started. A draw made
    // with fewer than openSeconds left counts as closed, and one made with
    // resultSecond or fewer as asked: the entry that follows handles them. A
    // board opened with openSeconds left closes at the next tick at or below
    // the close second.
    void newDraw(double secondsLeft);
    // Starts the clock made by newDraw. A clock of zero or fewer ticks
    // completes at once.
    void start();

    // The same draw re-synced to secondsLeft (time reply): the clock is made
    // again and started; a close or result second that the new count skips
    // and that has not run yet runs at once, in its order (close with its
    // automatic purchase, then the result), before the clock goes on.
    void adopt(double secondsLeft);

    // Stops the clock and detaches its handlers.
    void stop();

    bool running() const;
    bool closed() const { return closed_; }
    bool resultAsked() const { return asked_; }
    int tickCount() const;

    double& timeLeft;       // seconds left when the clock was made
    double& timeRemaining;  // seconds left now

    core::TimerPtr& timer() { return timer_; }
    const DrawClockConfig& config() const { return cfg_; }

private:
    void build(double secondsLeft);
    void onTick(int count);
    void onComplete();
    void runClose();
    void runAsk();

    core::Runtime& rt_;
    DrawClockConfig cfg_;
    DrawClockHooks hooks_;
    double ownLeft_ = 0, ownRemaining_ = 0;
    core::TimerPtr timer_;
    bool closed_ = false;
    bool asked_ = false;
};

// ---------------------------------------------------------------- time fix
struct TimeFixConfig {
    std::string op = "time";
    std::string secondsKey = "seconds";
    double leaveMargin = 10;  // the server ahead by this many seconds or more leaves the game
};

struct TimeFixHooks {
    std::function<core::FormFields()> fields;
    // The round clock runs: a time fix is sent, and its reply applied, only
    // then (a clock that has ended would find the next draw's seconds on the
    // server).
    std::function<bool()> clockRuns;
    std::function<double()> remaining;   // the terminal's seconds left
    std::function<double()> gameTime;
    std::function<void(double)> adopt;   // take the server's seconds left
    // Unreadable reply, server too far ahead; with what the operator is told.
    std::function<void(const std::string& why)> exit;
};

class TimeFix {
public:
    TimeFix(shell::TerminalApp& app, TimeFixConfig config, TimeFixHooks hooks);
    // Sends the time request while the round clock runs.
    void send();
    // The reply handling on its own (tests and the reply handler).
    void onReply(const std::string& body);

private:
    shell::TerminalApp& app_;
    TimeFixConfig cfg_;
    TimeFixHooks hooks_;
};

// ---------------------------------------------------------------- result fetch
struct ResultFetchConfig {
    std::string op = "win";
    int budget = 5;                    // attempts in all after I/O or security failures
    std::int64_t waitDelayMs = 1000;   // re-ask after "wait"
    std::string failWord = "fail";     // status false with this msg leaves the game
    std::string msgKey = "msg";
    // Any other reply (status false with another msg, another status):
    bool closeOnOther = false;         // leave the game
    bool retryOnOther = true;          // else ask again after waitDelayMs, like "wait"
};

struct ResultFetchHooks {
    std::function<core::FormFields()> fields;
    // status true: store the result; false when the reply cannot be read
    // (nothing stored; the game is left).
    std::function<bool(const core::Json&)> result;
    // The game closes ("fail", the last failure of a series, an unreadable
    // reply), with what the operator is told of it.
    std::function<void(const std::string& why)> exit;
};

class ResultFetch {
public:
    ResultFetch(shell::TerminalApp& app, ResultFetchConfig config, ResultFetchHooks hooks);

    // A placeholder wait timer that never runs (screen set-up).
    void idleWaitTimer();
    void resetBudget() { attemptsLeft = cfg_.budget; }
    // A fresh budget and one request.
    void ask();
    // One request, the budget as it stands.
    void send();

    void onReply(const std::string& body);
    void onFailure();

    int attemptsLeft = 5;
    core::TimerPtr& waitTimer() { return wait_; }

private:
    void waitThenAsk();

    shell::TerminalApp& app_;
    ResultFetchConfig cfg_;
    ResultFetchHooks hooks_;
    core::TimerPtr wait_;
};

}  // namespace games::common
