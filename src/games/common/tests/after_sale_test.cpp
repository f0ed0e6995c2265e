// The after-sale operations as Vidada Zuradi wires them: take, claim all,
// cancel, reprint, bet details and the claim box.
#include "games/common/after_sale.h"
#include "games/single_chance/sc_info.h"
#include "games/single_chance/sc_print.h"

#include <gtest/gtest.h>

#include "games/common/tests/panel_desk.h"
#include "shell/terminal_app.h"

namespace games::common {
namespace {

using core::Json;
using platform::PrintResult;
namespace sc = games::single_chance;

// Wires a real InfoPage and AfterSale, with the single chance rules, to a desk that only records:
// requests wait in `sent` until a test answers or fails them, and tickets land in `printed`. The
// tests therefore decide when each reply comes and can look at the state in between.
struct Desk : desk::PanelDesk {
    // Also the marker for "no message": a test that finds this text afterwards knows the game's
    // line was left alone.
    std::string gameLine = "Place Your Bets.";
    std::string rf, rt;
    double rs = 0, rw = 0, rc = 0, rn = 0;
    // The money most expectations rest on: a reply of 1000 less the 30 on the board leaves 970,
    // and 500 means the balance was not touched.
    double balance = 500, onBoard = 30;
    int balanceShown = 0, exits = 0;
    std::string exitWhy;
    bool printOn = false, purchasing = false;
    // Returned by every print link. Set it before the answer, since the ticket is printed while
    // the reply is being handled.
    PrintResult printResult = PrintResult::Printed;
    std::vector<Printout> printed;
    // Declared before `sale`, which is built on *page: members are destroyed in reverse order, so
    // the sale goes first.
    std::unique_ptr<InfoPage> page;
    std::unique_ptr<AfterSale> sale;

    // The links capture `this` and point at members of the desk, so a Desk has to stay where it
    // was built.
    Desk() {
        InfoPageLink pl;
        pl.post = recorder();
        pl.startupDate = [] { return std::string("05/03/2026"); };
        pl.gameMessage = [this](const std::string& t) { gameLine = t; };
        pl.totals = {&rf, &rt, &rs, &rw, &rc, &rn};
        page = std::make_unique<InfoPage>(panels, sc::scInfoRules(), pl);
        AfterSaleLink al;
        // Both objects post through the same recorder, so the page's reloads and the sale's
        // operations wait in one list in the order sent.
        al.post = pl.post;
        al.uid = [] { return std::string("17"); };
        // The address, not the amount: the sale writes the new balance straight into the desk,
        // where the tests read it.
        al.balance = &balance;
        al.boardTotal = [this] { return onBoard; };
        al.showBalance = [this] { ++balanceShown; };
        al.gameMessage = pl.gameMessage;
        al.printOn = [this] { return printOn; };
        al.exitGame = [this](const std::string& why) {
            ++exits;
            exitWhy = why;
        };
        al.purchaseInFlight = [this] { return purchasing; };
        // Keeps the ticket before giving the result, so `printed` counts attempts: a ticket whose
        // print fails is in it too.
        auto print = [this](Printout p) {
            printed.push_back(std::move(p));
            return printResult;
        };
        al.printClaim = [print](const Json& r) { return print(sc::scClaimTicketOf(r, "ag7")); };
        al.printCancel = [print](const Json& r) { return print(sc::scCancelTicketOf(r, "ag7")); };
        // 4471 stands for the draw on screen; the reprint test looks for it on the ticket, as it
        // does not come from the reply.
        al.printReprint = [print](const Json& r) { return print(sc::scPurchaseTicketOf(r, "ag7", 4471)); };
        al.detailRows = sc::scDetailRows;
        al.betDetailsWindow = panels.betDetails();
        sale = std::make_unique<AfterSale>(*page, sc::scAfterSaleRules(), al);
        page->setup();
        panels.setColumns(shell::TextFormat{"Arial", 17, true, true}, shell::TextFormat{"Arial", 15, false, false});
        sale->setup();
        panels.show();
    }
    // True only with both buttons armed, so a false result says that at least one is off, not that
    // both are.
    bool claimButtonsArmed() { return history("claim").armed && history("allClaim").armed; }
    std::string pageLine() { return panels.messageLine().text; }
    std::string noticeText() { return panels.notice().at("info_txt").text; }
    // Answers the first request of that operation still waiting.
    void answer(const std::string& op, const std::string& body) {
        if (auto h = takeFirst(op)) h->completed(body);
    }
    // A security failure falls back to the I/O handler when the request came without a security
    // handler of its own.
    void failIo(const std::string& op, bool security = false) {
        if (auto h = takeFirst(op)) (security && h->securityError ? h->securityError : h->ioError)();
    }
    // Removes the first request of that operation still waiting and gives its handlers.
    std::optional<shell::ApiHandlers> takeFirst(const std::string& op) {
        for (auto it = sent.begin(); it != sent.end(); ++it)
            if (it->op == op) {
                // Copied out before the erase, which ends the iterator's life. The request is gone
                // from `sent` before its handler runs, so a request the handler sends itself is
                // not mistaken for the one being answered. With nothing waiting the test is marked
                // failed but goes on, and the caller skips the handler.
                auto h = it->handlers;
                sent.erase(it);
                return h;
            }
        ADD_FAILURE() << "no " << op << " request";
        return std::nullopt;
    }
    // Counts the requests still waiting, not all ever sent: an answered or failed one has left the
    // list. A count of 1 after an answer is therefore a new request.
    int count(const std::string& op) const {
        int n = 0;
        for (auto& s : sent) n += s.op == op;
        return n;
    }
};

// Compared as a sequence, so the order counts as well as the values. Take, cancel, reprint and bet
// details all send these four; claim all sends the first three, having no single ticket to name.
const core::FormFields kTicketFields = {{"uid", "17"}, {"game_id", "85"}, {"dev", "2"}, {"unique_id", "T-1"}};

// An empty box is reported on the game's line and sends nothing. A typed id goes out with its
// spaces, and the box is emptied once it has been sent.
TEST(ClaimBox, EmptyTellsTheGameAndTypedIdIsSentAsTyped) {
    Desk d;
    stage::Control field(stage::Kind::Input, "claim_txt");
    d.sale->claimBox(field);
    EXPECT_EQ(d.gameLine, "Specify your ticket id");
    EXPECT_TRUE(d.sent.empty());
    field.text = " T-1 ";
    d.sale->claimBox(field);
    EXPECT_EQ(field.text, "");
    ASSERT_EQ(d.sent.size(), 1u);
    EXPECT_EQ(d.sent[0].op, "take");
    EXPECT_EQ(d.sent[0].fields[3], (std::pair<std::string, std::string>{"unique_id", " T-1 "}));
}

// The balance after a take, a claim-all or a cancel is the server's less the
// stakes on the board, kept to the cent.
TEST(AfterSaleBalance, KeptToTheCent) {
    for (const char* op : {"take", "claimall", "cancelbet"}) {
        SCOPED_TRACE(op);
        Desk d;
        // Neither 1000.1 nor 30.2 has an exact binary form, so a bare subtraction can leave a tail
        // of digits. Comparing the shortest decimal text would show such a tail.
        d.onBoard = 30.2;
        if (std::string(op) == "take") d.sale->claim("T-1");
        else if (std::string(op) == "claimall") d.sale->claimAll();
        else d.sale->cancel("T-1");
        // Take reads its new balance from `balance` and claim all from `credit`; carrying both
        // lets one body serve every operation in the loop.
        d.answer(op, Json{{"status", true}, {"balance", 1000.1}, {"credit", 1000.1}}.dump());
        EXPECT_EQ(core::shortestDecimal(d.balance), "969.9");
    }
}

// Take and claim all: balance less the board, the three message places,
// the unclaimed reload, the buttons disarmed while in flight.
TEST(TakeAndClaimAll, AcceptedRefusedOtherUnreadableAndFailed) {
    // One reply and all it should leave behind. When ioFailure is set the request fails and the
    // reply is not used.
    struct Case {
        std::string op;
        Json reply;      // null: unreadable body
        bool ioFailure;
        double balance;  // after
        std::string line;
        bool reload, exit, armedAfter;
    };
    // Four outcomes. Accepted: 1000, as number or as text, less 30 gives 970. Refused: the
    // server's own msg is shown and the balance stays. A status that is the text "true" counts as
    // neither, so nothing is shown and the buttons come back. Unreadable, without its balance, or
    // failed: the game is left and the buttons stay off.
    const Case cases[] = {
        {"take", {{"status", true}, {"balance", "1000"}, {"unique_id", "T-1"}, {"total_won", 90}}, false, 970,
         "Win Added Successfully", true, false, true},
        {"claimall", {{"status", true}, {"credit", 1000}}, false, 970, "Win Added Successfully", true, false, true},
        {"take", {{"status", false}, {"msg", "Ticket not Won"}}, false, 500, "Ticket not Won", false, false, true},
        {"claimall", {{"status", false}, {"msg", "No Win"}}, false, 500, "No Win", false, false, true},
        {"take", {{"status", "true"}}, false, 500, "Place Your Bets.", false, false, true},
        {"take", {{"status", true}}, false, 500, "Place Your Bets.", false, true, false},  // no balance
        {"take", nullptr, false, 500, "Place Your Bets.", false, true, false},
        {"claimall", nullptr, false, 500, "Place Your Bets.", false, true, false},
        {"take", nullptr, true, 500, "Place Your Bets.", false, true, false},
        {"claimall", nullptr, true, 500, "Place Your Bets.", false, true, false},
    };
    for (const auto& c : cases) {
        // A new desk for each case, so the counts, lines and balance start from known values.
        Desk d;
        if (c.op == "take") {
            d.sale->claim("T-1");
            EXPECT_EQ(d.sent[0].fields, kTicketFields);
        } else {
            d.sale->claimAll();
            EXPECT_EQ(d.sent[0].fields, (core::FormFields{{"uid", "17"}, {"game_id", "85"}, {"dev", "2"}}));
        }
        // Checked between the send and the answer, the only time at which the in-flight state can
        // be seen.
        EXPECT_FALSE(d.claimButtonsArmed());
        if (c.ioFailure)
            d.failIo(c.op, true);
        else
            d.answer(c.op, c.reply.is_null() ? "{oops" : c.reply.dump());
        const std::string what = c.op + " " + c.reply.dump();
        EXPECT_EQ(d.balance, c.balance) << what;
        EXPECT_EQ(d.gameLine, c.line) << what;
        // Where no message is expected only the game's line is checked, against its starting text;
        // the page line and the notice are looked at only when there is a text to find.
        if (c.line != "Place Your Bets.") {
            EXPECT_EQ(d.pageLine(), c.line) << what;
            EXPECT_EQ(d.noticeText(), c.line) << what;
            EXPECT_TRUE(d.panels.notice().visible) << what;
        }
        // The reload goes out while the accepted reply is handled and is never answered here, so
        // it is still waiting to be counted.
        EXPECT_EQ(d.count("gamesummary"), c.reload ? 1 : 0) << what;
        EXPECT_EQ(d.exits, c.exit ? 1 : 0) << what;
        EXPECT_EQ(d.claimButtonsArmed(), c.armedAfter) << what;
        EXPECT_TRUE(d.printed.empty()) << what;  // printing is off
    }
}

TEST(TakeAndClaimAll, PrintTheClaimOnlyWithTheToggleAndNeverTheClaimAll) {
    const Json take = {{"status", true}, {"balance", 1000}, {"unique_id", "T-1"}, {"total_won", 90},
                       {"draw_time", "2026-03-05 18:15:00"}, {"bet_time", "2026-03-05 18:13:59"}};
    struct Case { PrintResult result; bool exit, armedAfter; };
    // Only two results matter to the game after a claim. A page error keeps the player in the game
    // but leaves the claim buttons off; any other error leaves the game. A print that never
    // started is treated like one that succeeded.
    for (auto c : {Case{PrintResult::Printed, false, true}, Case{PrintResult::NotStarted, false, true},
                   Case{PrintResult::PageError, false, false}, Case{PrintResult::OtherError, true, false}}) {
        Desk d;
        d.printOn = true;
        d.printResult = c.result;
        d.sale->claim("T-1");
        d.answer("take", take.dump());
        ASSERT_EQ(d.printed.size(), 1u);
        EXPECT_EQ(d.printed[0].lineCount, 7);
        EXPECT_EQ(d.balance, 970);  // the balance stands whatever the printer did
        // The reload does not depend on the print either: it is sent for each of the four results.
        EXPECT_EQ(d.count("gamesummary"), 1);
        EXPECT_EQ(d.exits, c.exit ? 1 : 0);
        EXPECT_EQ(d.claimButtonsArmed(), c.armedAfter);
    }
    // The same toggle is on, but a claim all has no ticket of its own to print.
    Desk d;
    d.printOn = true;
    d.sale->claimAll();
    d.answer("claimall", Json{{"status", true}, {"credit", 1000}}.dump());
    EXPECT_TRUE(d.printed.empty());
    // The history tab arms the claim buttons in any case.
    d.sale->claimAll();
    EXPECT_FALSE(d.claimButtonsArmed());
    // The second claim all is still unanswered here, so it is the tab and not a reply that arms
    // the buttons again.
    d.page->openHistory();
    EXPECT_TRUE(d.claimButtonsArmed());
}

TEST(Cancel, TakesTheBoardOffTheServersBalanceAndTellsItsOwnTexts) {
    // total_bet differs from the 30 on the board on purpose of the sum: 1000 - 30 = 970, where
    // using the ticket's 25 would give 975.
    const Json ok = {{"status", true}, {"balance", "1000.00"}, {"unique_id", "T-1"},
                     {"draw_time", "2026-03-05 18:15:00"}, {"cancel_time", "2026-03-05 18:14:02"},
                     {"ticket_time", "2026-03-05 18:13:59"}, {"total_bet", 25}};
    {
        Desk d;
        d.sale->cancel("T-1");
        EXPECT_EQ(d.sent[0].fields, kTicketFields);
        d.answer("cancelbet", ok.dump());
        EXPECT_EQ(d.balance, 970);  // 1000 less the 30 still on the board
        EXPECT_EQ(d.balanceShown, 1);
        EXPECT_EQ(d.pageLine(), "Ticket Cancelled Successfully");
        EXPECT_EQ(d.noticeText(), "Ticket Cancelled Successfully");
        EXPECT_EQ(d.gameLine, "Place Your Bets.");  // the game's line is left
        // An accepted cancel reloads the list just as a take does.
        ASSERT_EQ(d.count("gamesummary"), 1);
        EXPECT_TRUE(d.printed.empty());
    }
    {
        Desk d;
        d.sale->cancel("T-1");
        // The server's msg is not passed on: a refused cancel shows its own fixed text, unlike a
        // refused take.
        d.answer("cancelbet", Json{{"status", false}, {"msg", "Draw closed"}}.dump());
        EXPECT_EQ(d.gameLine, "Ticket Cancel failed.");
        // The page line carries a leading space that the game's line and the notice do not have;
        // the texts are compared exactly.
        EXPECT_EQ(d.pageLine(), " Ticket Cancel failed.");
        EXPECT_EQ(d.noticeText(), "Ticket Cancel failed.");
        EXPECT_EQ(d.balance, 500);
    }
    struct Case { PrintResult result; bool exit; };
    // The server has already cancelled the ticket, so the balance is 970 whatever the printer
    // reports. Only OtherError leaves the game.
    for (auto c : {Case{PrintResult::Printed, false}, Case{PrintResult::NotStarted, false},
                   Case{PrintResult::PageError, false}, Case{PrintResult::OtherError, true}}) {
        Desk d;
        d.printOn = true;
        d.printResult = c.result;
        d.sale->cancel("T-1");
        d.answer("cancelbet", ok.dump());
        ASSERT_EQ(d.printed.size(), 1u);
        EXPECT_EQ(d.printed[0].lineCount, 9);
        EXPECT_EQ(d.balance, 970);
        EXPECT_EQ(d.exits, c.exit ? 1 : 0);
    }
    // A cancel that fails (I/O, security) tells the refusal's texts: the
    // ticket was not cancelled. Only the unreadable reply leaves the game.
    for (bool security : {false, true}) {
        Desk d;
        d.sale->cancel("T-1");
        d.failIo("cancelbet", security);
        EXPECT_EQ(d.gameLine, "Ticket Cancel failed.");
        EXPECT_EQ(d.pageLine(), " Ticket Cancel failed.");
        EXPECT_EQ(d.noticeText(), "Ticket Cancel failed.");
        EXPECT_TRUE(d.panels.notice().visible);
        EXPECT_EQ(d.exits, 0);
        // Can go out only because the failure above ended the first cancel.
        d.sale->cancel("T-1");
        // Valid JSON but no object, so it counts as unreadable: the game is left with this reason
        // and the balance is not written.
        d.answer("cancelbet", "[]");
        EXPECT_EQ(d.exits, 1);
        EXPECT_EQ(d.exitWhy, "Network Error!!!");
        EXPECT_EQ(d.balance, 500);
    }
}

// A press whose request is out sends nothing: cancel and bet details wait
// for their outcome (reply or failure), then send again.
TEST(Cancel, ASecondPressWhileTheFirstIsOutSendsNothing) {
    Desk d;
    auto& grid = d.history("history_grid");
    // The buttons take the ticket id from the selected row, so both the row and the selection must
    // be there before a press.
    grid.rows = {Json{{"history_TicketID", "T-1"}}};
    grid.selectedRow = 0;
    for (const char* button : {"cancel", "details_btn"}) {
        SCOPED_TRACE(button);
        // Bet details has no operation of its own; it asks for the ticket through `reprint`.
        const std::string op = std::string(button) == "cancel" ? "cancelbet" : "reprint";
        // The cancel button is pressed with betting open; the details button needs no such step
        // here.
        if (std::string(button) == "cancel") d.page->setBettingOpen(true);
        for (int k = 0; k < 3; ++k) d.history(button).dispatch(stage::Event::Press);
        EXPECT_EQ(d.count(op), 1);
        d.failIo(op);
        d.history(button).dispatch(stage::Event::Press);
        // failIo took the first request out of the list, so this 1 is the new press's request and
        // not the old one.
        EXPECT_EQ(d.count(op), 1) << "the failure freed it";
        d.answer(op, Json{{"status", false}}.dump());
        d.history(button).dispatch(stage::Event::Press);
        EXPECT_EQ(d.count(op), 1) << "so did the reply";
        // Leaves nothing in flight, as the desk is shared with the next button.
        d.answer(op, Json{{"status", false}}.dump());
    }
}

// The claim box sends nothing while a take or a claim all is out (its button
// stays armed): the typed id waits in the box for a press after the outcome.
TEST(ClaimBox, SendsNothingWhileAClaimIsOut) {
    for (const char* first : {"take", "claimall"}) {
        SCOPED_TRACE(first);
        Desk d;
        stage::Control field(stage::Kind::Input, "claim_txt");
        if (std::string(first) == "take") {
            field.text = "T-1";
            // Sends the take and empties the box, which is why the id is typed again before the
            // next presses.
            d.sale->claimBox(field);
        } else {
            d.sale->claimAll();
        }
        field.text = "T-1";
        d.sale->claimBox(field);
        d.sale->claimBox(field);
        EXPECT_EQ(d.sent.size(), 1u);
        // A press that sends nothing must not clear the box, or the player would lose the typed
        // id.
        EXPECT_EQ(field.text, "T-1");
        d.answer(first, Json{{"status", false}, {"msg", "Already Claimed"}}.dump());
        d.sale->claimBox(field);
        // The first request has been removed by its answer, so the one take counted here comes
        // from the last press.
        EXPECT_EQ(d.count("take"), 1) << "the reply freed it";
        EXPECT_EQ(field.text, "");
    }
}

// No take and no claim all goes out while a ticket purchase is in flight:
// the server may have booked the board already.
TEST(TakeAndClaimAll, NotSentWhileAPurchaseIsInFlight) {
    Desk d;
    // The link reads this flag when asked, so changing it is enough to start and end the purchase.
    d.purchasing = true;
    d.sale->claimAll();
    d.sale->claim("T-1");
    stage::Control field(stage::Kind::Input, "claim_txt");
    field.text = "T-2";
    d.sale->claimBox(field);
    EXPECT_TRUE(d.sent.empty());
    EXPECT_EQ(field.text, "T-2") << "the typed id waits in the box";
    // The buttons are disarmed by a request going out. None did, so they stay armed and work once
    // the purchase ends.
    EXPECT_TRUE(d.claimButtonsArmed());
    d.purchasing = false;
    d.sale->claimAll();
    EXPECT_EQ(d.count("claimall"), 1);
}

TEST(Reprint, PrintsWhateverTheToggleAndHoldsTheButtonWhileInFlight) {
    const Json ok = {{"status", true}, {"unique_id", "T-1"}, {"play_details", {0, 0, 0, 10, 0, 0, 0, 5, 0, 0}},
                     {"draw_time", "2026-03-05 18:15:00"}, {"bet_time", "2026-03-05 18:13:59"}, {"total_bet", 15}};
    auto reprintBtn = [](Desk& d) -> stage::Control& { return d.history("reprint"); };
    struct Case { Json reply; PrintResult result; bool printed, exit; std::string line; };
    // A print that never started reads the same as a refusal, and the game goes on. Once printing
    // has begun, a page error leaves the game here, though it does not after a claim or a cancel.
    // The unreadable reply leaves the game before anything is printed.
    const Case cases[] = {
        {ok, PrintResult::Printed, true, false, "Ticket Reprinted Successfully"},
        {ok, PrintResult::NotStarted, true, false, " Ticket Reprint failed !"},  // nothing printed
        {ok, PrintResult::PageError, true, true, ""},
        {ok, PrintResult::OtherError, true, true, ""},
        {{{"status", false}}, PrintResult::Printed, false, false, " Ticket Reprint failed !"},
        {nullptr, PrintResult::Printed, false, true, ""},
    };
    for (const auto& c : cases) {
        // printOn stays false throughout, so every ticket in `printed` was printed in spite of the
        // toggle.
        Desk d;
        d.printResult = c.result;
        d.sale->reprint("T-1");
        EXPECT_EQ(d.sent[0].fields, kTicketFields);
        // The button is held by taking its press handler away, not by its armed flag, so the
        // handler is looked up by name.
        EXPECT_FALSE(reprintBtn(d).hasHandler(stage::Event::Press, "history_grid_reprint_fn"));
        d.answer("reprint", c.reply.is_null() ? "" : c.reply.dump());
        // The handler is back after every outcome, including those that leave the game.
        EXPECT_TRUE(reprintBtn(d).hasHandler(stage::Event::Press, "history_grid_reprint_fn"));
        EXPECT_EQ(d.printed.size(), c.printed ? 1u : 0u) << c.reply.dump();
        EXPECT_EQ(d.exits, c.exit ? 1 : 0) << c.reply.dump();
        EXPECT_EQ(d.pageLine(), c.line) << c.reply.dump();
        // A reprint moves no money, whatever the reply or the printer says.
        EXPECT_EQ(d.balance, 500);
        if (c.printed) {
            auto lines = splitLines(d.printed[0].text);
            EXPECT_EQ(lines[3], " Game ID   : 4471");  // the draw on screen now
            EXPECT_EQ(d.printed[0].lineCount, 10);
        }
    }
    Desk d;
    d.sale->reprint("T-1");
    // A failed request only gives the button back, whereas an unreadable reply leaves the game.
    d.failIo("reprint");
    EXPECT_TRUE(reprintBtn(d).hasHandler(stage::Event::Press, "history_grid_reprint_fn"));
    EXPECT_EQ(d.exits, 0);
}

TEST(BetDetails, ListsTheNonZeroDigitsOfTheSelectedTicket) {
    Desk d;
    auto& window = *d.panels.betDetails();
    EXPECT_FALSE(window.visible);
    d.sale->details();
    EXPECT_TRUE(d.sent.empty());  // no row selected

    auto& grid = d.history("history_grid");
    grid.rows = {Json{{"history_TicketID", "T-1"}}};
    grid.selectedRow = 0;
    d.history("details_btn").dispatch(stage::Event::Press);
    ASSERT_EQ(d.sent.size(), 1u);
    EXPECT_EQ(d.sent[0].op, "reprint");
    EXPECT_EQ(d.sent[0].fields, kTicketFields);
    // Each index is the digit and each entry its stake, as number or as text. Index 0 holds "5"
    // and index 5 holds 20; the "0" text at index 6 is as empty as the number, so two rows remain.
    d.answer("reprint", Json{{"status", true}, {"play_details", {"5", 0, 0, 0, 0, 20, "0", 0, 0, 0}}}.dump());
    EXPECT_TRUE(window.visible);
    // A reference to the grid's own rows, so the size check near the end sees any later change to
    // them.
    const auto& rows = window.at("result_grid").rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Json{{"fortune_betposition", "Singles : 0"}, {"fortune_betamount", "5"}}));
    // The amount is shown as text even where the reply sent a number.
    EXPECT_EQ(rows[1], (Json{{"fortune_betposition", "Singles : 5"}, {"fortune_betamount", "20"}}));
    EXPECT_EQ(window.at("result_grid").columns[0].header, "Bet Position");
    EXPECT_TRUE(d.printed.empty());
    EXPECT_EQ(d.balance, 500);

    // Unreadable, refused and failed: nothing changes, the game stays.
    d.sale->viewDetails("T-1");
    d.answer("reprint", "garbage");
    d.sale->viewDetails("T-1");
    d.answer("reprint", Json{{"status", false}}.dump());
    d.sale->viewDetails("T-1");
    d.failIo("reprint");
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(d.exits, 0);
    // The window starts hidden, is shown by a readable reply and is hidden again by its own
    // button.
    window.at("close_btn").dispatch(stage::Event::Press);
    EXPECT_FALSE(window.visible);
}

}  // namespace
}  // namespace games::common
