#pragma once
// A whole terminal at virtual time, logged in and in the lobby, with the
// helpers to launch Double Chance and to answer its requests.
#include "games/common/tests/game_terminal.h"
#include "games/double_chance/double_chance_game.h"
#include "dc_replies.h"

namespace dc_test {

using core::Json;
using games::double_chance::DoubleChanceGame;
using games_test::Request;

class Terminal : public games_test::GameTerminal {
public:
    Terminal() : GameTerminal("Zorla_DoubleChance") {}
    DoubleChanceGame& game() { return app.game<DoubleChanceGame>(); }
    void launchWithLeft(double left, double credit = 1000) { launch(startReply(90 - left, 90, credit)); }

    // The controls of the boards.
    stage::Control& andar(int d) { return c("single_window.Asingle_" + std::to_string(d)); }
    stage::Control& bahar(int d) { return c("single_window.Bsingle_" + std::to_string(d)); }
    stage::Control& point(int n) { return c("double_window.point_" + std::to_string(n)); }
    std::string stakeOf(stage::Control& cell) { return cell.at("value_txt").text; }
    // A press on a control, then on the screen under it.
    void touch(const std::string& path) { c(path).dispatchUp(stage::Event::Press); }
    void chip(int value) { tap("double_fun_coin_" + std::to_string(value)); }
    // One press on a cell places one chip.
    void press(stage::Control& cell) { cell.dispatch(stage::Event::Press); }
    std::string balance() { return c("double_balance_txt").text; }
    std::string info() { return c("double_info_txt").text; }
};

}  // namespace dc_test
