#pragma once
// A whole terminal at virtual time, logged in and in the lobby, with the
// helpers to launch Pakko Joker, to let its wheel run out and to read what
// it printed.
#include "games/common/tests/game_terminal.h"
#include "games/pakko_joker/pakko_joker.h"
#include "pj_replies.h"

namespace pj_test {

using core::Json;
using games::pakko_joker::PakkoJokerGame;

class Terminal : public games_test::GameTerminal {
public:
    Terminal() : GameTerminal("Zorla_Pakkojoker") {}
    PakkoJokerGame& game() { return app.game<PakkoJokerGame>(); }
    void launchWithLeft(double left) { launch(startReply(90 - left)); }
    // Lets the wheel's 121 frames run out.
    void spinOut() { advance(core::frameOffsetMs(121) - core::frameOffsetMs(0) + 40); }
    // The texts of each print job's lines.
    std::vector<std::vector<std::string>> prints() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& e : events) {
            if (e.value("event", "") != "print") continue;
            out.emplace_back();
            for (const auto& l : e["lines"]) out.back().push_back(l.value("text", ""));
        }
        return out;
    }
};

}  // namespace pj_test
