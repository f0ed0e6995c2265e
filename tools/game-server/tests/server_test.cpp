// Tests of the simulated game server's logic at a clock the test moves.
#include <gtest/gtest.h>

#include "core/server.h"

namespace gs {
namespace {

// 1 800 000 000 s is a multiple of 60, 90 and 120, so every game's draw starts there.
constexpr int64_t kDrawStart = 1800000000LL;

// Tests the game server's logic in memory: requests go straight to GameServer::handle, and the
// time is nowMs_, which a test sets instead of waiting. The usual path is to log in, move the
// clock into a draw, fix its result through the admin route, place a bet, move the clock past the
// end and then ask for the win, take or claim it. The result has to be fixed before its draw ends.
// Later blocks cover boards of several lists, the roulette restored at start, and the card game,
// partly by direct calls on the server.
class ServerTest : public ::testing::Test {
 protected:
  ServerTest() : server_(makeConfig(), accounts(), [this] { return nowMs_; }) {}

  // The fixed seed makes unforced results repeatable, and a grace of 0 puts the close of betting
  // exactly ten seconds before the draw ends.
  static Config makeConfig() {
    Config c;
    c.seed = 42;
    c.closeGraceMs = 0;
    return c;
  }
  // Account 17 starts with 5000 and account 18 with 100; the balances expected in the tests are
  // worked out from these.
  static std::vector<Account> accounts() {
    return parseAccounts(Json::parse(R"([
      {"username":"demo","password":"demo1234","uid":17,"credit":5000,"name":"Demo Agent","stocke":"S1",
       "welcome_message":"Hello <all>"},
      {"username":"other","password":"otherpass","uid":18,"credit":100,"name":"Other","stocke":"S2",
       "welcome_message":""}])"));
  }

  // Puts the clock at the given second of the current 90-s draw of game 85.
  void atSecond(int second) { nowMs_ = (kDrawStart + second) * 1000; }
  void advance(int seconds) { nowMs_ += seconds * 1000LL; }

  // Sends one API request and returns the whole reply, including a drop flag, a delay or a body
  // that is not JSON. The token travels in the query, apart from the form fields.
  Reply raw(const std::string& op, Fields fields, const std::string& token = "") {
    Request r;
    r.path = "/api/" + op;
    if (!token.empty()) r.query["api_token"] = token;
    r.fields = std::move(fields);
    return server_.handle(r);
  }
  // For replies that must be JSON. Without JSON the test is marked as failed and a null value
  // returned, so lookups by key in the caller yield null instead of crashing.
  Json call(const std::string& op, Fields fields, const std::string& token) {
    Reply r = raw(op, std::move(fields), token);
    EXPECT_TRUE(r.json.has_value()) << op << ": " << r.body;
    return r.json.value_or(Json());
  }
  // Logs in and returns the session token, or empty text when the login is refused, which some
  // tests use as the check itself.
  std::string login(const std::string& user = "demo", const std::string& password = "demo1234") {
    Json j = call("login", {{"username", user}, {"password", password}, {"store_id", "a1b2"}, {"dev", "2"}}, "");
    return j.value("api_token", std::string());
  }
  // Posts JSON to a /sim/ route and expects it to succeed; refusals are tested with hand-made
  // requests instead.
  Json admin(const std::string& op, const Json& body) {
    Request r;
    r.path = "/sim/" + op;
    r.body = body.dump();
    Reply reply = server_.handle(r);
    EXPECT_EQ(reply.httpStatus, 200) << reply.body;
    return *reply.json;
  }
  // Bets on game 85. The balance of 999999 and the total of 1 are wrong on purpose, to show that
  // they have no influence. printStat "1" leaves a win to be claimed, "2" has it claimed
  // automatically at the draw.
  Json bet(const std::string& token, const std::string& values, const std::string& printStat = "1",
           const std::string& uid = "17") {
    return call("bet",
                {{"uid", uid}, {"game_id", "85"}, {"dev", "2"}, {"bet_values", values},
                 {"current_balance", "999999"}, {"total_bet", "1"}, {"print_stat", printStat}},
                token);
  }
  // Reads the account directly, without a request that might change it.
  double credit(const std::string& user) { return server_.account(user)->credit; }
  Fields ticketFields(const std::string& id) { return {{"uid", "17"}, {"game_id", "85"}, {"dev", "2"}, {"unique_id", id}}; }

  // Must stay declared before server_: members are initialised in this order, and the server is
  // given a clock that reads this value.
  int64_t nowMs_ = kDrawStart * 1000;
  GameServer server_;
};

TEST_F(ServerTest, LoginChecksThePasswordAndGivesAFreshTokenEachTime) {
  Json refused = call("login", {{"username", "demo"}, {"password", "wrong"}}, "");
  EXPECT_EQ(refused["status"], false);
  EXPECT_EQ(refused["message"], "Invalid username or password");
  EXPECT_FALSE(refused.contains("api_token"));
  // An unknown user is refused even with a password that is right for somebody else.
  EXPECT_EQ(call("login", {{"username", "nobody"}, {"password", "demo1234"}}, "")["status"], false);

  Json good = call("login", {{"username", "demo"}, {"password", "demo1234"}}, "");
  EXPECT_EQ(good["status"], true);
  EXPECT_EQ(good["version"], "4.0");
  EXPECT_EQ(good["uid"], 17);
  EXPECT_EQ(good["credit"], 5000);
  EXPECT_EQ(good["name"], "Demo Agent");
  EXPECT_EQ(good["stocke"], "S1");
  EXPECT_EQ(good["welcome_message"], "Hello <all>");
  std::string first = good["api_token"];
  std::string second = login();
  EXPECT_GE(first.size(), 32u);
  EXPECT_NE(first, second);
  // A new login ends the earlier session.
  EXPECT_EQ(call("credit", {}, first)["msg"], "Expired");
  EXPECT_EQ(call("credit", {}, second)["credit"], 5000);
}

TEST_F(ServerTest, ReplyVersionCanBeChanged) {
  Config c = makeConfig();
  c.replyVersion = "4.1";
  // A server of its own, because the fixture's one was already built with the default version.
  GameServer other(c, accounts(), [this] { return nowMs_; });
  Request r;
  r.path = "/api/login";
  r.fields = {{"username", "demo"}, {"password", "demo1234"}};
  EXPECT_EQ((*other.handle(r).json)["version"], "4.1");
}

TEST_F(ServerTest, EveryOperationChecksTheTokenAndTheUid) {
  std::string token = login();
  // Both sessions stay valid side by side, since they belong to different users.
  std::string otherToken = login("other", "otherpass");
  const std::vector<std::string> withUid = {"start", "bet", "win", "take", "claimall", "cancelbet", "reprint"};
  for (const std::string& op : withUid) {
    Fields f{{"uid", "17"}, {"game_id", "85"}, {"dev", "2"}};
    Json noToken = call(op, f, "");
    EXPECT_EQ(noToken["status"], false) << op;
    // The start reply carries its error text under "message", the other six operations under
    // "msg".
    std::string key = op == "start" ? "message" : "msg";
    EXPECT_EQ(noToken[key], "Expired") << op;
    EXPECT_EQ(call(op, f, "not-a-token")[key], "Expired") << op;
    // uid 17 with the other user's token: not its own user.
    EXPECT_EQ(call(op, f, otherToken)[key], "Invalid user") << op;
    // A missing uid is refused just like a wrong one.
    f.erase("uid");
    EXPECT_EQ(call(op, f, token)[key], "Invalid user") << op;
  }
  for (std::string op : {"credit", "time", "drawtime", "gamesummary", "report", "changepassword"})
    EXPECT_EQ(call(op, {{"game_id", "85"}}, "")["msg"], "Expired") << op;
  // Token and uid are valid here, so the unknown game is what remains to be refused.
  EXPECT_EQ(call("start", {{"uid", "17"}, {"game_id", "99"}}, token)["message"], "Invalid game");
}

TEST_F(ServerTest, ChangePasswordNeedsTheOldOneAndTheNewOneWorksAtLogin) {
  std::string token = login();
  Json wrong = call("changepassword", {{"old_password", "nope"}, {"new_password", "fresh123"}}, token);
  EXPECT_EQ(wrong["status"], false);
  EXPECT_EQ(wrong["msg"], "Old password is wrong");
  // An empty new password is refused and changes nothing: the next call still passes with the old
  // one.
  EXPECT_EQ(call("changepassword", {{"old_password", "demo1234"}, {"new_password", ""}}, token)["status"], false);
  EXPECT_EQ(call("changepassword", {{"old_password", "demo1234"}, {"new_password", "fresh123"}}, token)["status"],
            true);
  EXPECT_TRUE(login("demo", "demo1234").empty());
  EXPECT_FALSE(login("demo", "fresh123").empty());
}

TEST_F(ServerTest, StartRepliesCarryEachGamesKeys) {
  std::string token = login();
  atSecond(30);
  struct Case {
    std::string game;
    std::vector<std::string> keys;
    std::vector<std::string> absent;
  };
  // Keys common to the timed games; the table below adds those particular to a game. Game 85
  // reports its seconds as fortune_time, so "time" must be absent there.
  const std::vector<std::string> timed = {"status", "credit", "game_play", "win_position", "game_time", "next_draw"};
  const std::vector<Case> cases = {
      {"85", {"fortune_time", "fortune_history", "bonus_history", "time_history"}, {"time"}},
      {"88", {"time", "double_history_andar", "double_history_bahar", "double_history", "bonus_history", "time_history"}, {}},
      {"40", {"time", "tripple_history_singles", "tripple_history_doubles", "tripple_history_tripples", "bonus_history", "time_history"}, {}},
      {"86", {"time", "history", "bonus_history", "time_history"}, {}},
      {"87", {"time", "history", "bonus_history", "time_history"}, {}},
      {"96", {"time", "history", "times", "history_bonus"}, {}},
      {"37", {"time", "history", "history_bonus", "history_time", "bonus"}, {}},
      {"95", {"time", "history", "history_bonus", "history_time"}, {}},
  };
  for (const auto& c : cases) {
    Json r = call("start", {{"uid", "17"}, {"game_id", c.game}}, token);
    for (const auto& k : timed) EXPECT_TRUE(r.contains(k)) << c.game << " lacks " << k;
    for (const auto& k : c.keys) EXPECT_TRUE(r.contains(k)) << c.game << " lacks " << k;
    for (const auto& k : c.absent) EXPECT_FALSE(r.contains(k)) << c.game << " has " << k;
    // "YYYY-MM-DD HH:MM:SS" has 19 characters.
    EXPECT_EQ(r["next_draw"].get<std::string>().size(), 19u) << c.game;
  }
  Json v = call("start", {{"uid", "17"}, {"game_id", "85"}}, token);
  // fortune_time counts the seconds gone, not those left; a draw of 90 seconds at second 30 would
  // have 60 left.
  EXPECT_EQ(v["fortune_time"], 30);
  EXPECT_EQ(v["game_time"], 90);
  EXPECT_EQ(v["fortune_history"].size(), 10u);
  // Histories start with the newest draw, so their first entry is the last winning position.
  EXPECT_EQ(v["fortune_history"][0], v["win_position"]);
  EXPECT_EQ(v["next_draw"], formatDateTime(kDrawStart + 90));
  EXPECT_EQ(call("start", {{"uid", "17"}, {"game_id", "96"}}, token)["game_time"], 120);

  Json roulette = call("start", {{"uid", "17"}, {"game_id", "16"}}, token);
  EXPECT_EQ(roulette["roulette_time"], 30);
  EXPECT_EQ(roulette["roulette_total_bet"], 0);
  EXPECT_TRUE(roulette.contains("pt00_value"));
  EXPECT_TRUE(roulette.contains("split_0_00_value"));
  EXPECT_TRUE(roulette.contains("black_value"));
  int stakeKeys = 0;
  // Counts the keys ending in "_value", leaving out bot_rotation_value, which is no stake. The
  // length test comes before substr so that its start cannot wrap below zero.
  for (auto it = roulette.begin(); it != roulette.end(); ++it)
    if (it.key() != "bot_rotation_value" && it.key().size() > 6 &&
        it.key().substr(it.key().size() - 6) == "_value")
      ++stakeKeys;
  EXPECT_EQ(stakeKeys, 160);

  // The card game's start reply has just these two keys; its timing comes over the socket.
  Json ab = call("start", {{"uid", "17"}, {"game_id", "77"}}, token);
  EXPECT_EQ(ab, (Json{{"status", true}, {"credit", 5000}}));
}

TEST_F(ServerTest, DrawLengthFollowsTheCommandLine) {
  Config c = makeConfig();
  c.drawSeconds["85"] = 30;
  GameServer s(c, accounts(), [this] { return nowMs_; });
  nowMs_ = (kDrawStart + 40) * 1000;
  // With draws of 30 seconds, second 40 is 10 seconds into the second draw. Game 86 keeps its
  // default length and is still in its first.
  EXPECT_EQ(s.secondsGone(*findGame("85")), 10);
  EXPECT_EQ(s.drawSeconds(*findGame("85")), 30);
  EXPECT_EQ(s.secondsGone(*findGame("86")), 40);
}

TEST_F(ServerTest, BetRecomputesTheTotalAndIgnoresTheTerminalsFigures) {
  std::string token = login();
  atSecond(20);
  Json r = bet(token, "[0,2,0,0,0,0,0,0,0,5]");
  ASSERT_EQ(r["status"], true) << r;
  // The server adds up the stakes itself, 2 + 5 = 7, and takes that from the balance: 5000 - 7 =
  // 4993.
  EXPECT_EQ(r["total_bet"], 7);
  EXPECT_EQ(r["play_details"], Json::parse("[0,2,0,0,0,0,0,0,0,5]"));
  EXPECT_EQ(r["draw_time"], formatDateTime(kDrawStart + 90));
  EXPECT_EQ(r["bet_time"], formatDateTime(kDrawStart + 20));
  EXPECT_FALSE(r["unique_id"].get<std::string>().empty());
  EXPECT_EQ(credit("demo"), 4993);
  ASSERT_EQ(server_.tickets().size(), 1u);
  EXPECT_EQ(server_.tickets()[0].total, 7);
}

TEST_F(ServerTest, BetRefusesBadStakes) {
  std::string token = login();
  atSecond(20);
  // The cases cover a list too short, one too long, a negative stake hidden in a positive sum, a
  // fraction, text that is no JSON, a total below 2 and a total above the balance of 5000.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[1,1,1]", "Invalid bet"},
      {"[0,0,0,0,0,0,0,0,0,0,2]", "Invalid bet"},
      {"[-5,10,0,0,0,0,0,0,0,0]", "Invalid bet"},
      {"[1.5,1,0,0,0,0,0,0,0,0]", "Invalid bet"},
      {"not json", "Invalid bet"},
      {"[1,0,0,0,0,0,0,0,0,0]", "Bet must be 2 or more"},
      {"[6000,0,0,0,0,0,0,0,0,0]", "Insufficient balance"},
  };
  for (const auto& [values, msg] : cases) {
    Json r = bet(token, values);
    EXPECT_EQ(r["status"], false) << values;
    EXPECT_EQ(r["msg"], msg) << values;
  }
  // The stakes are valid here; the print_stat of "3" is what gets refused.
  EXPECT_EQ(bet(token, "[1,1,0,0,0,0,0,0,0,0]", "3")["msg"], "Invalid bet");
  // Checked after the whole series: a refused bet may neither charge the account nor leave a
  // ticket.
  EXPECT_EQ(credit("demo"), 5000);
  EXPECT_TRUE(server_.tickets().empty());
}

TEST_F(ServerTest, BettingClosesTenSecondsBeforeTheDrawEnds) {
  std::string token = login();
  atSecond(79);  // 11 s left
  EXPECT_EQ(bet(token, "[2,0,0,0,0,0,0,0,0,0]")["status"], true);
  atSecond(80);  // 10 s left
  Json r = bet(token, "[2,0,0,0,0,0,0,0,0,0]");
  EXPECT_EQ(r["status"], false);
  EXPECT_EQ(r["msg"], "Betting closed");
  // Just the first bet was charged: 5000 - 2.
  EXPECT_EQ(credit("demo"), 4998);
  atSecond(90);  // the next draw is open
  EXPECT_EQ(bet(token, "[2,0,0,0,0,0,0,0,0,0]")["status"], true);
}

TEST_F(ServerTest, CloseGraceTakesTheTerminalsCloseSecondTicket) {
  Config c = makeConfig();
  c.closeGraceMs = 2000;
  GameServer s(c, accounts(), [this] { return nowMs_; });
  const GameInfo& g = *findGame("85");
  // A grace of 2000 ms moves the close from second 80 to second 82, so 80.5 is still open while
  // exactly 82 is closed.
  nowMs_ = (kDrawStart + 80) * 1000 + 500;  // 9.5 s left
  EXPECT_TRUE(s.bettingOpen(g, s.currentDraw(g)));
  nowMs_ = (kDrawStart + 82) * 1000;  // 8 s left
  EXPECT_FALSE(s.bettingOpen(g, s.currentDraw(g)));
}

TEST_F(ServerTest, TicketsOfOthersAreRefused) {
  std::string token = login();
  std::string otherToken = login("other", "otherpass");
  atSecond(20);
  std::string mine = bet(token, "[2,0,0,0,0,0,0,0,0,0]")["unique_id"];
  // The bet needs uid 18 to match the other user's token.
  std::string theirs = bet(otherToken, "[2,0,0,0,0,0,0,0,0,0]", "1", "18")["unique_id"];
  for (std::string op : {"take", "cancelbet", "reprint"}) {
    Json r = call(op, ticketFields(theirs), token);
    EXPECT_EQ(r["status"], false) << op;
    EXPECT_EQ(r["msg"], "Invalid Ticket ID") << op;
    // A user's own ticket is also refused when the request names another game, with the same
    // message as a foreign or unknown ticket.
    Fields wrongGame = ticketFields(mine);
    wrongGame["game_id"] = "86";
    EXPECT_EQ(call(op, wrongGame, token)["msg"], "Invalid Ticket ID") << op;
    EXPECT_EQ(call(op, ticketFields("12345"), token)["msg"], "Invalid Ticket ID") << op;
  }
  EXPECT_EQ(call("reprint", ticketFields(mine), token)["status"], true);
  // 100 - 2: the refused take and cancel attempts left the other user's money and ticket alone.
  EXPECT_EQ(credit("other"), 98);
}

TEST_F(ServerTest, WinWaitsWhileTheDrawIsClosedThenGivesTheResultAndWin) {
  std::string token = login();
  atSecond(20);
  // Fixed while the draw is still open; the result of a finished draw cannot be set.
  admin("result", {{"game_id", "85"}, {"result", 3}, {"bonus", 2}});
  std::string id = bet(token, "[0,0,0,5,0,0,0,0,0,1]")["unique_id"];
  Fields f{{"uid", "17"}, {"game_id", "85"}, {"dev", "2"}};
  // Between the close at second 80 and the end at 90 there is no result to give, so the terminal
  // is told to wait.
  atSecond(85);
  EXPECT_EQ(call("win", f, token), (Json{{"status", "wait"}}));
  atSecond(91);
  Json w = call("win", f, token);
  EXPECT_EQ(w["status"], true);
  EXPECT_EQ(w["winNumber"], 3);
  EXPECT_EQ(w["double_bonus"], 2);
  // Slot 3 holds 5 points, a hit pays 9 for 1 and the bonus is 2, so 5 * 9 * 2 = 90. The point on
  // slot 9 loses.
  EXPECT_EQ(w["winAmount"], 5 * 9 * 2);
  EXPECT_EQ(w["history"][0], 3);
  EXPECT_EQ(w["bonus_history"][0], 2);
  // Second 91 belongs to the next draw, which ends at 180.
  EXPECT_EQ(w["next_draw"], formatDateTime(kDrawStart + 180));
  // Not auto-claimed: the balance waits for the take.
  EXPECT_EQ(w["credit"], 5000 - 6);
  Json t = call("take", ticketFields(id), token);
  EXPECT_EQ(t["status"], true);
  EXPECT_EQ(t["total_won"], 90);
  EXPECT_EQ(t["balance"], 5000 - 6 + 90);
  // A second take is refused, which keeps the win from being credited twice.
  EXPECT_EQ(call("take", ticketFields(id), token)["msg"], "Already Claimed");
  EXPECT_EQ(credit("demo"), 5084);
}

TEST_F(ServerTest, PayoutTable) {
  struct Case {
    int result, bonus;
    std::string stakes;
    double win;
  };
  // With 1 point on each of the ten slots, result 5 and bonus 3 pay 1 * 9 * 3 = 27, as nine stakes
  // lose. The last case has no stake on result 2 and pays nothing even with bonus 7.
  const std::vector<Case> cases = {
      {0, 1, "[4,0,0,0,0,0,0,0,0,0]", 36},   {9, 1, "[0,0,0,0,0,0,0,0,0,10]", 90},
      {9, 10, "[0,0,0,0,0,0,0,0,0,10]", 900}, {5, 3, "[1,1,1,1,1,1,1,1,1,1]", 27},
      {2, 7, "[5,0,0,5,0,0,0,0,0,0]", 0},
  };
  const GameInfo& g = *findGame("85");
  for (const auto& c : cases) {
    std::vector<double> stakes = Json::parse(c.stakes).get<std::vector<double>>();
    EXPECT_EQ(payout(g, stakes, {c.result, c.bonus}), c.win) << c.stakes << " on " << c.result;
  }
}

TEST_F(ServerTest, AutoClaimCreditsTheWinAtTheDraw) {
  std::string token = login();
  atSecond(20);
  admin("result", {{"game_id", "85"}, {"result", 1}, {"bonus", 1}});
  // Two tickets on the same winning slot that differ in how they are claimed: 10 points
  // automatically, 2 points by hand.
  std::string autoId = bet(token, "[0,10,0,0,0,0,0,0,0,0]", "2")["unique_id"];
  std::string manualId = bet(token, "[0,2,0,0,0,0,0,0,0,0]", "1")["unique_id"];
  EXPECT_EQ(credit("demo"), 4988);
  atSecond(90);
  // Carries out what is due at the current clock time without needing a request.
  server_.settle();
  EXPECT_EQ(credit("demo"), 4988 + 90);  // only the automatic ticket is paid
  // The automatic payment counts as a claim, so a later take cannot pay the ticket again.
  EXPECT_EQ(call("take", ticketFields(autoId), token)["msg"], "Already Claimed");
  Json all = call("claimall", {{"uid", "17"}, {"game_id", "85"}, {"dev", "2"}}, token);
  EXPECT_EQ(all["status"], true);
  // Claiming all adds just the open ticket's win, 2 * 9 = 18, to what the automatic ticket already
  // paid.
  EXPECT_EQ(all["credit"], 4988 + 90 + 18);
  // With nothing left to claim the operation fails instead of reporting success with no gain.
  EXPECT_EQ(call("claimall", {{"uid", "17"}, {"game_id", "85"}, {"dev", "2"}}, token)["status"], false);
  EXPECT_EQ(call("take", ticketFields(manualId), token)["msg"], "Already Claimed");
}

TEST_F(ServerTest, TakeBeforeTheDrawOrOnALosingTicketIsRefused) {
  std::string token = login();
  atSecond(20);
  admin("result", {{"game_id", "85"}, {"result", 4}, {"bonus", 1}});
  std::string id = bet(token, "[2,0,0,0,0,0,0,0,0,0]")["unique_id"];
  // The same ticket gets two different refusals: before the draw the result is unknown, afterwards
  // it is known to have lost, as the stake is on slot 0 and the result is 4.
  EXPECT_EQ(call("take", ticketFields(id), token)["msg"], "Result Not Declared");
  atSecond(95);
  EXPECT_EQ(call("take", ticketFields(id), token)["msg"], "No Win On This Ticket");
}

TEST_F(ServerTest, CancelGivesTheStakeBackOnlyWhileBettingIsOpen) {
  std::string token = login();
  atSecond(20);
  std::string id = bet(token, "[0,0,3,0,0,0,0,0,0,4]")["unique_id"];
  std::string late = bet(token, "[2,0,0,0,0,0,0,0,0,0]")["unique_id"];
  Json c = call("cancelbet", ticketFields(id), token);
  EXPECT_EQ(c["status"], true);
  // Both tickets cost 7 + 2 = 9; cancelling the first gives 7 back, so 5000 - 9 + 7 = 4998.
  EXPECT_EQ(c["balance"], 4998);
  EXPECT_EQ(c["total_bet"], 7);
  // A cancelled ticket cannot be cancelled again, so its stake comes back once. Reprinting it is
  // refused too.
  EXPECT_EQ(call("cancelbet", ticketFields(id), token)["status"], false);
  EXPECT_EQ(call("reprint", ticketFields(id), token)["msg"], "Ticket Cancelled");
  atSecond(85);
  // Second 85 is past the close at 80, so the stake stays with the server.
  EXPECT_EQ(call("cancelbet", ticketFields(late), token)["msg"], "Betting closed");
  EXPECT_EQ(credit("demo"), 4998);
}

TEST_F(ServerTest, VidadaZuradiRepliesCarryTheirKeys) {
  std::string token = login();
  atSecond(20);
  admin("result", {{"game_id", "85"}, {"result", 0}, {"bonus", 1}});
  Json b = bet(token, "[5,0,0,0,0,0,0,0,0,0]");
  std::string id = b["unique_id"];
  // Reports each missing key by name and goes on, so one run shows all the gaps in a reply.
  auto has = [](const Json& j, std::vector<std::string> keys) {
    for (const auto& k : keys) EXPECT_TRUE(j.contains(k)) << "missing " << k << " in " << j;
  };
  has(b, {"status", "unique_id", "play_details", "draw_time", "bet_time", "total_bet"});
  has(call("time", {{"game_id", "85"}}, token), {"seconds"});
  EXPECT_EQ(call("time", {{"game_id", "85"}}, token)["seconds"], 20);
  has(call("reprint", ticketFields(id), token), {"status", "unique_id", "play_details", "draw_time", "bet_time", "total_bet"});
  std::string today = formatDate(kDrawStart + 20);
  // The summary holds parallel lists, one per column, in which the same index means the same
  // ticket.
  Json summary = call("gamesummary", {{"game_id", "85"}, {"dt1", today}, {"dt2", today}}, token);
  has(summary, {"status", "game_id", "game_play", "play", "win", "claim", "result", "double_bonus", "draw_time", "ticket_time"});
  EXPECT_EQ(summary["game_id"][0], id);
  EXPECT_EQ(summary["claim"][0], "No");
  // An open draw's result is empty text, so the list does not give it away.
  EXPECT_EQ(summary["result"][0], "");
  // Ten seconds into the next draw: the first ticket can be taken, and a new bet is possible.
  atSecond(100);
  Json w = call("win", {{"uid", "17"}, {"game_id", "85"}, {"dev", "2"}}, token);
  has(w, {"status", "credit", "winNumber", "game_play", "next_draw", "double_bonus", "winAmount", "history", "bonus_history", "time_history"});
  Json take = call("take", ticketFields(id), token);
  has(take, {"status", "balance", "unique_id", "total_won", "draw_time", "bet_time"});
  has(call("start", {{"uid", "17"}, {"game_id", "85"}}, token), {"credit", "win_position", "fortune_history", "bonus_history", "time_history", "game_time", "fortune_time", "game_play", "next_draw"});
  // Bought in the second draw and cancelled at once, to have a cancelled ticket in the lists
  // below.
  std::string late = bet(token, "[2,0,0,0,0,0,0,0,0,0]")["unique_id"];
  has(call("cancelbet", ticketFields(late), token), {"status", "balance", "unique_id", "draw_time", "cancel_time", "ticket_time", "total_bet"});
  Json draws = call("drawtime", {{"game_id", "85"}, {"dt", today}}, token);
  ASSERT_EQ(draws["status"], true);
  has(draws["data"][0], {"drawtime", "result", "double_bonus"});
  EXPECT_EQ(draws["data"][0]["result"], "");  // the open draw
  // The draws are listed newest first: entry 0 is still open, and entry 1 is the one that ended at
  // 90.
  EXPECT_EQ(draws["data"][1]["drawtime"], formatDateTime(kDrawStart + 90));
  EXPECT_EQ(draws["data"][1]["result"], "0");
  summary = call("gamesummary", {{"game_id", "85"}, {"dt1", today}, {"dt2", today}}, token);
  // Tickets are listed newest first too, so the paid ticket has moved to index 1 and the cancelled
  // one is at index 0.
  EXPECT_EQ(summary["claim"][1], "Yes");
  // 5 points on slot 0 at 9 for 1, without a bonus.
  EXPECT_EQ(summary["win"][1], 45);
  EXPECT_EQ(summary["claim"][0], "Cancelled");
  Json report = call("report", {{"game_id", "85"}, {"dt1", today}, {"dt2", today}}, token);
  has(report, {"status", "from", "to", "sale_point", "win_point", "commi_point", "ntp_point"});
  EXPECT_EQ(report["sale_point"], 5);  // the cancelled ticket is no sale
  EXPECT_EQ(report["win_point"], 45);
  // "--" is no date, so the request is refused.
  EXPECT_EQ(call("gamesummary", {{"game_id", "85"}, {"dt1", "--"}, {"dt2", "--"}}, token)["status"], false);
}

// A ticket list asked while the draw is open still gives the result set for
// that draw afterwards, and the record of each ticket matches its lists.
TEST_F(ServerTest, TicketListsGiveAResultSetAfterTheyWereFirstAsked) {
  std::string token = login();
  atSecond(20);
  std::string id = bet(token, "[0,0,0,0,0,0,0,2,0,0]")["unique_id"];
  std::string today = formatDate(kDrawStart + 20);
  // Sends the same request anew at each call, so the two answers differ only by what happened in
  // between.
  auto summary = [&] { return call("gamesummary", {{"game_id", "85"}, {"dt1", today}, {"dt2", today}}, token); };
  Json open = summary();
  EXPECT_EQ(open["result"][0], "");
  // Set after the list was asked for the first time: an answer remembered from then would still
  // show the draw as open.
  admin("result", {{"game_id", "85"}, {"result", 7}, {"bonus", 3}});
  atSecond(100);
  Json drawn = summary();
  ASSERT_EQ(drawn["status"], true);
  EXPECT_EQ(drawn["result"][0], "7");
  EXPECT_EQ(drawn["double_bonus"][0], "3");
  // The data list repeats the columns as one record per ticket. Result and bonus are text here,
  // and the bonus appears under two names.
  EXPECT_EQ(drawn["data"][0], (Json{{"game_id", id}, {"game_play", drawn["game_play"][0]}, {"play", 2},
                                    {"win", drawn["win"][0]}, {"claim", "No"}, {"result", "7"},
                                    {"double_bonus", "3"}, {"bonus", "3"}, {"draw_time", drawn["draw_time"][0]},
                                    {"ticket_time", drawn["ticket_time"][0]}}));
  EXPECT_EQ(drawn["draw_time"][0], formatDateTime(kDrawStart + 90));
  EXPECT_EQ(drawn["ticket_time"][0], formatDateTime(kDrawStart + 20));
}

TEST_F(ServerTest, ScriptedFaultsReplaceTheNextReplies) {
  std::string token = login();
  atSecond(20);
  // {"wait":2} stands for two replies, so these six entries answer seven requests before the
  // operation runs normally again.
  admin("script", Json::parse(R"({"op":"win","replies":[{"wait":2},{"status":false,"msg":"fail"},
      {"body":"<html>oops"},{"http_status":500},{"delay_ms":2000},{"drop":true}]})"));
  Fields f{{"uid", "17"}, {"game_id", "85"}, {"dev", "2"}};
  EXPECT_EQ(*raw("win", f, token).json, (Json{{"status", "wait"}}));
  EXPECT_EQ(*raw("win", f, token).json, (Json{{"status", "wait"}}));
  EXPECT_EQ(*raw("win", f, token).json, (Json{{"status", false}, {"msg", "fail"}}));
  Reply html = raw("win", f, token);
  // A scripted raw body is sent as it is, so the reply has no JSON part.
  EXPECT_FALSE(html.json);
  EXPECT_EQ(html.body, "<html>oops");
  EXPECT_EQ(raw("win", f, token).httpStatus, 500);
  Reply slow = raw("win", f, token);
  // The delay is just noted in the reply: handle returns at once, and holding the reply back is
  // left to its caller.
  EXPECT_EQ(slow.delayMs, 2000);
  // A delayed reply is still the real one. At second 20 it tells the result of the draw before.
  EXPECT_EQ((*slow.json)["status"], true);
  EXPECT_TRUE(raw("win", f, token).drop);
  EXPECT_EQ((*raw("win", f, token).json)["status"], true);  // the script is used up
  EXPECT_EQ(credit("demo"), 5000);
}

TEST_F(ServerTest, ScriptedBlocksAndDropsThatRun) {
  std::string token = login();
  atSecond(20);
  // The first entry blocks by game, the second by user, and each applies to one start request.
  admin("script", Json::parse(R"({"op":"start","replies":[{"block_game":"85"},{"block_user":true}]})"));
  EXPECT_EQ(call("start", {{"uid", "17"}, {"game_id", "85"}}, token),
            (Json{{"status", false}, {"message", "Game blocked"}}));
  EXPECT_EQ(call("start", {{"uid", "17"}, {"game_id", "85"}}, token),
            (Json{{"status", false}, {"message", "User blocked"}}));
  // A block of another game does not touch this one.
  admin("script", Json::parse(R"({"op":"start","replies":[{"block_game":"88"}]})"));
  EXPECT_EQ(call("start", {{"uid", "17"}, {"game_id", "85"}}, token)["status"], true);
  // A reply lost after the server took the ticket.
  admin("script", Json::parse(R"({"op":"bet","replies":[{"drop":true,"execute":true}]})"));
  // With "execute" the bet is carried out although its reply is lost: the account is charged 2, as
  // when a connection breaks after the server has acted.
  EXPECT_TRUE(raw("bet", {{"uid", "17"}, {"game_id", "85"}, {"bet_values", "[2,0,0,0,0,0,0,0,0,0]"},
                          {"print_stat", "1"}}, token).drop);
  EXPECT_EQ(credit("demo"), 4998);
  // "*" scripts every operation.
  admin("script", Json::parse(R"({"op":"*","replies":[{"http_status":503}]})"));
  // The entry for "*" is used up by the first request that comes, so the second one succeeds.
  EXPECT_EQ(raw("credit", {}, token).httpStatus, 503);
  EXPECT_EQ(raw("credit", {}, token).httpStatus, 200);
}

TEST_F(ServerTest, AdminRoutesRefuseBadInputAndOutsidePeers) {
  Request r;
  r.path = "/sim/ledger";
  // The admin routes answer just requests from the same machine; others get 403 before anything
  // else matters.
  r.fromLoopback = false;
  EXPECT_EQ(server_.handle(r).httpStatus, 403);
  r.path = "/sim/script";
  r.fromLoopback = true;
  // One request object is changed step by step, so each case keeps the path and the loopback flag
  // set before it.
  r.body = R"({"op":"nosuch","replies":[]})";
  EXPECT_EQ(server_.handle(r).httpStatus, 400);
  r.body = R"({"op":"win","replies":[{"wait":"x"}]})";
  EXPECT_EQ(server_.handle(r).httpStatus, 400);
  r.path = "/sim/result";
  // Game 85 has the results 0 to 9, so 10 is the first value out of range.
  r.body = R"({"game_id":"85","result":10})";
  EXPECT_EQ(server_.handle(r).httpStatus, 400);
  r.body = R"({"game_id":"85","result":3,"draw":1})";  // long drawn
  EXPECT_EQ(server_.handle(r).httpStatus, 400);
}

TEST_F(ServerTest, PersistentBlocksAndReset) {
  std::string token = login();
  // Unlike a scripted block, which is spent on one reply, this one stays until the reset.
  admin("block", {{"game_id", "86"}});
  EXPECT_EQ(call("start", {{"uid", "17"}, {"game_id", "86"}}, token)["message"], "Game blocked");
  EXPECT_EQ(call("start", {{"uid", "17"}, {"game_id", "85"}}, token)["status"], true);
  admin("block", {{"username", "demo"}});
  EXPECT_EQ(call("start", {{"uid", "17"}, {"game_id", "85"}}, token)["message"], "User blocked");
  // A blocked user cannot log in either, even with the right password.
  EXPECT_EQ(call("login", {{"username", "demo"}, {"password", "demo1234"}}, "")["message"], "User blocked");
  atSecond(20);
  // Removes both blocks. The test then logs in again and works with the new token.
  admin("reset", Json::object());
  token = login();
  EXPECT_FALSE(token.empty());
  EXPECT_EQ(call("start", {{"uid", "17"}, {"game_id", "86"}}, token)["status"], true);
  // Sets the balance to 12; it is no addition.
  admin("credit", {{"username", "demo"}, {"credit", 12}});
  EXPECT_EQ(call("credit", {}, token)["credit"], 12);
  Json ledger = admin("ledger", Json::object());
  EXPECT_EQ(ledger["accounts"][0]["credit"], 12);
  EXPECT_EQ(ledger["games"]["85"]["seconds_gone"], 20);
}

TEST_F(ServerTest, TheLogNeverHoldsPasswordsOrTokens) {
  Request r;
  r.path = "/api/login";
  // A query part without '=', as in "/api/login?0.25", becomes a name with an empty value.
  r.query = {{"0.25", ""}};
  r.fields = {{"username", "demo"}, {"password", "demo1234"}, {"store_id", "a1"}, {"dev", "2"}};
  Reply reply = server_.handle(r);
  std::string token = (*reply.json)["api_token"];
  // The entry is built from request and reply together, and here each holds a secret: the password
  // in the fields, the token in the reply.
  std::string line = server_.logEntry(r, reply).dump();
  EXPECT_EQ(line.find("demo1234"), std::string::npos);
  EXPECT_EQ(line.find(token), std::string::npos);
  // Fields that are no secret must stay readable, or the log would be of little use.
  EXPECT_NE(line.find("\"username\":\"demo\""), std::string::npos);

  Request change;
  change.path = "/api/changepassword";
  change.query = {{"api_token", token}};
  // Both field names differ from "password", and the token is in the query this time.
  change.fields = {{"old_password", "demo1234"}, {"new_password", "s3cret-new"}};
  line = server_.logEntry(change, server_.handle(change)).dump();
  EXPECT_EQ(line.find("demo1234"), std::string::npos);
  EXPECT_EQ(line.find("s3cret-new"), std::string::npos);
  EXPECT_EQ(line.find(token), std::string::npos);
}

TEST_F(ServerTest, PagesForTheBrowser) {
  Request r;
  r.path = "/downloads/tamskvelmor.apk";
  r.method = "GET";
  EXPECT_EQ(server_.handle(r).httpStatus, 200);
  r.path = "/resulthistory";
  // The page shows the requested game id, so the id must arrive as escaped text and not as a tag.
  r.query = {{"game_id", "<script>"}};
  Reply page = server_.handle(r);
  EXPECT_EQ(page.httpStatus, 200);
  EXPECT_EQ(page.body.find("<script>"), std::string::npos);
  EXPECT_NE(page.body.find("&lt;script&gt;"), std::string::npos);
  r.query = {{"game_id", "95"}};
  EXPECT_NE(server_.handle(r).body.find("Horse Race"), std::string::npos);
}

TEST(Results, AreFixedBySeedGameAndDraw) {
  const GameInfo& g = *findGame("85");
  int bonusDraws = 0;
  std::set<int> seen;
  for (int64_t d = 0; d < 1000; ++d) {
    // The same seed, game and draw number must give the same result each time, since nothing else
    // goes into the call.
    DrawResult a = drawResult(7, g, d);
    DrawResult b = drawResult(7, g, d);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.bonus, b.bonus);
    EXPECT_GE(a.bonus, 1);
    EXPECT_LE(a.bonus, 10);
    seen.insert(a.result);
    if (a.bonus > 1) ++bonusDraws;
  }
  // A thousand draws must show all ten results at least once.
  EXPECT_EQ(seen.size(), 10u);
  // Between a tenth and three tenths of the draws carry a bonus above 1. The seed is fixed, so the
  // count does not vary from run to run.
  EXPECT_GT(bonusDraws, 100);
  EXPECT_LT(bonusDraws, 300);
  int differ = 0;
  // Counts the draws in which another seed changes the result. With ten results, unrelated seeds
  // agree in about one draw of ten, so more than 20 of 50 is a loose bound.
  for (int64_t d = 0; d < 50; ++d) differ += drawResult(7, g, d).result != drawResult(8, g, d).result;
  EXPECT_GT(differ, 20);
}

TEST(Forms, DecodeAndAccounts) {
  // Covers a '+' for a blank, escaped brackets and comma, an empty value, a name without '=' and
  // an escape that is not hexadecimal.
  Fields f = parseForm("a=1&b=two+words&c=%5B0%2C2%5D&d=&e&bad=%zz");
  EXPECT_EQ(f["a"], "1");
  EXPECT_EQ(f["b"], "two words");
  EXPECT_EQ(f["c"], "[0,2]");
  EXPECT_EQ(f["d"], "");
  // Looked up with count, because operator[] would create the missing field and hide its absence.
  EXPECT_TRUE(f.count("e"));
  EXPECT_EQ(f["bad"], "%zz");
  // The first list lacks a uid; the second has the same username twice under different uids.
  EXPECT_THROW(parseAccounts(Json::parse(R"([{"username":"x","password":"p"}])")), std::invalid_argument);
  EXPECT_THROW(parseAccounts(Json::parse(R"([{"username":"x","password":"p","uid":1},{"username":"x","password":"q","uid":2}])")),
               std::invalid_argument);
  EXPECT_FALSE(parseDay("--"));
  // The form is right but the day does not exist; it must not roll over into March.
  EXPECT_FALSE(parseDay("2026-02-30"));
  EXPECT_TRUE(parseDay("2026/02/28"));
}

}  // namespace
}  // namespace gs

namespace gs {
namespace {

TEST_F(ServerTest, OtherTicketGamesSellAndPayByTheirBoards) {
  std::string token = login();
  atSecond(20);
  // Pakko Joker: the seven line slots must stay 0.
  Fields f{{"uid", "17"}, {"game_id", "86"}, {"dev", "2"}, {"print_stat", "2"},
           {"bet_values", "[1,0,0,0,0,0,0,5,0,0,0,0,0,0,0,0,0,0,0]"}};
  // The point on slot 0 is what gets refused; the 5 points on slot 7 are valid, as the next bet
  // shows.
  EXPECT_EQ(call("bet", f, token)["msg"], "Invalid bet");
  admin("result", {{"game_id", "86"}, {"result", 11}, {"bonus", 1}});
  f["bet_values"] = "[0,0,0,0,0,0,0,5,0,0,0,0,0,0,0,0,0,0,0]";
  Json b = call("bet", f, token);
  ASSERT_EQ(b["status"], true) << b;
  EXPECT_EQ(b["bet_details"].size(), 19u);
  // Dazuvezu Dudurodo sends no uid.
  admin("result", {{"game_id", "37"}, {"result", 17}, {"bonus", 2}});
  std::vector<int> stakes(160, 0);
  // The board starts with three trios, so pt0 is at index 3 and pt17 at 3 + 17 = 20.
  stakes[20] = 10;  // pt17
  Json r = call("bet", {{"game_id", "37"}, {"dev", "2"}, {"print_stat", "2"}, {"bet_values", Json(stakes).dump()},
                        {"roulette_win_values", "[]"}, {"fullhouse", "0"}},
                token);
  ASSERT_EQ(r["status"], true) << r;
  EXPECT_EQ(credit("demo"), 5000 - 5 - 10);
  atSecond(91);
  server_.settle();
  // Both tickets are automatic: game 86 pays 5 * 11 = 55, the roulette 10 * 36 * 2 = 720.
  EXPECT_EQ(credit("demo"), 5000 - 5 - 10 + 55 + 720);
  // The win reply still tells the amount after settle has already paid it.
  Json w = call("win", {{"uid", "17"}, {"game_id", "37"}, {"dev", "2"}}, token);
  EXPECT_EQ(w["winNumber"], 17);
  EXPECT_EQ(w["won"], 720);
  EXPECT_EQ(w["bonus"], 2);
}

}  // namespace
}  // namespace gs

namespace gs {
namespace {

// Builds a list of n stakes as comma-separated text without brackets, with stake at index at and 0
// elsewhere. The default of -1 matches no index: zeros(3) is "0,0,0", zeros(3, 1, 5) is "0,5,0".
std::string zeros(int n, int at = -1, int stake = 0) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(i == at ? stake : 0);
  return s;
}

TEST_F(ServerTest, BoardsOfSeveralListsSellAndPayByPart) {
  std::string token = login();
  atSecond(20);
  // Result 47 of game 88 decides three lists at once: 7 in andar, 4 in bahar and 47 in double.
  admin("result", {{"game_id", "88"}, {"result", 47}, {"bonus", 1}});
  Fields dc{{"uid", "17"}, {"game_id", "88"}, {"dev", "2"}, {"game_play", "0"}, {"print_stat", "1"},
            {"bet_andar", zeros(10, 7, 2)}, {"bet_bahar", zeros(10, 4, 1)}, {"bet_double", zeros(100, 47, 3)}};
  Fields shortList = dc;
  // One entry short in one of the three lists is enough to refuse the whole bet.
  shortList["bet_bahar"] = zeros(9);
  EXPECT_EQ(call("bet", shortList, token)["msg"], "Invalid bet");
  Json b = call("bet", dc, token);
  ASSERT_EQ(b["status"], true) << b;
  EXPECT_EQ(b["total_bet"], 6);
  EXPECT_EQ(b["bet_double"][47], 3);
  EXPECT_EQ(b["bet_andar"].size(), 10u);
  // The reprint gives the lists back under its own names.
  Json again = call("reprint", {{"uid", "17"}, {"game_id", "88"}, {"dev", "2"}, {"unique_id", b["unique_id"]}}, token);
  ASSERT_EQ(again["status"], true) << again;
  EXPECT_EQ(again["single_bets_andar"][7], 2);
  EXPECT_EQ(again["single_bets_bahar"][4], 1);
  EXPECT_EQ(again["double_bets"][47], 3);
  EXPECT_EQ(again["double_bets"].size(), 100u);

  admin("result", {{"game_id", "40"}, {"result", 347}, {"bonus", 2}});
  Fields vd{{"uid", "17"}, {"game_id", "40"}, {"dev", "2"}, {"game_play", "0"}, {"print_stat", "2"},
            {"bet_single", zeros(10, 7, 1)}, {"bet_double", zeros(100, 47, 1)}};
  // The ten tripple lists are split by the hundreds digit: 347 is index 47 of list 3. The other
  // nine lists are all zeros but must be sent too.
  for (int p = 0; p < 10; ++p) vd["bet_tripple" + std::to_string(p)] = zeros(100, p == 3 ? 47 : -1, 1);
  ASSERT_EQ(call("bet", vd, token)["status"], true);

  atSecond(95);
  Json w = call("win", {{"uid", "17"}, {"game_id", "88"}, {"dev", "2"}}, token);
  // 47: the andar digit is the units digit 7, the bahar digit the tens digit 4.
  EXPECT_EQ(w["winAndhar"], 18);
  // One digit pays 9 for 1 and two digits pay 99 for 1: 2 * 9 = 18, 1 * 9 = 9 and 3 * 99 = 297.
  EXPECT_EQ(w["winBahar"], 9);
  EXPECT_EQ(w["winDouble"], 297);
  EXPECT_EQ(w["winAmount"], 18 + 9 + 297);
  EXPECT_EQ(w["double_history"][0], 47);
  EXPECT_EQ(w["double_history_andar"][0], 7);
  EXPECT_EQ(w["double_history_bahar"][0], 4);
  // The ticket list as records of a data list too.
  std::string today = formatDate(kDrawStart + 95);
  Json summary = call("gamesummary", {{"game_id", "88"}, {"dt1", today}, {"dt2", today}}, token);
  ASSERT_EQ(summary["data"].size(), 1u) << summary;
  EXPECT_EQ(summary["data"][0]["game_id"], b["unique_id"]);
  EXPECT_EQ(summary["data"][0]["play"], 6);
  // The record holds the ticket's whole win over its three lists, 18 + 9 + 297.
  EXPECT_EQ(summary["data"][0]["win"], 324);
  EXPECT_EQ(summary["data"][0]["claim"], "No");
  EXPECT_EQ(summary["data"][0]["result"], "47");
  EXPECT_EQ(summary["data"][0]["double_bonus"], "1");
  Json v = call("win", {{"uid", "17"}, {"game_id", "40"}, {"dev", "2"}}, token);
  // With bonus 2 the three stakes of 1 pay 9 * 2 = 18, 99 * 2 = 198 and 999 * 2 = 1998, together
  // 2214.
  EXPECT_EQ(v["tripple_singleWon"], 18);
  EXPECT_EQ(v["tripple_doubleWon"], 198);
  EXPECT_EQ(v["tripple_trippleWon"], 1998);
  EXPECT_EQ(v["won"], 18 + 198 + 1998);
  EXPECT_EQ(v["tripple_history_tripples"][0], 347);
  // The Verize Dovado ticket was bought with automatic claim; Double Chance's waits.
  EXPECT_EQ(credit("demo"), 5000 - 6 - 3 + 2214);
}

}  // namespace
}  // namespace gs

namespace gs {
namespace {

TEST_F(ServerTest, FunRouletteRestoresItsDrawAndTakesTheWaitingWin) {
  std::string token = login();
  nowMs_ = (kDrawStart + 15) * 1000;  // 15 s into a 60-s round
  admin("result", {{"game_id", "16"}, {"result", 17}, {"bonus", 5}});
  std::vector<int> stakes(160, 0);
  stakes[20] = 10;   // pt17
  stakes[158] = 10;  // red (17 is black)
  // This game's bet carries no uid and no print_stat, and the win then waits to be taken.
  Json b = call("bet", {{"game_id", "16"}, {"dev", "2"}, {"bet_values", Json(stakes).dump()},
                        {"roulette_win_values", zeros(38)}, {"current_balance", "4980"}, {"total_bet", "20"},
                        {"game_play", "0"}},
                token);
  ASSERT_EQ(b["status"], true) << b;
  Json s = call("start", {{"uid", "17"}, {"game_id", "16"}}, token);
  // While the round is open, start gives back the stakes already placed, so a restarted terminal
  // can show its board again.
  EXPECT_EQ(s["roulette_total_bet"], 20);
  EXPECT_EQ(s["pt17_value"], 10);
  EXPECT_EQ(s["red_value"], 10);
  EXPECT_EQ(s["roulette_time"], 15);

  // Two seconds into the next round of 60.
  nowMs_ = (kDrawStart + 62) * 1000;
  Json w = call("win", {{"uid", "17"}, {"game_id", "16"}, {"dev", "2"}}, token);
  EXPECT_EQ(w["winNumber"], 17);
  EXPECT_EQ(w["winAmount"], 360);  // no bonus in this game
  EXPECT_TRUE(w.contains("roulette_bot_rotation"));
  // 5000 - 20: telling the win does not credit it.
  EXPECT_EQ(credit("demo"), 4980);
  s = call("start", {{"uid", "17"}, {"game_id", "16"}}, token);
  // Between rounds the untaken win takes the place of the stakes, which are back to 0.
  EXPECT_EQ(s["roulette_won_amount"], 360);
  EXPECT_EQ(s["roulette_total_bet"], 0);

  // The take names no ticket; the server finds the waiting win by user and game.
  Json t = call("take", {{"uid", "17"}, {"game_id", "16"}, {"dev", "2"}}, token);
  EXPECT_EQ(t["status"], true);
  EXPECT_EQ(t["balance"], 4980 + 360);
  EXPECT_EQ(t["winNumber"], 17);
  EXPECT_EQ(call("take", {{"uid", "17"}, {"game_id", "16"}, {"dev", "2"}}, token)["status"], false);
  // Once taken, the win is no longer offered at start.
  EXPECT_EQ(call("start", {{"uid", "17"}, {"game_id", "16"}}, token)["roulette_won_amount"], 0);
}

}  // namespace
}  // namespace gs

namespace gs {
namespace {

// Builds the card game's list of 24 stakes from pairs of index and points. Indexes 0 to 12 are the
// card ranks, so a card's rank slot is (card - 1) % 13.
std::vector<double> cardStakes(std::initializer_list<std::pair<int, double>> at) {
  std::vector<double> v(24, 0);
  for (const auto& [i, s] : at) v[i] = s;
  return v;
}

TEST(CardGame, PayoutInTheTerminalsOrder) {
  // andar 100, hearts 50, red 20, card 5 20, small 10.
  auto s = cardStakes({{22, 100}, {13, 50}, {17, 20}, {4, 20}, {19, 10}});
  // The expected sums show the parts. Losing the andar stake costs 195, and card 1 instead of 5
  // costs the rank win of 20 * 12 = 240. Card 18 has rank 5 again but is no heart, which costs
  // 187.5. Red and small bring the remaining 59.
  EXPECT_EQ(GameServer::cardPayout(s, 5, "andar"), 681.5);
  EXPECT_EQ(GameServer::cardPayout(s, 5, "bahar"), 486.5);
  EXPECT_EQ(GameServer::cardPayout(s, 1, "bahar"), 246.5);
  EXPECT_EQ(GameServer::cardPayout(s, 18, "bahar"), 299);
  // Card 33 has rank 7, which hits none of the five stakes.
  EXPECT_EQ(GameServer::cardPayout(s, 33, "bahar"), 0);
  auto seven = cardStakes({{20, 10}, {6, 10}, {19, 10}, {21, 10}});
  // These are the sevens of the four suits. Slot 6 is their rank and pays 120; the other three
  // stakes bring 120 together.
  for (int card : {7, 20, 33, 46}) EXPECT_EQ(GameServer::cardPayout(seven, card, "bahar"), 240) << card;
  auto king = cardStakes({{12, 10}, {21, 10}});
  // The four kings: slot 12 pays 120 and slot 21 pays 20.
  for (int card : {13, 26, 39, 52}) EXPECT_EQ(GameServer::cardPayout(king, card, "bahar"), 140) << card;
}

TEST_F(ServerTest, CardHandsDealStakeAndPayOnce) {
  std::string token = login();
  nowMs_ = kDrawStart * 1000 + 10 * 1000;  // 10 s into a hand (90-s cycle, 60 s of betting)
  GameServer::CardHand h = server_.cardHand();
  ASSERT_TRUE(h.running);
  EXPECT_EQ(h.secondsLeft, 50);
  // Checks the rules of dealing on twenty hands in a row, none of them with a forced result.
  for (int64_t hand = h.number; hand < h.number + 20; ++hand) {
    GameServer::CardDeal d = server_.cardDeal(hand);
    ASSERT_FALSE(d.cards.empty());
    // Dealing stops at the first card of the house card's rank. Equal remainders by 13 mean equal
    // rank, with 0 for the kings.
    EXPECT_EQ(d.cards.back() % 13, d.houseCard % 13);
    for (size_t i = 0; i + 1 < d.cards.size(); ++i) EXPECT_NE(d.cards[i] % 13, d.houseCard % 13);
    // Cards go to the two sides in turn, bahar first, so an odd count means that the matching card
    // fell on bahar.
    EXPECT_EQ(d.side, d.cards.size() % 2 == 1 ? "bahar" : "andar");
    EXPECT_EQ(std::count(d.cards.begin(), d.cards.end(), d.houseCard), 0);
  }

  int64_t uid = 0;
  EXPECT_FALSE(server_.cardGreeting({{"action", "Initial_start"}, {"user_id", 17}, {"api", "bad"}}, uid));
  // The token is valid but belongs to user 17.
  EXPECT_FALSE(server_.cardGreeting({{"action", "Initial_start"}, {"user_id", 18}, {"api", token}}, uid));
  auto hello = server_.cardGreeting({{"action", "Initial_start"}, {"user_id", 17}, {"api", token}, {"dev", "2"}}, uid);
  ASSERT_TRUE(hello);
  // The greeting gives the user back through this parameter; the later calls rely on it to name
  // the player.
  EXPECT_EQ(uid, 17);
  EXPECT_EQ((*hello)["time"], 50);
  EXPECT_EQ((*hello)["history"].size(), 5u);

  admin("result", {{"game_id", "77"}, {"result", 5}});
  // The stated total of 999 is wrong on purpose: the stakes add up to 200, and that is what is
  // charged.
  Json stakes{{"action", "bet_values"}, {"uniqid", h.number}, {"total_bet", 999},
              {"play_details", cardStakes({{22, 100}, {13, 50}, {17, 20}, {4, 20}, {19, 10}})}};
  Json wrongHand = stakes;
  wrongHand["uniqid"] = h.number + 1;
  EXPECT_EQ(server_.cardStakes(17, wrongHand), (Json{{"message", "bet_failed"}}));
  // No value means that the stakes were accepted; a refusal comes back as a message to send.
  EXPECT_FALSE(server_.cardStakes(17, stakes));
  EXPECT_EQ(credit("demo"), 4800);
  EXPECT_TRUE(server_.cardStakes(17, stakes));  // one stake message a hand
  EXPECT_EQ(call("init", {{"uid", "17"}, {"game_id", "77"}}, token)["play_id"], h.number);

  // The forced result fixes the house card but not the winning side, so the expected win is
  // computed from the side that was dealt.
  GameServer::CardDeal d = server_.cardDeal(h.number);
  EXPECT_EQ(d.houseCard, 5);
  double expected = GameServer::cardPayout(stakes["play_details"].get<std::vector<double>>(), 5, d.side);
  nowMs_ = (h.start + 57) * 1000;
  EXPECT_TRUE(server_.cardStakes(17, stakes));  // too late for this hand
  Json result = server_.cardResult(17, h.number);
  EXPECT_EQ(result["message"], "win_values");
  EXPECT_EQ(result["win_amount"], expected);
  EXPECT_EQ(result["winning_card_no"], 5);
  EXPECT_EQ(result["total_bet"], 200);
  EXPECT_EQ(credit("demo"), 4800 + expected);
  // Asking for the result again and settling afterwards must not pay the same hand twice.
  server_.cardResult(17, h.number);
  server_.settle();
  EXPECT_EQ(credit("demo"), 4800 + expected);
}

TEST_F(ServerTest, CardStakesArePaidEvenWithoutTheSocketAtTheResult) {
  std::string token = login();
  nowMs_ = kDrawStart * 1000 + 10 * 1000;
  int64_t uid = 0;
  ASSERT_TRUE(server_.cardGreeting({{"action", "Initial_start"}, {"user_id", 17}, {"api", token}}, uid));
  // House card 13 is a king, so the stake on slot 12 wins whichever side the hand ends on.
  admin("result", {{"game_id", "77"}, {"result", 13}});
  GameServer::CardHand h = server_.cardHand();
  ASSERT_FALSE(server_.cardStakes(17, {{"uniqid", h.number}, {"play_details", cardStakes({{12, 10}})}}));
  nowMs_ = (h.start + 58) * 1000;
  // No cardResult is called here: settle alone must pay the finished hand, 10 * 12 = 120.
  server_.settle();
  EXPECT_EQ(credit("demo"), 5000 - 10 + 120);
}

}  // namespace
}  // namespace gs
