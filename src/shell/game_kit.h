#pragma once
// Pieces that every game of the terminal uses around the shell: the reading
// of a start reply that checks every key before anything is written (and a
// table of its keys and the fields they fill), a game's fields by name with
// their start-up values, the replacement of a game's round clock, the way
// back to the lobby, a socket opened with a connect time-out, and a simple
// screen (title, balance, clock and an exit button) for games whose own
// screen is not built yet, with the launch side of a timed draw on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/json.h"
#include "core/timer.h"
#include "platform/platform.h"
#include "shell/fields.h"
#include "shell/game.h"
#include "shell/terminal_app.h"

namespace stage { class Control; }

namespace shell {

class TerminalApp;

// The seconds a reply may name (a draw length, the seconds gone in a draw,
// a time fix): any other number makes the reply unreadable.
inline constexpr double kMaxReplySeconds = 86400;

// Whether a key must be in the reply. The one rule of every reply mapping:
// a key the game reads only if given may be missing or null (its field is
// then left as it is); a key that is there must be of the form its field
// needs (and within its range), else the whole reply is unreadable.
enum class Need { IfGiven, Always };

// Reads the keys of one reply; a key that cannot be read in the form its
// field needs marks the reply unreadable (ok() false). Callers read every
// key into locals first and write their fields only when ok().
class ReplyReader {
public:
    explicit ReplyReader(const core::Json& reply) : reply_(reply) {}

    // True when the key is there with a value (not null).
    bool given(const std::string& key) const;

    double number(const std::string& key);                 // number or decimal text, required
    std::optional<double> number(const std::string& key, Need need);
    double numberOr(const std::string& key, double fallback);  // missing or null: fallback
    // A whole number within lo..hi.
    std::optional<int> whole(const std::string& key, int lo, int hi, Need need = Need::Always);
    // Seconds within -kMaxReplySeconds..kMaxReplySeconds, required.
    double seconds(const std::string& key);
    std::string text(const std::string& key);              // text (a number as its decimal text), required
    std::optional<std::string> text(const std::string& key, Need need);
    // A JSON array (whose entries `check` accepts, when given).
    std::optional<core::Json> list(const std::string& key, Need need = Need::Always,
                                   const std::function<bool(const core::Json&)>& check = {});
    // Characters from..to (both included, counted from 0) of a date-time text.
    std::optional<std::string> cut(const std::string& key, int from, int to, Need need = Need::Always);

    bool ok() const { return ok_; }
    void refuse() { ok_ = false; }

private:
    const core::Json& reply_;
    bool ok_ = true;
};

// The keys of a reply and the fields they fill, in the order they are read.
// apply() reads every key before it writes anything: a reply with one key
// that cannot be read writes nothing. Keys are read only if given unless
// they say Need::Always (the rule of ReplyReader).
class ReplyMapping {
public:
    // A reading of the game's own: reads its keys from the reader and
    // returns what writes them once the whole reply has been read.
    using Step = std::function<std::function<void()>(ReplyReader&)>;

    ReplyMapping& number(const std::string& key, double* field, Need need = Need::IfGiven);
    ReplyMapping& number(const std::string& key, std::function<void(double)> write, Need need = Need::IfGiven);
    // A whole number within lo..hi (a digit, a card code, a pose).
    ReplyMapping& whole(const std::string& key, int lo, int hi, double* field, Need need = Need::IfGiven);
    ReplyMapping& whole(const std::string& key, int lo, int hi, std::function<void(double)> write,
                        Need need = Need::IfGiven);
    // A list, whose entries `check` accepts when one is given.
    ReplyMapping& list(const std::string& key, core::Json* field,
                       std::function<bool(const core::Json&)> check = {});
    ReplyMapping& text(const std::string& key, std::string* field);
    // Characters from..to (both included, counted from 0) of a date-time text.
    ReplyMapping& cut(const std::string& key, int from, int to, std::string* field);
    // The draw's length at lengthKey (none read when fixedLength is above 0)
    // and the seconds already gone at goneKey: both required, as seconds.
    ReplyMapping& drawTime(const std::string& lengthKey, double fixedLength, const std::string& goneKey,
                           std::function<void(double length, double gone)> write);
    ReplyMapping& step(Step read);

    // The writes of every key, read from r (check r.ok() before running them).
    std::vector<std::function<void()>> read(ReplyReader& r) const;
    // Reads the whole reply, then writes it; false (nothing written): a key
    // could not be read.
    bool apply(const core::Json& reply) const;

private:
    std::vector<Step> steps_;
};
using StartMapping = ReplyMapping;

// A game's fields, each registered under its own name, with the values its
// start-up (reset()) gives them.
class FieldSet {
public:
    template <typename T>
    FieldSet& add(const std::string& name, T* field, std::type_identity_t<T> start) {
        entries_.push_back({[name, field](FieldRegistry& r) { r.add(name, field); },
                            [field, start = std::move(start)] { *field = start; }});
        return *this;
    }
    // A field that start-up leaves as it is.
    template <typename T>
    FieldSet& keep(const std::string& name, T* field) {
        entries_.push_back({[name, field](FieldRegistry& r) { r.add(name, field); }, nullptr});
        return *this;
    }
    // A clock field: start-up stops the clock there and leaves an idle one
    // that is never started (shown as timerJson).
    FieldSet& clock(const std::string& name, core::TimerPtr* slot, TerminalApp& app, std::int64_t delayMs = 1,
                    int repeat = 1);
    // A field registered elsewhere (the app's) that this start-up sets too.
    template <typename T>
    FieldSet& alsoSets(T* field, std::type_identity_t<T> start) {
        entries_.push_back({nullptr, [field, start = std::move(start)] { *field = start; }});
        return *this;
    }

    void registerAll(FieldRegistry& fields) const;
    void reset() const;

private:
    struct Entry {
        std::function<void(FieldRegistry&)> add;
        std::function<void()> reset;
    };
    std::vector<Entry> entries_;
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
// then shows the lobby, saying why when the game closes on a failure.
void leaveToLobby(TerminalApp& app, core::TimerPtr* clock, const std::string& why = {});

// Opens a text socket whose handlers run only while the visit that opened
// it is showing; a socket that has not connected after connectTimeoutMs is
// closed and reported as its I/O failure.
inline constexpr std::int64_t kSocketConnectTimeoutMs = 10000;
std::unique_ptr<platform::Socket> openGuardedSocket(TerminalApp& app, const std::string& host, int port,
                                                    platform::SocketHandlers handlers,
                                                    std::int64_t connectTimeoutMs = kSocketConnectTimeoutMs);

// A game of the terminal with a simple screen: a title, the balance, the
// seconds left and an exit button back to the lobby. Games replace the
// screen with their own as they grow; the launch side (the start reply, the
// clock) is already the game's own.
class SimpleScreenGame : public Game {
public:
    // How the clock text shows the seconds left.
    enum class ClockForm {
        MinutesSeconds,        // "01:05"
        MinutesSpacedSeconds,  // "01 : 05"
        TwoDigitSeconds,       // "65", "05"
        Seconds,               // "65", "5"
    };
    // The game in the lobby and on its simple screen.
    struct Profile {
        int screen = 0;
        std::string serverGameId{};
        std::string lobbyButton{};
        std::string refusalText = "Please Contact Admin.";  // shown for "Game blocked"
        std::string title{};
        std::string exitButton{};   // the game's exit control
        std::string balanceText{};  // the game's balance text
        std::string timeText{};     // the game's clock text ("" for none)
        std::string infoText{};     // the game's message line ("" for none)
        std::string skin{};         // background artwork ("" for none)
        ClockForm clockForm = ClockForm::MinutesSeconds;
    };
    SimpleScreenGame(TerminalApp& app, Profile profile) : Game(app), profile_(std::move(profile)) {}

    int screen() const override { return profile_.screen; }
    std::string serverGameId() const override { return profile_.serverGameId; }
    std::string lobbyButton() const override { return profile_.lobbyButton; }
    std::string refusalText() const override { return profile_.refusalText; }
    std::string title() const override { return profile_.title; }
    void buildControls(stage::Control& screenRoot) override;
    void screenSetup() override;
    // The fields of fields_ by their names; start-up resets them.
    void registerFields(FieldRegistry& fields) override { fields_.registerAll(fields); }
    void initialValues() override { fields_.reset(); }

    // The game's exit to the lobby (stops its clock, every sound).
    virtual void gameExit();

protected:
    // The clock field of the game; null for games without one.
    virtual core::TimerPtr* roundClock() { return nullptr; }
    // Seconds left now, for the clock text; negative: none shown.
    virtual double secondsLeft() const { return -1; }
    std::string clockText(double seconds) const;
    // Writes the balance, the clock and the message line of the screen.
    void showStatus();
    void showInfo(const std::string& text);
    stage::Control* control(const std::string& name) const;

    Profile profile_;
    FieldSet fields_;
    stage::Control* root_ = nullptr;
};

// A simple-screen game with a timed draw. Its start reply gives the balance
// (`credit`), the game's own keys (startReply_), the draw length and the
// seconds gone; both time fields are set to length minus gone. Its round
// clock ticks once a second, sets the seconds remaining to the seconds left
// at its start minus the ticks so far, and shows them.
class TimedScreenGame : public SimpleScreenGame {
public:
    struct Draw {
        core::TimerPtr* clock = nullptr;
        std::string tickKey{};            // the clock's tick handler
        std::string completeKey{};        // the clock's completion handler
        double* timeLeft = nullptr;       // seconds left when the clock was made
        double* timeRemaining = nullptr;  // seconds left now
        double fixedLength = 0;           // above 0: the draw length whatever the reply says
        bool writesGameTime = true;       // false: game_time is left as it is
        std::string goneKey = "time";     // the seconds gone in the draw
    };
    TimedScreenGame(TerminalApp& app, Profile profile, Draw draw);

    bool applyStartReply(const core::Json& reply) override { return startReply_.apply(reply); }
    void replaceRoundClock() override { newRoundClock(*draw_.timeLeft); }
    void startRoundClock() override { (*draw_.clock)->start(); }

protected:
    core::TimerPtr* roundClock() override { return draw_.clock; }
    double secondsLeft() const override { return *draw_.timeRemaining; }
    // What the clock does when it runs out: by default the screen waits for
    // the result.
    virtual void clockComplete();
    // Puts a new clock of `ticks` ticks with the game's handlers in the clock
    // field (not started).
    void newRoundClock(double ticks);

    Draw draw_;
    StartMapping startReply_;
};

}  // namespace shell
