// Start-up and reset, the version gate, remember-me, the legacy password
// record and the terminal id.
#include <filesystem>
#include <regex>

#include "core/build_config.h"
#include "shell/login_screen.h"
#include "start_reply.h"
#include "terminal_fixture.h"

namespace shell::testing {
namespace {

// Gives a path in the system's temporary directory that does not exist yet: leftovers are deleted
// and nothing is created, so the first terminal on it finds no records. The name must differ
// between tests, since the seed is the same throughout one run.
std::string tempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("shell_login_" + name + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

// Reads a record from the plain, unprotected storage. A missing record comes back as an empty
// object, so comparing with Json::object() means nothing was stored.
Json local(const Terminal& t, const std::string& record) {
    Json s = t.sim.storageJson();
    return s.at("local").value(record, Json::object());
}

// Tells whether protected storage holds an entry of this name. Only names are listed there, so
// tests learn the secret's value from the password field after the form is filled.
bool hasSecret(const Terminal& t, const std::string& name) {
    // Copied into a local on purpose: at() returns a reference into the temporary that
    // storageJson() returns, and a loop directly over it could outlive that temporary.
    const Json names = t.sim.storageJson().at("protected");
    for (auto& n : names)
        if (n == name) return true;
    return false;
}

// Signs in, changes several values, gets sent back to the login screen and compares the fields
// with their start-up values. Only the user id and name of the session survive; the token and the
// balance of 500 do not.
TEST(StartUp, ResetKeepsOnlyUserIdAndName) {
    Terminal t;
    // These three are set by the start alone, before anyone signs in.
    EXPECT_TRUE(t.sim.keptAwake());
    EXPECT_TRUE(t.sim.lockedDown());
    EXPECT_TRUE(t.sim.fullScreen());
    t.login("op1", "pw", 17, 500, "tok");
    // Each of these is moved away from its start-up value, for example game_time from 90 to 45, so
    // the table below proves a reset and not just an untouched field.
    t.app->print_enabled = true;
    t.app->autoClaim_enabled = false;
    t.app->game_time = 45;
    t.app->next_draw_time = "2026-03-05 10:01:30";
    t.app->next_draw_time1 = "10:01:30";
    // A refused launch sends the terminal back to the login screen.
    t.tap("Lobby_Pannel.Zorla_DoubleChance");
    // This message ends the session, whereas the lobby tests answer the same kind of request with
    // "Game blocked" and stay in the lobby.
    t.reply(Json{{"status", false}, {"message", "User blocked"}});
    ASSERT_EQ(t.screen(), kLoginScreen);

    const std::vector<std::pair<std::string, Json>> expected = {
        {"uid", 17},
        {"user_name", "op1"},
        {"api", ""},
        {"game_balance", 0},
        {"agent_id", "aaa"},
        {"stock_id", "bbb"},
        {"admin_message", ""},
        {"autoClaim_enabled", true},
        {"print_enabled", false},
        {"dev", "2"},
        {"version_no", "4.0"},
        {"server_ip", build::kServerHost},
        {"andar_bahar_server_port", 10101},
        {"game_time", 90},
        {"game_count", 0},
        {"next_draw_time", ""},
        {"next_draw_time1", ""},
        {"server_value_recieved", false},
        {"rprt_fromDate", ""},
        {"rprt_salePoint", 0},
        // a few of the games' start-up values
        {"double_pos_1", -1},
        {"tripple_pos_3", -1},
        {"tripple_fun_coin_value", 1},
        {"roulette_pos_1", -1},
        {"roulette_win_pos", -1},
        {"roulette_coin_value", 1},
    };
    for (auto& [name, value] : expected) EXPECT_EQ(t.field(name), value) << name;
    EXPECT_EQ(t.field("textFormat1"), (Json{{"font", "Arial"}, {"size", 17}, {"bold", true}, {"centred", true}}));
    EXPECT_EQ(t.field("textFormat2"), (Json{{"font", "Arial"}, {"size", 15}, {"bold", false}, {"centred", false}}));
    Json bank = t.field("soundBank");
    // The empty default turns a missing sound name into a readable mismatch instead of an
    // exception.
    EXPECT_EQ(bank.value("place_your_bets", ""), "place_bet_sound");
    EXPECT_EQ(bank.value("timer_snd", ""), "tripple_sound");
    EXPECT_EQ(bank.value("sound37", ""), "sound_37");
    EXPECT_EQ(t.field("card52_lstPosNum_Array").at(13), 29) << "the ace of spades shows the ace on the rank wheel";
    EXPECT_EQ(t.field("card52_lstPosSym_Array").at(51), 86);
    EXPECT_EQ(t.field("ace_lastPosArray").at(50), 11.25);
    EXPECT_EQ(t.field("ace_lastPosArray").at(5), 5);

    // After returns to the login screen, one press sends one login and one
    // exit press quits once.
    t.app->showScreen(kLoginScreen);
    // Taken here because the sign-in above has already sent a login. The screen has by now been
    // shown at the start, after the refusal and once more, so a handler added per showing would
    // send several.
    const std::size_t before = t.countOp("login");
    t.tap("submit_btn");
    EXPECT_EQ(t.countOp("login"), before + 1);
    t.tap("exitFromGame1");
    EXPECT_EQ(t.ofKind("quit").size(), 1u);
}

// Works with differences from the count at the start, since start-up may stop the sound more than
// once.
TEST(StartUp, EveryShowingOfTheLoginScreenSilencesTheTerminal) {
    Terminal t;
    const std::size_t atStart = t.ofKind("sound_stop_all").size();
    EXPECT_GE(atStart, 1u);
    t.login();
    t.app->play("bet_snd");
    t.app->showScreen(kLoginScreen);
    EXPECT_EQ(t.ofKind("sound_stop_all").size(), atStart + 1);
    // A stop does not need a new showing of the screen: lifecycle(true) adds one, while
    // lifecycle(false) adds none.
    t.sim.lifecycle(true);
    EXPECT_EQ(t.ofKind("sound_stop_all").size(), atStart + 2);
    t.sim.lifecycle(false);
    EXPECT_EQ(t.ofKind("sound_stop_all").size(), atStart + 2);
}

// now is the clock at start-up; day and month are the two-digit texts expected from it.
struct DateCase {
    core::DateTime now;
    const char* day;
    const char* month;
};

class StartupDate : public ::testing::TestWithParam<DateCase> {};

// Both fields are fixed at the start and must not follow the clock while the screen stays up. The
// second row crosses a year's end: the clock reaches 1 January, yet the fields still read 31 and
// 12.
TEST_P(StartupDate, TwoDigitsAndKeptPastMidnight) {
    Terminal t({}, GetParam().now);
    EXPECT_EQ(t.field("currentDay"), GetParam().day);
    EXPECT_EQ(t.field("currentMonth"), GetParam().month);
    // Two hours in milliseconds, which takes the clock from 23:00 to 01:00 of the next day.
    t.advance(2 * 3600 * 1000);  // past midnight, still logged out
    EXPECT_EQ(t.field("currentDay"), GetParam().day);
    t.app->showScreen(kLoginScreen);
    // In contrast to the day and month above, this field must not equal the start-up time after
    // the screen has been shown again.
    EXPECT_NE(t.field("rprt_toDateay"), Json(GetParam().now.iso()));
}

INSTANTIATE_TEST_SUITE_P(StartUp, StartupDate,
                         ::testing::Values(DateCase{at(2026, 3, 5, 23, 0), "05", "03"},
                                           DateCase{at(2026, 12, 31, 23, 0), "31", "12"}));

// version is Json and not a string, because the type of the value in the reply matters to the
// gate.
struct VersionCase {
    Json version;
    bool passes;
};

class VersionGate : public ::testing::TestWithParam<VersionCase> {};

// Every row gets a reply that is otherwise complete, so the version alone decides between the
// lobby and the update notice.
TEST_P(VersionGate, OnlyTheOwnVersionSignsIn) {
    Terminal t;
    t.type("username_txt", "op1");
    t.tap("submit_btn");
    t.reply(Json{{"status", true}, {"version", GetParam().version}, {"uid", 17}, {"credit", 5},
                 {"api_token", "tok"}, {"name", "n"}, {"stocke", "s"}, {"welcome_message", "w"}});
    if (GetParam().passes) {
        EXPECT_EQ(t.screen(), kLobbyScreen);
        // The reply's names differ from the terminal's: api_token is stored as api, name as
        // agent_id and credit as game_balance.
        EXPECT_EQ(t.field("api"), "tok");
        EXPECT_EQ(t.field("agent_id"), "n");
        EXPECT_EQ(t.field("game_balance"), 5);
        return;
    }
    EXPECT_EQ(t.screen(), kLoginScreen);
    EXPECT_EQ(t.text("error_txt"), "Update the Software.");
    EXPECT_TRUE(t.control("version_available").visible);
    EXPECT_EQ(t.field("api"), "") << "nothing of the reply is stored";
    EXPECT_EQ(t.field("game_balance"), 0);
    // tap returns 0 when nothing handled the press. Unlike after an ordinary refusal, the user
    // can't try again from this screen.
    EXPECT_EQ(t.tap("submit_btn"), 0) << "the submit button stays disarmed";
    EXPECT_EQ(t.countOp("login"), 1u);

    // Pressing the notice opens the download page once and starts a delay of exactly 1000 ms
    // before the terminal quits: at 999 ms it still runs, one more millisecond ends it.
    t.tap("version_available");
    auto opened = t.ofKind("browser");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].value("url", ""),
              core::hostUrl(build::kServerHost, build::kHttpPort, "/downloads/tamskvelmor.apk"));
    t.advance(999);
    EXPECT_FALSE(t.sim.quitRequested());
    t.advance(1);
    EXPECT_TRUE(t.sim.quitRequested());
}

// A string has to read exactly "4.0", so "4" and "4.00" fail. A number passes by its value, so
// both 4 and 4.0 are accepted.
INSTANTIATE_TEST_SUITE_P(Login, VersionGate,
                         ::testing::Values(VersionCase{"4.0", true}, VersionCase{4, true}, VersionCase{4.0, true},
                                           VersionCase{"4", false}, VersionCase{"4.00", false},
                                           VersionCase{"3.9", false}));

// A good status without a version, a user id or a token it can read is an
// unreadable reply: the network error, and the form ready again.
TEST(Login, AGoodStatusWithoutVersionUidOrTokenIsUnreadable) {
    const Json good{{"status", true}, {"version", "4.0"}, {"uid", 17},           {"credit", 5},
                    {"api_token", "tok"}, {"name", "n"},  {"stocke", "s"}, {"welcome_message", "w"}};
    // Each row damages one key of the good reply with null or a value of the wrong kind. A version
    // of true is unreadable, not merely a wrong version.
    const std::vector<std::pair<std::string, Json>> cases = {
        {"version", nullptr}, {"version", true},  {"version", Json::object()}, {"uid", nullptr},
        {"uid", "x"},         {"api_token", nullptr}, {"api_token", Json::array()},
    };
    // The first round removes the key and the second replaces its value. The bad value plays no
    // part in the first round, so keys listed more than once simply repeat the same check there.
    for (bool drop : {true, false}) {
        for (const auto& [key, bad] : cases) {
            SCOPED_TRACE(key + (drop ? " missing" : " = " + bad.dump()));
            Terminal t;
            t.type("username_txt", "op1");
            t.tap("submit_btn");
            Json reply = good;
            if (drop) reply.erase(key);
            else reply[key] = bad;
            t.reply(reply);
            EXPECT_EQ(t.screen(), kLoginScreen);
            EXPECT_EQ(t.text("error_txt"), "Network Error!!!");
            // Separates this from a refused version, which shows the update notice and leaves the
            // button disarmed.
            EXPECT_FALSE(t.control("version_available").visible);
            EXPECT_EQ(t.field("api"), "");
            // The first press made one login request. A total of two shows that this press was
            // accepted without showing the screen again.
            t.tap("submit_btn");
            EXPECT_EQ(t.countOp("login"), 2u) << "the button is armed again";
        }
    }
}

// Runs four terminals in turn on one directory, each standing for a restart: a refused login
// stores nothing, a good one stores the form, the third start fills it and then forgets it, and
// the fourth finds it empty. Each block destroys its terminal before the next one opens the same
// storage.
TEST(Login, RememberedAfterASuccessfulLoginOnly) {
    const std::string dir = tempDir("refusal");
    {
        Terminal t(dir);
        t.tap("remember_btn");
        // Pose 2 is the switch turned on and pose 1 turned off, as the last block shows.
        EXPECT_EQ(t.control("remember_btn").pose(), 2);
        t.type("username_txt", "op1");
        t.type("password_txt", "wrong");
        t.tap("submit_btn");
        // The field is emptied by the press, before any reply, which is why the second attempt
        // below has to type a password again.
        EXPECT_EQ(t.text("password_txt"), "") << "the typed password is not kept on screen";
        EXPECT_EQ(t.field("user_name"), "op1");
        t.reply(Json{{"status", false}, {"message", "Wrong password"}});
        EXPECT_EQ(t.text("error_txt"), "Wrong password");
        EXPECT_EQ(local(t, kRememberRecord), Json::object()) << "a refused login remembers nothing";
        EXPECT_FALSE(hasSecret(t, kRememberRecord));
        EXPECT_TRUE(t.control("password_txt").password) << "the password field is masked";

        // A version the terminal refuses is no success either.
        t.type("password_txt", "pw1");
        t.tap("submit_btn");
        t.reply(goodLogin("3.9"));
        EXPECT_FALSE(hasSecret(t, kRememberRecord));
    }
    {
        Terminal t(dir);
        EXPECT_EQ(t.text("username_txt"), "");
        // The switch has to be turned on again: its state in the first run was not stored either,
        // because no login succeeded.
        t.tap("remember_btn");
        t.login("op1", "pw1");
        ASSERT_EQ(t.screen(), kLobbyScreen);
        Json record = local(t, kRememberRecord);
        // The switch is stored as the text "true" or "false", not as a boolean, so it has to be
        // compared as a string.
        EXPECT_EQ(record.value("remember", ""), "true");
        EXPECT_EQ(record.value("username", ""), "op1");
        EXPECT_FALSE(record.contains("password")) << "no password in clear";
        EXPECT_TRUE(hasSecret(t, kRememberRecord));
    }
    {
        Terminal t(dir);  // the next start fills the form
        EXPECT_EQ(t.text("username_txt"), "op1");
        // The record holds no password, so this text can only have come from protected storage.
        EXPECT_EQ(t.text("password_txt"), "pw1");
        EXPECT_EQ(t.control("remember_btn").pose(), 2);
        t.tap("remember_btn");  // off
        // No reply is given to this login. Remembering waits for a successful login, but
        // forgetting happens at the press, whatever the server says later.
        t.tap("submit_btn");
        Json record = local(t, kRememberRecord);
        EXPECT_EQ(record.value("remember", ""), "false");
        // Forgetting stores a single space as the user name, not an empty text. The next start
        // must still show an empty field, which the last block checks.
        EXPECT_EQ(record.value("username", ""), " ");
        EXPECT_FALSE(hasSecret(t, kRememberRecord)) << "forgotten at the press";
    }
    {
        Terminal t(dir);
        EXPECT_EQ(t.text("username_txt"), "");
        EXPECT_EQ(t.text("password_txt"), "");
        EXPECT_EQ(t.control("remember_btn").pose(), 1);
    }
    std::filesystem::remove_all(dir);
}

// A successful password change replaces the remembered password of the
// signed-in user; a refused one, or one of a user who is not remembered,
// leaves the record alone.
TEST(Login, APasswordChangeReplacesTheRememberedPassword) {
    // Changes the password from pw1 through the lobby's panel and answers with the given reply. It
    // needs the lobby on screen. A failed ASSERT in here leaves the lambda only, so the test
    // itself goes on.
    auto change = [](Terminal& t, const std::string& to, const Json& reply) {
        t.tap("changePwd");
        t.type("changePwd_bg.crntpassword", "pw1");
        t.type("changePwd_bg.newpassword", to);
        t.type("changePwd_bg.confirmpassword", to);
        t.tap("changePwd_bg.changepassword_btn");
        ASSERT_EQ(Terminal::op(t.lastRequest()), "changepassword");
        t.reply(reply);
    };
    const std::string dir = tempDir("change");
    {
        Terminal t(dir);
        t.tap("remember_btn");
        t.login("op1", "pw1");
        change(t, "refused", Json{{"status", false}, {"msg", "Old password wrong"}});
        // Showing the login screen fills the form from the record, so the remembered password can
        // be read without a restart.
        t.app->showScreen(kLoginScreen);
        EXPECT_EQ(t.text("password_txt"), "pw1");
        t.login("op1", "pw1");
        // Same steps as the refused change, but with a good status. Now the protected entry must
        // hold pw2 while the user name stays op1.
        change(t, "pw2", Json{{"status", true}});
        EXPECT_EQ(t.text("changePwd_bg.passwordmessage"), "PassWord Changed Successfully");
        t.app->showScreen(kLoginScreen);
        EXPECT_EQ(t.text("username_txt"), "op1");
        EXPECT_EQ(t.text("password_txt"), "pw2");
        EXPECT_EQ(local(t, kRememberRecord).value("username", ""), "op1");
        // Another user signed in without the switch: the record was cleared
        // at the press and a change does not bring it back.
        t.tap("remember_btn");  // off
        t.login("op2", "pw1");
        // The change itself succeeds, so what holds back pw3 is that this user is not remembered,
        // not a refusal.
        change(t, "pw3", Json{{"status", true}});
        EXPECT_FALSE(hasSecret(t, kRememberRecord));
        EXPECT_EQ(local(t, kRememberRecord).value("remember", ""), "false");
    }
    std::filesystem::remove_all(dir);
}

// A start with a record that still holds the password in clear. keyring tells whether protected
// storage can be used during both starts.
struct LegacyCase {
    const char* name;
    bool remember;
    bool keyring;
    const char* filled;     // password field after the first start
    const char* nextStart;  // password field at the start after that
};

class LegacyPassword : public ::testing::TestWithParam<LegacyCase> {};

// Plants an old record, starts the terminal and checks where the password went, then starts again
// to see what lasted.
TEST_P(LegacyPassword, IsMigratedOnceAndDeleted) {
    const LegacyCase& c = GetParam();
    const std::string dir = tempDir(c.name);
    {
        // The last argument holds back the start, so the old record and the keyring setting are in
        // place before t.start() reads them.
        Terminal t(dir, at(2026, 3, 5), 7, false);
        auto& st = t.sim.platform().storage;
        st.set(kRememberRecord, "remember", c.remember ? "true" : "false");
        st.set(kRememberRecord, "username", "old");
        st.set(kRememberRecord, "password", "clear-pw");
        st.flush(kRememberRecord);
        t.sim.setProtectedAvailable(c.keyring);
        t.start();
        EXPECT_EQ(t.text("password_txt"), c.filled);
        // The clear password goes in every row, even when there is no keyring to take it over.
        EXPECT_FALSE(local(t, kRememberRecord).contains("password"));
        // It moves to protected storage only when the record asked to remember and a keyring is
        // there to hold it.
        EXPECT_EQ(hasSecret(t, kRememberRecord), c.remember && c.keyring);
    }
    {
        Terminal t(dir, at(2026, 3, 5), 7, false);
        t.sim.setProtectedAvailable(c.keyring);
        t.start();
        EXPECT_EQ(t.text("password_txt"), c.nextStart);
    }
    std::filesystem::remove_all(dir);
}

// Remembered: the password moves over and fills both starts. Not remembered: it is dropped and
// never shown. No keyring: it fills the form once, because it was read before being deleted, and
// the second start finds nothing.
INSTANTIATE_TEST_SUITE_P(Login, LegacyPassword,
                         ::testing::Values(LegacyCase{"remembered", true, true, "clear-pw", "clear-pw"},
                                           LegacyCase{"not_remembered", false, true, "", ""},
                                           LegacyCase{"no_keyring", true, false, "clear-pw", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same lack of a keyring, but with a newly typed password. The user name is still remembered;
// the password must not fall back to the plain record.
TEST(Login, WithoutKeyringThePasswordIsNotRemembered) {
    const std::string dir = tempDir("nokeyring");
    {
        Terminal t(dir, at(2026, 3, 5), 7, false);
        t.sim.setProtectedAvailable(false);
        t.start();
        t.tap("remember_btn");
        t.type("username_txt", "op1");
        t.type("password_txt", "pw1");
        t.tap("submit_btn");
        t.reply(goodLogin());
        ASSERT_EQ(t.screen(), kLobbyScreen);
        EXPECT_FALSE(local(t, kRememberRecord).contains("password"));
    }
    // This terminal has its keyring again, so an empty password field means that nothing was
    // stored, not that it could not be read.
    Terminal t(dir);
    EXPECT_EQ(t.text("username_txt"), "op1");
    EXPECT_EQ(t.text("password_txt"), "");
    std::filesystem::remove_all(dir);
}

// Checks the shape of a new id, that it is stored and sent with a login, and that a later start
// takes it from storage.
TEST(TerminalId, MadeOnceAndKept) {
    const std::string dir = tempDir("id");
    const core::DateTime now = at(2026, 3, 5, 18, 7, 30);
    std::string id;
    {
        Terminal t(dir, now);
        id = t.field("store_id").get<std::string>();
        // One lower-case letter, thirteen digits, another lower-case letter and a number from 0 to
        // 999 without leading zeros, so 16 to 18 characters in all.
        EXPECT_TRUE(std::regex_match(id, std::regex("[aqwertyuiopsdfghjklzxcvbnm][0-9]{13}[a-z](0|[1-9][0-9]{0,2})")))
            << id;
        // The digits after the first letter are the start time in milliseconds since 1970, which
        // has thirteen digits for present-day dates.
        EXPECT_EQ(id.substr(1, 13), std::to_string(now.toEpochMs()));
        Json record = local(t, kTerminalIdRecord);
        EXPECT_EQ(record.value("zorla_lastlogin_remember", ""), "true");
        EXPECT_EQ(record.value("store_id", ""), id);
        t.login();
        // Going back to the login screen resets many fields, but the id must come through
        // unchanged.
        t.app->showScreen(kLoginScreen);
        EXPECT_EQ(t.field("store_id"), id);
        t.tap("submit_btn");
        EXPECT_EQ(Terminal::fieldOf(t.lastRequest(), "store_id"), id);
    }
    // Another date and another third argument: an id made anew would at least carry different time
    // digits, so equality means it was read from the directory.
    Terminal later(dir, at(2026, 4, 1), 99);
    EXPECT_EQ(later.field("store_id"), id);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace shell::testing
