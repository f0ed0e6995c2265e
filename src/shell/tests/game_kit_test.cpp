// What the games share around the shell: the way back to the lobby and the
// socket with its connect time-out.
#include "shell/guarded_socket.h"
#include "start_reply.h"
#include "terminal_fixture.h"

namespace shell::testing {
namespace {

// Every game that still shows the placeholder screen goes back the same
// way: clock stopped, sound stopped, the lobby with a fresh balance.
TEST(GameExit, EachGameReturnsToTheLobby) {
    // Pairs the lobby button of a game with the control that leaves it. Two games use the same
    // control name, close_triple, so the pair and not the control tells them apart.
    const std::vector<std::pair<const char*, const char*>> games = {
        {"Zorla_VerizeDovado", "close_triple"},
        {"Zorla_VerizeDovadoTimer", "close_triple"},
        {"Zorla_FunRoulette", "roulette_exit_btn"},    {"Zorla_American_Roulette", "close_roulette"},
        {"Zorla_HorseRace", "hrse_btn_Close"},         {"Zorla_AndarBahar", "ab_back_lobby"},
    };
    for (auto [button, exit] : games) {
        Terminal t;
        t.login();
        t.tap(std::string("Lobby_Pannel.") + button);
        Game* g = t.app->gameForButton(button);
        ASSERT_NE(g, nullptr) << button;
        // A game without a start request shows its screen on the press, and there is no request to
        // answer.
        if (g->hasStartRequest()) t.reply(startReply(g->serverGameId()));
        ASSERT_EQ(t.screen(), g->screen()) << button;
        EXPECT_EQ(t.text("game_title_txt"), g->title());
        // Counted just before leaving, because login and launch may already have added records of
        // both kinds; only the increase by one belongs to the exit.
        const std::size_t stops = t.ofKind("sound_stop_all").size();
        const std::size_t credits = t.countOp("credit");
        t.tap(exit);
        EXPECT_EQ(t.screen(), kLobbyScreen) << button;
        EXPECT_EQ(t.ofKind("sound_stop_all").size(), stops + 1) << button;
        EXPECT_EQ(t.countOp("credit"), credits + 1) << button;
        const std::size_t requests = t.requests().size();
        // Two minutes give any clock or poll left over from the game time to fire. The lobby's
        // credit request is left unanswered here and must not be sent again either.
        t.advance(120000);
        EXPECT_EQ(t.requests().size(), requests) << button << ": nothing of the game runs on";
    }
}

// Counts the events that reach the handlers. The handlers capture this object's address, so it has
// to outlive the socket; the tests declare the log first, which makes the socket go first at the
// end of the scope.
struct SocketLog {
    int connected = 0, messages = 0, closed = 0, io = 0;
    platform::SocketHandlers handlers() {
        platform::SocketHandlers h;
        h.connected = [this] { ++connected; };
        h.message = [this](const std::string&) { ++messages; };
        h.closed = [this] { ++closed; };
        h.ioError = [this] { ++io; };
        return h;
    }
};

TEST(GuardedSocket, NotConnectedInTenSecondsIsAnIoFailure) {
    Terminal t;
    SocketLog log;
    auto socket = openGuardedSocket(*t.app, "127.0.0.1", 10101, log.handlers());
    ASSERT_EQ(t.sim.openSockets().size(), 1u);
    // One millisecond before the limit nothing may be reported; the next one reaches it.
    t.advance(kSocketConnectTimeoutMs - 1);
    EXPECT_EQ(log.io, 0);
    t.advance(1);
    EXPECT_EQ(log.io, 1);
    // Giving up also closes the platform's socket, so a late connect has nothing to arrive on.
    EXPECT_EQ(t.ofKind("socket_close").size(), 1u);
    t.advance(60000);
    EXPECT_EQ(log.io, 1) << "reported once";
}

TEST(GuardedSocket, ConnectedInTimeAndDroppedAfterTheVisit) {
    Terminal t;
    SocketLog log;
    auto socket = openGuardedSocket(*t.app, "127.0.0.1", 10101, log.handlers());
    const std::uint64_t id = t.sim.openSockets().at(0);
    t.advance(5000);
    ASSERT_TRUE(t.sim.socketEvent(id, platform::sim::SocketEventKind::Connect));
    // Together with the 5 seconds before, this is 25 seconds, well past the ten allowed for
    // connecting: a connect in time has to cancel the time-out.
    t.advance(20000);
    EXPECT_EQ(log.connected, 1);
    EXPECT_EQ(log.io, 0);
    // A zero byte ends each message, so these four bytes are two messages. The length is passed
    // because a string made from the bare literal would stop at the first zero byte.
    t.sim.socketEvent(id, platform::sim::SocketEventKind::Data, std::string("a\0b\0", 4));
    EXPECT_EQ(log.messages, 2);
    // The test still holds the socket object, so it is the end of the visit, not destruction, that
    // silences the handlers.
    t.app->showScreen(kLoginScreen);  // the visit that opened it ends
    t.sim.socketEvent(id, platform::sim::SocketEventKind::Data, std::string("c\0", 2));
    t.sim.socketEvent(id, platform::sim::SocketEventKind::Close);
    EXPECT_EQ(log.messages, 2);
    EXPECT_EQ(log.closed, 0);
}

TEST(GuardedSocket, DestroyedBeforeTheTimeOutReportsNothing) {
    Terminal t;
    SocketLog log;
    auto socket = openGuardedSocket(*t.app, "127.0.0.1", 10101, log.handlers());
    socket.reset();
    // Twice the limit, so a time-out that survived its socket would have fired by now and called
    // into the log.
    t.advance(kSocketConnectTimeoutMs * 2);
    EXPECT_EQ(log.io, 0);
}

}  // namespace
}  // namespace shell::testing
