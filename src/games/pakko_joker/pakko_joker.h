#pragma once
// Pakko Joker (screen 6): a wheel of the twelve court cards with a bonus
// multiplier, on the ticket frame. This class holds the game's own
// routines: its screen and set-up, its clock display and clock face, its
// wheel and result display, its history strip, its bet fields and its
// printouts. Its rules table, information page and printouts' layouts are
// in pj_rules.cpp and pj_print.cpp, its layout in pj_layout.cpp.
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/card_board.h"
#include "games/common/history_strip.h"
#include "games/common/ticket_game.h"
#include "games/common/wheel.h"

namespace games::pakko_joker {

class PakkoJokerGame : public common::TicketGame {
public:
    explicit PakkoJokerGame(shell::TerminalApp& app);

    // ---- the game's own routines (public for the tests)
    void startSpin();
    void showHistory();

    // ---- game state
    double joker_win_position = 0;
    core::Json joker_history = core::Json::array();
    core::Json joker_bonus_history = core::Json::array();
    core::Json joker_time_history = core::Json::array();
    double joker_game_count = 0;
    double joker_pos_1 = 0;
    double joker_bonus = 0;
    double joker_totalwin = 0;
    std::vector<double> joker_wheelArray, joker_lastPosArray;

    common::WheelSpin& spin() { return spin_; }
    common::CardBoard& cards() { return cards_; }

protected:
    void buildScreen(stage::Control& root) override;
    void prepareScreen() override;
    void showEntry() override;
    void showTick(double remaining, bool shown) override;
    void announceClose() override;
    void onBoardOpen() override;
    void onBoardClose() override;
    void onClockEnded() override;
    void startDrawAnimation() override { startSpin(); }
    void stopDrawAnimation() override {
        spin_.stop();
        stopShowsSoon(false);
    }
    void showRestart() override;
    core::FormFields betFields() override;
    void showBalance() override;
    void showTotals() override;
    void teardown() override;
    common::Printout purchasePrintout(const core::Json& betReply) override;
    common::Printout reprintPrintout(const core::Json& reprintReply) override;
    common::Printout cancelPrintout(const core::Json& cancelReply) override;
    common::Printout claimPrintout(const core::Json& takeReply) override;
    common::Printout reportPrintout() override;
    std::vector<std::pair<std::string, std::string>> detailRows(const core::Json& reprintReply) override;

private:
    void renderHistoryCell(int cell, const common::HistoryStrip::Entry* entry);
    void resetClockFace();
    void onSpinStop();
    // Tells the view what the spin's stop shows (the pointer, the win popup
    // when the draw won), or that nothing of it comes any more.
    void stopShowsSoon(bool soon);
    double restAngle(double index) const;

    common::CardBoard cards_;
    common::WheelSpin spin_;
    common::HistoryStrip strip_;
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::pakko_joker
