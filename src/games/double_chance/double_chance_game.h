#pragma once
// Double Chance (screen 5): two wheels, tens and units, give a number from
// 00 to 99, on the ticket frame. This class holds the game's own routines:
// its screen and its set-up, its clock display, its three boards' view and
// shortcuts, its window bars, its two-wheel draw display, its bet fields and
// its printouts. Its rules table is in dc_rules.cpp, its numbers and texts
// in dc_table.h, its layout in dc_layout.cpp, its printouts in dc_print.*.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/scheduler.h"
#include "games/common/board_view.h"
#include "games/common/history_strip.h"
#include "games/common/ticket_game.h"
#include "games/common/wheel.h"

namespace games::double_chance {

class DoubleChanceGame : public common::TicketGame {
public:
    explicit DoubleChanceGame(shell::TerminalApp& app);

    // ---- the game's own routines (public for the tests)
    void rotateWheels();
    void showHistory();
    // The action buttons' poses and arming after a change of the stakes.
    void activateButtons();
    // Board positions: the andar digit d, the bahar digit d, the number n.
    static int andar(int d);
    static int bahar(int d);
    static int number(int n);

    // ---- game state
    double double_game_count = 0;  // the draw number shown as "Game ID: "
    double double_gamePlay = 0;    // the game_play every ticket sends; written by a claim
    double double_bonus = 0;
    double double_totalwin = 0, double_singleWon = 0, double_doubleWon = 0;
    double double_singleBet = 0, double_doubleBet = 0;
    std::vector<double> double_ASingleArray, double_BSingleArray, double_DoubleArray;
    core::Json double_history_andar = core::Json::array();
    core::Json double_history_bahar = core::Json::array();
    core::Json double_history_doubles = core::Json::array();
    core::Json double_history_bonus = core::Json::array();
    core::Json double_history_time = core::Json::array();
    double double_pos_1 = -1, double_pos_2 = -1;
    std::vector<double> double_wheel_pos, double_wheel_pos1, double_last_posArr1, double_last_posArr2;
    double double_rotation_count1 = 0, double_rotation_count2 = 0;
    double incr = 0;  // the clock line's shrink a second

    common::WheelSpin& spin() { return spin_; }

protected:
    void buildScreen(stage::Control& root) override;
    void prepareScreen() override;
    void showEntry() override;
    void afterEntry() override;
    void showTick(double remaining, bool shown) override;
    void announceClose() override;
    void onBoardOpen() override;
    void onBoardClose() override;
    void onClockEnded() override;
    void onClockResynced() override;
    void startDrawAnimation() override { rotateWheels(); }
    void stopDrawAnimation() override {
        spin_.stop();
        stopShowsSoon(false);
    }
    void showRestart() override;
    void resetBoard() override;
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
    void onTakeAccepted(const core::Json& takeReply) override;

private:
    // ---- the boards' view
    stage::Control& cell(int i) const;
    void drawPosition(int i, common::BoardChange change);
    // A cell in a pose with its label, and its stake when asked.
    void showCell(int i, int pose, bool withStake);
    static bool showsAlready(const stage::Control& c, int pose, const std::string& label, const std::string& stake);
    // Every cell and every row and column button in its plain pose.
    void plainLook();
    stage::Control& lineButton(bool row, int d) const;
    const std::vector<int>& lineCells(bool row, int d) const;
    // The totals, the balance, the bars' stake sums and the buttons.
    void afterChange();
    void showBarStakes();
    void showBarWins(double single, double numbers);
    void turnWheelsTo(double tens, double units);
    // ---- the boards' operations
    void bindBoard();
    void placeOne(int i);
    void cellPress(int i);
    void removeStake(int i);
    void attachCellLeave(int i);
    void cellOver(int i);
    void linePress(bool row, int d);
    void lineRemove(bool row, int d);
    void lineOver(bool row, int d);
    void selectChip(double value);
    void enterRemoveMode();
    void randomPick(int count);
    void repeat();
    void multiply(double factor);
    void stageTouch();
    // ---- the windows and their bars
    void doubleBarPress();
    void singleBarPress();
    void slide(const std::string& window, double x);
    void closeWindows();
    void placeWindows();
    void resetBars();
    // ---- the clock
    void showClockLine(double remaining);
    void setClockColor(std::uint32_t color);
    // ---- the draw display
    void onSpinStop();
    // Tells the view what the spin's stop shows (the result pointer, the win
    // popup when the draw won), or that nothing of it comes any more.
    void stopShowsSoon(bool soon);
    void lightWinners(int tens, int units);
    void renderHistoryRow(int row, const common::HistoryStrip::Entry* entry);

    std::vector<stage::Control*> cells_;  // in board order
    std::vector<std::string> labels_;     // the cells' labels, in board order
    common::CoinSelector coins_;
    common::WheelSpin spin_;
    common::HistoryStrip strip_;
    std::vector<int> pool_;  // the numbers a random pick draws from
    core::TaskId arrowTask_ = 0;
};

}  // namespace games::double_chance
