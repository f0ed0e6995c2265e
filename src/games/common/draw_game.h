#pragma once
// What every game of the terminal stands on: its place in the lobby, its
// fields by name with their start-up values, the one mapping of its start
// reply, its round clock and the way back to the lobby. A game whose own
// screen is not built yet shows the placeholder screen (its title, the
// balance, the seconds left and an exit button); a ticket game builds on
// TicketGame (ticket_game.h), which adds the draw cycle.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/form.h"
#include "core/json.h"
#include "games/common/clock_text.h"
#include "games/common/draw_clock.h"
#include "games/common/field_table.h"
#include "games/common/reply_mapping.h"
#include "shell/game.h"
#include "shell/terminal_app.h"
#include "stage/control.h"

namespace games::common {

// The game in the lobby.
struct GameIdentity {
    int screen = 0;
    std::string serverGameId{};
    std::string lobbyButton{};
    std::string title{};
    std::string refusalText = "Please Contact Admin.";  // shown for "Game blocked"
    bool startRequest = true;                           // false: the lobby shows the screen at once
    core::FormFields extraStartFields{};                // beside uid and game_id
};

// How the start reply times the draw, and the clock's fields by name.
struct RoundClockRules {
    std::string lengthKey = "game_time";
    double fixedLength = 0;       // above 0: the draw length whatever the reply says
    bool writesGameTime = true;   // false: game_time is left as it is
    std::string goneKey = "time";  // the seconds already gone in the draw
    DrawClockConfig seconds{};    // the open, close, result and time-fix seconds
    // Registry names: the clock, the seconds left when it was made, the
    // seconds left now.
    std::string clockField{}, timeLeftField{}, timeRemainingField{};
    // The clock of another game whose time fields this game's clock writes
    // too (two games that keep one pair of fields).
    DrawClock* sharesTimesOf = nullptr;
};

// The placeholder screen of a game whose own screen is not built yet.
struct PlaceholderScreen {
    std::string exitButton{};
    std::string balanceText{};
    std::string timeText{};  // "" for none
    std::string infoText{};  // "" for none
    std::string skin{};      // background artwork ("" for none)
    std::string (*clockText)(double) = secondsText;
};

class DrawGame : public shell::Game {
public:
    DrawGame(shell::TerminalApp& app, GameIdentity identity, std::optional<RoundClockRules> clock = std::nullopt,
             PlaceholderScreen placeholder = {});

    // ---- shell::Game
    int screen() const override { return id_.screen; }
    std::string serverGameId() const override { return id_.serverGameId; }
    std::string lobbyButton() const override { return id_.lobbyButton; }
    std::string title() const override { return id_.title; }
    std::string refusalText() const override { return id_.refusalText; }
    bool hasStartRequest() const override { return id_.startRequest; }
    core::FormFields extraStartFields() const override { return id_.extraStartFields; }
    void buildControls(stage::Control& screenRoot) override;
    void registerFields(shell::FieldRegistry& fields) override;
    void initialValues() override { fields_.reset(); }
    void screenSetup() override { setUpScreen(); }
    bool applyStartReply(const core::Json& reply) override { return startReply_.apply(reply); }
    void replaceRoundClock() override;
    void startRoundClock() override;

    // ---- for the game's own routines, its tests and the headless terminal
    shell::TerminalApp& terminal() { return app; }
    stage::Control& root() { return *root_; }
    stage::Control& ctl(const std::string& path) { return root_->at(path); }
    bool showing() const { return app.currentScreen() == id_.screen; }
    bool hasClock() const { return clock_ != nullptr; }
    DrawClock& clock() { return *clock_; }
    const GameIdentity& identity() const { return id_; }
    void playSound(const std::string& soundField) { app.play(soundField); }

    // The game's exit to the lobby: stops the round clock and every sound;
    // a game closed by a failure says why in the lobby.
    virtual void gameExit(const std::string& why = {});

protected:
    // ---- the game's own routines (the placeholder screen by default)
    virtual void buildScreen(stage::Control& root);
    virtual void setUpScreen();
    // Each tick, after the seconds left are counted (every screen), before
    // the second's actions (close, result, time fix), while the game shows.
    virtual void onTick(double remaining);
    virtual void onCloseSecond() {}
    virtual void onResultSecond() {}
    virtual void onTimeFixSecond() {}
    // The clock has run out (the placeholder waits for the result).
    virtual void onClockComplete();

    // The placeholder screen's texts.
    void showStatus();
    void showInfo(const std::string& text);
    stage::Control* control(const std::string& name) const { return root_ ? root_->find(name) : nullptr; }

    GameIdentity id_;
    FieldTable fields_;
    // The start reply: the balance (credit) and, with a clock, the draw's
    // length and seconds gone come first; the game adds its own keys.
    ReplyMapping startReply_;
    stage::Control* root_ = nullptr;

private:
    std::optional<RoundClockRules> clockRules_;
    std::unique_ptr<DrawClock> clock_;
    PlaceholderScreen placeholder_;
};

}  // namespace games::common
