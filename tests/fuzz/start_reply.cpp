// The start replies: a launch from the lobby of each game that sends one
// (the live three-wheel game shows its screen without), and Vidada Zuradi's
// restart after a draw.
#include <iterator>

#include "fuzz_terminal.h"

namespace {

const char* const kButtons[] = {"Zorla_SingleChance", "Zorla_DoubleChance",      "Zorla_VerizeDovado",
                                "Zorla_Pakkojoker",   "Zorla_sixteenCard",       "Zorla_FunRoulette",
                                "Zorla_AndarBahar",   "Zorla_American_Roulette", "Zorla_HorseRace",
                                "Zorla_52Cards"};
constexpr int kLaunches = static_cast<int>(std::size(kButtons));

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Picked in = fuzz::pick(data, size, kLaunches + 1);
    fuzz::Terminal t;
    if (in.variant < kLaunches) {
        t.login();
        // The lobby shows one page of buttons at a time: page to the game's.
        for (int page = 0; page < 4 && t.tap(std::string("Lobby_Pannel.") + kButtons[in.variant]) == 0; ++page)
            t.tap("Btn_Next");
    } else {
        t.enterGame(70);
        if (!t.runToRestart()) fuzz::finding("the draw never asked for its restart");
    }
    if (!t.answer("start", in.body)) fuzz::finding("no start request went out");
    t.expectMoving();
    return 0;
}
