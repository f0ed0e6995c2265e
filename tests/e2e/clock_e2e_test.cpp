// The terminal's clock on the real event loop: requests and round clocks
// count from the moment they start, however long the terminal sat idle
// before.
#include <QFile>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "e2e_harness.h"
#include "shell/api.h"

namespace e2e {
namespace {

// The remembered name and password fill the form; the operator presses
// the button after the screen sat idle longer than a request's time-out.
TEST(ClockE2E, ALoginAfterAnIdleSpellLongerThanTheRequestTimeOutGoesThrough) {
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.error();
    // The lobby's first balance refresh brings a balance of its own.
    ASSERT_EQ(server.admin("script", {{"op", "credit"}, {"replies", Json::parse(R"([{"reply":{"status":true,"credit":4321}}])")}})["status"], true);
    TerminalDriver driver(server.port());
    ASSERT_TRUE(driver.waitScreen(1));
    driver.type("username_txt", "demo");
    driver.type("password_txt", "demo1234");
    QTest::qWait(200);  // what the typing started has run
    driver.skipIdle(shell::kRequestTimeoutMs + 5000);
    driver.tap("submit_btn", 0);  // a quick tap: press and release come together
    ASSERT_TRUE(driver.waitScreen(2)) << "login screen says: " << driver.text("error_txt");
    EXPECT_TRUE(driver.waitText("balance_txt", "4321")) << "the lobby's first balance refresh: "
                                                        << driver.text("balance_txt");
}

// The demo accounts without their lobby message: nothing runs in the lobby
// (no message strip) before the game's start reply comes.
std::string quietAccounts(const QTemporaryDir& dir) {
    QFile demo(DEMO_ACCOUNTS);
    if (!demo.open(QIODevice::ReadOnly)) return {};
    Json accounts = Json::parse(demo.readAll().toStdString(), nullptr, false);
    if (!accounts.is_array()) return {};
    for (auto& a : accounts) a["welcome_message"] = "";
    const std::string path = dir.filePath("quiet-accounts.json").toStdString();
    std::ofstream(path) << accounts.dump();
    return path;
}

TEST(ClockE2E, TheLastTickOfADrawFallsOnTimeCountedFromTheStartReply) {
    constexpr int kDraw = 20;
    QTemporaryDir dir;
    const std::string accounts = quietAccounts(dir);
    ASSERT_FALSE(accounts.empty());
    ServerProcess server;
    ASSERT_TRUE(server.start({"--draw-seconds", "85=" + QString::number(kDraw), "--accounts",
                              QString::fromStdString(accounts)}))
        << server.error();
    TerminalDriver driver(server.port());
    driver.login("demo", "demo1234");
    ASSERT_TRUE(driver.waitScreen(2)) << driver.text("error_txt");
    ASSERT_TRUE(server.waitForSecondsLeft("85", kDraw, 14));
    ASSERT_TRUE(waitUntil([&] { return driver.text("balance_txt") == "5000"; }));

    // The start reply shows the game's screen.
    auto& app = driver.terminal().app();
    std::int64_t startReplyAt = -1;
    auto previous = app.stage.onChange;
    app.stage.onChange = [&] {
        if (previous) previous();
        if (startReplyAt < 0 && app.stage.current() == 3) startReplyAt = driver.monotonicMs();
    };
    driver.tap("Lobby_Pannel.Zorla_SingleChance");
    ASSERT_TRUE(runLoopUntil([&] { return startReplyAt >= 0; })) << driver.text("error_txt");
    app.stage.onChange = previous;
    const double left = app.fields.get("fortune_time_left").value_or(Json()).get<double>();
    ASSERT_GE(left, 10);

    // A bare timer due at the same moment on the same loop shows how late
    // the loop itself runs on this machine just then: a loaded machine
    // delays both alike, a clock counted from the wrong moment only the
    // terminal's.
    const double due = left * 1000;
    std::int64_t bareAt = -1;
    const auto bareIn = static_cast<int>(std::max<std::int64_t>(0, std::llround(due) - (driver.monotonicMs() - startReplyAt)));
    QTimer::singleShot(bareIn, Qt::PreciseTimer, [&] { bareAt = driver.monotonicMs(); });

    std::int64_t lastTickAt = -1;
    ASSERT_TRUE(runLoopUntil(
        [&] {
            const Json remaining = app.fields.get("fortune_time_remaining").value_or(Json());
            if (lastTickAt < 0 && remaining.is_number() && remaining.get<double>() <= 0) lastTickAt = driver.monotonicMs();
            return lastTickAt >= 0 && bareAt >= 0;
        },
        (kDraw + 5) * 1000));
    const double loopLate = std::max(0.0, static_cast<double>(bareAt - startReplyAt) - due);
    EXPECT_NEAR(static_cast<double>(lastTickAt - startReplyAt), due, 10 + loopLate)
        << "a bare timer due then ran " << loopLate << " ms late";
}

// The lobby sat idle, nothing scheduled, before the game was entered: the
// draw's clock counts from the start reply and agrees with the server's at
// the whole-minute time fix, so the game goes on (a clock counted from the
// last task that ran would be the idle spell ahead and be sent to the lobby
// by the fix, its text left at "01 : 00").
TEST(ClockE2E, AfterAnIdleLobbyTheDrawKeepsToTheServersClockThroughTheTimeFix) {
    constexpr int kDraw = 75;  // above a minute: a time fix at 60 s left
    QTemporaryDir dir;
    const std::string accounts = quietAccounts(dir);
    ASSERT_FALSE(accounts.empty());
    ServerProcess server;
    ASSERT_TRUE(server.start({"--draw-seconds", "85=" + QString::number(kDraw), "--accounts",
                              QString::fromStdString(accounts)}))
        << server.error();
    TerminalDriver driver(server.port());
    driver.login("demo", "demo1234");
    ASSERT_TRUE(driver.waitScreen(2)) << driver.text("error_txt");
    ASSERT_TRUE(server.waitForSecondsLeft("85", kDraw, 63));
    // The terminal's last task runs now; then the lobby sits idle for 12 s.
    bool ran = false;
    driver.terminal().runtime().scheduler().after(0, [&] { ran = true; });
    ASSERT_TRUE(waitUntil([&] { return ran; }));
    driver.skipIdle(12000);
    driver.tap("Lobby_Pannel.Zorla_SingleChance", 0);
    ASSERT_TRUE(driver.waitScreen(3)) << driver.text("error_txt");

    auto& app = driver.terminal().app();
    auto remaining = [&] { return app.fields.get("fortune_time_remaining").value_or(Json(0)).get<double>(); };
    ASSERT_TRUE(runLoopUntil([&] { return driver.screen() != 3 || remaining() <= 58; }, (kDraw + 5) * 1000));
    EXPECT_EQ(driver.screen(), 3) << "the game was left at " << remaining() << " s";
    const int serverLeft = kDraw - server.ledger()["games"]["85"]["seconds_gone"].get<int>();
    EXPECT_NEAR(remaining(), serverLeft, 1.5);
}

}  // namespace
}  // namespace e2e
