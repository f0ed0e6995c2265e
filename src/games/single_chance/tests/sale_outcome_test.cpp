// What the operator must see of a sale and of a failure: the exit waits for
// a purchase in flight, a game closed by a failure says why in the lobby, no
// claim goes out beside a purchase, and a purchase answered after its draw
// leaves the later draw alone.
#include "sc_fixture.h"

namespace sc_test {
namespace {

Json accepted(const std::string& id, const Json& stakes = {0, 0, 0, 0, 0, 0, 0, 2, 0, 0}) {
    return Json{{"status", true},           {"unique_id", id},
                {"play_details", stakes},   {"draw_time", "2026-03-05 10:01:30"},
                {"bet_time", "2026-03-05 10:00:40"}, {"total_bet", 2}};
}

int prints(const Terminal& t) {
    int n = 0;
    for (auto& e : t.events) n += e.value("event", "") == "print";
    return n;
}

std::string lobbyLine(Terminal& t) { return t.app.stage.screen(shell::kLobbyScreen).at("error_txt").text; }
std::string lobbyBalance(Terminal& t) { return t.app.stage.screen(shell::kLobbyScreen).at("balance_txt").text; }

// The exit buttons do nothing while a purchase waits for its reply; the
// accepted ticket is shown and printed, and the exit works again.
TEST(SingleChanceSale, TheExitWaitsForThePurchasesOutcome) {
    for (bool security : {false, true}) {
        for (const char* outcome : {"accepted", "failed"}) {
            SCOPED_TRACE(outcome);
            Terminal t;
            t.launchWithLeft(40);
            t.event("fortune_print_enable_btn", stage::Event::Press);
            t.tap("fortune_bet7");
            t.event("buy_btn", stage::Event::Press);
            ASSERT_EQ(t.count("bet"), 1);
            EXPECT_EQ(t.tap("fortune_exit_btn"), 0);
            EXPECT_EQ(t.event("single_closeGame", stage::Event::Press), 0);
            EXPECT_EQ(t.app.currentScreen(), shell::kSingleChanceScreen);
            if (std::string(outcome) == "accepted") {
                t.reply("bet", accepted("A1"));
                EXPECT_EQ(t.c("fortune_info_txt").text, "Your Bet has been Accepted and id is : A1");
                EXPECT_EQ(prints(t), 1);
                EXPECT_GT(t.tap("fortune_exit_btn"), 0);
                EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
                EXPECT_EQ(lobbyLine(t), "");
            } else {
                t.fail("bet", security);
                EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
                EXPECT_EQ(lobbyLine(t), "Network Error!!!");
            }
        }
    }
}

// A failure that closes the game while a purchase is in flight waits for the
// purchase: the draw stops where it is, the accepted ticket is shown and
// printed, then the lobby names it and says why the game closed.
TEST(SingleChanceSale, AFailureWhileAPurchaseIsOutClosesAfterItsOutcome) {
    Terminal t;
    t.launchWithLeft(12);
    t.event("fortune_print_enable_btn", stage::Event::Press);
    t.tap("fortune_bet7");
    t.event("buy_btn", stage::Event::Press);
    t.seconds(7);  // 5 left: the result request
    t.reply("win", Json{{"status", false}, {"msg", "fail"}});
    ASSERT_EQ(t.app.currentScreen(), shell::kSingleChanceScreen);
    EXPECT_FALSE(t.game().clock().running());
    const int sentBefore = static_cast<int>(t.requests.size());
    t.seconds(20);
    EXPECT_EQ(static_cast<int>(t.requests.size()), sentBefore) << "nothing of the draw runs on";
    EXPECT_EQ(t.tap("fortune_exit_btn"), 0);
    t.reply("bet", accepted("A2"));
    EXPECT_EQ(prints(t), 1);
    EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    EXPECT_EQ(lobbyLine(t), "Your Bet has been Accepted and id is : A2. fail");
}

// With printing off too the lobby names the ticket (its line on the game
// screen showed for no time); a failed purchase leaves only the reason.
TEST(SingleChanceSale, ATicketAcceptedAsTheGameClosesIsNamedInTheLobby) {
    for (bool sold : {true, false}) {
        SCOPED_TRACE(sold);
        Terminal t;
        t.launchWithLeft(12);
        t.tap("fortune_bet7");
        t.event("buy_btn", stage::Event::Press);
        t.seconds(7);
        t.replyText("win", "<html>");
        ASSERT_EQ(t.app.currentScreen(), shell::kSingleChanceScreen);
        if (sold) t.reply("bet", accepted("A4"));
        else t.fail("bet");
        EXPECT_EQ(prints(t), 0);
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
        EXPECT_EQ(lobbyLine(t), sold ? "Your Bet has been Accepted and id is : A4. Network Error!!!" : "Network Error!!!");
    }
}

// A game closed by a failure says why in the lobby: the reply's msg or
// message, else "Network Error!!!"; the lobby shows the balance without the
// stakes the server never had until its refresh lands.
TEST(SingleChanceSale, AGameClosedByAFailureSaysWhyInTheLobby) {
    struct Case {
        const char* name;
        std::function<void(Terminal&)> fail;
        std::string why;
    };
    auto buyThen = [](std::function<void(Terminal&)> answer) {
        return [answer](Terminal& t) {
            t.event("buy_btn", stage::Event::Press);
            answer(t);
        };
    };
    auto afterTheDraw = [](std::function<void(Terminal&)> answer) {
        return [answer](Terminal& t) {
            t.seconds(30);  // to 10 left: the board is bought
            t.reply("bet", accepted("A3"));
            t.seconds(5);
            t.reply("win", winReply(3));
            t.seconds(5);
            t.advance(5000);  // the spin ends, the restart goes out
            answer(t);
        };
    };
    const std::vector<Case> cases = {
        {"purchase refused", buyThen([](Terminal& t) { t.reply("bet", Json{{"status", false}, {"msg", "Low balance"}}); }),
         "Low balance"},
        {"purchase refused without a reason", buyThen([](Terminal& t) { t.reply("bet", Json{{"status", false}}); }),
         "Network Error!!!"},
        {"purchase unreadable", buyThen([](Terminal& t) { t.replyText("bet", "<html>"); }), "Network Error!!!"},
        {"purchase failed", buyThen([](Terminal& t) { t.fail("bet"); }), "Network Error!!!"},
        {"restart refused", afterTheDraw([](Terminal& t) {
             t.reply("start", Json{{"status", false}, {"message", "Game blocked"}});
         }),
         "Game blocked"},
        {"restart failed", afterTheDraw([](Terminal& t) { t.fail("start", true); }), "Network Error!!!"},
        {"result refused", [](Terminal& t) {
             t.event("clear_btn", stage::Event::Press);  // nothing to buy at the close
             t.seconds(35);
             t.reply("win", Json{{"status", false}, {"msg", "fail"}});
         },
         "fail"},
        {"time far behind", [](Terminal& t) {
             t.seconds(10);  // 30 left: the time fix
             t.reply("time", Json{{"seconds", 40}});
         },
         "Network Error!!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        t.launchWithLeft(40);
        t.tap("fortune_coin_5");
        t.tap("fortune_bet7");
        EXPECT_EQ(t.c("fortuneBalance_txt").text, "995.00");
        c.fail(t);
        ASSERT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
        EXPECT_EQ(lobbyLine(t), c.why);
        EXPECT_EQ(lobbyBalance(t), "1000") << "the stakes the server never had are back";
        t.reply("credit", Json{{"status", true}, {"credit", 998}});
        EXPECT_EQ(lobbyBalance(t), "998");
    }
    // The operator's own exit says nothing.
    Terminal t;
    t.launchWithLeft(40);
    t.tap("fortune_bet7");
    t.tap("fortune_exit_btn");
    EXPECT_EQ(lobbyLine(t), "");
    EXPECT_EQ(lobbyBalance(t), "1000");
}

// Claim all (and a claim) are not sent while a purchase is in flight.
TEST(SingleChanceSale, NoClaimGoesOutBesideAPurchase) {
    Terminal t;
    t.launchWithLeft(40);
    t.tap("fortune_info_btn");
    t.reply("gamesummary", Json{{"status", true}});
    t.tap("fortune_bet7");
    t.event("buy_btn", stage::Event::Press);
    t.tap("fortune_info_page.info_gamehistory.allClaim");
    EXPECT_EQ(t.sent("claimall"), 0);
    t.reply("bet", accepted("A4"));
    t.tap("fortune_info_page.info_gamehistory.allClaim");
    EXPECT_EQ(t.sent("claimall"), 1);
}

// An automatic purchase answered after the wheel stopped and the next
// draw's board opened: the sale is shown and printed; the new board, the
// balance and the repeat memory of the later draw stay as they are.
TEST(SingleChanceSale, APurchaseAnsweredLateLeavesTheLaterDrawAlone) {
    Terminal t;
    t.launchWithLeft(12);
    t.event("fortune_print_enable_btn", stage::Event::Press);
    t.tap("fortune_coin_5");
    t.tap("fortune_bet3");
    t.seconds(2);  // 10 left: the automatic purchase goes out and waits
    ASSERT_EQ(t.count("bet"), 1);
    t.seconds(5);
    t.reply("win", winReply(4, 0, 1, 995));
    t.seconds(5);
    t.advance(5000);  // the spin ends
    t.reply("start", [] {
        auto r = startReply(10);
        r["credit"] = 995;
        return r;
    }());
    ASSERT_EQ(t.field("qrz_bettingOpen"), true);
    t.tap("fortune_coin_2");
    t.tap("fortune_bet1");
    ASSERT_EQ(t.c("fortuneBalance_txt").text, "993.00");

    t.reply("bet", accepted("L-1", {0, 0, 0, 5, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(t.c("fortune_info_txt").text, "Your Bet has been Accepted and id is : L-1");
    EXPECT_EQ(prints(t), 1);
    EXPECT_EQ(t.field("fortune_totalBet"), 2);
    EXPECT_EQ(t.c("fortune_bet1.bet_txt").text, "2");
    EXPECT_EQ(t.c("fortuneBalance_txt").text, "993.00");
    EXPECT_EQ(t.field("fortune_previous_total"), 0) << "the repeat memory is the later draw's";
    EXPECT_EQ(t.field("qrz_bettingOpen"), true);
    EXPECT_GT(t.tap("fortune_exit_btn"), 0) << "the exit is armed again";
}

}  // namespace
}  // namespace sc_test
