#pragma once
// The timed draw cycle shared by the wheel games: the one-second round clock
// with its close, result and resync seconds, the server resync of the clock
// (time request) and the polling of the draw result (win request).
//
// Every number, key, word and text that differs between games is a field of
// the configs below; what a game does at each second is a hook.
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
    int closeSecond = 10;               // the tick that leaves this many seconds closes betting
    bool autoBuyBeforeClose = true;     // false: the board closes first, then the automatic purchase
    int resultSecond = 5;               // the tick that leaves this many seconds asks for the result
    std::vector<int> timeFixSeconds{30};
    bool timeFixWholeMinutes = true;    // also at whole minutes while the draw is longer than a minute
    std::int64_t tickMs = 1000;
};

struct DrawClockHooks {
    std::function<double()> gameTime;               // the draw length in seconds
    std::function<void(double remaining)> tick;     // display of one tick, before the second's actions
    std::function<void()> autoBuy;                  // the automatic purchase at the close second
    std::function<void()> close;                    // betting closes (board, texts, sound)
    std::function<void()> askResult;                // the result request (with a fresh budget)
    std::function<void()> timeFix;                  // the time request
    std::function<void()> complete;                 // the clock has run out
};

class DrawClock {
public:
    DrawClock(core::Runtime& runtime, DrawClockConfig config, DrawClockHooks hooks);

    // An idle clock that never runs (start-up), so that every later build
    // finds one to stop.
    void idle();

    // A new draw with secondsLeft to go (launch, restart): the old clock is
    // stopped and detached and a new one made but not started. Seconds at or
    // above secondsLeft count as passed: the entry that follows handles a
    // closed board or a result to ask for at once.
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

    double timeLeft = 0;       // seconds left when the clock was made
    double timeRemaining = 0;  // seconds left now

    core::TimerPtr& timer() { return timer_; }

private:
    void build(double secondsLeft);
    void onTick(int count);
    void onComplete();
    void runClose();
    void runAsk();

    core::Runtime& rt_;
    DrawClockConfig cfg_;
    DrawClockHooks hooks_;
    core::TimerPtr timer_;
    bool closed_ = false;
    bool asked_ = false;
};

// Seconds left as "0" + minutes + " : " + two-digit seconds (90 -> "01 : 30").
std::string minutesSecondsText(double remaining);

// ---------------------------------------------------------------- time fix
struct TimeFixConfig {
    std::string op = "time";
    std::string secondsKey = "seconds";
    double leaveMargin = 10;  // the server ahead by this many seconds or more leaves the game
};

struct TimeFixHooks {
    std::function<core::FormFields()> fields;
    std::function<double()> remaining;   // the terminal's seconds left
    std::function<double()> gameTime;
    std::function<void(double)> adopt;   // take the server's seconds left
    // Unreadable reply, server too far ahead; with what the operator is told.
    std::function<void(const std::string& why)> exit;
};

class TimeFix {
public:
    TimeFix(shell::TerminalApp& app, TimeFixConfig config, TimeFixHooks hooks);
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
