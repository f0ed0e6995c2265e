#pragma once
// Pieces that every game of the terminal uses around the shell: the reading
// of a start reply that checks every key before anything is written, the
// replacement of a game's round clock, the way back to the lobby, a socket
// opened with a connect time-out, and a simple screen (title, balance, clock
// and an exit button) for games whose own screen is not built yet.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/timer.h"
#include "platform/platform.h"
#include "shell/game.h"
#include "shell/terminal_app.h"

namespace stage { class Control; }

namespace shell {

class TerminalApp;

// Reads the keys of one reply; any key that is missing or not of the form
// its field needs marks the reply unreadable (ok() false). Callers read
// every key into locals first and write their fields only when ok().
class ReplyReader {
public:
    explicit ReplyReader(const core::Json& reply) : reply_(reply) {}

    double number(const std::string& key);                 // number or decimal text
    double numberOr(const std::string& key, double fallback);  // missing: fallback
    std::string text(const std::string& key);              // text (a number as its decimal text)
    std::string textOr(const std::string& key, const std::string& fallback);
    core::Json list(const std::string& key);               // a JSON array
    // Characters from..to (both included, counted from 0) of a date-time text.
    std::string cut(const std::string& key, int from, int to);

    bool ok() const { return ok_; }
    const std::string& firstProblem() const { return problem_; }

private:
    void fail(const std::string& key);
    const core::Json& reply_;
    bool ok_ = true;
    std::string problem_;
};

// A clock of `ticks` one-second ticks (at least one: a draw whose seconds
// are already gone ends one second later) in `slot`, replacing the one
// there: the old one is stopped and its handlers detached. The new clock is
// not started.
void replaceRoundClock(TerminalApp& app, core::TimerPtr& slot, double ticks, const std::string& tickKey,
                       std::function<void(int)> tick, const std::string& completeKey,
                       std::function<void()> complete);
// Stops a clock and detaches every handler it has.
void stopRoundClock(core::TimerPtr& slot);
// A clock as the field registry shows it: running, delay, repeatCount,
// currentCount (null when there is none).
core::Json timerJson(const core::TimerPtr& timer);
// An idle clock that is never started (what start-up leaves in a clock field).
core::TimerPtr idleClock(TerminalApp& app, std::int64_t delayMs = 1, int repeat = 1);

// The way back to the lobby: stops the clock (when given) and every sound,
// then shows the lobby.
void leaveToLobby(TerminalApp& app, core::TimerPtr* clock);

// Opens a text socket whose handlers run only while the visit that opened
// it is showing; a socket that has not connected after connectTimeoutMs is
// closed and reported as its I/O failure.
inline constexpr std::int64_t kSocketConnectTimeoutMs = 10000;
std::unique_ptr<platform::Socket> openGuardedSocket(TerminalApp& app, const std::string& host, int port,
                                                    platform::SocketHandlers handlers,
                                                    std::int64_t connectTimeoutMs = kSocketConnectTimeoutMs);

// Money as the games show it: two decimals.
std::string money(double v);

// A game of the terminal with a simple screen: a title, the balance, the
// seconds left and an exit button back to the lobby. Games replace the
// screen with their own as they grow; the launch side (the start reply, the
// clock) is already the game's own.
class SimpleScreenGame : public Game {
public:
    struct Look {
        std::string title;
        std::string exitButton;    // the game's exit control
        std::string balanceText;   // the game's balance text
        std::string timeText;      // the game's clock text ("" for none)
        std::string infoText;      // the game's message line ("" for none)
        std::string skin;          // background artwork ("" for none)
    };
    SimpleScreenGame(TerminalApp& app, Look look) : Game(app), look_(std::move(look)) {}

    std::string title() const override { return look_.title; }
    void buildControls(stage::Control& screenRoot) override;
    void screenSetup() override;

    // The game's exit to the lobby (stops its clock, every sound).
    virtual void gameExit();

protected:
    // The clock field of the game; null for games without one.
    virtual core::TimerPtr* roundClock() { return nullptr; }
    // Seconds left now, for the clock text; negative: none shown.
    virtual double secondsLeft() const { return -1; }
    virtual std::string clockText(double seconds) const;
    // Writes the balance, the clock and the message line of the screen.
    void showStatus();
    void showInfo(const std::string& text);
    stage::Control* control(const std::string& name) const;

    Look look_;
    stage::Control* root_ = nullptr;
};

}  // namespace shell
