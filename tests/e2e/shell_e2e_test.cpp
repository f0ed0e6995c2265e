// Login, lobby, change password and launch refusals, through the real UI
// against the simulated game server.
#include <QTest>

#include "core/dates.h"
#include "e2e_harness.h"

namespace e2e {
namespace {

class ShellE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start()) << server_.error();
        driver_ = std::make_unique<TerminalDriver>(server_.port());
    }
    // Logs in with the demo account and waits for the lobby and its balance refresh.
    void enterLobby() {
        driver_->login("demo", "demo1234");
        ASSERT_TRUE(driver_->waitScreen(2)) << "login screen says: " << driver_->text("error_txt");
        const std::string expected = core::shortestDecimal(server_.credit("demo"));
        ASSERT_TRUE(driver_->waitText("balance_txt", expected)) << driver_->text("balance_txt") << " vs " << expected;
    }

    // Types the open change panel's fields (the new password twice) and presses its button.
    void submitPassword(const std::string& current, const std::string& fresh) {
        driver_->type("changePwd_bg.crntpassword", current);
        driver_->type("changePwd_bg.newpassword", fresh);
        driver_->type("changePwd_bg.confirmpassword", fresh);
        driver_->tap("changePwd_bg.changepassword_btn");
    }

    ServerProcess server_;
    std::unique_ptr<TerminalDriver> driver_;
};

TEST_F(ShellE2E, DemoLoginShowsTheLobbyWithTheLedgerBalance) {
    enterLobby();
    EXPECT_EQ(driver_->text("user_name_txt"), "demo");
    EXPECT_EQ(driver_->text("mainmarkup.markup.admin_message_txt"),
              "Welcome to the demo terminal. Points are for amusement only.");
    EXPECT_EQ(driver_->text("balance_txt"), "5000");
}

TEST_F(ShellE2E, WrongPasswordShowsTheServersTextAndTheFormWorksAgain) {
    driver_->login("demo", "not-the-password");
    ASSERT_TRUE(driver_->waitText("error_txt", "Invalid username or password")) << driver_->text("error_txt");
    EXPECT_EQ(driver_->screen(), 1);
    EXPECT_EQ(driver_->text("password_txt"), "");
    driver_->login("demo", "demo1234");
    EXPECT_TRUE(driver_->waitScreen(2)) << driver_->text("error_txt");
}

TEST_F(ShellE2E, LobbyBalanceFollowsTheLedger) {
    ASSERT_EQ(server_.admin("credit", {{"username", "demo"}, {"credit", 1234.5}})["status"], true);
    enterLobby();
    EXPECT_EQ(driver_->text("balance_txt"), "1234.5");
}

TEST_F(ShellE2E, UnreachableServerShowsNetworkError) {
    // Connections closed without a reply are an I/O failure. The Qt HTTP client
    // sends a request once more by itself when its connection closes before any
    // reply, so two drops make one failure.
    ASSERT_EQ(server_.admin("script", {{"op", "login"}, {"replies", Json::parse(R"([{"drop":true},{"drop":true}])")}})
                  ["status"],
              true);
    driver_->login("demo", "demo1234");
    ASSERT_TRUE(driver_->waitText("error_txt", "Network Error!!!")) << driver_->text("error_txt");
    driver_->login("demo", "demo1234");
    EXPECT_TRUE(driver_->waitScreen(2));
}

TEST_F(ShellE2E, ChangedPasswordIsTheOneThatLogsInNext) {
    enterLobby();
    driver_->tap("changePwd");
    ASSERT_TRUE(waitUntil([&] { return driver_->find("changePwd_bg")->visible; }));
    submitPassword("demo1234", "fresh-5678");
    ASSERT_TRUE(driver_->waitText("changePwd_bg.passwordmessage", "PassWord Changed Successfully"))
        << driver_->text("changePwd_bg.passwordmessage");

    // A fresh terminal: the old password is refused, the new one signs in.
    driver_.reset();
    driver_ = std::make_unique<TerminalDriver>(server_.port());
    driver_->login("demo", "demo1234");
    ASSERT_TRUE(driver_->waitText("error_txt", "Invalid username or password")) << driver_->text("error_txt");
    driver_->login("demo", "fresh-5678");
    EXPECT_TRUE(driver_->waitScreen(2)) << driver_->text("error_txt");
}

TEST_F(ShellE2E, WrongCurrentPasswordShowsTheServersText) {
    enterLobby();
    driver_->tap("changePwd");
    submitPassword("guess", "fresh-5678");
    EXPECT_TRUE(driver_->waitText("changePwd_bg.passwordmessage", "Old password is wrong"))
        << driver_->text("changePwd_bg.passwordmessage");
}

TEST_F(ShellE2E, BlockedGameIsRefusedInTheLobby) {
    enterLobby();
    ASSERT_EQ(server_.admin("block", {{"game_id", "85"}})["status"], true);
    driver_->tap("Lobby_Pannel.Zorla_SingleChance");
    ASSERT_TRUE(driver_->waitText("error_txt", "Please Contact Admin.")) << driver_->text("error_txt");
    EXPECT_EQ(driver_->screen(), 2);
    // Lifted again, the same button enters the game.
    ASSERT_EQ(server_.admin("block", {{"game_id", "85"}, {"blocked", false}})["status"], true);
    driver_->tap("Lobby_Pannel.Zorla_SingleChance");
    EXPECT_TRUE(driver_->waitScreen(3)) << driver_->text("error_txt");
}

TEST_F(ShellE2E, BlockedUserReturnsToTheLoginScreen) {
    enterLobby();
    ASSERT_EQ(server_.admin("script", {{"op", "start"}, {"replies", Json::parse(R"([{"block_user":true}])")}})["status"],
              true);
    driver_->tap("Lobby_Pannel.Zorla_SingleChance");
    EXPECT_TRUE(driver_->waitScreen(1));
}

TEST_F(ShellE2E, OldVersionGatesTheLogin) {
    ServerProcess old;
    ASSERT_TRUE(old.start({"--reply-version", "3.9"})) << old.error();
    driver_ = std::make_unique<TerminalDriver>(old.port());
    driver_->login("demo", "demo1234");
    ASSERT_TRUE(driver_->waitText("error_txt", "Update the Software.")) << driver_->text("error_txt");
    EXPECT_TRUE(driver_->find("version_available")->visible);
    EXPECT_EQ(driver_->screen(), 1);
}

}  // namespace
}  // namespace e2e
