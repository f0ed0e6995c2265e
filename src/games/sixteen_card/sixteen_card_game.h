#pragma once
// Zevivav Izez (screen 7): a wheel of the sixteen cards ace, jack, queen and
// king of the four suits, on the ticket frame. This class holds the game's
// own routines: its screen and set-up, its clock display and clock face,
// its two-phase spin and result display, its history strip, its bet fields
// and its printouts. Its rules table is in zi_rules.cpp, its layout in
// zi_layout.cpp, its printouts in zi_print.cpp.
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/card_board.h"
#include "games/common/history_strip.h"
#include "games/common/ticket_game.h"
#include "games/common/wheel.h"

namespace games::sixteen_card {

class SixteenCardGame : public common::TicketGame {
public:
    explicit SixteenCardGame(shell::TerminalApp& app);

    // ---- the game's own routines (public for the tests)
    void showHistory();
    common::CardBoard& cards() { return cards_; }
    common::WheelSpin& spin() { return spin_; }

    // ---- state
    double ace_pos_1 = 0, ace_win_position = 0, ace_game_count = 0;
    double ace_center_position = 0, ace_winAmount = 0;
    core::Json ace_history = core::Json::array();
    core::Json ace_bonus_history = core::Json::array();
    core::Json ace_history_time = core::Json::array();
    std::vector<double> ace_wheelArray, ace_lastPosArray;  // 53 each, by result code
    std::vector<std::string> ace_win_array;                // 53 labels, by result code

protected:
    void buildScreen(stage::Control& root) override;
    void prepareScreen() override;
    void showEntry() override;
    void showTick(double remaining, bool shown) override;
    void announceClose() override;
    void onBoardOpen() override;
    void onBoardClose() override;
    void startDrawAnimation() override;
    void stopDrawAnimation() override { spin_.stop(); }
    void showRestart() override;
    core::FormFields betFields() override;
    void showBalance() override;
    void showTotals() override;
    common::Printout purchasePrintout(const core::Json& betReply) override;
    common::Printout reprintPrintout(const core::Json& reprintReply) override;
    common::Printout cancelPrintout(const core::Json& cancelReply) override;
    common::Printout claimPrintout(const core::Json& takeReply) override;
    common::Printout reportPrintout() override;
    std::vector<std::pair<std::string, std::string>> detailRows(const core::Json& reprintReply) override;

private:
    void renderHistoryCell(int cell, const common::HistoryStrip::Entry* entry);
    void onSpinStop();
    void tellStartTurn();
    void setText(const std::string& name, const std::string& text);
    void emptyWinText();

    common::CardBoard cards_;
    common::WheelSpin spin_;
    common::HistoryStrip strip_;
};

}  // namespace games::sixteen_card
