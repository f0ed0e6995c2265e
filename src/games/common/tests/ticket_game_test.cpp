// The ticket frame with a small game of its own on screen 5: the rules the
// model game leaves at their defaults (the close second's order, a close at
// 11 s, the claim box for the whole visit, two openers on the info button,
// the session's print switch, a time fix after every print job).
#include <gtest/gtest.h>

#include "games/common/board_view.h"
#include "games/common/ticket_game.h"
#include "games/single_chance/sc_info.h"
#include "shell/controls.h"
#include "shell/tests/terminal_fixture.h"

namespace games::common {
namespace {

using core::Json;
using shell::testing::Terminal;

class DeskGame : public TicketGame {
public:
    DeskGame(shell::TerminalApp& app, RoundClockRules clock, TicketRules rules)
        : TicketGame(app,
                     {.screen = shell::kDoubleChanceScreen,
                      .serverGameId = "1",
                      .lobbyButton = "Zorla_DoubleChance",
                      .title = "Desk"},
                     std::move(clock), std::move(rules)) {
        board_.define(std::vector<Position>(4, Position{.cap = 100}));
        resultReply_.whole("winNumber", 0, 3, &result);
    }

    std::vector<std::string> log;
    double result = -1;
    bool allowAutoBuy = true;
    void endDraw() { drawAnimationEnded(); }

protected:
    void buildScreen(stage::Control& r) override {
        for (const char* n : {"desk_info", "desk_balance"}) shell::addStyled(r, stage::Kind::Text, n, 0, 0, 10, 10, 10, false, false);
        for (const char* n : {"desk_exit", "desk_claim", "desk_info_btn", "desk_buy"})
            shell::addStyled(r, stage::Kind::Button, n, 0, 0, 10, 10, 10, false, false);
        for (const char* n : {"desk_print", "desk_autoclaim"}) r.add(stage::Kind::Clip, n).setPoseCount(2);
        r.add(stage::Kind::Input, "desk_claim_txt");
        boardBindings_.add(r.at("desk_buy"), stage::Event::Press, "desk_buy", [this] { buyTicket(); });
    }
    void showTick(double remaining, bool) override { log.push_back("tick " + core::shortestDecimal(remaining)); }
    void announceClose() override { log.push_back("announce"); }
    bool autoBuyAllowed() override { return allowAutoBuy; }
    void onBoardOpen() override { log.push_back("open"); }
    void onBoardClose() override { log.push_back("close"); }
    void onClockResynced() override { log.push_back("resynced " + core::shortestDecimal(clock().timeRemaining)); }
    void resetBoard() override {
        TicketGame::resetBoard();
        log.push_back("emptied");
    }
    void startDrawAnimation() override { log.push_back("spin"); }
    core::FormFields betFields() override {
        log.push_back("buy");
        return {{"bet_values", jsonArrayText(board_.stakes())}};
    }
    void showBalance() override {}
    static Printout line(const std::string& text) {
        Printout p;
        p.text = text + "\n";
        p.lineCount = 1;
        return p;
    }
    Printout purchasePrintout(const Json&) override { return line("ticket"); }
    Printout cancelPrintout(const Json&) override { return line("cancel"); }
    Printout claimPrintout(const Json&) override { return line("claim"); }
    Printout reportPrintout() override { return line("report"); }
    std::vector<std::pair<std::string, std::string>> detailRows(const Json&) override { return {}; }
    void onTakeAccepted(const Json& reply) override { tookPlay = core::numberAt(reply, "game_play").value_or(-1); }

public:
    double tookPlay = 0;
};

RoundClockRules deskClock(int openSeconds, int closeSecond) {
    return {.seconds = {.openSeconds = openSeconds, .closeSecond = closeSecond, .timeFixWholeMinutes = false},
            .clockField = "desk_timer",
            .timeLeftField = "desk_time_left",
            .timeRemainingField = "desk_time_remaining"};
}

TicketRules deskRules() {
    TicketRules r;
    r.purchase.minimum = 1;
    r.purchase.minimumText = "Bet must be 1 or more !";
    r.acceptedText = "Accepted ";
    r.placeBetsSound = "place_your_bets";
    r.ticketSound = "ticket1";
    r.messageLine = "desk_info";
    r.exits = {{"desk_exit", stage::Event::Press}};
    r.exitKey = "desk_exit_fn";
    r.printToggle = {.control = "desk_print", .handlerKey = "desk_print_fn", .armed = Armed::Visit, .session = true};
    r.autoClaimToggle = {.control = "desk_autoclaim", .handlerKey = "desk_autoclaim_fn"};
    r.claimBox = {.field = "desk_claim_txt", .button = "desk_claim", .handlerKey = "desk_claim_fn",
                  .armed = Armed::Visit};
    r.infoButton = {.control = "desk_info_btn",
                    .atSetUp = InfoOpener::ResultTab,
                    .atSetUpKey = "desk_result_fn",
                    .withBoard = InfoOpener::HistoryTab,
                    .withBoardKey = "desk_history_fn"};
    r.names = {.buyInFlight = "desk_buy_send", .bettingOpen = "desk_betting_open"};
    r.info.layout = single_chance::scInfoLayout();
    r.info.layout.page = "desk_info_page";
    r.info.layout.betDetailsWindow = "desk_betdetails_window";
    r.info.page = single_chance::scInfoRules();
    r.info.page.layout = r.info.layout;
    r.info.afterSale = single_chance::scAfterSaleRules();
    return r;
}

struct Desk {
    explicit Desk(RoundClockRules clock, TicketRules rules = deskRules()) : t({}, shell::testing::at(2026, 3, 5), 7, false) {
        t.app = std::make_unique<shell::TerminalApp>(t.rt, t.sim.platform());
        auto g = std::make_unique<DeskGame>(*t.app, std::move(clock), std::move(rules));
        game = g.get();
        t.app->addGame(std::move(g));
        t.app->start();
        t.login();
    }
    // Launches the game with `left` seconds of a 90-second draw to go.
    void launch(double left) {
        t.tap("Lobby_Pannel.Zorla_DoubleChance");
        t.reply(Json{{"status", true}, {"credit", 100}, {"game_time", 90}, {"time", 90 - left}});
        ASSERT_EQ(t.screen(), shell::kDoubleChanceScreen);
    }
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (auto& r : t.requests()) out.push_back(Terminal::op(r));
        return out;
    }
    Terminal t;
    DeskGame* game = nullptr;
};

// A game that closes at 11 s, the board first, the purchase after it and
// its announcement last: a clock made with exactly 11 s left opens the
// board, its first tick closes it, and the ticket that the close bought
// does not open it again in the same second.
TEST(TicketFrame, TheCloseSecondInTheGamesOrderAndTheElevenSecondHole) {
    auto rules = deskRules();
    rules.closeOrder = {CloseStep::CloseBoard, CloseStep::AutoBuy, CloseStep::Announce};
    Desk d(deskClock(11, 11), rules);
    d.launch(11);
    EXPECT_TRUE(d.t.field("desk_betting_open").get<bool>());
    d.game->board().chip = 5;
    ASSERT_TRUE(d.game->board().place(2));
    d.game->log.clear();
    d.t.advance(1000);  // 10 left: the first tick at or below 11
    EXPECT_EQ(d.game->log, (std::vector<std::string>{"tick 10", "close", "close", "buy", "announce"}));
    EXPECT_FALSE(d.t.field("desk_betting_open").get<bool>());
    d.t.reply(Json{{"status", true}, {"unique_id", "T-7"}});
    EXPECT_FALSE(d.t.field("desk_betting_open").get<bool>()) << "closed for this draw";
    EXPECT_EQ(d.t.text("desk_info"), "Accepted T-7");
    EXPECT_EQ(d.game->board().total(), 0);
    EXPECT_EQ(d.game->board().previousTotal(), 5);

    // A clock made with one second more opens the board and closes it at
    // 11; the close's purchase answered in that second leaves it closed.
    Desk e(deskClock(11, 11), rules);
    e.launch(12);
    e.game->board().chip = 5;
    e.game->board().place(1);
    e.t.advance(1000);
    ASSERT_FALSE(e.t.field("desk_betting_open").get<bool>());
    EXPECT_EQ(e.t.field("desk_time_remaining"), 11);
    e.t.reply(Json{{"status", true}, {"unique_id", "T-8"}});
    EXPECT_FALSE(e.t.field("desk_betting_open").get<bool>());
}

// The model game's order: the purchase first, then the board and the
// announcement; a game may refuse the automatic purchase.
TEST(TicketFrame, TheModelOrderAndAnAutoBuyTheGameRefuses) {
    Desk d(deskClock(11, 10));
    d.launch(12);
    d.game->board().chip = 5;
    d.game->board().place(0);
    d.game->log.clear();
    d.t.advance(2000);
    // The purchase closes the board as it is sent.
    EXPECT_EQ(d.game->log, (std::vector<std::string>{"tick 11", "tick 10", "close", "buy", "close", "announce"}));

    Desk e(deskClock(11, 10));
    e.game->allowAutoBuy = false;
    e.launch(12);
    e.game->board().chip = 5;
    e.game->board().place(0);
    e.t.advance(2000);
    EXPECT_EQ(e.t.countOp("bet"), 0u);
    EXPECT_EQ(e.game->board().total(), 5) << "the stake stays until the draw ends";
}

// The claim box armed for the whole visit works with betting closed; the
// info button runs its two openers in the order they were first attached.
TEST(TicketFrame, AClaimBoxForTheVisitAndTwoOpenersOnTheInfoButton) {
    Desk d(deskClock(11, 10));
    d.launch(30);
    // Entered open: the board's history opener came first, the set-up's
    // result opener second, which shows last.
    d.t.tap("desk_info_btn");
    EXPECT_EQ(d.game->infoPage().panels().shownTab(), shell::InfoTab::Result);
    EXPECT_EQ(d.t.countOp("gamesummary"), 1u) << "the history opener ran too";
    d.t.advance(20000);  // 10 left: closed
    ASSERT_FALSE(d.t.field("desk_betting_open").get<bool>());
    d.t.type("desk_claim_txt", "T-1");
    d.t.tap("desk_claim");
    EXPECT_EQ(d.t.countOp("take"), 1u);
    d.t.reply(Json{{"status", true}, {"balance", 90}, {"game_play", 812}});
    EXPECT_EQ(d.game->tookPlay, 812) << "the game keeps what it reads of the take";
    // Closed, the info button keeps its set-up opener alone.
    const auto lists = d.t.countOp("gamesummary");  // the take reloaded the unclaimed list
    d.t.tap("desk_info_btn");
    EXPECT_EQ(d.t.countOp("gamesummary"), lists);
    EXPECT_EQ(d.game->infoPage().panels().shownTab(), shell::InfoTab::Result);
    // Every visit attaches them afresh in its own order: entered open
    // again, the set-up's opener still runs last.
    d.t.tap("desk_exit");
    ASSERT_EQ(d.t.screen(), shell::kLobbyScreen);
    d.launch(30);
    d.t.tap("desk_info_btn");
    EXPECT_EQ(d.game->infoPage().panels().shownTab(), shell::InfoTab::Result);
    EXPECT_EQ(d.t.countOp("gamesummary"), lists + 1);
}

// A print toggle bound to the session shows and sets print_enabled; a game
// that asks a time fix after each print job asks it once the job started.
TEST(TicketFrame, TheSessionsPrintSwitchAndATimeFixAfterPrinting) {
    auto rules = deskRules();
    rules.timeFixAfterPrint = true;
    Desk d(deskClock(11, 10), rules);
    d.t.app->print_enabled = true;
    d.launch(40);
    EXPECT_EQ(d.t.control("desk_print").pose(), 2) << "the session's switch";
    d.t.tap("desk_print");
    EXPECT_FALSE(d.t.app->print_enabled);
    d.t.tap("desk_print");
    EXPECT_TRUE(d.t.app->print_enabled);
    d.game->board().chip = 5;
    d.game->board().place(3);
    d.t.tap("desk_buy");
    ASSERT_EQ(d.t.countOp("bet"), 1u);
    const auto before = d.t.countOp("time");
    d.t.reply(Json{{"status", true}, {"unique_id", "T-9"}});
    EXPECT_EQ(d.t.countOp("time"), before + 1) << "the job started";
    EXPECT_TRUE(d.t.field("desk_betting_open").get<bool>()) << "40 s left: open again";
    d.t.sim.setPrinterMode(platform::sim::PrinterMode::NotStarted);
    d.game->board().place(3);
    d.t.tap("desk_buy");
    d.t.reply(Json{{"status", true}, {"unique_id", "T-10"}});
    EXPECT_EQ(d.t.countOp("time"), before + 1) << "no job, no time fix";
}

// A game's own steps after a time fix re-synced the clock and after an
// accepted ticket emptied the board.
TEST(TicketFrame, TheGamesStepsAfterAResyncAndAnEmptiedBoard) {
    Desk d(deskClock(11, 10));
    d.launch(31);
    d.t.advance(1000);  // 30 left: the time fix
    ASSERT_EQ(d.ops().back(), "time");
    d.game->log.clear();
    d.t.reply(Json{{"status", true}, {"seconds", 62}});
    EXPECT_EQ(d.game->log, std::vector<std::string>{"resynced 28"});
    d.game->board().chip = 5;
    d.game->board().place(1);
    d.t.tap("desk_buy");
    d.game->log.clear();
    d.t.reply(Json{{"status", true}, {"unique_id", "T-3"}});
    EXPECT_EQ(d.game->log, (std::vector<std::string>{"emptied", "open"}));
}

// The draw's end: the clock's end and the result, whichever comes last,
// start the animation once; its end asks for the next draw.
TEST(TicketFrame, TheAnimationStartsOnceAndItsEndRestarts) {
    for (bool resultFirst : {true, false}) {
        SCOPED_TRACE(resultFirst);
        Desk d(deskClock(11, 10));
        d.launch(6);
        d.t.advance(1000);  // 5 left: the result is asked
        ASSERT_EQ(d.t.countOp("win"), 1u);
        if (resultFirst) d.t.reply(Json{{"status", true}, {"credit", 100}, {"winNumber", 2}});
        d.t.advance(5000);
        if (!resultFirst) {
            EXPECT_TRUE(d.game->rotationWait);
            d.t.reply(Json{{"status", true}, {"credit", 100}, {"winNumber", 2}});
        }
        d.t.advance(1000);
        EXPECT_EQ(std::count(d.game->log.begin(), d.game->log.end(), "spin"), 1);
        EXPECT_EQ(d.game->result, 2);
        EXPECT_FALSE(d.game->rotationWait);
        d.game->endDraw();
        EXPECT_FALSE(d.game->winReceived);
        EXPECT_EQ(d.ops().back(), "start");
        d.t.reply(Json{{"status", true}, {"credit", 100}, {"game_time", 90}, {"time", 10}});
        EXPECT_TRUE(d.t.field("desk_betting_open").get<bool>()) << "80 s left";
    }
}

// A page opened as found: the history dates kept, the result date preset,
// the load button armed by the set-up, the dates preset by the set-up, the
// sounds of its presses, a report printed only with printing on, and the
// sounds of the claim box and the details button.
TEST(TicketFrame, APageOpenedAsFoundWithItsSounds) {
    auto rules = deskRules();
    rules.infoButton = {.control = "desk_info_btn",
                        .withBoard = InfoOpener::HistoryAsLeft,
                        .withBoardKey = "desk_page_fn"};
    rules.claimBox.sound = "selectSnd";
    rules.info.reportPrintNeedsToggle = true;
    rules.info.page.loadValuesAtSetUp = true;
    rules.info.page.datesAtSetUp = true;
    rules.info.page.sounds = {.opener = "click_sound", .tab = "selectSnd", .view = "selectSnd",
                              .ticketButton = "selectSnd", .reportPrint = "ticket1"};
    rules.info.afterSale.detailsSound = "selectSnd";
    Desk d(deskClock(11, 10), rules);
    d.launch(60);
    auto& panels = d.game->infoPage().panels();
    EXPECT_EQ(panels.historyFromDate().text, "05/03/2026") << "the set-up's dates";
    EXPECT_EQ(panels.reportToDate().text, "05/03/2026");
    // The sounds since the last look.
    std::size_t seen = 0;
    auto sounds = [&d, &seen] {
        std::vector<std::string> out;
        for (; seen < d.t.events.size(); ++seen)
            if (d.t.events[seen].value("event", "") == "sound") out.push_back(d.t.events[seen].value("name", ""));
        return out;
    };
    panels.historyFromDate().text = "01/03/2026";
    d.t.control("desk_info").text = "Place your bets.";
    sounds();
    d.t.tap("desk_info_btn");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"clicksnd"}));
    EXPECT_TRUE(panels.page().visible);
    EXPECT_EQ(panels.shownTab(), shell::InfoTab::History);
    EXPECT_EQ(d.t.text("desk_info"), "") << "the game's message line emptied";
    EXPECT_EQ(panels.historyFromDate().text, "01/03/2026") << "the dates as they stand";
    EXPECT_EQ(panels.selectDate().text, "05/03/2026");
    EXPECT_EQ(shell::testing::fieldOf(d.t.lastRequest(), "dt1"), "2026-03-01");
    d.t.reply(Json{{"status", true}, {"data", Json::array()}});
    d.t.tap("desk_info_page.info_gamehistory.loadvalues_btn");
    EXPECT_EQ(d.t.countOp("gamesummary"), 2u) << "armed by the set-up";
    d.t.reply(Json{{"status", true}, {"data", Json::array()}});
    sounds();
    d.t.tap("desk_info_page.info_gamehistory.reprint");
    d.t.tap("desk_info_page.info_gamehistory.details_btn");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"selectSound"})) << "no row selected: the reprint's only";
    d.t.tap("desk_info_page.history_btn");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"selectSound"}));
    EXPECT_EQ(panels.historyFromDate().text, "05/03/2026") << "the history tab resets the dates";
    d.t.reply(Json{{"status", true}, {"data", Json::array()}});

    d.t.tap("desk_info_page.report_btn");
    d.t.tap("desk_info_page.info_report.view_result");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"selectSound", "selectSound"}));
    d.t.reply(Json{{"status", true}, {"from", "2026-03-05"}, {"to", "2026-03-05"}, {"sale_point", 10},
                   {"win_point", 0}, {"commi_point", 0.5}, {"ntp_point", 9.5}});
    ASSERT_EQ(d.t.app->print_enabled, false);
    const auto none = d.t.ofKind("print").size();
    d.t.tap("desk_info_page.info_report.reportPrint");
    EXPECT_EQ(d.t.ofKind("print").size(), none);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"got_my_ticket"})) << "sounds, prints nothing";
    d.t.tap("desk_print");
    const auto prints = d.t.ofKind("print").size();
    d.t.tap("desk_info_page.info_report.reportPrint");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"got_my_ticket"}));
    EXPECT_EQ(d.t.ofKind("print").size(), prints + 1) << "printing on";

    d.t.tap("desk_claim");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"selectSound"})) << "the claim box, empty";
    EXPECT_EQ(d.t.text("desk_info"), "Specify your ticket id");
}

}  // namespace
}  // namespace games::common
