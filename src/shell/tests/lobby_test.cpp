// The lobby: paging, the entry state, the balance refresh, the message
// strip and the change-password panel.
#include "games/andar_bahar/andar_bahar.h"
#include "games/double_chance/double_chance.h"
#include "games/verize_dovado/verize_dovado.h"
#include "shell/lobby_screen.h"
#include "terminal_fixture.h"

namespace shell::testing {
namespace {

// One row of the paging table. positions needs exactly one entry per press, and page is the
// LobbyCount expected after the last press, not after each one.
struct PagingCase {
    const char* presses;             // N next, B back, with 1 s between presses
    std::vector<double> positions;   // the panel's x after each slide
    double page;
};

class Paging : public ::testing::TestWithParam<PagingCase> {};

// Replays the presses one at a time. Each wait is 50 ms longer than a slide, so the panel is at
// rest when its x is compared exactly.
TEST_P(Paging, SlidesToThePagePositions) {
    Terminal t;
    t.login();
    EXPECT_EQ(t.control("Lobby_Pannel").x, 213);
    const std::string presses = GetParam().presses;
    // This has to be an ASSERT: the loop indexes positions by press number, so a row with too few
    // positions would be read past its end.
    ASSERT_EQ(presses.size(), GetParam().positions.size());
    for (std::size_t i = 0; i < presses.size(); ++i) {
        t.tap(presses[i] == 'N' ? "Btn_Next" : "Btn_Back");
        t.advance(kSlideMs + 50);
        EXPECT_DOUBLE_EQ(t.control("Lobby_Pannel").x, GetParam().positions[i]) << "after press " << i + 1;
    }
    EXPECT_EQ(t.field("LobbyCount"), GetParam().page);
}

// The stops depend on direction. Forward from 213 they are -745, -1225 and -1675, and a fourth N
// changes nothing. Back from -1675 they are -1225, -265 and 213, so page 2 stands at -745 when
// reached from page 1 but at -265 when reached from page 3. B on page 1 stays at 213.
INSTANTIATE_TEST_SUITE_P(
    Lobby, Paging,
    ::testing::Values(PagingCase{"NNNN", {-745, -1225, -1675, -1675}, 4},
                      PagingCase{"NNNBBB", {-745, -1225, -1675, -1225, -265, 213}, 1},
                      PagingCase{"NB", {-745, 213}, 1}, PagingCase{"NNB", {-745, -1225, -265}, 2},
                      PagingCase{"B", {213}, 1}));

// Presses Next again while the first slide is still running. The page counter follows the presses
// at once, while the panel has to continue from its current x towards the stop of the newest page.
TEST(Lobby, ASecondPressSlidesOnFromWhereThePanelStands) {
    Terminal t;
    t.login();
    t.tap("Btn_Next");
    EXPECT_EQ(t.field("LobbyCount"), 2) << "the page changes at the press";
    // 300 ms ends inside the first slide, which the two bounds below confirm: x lies strictly
    // between the start 213 and the target -745.
    t.advance(300);
    const double mid = t.control("Lobby_Pannel").x;
    EXPECT_LT(mid, 213);
    EXPECT_GT(mid, -745);
    t.tap("Btn_Next");
    EXPECT_EQ(t.field("LobbyCount"), 3);
    // 40 ms is short enough that the panel is still to the right of -745. Had the second slide
    // begun at the first one's target, x would already be at or beyond -745 here.
    t.advance(40);
    const double moved = t.control("Lobby_Pannel").x;
    EXPECT_LT(moved, mid);
    EXPECT_GT(moved, -745) << "no jump to the end of the first slide";
    // Counted from the second press, 40 ms plus a full slide have now passed, so the panel rests
    // on the third page's stop.
    t.advance(kSlideMs);
    EXPECT_DOUBLE_EQ(t.control("Lobby_Pannel").x, -1225);
}

// Dirties what a visit can leave behind (page, panel position, message line, open password panel,
// game flags and lists), leaves for the timer screen and returns. Each value is first moved off
// its initial state, so the checks after the return can't pass by accident.
TEST(Lobby, EveryEntryStartsAfresh) {
    Terminal t;
    t.login("op1", "pw", 17, 500);
    EXPECT_EQ(t.text("user_name_txt"), "op1");
    EXPECT_EQ(t.text("balance_txt"), "500");
    EXPECT_EQ(t.text("mainmarkup.markup.admin_message_txt"), "Welcome <b>all</b>");
    t.tap("Btn_Next");
    t.tap("Btn_Next");
    t.advance(500);
    t.tap("Lobby_Pannel.Zorla_HorseRace");
    // The lobby shows its own fixed text for this refusal, not the server's message, and stays
    // open. It also fills the message line that must be empty on the next entry.
    t.reply(Json{{"status", false}, {"message", "Game blocked"}});
    EXPECT_EQ(t.text("error_txt"), "Could Not Connect To Server");
    t.tap("changePwd");

    // These members are written directly on the game objects and read back further down through
    // t.field, where the two flags appear as double_game_rotation_wait and
    // tripple_game_rotation_wait.
    t.app->game<games::double_chance::DoubleChanceGame>().rotationWait = true;
    t.app->game<games::verize_dovado::VerizeDovadoGame>().tripple_game_rotation_wait = true;
    t.app->game<games::andar_bahar::AndarBaharGame>().gameSummaryId = Json::array({1, 2});
    t.app->game<games::andar_bahar::AndarBaharGame>().summaryObjects = Json::array({Json::object()});

    t.tap("Lobby_Pannel.Zorla_VerizeDovadoTimer");
    ASSERT_EQ(t.screen(), kTripleChanceTimerScreen);
    t.tap("close_triple");
    ASSERT_EQ(t.screen(), kLobbyScreen);
    EXPECT_EQ(t.control("Lobby_Pannel").x, 213);
    EXPECT_EQ(t.field("LobbyCount"), 1);
    // Gives a slide left over from the earlier visit a full slide time in which to move the panel,
    // which a check right after the entry would miss.
    t.advance(kSlideMs);
    EXPECT_EQ(t.control("Lobby_Pannel").x, 213) << "the slide of the earlier visit is over";
    EXPECT_EQ(t.text("error_txt"), "") << "the message line starts empty";
    EXPECT_FALSE(t.control("changePwd_bg").visible);
    EXPECT_EQ(t.field("double_game_rotation_wait"), false);
    EXPECT_EQ(t.field("tripple_game_rotation_wait"), false);
    EXPECT_EQ(t.field("gameSummaryId"), Json::array());
    EXPECT_EQ(t.field("summaryObjects"), Json::array());

    // The tenth showing still sends one start request per press.
    for (int i = 0; i < 8; ++i) t.app->showScreen(kLobbyScreen);
    // Login showed the lobby once and the return from the timer screen a second time, so the eight
    // calls above make ten. Counting from here leaves out the start request that was refused
    // earlier.
    const std::size_t before = t.countOp("start");
    t.tap("Lobby_Pannel.Zorla_DoubleChance");
    EXPECT_EQ(t.countOp("start"), before + 1);
}

TEST(Lobby, MessageStripMoves) {
    Terminal t;
    t.login();
    const double x0 = t.control("mainmarkup.markup").x;
    t.advance(1000);
    const double x1 = t.control("mainmarkup.markup").x;
    EXPECT_LT(x1, x0);
    t.advance(60000);  // goes round and round
    // Once the strip has wrapped, its x may lie on either side of x1, so only a difference can be
    // expected, not a direction.
    EXPECT_NE(t.control("mainmarkup.markup").x, x1);
}

// body is raw reply text rather than Json, so that a row can also hold something that does not
// parse.
struct CreditCase {
    std::string body;
    std::string shown;
};

class CreditRefresh : public ::testing::TestWithParam<CreditCase> {};

// Login sets the balance to 40, so a row that expects 40 says that the reply was ignored.
TEST_P(CreditRefresh, ShowsTheServersBalanceOnly) {
    Terminal t;
    t.login("op1", "pw", 17, 40);
    // Nothing has been pressed since the login, so entering the lobby sent this request by itself.
    // The check also makes sure that lastId below names the credit request.
    ASSERT_EQ(Terminal::op(t.lastRequest()), "credit");
    t.reply(t.lastId(), GetParam().body);
    EXPECT_EQ(t.text("balance_txt"), GetParam().shown);
}

// The credit may be a number or a string and is shown as it reads. The status must be the boolean
// true: the string "true" counts as a refusal, and so does a reply that is not JSON.
INSTANTIATE_TEST_SUITE_P(Lobby, CreditRefresh,
                         ::testing::Values(CreditCase{R"({"status":true,"credit":250})", "250"},
                                           CreditCase{R"({"status":true,"credit":"2.5"})", "2.5"},
                                           CreditCase{R"({"status":false,"credit":9})", "40"},
                                           CreditCase{R"({"status":"true","credit":9})", "40"},
                                           CreditCase{"<html>oops</html>", "40"}));

// ------------------------------------------------------------------ change password

// Types the three fields of the open change panel and presses its button.
void submitPassword(Terminal& t, const std::string& current, const std::string& fresh, const std::string& confirm) {
    t.type("changePwd_bg.crntpassword", current);
    t.type("changePwd_bg.newpassword", fresh);
    t.type("changePwd_bg.confirmpassword", confirm);
    t.tap("changePwd_bg.changepassword_btn");
}

// sent tells whether a request goes out, emptied whether the new-password field is cleared by the
// press.
struct PasswordCheck {
    const char* current;
    const char* fresh;
    const char* confirm;
    const char* message;
    bool sent;
    bool emptied;
};

class ChangePasswordChecks : public ::testing::TestWithParam<PasswordCheck> {};

TEST_P(ChangePasswordChecks, CheckBeforeSending) {
    const PasswordCheck& c = GetParam();
    Terminal t;
    t.login();
    t.tap("changePwd");
    EXPECT_TRUE(t.control("changePwd_bg").visible);
    submitPassword(t, c.current, c.fresh, c.confirm);
    EXPECT_EQ(t.countOp("changepassword"), c.sent ? 1u : 0u);
    EXPECT_EQ(t.text("changePwd_bg.passwordmessage"), c.message);
    // Read before any reply is given, so this shows what the press itself does to the field.
    EXPECT_EQ(t.text("changePwd_bg.newpassword"), c.emptied ? "" : c.fresh);
    if (c.sent) {
        Json r = t.lastRequest();
        EXPECT_EQ(Terminal::fieldOf(r, "new_password"), c.fresh);
        EXPECT_EQ(Terminal::fieldOf(r, "old_password"), c.current);
        EXPECT_EQ(r.at("fields").size(), 2u) << "the confirmation is not sent";
        // The token travels in the query of the address, which is why the two passwords are the
        // only form fields.
        EXPECT_NE(r.value("url", "").find("/api/changepassword?api_token="), std::string::npos);
    }
}

// The empty check comes before the comparison: "old", "", "abc" does not match either, yet it
// reports the missing field. The comparison is case-sensitive, and only a mismatch empties the
// field. A single space counts as filled, and a new password equal to the old one is still sent.
INSTANTIATE_TEST_SUITE_P(Lobby, ChangePasswordChecks,
                         ::testing::Values(PasswordCheck{"", "", "", "All fields are required!", false, false},
                                           PasswordCheck{"old", "", "abc", "All fields are required!", false, false},
                                           PasswordCheck{"", "abc", "abc", "All fields are required!", false, false},
                                           PasswordCheck{"old", "Abc", "abc", "Password Not Matching!", false, true},
                                           PasswordCheck{" ", "abc", "abc", "", true, false},
                                           PasswordCheck{"same", "same", "same", "", true, false}));

// rearmed tells whether the button sends again after the reply, without leaving the lobby.
struct PasswordOutcome {
    const char* name;
    std::string body;  // empty: I/O failure
    const char* message;
    bool rearmed;
    bool emptied;
};

class ChangePasswordOutcome : public ::testing::TestWithParam<PasswordOutcome> {};

// Submits once, presses again while the request is open, answers it, then submits a second time to
// learn whether the button works again.
TEST_P(ChangePasswordOutcome, ShowsAndRearms) {
    const PasswordOutcome& o = GetParam();
    Terminal t;
    t.login();
    t.tap("changePwd");
    submitPassword(t, "old", "new", "new");
    t.tap("changePwd_bg.changepassword_btn");
    EXPECT_EQ(t.countOp("changepassword"), 1u) << "one change in flight";
    if (o.body.empty()) ASSERT_TRUE(t.sim.fail(t.lastId(), true));
    else t.reply(t.lastId(), o.body);
    EXPECT_EQ(t.text("changePwd_bg.passwordmessage"), o.message);
    EXPECT_EQ(t.text("changePwd_bg.newpassword"), o.emptied ? "" : "new");
    // All three fields are typed again because a success empties them. Otherwise the
    // required-fields check could stop the request and hide whether the button was armed.
    submitPassword(t, "old", "new", "new");
    EXPECT_EQ(t.countOp("changepassword"), o.rearmed ? 2u : 1u);

    // Opening again shows an empty panel; a new lobby entry re-arms it.
    t.tap("changePwd_bg.cancelpassword_btn");
    EXPECT_FALSE(t.control("changePwd_bg").visible);
    t.tap("changePwd");
    EXPECT_EQ(t.text("changePwd_bg.passwordmessage"), "");
    EXPECT_EQ(t.text("changePwd_bg.crntpassword"), "");
}

// A refusal shows the server's msg and an I/O failure a fixed text; both keep the typed password
// and allow another try. A success empties the field and leaves the button disarmed. An unreadable
// reply shows nothing and leaves it disarmed too.
INSTANTIATE_TEST_SUITE_P(
    Lobby, ChangePasswordOutcome,
    ::testing::Values(PasswordOutcome{"success", R"({"status":true})", "PassWord Changed Successfully", false, true},
                      PasswordOutcome{"refusal", R"({"status":false,"msg":"Old password is wrong"})",
                                      "Old password is wrong", true, false},
                      PasswordOutcome{"failure", "", "Error!!!!", true, false},
                      PasswordOutcome{"unreadable", "<html/>", "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lobby, ChangeReplyAfterLeavingChangesNothing) {
    Terminal t;
    t.login();
    t.tap("changePwd");
    submitPassword(t, "old", "new", "new");
    // Kept so that the reply below still reaches the password change, whatever requests the screen
    // changes send after it.
    const std::uint64_t id = t.lastId();
    t.tap("Lobby_Pannel.Zorla_VerizeDovadoTimer");
    // This refusal arrives while the timer screen is up. Its msg must not turn up in the panel
    // after the return.
    t.reply(id, R"({"status":false,"msg":"late"})");
    t.tap("close_triple");
    EXPECT_EQ(t.text("changePwd_bg.passwordmessage"), "");
    t.tap("changePwd");
    submitPassword(t, "old", "new", "new");
    EXPECT_EQ(t.countOp("changepassword"), 2u) << "the new entry armed the button again";
}

TEST(Lobby, ExitQuitsOnPress) {
    Terminal t;
    t.login();
    // Sends a bare Press instead of a full tap, so the quit can't depend on a release.
    EXPECT_EQ(t.control("exitFromGame").dispatch(stage::Event::Press), 1);
    EXPECT_TRUE(t.sim.quitRequested());
}

}  // namespace
}  // namespace shell::testing
