#pragma once
// What the shell needs of each game (screens 3..13). Each game lives in
// src/games/<lobby button>/ and registers one Game with the TerminalApp.
#include <string>

#include "core/form.h"
#include "core/json.h"

namespace stage { class Control; }

namespace shell {

class TerminalApp;
class FieldRegistry;

class Game {
public:
    explicit Game(TerminalApp& app) : app(app) {}
    virtual ~Game() = default;

    virtual int screen() const = 0;                 // 3..13
    virtual std::string serverGameId() const = 0;   // "85", ...
    virtual std::string lobbyButton() const = 0;    // "Zorla_SingleChance", ...
    virtual std::string title() const = 0;          // shown on the placeholder

    // Builds the screen's controls once, at construction of the app.
    virtual void buildControls(stage::Control& screenRoot) = 0;
    // Registers the game's fields by their own names.
    virtual void registerFields(FieldRegistry& fields) = 0;
    // Start-up: the game's initial values, angle tables and idle clock (run
    // by the login screen's set-up, in the game order).
    virtual void initialValues() = 0;
    // The screen's set-up, run every time the screen is shown.
    virtual void screenSetup() = 0;

    // --- launch from the lobby ---
    // False: the lobby shows the screen at once with no start request.
    virtual bool hasStartRequest() const { return true; }
    // Fields of the start request beside uid and game_id.
    virtual core::FormFields extraStartFields() const { return {}; }
    // The text shown for "Game blocked" and other refusals.
    virtual std::string refusalText() const { return "Please Contact Admin."; }
    // Checks a successful start reply whole and only then writes the game's
    // launch state; false: the reply cannot be read (nothing written).
    virtual bool applyStartReply(const core::Json& reply) = 0;
    // Replaces the game's round clock after a good start reply (no-op for
    // games without one). Called before the screen is shown; the clock is
    // started by startRoundClock() right after the screen is shown.
    virtual void replaceRoundClock() {}
    virtual void startRoundClock() {}

    // Run by the lobby's set-up at every lobby entry: clears what must not
    // carry from one visit of the game into the next (result-wait flags,
    // the hands of a visit).
    virtual void lobbyEntry() {}

protected:
    TerminalApp& app;
};

}  // namespace shell
