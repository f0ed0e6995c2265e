// The board as the operator plays it, the purchase with its outcomes and
// the after-sale operations of the claim box and the history tab.
#include "c52_fixture.h"

namespace c52_test {
namespace {

// Goes through the recorded events from the start and removes nothing, so a later call also
// returns the jobs seen before. That is why the tests compare sizes (1, then 2) and pick a new job
// by its index.
std::vector<Json> prints(const Terminal& t) {
    std::vector<Json> out;
    for (auto& e : t.events)
        if (e.value("event", "") == "print") out.push_back(e);
    return out;
}

std::string lobbyLine(Terminal& t) { return t.app.stage.screen(shell::kLobbyScreen).at("error_txt").text; }

// Reads the stake from the card's control on screen; a card that holds no value counts as 0, the
// same as one that was emptied.
double stake(Terminal& t, const std::string& spot) { return t.c(spot).number("value", 0); }

// One terminal runs through the whole test, so every block starts from the stakes and the balance
// the block before it left. Moving a block changes the figures expected after it.
TEST(Cards52Board, LinesLuckyPointCapAndRemoval) {
    Terminal t;
    t.app.game_balance = 50;
    t.launch([] {
        // The reply's credit repeats the balance of 50 set above, so the two sources agree and
        // five chips of 10 are what can be placed.
        auto r = startReply(10);
        r["credit"] = 50;
        return r;
    }());
    // A rank column fills hearts, clubs, diamonds, spades, each as the balance lasts.
    t.tap("card52Coin_10");
    // Four cards at 10 take 40 of the 50. The balance of 10.00 left is what limits the row pressed
    // next.
    t.tap("clm_7");
    EXPECT_EQ(t.c("card52_balance_txt").text, "10.00");
    t.tap("row_hrt");  // one more card of ten: the ace of hearts
    // The row begins at its ace and runs out of balance at once: hrt_A takes the last 10, hrt_2
    // gets nothing, and hrt_7 keeps the 10 from the column instead of being raised to 20.
    EXPECT_EQ(stake(t, "hrt_A"), 10);
    EXPECT_EQ(stake(t, "hrt_2"), 0);
    EXPECT_EQ(stake(t, "hrt_7"), 10);
    // A secondary press on a line gives its cards back; on an empty card nothing.
    t.event("clm_7", stage::Event::Secondary);
    // The four sevens give back 40 of the 50 staked, which leaves the ace of hearts with its 10.
    EXPECT_EQ(t.c("card52_total_bet_txt").text, "10");
    EXPECT_EQ(t.c("clb_7").pose(), 1);
    EXPECT_EQ(t.event("spd_Q", stage::Event::Secondary), 1);
    EXPECT_EQ(t.c("card52_total_bet_txt").text, "10");
    t.event("hrt_A", stage::Event::Secondary);
    // With the last 10 returned the board is empty again and the starting balance is whole.
    EXPECT_EQ(t.c("card52_balance_txt").text, "50.00");
    // The lucky point puts one chip beside what stands.
    t.tap("card52Coin_1");
    t.tap("spd_3");
    t.tap("LP_btn");
    // One chip of 1 was placed by hand and one by the lucky point, so the total is 2 wherever the
    // second one landed.
    EXPECT_EQ(t.field("card52Total_bet"), 2);
    // At least 1 rather than exactly 1, because the lucky point may fall on the same card and make
    // it 2.
    EXPECT_GE(stake(t, "spd_3"), 1) << "its chip stays";
    // A card one chip below the cap: the 2 chip does not fit, the 1 does.
    auto& board = t.game().board();
    // A balance well over the cap, so that what stops the next chip is the limit of the card and
    // not the money.
    t.app.game_balance = 20000;
    board.chip = 500;
    // 19 chips of 500 make 9500 and 499 single ones add 499, which gives 9999. Code 20 is the
    // eight of spades: the codes run thirteen to a suit from the ace, spades are the second suit,
    // so 13 + 7.
    for (int k = 0; k < 19; ++k) board.place(20);
    for (int k = 0; k < 499; ++k) board.place(20, 1);
    EXPECT_EQ(board.stake(20), 9999);
    // 9999 + 2 would be 10001, over the cap of 10000. The chip is refused whole; no part of it is
    // placed to fill the card up.
    t.tap("card52Coin_2");
    t.tap("spd_8");
    EXPECT_EQ(board.stake(20), 9999);
    // 9999 + 1 lands exactly on 10000, so the cap itself is still a permitted stake.
    t.tap("card52Coin_1");
    t.tap("spd_8");
    EXPECT_EQ(board.stake(20), 10000);
    EXPECT_EQ(t.c("spd_8.value_txt").text, "10000");
}

TEST(Cards52Board, DoubleUpRepeatAndCents) {
    Terminal t;
    t.launchWithLeft(60);
    // Set after the launch, so this figure is the one in force; its half unit shows that the
    // balance keeps cents while the stakes are whole.
    t.app.game_balance = 7.5;
    t.tap("card52Coin_5");
    t.tap("dce_J");
    EXPECT_EQ(t.c("card52_balance_txt").text, "2.50");
    t.tap("card52_DoubleUp");  // 2.50 is not above twice 5
    EXPECT_EQ(stake(t, "dce_J"), 5);
    // One cent above twice the stake of 5, the smallest balance in cents that passes the check,
    // and the stake goes from 5 to 10.
    t.app.game_balance = 10.01;
    t.tap("card52_DoubleUp");
    EXPECT_EQ(stake(t, "dce_J"), 10);
    t.tap("card52_Clear");
    EXPECT_EQ(t.c("card52_total_bet_txt").text, "0");
    // The board of 10 just cleared is not what Repeat brings back; without a purchase the total
    // stays 0.
    t.tap("card52_Repeat");  // nothing bought yet
    EXPECT_EQ(t.field("card52Total_bet"), 0);
}

// The reply of an accepted purchase. The default total of 2 matches the two single chips staked in
// the first outcome below. It carries no balance figure.
Json accepted(const std::string& id, int total = 2) {
    return Json{{"status", true},
                {"unique_id", id},
                {"bet_details", Json::array()},
                {"draw_time", "2026-03-05 13:05:00"},
                {"bet_time", "2026-03-05 13:04:00"},
                {"total_bet", total}};
}

TEST(Cards52Tickets, PurchaseOutcomes) {
    {
        SCOPED_TRACE("one point: the minimum; two: sent, and accepted with 20 s left it reopens");
        Terminal t;
        // 21 seconds, so that the one second let pass before the reply leaves exactly 20, the
        // moment the first outcome is about.
        t.launchWithLeft(21);
        t.tap("card52_autoclaim_enable_btn");  // off
        t.tap("card52Coin_1");
        t.tap("hrt_K");
        t.tap("card52_Buy_btn");
        EXPECT_EQ(t.count("bet"), 0);
        EXPECT_EQ(t.c("card52_info_txt").text, "Bet must be 2 or more !");
        // A second chip on the same card brings the total from 1 to the minimum of 2. The refused
        // press before it left the board as it was.
        t.tap("hrt_K");
        t.tap("card52_Buy_btn");
        ASSERT_EQ(t.count("bet"), 1);
        // Taking a request removes it from the count but leaves it open for a reply, which is why
        // the bet can still be answered further down.
        EXPECT_EQ(t.take("bet").fields.at("print_stat"), "1");
        // While the purchase is out the send flag is up and betting is closed, until the reply
        // arrives.
        EXPECT_EQ(t.field("card52_buy_send"), true);
        EXPECT_EQ(t.field("card52_bettingOpen"), false);
        t.seconds(1);
        t.reply("bet", accepted("B1"));
        EXPECT_EQ(t.field("card52_bettingOpen"), true);
        EXPECT_EQ(t.c("card52_info_txt").text, "Your Bet has been Accepted. Id: B1");
        EXPECT_EQ(t.field("card52Total_bet"), 0);
        // 1000 less the two points, taken off as they were placed. The acceptance empties the
        // board without giving them back.
        EXPECT_EQ(t.c("card52_balance_txt").text, "998.00");
    }
    {
        SCOPED_TRACE("Expired: the login screen");
        Terminal t;
        t.launchWithLeft(40);
        // No chip is chosen here, so the one selected at launch is staked; a single one has to
        // reach the minimum of 2 for the request to go out.
        t.tap("spd_A");
        t.tap("card52_Buy_btn");
        t.reply("bet", Json{{"status", false}, {"msg", "Expired"}});
        EXPECT_EQ(t.app.currentScreen(), shell::kLoginScreen);
        // 60 seconds go well past the 40 that were left, so a clock still running would have
        // reached the draw and asked for the result.
        t.advance(60000);
        EXPECT_EQ(t.count("win"), 0) << "the clock stopped";
    }
    {
        SCOPED_TRACE("another refusal: the lobby says why");
        Terminal t;
        t.launchWithLeft(40);
        t.tap("spd_A");
        t.tap("card52_Buy_btn");
        t.reply("bet", Json{{"status", false}, {"msg", "Insufficient balance"}});
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
        // The server's msg is carried over to the lobby unchanged.
        EXPECT_EQ(lobbyLine(t), "Insufficient balance");
    }
}

// The claim box, claim all and cancel set the server's balance less the
// stakes standing on the board; the outcomes' texts and printouts.
TEST(Cards52Tickets, ClaimBoxClaimAllAndCancel) {
    Terminal t;
    t.launchWithLeft(60);
    // These 10 stay on the board through the whole test, and each balance below is the server's
    // figure less them.
    t.tap("card52Coin_10");
    t.tap("clb_K");
    t.tap("card52_Claim_btn");
    EXPECT_EQ(t.c("card52_info_txt").text, "Specify your ticket id");
    EXPECT_EQ(t.count("take"), 0);

    // Printing starts switched off; this one press turns it on, and the claim below therefore
    // prints.
    t.tap("card52_print_enable_btn");
    t.c("card52Claim_txt").text = "Z-1";
    t.tap("card52_Claim_btn");
    // The box is emptied by the press itself, before a reply has come.
    EXPECT_EQ(t.c("card52Claim_txt").text, "");
    auto take = t.take("take");
    // Compared as a map, so names and values are checked but not the order in which they are sent.
    EXPECT_EQ(take.fields, (std::map<std::string, std::string>{
                               {"uid", "17"}, {"game_id", "96"}, {"dev", "2"}, {"unique_id", "Z-1"}}));
    t.reply("take", Json{{"status", true}, {"credit", 1100}, {"unique_id", "Z-1"}, {"total_won", "120.00"},
                         {"draw_time", "2026-03-05 12:59:00"}, {"bet_time", "2026-03-05 12:58:00"}});
    // 1100 from the server less the 10 on the board.
    EXPECT_EQ(t.c("card52_balance_txt").text, "1090.00");
    EXPECT_EQ(t.c("card52_info_txt").text, "Win Added Successfully");
    EXPECT_EQ(t.c("card52_info_page.info_txt").text, "Win Added Successfully");
    auto p = prints(t);
    ASSERT_EQ(p.size(), 1u);
    std::vector<std::string> lines;
    for (auto& l : p[0]["lines"]) lines.push_back(l["text"]);
    // The won amount arrives as 120.00 and is printed without its decimals.
    EXPECT_EQ(lines, (std::vector<std::string>{"    Velmor Casino ", "For Amusement Only ", " Agent     : agent7",
                                               " Game Name : 52 Card ", " Draw Time : 2026-03-05 12:59:00",
                                               " Ticket Time :2026-03-05 12:58:00", " Win Point   : 120"}));
    ASSERT_EQ(p[0]["boxes"].size(), 1u);
    // The ticket id is not among the text lines; it is drawn as a separate box.
    EXPECT_EQ(p[0]["boxes"][0]["text"], "Z-1");
    EXPECT_EQ(p[0]["boxes"][0]["x"], 10);
    EXPECT_EQ(p[0]["boxes"][0]["y"], 130);
    EXPECT_EQ(t.count("time"), 1) << "a time fix after the print job";
    EXPECT_EQ(t.count("gamesummary"), 1) << "the unclaimed list again";

    // A refusal's msg goes to both lines.
    t.c("card52Claim_txt").text = "Z-2";
    // This second claim can go out because the accepted reply before it armed the claim again.
    t.tap("card52_Claim_btn");
    t.reply("take", Json{{"status", false}, {"msg", "Already Claimed"}});
    EXPECT_EQ(t.c("card52_info_txt").text, "Already Claimed");
    EXPECT_EQ(t.c("card52_info_page.info_txt").text, "Already Claimed");

    // Claim all: no sound, no printout.
    t.tap("card52_info_btn");
    t.reply("gamesummary", Json{{"status", true}, {"data", Json::array()}});
    t.tap("card52_info_page.info_gamehistory.allClaim");
    // The user, the game and the device: a claim of every win names no ticket.
    EXPECT_EQ(t.take("claimall").fields.size(), 3u);
    t.reply("claimall", Json{{"status", true}, {"credit", 1200}});
    EXPECT_EQ(t.c("card52_balance_txt").text, "1190.00");
    // Still the one job of the first claim, although printing is on.
    EXPECT_EQ(prints(t).size(), 1u);
}

TEST(Cards52Tickets, CancelReprintAndBetDetailsFromTheHistory) {
    Terminal t;
    t.launchWithLeft(60);
    t.tap("card52_info_btn");
    t.reply("gamesummary",
            Json{{"status", true},
                 {"data",
                  {{{"game_id", "Z-5"}, {"game_play", 7000}, {"play", "7.00"}, {"win", "0.00"}, {"claim", "No"},
                    {"result", 35}, {"double_bonus", 2}, {"draw_time", "2026-03-05 12:58:00"},
                    {"ticket_time", "2026-03-05 12:57:10"}}}}});
    auto& grid = t.c("card52_info_page.info_gamehistory.history_grid");
    ASSERT_EQ(grid.rows.size(), 1u);
    // Result 35 is 2 * 13 + 9, the ten in the third suit, diamonds; the bonus of 2 is appended as
    // the multiplier.
    EXPECT_EQ(grid.rows[0]["card52_historyresult"], "10D - 2 X");
    EXPECT_EQ(grid.rows[0]["card52history_play"], 7);
    // The ticket buttons work on the selected row, so without this the presses below would have no
    // ticket.
    grid.selectedRow = 0;

    // A cancel that fails on the network changes nothing; the operator is
    // told the ticket was not cancelled.
    t.tap("card52_info_page.info_gamehistory.cancel");
    t.fail("cancelbet");
    EXPECT_EQ(t.c("card52_info_page.info_txt").text, "Ticket Cancel failed.");
    EXPECT_EQ(t.c("card52_balance_txt").text, "1000.00");
    EXPECT_EQ(t.app.currentScreen(), shell::kCards52Screen);

    // The bet details: the cards staked, by label.
    t.tap("card52_info_page.info_gamehistory.details_btn");
    auto details = t.take("reprint");
    // The bet details and the reprint share one request name and are told apart by this field: 1
    // here, 0 for the reprint.
    EXPECT_EQ(details.fields.at("details"), "1");
    Json stakes = Json::array();
    // Stakes are listed by card code: 5 on code 0, 10 on code 35 and 0 on the other fifty. The
    // zero stakes must not appear as rows.
    for (int code = 0; code < 52; ++code) stakes.push_back(code == 0 ? 5 : code == 35 ? 10 : 0);
    t.reply("reprint", Json{{"status", true}, {"bet_values", stakes}});
    auto& window = t.c("card52_betdetails_window");
    EXPECT_TRUE(window.visible);
    auto& rows = window.at("result_grid").rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["card52_betposition"], "AH");
    EXPECT_EQ(rows[1]["card52_betposition"], "10D");
    EXPECT_EQ(rows[1]["card52_betamount"], "10");

    // A reprint: one at a time; with printing off nothing prints and the
    // reprint says so; with printing on the ticket prints the draw on screen.
    Json reprint{{"status", true},          {"unique_id", "Z-5"},      {"bet_values", stakes},
                 {"draw_time", "2026-03-05 12:58:00"}, {"bet_time", "2026-03-05 12:57:10"}, {"total_bet", 15}};
    t.tap("card52_info_page.info_gamehistory.reprint");
    t.tap("card52_info_page.info_gamehistory.reprint");
    // The details request was taken before, so the count covers the two reprint presses alone, and
    // the second of them sent nothing.
    ASSERT_EQ(t.count("reprint"), 1);
    EXPECT_EQ(t.take("reprint").fields.at("details"), "0");
    t.reply("reprint", reprint);
    EXPECT_TRUE(prints(t).empty());
    EXPECT_EQ(t.c("card52_info_page.info_txt").text, "Ticket Reprint Cancelled");
    t.tap("card52_print_enable_btn");
    t.tap("card52_info_page.info_gamehistory.reprint");
    t.reply("reprint", reprint);
    auto p = prints(t);
    ASSERT_EQ(p.size(), 1u);
    std::vector<std::string> lines;
    for (auto& l : p[0]["lines"]) lines.push_back(l["text"]);
    // The game id comes from the draw on screen, since the reprint reply holds none. The two
    // stakes share one line, each as item and point.
    EXPECT_EQ(lines, (std::vector<std::string>{"    Velmor Casino ", "For Amusement Only ", " Agent     : agent7",
                                               " Game ID   : 7001", " Game Name : 52 Card ",
                                               " Draw Time : 2026-03-05 12:58:00", " Ticket Time : 2026-03-05 12:57:10",
                                               " Total Point : 15", " Item \tPoint\tItem \tPoint", "\tAH\t5\t10D\t10"}));
    EXPECT_EQ(t.c("card52_info_page.info_txt").text, "Ticket Reprinted Successfully");

    // An accepted cancel: the page's line, the list again, the cancel ticket.
    t.tap("card52_info_page.info_gamehistory.cancel");
    t.reply("cancelbet", Json{{"status", true}, {"credit", 1007}, {"unique_id", "Z-5"},
                              {"draw_time", "2026-03-05 13:05:00"}, {"cancel_time", "2026-03-05 13:04:00"},
                              {"ticket_time", "2026-03-05 13:03:00"}, {"total_bet", "7.00"}});
    EXPECT_EQ(t.c("card52_info_page.info_txt").text, "Ticket Cancelled Successfully");
    // Nothing stands on the board in this test, so the server's figure is shown in full.
    EXPECT_EQ(t.c("card52_balance_txt").text, "1007.00");
    p = prints(t);
    ASSERT_EQ(p.size(), 2u);
    lines.clear();
    // Index 1, because job 0 is the reprint printed above.
    for (auto& l : p[1]["lines"]) lines.push_back(l["text"]);
    EXPECT_EQ(lines, (std::vector<std::string>{"    Velmor Casino ", "For Amusement Only ", " Agent : agent7",
                                               " Game Name : 52 Card ", " Draw Time : 2026-03-05 13:05:00",
                                               " Ticket Time : 2026-03-05 13:03:00", " Total Point : 7",
                                               " Cancel Time 2026-03-05 13:04:00", " "}));
}

}  // namespace
}  // namespace c52_test
