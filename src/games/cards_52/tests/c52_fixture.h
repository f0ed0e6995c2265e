#pragma once
// A whole terminal at virtual time, logged in and in the lobby, with the
// helpers to launch the 52-card game and to answer its requests.
#include "games/cards_52/cards_52_game.h"
#include "games/common/tests/game_terminal.h"
#include "c52_replies.h"

namespace c52_test {

using core::Json;
using games::cards_52::Cards52Game;
using games_test::Request;

class Terminal : public games_test::GameTerminal {
public:
    Terminal() : GameTerminal("Zorla_52Cards") {}
    Cards52Game& game() { return app.game<Cards52Game>(); }
    void launchWithLeft(double left) { launch(startReply(120 - left)); }
};

}  // namespace c52_test
