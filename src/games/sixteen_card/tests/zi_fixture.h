#pragma once
// A whole terminal at virtual time, logged in and in the lobby, with the
// helpers to launch the sixteen-card game, run its spin frame by frame and
// read the sounds it played.
#include <algorithm>
#include <string>
#include <vector>

#include "core/frames.h"
#include "games/common/tests/game_terminal.h"
#include "games/sixteen_card/sixteen_card_game.h"
#include "games/sixteen_card/zi_table.h"
#include "zi_replies.h"

namespace zi_test {

using core::Json;
using games::sixteen_card::SixteenCardGame;
using games_test::Request;

class Terminal : public games_test::GameTerminal {
public:
    Terminal() : GameTerminal("Zorla_sixteenCard") {}
    SixteenCardGame& game() { return app.game<SixteenCardGame>(); }
    void launchWithLeft(double left, double gameTime = 90) { launch(startReply(gameTime - left, gameTime)); }
    int screen() const { return app.currentScreen(); }
    void press(const std::string& path, stage::Event e = stage::Event::Press) { event(path, e); }
    std::string sentField(const std::string& op, const std::string& name) { return take(op).fields[name]; }
    // Enough time for a spin of n frames to run out.
    void frames(int n) { advance(core::frameOffsetMs(n) - core::frameOffsetMs(0) + 40); }
    // Runs the spin on until it has turned exactly n frames in all.
    void spinTo(int n) {
        for (int ms = 0; ms < 20000 && game().spin().frames < n; ++ms) advance(1);
    }
    // The library sounds played, in order.
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.value("event", "") == "sound") out.push_back(e.value("name", ""));
        return out;
    }
    bool played(const std::string& librarySound) const {
        auto s = sounds();
        return std::find(s.begin(), s.end(), librarySound) != s.end();
    }
};

}  // namespace zi_test
