#pragma once
// Vidada Zuradi (screen 3): a 0-9 wheel with a bonus multiplier, on the
// ticket frame. This class holds the game's own routines: its screen and
// its set-up, its clock display, its board's view and shortcuts, its wheel
// and result display, its bet fields and its printouts. Its rules table is
// in sc_rules.cpp, its layout in sc_layout.cpp, its information page's
// tables in sc_info.*, its printouts in sc_print.*.
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/board_view.h"
#include "games/common/history_strip.h"
#include "games/common/ticket_game.h"
#include "games/common/wheel.h"
#include "games/common/win_popups.h"

namespace games::single_chance {

class SingleChanceGame : public common::TicketGame {
public:
    explicit SingleChanceGame(shell::TerminalApp& app);

    // ---- the game's own routines (public for the tests)
    void rotateWheel();
    void showHistory();

    // ---- game state
    core::Json fortune_history = core::Json::array();
    core::Json fortune_bonus_history = core::Json::array();
    core::Json fortune_time_history = core::Json::array();
    double fortune_win_position = 0;
    double fortune_pos_1 = -1;
    double fortune_finalposition = 0;
    double single_bonus = 0;
    double single_totalwin = 0;
    std::vector<double> fortune_wheelArray;
    std::vector<double> fortune_lastpositionArray;

    common::WheelSpin& spin() { return spin_; }
    common::WinPopups& popups() { return popups_; }

protected:
    void buildScreen(stage::Control& root) override;
    void prepareScreen() override;
    void showEntry() override;
    void afterEntry() override;
    void showTick(double remaining, bool shown) override;
    void announceClose() override;
    void onBoardOpen() override;
    void onBoardClose() override;
    void startDrawAnimation() override { rotateWheel(); }
    void stopDrawAnimation() override { spin_.stop(); }
    void showRestart() override;
    core::FormFields betFields() override;
    void showBalance() override;
    void showTotals() override;
    void teardown() override;
    common::Printout purchasePrintout(const core::Json& betReply) override;
    common::Printout cancelPrintout(const core::Json& cancelReply) override;
    common::Printout claimPrintout(const core::Json& takeReply) override;
    common::Printout reportPrintout() override;
    std::vector<std::pair<std::string, std::string>> detailRows(const core::Json& reprintReply) override;

private:
    // The board's view: position i after a change of its stake.
    void drawPosition(int i, common::BoardChange change);
    // The handlers BoardOpen attaches and BoardClose detaches.
    void bindBoard();
    void placeChip(int i, bool sound);
    void showProgress(double remaining);
    void renderHistoryCell(int cell, const common::HistoryStrip::Entry* entry);
    void onSpinStop();

    std::vector<stage::Control*> positions_;
    common::CoinSelector coins_;
    common::WheelSpin spin_;
    common::WinPopups popups_;
    common::HistoryStrip strip_;
};

}  // namespace games::single_chance
