// Registers every game with the terminal.
#include "games/all_games.h"

#include "games/american_roulette/american_roulette.h"
#include "games/andar_bahar/andar_bahar.h"
#include "games/cards_52/cards_52.h"
#include "games/double_chance/double_chance.h"
#include "games/fun_roulette/fun_roulette.h"
#include "games/horse_race/horse_race.h"
#include "games/pakko_joker/pakko_joker.h"
#include "games/single_chance/single_chance.h"
#include "games/sixteen_card/sixteen_card.h"
#include "games/verize_dovado/verize_dovado.h"
#include "games/verize_dovado_timer/verize_dovado_timer.h"
#include "shell/terminal_app.h"

namespace games {

// The order is the one in which start-up gives the games their initial
// values (games that share fields come right after their partner).
void registerAllGames(shell::TerminalApp& app) {
    app.addGame(single_chance::makeGame(app));
    app.addGame(verize_dovado::makeGame(app));
    app.addGame(double_chance::makeGame(app));
    app.addGame(pakko_joker::makeGame(app));
    app.addGame(sixteen_card::makeGame(app));
    app.addGame(cards_52::makeGame(app));
    app.addGame(fun_roulette::makeGame(app));
    app.addGame(american_roulette::makeGame(app));
    app.addGame(horse_race::makeGame(app));
    app.addGame(verize_dovado_timer::makeGame(app));
    app.addGame(andar_bahar::makeGame(app));
}

}  // namespace games
