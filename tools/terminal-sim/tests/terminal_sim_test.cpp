// Drives the real terminal-sim binary over its JSON Lines protocol.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include "core/build_config.h"
#include "games/single_chance/tests/sc_replies.h"
#include "sim_driver.h"

using sim_driver::Exchange;
using sim_driver::Json;
using sim_driver::Sim;

TEST(TerminalSim, StartsOnTheLoginScreenWithItsStartUpEventsFirst) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    // Exchange pairs one reply with the events written ahead of it. The first command sent
    // therefore also collects what the start-up wrote, whichever command it is.
    Exchange first = sim.send(R"({"cmd":"screen"})");
    // The start-up's events come before the first reply.
    EXPECT_TRUE(first.hasEvent(Json{{"event", "screen"}, {"screen", 1}})) << first.dump();
    EXPECT_TRUE(first.hasEvent(Json{{"event", "keep_awake"}, {"on", true}})) << first.dump();
    // The whole reply is compared, so an extra key would fail it as well. The outer parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(first.reply, (Json{{"ok", true}, {"screen", 1}}));
    // Nothing more is written until asked.
    Exchange again = sim.send(R"({"cmd":"screen"})");
    EXPECT_TRUE(again.events.empty());
    EXPECT_EQ(sim.finish(), 0);
}

TEST(TerminalSim, FieldsGiveTheSettingsAndTheSession) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.field("dev"), "2");
    EXPECT_EQ(sim.field("version_no"), "4.0");
    EXPECT_EQ(sim.field("server_ip"), build::kServerHost);
    EXPECT_EQ(sim.field("autoClaim_enabled"), true);
    EXPECT_EQ(sim.field("print_enabled"), false);
    // The id differs with the storage and seed, so only its type and a non-empty text are checked
    // here. StorageDirectoryKeepsTheTerminalIdBetweenRuns compares the value itself.
    const Json store = sim.field("store_id");
    ASSERT_TRUE(store.is_string());
    EXPECT_FALSE(store.get<std::string>().empty());

    // Sent as a raw command so that the refusal, with its error text, can be looked at directly.
    Exchange unknown = sim.send(R"({"cmd":"field","name":"no_such_field"})");
    EXPECT_EQ(unknown.reply["ok"], false);
    EXPECT_TRUE(unknown.reply["error"].is_string());
}

TEST(TerminalSim, TreeAndGetDescribeTheShownScreen) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    Exchange tree = sim.send(R"({"cmd":"tree"})");
    ASSERT_EQ(tree.reply["ok"], true);
    // A reference into tree.reply, so tree must outlive both loops. The get commands below fill
    // Exchanges of their own and leave this list as it was.
    const Json& controls = tree.reply["controls"];
    ASSERT_TRUE(controls.is_array());
    ASSERT_FALSE(controls.empty());
    // A well-formed list could still belong to another screen; finding submit_btn ties it to the
    // login screen.
    bool sawSubmit = false;
    for (const auto& c : controls) {
        ASSERT_TRUE(c["path"].is_string());
        ASSERT_TRUE(c["kind"].is_string());
        if (c["path"] == "submit_btn") sawSubmit = true;
    }
    EXPECT_TRUE(sawSubmit) << controls.dump();

    // Every listed control answers get with the same path and kind.
    for (const auto& c : controls) {
        Exchange g = sim.send(Json{{"cmd", "get"}, {"target", c["path"]}});
        ASSERT_EQ(g.reply["ok"], true) << c.dump();
        const Json& s = g.reply["control"];
        EXPECT_EQ(s["path"], c["path"]);
        EXPECT_EQ(s["kind"], c["kind"]);
        for (const char* key : {"visible", "armed", "x", "y", "rotation", "scale_x", "scale_y", "alpha"})
            EXPECT_TRUE(s.contains(key)) << key << " missing in " << s.dump();
        // These three kinds must carry a colour written as '#' and six more characters, which
        // makes the length of 7.
        if (s["kind"] == "text" || s["kind"] == "input" || s["kind"] == "button") {
            ASSERT_TRUE(s["color"].is_string());
            EXPECT_EQ(s["color"].get<std::string>().size(), 7u);
            EXPECT_EQ(s["color"].get<std::string>()[0], '#');
        }
        if (s["kind"] == "clip") {
            EXPECT_TRUE(s.contains("pose") && s.contains("playing") && s.contains("children"));
        }
    }

    // Three of these name a target that does not exist, one of them by a dotted path. The last has
    // no target at all, which must also give an error reply and not silence.
    for (const char* bad : {R"({"cmd":"get","target":"no_such_control"})", R"({"cmd":"tap","target":"nope.nothing"})",
                            R"({"cmd":"tree","target":"no_such_control"})", R"({"cmd":"get"})"}) {
        Exchange e = sim.send(bad);
        EXPECT_EQ(e.reply["ok"], false) << bad;
        EXPECT_TRUE(e.reply["error"].is_string()) << bad;
    }
}

TEST(TerminalSim, BadLinesAreRefusedAndTheProgramGoesOn) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    // The lines run from text that is not JSON, through an array and an object without cmd, to
    // known commands with a bad value: a negative time, ids that were never given out, unknown
    // modes and states. Each must get exactly one refusal, or the replies would fall out of step
    // with the commands.
    for (const char* bad : {"{not json", "[1,2]", R"({"no_cmd":1})", R"({"cmd":"dance"})", R"({"cmd":"advance","ms":-5})",
                            R"({"cmd":"reply","id":999,"body":"{}"})", R"({"cmd":"fail","id":999,"kind":"io"})",
                            R"({"cmd":"printer","mode":"sideways"})", R"({"cmd":"lifecycle","state":"asleep"})",
                            R"({"cmd":"socket","id":42,"kind":"connect"})",
                            R"({"cmd":"event","target":"submit_btn","type":"change"})"}) {
        Exchange e = sim.send(bad);
        EXPECT_EQ(e.reply["ok"], false) << bad;
    }
    // Still on screen 1, and a valid printer mode is accepted, so the refused lines neither moved
    // the terminal nor stopped the command reading.
    EXPECT_EQ(sim.send(R"({"cmd":"screen"})").reply["screen"], 1);
    EXPECT_EQ(sim.send(R"({"cmd":"printer","mode":"page_error"})").reply["ok"], true);
    // The quit is answered before the program ends. After it come exit code 0 and no further
    // output.
    EXPECT_EQ(sim.send(R"({"cmd":"quit"})").reply["ok"], true);
    EXPECT_EQ(sim.finish(false), 0);
    EXPECT_TRUE(sim.rest().isEmpty());
}

// Commands sent at once after each reply, after a pause, and again at once
// are each answered; a last line without its end is read when the input ends.
TEST(TerminalSim, AnswersCommandsThatComeAtOnceOrAfterAPause) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    // The expected virtual time, kept beside the program's own. It reaches 500 after the first
    // fifty steps, 1000 after the five long ones and 1500 at the end, so a lost or repeated
    // command shows at the very next reply.
    std::int64_t now = 0;
    auto step = [&](int ms) {
        now += ms;
        EXPECT_EQ(sim.send(Json{{"cmd", "advance"}, {"ms", ms}}).reply["now_ms"], now);
    };
    for (int i = 0; i < 50; ++i) step(10);
    for (int i = 0; i < 5; ++i) {
        // A real pause, which must not move the virtual clock: now grows only by the ms that are
        // sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        step(100);
    }
    for (int i = 0; i < 50; ++i) step(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    // Written without a line end and without waiting for a reply, so the answer is still unread
    // when finish() ends the input and turns up in rest().
    sim.write(R"({"cmd":"screen"})");
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(sim.finish(), 0);
    const std::string rest = sim.rest().toStdString();
    EXPECT_EQ(rest, "{\"ok\":true,\"screen\":1}\n");
}

TEST(TerminalSim, AdvanceMovesTheVirtualClockAndRunsTimers) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.send(R"({"cmd":"advance","ms":1500})").reply["now_ms"], 1500);
    // Zero is a valid step that leaves the clock alone, unlike the negative one refused in
    // BadLinesAreRefusedAndTheProgramGoesOn.
    EXPECT_EQ(sim.send(R"({"cmd":"advance","ms":0})").reply["now_ms"], 1500);

    // A login request that gets no answer ends after its 30 s time-out.
    EXPECT_EQ(sim.send(R"({"cmd":"type","target":"username_txt","text":"op1"})").reply["ok"], true);
    EXPECT_EQ(sim.send(R"({"cmd":"type","target":"password_txt","text":"secret"})").reply["ok"], true);
    Exchange tap = sim.send(R"({"cmd":"tap","target":"submit_btn"})");
    ASSERT_EQ(tap.reply["ok"], true);
    EXPECT_GE(tap.reply["handled"].get<int>(), 1);
    // Only the keys that matter are named; the event also carries the id read below.
    ASSERT_TRUE(tap.hasEvent(Json{{"event", "request"}, {"method", "POST"}})) << tap.dump();
    const Json id = [&] {
        for (const auto& e : tap.events)
            if (e["event"] == "request") return e["id"];
        return Json();
    }();
    EXPECT_EQ(sim.send(R"({"cmd":"pending"})").reply["requests"], Json::array({id}));
    // The time-out counts from the tap at 1500 ms. This step reaches 31499, one short of 30 s, so
    // the request is still pending; the next millisecond makes 31500 and ends it.
    sim.send(R"({"cmd":"advance","ms":29999})");
    EXPECT_EQ(sim.send(R"({"cmd":"pending"})").reply["requests"], Json::array({id}));
    sim.send(R"({"cmd":"advance","ms":1})");
    EXPECT_EQ(sim.send(R"({"cmd":"pending"})").reply["requests"], Json::array());
    // The request is gone: answering it now is an error.
    EXPECT_EQ(sim.send(Json{{"cmd", "reply"}, {"id", id}, {"body", "{}"}}).reply["ok"], false);
}

TEST(TerminalSim, SnapshotWritesThePictureOfTheShownScreen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The program writes the picture itself, so it gets a full path in a directory that is deleted
    // when the test ends.
    const std::string path = QDir(dir.path()).filePath(QStringLiteral("login.png")).toStdString();
    Sim sim;
    ASSERT_TRUE(sim.started());
    Exchange e = sim.send(Json{{"cmd", "snapshot"}, {"path", path}});
    ASSERT_EQ(e.reply["ok"], true) << e.reply.dump();
    QImage img(QString::fromStdString(path));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(1280, 720));
    // Something is drawn on the background.
    const QRgb corner = img.pixel(0, 0);
    int differing = 0;
    for (int y = 0; y < img.height(); y += 8)
        for (int x = 0; x < img.width(); x += 8)
            if (img.pixel(x, y) != corner) ++differing;
    EXPECT_GT(differing, 50);

    Exchange bad = sim.send(Json{{"cmd", "snapshot"}, {"path", "/nonexistent-dir/x/y.png"}});
    EXPECT_EQ(bad.reply["ok"], false);
}

TEST(TerminalSim, StorageDirectoryKeepsTheTerminalIdBetweenRuns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The seeds differ, 7 here and 8 below, so an equal id has to come from the shared directory
    // and not from the random numbers.
    const QStringList args{QStringLiteral("--storage"), dir.path(), QStringLiteral("--seed"), QStringLiteral("7")};
    Json first;
    {
        Sim sim(args);
        ASSERT_TRUE(sim.started());
        first = sim.field("store_id");
        Exchange st = sim.send(R"({"cmd":"storage"})");
        ASSERT_EQ(st.reply["ok"], true);
        EXPECT_TRUE(st.reply["local"].is_object());
        EXPECT_TRUE(st.reply["protected"].is_array());
        EXPECT_EQ(sim.finish(), 0);
    }
    Sim again({QStringLiteral("--storage"), dir.path(), QStringLiteral("--seed"), QStringLiteral("8")});
    ASSERT_TRUE(again.started());
    EXPECT_EQ(again.field("store_id"), first);
}

TEST(TerminalSim, WrongArgumentsStopAtOnce) {
    Sim sim({QStringLiteral("--now"), QStringLiteral("yesterday")});
    // The process does start; the bad argument shows only in exit code 2 and in the empty output.
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.finish(), 2);
    EXPECT_TRUE(sim.rest().isEmpty());
}

TEST(TerminalSim, TheTerminalsOwnQuitEndsTheProgramAfterItsReply) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    // Here the terminal's own control ends the program, not the quit command, yet the tap must
    // still get its reply.
    Exchange tap = sim.send(R"({"cmd":"tap","target":"exitFromGame1"})");
    EXPECT_TRUE(tap.hasEvent(Json{{"event", "quit"}})) << tap.dump();
    EXPECT_EQ(tap.reply["ok"], true);
    EXPECT_EQ(sim.finish(false), 0);
}

TEST(TerminalSim, TypingHonoursTheInputAndScreensAreReportedWhenShown) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.send(R"({"cmd":"type","target":"submit_btn","text":"x"})").reply["ok"], false);
    ASSERT_EQ(sim.send(R"({"cmd":"type","target":"username_txt","text":"op1"})").reply["ok"], true);
    EXPECT_EQ(sim.send(R"({"cmd":"get","target":"username_txt"})").reply["control"]["text"], "op1");
    sim.send(R"({"cmd":"type","target":"password_txt","text":"pw"})");
    Exchange tap = sim.send(R"({"cmd":"tap","target":"submit_btn"})");
    // Stays null if the tap makes no request, which the assertion after the loop catches before
    // the id is used.
    Json id;
    for (const auto& e : tap.events)
        if (e["event"] == "request") id = e["id"];
    ASSERT_FALSE(id.is_null());
    // The server's answer travels as a string inside the command, so body is JSON text and not a
    // nested object. The two raw literals join into one.
    Exchange in = sim.send(Json{{"cmd", "reply"},
                                {"id", id},
                                {"body", R"({"status":true,"version":"4.0","uid":17,"credit":1500,"api_token":"tok",)"
                                         R"("name":"Agent","stocke":"S1","welcome_message":"Hello"})"}});
    ASSERT_EQ(in.reply["ok"], true);
    EXPECT_TRUE(in.hasEvent(Json{{"event", "screen"}, {"screen", 2}})) << in.dump();
    EXPECT_EQ(sim.send(R"({"cmd":"screen"})").reply["screen"], 2);
    // The session field api takes its value from api_token in the answer.
    EXPECT_EQ(sim.field("api"), "tok");
    // The login screen's controls are not on the lobby.
    EXPECT_EQ(sim.send(R"({"cmd":"get","target":"submit_btn"})").reply["ok"], false);
}

TEST(TerminalSim, LinesLeadWithTheirEventOrOkKey) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    Exchange first = sim.send(R"({"cmd":"get","target":"submit_btn"})");
    ASSERT_FALSE(first.eventLines.empty());
    // rfind with position 0 can match only at the start of the line, so it gives 0 for a line with
    // this prefix and npos otherwise. The raw lines are needed because parsed JSON does not show
    // the key order.
    for (const auto& line : first.eventLines) EXPECT_EQ(line.rfind(R"({"event":)", 0), 0u) << line;
    EXPECT_EQ(first.replyLine.rfind(R"({"ok":true,)", 0), 0u) << first.replyLine;

    Exchange bad = sim.send(R"({"cmd":"get","target":"no_such_control"})");
    // The full line is compared, which fixes the key order and the wording, including the screen
    // number.
    EXPECT_EQ(bad.replyLine, R"({"ok":false,"error":"no control 'no_such_control' on screen 1"})");
    EXPECT_EQ(sim.send(R"({"cmd":"quit"})").replyLine, R"({"ok":true})");
}

TEST(TerminalSim, AHiddenControlTakesNoPick) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.login();
    Exchange launch = sim.tap("Lobby_Pannel.Zorla_SingleChance");
    // Exactly one start request must be waiting, since the answer below is meant for it.
    ASSERT_EQ(sim_driver::requestsOf(launch, "start").size(), 1u) << launch.dump();
    // The information page, and the history grid in it, are hidden on entry.
    sim.answer("start", sc_test::startReply(10));
    ASSERT_EQ(sim.screen(), 3);
    const std::string grid = "fortune_info_page.info_gamehistory.history_grid";
    // A hidden control can still be read with get; it is the select that must be refused, without
    // causing any event.
    ASSERT_EQ(sim.get(grid)["visible"], false);
    Exchange pick = sim.send(Json{{"cmd", "select"}, {"target", grid}, {"index", -1}});
    EXPECT_EQ(pick.reply["ok"], false) << pick.reply.dump();
    EXPECT_TRUE(pick.events.empty()) << pick.dump();
}
