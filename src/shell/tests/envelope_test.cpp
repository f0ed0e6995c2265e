// The request envelope: addresses, bodies, the three outcomes, time-out,
// HTTP status, and the screen guard per visit.
#include <regex>

#include "core/build_config.h"
#include "games/double_chance/double_chance.h"
#include "terminal_fixture.h"

namespace shell::testing {
namespace {

// Address prefix for the comparisons below, put together from the build's own host and port
// constants, so these tests hold for whatever server the build names.
std::string base() { return core::hostUrl(build::kServerHost, build::kHttpPort, "/api/"); }

// Follows the first two requests of a session: the login sent by the button, then the credit
// request that the lobby sends by itself once the login reply has been taken.
TEST(Envelope, LoginAndCreditAddresses) {
    Terminal t;
    t.type("username_txt", "op1");
    t.type("password_txt", "s3cret");
    t.tap("submit_btn");
    Json login = t.lastRequest();
    EXPECT_EQ(login.value("method", ""), "POST");
    const std::string url = login.value("url", "");
    // rfind with position 0 can match only at the very start, so a result of 0 means "starts
    // with".
    EXPECT_EQ(url.rfind(base() + "login?", 0), 0u) << url;
    // The six characters skipped after the base are "login?". regex_match has to cover the whole
    // remainder, so any further parameter behind the fraction, such as "&x=1", fails the test.
    EXPECT_TRUE(std::regex_match(url.substr(base().size() + 6), std::regex("0?\\.[0-9]+(e-?[0-9]+)?|0")))
        << "the query is a fraction alone: " << url;
    EXPECT_EQ(url.find("api_token"), std::string::npos);
    EXPECT_EQ(Terminal::fieldOf(login, "username"), "op1");
    EXPECT_EQ(Terminal::fieldOf(login, "password"), "s3cret");
    EXPECT_EQ(Terminal::fieldOf(login, "store_id"), t.field("store_id").get<std::string>());
    EXPECT_EQ(Terminal::fieldOf(login, "dev"), "2");

    // The token holds a space and an ampersand on purpose: put into the query as it stands, the
    // ampersand would end the parameter after "a b".
    t.reply(Json{{"status", true}, {"version", "4.0"}, {"uid", 17}, {"credit", 500}, {"api_token", "a b&c"},
                 {"name", "n"}, {"stocke", "s"}, {"welcome_message", "w"}});
    ASSERT_EQ(t.screen(), kLobbyScreen);
    Json credit1 = t.lastRequest();
    ASSERT_EQ(Terminal::op(credit1), "credit");
    // The prefix stops at "&cookie=" because the value after it differs from request to request,
    // as the last check of this test shows.
    const std::string prefix = base() + "credit?api_token=" + core::percentEncode("a b&c") + "&cookie=";
    EXPECT_EQ(credit1.value("url", "").rfind(prefix, 0), 0u) << credit1.value("url", "");
    EXPECT_TRUE(credit1.at("fields").empty());

    // Showing the lobby while it already shows counts as a new visit, so it asks for the credit
    // again.
    t.app->showScreen(kLobbyScreen);
    Json credit2 = t.lastRequest();
    ASSERT_EQ(Terminal::op(credit2), "credit");
    EXPECT_NE(credit1.value("url", ""), credit2.value("url", "")) << "each request has its own cache breaker";
}

// Every way a login can end but success leaves the form ready again with
// its message; none of them is a success.
struct Outcome {
    // Becomes the suffix of the test's name through the generator below, and GoogleTest takes only
    // letters, digits and underscores there, with no name used twice.
    const char* name;
    std::string body;  // empty: no reply
    // Read only when a reply is sent; the rows that end in a platform failure or a time-out put 0
    // here.
    int http;
    const char* failure;  // "io", "security", "timeout" or ""
    // The exact text expected in error_txt. Markup in a server message is expected unchanged, as
    // the refusal row with its bold tags shows.
    std::string shown;
};

class LoginOutcome : public ::testing::TestWithParam<Outcome> {};

// Sends a login from an untouched form, ends it in the way the row names, then checks the state
// that all these endings share: login screen, the row's text, no token kept, and a button that
// sends again.
TEST_P(LoginOutcome, ShowsTextAndRearms) {
    const Outcome& o = GetParam();
    Terminal t;
    t.tap("submit_btn");
    const std::uint64_t id = t.lastId();
    if (std::string(o.failure) == "io" || std::string(o.failure) == "security") {
        // The flag chooses a security failure instead of an I/O failure; both rows expect the same
        // text.
        ASSERT_TRUE(t.sim.fail(id, std::string(o.failure) == "security"));
    } else if (std::string(o.failure) == "timeout") {
        // Stops one millisecond short of the limit, where the request must still be loading; the
        // next millisecond reaches the limit exactly and has to end it.
        t.advance(kRequestTimeoutMs - 1);
        EXPECT_EQ(t.text("error_txt"), "Loading ... ");
        t.advance(1);
        EXPECT_TRUE(t.sim.pendingRequests().empty()) << "the platform request is given up";
    } else {
        t.reply(id, o.body, o.http);
    }
    EXPECT_EQ(t.screen(), kLoginScreen);
    EXPECT_EQ(t.text("error_txt"), o.shown);
    // Matters most for the row with HTTP 500, whose body carries the token "t": a reply refused
    // for its status must not leave that token behind.
    EXPECT_EQ(t.field("api").get<std::string>(), "");
    // The login that just failed is already counted, so the second press has to raise the count
    // from 1 to 2.
    const std::size_t before = t.countOp("login");
    t.tap("submit_btn");
    EXPECT_EQ(t.countOp("login"), before + 1) << "the button is armed again";
}

// A body that has all a successful login needs. Sent with HTTP 500 below, it shows that the status
// is judged before the content.
const std::string kGood = Json{{"status", true}, {"version", "4.0"}, {"uid", 1},      {"credit", 1},
                               {"api_token", "t"}, {"name", "n"},     {"stocke", "s"}, {"welcome_message", ""}}
                              .dump();

// In status_text_true the status is the text "true", not the boolean, and the reply is handled as
// a refusal that shows its own message. Where the HTTP status is bad or the body is not JSON, the
// fixed network text is shown instead.
INSTANTIATE_TEST_SUITE_P(
    Envelope, LoginOutcome,
    ::testing::Values(Outcome{"html_page", "<html><body>502 Bad Gateway</body></html>", 200, "", "Network Error!!!"},
                      Outcome{"status_text_true", R"({"status":"true","message":"no"})", 200, "", "no"},
                      Outcome{"refusal", R"({"status":false,"message":"Invalid <b>user</b>"})", 200, "",
                              "Invalid <b>user</b>"},
                      Outcome{"http_500_with_good_body", kGood, 500, "", "Network Error!!!"},
                      Outcome{"http_404", "{}", 404, "", "Network Error!!!"},
                      Outcome{"io", "", 0, "io", "Network Error!!!"},
                      Outcome{"security_is_io", "", 0, "security", "Network Error!!!"},
                      Outcome{"no_answer_in_30s", "", 0, "timeout", "Network Error!!!"}),
    [](const auto& info) { return std::string(info.param.name); });

// No reply is given, so the first request stays out for the whole test and the second and third
// press find the button disarmed.
TEST(Envelope, OnePressOneRequest) {
    Terminal t;
    t.tap("submit_btn");
    t.tap("submit_btn");
    t.tap("submit_btn");
    EXPECT_EQ(t.countOp("login"), 1u);
    EXPECT_EQ(t.text("error_txt"), "Loading ... ");
    EXPECT_EQ(t.sim.pendingRequests().size(), 1u);
}

TEST(Envelope, DebugOutputCarriesNoTokenOrPassword) {
    Terminal t;
    t.login("op1", "pw-login-1", 17, 500, "TOKEN123");
    t.tap("changePwd");
    t.type("changePwd_bg.crntpassword", "pw-old-2");
    t.type("changePwd_bg.newpassword", "pw-new-3");
    t.type("changePwd_bg.confirmpassword", "pw-new-3");
    t.tap("changePwd_bg.changepassword_btn");
    // The password change ends in an I/O failure, so whatever is logged on that path is searched
    // as well.
    t.sim.fail(t.lastId(), false);
    auto logs = t.ofKind("log");
    // With an empty log the loop below would pass without having looked at anything.
    EXPECT_FALSE(logs.empty());
    for (auto& l : logs) {
        const std::string line = l.value("text", "");
        for (const char* secret : {"TOKEN123", "pw-login-1", "pw-old-2", "pw-new-3"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

// A reply belongs to the visit that sent it: a later visit of the same
// screen drops it, and leaving a screen stops its clocks.
TEST(ScreenGuard, PerVisit) {
    Terminal t;
    t.login("op1", "pw", 17, 500);
    // After login the newest request is the credit request of the first lobby visit.
    const std::uint64_t firstCredit = t.lastId();
    t.app->showScreen(kLobbyScreen);  // a new visit of the lobby
    const std::uint64_t secondCredit = t.lastId();
    // The answer to the first visit comes in during the second. The balance stays at the 500 from
    // the login, and 999 shows up nowhere.
    t.reply(firstCredit, R"({"status":true,"credit":999})");
    EXPECT_EQ(t.field("game_balance"), 500);
    EXPECT_EQ(t.text("balance_txt"), "500");
    t.reply(secondCredit, R"({"status":true,"credit":300})");
    EXPECT_EQ(t.text("balance_txt"), "300");

    // A start reply sent from a lobby visit that has ended is dropped, also
    // when the lobby shows again.
    const std::string doubleStart =
        Json{{"status", true}, {"credit", 1}, {"win_position", 7}, {"double_history_andar", Json::array()},
             {"double_history_bahar", Json::array()}, {"double_history", Json::array()},
             {"bonus_history", Json::array()}, {"time_history", Json::array()}, {"game_time", 90},
             {"time", 30}, {"game_play", 5}, {"next_draw", "2026-03-05 18:09:00"}}
            .dump();
    t.tap("Lobby_Pannel.Zorla_DoubleChance");
    const std::uint64_t start = t.lastId();
    // This game opens without a start request, so it ends the lobby visit while the start of the
    // other game is still unanswered.
    t.tap("Lobby_Pannel.Zorla_VerizeDovadoTimer");
    ASSERT_EQ(t.screen(), kTripleChanceTimerScreen);
    t.tap("close_triple");
    ASSERT_EQ(t.screen(), kLobbyScreen);
    // The lobby shows again, but as a later visit, so comparing screen numbers alone would let
    // this reply through. Its credit of 1 would then replace the 300.
    t.reply(start, doubleStart);
    EXPECT_EQ(t.screen(), kLobbyScreen);
    EXPECT_EQ(t.field("double_time_left"), 0);
    EXPECT_EQ(t.field("game_balance"), 300);

    // A clock started in a game's visit stops when the game is left.
    t.tap("Lobby_Pannel.Zorla_DoubleChance");
    t.reply(t.lastId(), doubleStart);
    ASSERT_EQ(t.screen(), kDoubleChanceScreen);
    t.advance(2000);
    // The reply gives a game time of 90 with 30 seconds gone, so the clock starts at 60 and two
    // ticks bring it to 58.
    EXPECT_EQ(t.field("double_time_remaining"), 58);
    t.tap("double_closeGame");
    ASSERT_EQ(t.screen(), kLobbyScreen);
    EXPECT_FALSE(t.field("double_chance_timer").at("running").get<bool>());
    // A clock still running would have gone from 58 down to 53 in these five seconds.
    t.advance(5000);
    EXPECT_EQ(t.field("double_time_remaining"), 58);
}

}  // namespace
}  // namespace shell::testing
