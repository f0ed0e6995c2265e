// Scenarios of the terminal shell replayed through the terminal-sim binary:
// login and its version gate, remember-me and the terminal id across runs,
// lobby paging, password change and the launch of every game.
#include <QDir>
#include <QTemporaryDir>

#include <regex>

#include "core/build_config.h"
#include "core/dates.h"
#include "core/form.h"
#include "shell/tests/start_reply.h"
#include "sim_driver.h"

namespace {

using namespace sim_driver;

// ---------------------------------------------------------------- login

struct LoginCase {
    // Becomes the suffix of the generated test name, so it may hold letters, digits and
    // underscores but no blanks or hyphens, and no two rows may share one.
    const char* name;
    // When this is set the request ends as a transport failure and body is never read.
    const char* fail;  // "io", "security" or nullptr: the reply below
    std::string body;
    // Also picks the branch of the test: with 2 the checks of a successful login run and message
    // and armed are not read; with 1 they are.
    int screen;
    const char* message;  // error_txt afterwards
    bool armed;           // a further press sends a new login
};

class LoginOutcome : public ::testing::TestWithParam<LoginCase> {};

// Presses the login once, checks what went out and how the form looks while it waits, then plays
// the row's outcome and finally presses again to see whether the form takes a new attempt.
TEST_P(LoginOutcome, EachOutcomeOfTheLoginPress) {
    const LoginCase& c = GetParam();
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.type("username_txt", "op1");
    sim.type("password_txt", "pw1");
    Exchange press = sim.tap("submit_btn");
    auto logins = requestsOf(press, "login");
    ASSERT_EQ(logins.size(), 1u) << press.dump();
    EXPECT_EQ(logins[0]["method"], "POST");
    EXPECT_EQ(fieldOf(logins[0], "username"), "op1");
    EXPECT_EQ(fieldOf(logins[0], "password"), "pw1");
    EXPECT_EQ(fieldOf(logins[0], "dev"), "2");
    // The expected id is read from the running program because it is generated there and differs
    // from run to run.
    EXPECT_EQ(fieldOf(logins[0], "store_id"), sim.field("store_id"));
    EXPECT_EQ(sim.text("error_txt"), "Loading ... ");
    // The password leaves the box at the press, before the outcome is known. The last step
    // therefore types a password again.
    EXPECT_EQ(sim.text("password_txt"), "");
    // While the login waits a second press sends nothing.
    EXPECT_TRUE(requestsOf(sim.tap("submit_btn"), "login").empty());

    // The id ties the outcome to this very request, so the ignored second press cannot mix up
    // which one is answered.
    const auto id = logins[0]["id"].get<std::uint64_t>();
    Exchange out = c.fail ? sim.fail(id, c.fail) : sim.reply(id, c.body);
    EXPECT_EQ(sim.screen(), c.screen);
    if (c.screen == 2) {
        EXPECT_TRUE(out.hasEvent(Json{{"event", "screen"}, {"screen", 2}})) << out.dump();
        EXPECT_EQ(sim.field("api"), "tok");
        EXPECT_EQ(sim.field("uid"), 17);
        EXPECT_EQ(sim.field("game_balance"), 1000);
        EXPECT_EQ(sim.field("admin_message"), "hello");
        EXPECT_EQ(sim.text("user_name_txt"), "op1");
        return;
    }
    EXPECT_EQ(sim.text("error_txt"), c.message);
    // This matters most for other_version, whose reply is a good login except for its version: the
    // token in it must not reach the program's state.
    EXPECT_EQ(sim.field("api"), "") << "nothing of the reply is kept";
    // The std::string wrapper makes this a comparison of text; two bare const char pointers would
    // be compared by address. The download button goes with the version message and stays hidden
    // for the other failures.
    EXPECT_EQ(sim.get("version_available")["visible"], std::string(c.message) == "Update the Software.");
    sim.type("password_txt", "pw2");
    // After a refusal, an unreadable reply or a transport failure the button works again. After a
    // version mismatch it stays dead, so zero logins are expected there.
    EXPECT_EQ(requestsOf(sim.tap("submit_btn"), "login").size(), c.armed ? 1u : 0u);
}

// An HTML error page ends with the same message as the two transport failures. The refusal carries
// markup to show that the server's text reaches the message as it came, with nothing stripped or
// escaped.
INSTANTIATE_TEST_SUITE_P(
    Scenario, LoginOutcome,
    ::testing::Values(LoginCase{"own_version", nullptr, goodLogin("4.0").dump(), 2, "", false},
                      LoginCase{"refusal", nullptr, R"({"status":false,"message":"Wrong password, try <b>again</b>"})", 1,
                                "Wrong password, try <b>again</b>", true},
                      LoginCase{"unreadable", nullptr, "<html>502 Bad Gateway</html>", 1, "Network Error!!!", true},
                      LoginCase{"io_failure", "io", "", 1, "Network Error!!!", true},
                      LoginCase{"security_failure", "security", "", 1, "Network Error!!!", true},
                      LoginCase{"other_version", nullptr, goodLogin("4.1").dump(), 1, "Update the Software.", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses 3.9 where the table above uses 4.1: together with the accepted 4.0 they show that the gate
// asks for an equal version and stops older and newer ones alike.
TEST(Scenario, AnotherVersionOffersTheDownloadAndQuitsASecondLater) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.type("username_txt", "op1");
    sim.tap("submit_btn");
    sim.answer("login", goodLogin("3.9"));
    EXPECT_EQ(sim.text("error_txt"), "Update the Software.");
    ASSERT_EQ(sim.get("version_available")["visible"], true);

    Exchange dl = sim.tap("version_available");
    const auto opened = dl.matching(Json{{"event", "browser"}});
    ASSERT_EQ(opened.size(), 1u) << dl.dump();
    // The address is checked twice, once through hostUrl and once spelled out from host and port,
    // so that a change inside hostUrl cannot alter both sides of the comparison unnoticed.
    EXPECT_EQ(opened[0]["url"], core::hostUrl(build::kServerHost, build::kHttpPort, "/downloads/tamskvelmor.apk"));
    EXPECT_EQ(opened[0]["url"], std::string("http://") + build::kServerHost + ":" + std::to_string(build::kHttpPort) +
                                    "/downloads/tamskvelmor.apk");
    EXPECT_FALSE(dl.hasEvent(Json{{"event", "quit"}}));
    // 999 ms and then 1 ms pin the delay to exactly 1000 ms after the tap: a timer that is early
    // fails here, one that is late fails at the next step.
    EXPECT_FALSE(sim.advance(999).hasEvent(Json{{"event", "quit"}}));
    Exchange last = sim.advance(1);
    EXPECT_TRUE(last.hasEvent(Json{{"event", "quit"}})) << last.dump();
    EXPECT_EQ(sim.finish(false), 0);
}

// Two runs on one storage directory: the second run fills the form that the
// first remembered at its successful login and carries the same terminal id.
TEST(Scenario, RememberMeAndTerminalIdAcrossTwoRuns) {
    // Declared before the simulators because it removes the directory when it is destroyed. The
    // runs are kept in their own blocks so that one simulator is gone before the next opens the
    // same storage.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A distinctive text, so that the later search for it in the storage dump cannot hit something
    // else by chance.
    const std::string password = "pw-Secret-91";
    const char* now = "2026-03-05T18:07:30";
    // Lives outside the blocks because the later runs compare their terminal id with the one from
    // the first.
    std::string id;
    {
        Sim sim({"--storage", dir.path(), "--now", now, "--seed", "7"});
        ASSERT_TRUE(sim.started());
        id = sim.field("store_id").get<std::string>();
        // The id is a lower-case letter, 13 digits, another lower-case letter and a number from 0
        // to 999 without leading zeros. regex_match has to cover the whole string, so extra
        // characters at either end fail.
        EXPECT_TRUE(std::regex_match(id, std::regex("[a-z][0-9]{13}[a-z](0|[1-9][0-9]{0,2})"))) << id;
        // The 13 digits after the first letter are the start time in epoch milliseconds. The fixed
        // --now makes them predictable.
        EXPECT_EQ(id.substr(1, 13), std::to_string(core::DateTime::parseIso(now)->toEpochMs())) << id;

        // Pose 1 is the switch off, pose 2 is on; a tap toggles it.
        EXPECT_EQ(sim.get("remember_btn")["pose"], 1);
        sim.tap("remember_btn");
        EXPECT_EQ(sim.get("remember_btn")["pose"], 2);
        sim.type("username_txt", "op1");
        sim.type("password_txt", password);
        Exchange press = sim.tap("submit_btn");
        auto logins = requestsOf(press, "login");
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(fieldOf(logins[0], "store_id"), id);
        // The login query is a cache-breaking fraction, no token.
        const std::string url = logins[0]["url"];
        // Finds where the query starts. The marker "/api/login?" has 11 characters, which is the
        // offset added below to reach the number behind the question mark.
        const auto q = url.find("/api/login?");
        ASSERT_NE(q, std::string::npos) << url;
        // stod throws if no number stands there, so a query that begins with a parameter name
        // fails the test as well.
        const double fraction = std::stod(url.substr(q + 11));
        EXPECT_TRUE(fraction >= 0 && fraction < 1) << url;
        // Remembered once the login has succeeded.
        Exchange in = sim.answer("login", goodLogin());
        ASSERT_TRUE(in.hasEvent(Json{{"event", "screen"}, {"screen", 2}})) << in.dump();

        Exchange st = sim.must(Json{{"cmd", "storage"}});
        // A reference into st.reply: st has to stay alive and unchanged while local and names are
        // in use.
        const Json& local = st.reply["local"];
        // The flag is stored as the text "true", not as a JSON boolean, and the user name is
        // readable here. The password is absent; its entry shows up by name in the protected list
        // below.
        EXPECT_EQ(local["velmor_remember"], (Json{{"remember", "true"}, {"username", "op1"}})) << local.dump();
        // The terminal id is kept under a key of its own, which is why it outlives a forgotten
        // form.
        EXPECT_EQ(local["tamsk_lastlogin_remember001"],
                  (Json{{"zorla_lastlogin_remember", "true"}, {"store_id", id}}));
        const Json& names = st.reply["protected"];
        EXPECT_NE(std::find(names.begin(), names.end(), Json("velmor_remember")), names.end()) << names.dump();
        // Searches the whole reply, the local and the protected part together.
        EXPECT_EQ(st.reply.dump().find(password), std::string::npos) << "the password is never shown";
        EXPECT_EQ(sim.finish(), 0);
    }
    {
        // Another date and another seed: a newly generated id would carry other digits, so an
        // equal one can come from the storage alone.
        Sim sim({"--storage", dir.path(), "--now", "2026-04-01T09:00:00", "--seed", "8"});
        ASSERT_TRUE(sim.started());
        EXPECT_EQ(sim.field("store_id"), id);
        EXPECT_EQ(sim.text("username_txt"), "op1");
        EXPECT_EQ(sim.text("password_txt"), password);
        EXPECT_EQ(sim.get("remember_btn")["pose"], 2);
        // Nothing is typed before this press, so the fields checked below are the restored ones.
        auto logins = requestsOf(sim.tap("submit_btn"), "login");
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(fieldOf(logins[0], "store_id"), id);
        EXPECT_EQ(fieldOf(logins[0], "password"), password);
        // Switched off, the next press forgets the form.
        sim.answer("login", R"({"status":false,"message":"again"})");
        // The switch came back on from the storage, so this single tap turns it off.
        sim.tap("remember_btn");
        sim.tap("submit_btn");
        // Read while the second login is still unanswered: forgetting happens without a successful
        // reply, whereas remembering had to wait for one.
        Exchange st = sim.must(Json{{"cmd", "storage"}});
        // The entry is overwritten and not removed: the flag becomes "false" and the user name a
        // single blank. The protected entry, in contrast, disappears.
        EXPECT_EQ(st.reply["local"]["velmor_remember"], (Json{{"remember", "false"}, {"username", " "}}));
        const Json& names = st.reply["protected"];
        EXPECT_EQ(std::find(names.begin(), names.end(), Json("velmor_remember")), names.end()) << names.dump();
    }
    Sim third({"--storage", dir.path()});
    ASSERT_TRUE(third.started());
    EXPECT_EQ(third.text("username_txt"), "");
    EXPECT_EQ(third.text("password_txt"), "");
    EXPECT_EQ(third.get("remember_btn")["pose"], 1);
    // Forgetting the form leaves the terminal id alone: it is still the one made in the first run.
    EXPECT_EQ(third.field("store_id"), id);
}

// ---------------------------------------------------------------- lobby

struct PagingCase {
    const char* presses;  // N = Btn_Next, B = Btn_Back
    // Needs one value for each letter of presses, since the test indexes it by press without a
    // bounds check.
    std::vector<double> x;  // the panel's x after each slide
    // LobbyCount after the last press, counted from 1.
    int page;
};

class LobbyPaging : public ::testing::TestWithParam<PagingCase> {};

// Lets a full second pass after each press so that the slide has ended before the position is
// read; the page number is compared once, at the end.
TEST_P(LobbyPaging, SlidesThroughThePages) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.login();
    EXPECT_EQ(sim.get("Lobby_Pannel")["x"], 213);
    const std::string presses = GetParam().presses;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        sim.tap(presses[i] == 'N' ? "Btn_Next" : "Btn_Back");
        sim.advance(1000);
        EXPECT_DOUBLE_EQ(sim.get("Lobby_Pannel")["x"].get<double>(), GetParam().x[i]) << "after press " << i + 1;
    }
    EXPECT_EQ(sim.field("LobbyCount"), GetParam().page);
}

// The resting place depends on the direction. Going forward the pages 1 to 4 stand at 213, -745,
// -1225 and -1675, but going back onto page 2 stops at -265, as "NNB" shows. A press beyond either
// end leaves the panel where it is: the fourth N stays at -1675 and the last B at 213.
INSTANTIATE_TEST_SUITE_P(Scenario, LobbyPaging,
                         ::testing::Values(PagingCase{"NNNNBBBB", {-745, -1225, -1675, -1675, -1225, -265, 213, 213}, 1},
                                           PagingCase{"NB", {-745, 213}, 1}, PagingCase{"NNB", {-745, -1225, -265}, 2},
                                           PagingCase{"B", {213}, 1}));

TEST(Scenario, LobbyBalanceAndAPressDuringASlide) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.type("username_txt", "op1");
    sim.tap("submit_btn");
    // The login is played step by step here because the credit request goes out in the same
    // exchange as the login reply and has to be inspected.
    Exchange in = sim.answer("login", goodLogin("4.0"));
    auto credit = requestsOf(in, "credit");
    ASSERT_EQ(credit.size(), 1u) << in.dump();
    EXPECT_NE(credit[0]["url"].get<std::string>().find("/api/credit?api_token=tok&cookie="), std::string::npos);
    EXPECT_TRUE(credit[0]["fields"].empty());
    // Until the credit is answered the lobby shows the balance from the login reply; the answer
    // below then replaces it.
    EXPECT_EQ(sim.text("balance_txt"), "1000");
    sim.answer("credit", R"({"status":true,"credit":"2.5"})");
    EXPECT_EQ(sim.text("balance_txt"), "2.5");

    // A second Next half-way through the first slide goes on from there.
    sim.tap("Btn_Next");
    // The page number moves at the press and not at the end of the slide, so a second press in
    // mid-slide already counts from page 2.
    EXPECT_EQ(sim.field("LobbyCount"), 2);
    sim.advance(500);
    const double mid = sim.get("Lobby_Pannel")["x"];
    // Only the bounds are checked, so the test does not depend on the curve of the movement.
    EXPECT_LT(mid, 213);
    EXPECT_GT(mid, -745);
    sim.tap("Btn_Next");
    EXPECT_EQ(sim.field("LobbyCount"), 3);
    // No time has passed since mid was read, so a panel that jumped to -745 before the new slide
    // would be caught here.
    EXPECT_DOUBLE_EQ(sim.get("Lobby_Pannel")["x"].get<double>(), mid) << "the new slide starts where the panel stood";
    sim.advance(100);
    const double after = sim.get("Lobby_Pannel")["x"];
    EXPECT_LT(after, mid);
    EXPECT_GT(after, -1225);
    // With the 100 ms before it this is more than the second a slide may take, so the panel must
    // have reached page 3's place.
    sim.advance(1000);
    EXPECT_DOUBLE_EQ(sim.get("Lobby_Pannel")["x"].get<double>(), -1225);
}

// ---------------------------------------------------------------- password

struct PasswordCheck {
    const char* current;
    const char* fresh;
    const char* confirm;
    const char* message;
    // Whether the refusal clears the three boxes; otherwise they keep what was typed.
    bool emptied;
};

TEST(Scenario, ChangePasswordLocalChecksSendNothing) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.login();
    EXPECT_EQ(sim.get("changePwd_bg")["visible"], false);
    sim.tap("changePwd");
    EXPECT_EQ(sim.get("changePwd_bg")["visible"], true);
    // An empty box is reported before the two new passwords are compared: in the second row they
    // differ as well, yet the message is about the missing field. The last row differs in the case
    // of one letter, so the comparison is case-sensitive.
    const std::vector<PasswordCheck> checks{
        {"", "", "", "All fields are required!", false},
        {"old", "new", "", "All fields are required!", false},
        {"", "new", "new", "All fields are required!", false},
        {"old", "", "new", "All fields are required!", false},
        {"old", "Secret", "secret", "Password Not Matching!", true},
    };
    // One simulator serves the whole table. Each round types into all three boxes, empty values
    // included, because a refused row may leave its texts behind.
    for (const auto& c : checks) {
        SCOPED_TRACE(std::string(c.current) + "/" + c.fresh + "/" + c.confirm);
        sim.type("changePwd_bg.crntpassword", c.current);
        sim.type("changePwd_bg.newpassword", c.fresh);
        sim.type("changePwd_bg.confirmpassword", c.confirm);
        Exchange press = sim.tap("changePwd_bg.changepassword_btn");
        EXPECT_TRUE(requestsOf(press, "changepassword").empty()) << press.dump();
        EXPECT_EQ(sim.text("changePwd_bg.passwordmessage"), c.message);
        EXPECT_EQ(sim.text("changePwd_bg.crntpassword"), c.emptied ? "" : c.current);
        EXPECT_EQ(sim.text("changePwd_bg.newpassword"), c.emptied ? "" : c.fresh);
        EXPECT_EQ(sim.text("changePwd_bg.confirmpassword"), c.emptied ? "" : c.confirm);
    }
    // Closing empties the fields; opening again empties the message.
    sim.tap("changePwd_bg.cancelpassword_btn");
    EXPECT_EQ(sim.get("changePwd_bg")["visible"], false);
    sim.tap("changePwd");
    EXPECT_EQ(sim.text("changePwd_bg.passwordmessage"), "");
    EXPECT_EQ(sim.text("changePwd_bg.crntpassword"), "");
}

// One way a sent request can end. The boxes and the button are described separately because they
// do not go together: success empties the boxes but leaves the button dead, a refusal does the
// reverse.
struct PasswordOutcome {
    const char* name;
    const char* fail;  // "io", "security" or nullptr: the body below
    // Null in the rows with a transport failure, so it may be used only after fail has been
    // tested.
    const char* body;
    const char* message;
    bool emptied;
    bool rearmed;
};

class ChangePassword : public ::testing::TestWithParam<PasswordOutcome> {};

TEST_P(ChangePassword, OutcomeOfTheRequest) {
    const PasswordOutcome& o = GetParam();
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.login();
    sim.tap("changePwd");
    // Used for the first request and again for the closing probe. Typing everything anew matters
    // there: after a success the boxes are empty, and the local check would stop the press whether
    // or not the button was armed.
    auto fill = [&] {
        sim.type("changePwd_bg.crntpassword", "old-pw");
        sim.type("changePwd_bg.newpassword", "new pw");
        sim.type("changePwd_bg.confirmpassword", "new pw");
        return requestsOf(sim.tap("changePwd_bg.changepassword_btn"), "changepassword");
    };
    auto sent = fill();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0]["url"].get<std::string>().find("/api/changepassword?api_token=tok"), std::string::npos);
    // Two fields exactly: the confirmation is compared locally and never sent.
    EXPECT_EQ(sent[0]["fields"].size(), 2u) << sent[0].dump();
    EXPECT_EQ(fieldOf(sent[0], "new_password"), "new pw");
    EXPECT_EQ(fieldOf(sent[0], "old_password"), "old-pw");
    EXPECT_EQ(sim.text("changePwd_bg.passwordmessage"), "");
    EXPECT_TRUE(requestsOf(sim.tap("changePwd_bg.changepassword_btn"), "changepassword").empty())
        << "one change at a time";

    const auto id = sent[0]["id"].get<std::uint64_t>();
    // The order of the test protects the conversion below: building a std::string from the null
    // body of a failure row would be undefined behaviour.
    if (o.fail) sim.fail(id, o.fail);
    else sim.reply(id, std::string(o.body));
    EXPECT_EQ(sim.text("changePwd_bg.passwordmessage"), o.message);
    EXPECT_EQ(sim.text("changePwd_bg.newpassword"), o.emptied ? "" : "new pw");
    EXPECT_EQ(sim.text("changePwd_bg.crntpassword"), o.emptied ? "" : "old-pw");
    EXPECT_EQ(fill().size(), o.rearmed ? 1u : 0u);
}

// A refusal's text comes under "msg" here, while the login reads "message". An unreadable reply
// also differs from the login: it shows no message, keeps the boxes and leaves the button dead.
INSTANTIATE_TEST_SUITE_P(
    Scenario, ChangePassword,
    ::testing::Values(PasswordOutcome{"success", nullptr, R"({"status":true})", "PassWord Changed Successfully", true,
                                      false},
                      PasswordOutcome{"refusal", nullptr, R"({"status":false,"msg":"Old password is wrong"})",
                                      "Old password is wrong", false, true},
                      PasswordOutcome{"io_failure", "io", nullptr, "Error!!!!", false, true},
                      PasswordOutcome{"security_failure", "security", nullptr, "Error!!!!", false, true},
                      PasswordOutcome{"unreadable", nullptr, "<html>", "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- launch

using shell::testing::kAdmin;
using shell::testing::kNoServer;
using shell::testing::startReply;

struct LaunchRow {
    const char* button;
    const char* gameId;  // nullptr: no start request
    // Whether the start request must carry a third field, printer, with the value 2.
    bool printer;
    int screen;
    // The text expected in error_txt when the server answers "Game blocked"; it replaces the
    // server's wording.
    const char* blocked;
    const char* clock = nullptr;  // the round clock made by the launch (none: no clock)
    int ticks = 0;                // its one-second ticks: draw length minus seconds gone
    double gameTime = 90;         // the draw length the launch leaves in game_time
};

class Launch : public ::testing::TestWithParam<LaunchRow> {};

// Takes one signed-in session through three refusals and then a good start. Since each press must
// send exactly one start request, the later presses also prove that a refusal leaves the lobby
// button usable.
TEST_P(Launch, RequestRefusalsAndEntry) {
    const LaunchRow& row = GetParam();
    const std::string button = std::string("Lobby_Pannel.") + row.button;
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.login("op1", "pw", 17);

    // A button without a game id opens its screen at once, with no server involved, so none of the
    // reply checks below apply.
    if (!row.gameId) {
        Exchange press = sim.tap(button);
        EXPECT_TRUE(requestsOf(press, "start").empty()) << press.dump();
        EXPECT_TRUE(press.hasEvent(Json{{"event", "screen"}, {"screen", row.screen}})) << press.dump();
        EXPECT_EQ(sim.screen(), row.screen);
        return;
    }

    // Uses EXPECT because a fatal ASSERT returns without a value, which a lambda with a result
    // does not allow. It hands back a null Json when nothing was sent, and the caller stops on
    // that.
    auto press = [&] {
        auto starts = requestsOf(sim.tap(button), "start");
        EXPECT_EQ(starts.size(), 1u);
        return starts.empty() ? Json() : starts[0];
    };
    const Json req = press();
    ASSERT_FALSE(req.is_null());
    EXPECT_EQ(req["method"], "POST");
    EXPECT_NE(req["url"].get<std::string>().find("/api/start?api_token=tok"), std::string::npos) << req.dump();
    EXPECT_EQ(fieldOf(req, "uid"), "17");
    EXPECT_EQ(fieldOf(req, "game_id"), row.gameId);
    EXPECT_EQ(fieldOf(req, "printer"), row.printer ? "2" : "<absent>");
    // The exact count makes sure that no other field is sent along.
    EXPECT_EQ(req["fields"].size(), row.printer ? 3u : 2u) << req.dump();

    // "Game blocked": the game's own text, the lobby stays.
    sim.reply(req["id"].get<std::uint64_t>(), R"({"status":false,"message":"Game blocked"})");
    EXPECT_EQ(sim.screen(), 2);
    EXPECT_EQ(sim.text("error_txt"), row.blocked);
    // Another refusal shows the server's text as it came.
    press();
    sim.answer("start", R"({"status":false,"message":"Closed <i>today</i>"})");
    EXPECT_EQ(sim.screen(), 2);
    EXPECT_EQ(sim.text("error_txt"), "Closed <i>today</i>");
    // "User blocked": back to the login screen.
    press();
    Exchange out = sim.answer("start", R"({"status":false,"message":"User blocked"})");
    EXPECT_TRUE(out.hasEvent(Json{{"event", "screen"}, {"screen", 1}})) << out.dump();
    // The refusal has ended the session, which is why the test signs in again before the last
    // press.
    EXPECT_EQ(sim.screen(), 1);

    // Signed in again, a good reply enters the game.
    sim.login("op1", "pw", 17);
    press();
    Exchange in = sim.answer("start", startReply(row.gameId ? row.gameId : ""));
    EXPECT_TRUE(in.hasEvent(Json{{"event", "screen"}, {"screen", row.screen}})) << in.dump();
    EXPECT_EQ(sim.screen(), row.screen);
    EXPECT_EQ(sim.field("game_balance"), 250.5);
    // Checked before the return below, so it also covers the game that has no round clock.
    EXPECT_EQ(sim.field("game_time"), row.gameTime);
    if (!row.clock) return;
    const Json clock = sim.field(row.clock);
    // The defaults -1 and false can never match what is expected, so a clock that lacks one of
    // these keys fails instead of passing quietly.
    EXPECT_EQ(clock.value("repeatCount", -1), row.ticks) << clock.dump();
    EXPECT_EQ(clock.value("delay", -1), 1000) << clock.dump();
    EXPECT_TRUE(clock.value("running", false)) << clock.dump();
}

// Most tick counts are game_time less the seconds gone: 100 - 25 = 75 for the single wheel, 100 -
// 30 = 70, and 120 - 30 = 90 for the 52 cards. Roulette is the exception: 45 ticks with 15 seconds
// gone, although game_time is left at 90. The rows with 90 or 120 in the last column do not take
// over the reply's 100.
INSTANTIATE_TEST_SUITE_P(Scenario, Launch,
                         // The start reply gives game_time 100, time 30, fortune_time 25 and
                         // roulette_time 15.
                         ::testing::Values(
                             LaunchRow{"Zorla_SingleChance", "85", false, 3, kAdmin, "fortuneTimer", 75, 100},
                             LaunchRow{"Zorla_DoubleChance", "88", false, 5, kAdmin, "double_chance_timer", 70, 100},
                             LaunchRow{"Zorla_VerizeDovado", "40", false, 9, kAdmin, "tripple_chance_timer", 70, 100},
                             LaunchRow{"Zorla_VerizeDovadoTimer", nullptr, false, 10, ""},
                             LaunchRow{"Zorla_Pakkojoker", "86", false, 6, kAdmin, "pakkoJoker_timer", 70, 100},
                             LaunchRow{"Zorla_sixteenCard", "87", false, 7, kAdmin, "pakkoace_timer", 70, 100},
                             LaunchRow{"Zorla_FunRoulette", "16", false, 4, kAdmin, "roulette_timer", 45, 90},
                             LaunchRow{"Zorla_AndarBahar", "77", false, 11, kAdmin},
                             LaunchRow{"Zorla_American_Roulette", "37", true, 12, kNoServer, "am_roulette_timer", 70,
                                       100},
                             LaunchRow{"Zorla_HorseRace", "95", false, 8, kNoServer, "hrs_gameTimer", 70, 100},
                             LaunchRow{"Zorla_52Cards", "96", false, 13, kNoServer, "card52_timer", 90, 120}),
                         [](const auto& info) { return std::string(info.param.button); });

// ---------------------------------------------------------------- date picker

// The history tab's first picker of the 0-9 wheel game's info page, on the
// simulator's date (5 March 2026: a month that begins on a Sunday).
TEST(Scenario, DatePickerShowsTheMonthAndTheFirstDayPickedFillsTheField) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.login("op1", "pw", 17);
    sim.tap("Lobby_Pannel.Zorla_SingleChance");
    sim.answer("start", startReply());
    ASSERT_EQ(sim.screen(), 3);
    sim.tap("fortune_info_btn");
    const std::string panel = "fortune_info_page.info_gamehistory.";
    const std::string picker = panel + "historyFromCalendar.";
    // Day, month, year: the field starts on the simulator's own date.
    ASSERT_EQ(sim.text(panel + "fromDate"), "05/03/2026");
    sim.tap(panel + "rprtFrmCalendar");

    // Asks the simulator anew at each call, so the same helper shows the new month after the
    // selection further down.
    auto cell = [&](int i) { return sim.get(picker + "dateCell_" + std::to_string(i)); };
    struct Cell {
        int index;
        const char* text;
        bool current;  // a day of the month shown: full opacity, pressable
    };
    // February's last week in the first row, March 1 to 31 in cells 7..37,
    // April 1 to 4 in cells 38..41.
    for (const Cell& c : {Cell{0, "22", false}, Cell{6, "28", false}, Cell{7, "1", true}, Cell{37, "31", true},
                          Cell{38, "1", false}, Cell{41, "4", false}}) {
        const Json got = cell(c.index);
        EXPECT_EQ(got.value("text", ""), c.text) << c.index;
        EXPECT_EQ(got.value("alpha", 0.0), c.current ? 1.0 : 0.5) << c.index;
        // The fallback is the opposite of what is expected, so a cell without the "armed" key
        // fails in either case.
        EXPECT_EQ(got.value("armed", !c.current), c.current) << c.index;
    }
    // The week starts on Sunday. March 2026 does too, yet its first day stands in cell 7 and not
    // in cell 0, with a full week of February before it. Day 31 is then in cell 7 + 30 = 37.
    EXPECT_EQ(sim.text(picker + "dayLabel_0"), "Sun");
    EXPECT_EQ(sim.text(picker + "dayLabel_6"), "Sat");

    // A dimmed day leaves the field; choosing a month before a day empties it.
    sim.send(Json{{"cmd", "tap"}, {"target", picker + "dateCell_0"}});
    EXPECT_EQ(sim.text(panel + "fromDate"), "05/03/2026");
    sim.must(Json{{"cmd", "select"}, {"target", picker + "monthPickerCB"}, {"index", 8}});
    // The index counts from 0, so 8 is September. The old date is dropped until a day of the new
    // month is pressed.
    EXPECT_EQ(sim.text(panel + "fromDate"), "");
    // September 2026 begins on a Tuesday: the 5th stands in cell 6.
    EXPECT_EQ(cell(6).value("text", ""), "5");
    // The 1st stands in cell 2, so the 5th is in cell 2 + 4 = 6. This press fills the field and
    // also closes the picker.
    sim.tap(picker + "dateCell_6");
    EXPECT_EQ(sim.text(panel + "fromDate"), "05/09/2026");
    // Goes through send and not through the cell helper because this request is expected to be
    // refused.
    EXPECT_FALSE(sim.send(Json{{"cmd", "get"}, {"target", picker + "dateCell_6"}}).ok()) << "the picker is removed";
}

}  // namespace
