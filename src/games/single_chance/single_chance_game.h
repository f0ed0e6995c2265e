#pragma once
// Vidada Zuradi: screen, entry and exit, board, draw cycle, wheel, restart
// and ticket purchase. The information page and the printouts live in
// sc_info.* and sc_print.* and use the public part of this class.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/board.h"
#include "games/common/draw_clock.h"
#include "games/common/reply_mapping.h"
#include "games/common/history_strip.h"
#include "games/common/ticket_purchase.h"
#include "games/common/wheel.h"
#include "games/common/win_popups.h"
#include "shell/game.h"
#include "shell/terminal_app.h"

namespace games::single_chance {

struct ScInfo;  // the information page's state (sc_info.cpp)

class SingleChanceGame : public shell::Game {
public:
    explicit SingleChanceGame(shell::TerminalApp& app);

    // shell::Game
    int screen() const override;
    std::string serverGameId() const override;
    std::string lobbyButton() const override;
    std::string title() const override;
    void buildControls(stage::Control& screenRoot) override;
    void registerFields(shell::FieldRegistry& fields) override;
    void initialValues() override;
    void screenSetup() override;
    bool applyStartReply(const core::Json& reply) override;
    void replaceRoundClock() override;
    void startRoundClock() override;

    // ---- for the information page and the printouts
    shell::TerminalApp& terminal() { return app; }
    stage::Control& root() { return *root_; }
    stage::Control& ctl(const std::string& path) { return root_->at(path); }
    std::vector<double> stakes() const { return board_.stakes(); }
    double totalBet() const { return board_.total; }
    void showBalance();
    void showTotals();
    void setInfo(const std::string& text);
    bool printOn() const;
    bool bettingOpen() const { return bettingOpen_; }
    // The game's exit to the lobby; a failure that closes the game says why
    // there. While a purchase is in flight the exit waits for its outcome.
    void closeGame(const std::string& why = {});
    core::VisitId visit() const { return app.visit(); }
    bool guard(core::VisitId v) const { return app.guard(v); }
    bool showing() const { return app.currentScreen() == screen(); }

    // ---- routines (public for the tests and the headless terminal)
    void gameEntry();
    void resetValues();
    void showHistory();
    void boardOpen();
    void boardClose();
    void removeWinPopups();
    void rotateWheel();
    void restart();
    void buyTicket();
    void timeFix() { timeFix_.send(); }
    void askResult();

    // ---- game state
    core::Json fortune_history = core::Json::array();
    core::Json fortune_bonus_history = core::Json::array();
    core::Json fortune_time_history = core::Json::array();
    double fortune_win_position = 0;
    bool fortune_win_recieved = false;
    bool fortune_game_rotation_wait = false;
    double fortune_pos_1 = -1;
    double fortune_finalposition = 0;
    double single_bonus = 0;
    double single_totalwin = 0;
    std::vector<double> fortune_wheelArray;
    std::vector<double> fortune_lastpositionArray;

    common::BetBoard& board() { return board_; }
    common::DrawClock& clock() { return clock_; }
    common::ResultFetch& resultFetch() { return fetch_; }
    common::TicketPurchase& purchase() { return purchase_; }
    common::WheelSpin& spin() { return spin_; }
    common::WinPopups& popups() { return popups_; }
    // Owned by the game, built and used by sc_info.cpp.
    std::shared_ptr<ScInfo>& infoState() { return info_; }

private:
    void onTick(double remaining);
    void onClose();
    void showProgress(double remaining);
    void onClockComplete();
    bool storeResult(const core::Json& reply);
    void onSpinStop();
    void onRestartReply(const std::string& body);
    void onAccepted(const core::Json& reply, bool sameDraw);
    void armExit(bool armed);
    void sessionExpiry();
    void attachPosition(int i);
    void detachPosition(int i);
    void placeChip(int i, bool sound);
    void playSound(const std::string& field);

    stage::Control* root_ = nullptr;
    common::BetBoard board_;
    common::CoinSelector coins_;
    common::DrawClock clock_;
    common::TimeFix timeFix_;
    common::ResultFetch fetch_;
    common::TicketPurchase purchase_;
    common::WheelSpin spin_;
    common::WinPopups popups_;
    common::HistoryStrip strip_;
    common::ReplyMapping startReply_;  // the launch's and the restart's
    common::ReplyMapping result_;      // the draw's result
    bool bettingOpen_ = false;
    bool leaving_ = false;            // the exit waits for a purchase's outcome
    std::uint64_t drawsEnded_ = 0;    // wheel stops of the visit
    std::shared_ptr<ScInfo> info_;
};

}  // namespace games::single_chance
