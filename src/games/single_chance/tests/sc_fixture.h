#pragma once
// A whole terminal at virtual time, logged in and in the lobby, with the
// helpers to launch the 0-9 wheel game and to answer its requests.
#include "games/common/tests/game_terminal.h"
#include "games/single_chance/single_chance_game.h"
#include "shell/tests/start_reply.h"
#include "sc_replies.h"

namespace sc_test {

using core::Json;
using games::single_chance::SingleChanceGame;
using games_test::Request;

class Terminal : public games_test::GameTerminal {
public:
    Terminal() : GameTerminal("Zorla_SingleChance") {}
    SingleChanceGame& game() { return app.game<SingleChanceGame>(); }
    void launchWithLeft(double left) { launch(startReply(90 - left)); }
};

}  // namespace sc_test
