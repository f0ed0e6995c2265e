// The harness's waits on the game-server: a wait for the next draw asks the
// server a few times as it nears, not at every turn of the loop.
#include <QTest>

#include "e2e_harness.h"

namespace e2e {
namespace {

TEST(ServerWaitE2E, AWaitForTheNextDrawAsksTheServerAFewTimes) {
    constexpr int kDraw = 20;  // the shortest draw the server plays
    ServerProcess server;
    ASSERT_TRUE(server.start({"--draw-seconds", QString("85=%1").arg(kDraw)})) << server.error();
    // All but a second of the draw to go: only in the first two seconds of a
    // draw, so most waits span the rest of the one open.
    // (Past those first seconds first, whenever the server began its draw.)
    QTest::qWait(2500);
    const int before = server.requestsSent();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(server.waitForSecondsLeft("85", kDraw, kDraw - 1));
    EXPECT_LE(t.elapsed(), (kDraw + 2) * 1000);
    EXPECT_LE(server.requestsSent() - before, 15) << "in " << t.elapsed() << " ms";
    // A draw with that much left now: found at once, in one request.
    const int now = server.requestsSent();
    ASSERT_TRUE(server.waitForSecondsLeft("85", kDraw, 0));
    EXPECT_EQ(server.requestsSent() - now, 1);
}

}  // namespace
}  // namespace e2e
