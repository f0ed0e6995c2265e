// The launch of each game from the lobby: the start request, the reply's
// mapping, the new round clock, the refusals and the failures; Fun
// Roulette's launch state.
#include <map>
#include <set>

#include "games/fun_roulette/fun_roulette.h"
#include "start_reply.h"
#include "terminal_fixture.h"

namespace shell::testing {
namespace {

// What one game is expected to do with the common start reply. The tests below run once for every
// row, so a new game needs a row here and its keys in keysRead.
struct Row {
    const char* button;
    // Kept as text because it is compared with the form field as sent, and because it is the key
    // into keysRead.
    const char* gameId;
    int screen;
    // Whether the start request carries the extra printer field.
    bool printer;
    const char* timeLeft;   // "" for no clock
    // The field that counts down; it starts equal to the one above and is the one the ticks
    // change.
    const char* remaining;
    // Name of the clock's field. Its state is checked only if the application offers a field of
    // that name.
    const char* clock;
    // Seconds left right after the reply: the draw's length less the seconds already gone, for
    // example 100 - 30 = 70.
    double left;
    double gameTime;
    // The text shown when the server refuses with "Game blocked". It is the terminal's own
    // wording, and it differs between the games.
    const char* blocked;
    const char* badKey;     // a key made unreadable
    // Further fields with the values expected after the reply, for what is peculiar to one game.
    std::vector<std::pair<std::string, Json>> checks;
};

// Built on the first call and then kept, so it does not depend on the order in which global
// objects are set up. A result is split into digits with leading zeros, giving 0 and 7 or 0, 0 and
// 7. The next draw is kept as "18:09", "18:09:00" or the whole date, depending on the game.
const std::vector<Row>& rows() {
    static const std::vector<Row> r = {
        {"Zorla_SingleChance", "85", 3, false, "fortune_time_left", "fortune_time_remaining", "fortuneTimer", 75, 100,
         kAdmin, "fortune_history", {}},
        {"Zorla_DoubleChance", "88", 5, false, "double_time_left", "double_time_remaining", "double_chance_timer", 70,
         100, kAdmin, "double_history",
         {{"double_pos_1", 0}, {"double_pos_2", 7}, {"double_game_count", 1234}, {"next_draw_time", "18:09"},
          {"double_history_doubles", {12}}}},
        {"Zorla_VerizeDovado", "40", 9, false, "tripple_time_left", "tripple_time_remaining", "tripple_chance_timer",
         70, 100, kAdmin, "tripple_history_tripples",
         {{"tripple_pos_1", 0}, {"tripple_pos_2", 0}, {"tripple_pos_3", 7}, {"next_draw_time1", "18:09:00"},
          {"tripple_history_bonus", {1, 2}}}},
        {"Zorla_Pakkojoker", "86", 6, false, "joker_time_left", "joker_time_remaining", "pakkoJoker_timer", 70, 100,
         kAdmin, "history", {{"joker_win_position", 41}, {"joker_game_count", 1234}, {"next_draw_time2", "18:09"}}},
        {"Zorla_sixteenCard", "87", 7, false, "ace_time_left", "ace_time_remaining", "pakkoace_timer", 70, 100,
         kAdmin, "history", {{"ace_win_position", 13}, {"ace_game_count", 1234}, {"next_draw_time3", "18:09:00"}}},
        {"Zorla_FunRoulette", "16", 4, false, "roulette_time_left", "roulette_time_remaining", "roulette_timer", 45, 90,
         kAdmin, "roulette_history", {{"roulette_history", {37, 5}}, {"Roul_gamePlay", 1234}}},
        {"Zorla_AndarBahar", "77", 11, false, "", "", "", 0, 90, kAdmin, "credit", {}},
        {"Zorla_American_Roulette", "37", 12, true, "roulette_time_left", "roulette_time_remaining",
         "am_roulette_timer", 70, 100, kNoServer, "history_bonus",
         {{"roulette_gamePlay", 1234}, {"x_variables", 2}, {"next_draw_time", "18:09:00"},
          {"roulette_historyBonus", {1}}, {"bot_rotation_value", 45}}},
        {"Zorla_HorseRace", "95", 8, false, "hrs_timeLeft", "hrs_remTime", "hrs_gameTimer", 70, 100, kNoServer,
         "history_time", {{"hrs_game_count", 1234}, {"next_draw_time", "2026-03-05 18:09:00"}}},
        {"Zorla_52Cards", "96", 13, false, "card52_time_left", "card52_time_remaining", "card52_timer", 90, 120,
         kNoServer, "times", {{"card52_game_count", 1234}, {"card52_history_time", {"t"}}, {"next_draw_time3", "18:09:00"}}},
    };
    return r;
}

// Carries the row only. The plain TEST cases further down share the name Launch but do not use
// this class.
class Launch : public ::testing::TestWithParam<Row> {};

TEST_P(Launch, RequestMappingAndClock) {
    const Row& row = GetParam();
    Terminal t;
    t.login("op1", "pw", 17, 500);
    t.tap(std::string("Lobby_Pannel.") + row.button);
    Json req = t.lastRequest();
    ASSERT_EQ(Terminal::op(req), "start");
    EXPECT_NE(req.value("url", "").find("/api/start?api_token="), std::string::npos);
    EXPECT_EQ(Terminal::fieldOf(req, "uid"), "17");
    EXPECT_EQ(Terminal::fieldOf(req, "game_id"), row.gameId);
    // "<absent>" is what fieldOf gives for a field that was not sent, so leaving the field out and
    // sending it empty are told apart.
    EXPECT_EQ(Terminal::fieldOf(req, "printer"), row.printer ? "2" : "<absent>");
    EXPECT_EQ(Terminal::fieldOf(req, "dev"), "<absent>");
    // Counting the fields excludes extras: the user id and the game id, plus the printer for the
    // game that has one.
    EXPECT_EQ(req.at("fields").size(), row.printer ? 3u : 2u);

    t.reply(startReply(row.gameId));
    ASSERT_EQ(t.screen(), row.screen);
    // The reply's credit replaces the 500 from the login.
    EXPECT_EQ(t.field("game_balance"), 250.5);
    EXPECT_EQ(t.field("game_time"), row.gameTime);
    for (auto& [name, value] : row.checks) EXPECT_EQ(t.field(name), value) << name;
    // A game without a round clock has nothing more to check.
    if (std::string(row.timeLeft).empty()) return;
    EXPECT_EQ(t.field(row.timeLeft), row.left);
    EXPECT_EQ(t.field(row.remaining), row.left);
    if (t.app->fields.has(row.clock)) {
        Json clock = t.field(row.clock);
        // One tick for each second left, at 1000 milliseconds each, so the clock runs out with the
        // draw.
        EXPECT_EQ(clock.value("repeatCount", -1), row.left);
        EXPECT_EQ(clock.value("delay", -1), 1000);
        EXPECT_TRUE(clock.value("running", false));
    }
    t.advance(1000);
    EXPECT_EQ(t.field(row.remaining), row.left - 1) << "the first tick comes one second after the reply";
}

// Plays every way a start can end without a game. Each case gets its own terminal, since some of
// them end on the login screen with the state reset.
TEST_P(Launch, RefusalsAndFailures) {
    const Row& row = GetParam();
    struct Case {
        std::string body;  // empty: I/O failure
        int screen;
        std::string shown;
    };
    // A complete reply with a single key spoiled, so the failure can only come from that key.
    Json unreadable = startReply(row.gameId);
    unreadable[row.badKey] = "not a list or a number";
    // A plain refusal stays in the lobby and shows the server's text, except "Game blocked", which
    // is replaced by the game's wording. "User blocked" and replies that cannot be read lead to
    // the login screen. A status given as the text "true" starts nothing and shows nothing, and
    // its credit of 1 is not taken.
    const std::vector<Case> cases = {
        {R"({"status":false,"message":"Game blocked"})", kLobbyScreen, row.blocked},
        {R"({"status":false,"message":"Try <i>later</i>"})", kLobbyScreen, "Try <i>later</i>"},
        {R"({"status":false,"message":"User blocked"})", kLoginScreen, ""},
        {"<html>Server Error</html>", kLoginScreen, ""},
        {unreadable.dump(), kLoginScreen, ""},
        {R"({"status":"true","credit":1})", kLobbyScreen, ""},
        {"", kLobbyScreen, ""},
    };
    for (const auto& c : cases) {
        Terminal t;
        t.login("op1", "pw", 17, 500);
        // The lobby's credit request is answered first, so the balance is settled at 500 and the
        // newest request after the press is the start.
        t.reply(t.lastId(), R"({"status":true,"credit":500})");
        t.tap(std::string("Lobby_Pannel.") + row.button);
        if (c.body.empty()) ASSERT_TRUE(t.sim.fail(t.lastId(), false));
        else t.reply(t.lastId(), c.body);
        EXPECT_EQ(t.screen(), c.screen) << c.body;
        if (c.screen == kLobbyScreen) { EXPECT_EQ(t.text("error_txt"), c.shown) << c.body; }
        if (c.screen == kLoginScreen) { EXPECT_EQ(t.field("uid"), 17) << "the start-up reset keeps the user id"; }
        // In the lobby the balance must be untouched by the failed start; on the login screen the
        // reset has put it back to 0.
        EXPECT_EQ(t.field("game_balance"), c.screen == kLobbyScreen ? 500 : 0) << c.body;
        if (!std::string(row.timeLeft).empty()) { EXPECT_EQ(t.field(row.timeLeft), 0) << c.body; }
    }
}

// The keys each game's start reply must carry: exactly those its rules read.
const std::map<std::string, std::vector<std::string>>& keysRead() {
    // The names differ between games: 85 and 16 read the seconds gone from fortune_time and
    // roulette_time, the others from time. Games 16 and 96 list no game_time because the length of
    // their draw is fixed, and 77 reads nothing but the credit.
    static const std::map<std::string, std::vector<std::string>> k = {
        {"85", {"credit", "win_position", "fortune_history", "bonus_history", "time_history", "game_time",
                "fortune_time", "game_play", "next_draw"}},
        {"88", {"credit", "win_position", "double_history_andar", "double_history_bahar", "double_history",
                "bonus_history", "time_history", "game_time", "time", "game_play", "next_draw"}},
        {"40", {"credit", "win_position", "tripple_history_singles", "tripple_history_doubles",
                "tripple_history_tripples", "bonus_history", "time_history", "game_time", "time", "next_draw"}},
        {"86", {"credit", "win_position", "history", "bonus_history", "time_history", "game_time", "time",
                "game_play", "next_draw"}},
        {"87", {"credit", "win_position", "history", "bonus_history", "time_history", "game_time", "time",
                "game_play", "next_draw"}},
        {"16", {"credit", "roulette_total_bet", "roulette_won_amount", "game_play", "win_position",
                "bot_rotation_value", "roulette_history", "roulette_time"}},
        {"77", {"credit"}},
        {"37", {"credit", "game_play", "win_position", "history", "history_bonus", "history_time", "bonus",
                "game_time", "time", "next_draw"}},
        {"95", {"credit", "history", "history_bonus", "history_time", "game_time", "time", "game_play",
                "next_draw"}},
        {"96", {"credit", "win_position", "history", "times", "history_bonus", "time", "game_play", "next_draw"}},
    };
    return k;
}

// One rule for every game: a start reply must carry every key the game
// reads (one that is missing makes the reply unreadable: nothing is
// applied and the login screen shows), and no key the game does not read is
// needed. A next draw sent as null is empty text.
TEST_P(Launch, EveryKeyTheGameReadsIsRequiredAndNoOther) {
    const Row& row = GetParam();
    const std::vector<std::string>& keys = keysRead().at(row.gameId);
    // Starts with the status alone and takes over only the listed keys, so a key that is read but
    // not listed makes the first launch fail.
    Json exact{{"status", true}};
    const Json full = startReply(row.gameId);
    // at() throws when the full reply lacks a listed key, so a misspelt name in the table cannot
    // go unnoticed.
    for (const auto& k : keys) exact[k] = full.at(k);
    // The caller supplies the terminal, so it can prepare fields before the launch and look at
    // them afterwards.
    auto launch = [&row](const Json& reply, Terminal& t) {
        t.login();
        t.tap(std::string("Lobby_Pannel.") + row.button);
        t.reply(reply);
    };
    {
        Terminal t;
        launch(exact, t);
        EXPECT_EQ(t.screen(), row.screen) << "the game's own keys are enough";
        EXPECT_EQ(t.field("game_balance"), 250.5);
    }
    for (const auto& k : keys) {
        SCOPED_TRACE(k);
        Json reply = exact;
        // Leaves out one key at a time, each on a new terminal, so every key is shown to be needed
        // by itself.
        reply.erase(k);
        Terminal t;
        launch(reply, t);
        EXPECT_EQ(t.screen(), kLoginScreen);
        if (!std::string(row.timeLeft).empty()) { EXPECT_EQ(t.field(row.timeLeft), 0); }
    }
    if (exact.contains("next_draw")) {
        Json reply = exact;
        reply["next_draw"] = nullptr;
        Terminal t;
        // Which of the four fields a game writes is not in its row. All are set to "old", and a
        // field that has changed afterwards must be empty text.
        t.app->next_draw_time = t.app->next_draw_time1 = t.app->next_draw_time2 = t.app->next_draw_time3 = "old";
        launch(reply, t);
        EXPECT_EQ(t.screen(), row.screen);
        for (const char* f : {"next_draw_time", "next_draw_time1", "next_draw_time2", "next_draw_time3"})
            if (t.field(f) != "old") { EXPECT_EQ(t.field(f), "") << f; }
    }
}

// Seconds beyond a day each way, and a result outside the game's range,
// make the reply unreadable: nothing is applied and the login screen shows.
TEST_P(Launch, NumbersOutOfRangeMakeTheReplyUnreadable) {
    const Row& row = GetParam();
    if (std::string(row.timeLeft).empty()) return;
    const std::string id = row.gameId;
    // The name under which this game reads the seconds already gone.
    const std::string gone = id == "85" ? "fortune_time" : id == "16" ? "roulette_time" : "time";
    // A day has 86400 seconds, so 86401 and -86400.5 lie just outside the limit on either side.
    // The value "1e300" comes as text, which has to pass the same range check as a number.
    std::vector<std::pair<std::string, Json>> cases = {
        {gone, -1e308}, {gone, 86401}, {gone, "1e300"}, {gone, -86400.5},
    };
    if (id != "16" && id != "96") {  // the two games of a fixed draw length read none
        cases.push_back({"game_time", 1e308});
        // This is 2 to the power of 64, plus 1, which no 64-bit integer can hold.
        cases.push_back({"game_time", Json::parse("18446744073709551617")});
    }
    // The first number after each game's last result: game 88 has results 0 to 99, so 100 is
    // refused. Game 95 has no entry because it reads no win_position.
    const std::map<std::string, int> pastTheLast = {{"85", 10}, {"88", 100}, {"40", 1000}, {"87", 53},
                                                    {"96", 52}, {"16", 38},  {"37", 38}, {"86", 44}};
    // Three kinds of bad result: one past the end, a negative one and one that is not whole.
    if (auto it = pastTheLast.find(id); it != pastTheLast.end())
        for (Json v : {Json(it->second), Json(-1), Json(2.5)}) cases.push_back({"win_position", v});
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key + " = " + value.dump());
        // A fresh full reply for each case, so that exactly one value is wrong at a time.
        Json reply = startReply(row.gameId);
        reply[key] = value;
        Terminal t;
        t.login();
        t.tap(std::string("Lobby_Pannel.") + row.button);
        t.reply(reply);
        EXPECT_EQ(t.screen(), kLoginScreen);
        EXPECT_EQ(t.field(row.timeLeft), 0);
    }
}

// The button's name becomes the test's suffix, so each row needs a button of its own, written with
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lobby, Launch, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.button); });

// Dazuvezu Dudurodo writes the wheel angle it shares with Fun Roulette when
// the reply carries it, and never needs it: without it the field stays.
TEST(Launch, DazuvezuDudurodoLeavesTheSharedWheelAngleWhenTheReplyHasNone) {
    Json reply = startReply();
    reply.erase("bot_rotation_value");
    Terminal t;
    t.login();
    // Set to 30 beforehand, which differs from the 45 that the common reply carries, so an
    // untouched field can be told from a written one.
    t.app->game<games::fun_roulette::FunRouletteGame>().bot_rotation_value = 30;
    t.tap("Lobby_Pannel.Zorla_American_Roulette");
    t.reply(reply);
    EXPECT_EQ(t.screen(), 12);
    EXPECT_EQ(t.field("bot_rotation_value"), 30);
}

TEST(Launch, LiveWheelShowsAtOnceAndDropsAPendingStart) {
    Terminal t;
    t.login();
    t.tap("Lobby_Pannel.Zorla_Pakkojoker");
    // The start request of the first game stays out while the second button is pressed.
    const std::uint64_t pending = t.lastId();
    const std::size_t before = t.requests().size();
    t.tap("Lobby_Pannel.Zorla_VerizeDovadoTimer");
    EXPECT_EQ(t.screen(), kTripleChanceTimerScreen);
    EXPECT_EQ(t.requests().size(), before) << "no start request";
    // A full, valid reply, dropped only because the lobby visit that asked for it is over. The
    // clock field of that game therefore stays at 0.
    t.reply(pending, startReply().dump());
    EXPECT_EQ(t.screen(), kTripleChanceTimerScreen);
    EXPECT_EQ(t.field("joker_time_left"), 0);
}

TEST(Launch, TwoPressesTheSecondReplyIsDropped) {
    Terminal t;
    t.login();
    t.tap("Lobby_Pannel.Zorla_DoubleChance");
    const std::uint64_t first = t.lastId();
    t.tap("Lobby_Pannel.Zorla_HorseRace");
    const std::uint64_t second = t.lastId();
    ASSERT_NE(first, second);
    // The first reply opens its game and so ends the lobby visit to which both requests belong.
    t.reply(first, startReply().dump());
    ASSERT_EQ(t.screen(), kDoubleChanceScreen);
    Json late = startReply();
    // Marks the late reply: had it been applied, the balance would be 1 instead of 250.5.
    late["credit"] = 1;
    t.reply(second, late.dump());
    EXPECT_EQ(t.screen(), kDoubleChanceScreen);
    EXPECT_EQ(t.field("hrs_timeLeft"), 0);
    EXPECT_EQ(t.field("game_balance"), 250.5);
}

// A press of a game button whose start request is out sends nothing; the
// outcome (a refusal, a failure) frees the button, and so does a new visit
// of the lobby.
TEST(Launch, APressWhoseStartRequestIsOutSendsNothing) {
    Terminal t;
    t.login();
    // Only the first of these presses sends a request; the other two find it still out.
    for (int k = 0; k < 3; ++k) t.tap("Lobby_Pannel.Zorla_DoubleChance");
    EXPECT_EQ(t.countOp("start"), 1u);
    const std::uint64_t doubles = t.lastId();
    t.tap("Lobby_Pannel.Zorla_HorseRace");
    EXPECT_EQ(t.countOp("start"), 2u) << "another game's button is another request";
    const std::uint64_t horses = t.lastId();
    // Fails only the first game's request. The other game's request stays out and is answered at
    // the very end.
    ASSERT_TRUE(t.sim.fail(doubles, false));
    t.tap("Lobby_Pannel.Zorla_DoubleChance");
    EXPECT_EQ(t.countOp("start"), 3u) << "the failure freed it";
    t.reply(t.lastId(), R"({"status":false,"message":"Game blocked"})");
    EXPECT_EQ(t.text("error_txt"), kAdmin);
    t.tap("Lobby_Pannel.Zorla_DoubleChance");
    EXPECT_EQ(t.countOp("start"), 4u) << "so did the refusal";
    // A new visit of the lobby while a request is still out.
    t.app->showScreen(kLobbyScreen);
    // The horse race's first request is still unanswered, yet the press sends a fifth one: the
    // block lasts only as long as the lobby visit.
    t.tap("Lobby_Pannel.Zorla_HorseRace");
    EXPECT_EQ(t.countOp("start"), 5u);
    t.reply(horses, startReply().dump());
    EXPECT_EQ(t.screen(), kLobbyScreen) << "the reply of the visit that ended is dropped";
}

// Clock lengths at the edges: fixed draw lengths and seconds already gone.
TEST(Launch, ClockLengths) {
    struct Case {
        const char* button;
        // Laid over the common reply, so only the named keys differ from it.
        Json changes;
        const char* clock;
        int repeats;
        double gameTime;
    };
    // The 52 card game ignores the game_time of 90 and counts from its fixed 120, so 120 - 100
    // leaves 20. Fun Roulette's clock runs within a minute, 60 - 45 = 15 and 60 - 57 = 3, while
    // its game_time is still 90. In the last row 90 - 95 would be negative, and the clock gets one
    // tick instead.
    const std::vector<Case> cases = {
        {"Zorla_52Cards", {{"game_time", 90}, {"time", 100}}, "card52_timer", 20, 120},
        {"Zorla_FunRoulette", {{"roulette_time", 45}}, "roulette_timer", 15, 90},
        {"Zorla_FunRoulette", {{"roulette_time", 57}}, "roulette_timer", 3, 90},
        {"Zorla_DoubleChance", {{"game_time", 90}, {"time", 30}}, "double_chance_timer", 60, 90},
        {"Zorla_DoubleChance", {{"game_time", 90}, {"time", 95}}, "double_chance_timer", 1, 90},
    };
    for (const auto& c : cases) {
        Terminal t;
        t.login();
        t.tap(std::string("Lobby_Pannel.") + c.button);
        Json reply = startReply();
        reply.update(c.changes);
        t.reply(reply);
        EXPECT_EQ(t.field(c.clock).value("repeatCount", -1), c.repeats) << c.button << c.changes;
        EXPECT_EQ(t.field("game_time"), c.gameTime) << c.button;
    }
}

// ------------------------------------------------------------------ Fun Roulette

TEST(FunRouletteLaunch, BoardOrderAndStakeKeys) {
    const auto& stems = games::fun_roulette::boardStems();
    ASSERT_EQ(stems.size(), 160u);
    // A set drops duplicates, so an equal size means that no two board places share a stem. Two
    // places with one stem would read the same stake from the reply.
    EXPECT_EQ(std::set<std::string>(stems.begin(), stems.end()).size(), 160u);
    // Samples the edges of each group. Number n stands at index n + 3, up to 36 at index 39, and
    // 00 follows at 40. Corners fill 103 to 124, streets start at 125 and lines at 137, so a stem
    // inserted or lost in between shifts a later entry and fails.
    const std::vector<std::pair<int, std::string>> keys = {
        {0, "trio_1_value"},           {3, "pt0_value"},           {20, "pt17_value"},
        {39, "pt36_value"},            {40, "pt00_value"},         {41, "split_0_1_value"},
        {43, "split_2_00_value"},      {44, "split_3_00_value"},   {45, "split_0_00_value"},
        {46, "split_1_2_value"},       {69, "split_35_36_value"},  {70, "split_1_4_value"},
        {81, "split_2_5_value"},       {102, "split_33_36_value"}, {103, "corner_1_2_4_5_value"},
        {124, "corner_32_33_35_36_value"}, {125, "street_1_value"}, {137, "line_1_value"},
        {148, "column_1_value"},       {151, "twelve_1_value"},    {154, "first_1to18_value"},
        {155, "first_19to36_value"},   {156, "odd_value"},         {158, "red_value"},
        {159, "black_value"},
    };
    for (auto& [i, key] : keys) EXPECT_EQ(games::fun_roulette::stakeKey(i), key) << i;
}

TEST(FunRouletteLaunch, RestoresTheDrawsStakes) {
    struct Case {
        Json changes;
        bool accepted;
        // Board index and amount of each stake expected; all other places must be 0.
        std::vector<std::pair<int, double>> stakes;
        std::string info;
    };
    // In the second row the four stakes that count, 20 + 10 + 5 + 3, make the total of 38, and the
    // 10 comes as text and is still read as a number. A total of 0 asks for a bet, and a win
    // amount shows the congratulation; neither counts as an accepted bet.
    const std::vector<Case> cases = {
        {{{"roulette_total_bet", 0}, {"roulette_won_amount", 0}, {"roulette_time", 20}},
         false,
         {},
         "Please Bet to Start Game . Minimum Bet = 1"},
        {{{"roulette_total_bet", 38},
          {"pt17_value", 20},
          {"red_value", "10"},
          {"pt00_value", 5},
          {"split_0_00_value", 3},
          {"split_0_37_value", 99},
          {"pt37_value", 99}},
         true,
         {{20, 20}, {158, 10}, {40, 5}, {45, 3}},
         ""},
        {{{"roulette_won_amount", 50}}, false, {}, "Congratulation!!! you Win."},
    };
    for (const auto& c : cases) {
        Terminal t;
        t.login();
        t.tap("Lobby_Pannel.Zorla_FunRoulette");
        Json reply = startReply();
        reply.update(c.changes);
        t.reply(reply);
        ASSERT_EQ(t.screen(), kFunRouletteScreen) << c.changes;
        EXPECT_EQ(t.field("roulette_bet_accepted"), c.accepted);
        // The previous total starts equal to the total restored from the reply.
        EXPECT_EQ(t.field("roulette_previous_total"), t.field("roulette_total_bet"));
        EXPECT_EQ(t.field("roulette_win_position"), 7);
        EXPECT_EQ(t.field("bot_rotation_value"), 45);
        Json stakes = t.field("roulette_bet_array");
        ASSERT_EQ(stakes.size(), 160u);
        // The single places are compared first, then the sum over the whole board. The sum catches
        // an amount that landed on a place not listed, such as either of the two 99s.
        double sum = 0;
        for (auto& s : stakes) sum += s.get<double>();
        double expected = 0;
        for (auto& [i, v] : c.stakes) {
            EXPECT_EQ(stakes.at(i), v) << i;
            expected += v;
        }
        EXPECT_EQ(sum, expected) << "keys writing 00 as 37 are not read";
        EXPECT_EQ(t.text("roulette_info_txt"), c.info);
    }
}

TEST(FunRouletteLaunch, AStakeThatIsNoNumberMakesTheReplyUnreadable) {
    Terminal t;
    t.login();
    t.tap("Lobby_Pannel.Zorla_FunRoulette");
    Json reply = startReply();
    reply["odd_value"] = Json::array();
    t.reply(reply);
    EXPECT_EQ(t.screen(), kLoginScreen);
    // The list is still empty, not 160 zeros: the reply is turned down before any part of it
    // reaches the game's state.
    EXPECT_EQ(t.field("roulette_bet_array"), Json::array());
}

TEST(FunRouletteLaunch, DrawsFollowEachOtherOnTheTerminalsClock) {
    Terminal t;
    t.login();
    t.tap("Lobby_Pannel.Zorla_FunRoulette");
    Json reply = startReply();
    // With 58 of the 60 seconds gone, two ticks remain in this draw.
    reply["roulette_time"] = 58;
    t.reply(reply);
    t.advance(2000);
    Json clock = t.field("roulette_timer");
    // After those two seconds the clock has been started again for a full minute with no further
    // reply from the server.
    EXPECT_EQ(clock.value("repeatCount", -1), 60);
    EXPECT_TRUE(clock.value("running", false));
    t.advance(1000);
    // The new draw counts down from 60, so one second later 59 is left.
    EXPECT_EQ(t.field("roulette_time_remaining"), 59);
}

}  // namespace
}  // namespace shell::testing
