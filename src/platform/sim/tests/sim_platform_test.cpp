/*
 * Drives the simulated platform from both ends: each test calls the terminal-facing interfaces
 * from platform(), then plays the outside world through the driver calls on SimPlatform. Most
 * tests share a fixture that records emitted events, so they can check both what was reported and
 * what the callbacks received. Ids and events build up across a test, so the expected ids and
 * indexes depend on the order of the calls before them. The storage tests build their own
 * simulators, because one needs a directory that outlives a simulator and the other checks a
 * keyring being switched off and on.
 */
#include "platform/sim/sim_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using core::Json;
using platform::HttpOutcome;
using platform::HttpResult;
using platform::sim::PrinterMode;
using platform::sim::SimPlatform;
using platform::sim::SocketEventKind;

class SimPlatformTest : public ::testing::Test {
protected:
    // The sink is set before the test body runs, so the first operation of a test lands in
    // events[0].
    void SetUp() override {
        sim.setEventSink([this](const Json& e) { events.push_back(e); });
    }
    SimPlatform sim;
    std::vector<Json> events;
};

// Requests a, b and c are finished in the order b, a, c, so results must follow the order of
// completion while pendingRequests() follows the order of sending.
TEST_F(SimPlatformTest, PostStaysPendingUntilReplyOrFail) {
    std::vector<HttpResult> results;
    auto& http = sim.platform().http;
    auto a = http.post({"http://h/api/login?0.5", {{"user", "ann"}, {"pass", "x y"}}},
                       [&](const HttpResult& r) { results.push_back(r); });
    auto b = http.post({"http://h/api/credit", {}}, [&](const HttpResult& r) { results.push_back(r); });
    auto c = http.post({"http://h/api/bet", {}}, [&](const HttpResult& r) { results.push_back(r); });

    // ASSERT rather than EXPECT, because the lines below index into events and must not run when
    // it is shorter.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], Json::parse(R"({"event":"request","id":1,"method":"POST","url":"http://h/api/login?0.5",
                                        "fields":[["user","ann"],["pass","x y"]]})"));
    // A request without fields still carries the key, as an empty array.
    EXPECT_EQ(events[1]["fields"], Json::array());
    EXPECT_EQ(sim.pendingRequests(), (std::vector<std::uint64_t>{a, b, c}));
    EXPECT_TRUE(results.empty());  // nothing arrives inside post

    // A 500 still counts as Completed: the outcome says whether an answer arrived, and the status
    // travels beside it unchanged.
    EXPECT_TRUE(sim.reply(b, "{\"status\":true}", 500));
    // The first reply used up the id, so a second one is refused and adds nothing to results.
    EXPECT_FALSE(sim.reply(b, "again"));
    EXPECT_TRUE(sim.fail(a, true));
    EXPECT_TRUE(sim.fail(c, false));
    EXPECT_FALSE(sim.fail(c, false));
    EXPECT_FALSE(sim.reply(99, ""));

    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].outcome, HttpOutcome::Completed);
    EXPECT_EQ(results[0].status, 500);
    EXPECT_EQ(results[0].body, "{\"status\":true}");
    EXPECT_EQ(results[1].outcome, HttpOutcome::SecurityError);
    EXPECT_EQ(results[2].outcome, HttpOutcome::IoError);
    EXPECT_TRUE(sim.pendingRequests().empty());
}

TEST_F(SimPlatformTest, AbandonedRequestNeverCompletesAndReplyHandlerMayPostAgain) {
    auto& http = sim.platform().http;
    int calls = 0;
    auto a = http.post({"u1", {}}, [&](const HttpResult&) { ++calls; });
    http.abandon(a);
    http.abandon(12345);  // unknown: nothing
    EXPECT_FALSE(sim.reply(a, "late"));
    EXPECT_EQ(calls, 0);

    std::uint64_t second = 0;
    // This handler posts while reply(b) is still running, so the set of pending requests changes
    // during the delivery. Afterwards b must be gone and the new request must be the only one
    // left. With a as 1 and b as 2, the new id is 3: the abandoned id is not used again.
    auto b = http.post({"u2", {}}, [&](const HttpResult&) { second = http.post({"u3", {}}, [](const HttpResult&) {}); });
    EXPECT_TRUE(sim.reply(b, "{}"));
    EXPECT_EQ(sim.pendingRequests(), (std::vector<std::uint64_t>{second}));
    EXPECT_GT(second, b);
}

TEST_F(SimPlatformTest, SocketSplitsFramesAndReportsLifecycle) {
    std::vector<std::string> log;
    platform::SocketHandlers h;
    h.connected = [&] { log.push_back("connected"); };
    h.message = [&](const std::string& m) { log.push_back("msg:" + m); };
    h.closed = [&] { log.push_back("closed"); };
    // ioError and securityError stay unset in h; a handler needs setting only when the test
    // expects its callback.
    auto sock = sim.platform().sockets.open("10.0.0.1", 10101, h);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], Json::parse(R"({"event":"socket_open","id":1,"host":"10.0.0.1","port":10101})"));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(sock->connected());

    // The explicit length 6 keeps the zero byte in the string; built from the literal alone, it
    // would stop before the zero. The refused data must also not be kept for later, since the log
    // checked below has no "early" message.
    EXPECT_FALSE(sim.socketEvent(1, SocketEventKind::Data, std::string("early\0", 6)));
    sock->send("hello");  // written while connecting is still sent
    EXPECT_TRUE(sim.socketEvent(1, SocketEventKind::Connect));
    EXPECT_FALSE(sim.socketEvent(1, SocketEventKind::Connect));
    EXPECT_TRUE(sock->connected());

    // Twelve bytes: the 7 of {"a":1}, a zero, then the 4 of {"b". The first message is delivered
    // at once and the tail waits.
    EXPECT_TRUE(sim.socketEvent(1, SocketEventKind::Data, std::string("{\"a\":1}\0{\"b\"", 12)));
    // The waiting {"b" joins :2} to give {"b":2}. The x after the zero starts a third message that
    // is never finished, so the close discards it without a callback.
    EXPECT_TRUE(sim.socketEvent(1, SocketEventKind::Data, std::string(":2}\0x", 5)));
    EXPECT_TRUE(sim.socketEvent(1, SocketEventKind::Close));
    EXPECT_FALSE(sock->connected());
    EXPECT_FALSE(sim.socketEvent(1, SocketEventKind::Data, "more"));
    sock->send("dropped");
    sock->close();  // already ended: no event

    EXPECT_EQ(log, (std::vector<std::string>{"connected", "msg:{\"a\":1}", "msg:{\"b\":2}", "closed"}));
    // Only the open and the first send were reported; the send and the close made after the peer
    // closed left no event.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], Json::parse(R"({"event":"socket_send","id":1,"text":"hello"})"));
    EXPECT_TRUE(sim.openSockets().empty());
}

TEST_F(SimPlatformTest, SocketDroppedInsideItsMessageHandlerGetsNoMoreMessages) {
    std::vector<std::string> got;
    std::unique_ptr<platform::Socket> sock;
    platform::SocketHandlers h;
    // The handler destroys the socket that is delivering to it, so delivery has to notice the end
    // between two messages of the same chunk. It captures sock by reference because the socket
    // does not exist yet when the handler is made.
    h.message = [&](const std::string& m) {
        got.push_back(m);
        sock.reset();  // the game closes its socket on the first message
    };
    sock = sim.platform().sockets.open("h", 9051, h);
    sim.socketEvent(1, SocketEventKind::Connect);
    // Both messages arrive in one call, yet only "one" gets through. The call still returns true,
    // as the socket was open and connected when the data came in.
    EXPECT_TRUE(sim.socketEvent(1, SocketEventKind::Data, std::string("one\0two\0", 8)));
    EXPECT_EQ(got, std::vector<std::string>{"one"});
    EXPECT_EQ(events.back(), Json::parse(R"({"event":"socket_close","id":1})"));
    EXPECT_FALSE(sim.socketEvent(1, SocketEventKind::Data, std::string("three\0", 6)));
}

TEST_F(SimPlatformTest, SocketFailuresEndTheSocket) {
    for (auto kind : {SocketEventKind::Io, SocketEventKind::Security}) {
        std::string seen;
        platform::SocketHandlers h;
        h.ioError = [&] { seen = "io"; };
        h.securityError = [&] { seen = "security"; };
        auto sock = sim.platform().sockets.open("h", 1, h);
        // The Socket interface is not asked for its id; the newest open socket is the last in the
        // list, which gives 1 in the first round and 2 in the second.
        const auto id = sim.openSockets().back();
        EXPECT_TRUE(sim.socketEvent(id, kind));  // fails while connecting
        EXPECT_EQ(seen, kind == SocketEventKind::Io ? "io" : "security");
        EXPECT_FALSE(sim.socketEvent(id, SocketEventKind::Connect));
        EXPECT_TRUE(sim.openSockets().empty());
    }
    // The two failed sockets used ids 1 and 2, so this one is 3. It has no handlers at all, which
    // dropping it does not need.
    auto sock = sim.platform().sockets.open("h", 2, {});
    sock.reset();  // dropped while open: one close event
    EXPECT_EQ(events.back(), Json::parse(R"({"event":"socket_close","id":3})"));
}

TEST_F(SimPlatformTest, PrinterReportsTheJobAndEndsAsItsModeSays) {
    platform::PrintJob job;
    job.tabStops = {1, 31, 61, 91};
    job.lines = {{"Velmor Casino ", 20, 60}, {" Item\tPoint", 20, 70}};
    job.boxes = {{"trailer", 10, 80.5}};
    job.contentHeight = 90;
    job.pages = 2;
    auto& printer = sim.platform().printer;
    EXPECT_EQ(printer.pageWidth(), SimPlatform::kPageWidth);
    EXPECT_EQ(printer.pageHeight(), SimPlatform::kPageHeight);

    // Ok stands last on purpose of the check after the loop: events.back() is then the job printed
    // with result "ok".
    const std::pair<PrinterMode, platform::PrintResult> table[] = {
        {PrinterMode::NotStarted, platform::PrintResult::NotStarted},
        {PrinterMode::PageError, platform::PrintResult::PageError},
        {PrinterMode::Error, platform::PrintResult::OtherError},
        {PrinterMode::Ok, platform::PrintResult::Printed},
    };
    for (const auto& [mode, result] : table) {
        sim.setPrinterMode(mode);
        EXPECT_EQ(printer.print(job), result);
        EXPECT_EQ(events.back()["result"], platform::sim::printerModeName(mode));
        // Name and parser must be inverses, so each mode survives the round trip.
        EXPECT_EQ(platform::sim::parsePrinterMode(platform::sim::printerModeName(mode)), mode);
    }
    // Comparing the dumped text also pins the form: keys sorted, whole coordinates without a
    // decimal point, 80.5 kept and the tab escaped. Font, size and locale are not set on the job
    // above but still have to appear. contentHeight is set and is not part of the event.
    EXPECT_EQ(events.back().dump(),
              R"({"boxes":[{"text":"trailer","x":10,"y":80.5}],"event":"print","font":"Arial","lines":[{"text":"Velmor Casino ","x":20,"y":60},)"
              R"({"text":" Item\tPoint","x":20,"y":70}],"locale":"en","pages":2,"result":"ok","size":8,"tab_stops":[1,31,61,91]})");
    EXPECT_FALSE(platform::sim::parsePrinterMode("jammed"));
}

TEST_F(SimPlatformTest, SoundBrowserHostAndLogEmitTheirEvents) {
    auto& p = sim.platform();
    auto c1 = p.sound.play("clicksnd");
    auto c2 = p.sound.play("clicksnd");  // overlapping plays get their own channels
    EXPECT_NE(c1, 0u);
    EXPECT_NE(c1, c2);
    p.sound.stop(c1);
    // Stopping c1 must leave c2 playing although both play the same sound name.
    EXPECT_EQ(sim.playingChannels(), std::vector<platform::SoundChannel>{c2});
    p.sound.stopAll();
    EXPECT_TRUE(sim.playingChannels().empty());
    p.browser.open("http://h/resulthistory");
    p.host.keepAwake(true);
    p.log.line("hello");
    EXPECT_FALSE(sim.quitRequested());
    p.host.quit();
    EXPECT_TRUE(sim.quitRequested());
    EXPECT_TRUE(sim.keptAwake());

    // stop(c1) has no entry here because it is silent, and quit comes after log because that is
    // the order of the calls.
    std::vector<Json> want = {
        Json::parse(R"({"event":"sound","name":"clicksnd"})"),
        Json::parse(R"({"event":"sound","name":"clicksnd"})"),
        Json::parse(R"({"event":"sound_stop_all"})"),
        Json::parse(R"({"event":"browser","url":"http://h/resulthistory"})"),
        Json::parse(R"({"event":"keep_awake","on":true})"),
        Json::parse(R"({"event":"log","text":"hello"})"),
        Json::parse(R"({"event":"quit"})"),
    };
    EXPECT_EQ(events, want);

    int bg = 0, fg = 0;
    sim.lifecycle(true);  // no handler yet: nothing
    p.host.onBackground([&] { ++bg; });
    p.host.onForeground([&] { ++fg; });
    p.host.onBackground([&] { bg += 10; });  // set again replaces
    sim.lifecycle(true);
    sim.lifecycle(false);
    // Had both background handlers run, bg would be 11; had the first one stayed in place, it
    // would be 1.
    EXPECT_EQ(bg, 10);
    EXPECT_EQ(fg, 1);
    EXPECT_FALSE(sim.lockedDown());
    p.host.lockDown();
    p.host.fullScreenExactFit();
    EXPECT_TRUE(sim.lockedDown());
    EXPECT_TRUE(sim.fullScreen());
}

// Reads a whole file into a string; a file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SimStorage, KeptUnderTheDirectoryForTheNextRunWithSecretsNeverShown) {
    namespace fs = std::filesystem;
    // The random suffix keeps runs that share the temporary directory apart, and remove_all clears
    // anything left under the same name.
    const fs::path dir = fs::temp_directory_path() / ("sim-storage-" + std::to_string(std::random_device{}()));
    fs::remove_all(dir);
    {
        // The inner scope destroys this simulator before the second is built, so what the second
        // one reads can only come from the files.
        SimPlatform first(dir.string());
        auto& p = first.platform();
        p.storage.set("velmor_remember", "user", "ann");
        p.storage.set("velmor_remember", "remember", "true");
        p.storage.set("tamsk_lastlogin_remember001", "store_id", "A123B7");
        p.storage.remove("velmor_remember", "remember");
        p.storage.flush("velmor_remember");
        EXPECT_TRUE(p.secrets.available());
        EXPECT_TRUE(p.secrets.write("velmor_password", "s3cret!"));
        EXPECT_TRUE(p.secrets.write("other", "gone"));
        p.secrets.remove("other");
    }
    // The mask keeps just the group and others bits: mode 0600 leaves none, while 0640 would leave
    // the group read bit and fail.
    EXPECT_EQ(fs::status(dir / "protected.json").permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    {
        SimPlatform second(dir.string());
        auto& p = second.platform();
        EXPECT_EQ(p.storage.get("velmor_remember", "user"), "ann");
        EXPECT_EQ(p.storage.get("velmor_remember", "remember"), std::nullopt);
        EXPECT_EQ(p.storage.get("tamsk_lastlogin_remember001", "store_id"), "A123B7");
        EXPECT_EQ(p.secrets.read("velmor_password"), "s3cret!");
        EXPECT_EQ(p.secrets.names(), std::vector<std::string>{"velmor_password"});

        const Json dump = second.storageJson();
        EXPECT_EQ(dump, Json::parse(R"({"local":{"tamsk_lastlogin_remember001":{"store_id":"A123B7"},
                                       "velmor_remember":{"user":"ann"}},"protected":["velmor_password"]})"));
        EXPECT_EQ(dump.dump().find("s3cret"), std::string::npos);
        EXPECT_EQ(readFile(dir / "local.json").find("s3cret"), std::string::npos);
        ASSERT_EQ(p.storage.dump().size(), 2u);
        // velmor_remember was stored first but comes second, after tamsk_lastlogin_remember001,
        // which fits order by name rather than by insertion.
        EXPECT_EQ(p.storage.dump()[1].first, "velmor_remember");
    }
    fs::remove_all(dir);
}

// Switching the keyring off hides its contents without erasing them: "old" is unreadable meanwhile
// and returns afterwards, and the refused "new" is not applied later.
TEST(SimStorage, UnansweringKeyringStoresNothing) {
    SimPlatform sim;
    auto& secrets = sim.platform().secrets;
    EXPECT_TRUE(secrets.write("velmor_password", "old"));
    sim.setProtectedAvailable(false);
    EXPECT_FALSE(secrets.available());
    EXPECT_FALSE(secrets.write("velmor_password", "new"));
    EXPECT_EQ(secrets.read("velmor_password"), std::nullopt);
    EXPECT_TRUE(secrets.names().empty());
    sim.setProtectedAvailable(true);
    EXPECT_EQ(secrets.read("velmor_password"), "old");

    EXPECT_EQ(sim.platform().storage.get("none", "none"), std::nullopt);
    // The empty "local" also shows that the lookup just above did not create a record named
    // "none".
    EXPECT_EQ(sim.storageJson(), Json::parse(R"({"local":{},"protected":["velmor_password"]})"));
}

}  // namespace
