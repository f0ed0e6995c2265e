// Entry and restart at every threshold, the resync table and clocks that
// skip a second.
#include "sc_fixture.h"

namespace sc_test {
namespace {

struct Threshold {
    double left;
    bool open;         // the board opens
    bool askNow;       // the result request goes out at once
    bool endedAtOnce;  // the clock has nothing left and completes at once
};

const std::vector<Threshold> kThresholds{
    {90, true, false, false}, {11, true, false, false}, {10, false, false, false}, {6, false, false, false},
    {5, false, true, false},  {1, false, true, false},  {0, false, true, true},    {-4, false, true, true},
};

TEST(SingleChanceEntry, EntryAtEveryThreshold) {
    for (auto& th : kThresholds) {
        SCOPED_TRACE(th.left);
        Terminal t;
        t.launchWithLeft(th.left);
        ASSERT_EQ(t.app.currentScreen(), shell::kSingleChanceScreen);
        EXPECT_EQ(t.field("qrz_bettingOpen"), th.open);
        EXPECT_EQ(t.c("fortune_info_txt").text, th.open ? "Place your bets." : "");
        EXPECT_EQ(t.count("win"), th.askNow ? 1 : 0);
        EXPECT_EQ(t.field("fortune_game_rotation_wait"), th.endedAtOnce);
        if (!th.askNow) {
            // The 5-second tick asks.
            t.seconds(static_cast<int>(th.left) - 5);
            EXPECT_EQ(t.count("win"), 1);
        }
        // In every case the draw comes to its end when the result comes.
        t.seconds(th.left > 5 ? 6 : (th.left > 0 ? static_cast<int>(th.left) + 1 : 0));
        EXPECT_EQ(t.count("bet"), 0);
        t.reply("win", winReply(5));
        EXPECT_TRUE(t.game().spin().spinning());
    }
}

// The claim box and the info button come with the board: a visit entered
// after betting has closed arms neither until the next draw opens the board.
TEST(SingleChanceEntry, TheClaimBoxAndTheInfoButtonWaitForTheBoard) {
    for (double left : {40.0, 8.0}) {
        SCOPED_TRACE(left);
        Terminal t;
        t.launchWithLeft(left);
        const bool open = left >= 11;
        t.c("claim_txt").text = "T-1";
        t.tap("claim_btn");
        EXPECT_EQ(t.count("take"), open ? 1 : 0);
        t.tap("fortune_info_btn");
        EXPECT_EQ(t.c("fortune_info_page").visible, open);
        if (open) continue;
        // The draw ends and the next one opens the board.
        t.seconds(3);
        t.reply("win", winReply(4));
        t.seconds(10);  // the clock's end and the wheel's 121 frames
        t.reply("start", startReply(20));
        ASSERT_TRUE(t.field("qrz_bettingOpen").get<bool>());
        t.tap("claim_btn");
        EXPECT_EQ(t.count("take"), 1);
        t.tap("fortune_info_btn");
        EXPECT_TRUE(t.c("fortune_info_page").visible);
    }
}

TEST(SingleChanceEntry, RestartAtEveryThreshold) {
    for (auto& th : kThresholds) {
        SCOPED_TRACE(th.left);
        Terminal t;
        t.launchWithLeft(6);
        t.seconds(1);
        t.reply("win", winReply(1));
        t.seconds(5);
        t.advance(5000);  // the spin ends and the restart goes out
        ASSERT_EQ(t.count("start"), 1);
        t.reply("start", startReply(90 - th.left));
        ASSERT_EQ(t.app.currentScreen(), shell::kSingleChanceScreen);
        EXPECT_EQ(t.field("qrz_bettingOpen"), th.open);
        if (th.open) { EXPECT_EQ(t.c("fortune_info_txt").text, "Game Over Press Prev Bet Button Or Make bet."); }
        EXPECT_EQ(t.count("win"), th.askNow ? 1 : 0);
        EXPECT_EQ(t.field("fortune_game_rotation_wait"), th.endedAtOnce);
        EXPECT_EQ(t.field("fortune_time_left"), th.left);
    }
}

TEST(SingleChanceEntry, RestartFailuresLeave) {
    // The last one: a restart whose last result the wheel cannot show is unreadable.
    auto lastResultOff = startReply(0);
    lastResultOff["win_position"] = 10;
    const std::vector<std::string> bodies{R"({"status":false,"message":"x"})", R"({"status":"true"})", "nope",
                                          startReply(0).dump().replace(0, 1, "["), "io",
                                          lastResultOff.dump()};
    for (auto& body : bodies) {
        SCOPED_TRACE(body);
        Terminal t;
        t.launchWithLeft(6);
        t.seconds(1);
        t.reply("win", winReply(1));
        t.seconds(5);
        t.advance(5000);
        if (body == "io") t.fail("start"); else t.replyText("start", body);
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    }
}

TEST(SingleChanceEntry, LaunchReplyTheGameCannotReadGoesToLogin) {
    for (auto key : {"fortune_history", "win_position", "credit"}) {
        SCOPED_TRACE(key);
        Terminal t;
        auto r = startReply(0);
        if (std::string(key) == "fortune_history") r[key] = {3, 11};
        else if (std::string(key) == "win_position") r[key] = -1;
        else r[key] = "lots";
        t.launch(r);
        EXPECT_EQ(t.app.currentScreen(), shell::kLoginScreen);
    }
}

// The resync: the terminal at 40 s left (reply to the request of the 60 s tick).
TEST(SingleChanceClock, TimeFixTable) {
    struct Case {
        const char* reply;
        bool leaves;
        double leftAfter;  // fortune_time_left after the reply
    };
    const std::vector<Case> cases{
        {R"({"seconds":52})", false, 38},  // server 38: taken
        {R"({"seconds":50})", false, 40},  // the same: taken
        {R"({"seconds":45})", false, 90},  // server 45: a little ahead, nothing changes
        {R"({"seconds":40})", true, 0},    // server 50: 10 s ahead, left
        {R"({"seconds":"52"})", false, 38},
        {R"({"when":3})", true, 0},
        {R"({"seconds":1e308})", true, 0},  // beyond a day: unreadable
        {R"({"seconds":-86401})", true, 0},
        {"garbage", true, 0},
        {"io", false, 90},
    };
    for (auto& cs : cases) {
        SCOPED_TRACE(cs.reply);
        Terminal t;
        t.launchWithLeft(90);
        t.seconds(30);  // 60 left: the request
        ASSERT_EQ(t.count("time"), 1);
        t.seconds(20);  // 40 left
        if (std::string(cs.reply) == "io") t.fail("time"); else t.replyText("time", cs.reply);
        EXPECT_EQ(t.app.currentScreen(), cs.leaves ? shell::kLobbyScreen : shell::kSingleChanceScreen);
        if (!cs.leaves) {
            EXPECT_EQ(t.field("fortune_time_left"), cs.leftAfter);
            EXPECT_EQ(t.field("fortune_time_remaining"), cs.leftAfter == 90 ? 40 : cs.leftAfter);
        }
    }
}

TEST(SingleChanceClock, TimeFixSecondsByDrawLength) {
    struct Case {
        double length;
        std::vector<int> at;
    };
    for (auto& cs : std::vector<Case>{{90, {60, 30}}, {180, {120, 60, 30}}, {60, {30}}, {45, {30}}}) {
        SCOPED_TRACE(cs.length);
        Terminal t;
        t.launch(startReply(0, cs.length));
        std::vector<int> seen;
        for (int left = static_cast<int>(cs.length) - 1; left >= 0; --left) {
            t.seconds(1);
            if (t.count("time")) {
                seen.push_back(left);
                t.fail("time");
            }
            if (t.count("win")) t.reply("win", Json{{"status", "wait"}});
            if (t.count("bet")) t.fail("bet");
        }
        EXPECT_EQ(seen, cs.at);
    }
}

// A resync that jumps over the close and the result seconds takes them at once,
// in order: the automatic purchase and the close, then the result request.
TEST(SingleChanceClock, SkippedSecondsRunAtOnce) {
    struct Case {
        double serverLeft;
        bool close, ask, ended;
    };
    for (auto& cs : std::vector<Case>{{12, false, false, false}, {10, true, false, false}, {7, true, false, false},
                                      {5, true, true, false},    {2, true, true, false},   {0, true, true, true},
                                      {-3, true, true, true}}) {
        SCOPED_TRACE(cs.serverLeft);
        Terminal t;
        t.launchWithLeft(90);
        t.tap("fortune_bet4");
        t.tap("fortune_bet5");
        t.seconds(60);  // 30 left: the request
        t.seconds(10);  // 20 left
        t.reply("time", Json{{"seconds", 90 - cs.serverLeft}});
        EXPECT_EQ(t.count("bet"), cs.close ? 1 : 0);
        EXPECT_EQ(t.count("win"), cs.ask ? 1 : 0);
        EXPECT_EQ(t.field("qrz_bettingOpen"), !cs.close);
        if (cs.close) { EXPECT_EQ(t.c("fortune_info_txt").text, "No More Bets."); }
        if (cs.close && cs.ask) { EXPECT_LT(t.take("bet").id, t.take("win").id); }
        EXPECT_EQ(t.field("fortune_game_rotation_wait"), cs.ended);
        t.seconds(15);
        EXPECT_EQ(t.sent("bet"), cs.close || cs.serverLeft > 10 ? 1 : 0);
        EXPECT_EQ(t.sent("win"), 1);  // asked once, never twice
    }
}

// A time fix belongs to the round clock: it is sent, and its reply
// applied, only while the clock runs. One answered after the clock has
// ended (the wheel waiting for its result) would find the next draw's
// seconds on the server and close the game: it changes nothing.
TEST(SingleChanceClock, ATimeFixAnsweredAfterTheClockEndedChangesNothing) {
    Terminal t;
    t.launchWithLeft(20);
    t.seconds(12);      // 8 left
    t.game().timeFix();  // as a printout's job would ask
    ASSERT_EQ(t.count("time"), 1);
    t.seconds(8);  // the clock has ended; the result was asked at 5
    ASSERT_FALSE(t.field("fortuneTimer").value("running", true));
    t.replyText("time", R"({"seconds":0})");  // the server's next draw: 90 s left
    EXPECT_EQ(t.app.currentScreen(), shell::kSingleChanceScreen);
    EXPECT_EQ(t.field("fortune_time_remaining"), 0);
    EXPECT_TRUE(t.field("fortune_game_rotation_wait").get<bool>());
    t.game().timeFix();
    EXPECT_EQ(t.count("time"), 0) << "no time fix without a running clock";
}
}  // namespace
}  // namespace sc_test
