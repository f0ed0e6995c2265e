#include "games/single_chance/single_chance_game.h"

#include <algorithm>

#include "core/dates.h"
#include "games/single_chance/sc_info.h"
#include "games/single_chance/sc_print.h"
#include "games/single_chance/sc_table.h"
#include "games/single_chance/single_chance.h"
#include "games/common/field_table.h"

namespace games::single_chance {

namespace t = table;

namespace {

common::BetBoardConfig boardConfig() {
    common::BetBoardConfig c;
    c.cap = t::kCap;
    c.restPose = t::kRestPose;
    c.doublePose = t::kDoublePose;
    c.glowPose = t::kGlowPose;
    c.textChild = "bet_txt";
    // No stacked chip for 20 and 1: 20 is two chips of 10, a remainder of 1 is text only.
    c.stackChips = {{500, "qrzproCoin500", "single_chance/stack_500"},
                    {100, "qrzproCoin100", "single_chance/stack_100"},
                    {50, "qrzproCoin50", "single_chance/stack_50"},
                    {10, "qrzproCoin10", "single_chance/stack_10"},
                    {5, "qrzproCoin5", "single_chance/stack_5"},
                    {2, "qrzproCoin2", "single_chance/stack_2"}};
    c.stackScale = 0.28;
    c.chipWidth = 200;
    c.chipHeight = 120;
    c.stackUnit = 5;  // screen units between two stacked chips
    c.stackX = 56;
    c.stackY = 86;
    return c;
}

common::DrawClockConfig clockConfig() {
    common::DrawClockConfig c;
    c.openSeconds = t::kOpenSeconds;
    c.closeSecond = t::kCloseSecond;
    c.resultSecond = t::kResultSecond;
    c.timeFixSeconds = {t::kTimeFixSecond};
    c.timeFixWholeMinutes = true;
    return c;
}

common::ResultFetchConfig fetchConfig() {
    common::ResultFetchConfig c;
    c.op = "win";
    c.budget = t::kResultBudget;
    c.failWord = t::kFailWord;
    c.closeOnOther = false;
    c.retryOnOther = true;
    return c;
}

common::TicketPurchaseConfig purchaseConfig() {
    common::TicketPurchaseConfig c;
    c.op = "bet";
    c.minimum = t::kMinimumTicket;
    c.minimumText = t::kMinimumBet;
    c.expiredWord = t::kExpired;
    return c;
}

std::string num(double v) { return core::shortestDecimal(v); }

}  // namespace

SingleChanceGame::SingleChanceGame(shell::TerminalApp& a)
    : shell::Game(a),
      board_(a.game_balance, boardConfig()),
      clock_(a.runtime, clockConfig(),
             common::DrawClockHooks{
                 [this] { return app.game_time; },
                 [this](double r) { onTick(r); },
                 [this] {
                     purchase_.autoBuy();
                     onClose();
                 },
                 [this] { askResult(); },
                 [this] { timeFix_.send(); },
                 [this] { onClockComplete(); },
             }),
      timeFix_(a, common::TimeFixConfig{},
               common::TimeFixHooks{
                   [] { return core::FormFields{{"game_id", t::kGameId}}; },
                   [this] { return clock_.running(); },
                   [this] { return clock_.timeRemaining; },
                   [this] { return app.game_time; },
                   [this](double r) {
                       if (!leaving_) clock_.adopt(r);
                   },
                   [this](const std::string& why) { closeGame(why); },
               }),
      fetch_(a, fetchConfig(),
             common::ResultFetchHooks{
                 [this] { return core::FormFields{{"uid", num(app.uid)}, {"game_id", t::kGameId}, {"dev", app.dev}}; },
                 [this](const core::Json& r) { return leaving_ || storeResult(r); },
                 [this](const std::string& why) { closeGame(why); },
             }),
      purchase_(a, purchaseConfig(),
                common::TicketPurchaseHooks{
                    [this] { return board_.total; },
                    [this] {
                        setInfo("");
                        boardClose();
                    },
                    [this] {
                        return core::FormFields{
                            {"uid", num(app.uid)},
                            {"game_id", t::kGameId},
                            {"dev", app.dev},
                            {"bet_values", common::betVector(board_.stakes())},
                            {"current_balance", num(app.game_balance)},
                            {"total_bet", num(board_.total)},
                            {"print_stat", common::autoClaimFlag(app.autoClaim_enabled)},
                        };
                    },
                    [this](const std::string& text) { setInfo(text); },
                    [this](const core::Json& r, bool sameDraw) { onAccepted(r, sameDraw); },
                    [this] { sessionExpiry(); },
                    [this](const std::string& why) { closeGame(why); },
                    {},
                    [this](bool inFlight) { armExit(!inFlight); },
                    [this] { return drawsEnded_; },
                }),
      spin_(a.runtime.frames(), common::WheelSpinConfig{"qrz_rotateWheelEvent_fn", 15, 0.1, 3}),
      popups_(a.runtime, common::WinPopupConfig{t::kPopupOpenPose, t::kPopupHoldPose, t::kPopupClosePose,
                                                t::kPopupHidePose, t::kPopupRemovalMs}),
      strip_(common::HistoryStripConfig{}) {
    auto results = [this](const core::Json& list) { return strip_.readable(list); };
    startReply_.number("credit", &app.game_balance)
        .whole("win_position", 0, 9, &fortune_win_position)
        .list("fortune_history", &fortune_history, results)
        .list("bonus_history", &fortune_bonus_history)
        .list("time_history", &fortune_time_history)
        .drawTime("game_time", 0, "fortune_time",
                  [this](double length, double gone) {
                      app.game_time = length;
                      clock_.timeLeft = clock_.timeRemaining = length - gone;
                  })
        .number("game_play", &app.game_count)
        .nextDraw("next_draw", common::NextDrawForm::Whole, &app.next_draw_time);
    result_.number("credit", &app.game_balance)
        .whole("winNumber", 0, 9, &fortune_pos_1)
        .whole("double_bonus", 1, t::kBonusPopups, &single_bonus)
        .number("winAmount", &single_totalwin)
        .number("game_play", &app.game_count)
        .nextDraw("next_draw", common::NextDrawForm::Whole, &app.next_draw_time)
        .list("history", &fortune_history, results)
        .list("bonus_history", &fortune_bonus_history)
        .list("time_history", &fortune_time_history);
}

int SingleChanceGame::screen() const { return t::kScreen; }
std::string SingleChanceGame::serverGameId() const { return t::kGameId; }
std::string SingleChanceGame::lobbyButton() const { return t::kLobbyButton; }
std::string SingleChanceGame::title() const { return t::kTitle; }

// ---------------------------------------------------------------- fields
void SingleChanceGame::registerFields(shell::FieldRegistry& f) {
    f.add("qrz_coinValue", &board_.coinValue);
    f.add("fortune_totalBet", &board_.total);
    f.add("fortune_previous_total", &board_.previousTotal);
    f.add("fortune_time_left", &clock_.timeLeft);
    f.add("fortune_time_remaining", &clock_.timeRemaining);
    f.add("fortune_win_position", &fortune_win_position);
    f.add("fortune_history", &fortune_history);
    f.add("fortune_bonus_history", &fortune_bonus_history);
    f.add("fortune_time_history", &fortune_time_history);
    f.add("fortune_win_recieved", &fortune_win_recieved);
    f.add("fortune_game_rotation_wait", &fortune_game_rotation_wait);
    f.add("fortune_pos_1", &fortune_pos_1);
    f.add("fortune_finalposition", &fortune_finalposition);
    f.add("single_bonus", &single_bonus);
    f.add("single_totalwin", &single_totalwin);
    f.add("qrz_accessWinValueCount", &fetch_.attemptsLeft);
    f.add("fortune_buy_send", &purchase_.inFlight);
    f.add("fortune_wheelArray", &fortune_wheelArray);
    f.add("fortune_lastpositionArray", &fortune_lastpositionArray);
    f.add("qrz_rotWheelValue", &spin_.angle);
    f.add("qrz_rotSpeedDecrement", &spin_.step);
    f.add("fortuneTimer", [this] { return common::timerJson(clock_.timer()); });
    f.add("qrz_winWaitTimer", [this] { return common::timerJson(fetch_.waitTimer()); });
    f.add("qrz_Interval", [this] { return core::Json(popups_.removalPending()); });
    f.add("qrz_spinFrames", [this] { return core::Json(spin_.frames); });
    f.add("qrz_bettingOpen", [this] { return core::Json(bettingOpen_); });
    registerInfoFields(*this, f);
}

// ---------------------------------------------------------------- start-up
void SingleChanceGame::initialValues() {
    fortune_history = core::Json::array();
    fortune_bonus_history = core::Json::array();
    fortune_time_history = core::Json::array();
    board_.coinValue = 1;
    clock_.idle();
    fortune_game_rotation_wait = false;
    single_bonus = 0;
    fortune_wheelArray.assign(t::kWheelStart.begin(), t::kWheelStart.end());
    fortune_lastpositionArray.assign(t::kWheelRest.begin(), t::kWheelRest.end());
}

// ---------------------------------------------------------------- helpers
void SingleChanceGame::playSound(const std::string& field) { app.play(field); }

void SingleChanceGame::setInfo(const std::string& text) {
    auto& c = ctl("fortune_info_txt");
    c.text = text;
    c.touch();
}

void SingleChanceGame::showBalance() {
    auto& c = ctl("fortuneBalance_txt");
    c.text = core::twoDecimals(app.game_balance);
    c.touch();
}

void SingleChanceGame::showTotals() {
    auto& c = ctl("fortune_total_bet_txt");
    c.text = num(board_.total);
    c.touch();
    showBalance();
}

bool SingleChanceGame::printOn() const { return root_->at("fortune_print_enable_btn").pose() == 2; }

// ---------------------------------------------------------------- screen set-up
void SingleChanceGame::screenSetup() {
    auto& r = *root_;
    // 1
    r.at("player_txt").text = app.user_name;
    r.at("unique_id_txt").text = t::kGameIdPrefix + num(app.game_count);
    r.at("fortune_info_page").visible = false;
    // 2
    r.at("mid_singlewheel").gotoAndStop(1);
    r.at("mid_singlewheel.bonus").gotoAndStop(1);
    // 3
    fortune_win_recieved = false;
    fortune_game_rotation_wait = false;
    purchase_.reset();
    leaving_ = false;
    fortune_pos_1 = -1;
    // 5
    fetch_.idleWaitTimer();
    // 6
    r.at("qrz_wheel_glow").gotoAndStop(1);
    r.at("qrz_wheel_glow").visible = false;
    r.at("singlewin_popup").visible = false;
    single_totalwin = 0;
    r.at("fortune_total_win_txt").text = "0";
    board_.previousTotal = 0;  // the total, its text and the balance: the reset below
    for (int k = 1; k <= 4; ++k) r.at("single_wincoin" + std::to_string(k)).visible = false;
    // 7
    for (std::size_t k = 0; k < t::kRandomCounts.size(); ++k)
        r.at("qrz_rand" + std::to_string(t::kRandomCounts[k])).values["randomValue"] = t::kRandomCounts[k];
    // The chip lists are emptied by the reset below, which also takes the
    // chips they name off the positions.
    for (auto* p : board_.positions()) p->values["rebet"] = 0;
    // 8
    popups_.hideAll();
    // 9
    resetValues();
    // 10
    std::vector<double> chipValues(t::kChips.begin(), t::kChips.end());
    coins_.bind(coins_.chips(), chipValues);
    // Their click handler comes with the board, which the entry below opens or closes.
    for (auto* c : coins_.chips()) c->gotoAndStop(1);
    board_.coinValue = coins_.select(t::kEntryChip);
    // 11
    gameEntry();
    // 12
    r.at("time_blink").gotoAndStop(1);
    showProgress(clock_.timeRemaining);
    fetch_.resetBudget();
    // 4 and 13: the information page and the bet-details window
    setupInfo(*this);
    // 14
    r.at("fortune_print_enable_btn").gotoAndStop(1);
    // 15
    armExit(true);
    // 16
    auto& ac = r.at("qrz_autoclaim_enable_btn");
    ac.gotoAndStop(app.autoClaim_enabled ? 2 : 1);
    ac.on(stage::Event::Press, "qrz_claim_enable_fn", [this, &ac] {
        if (ac.pose() == 1) {
            ac.gotoAndStop(2);
            app.autoClaim_enabled = true;
        } else {
            ac.gotoAndStop(1);
            app.autoClaim_enabled = false;
        }
    });
    r.touch();
}

void SingleChanceGame::gameEntry() {
    auto& r = *root_;
    r.at("wheel_ornament").stop();
    r.at("qrz_wheel_glow").visible = false;
    r.at("qrz_wheel_glow").gotoAndStop(1);
    showHistory();
    const int d = static_cast<int>(fortune_win_position);
    if (d >= 0 && d < static_cast<int>(fortune_lastpositionArray.size()))
        r.at("fortune_wheel").rotation = fortune_lastpositionArray[static_cast<std::size_t>(d)];
    r.at("nextDraw_time").text = app.next_draw_time;
    if (clock_.timeRemaining >= t::kOpenSeconds) {
        boardOpen();
        playSound(t::kPlaceBetsSound);
    } else {
        boardClose();
        if (clock_.timeRemaining <= t::kResultSecond) askResult();
    }
}

void SingleChanceGame::resetValues() {
    board_.reset();
    ctl("fortune_total_bet_txt").text = "0";
    showBalance();
}

void SingleChanceGame::showHistory() {
    strip_.draw(*root_, fortune_history, fortune_bonus_history, fortune_time_history);
}

// ---------------------------------------------------------------- exit
void SingleChanceGame::armExit(bool armed) {
    auto& exit = ctl("fortune_exit_btn");
    auto& close = ctl("single_closeGame");
    if (armed) {
        exit.on(stage::Event::Click, "closeFromSingle", [this] { closeGame(); });
        close.on(stage::Event::Press, "closeFromSingle", [this] { closeGame(); });
    } else {
        exit.off(stage::Event::Click, "closeFromSingle");
        close.off(stage::Event::Press, "closeFromSingle");
    }
}

void SingleChanceGame::closeGame(const std::string& why) {
    if (app.currentScreen() != t::kScreen) return;
    // The draw stops where it is: no tick, spin, resync, result or restart
    // acts any more.
    leaving_ = true;
    clock_.stop();
    spin_.stop();
    fetch_.idleWaitTimer();
    fortune_game_rotation_wait = false;
    boardClose();
    if (purchase_.inFlight) {
        // The sale's outcome first, so that an accepted ticket is shown and
        // printed; the game leaves right after it.
        purchase_.afterOutcome([this, why] { closeGame(why); });
        return;
    }
    removeCalendars(*this);
    for (int k = 1; k <= 4; ++k) ctl("single_wincoin" + std::to_string(k)).gotoAndStop(1);
    app.stopAllSound();
    // Stakes still on the board were never the server's: they go back, so
    // that the lobby shows the server's balance until its refresh lands.
    if (board_.clear()) showTotals();
    app.showLobby(why);
}

void SingleChanceGame::sessionExpiry() {
    clock_.stop();
    boardClose();
    app.showScreen(shell::kLoginScreen);
}

// ---------------------------------------------------------------- board
void SingleChanceGame::placeChip(int i, bool sound) {
    if (!board_.place(i)) return;
    if (sound) playSound(t::kChipSound);
    showTotals();
    setInfo("");
    ctl("fortune_total_win_txt").text = "0";
}

void SingleChanceGame::attachPosition(int i) {
    auto* p = board_.positions()[static_cast<std::size_t>(i)];
    p->on(stage::Event::Click, "qrz_addCoin_fn", [this, i] { placeChip(i, true); });
    p->on(stage::Event::Over, "qrz_mouseOver_glowCoin_fn", [this, p, i] {
        p->gotoAndStop(t::kGlowPose);
        p->handCursor = true;
        p->on(stage::Event::Out, "qrz_hideMouseOutGlow_fn", [this, p, i] {
            if (!(board_.stake(i) > 0)) p->gotoAndStop(t::kRestPose);
            p->handCursor = false;
        });
    });
    p->on(stage::Event::Secondary, "qrz_rightClick_remBet_fn", [this, i] {
        if (board_.remove(i)) showTotals();
    });
}

void SingleChanceGame::detachPosition(int i) {
    auto* p = board_.positions()[static_cast<std::size_t>(i)];
    p->off(stage::Event::Click, "qrz_addCoin_fn");
    p->off(stage::Event::Over, "qrz_mouseOver_glowCoin_fn");
    p->off(stage::Event::Secondary, "qrz_rightClick_remBet_fn");
}

void SingleChanceGame::boardOpen() {
    auto& r = *root_;
    setInfo(t::kPlaceBets);
    for (int i = 0; i < board_.size(); ++i) attachPosition(i);
    for (auto* c : coins_.chips())
        c->on(stage::Event::Click, "qrz_coinSelect_fn", [this, c] {
            board_.coinValue = coins_.select(c->number("coinValue", 1));
        });
    r.at("fortune_double_bet").on(stage::Event::Press, "qrz_doubleUp_fn", [this] {
        if (board_.doubleUp()) showTotals();
    });
    r.at("clear_btn").on(stage::Event::Press, "qrz_clearAll_fn", [this] {
        if (board_.clear()) showTotals();
    });
    r.at("fortune_previous_btn").on(stage::Event::Click, "qrz_prevBet_fn", [this] {
        if (board_.rebet(clock_.timeRemaining >= t::kOpenSeconds)) showTotals();
    });
    auto shortcut = [this](std::vector<int> digits) {
        board_.placeOnEach(digits);
        showTotals();
        setInfo("");
        ctl("fortune_total_win_txt").text = "0";
    };
    r.at("odd_btn").on(stage::Event::Press, "qrz_odd_betting_fn", [shortcut] { shortcut({1, 3, 5, 7, 9}); });
    r.at("even_btn").on(stage::Event::Press, "qrz_even_betting_fn", [shortcut] { shortcut({0, 2, 4, 6, 8}); });
    for (int n : t::kRandomCounts) {
        auto& b = r.at("qrz_rand" + std::to_string(n));
        b.on(stage::Event::Press, "qrz_randomPick_fn", [this, &b] {
            const int count = static_cast<int>(b.number("randomValue", 0));
            board_.randomPick(count, app.runtime.random(), [this](int i) { placeChip(i, true); });
            showTotals();
        });
    }
    r.at("buy_btn").on(stage::Event::Press, "qrz_buyTicket_fn", [this] { buyTicket(); });
    r.at("fortune_print_enable_btn").on(stage::Event::Press, "qrz_printEnableDisable_fn", [this] {
        auto& b = ctl("fortune_print_enable_btn");
        b.gotoAndStop(b.pose() == 2 ? 1 : 2);
    });
    armInfoBetting(*this, true);
    bettingOpen_ = true;
}

void SingleChanceGame::boardClose() {
    auto& r = *root_;
    if (showing()) {
        r.at("singlewin_popup").visible = false;
        removeWinPopups();
        r.at("fortune_total_win_txt").text = "0";
        single_totalwin = 0;
        for (int i = 0; i < board_.size(); ++i) detachPosition(i);
    }
    for (auto* c : coins_.chips()) c->off(stage::Event::Click, "qrz_coinSelect_fn");
    r.at("fortune_double_bet").off(stage::Event::Press, "qrz_doubleUp_fn");
    r.at("clear_btn").off(stage::Event::Press, "qrz_clearAll_fn");
    r.at("fortune_previous_btn").off(stage::Event::Click, "qrz_prevBet_fn");
    r.at("odd_btn").off(stage::Event::Press, "qrz_odd_betting_fn");
    r.at("even_btn").off(stage::Event::Press, "qrz_even_betting_fn");
    for (int n : t::kRandomCounts) r.at("qrz_rand" + std::to_string(n)).off(stage::Event::Press, "qrz_randomPick_fn");
    r.at("buy_btn").off(stage::Event::Press, "qrz_buyTicket_fn");
    r.at("fortune_print_enable_btn").off(stage::Event::Press, "qrz_printEnableDisable_fn");
    armInfoBetting(*this, false);
    bettingOpen_ = false;
}

void SingleChanceGame::removeWinPopups() { popups_.remove(); }

// ---------------------------------------------------------------- draw cycle
void SingleChanceGame::onTick(double remaining) {
    if (!showing()) return;
    auto& r = *root_;
    auto& clockTxt = r.at("fortune_time_txt");
    if (!fortune_game_rotation_wait && remaining < app.game_time) {
        clockTxt.text = common::minutesSpacedSecondsText(remaining);
        showProgress(remaining);
    }
    if (remaining < t::kOpenSeconds) {
        clockTxt.color = t::kClockLateColor;
        playSound(t::kTickSound);
        setInfo(t::kNoMoreBets);
    } else {
        clockTxt.color = t::kClockColor;
    }
    clockTxt.touch();
    if (remaining >= t::kBlinkTo && remaining <= t::kBlinkFrom) r.at("time_blink").play();
}

void SingleChanceGame::showProgress(double remaining) {
    auto& r = *root_;
    const double length = app.game_time > 0 ? app.game_time : 1;
    const double left = std::clamp(remaining, 0.0, length);
    const double x = t::kMaskX + (t::kMaskTravel / length) * (length - left);
    auto& mask = r.at("qrz_timer_masktop");
    mask.x = x;
    // The bar shows what the mask still covers.
    auto& bar = r.at("qrz_timer_mask");
    bar.x = x;
    bar.width = std::max(0.0, t::kMaskX + t::kMaskTravel - x);
    bar.visible = bar.width > 0;
    mask.touch();
    bar.touch();
}

void SingleChanceGame::onClose() {
    auto& r = *root_;
    r.at("time_blink").gotoAndStop(1);
    r.at("wheel_ornament").gotoAndStop(1);
    r.at("qrz_wheel_glow").visible = false;
    r.at("qrz_wheel_glow").gotoAndStop(1);
    boardClose();
    setInfo(t::kNoMoreBets);
    playSound(t::kNoMoreBetsSound);
}

void SingleChanceGame::onClockComplete() {
    if (fortune_win_recieved) {
        rotateWheel();
    } else {
        fortune_game_rotation_wait = true;
    }
}

void SingleChanceGame::askResult() { fetch_.ask(); }

bool SingleChanceGame::storeResult(const core::Json& r) {
    // Everything is checked before anything is stored.
    if (!result_.apply(r)) return false;
    fortune_win_recieved = true;
    if (fortune_game_rotation_wait) {
        fortune_game_rotation_wait = false;
        rotateWheel();
    }
    return true;
}

// ---------------------------------------------------------------- wheel
void SingleChanceGame::rotateWheel() {
    if (fortune_pos_1 < 0 || spin_.spinning()) return;
    auto& r = *root_;
    const int d = static_cast<int>(fortune_pos_1);
    fortune_finalposition = d;
    r.at("wheel_ornament").gotoAndStop(1);
    r.at("qrz_wheel_glow").visible = false;
    r.at("qrz_wheel_glow").gotoAndStop(1);
    app.platform.sound.play(t::kDrumLibrarySound);
    setInfo("");
    r.at("nextDraw_time").text.clear();
    r.at("mid_singlewheel").gotoAndStop(1);
    r.at("mid_singlewheel.bonus").gotoAndStop(1);
    auto* wheel = &r.at("fortune_wheel");
    spin_.start(
        fortune_wheelArray[static_cast<std::size_t>(d)],
        [wheel](double angle) {
            wheel->rotation = angle;
            wheel->touch();
        },
        [this] { onSpinStop(); });
}

void SingleChanceGame::onSpinStop() {
    auto& r = *root_;
    ++drawsEnded_;
    const int d = static_cast<int>(fortune_finalposition);
    // 1-2
    app.stopAllSound();
    auto& mid = r.at("mid_singlewheel");
    mid.gotoAndPlay(2);
    mid.stopAtPose(mid.poseCount());
    r.at("mid_singlewheel.win_no_mc.txt").text = std::to_string(d);
    r.at("mid_singlewheel.bonus").gotoAndStop(static_cast<int>(single_bonus));
    // 3
    r.at("unique_id_txt").text = t::kGameIdPrefix + num(app.game_count);
    // 4
    r.at("fortune_wheel").rotation = fortune_lastpositionArray[static_cast<std::size_t>(d)];
    // 5
    r.at("wheel_ornament").play();
    r.at("qrz_wheel_glow").visible = true;
    r.at("qrz_wheel_glow").play();
    playSound(t::kWheelStopSound);
    // 6
    resetValues();
    // 7
    const int bonus = static_cast<int>(single_bonus);
    if (single_totalwin > 0) {
        r.at("singlewin_popup").visible = true;
        if (auto* p = popups_.popup(bonus)) {
            p->at("qrzpro_timer_youwon.youwon_txt").text = num(single_totalwin / bonus);
            p->at("qrzpro_timer_youwon.totwon_txt").text = num(single_totalwin);
            popups_.show(bonus);
        }
        r.at("singlewin_popup.win_txt").text = num(single_totalwin);
        r.at("fortune_total_win_txt").text = num(single_totalwin);
    }
    // 8
    fortune_win_recieved = false;
    fortune_pos_1 = -1;
    // 9
    if (single_bonus > 1) {
        for (int k = 1; k <= 4; ++k) {
            auto& c = r.at("single_wincoin" + std::to_string(k));
            c.visible = true;
            c.gotoAndPlay(1);
        }
    }
    r.touch();
    // 10
    restart();
}

// ---------------------------------------------------------------- restart
void SingleChanceGame::restart() {
    shell::ApiHandlers h;
    h.completed = [this](const std::string& body) { onRestartReply(body); };
    h.ioError = [this] { closeGame(shell::kNetworkErrorText); };
    app.server.post("start", core::QueryForm::Token, {{"uid", num(app.uid)}, {"game_id", t::kGameId}}, std::move(h));
}

void SingleChanceGame::onRestartReply(const std::string& body) {
    if (leaving_) return;
    auto json = core::parseJson(body);
    if (!json || !json->is_object() || !core::statusIsTrue(*json)) {
        closeGame(shell::failureReason(body));
        return;
    }
    if (!applyStartReply(*json)) {
        closeGame(shell::kNetworkErrorText);
        return;
    }
    clock_.newDraw(clock_.timeLeft);
    showBalance();
    ctl("nextDraw_time").text = app.next_draw_time;
    showHistory();
    if (clock_.timeRemaining >= t::kOpenSeconds) {
        boardOpen();
        setInfo(t::kGameOver);
        playSound(t::kPlaceBetsSound);
    }
    if (clock_.timeRemaining <= t::kResultSecond) askResult();
    clock_.start();
}

// ---------------------------------------------------------------- start reply
bool SingleChanceGame::applyStartReply(const core::Json& r) { return startReply_.apply(r); }

void SingleChanceGame::replaceRoundClock() { clock_.newDraw(clock_.timeLeft); }

void SingleChanceGame::startRoundClock() { clock_.start(); }

// ---------------------------------------------------------------- purchase
void SingleChanceGame::buyTicket() { purchase_.buy(); }

void SingleChanceGame::onAccepted(const core::Json& reply, bool sameDraw) {
    playSound(t::kTicketSound);
    // A ticket of a draw that has ended since is only shown and printed: the
    // board, its repeat memory and the balance are the later draw's.
    if (sameDraw) {
        board_.snapshot();
        resetValues();
        if (clock_.timeRemaining >= t::kOpenSeconds && !leaving_) boardOpen();
    }
    setInfo(t::kAccepted + core::textAt(reply, "unique_id").value_or(""));
    // A printer that fails outright leaves the game; the purchase stands.
    if (printOn() && printPurchasedTicket(*this, reply) == platform::PrintResult::OtherError)
        closeGame(shell::kNetworkErrorText);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<SingleChanceGame>(app); }

}  // namespace games::single_chance
