#pragma once
// Dizur-idi Zoza on the ticket frame. This class holds the game's own
// routines: its screen and set-up, its clock display, its board's view and
// its buttons, its wheels and result display, its history strip, its bet
// fields and its printouts. Its rules table is in c52_rules.cpp, its layout
// in c52_layout.cpp, its printouts in c52_print.cpp.
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "games/common/card_board.h"
#include "games/common/history_strip.h"
#include "games/common/ticket_game.h"
#include "games/common/wheel.h"

namespace games::cards_52 {

class Cards52Game : public common::TicketGame {
public:
    explicit Cards52Game(shell::TerminalApp& app);

    // ---- the game's own routines (public for the tests)
    void startSpin();
    void showHistory();

    // ---- game state
    double card52_win_position = 0;    // the last result, from the start reply
    double card52_pos_1 = 0;           // the drawn card, from the result reply
    double card52_center_position = 0; // the draw's bonus
    double card52_winAmount = 0;
    double card52_game_count = 0;      // the draw number (printed), advanced by the spin's end
    core::Json card52_history = core::Json::array();
    core::Json card52_history_time = core::Json::array();
    core::Json card52_history_bonus = core::Json::array();
    std::vector<double> card52_lstPosNum_Array, card52_lstPosSym_Array;  // rest angles by card code

    common::WheelSpin& spin() { return spin_; }

protected:
    void buildScreen(stage::Control& root) override;
    void prepareScreen() override;
    void showEntry() override;
    void showTick(double remaining, bool shown) override;
    void announceClose() override;
    bool autoBuyAllowed() override;
    void onBoardOpen() override;
    void onBoardClose() override;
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
    void bindBoard();
    void restWheels(int code);
    void showCentreCard(int code, int bonus);
    void renderHistoryCell(int cell, const common::HistoryStrip::Entry* entry);
    void onSpinEnd();
    // Tells the view what the spin's stop shows (the result light, the win
    // popup when the draw won), or that nothing of it comes any more.
    void stopShowsSoon(bool soon);
    void showNextDraw();

    common::WheelSpin spin_;
    common::HistoryStrip strip_;
    common::CardTable cards_;
    common::CardBoard cardBoard_;
};

}  // namespace games::cards_52
