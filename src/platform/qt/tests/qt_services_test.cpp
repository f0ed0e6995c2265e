/*
 * Checks the Qt services behind the terminal's platform interfaces, such as storage, the event
 * gate, the loop driver, printing, the app host and sound, against real files and a real event
 * loop. Files written by the tests go to temporary folders, and what a service does later is
 * awaited by turning the loop. Several tests expect a machine without a keyring or a session bus,
 * where the visible effect is a log line or a refusal. The last test reads the shipped sound files
 * instead of running a service.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDBusConnection>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>

#include "core/build_config.h"
#include "core/scheduler.h"
#include "platform/qt/qt_gate.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_loop.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_sound.h"
#include "platform/qt/qt_storage.h"
#include "qt_test_support.h"

namespace {

using platform::qt::EventGate;

// The block ends the first object before the second opens the same file, so the values come from
// what was saved.
TEST(QtLocalStorage, RecordsSurviveReopening) {
    qt_test::app();
    QTemporaryDir dir;
    const std::string file = dir.filePath("terminal.ini").toStdString();
    {
        platform::qt::QtLocalStorage s(file);
        s.set("velmor_remember", "user_name", "ann");
        s.set("velmor_remember", "remember", "1");
        s.set("tamsk_lastlogin_remember001", "store_id", "K1767000000000Q42");
        s.remove("velmor_remember", "remember");
        s.flush("velmor_remember");
    }
    platform::qt::QtLocalStorage again(file);
    EXPECT_EQ(again.get("velmor_remember", "user_name"), "ann");
    EXPECT_EQ(again.get("velmor_remember", "remember"), std::nullopt);
    EXPECT_EQ(again.get("nothing", "here"), std::nullopt);
    const auto dump = again.dump();
    // Two groups remain, since velmor_remember still has its user_name. They come in alphabetical
    // order, so the one set last is first in the dump.
    ASSERT_EQ(dump.size(), 2u);
    EXPECT_EQ(dump[0].first, "tamsk_lastlogin_remember001");
    EXPECT_EQ(dump[0].second, (std::vector<std::pair<std::string, std::string>>{{"store_id", "K1767000000000Q42"}}));
}

// Held, the file is not written, neither by a flush nor by the settings'
// own write from the loop, while reads see the changes; released, it is.
TEST(QtLocalStorage, HeldChangesAreReadAtOnceAndWrittenOnRelease) {
    qt_test::app();
    QTemporaryDir dir;
    const QString file = dir.filePath("terminal.ini");
    platform::qt::QtLocalStorage s(file.toStdString());
    // The hold has to come before the first change: its filter swallows the update event that the
    // settings post to themselves, and flush does nothing while it is in place. The 50 ms of loop
    // below would otherwise be enough for that event to write the file.
    s.hold();
    s.set("tamsk_lastlogin_remember001", "store_id", "K1767000000000Q42");
    s.flush("tamsk_lastlogin_remember001");
    qt_test::spin(50);
    EXPECT_EQ(s.get("tamsk_lastlogin_remember001", "store_id"), "K1767000000000Q42");
    EXPECT_FALSE(QFile::exists(file));
    s.release();
    // Released, the file is written off the loop.
    const auto fileHolds = [&](const QByteArray& text) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
    };
    ASSERT_TRUE(qt_test::waitFor([&] { return fileHolds("K1767000000000Q42"); }));
    EXPECT_EQ(platform::qt::QtLocalStorage(file.toStdString()).get("tamsk_lastlogin_remember001", "store_id"),
              "K1767000000000Q42");
    // Released, a change is written by the settings themselves from the loop.
    s.set("velmor_remember", "user_name", "ann");
    ASSERT_TRUE(qt_test::waitFor(
        [&] { return platform::qt::QtLocalStorage(file.toStdString()).get("velmor_remember", "user_name") == "ann"; }));
}

bool anyFileHolds(const QString& root, const QByteArray& needle) {
    // Hidden files and subfolders are searched too, since settings are often kept in such places.
    // A file that cannot be opened counts as not holding the text.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle)) return true;
    }
    return false;
}

TEST(QtProtectedStorage, WithoutAKeyringNothingIsStoredAnywhere) {
    qt_test::app();
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // Home, config and data folders all point into the temporary one, so that a fallback store
    // written to the usual places would land where the search below looks.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    // Made at run time, so that only a stored copy could hold it.
    const std::string secret = "pw-" + std::to_string(QRandomGenerator::global()->generate64());
    struct Lines final : platform::Log {
        std::vector<std::string> lines;
        void line(const std::string& text) override { lines.push_back(text); }
    } log;
    {
        platform::qt::QtProtectedStorage secrets(1500, &log);
        // The first call asks the keyring and settles the answer as false. The write, read and
        // remove after it return on that answer without asking again, which is also why the log
        // gets a single line.
        EXPECT_FALSE(secrets.available());
        EXPECT_FALSE(secrets.write("velmor_password", secret));
        EXPECT_EQ(secrets.read("velmor_password"), std::nullopt);
        secrets.remove("velmor_password");
        EXPECT_TRUE(secrets.names().empty());
    }
    // Said once, not at every call.
    EXPECT_EQ(log.lines, std::vector<std::string>{"protected storage: no keyring (Secret Service) answers; the password "
                                                  "is not remembered, only the user name"});
    qt_test::spin(100);
    EXPECT_FALSE(anyFileHolds(home.path(), QByteArray::fromStdString(secret)));
    // The working folder is searched as well, for a copy written by a relative path.
    EXPECT_FALSE(anyFileHolds(QDir::currentPath(), QByteArray::fromStdString(secret)));
    qputenv("HOME", oldHome);
}

TEST(QtProtectedStorage, AQuestionAnsweredBeforeItsTimeOutLeavesNoTimerBehind) {
    qt_test::app();
    // No session bus: the keyring says at once that it cannot answer.
    platform::qt::QtProtectedStorage secrets(2000);
    EXPECT_FALSE(secrets.available());
    // The count runs for 2500 ms, past the 2000 ms the question was allowed, so a time-out still
    // armed would be caught firing.
    EXPECT_EQ(qt_test::timerEventsWithin(2500), 0);
}

TEST(EventGate, CallbacksWaitForTheEndOfAWaitAndRunFromTheLoop) {
    qt_test::app();
    std::vector<int> ran;
    // With nothing held and nothing queued, a callback runs inside deliver itself.
    EventGate::deliver([&] { ran.push_back(1); });
    EXPECT_EQ(ran, std::vector<int>{1});
    {
        EventGate::Hold hold;
        EXPECT_TRUE(EventGate::held());
        EventGate::deliver([&] { ran.push_back(2); });
        EventGate::deliver([&] { ran.push_back(3); });
    }
    // The hold is over, but 2 and 3 are still queued: running 4 at once would put it ahead of
    // them, so it joins the queue. Leaving the hold runs none of them; the loop does, in the order
    // they were delivered.
    EventGate::deliver([&] { ran.push_back(4); });  // after the queued ones
    EXPECT_EQ(ran, std::vector<int>{1}) << "not inside the call that waited";
    ASSERT_TRUE(qt_test::waitFor([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(QtLoopDriver, RunsTasksWhenDueAndReArmsForNewOnes) {
    qt_test::app();
    core::Scheduler scheduler(1000);
    platform::qt::QtLoopDriver driver(scheduler);
    std::vector<std::pair<int, std::int64_t>> ran;  // task, scheduler time when it ran
    std::int64_t realAtB = 0;
    // Booked out of order on purpose: the first task is due at 1060, the second at 1020, so the
    // driver has to bring its timer forward. The second books a third from inside its own run, 80
    // after a now of at least 1020, hence not before 1100.
    scheduler.after(60, [&] { ran.emplace_back(2, scheduler.now()); });
    scheduler.after(20, [&] {
        ran.emplace_back(1, scheduler.now());
        scheduler.after(80, [&] {
            ran.emplace_back(3, scheduler.now());
            realAtB = driver.nowMs();
        });
    });
    ASSERT_TRUE(qt_test::waitFor([&] { return ran.size() == 3; }, 3000));
    // In their order, each on a clock at or past its due time (the real now
    // it ran at).
    EXPECT_EQ(ran[0].first, 1);
    EXPECT_EQ(ran[1].first, 2);
    EXPECT_EQ(ran[2].first, 3);
    EXPECT_GE(ran[0].second, 1020);
    EXPECT_GE(ran[1].second, 1060);
    EXPECT_GE(ran[2].second, 1100);
    EXPECT_GE(realAtB, 1100) << "not before it was due";
    // A wide margin for a loaded machine; it catches a timer that was not armed again for the task
    // booked during a run.
    EXPECT_LT(realAtB, 1100 + 500);
    EXPECT_FALSE(scheduler.nextDue());
}

int pdfPages(const QString& file) {
    // Returns -1 for a file that cannot be opened, so a missing PDF is told apart from one without
    // pages. This relies on the page objects being written in plain text with exactly this
    // spacing.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    int n = 0;
    // "/Type /Page" is 11 characters, so the 12th tells a page from the page tree, whose name goes
    // on with an s. Moving on by one keeps indexOf from finding the same match again.
    for (qsizetype at = 0; (at = pdf.indexOf("/Type /Page", at)) >= 0; ++at)
        if (!pdf.mid(at, 12).endsWith('s')) ++n;  // not "/Type /Pages"
    return n;
}

TEST(QtPrinter, LaysTheJobOutOnItsPagesWithoutADialog) {
    qt_test::app();
    QTemporaryDir dir;
    const QString file = dir.filePath("ticket.pdf");
    auto printer = platform::qt::QtPrinter::toPdf(file.toStdString());
    EXPECT_NEAR(printer.pageWidth(), 226, 1);
    EXPECT_NEAR(printer.pageHeight(), 800, 1);

    platform::PrintJob job;
    job.tabStops = {1, 31, 61, 91};
    for (int i = 0; i < 200; ++i) job.lines.push_back({"\tline\t" + std::to_string(i), 20, 60.0 + 10 * i});
    job.boxes.push_back({"a trailing text that wraps at the page edge", 10, 60.0 + 10 * 200});
    job.contentHeight = 60 + 10 * 201;
    job.pages = static_cast<int>(std::ceil(job.contentHeight / printer.pageHeight()));
    ASSERT_EQ(job.pages, 3);
    EXPECT_EQ(printer.print(job), platform::PrintResult::Printed);
    EXPECT_EQ(pdfPages(file), 3);

    // The folder does not exist, so the output cannot be opened, and the job must be reported as
    // not started instead of printed.
    auto nowhere = platform::qt::QtPrinter::toPdf("/nonexistent-dir/for/sure/ticket.pdf");
    EXPECT_EQ(nowhere.print(job), platform::PrintResult::NotStarted);
}

TEST(QtAppHost, LockDownSwallowsContextMenusAndFullScreenWaitsForTheUi) {
    qt_test::app();
    // Counts the context menu events that reach the object itself; one swallowed on the way never
    // gets to event().
    struct Counter : QObject {
        int menus = 0;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::ContextMenu) ++menus;
            return QObject::event(e);
        }
    } target;
    platform::qt::QtLog log;
    platform::qt::QtAppHost host(log);
    QContextMenuEvent before(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(&target, &before);
    // Locking twice must do no more than locking once. sendEvent delivers before it returns, so
    // the count can be compared without turning the loop: 1 from before the lock, none after it.
    host.lockDown();
    host.lockDown();
    QContextMenuEvent after(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(&target, &after);
    EXPECT_EQ(target.menus, 1);

    int fits = 0;
    // Asked for before there is a handler, full screen is remembered and carried out as soon as
    // one is set; from then on a request reaches the handler directly.
    host.fullScreenExactFit();
    EXPECT_EQ(fits, 0);
    host.setFullScreenHandler([&] { ++fits; });
    EXPECT_EQ(fits, 1);
    host.fullScreenExactFit();
    EXPECT_EQ(fits, 2);
    host.keepAwake(true);  // no session bus here: a log line, nothing else
    host.keepAwake(false);
}

// Held, keep-awake asks nothing of the session bus; released, it asks for
// what was last wanted, once.
TEST(QtAppHost, KeepAwakeWaitsWhileHeld) {
    qt_test::app();
    // With a bus connected the ask would succeed without the log line that the test counts.
    if (QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "the ask is seen only without a session bus";
    struct Lines final : platform::Log {
        std::vector<std::string> lines;
        void line(const std::string& text) override { lines.push_back(text); }
    } log;
    platform::qt::QtAppHost host(log);
    host.hold();
    // On, off and on again while held must shrink to one ask, for the last state.
    host.keepAwake(true);
    host.keepAwake(false);
    host.keepAwake(true);
    EXPECT_TRUE(log.lines.empty());
    host.release();
    EXPECT_TRUE(log.lines.empty());  // asked from the loop once the bus is connected
    // No session bus here: the ask is seen as its log line.
    ASSERT_TRUE(qt_test::waitFor([&] { return !log.lines.empty(); }));
    EXPECT_EQ(log.lines, std::vector<std::string>{"keep awake: no session bus, the screen saver is left as it is"});
    // A release with no hold before it has nothing to ask for, so the log stays at one line.
    host.release();
    qt_test::spin(50);
    EXPECT_EQ(log.lines.size(), 1u);
    // Held and released again while the bus's connection is still made:
    // the one ask that follows is for what is wanted last.
    platform::qt::QtAppHost again(log);
    log.lines.clear();
    again.hold();
    again.keepAwake(true);
    again.release();
    again.hold();
    again.keepAwake(false);
    again.keepAwake(true);
    again.release();
    ASSERT_TRUE(qt_test::waitFor([&] { return !log.lines.empty(); }));
    // Leaves time for a second ask, from the first release, to show up as another line.
    qt_test::spin(50);
    EXPECT_EQ(log.lines, std::vector<std::string>{"keep awake: no session bus, the screen saver is left as it is"});
}

TEST(QtSound, OverlappingPlaysGetTheirOwnChannels) {
    qt_test::app();
    QTemporaryDir dir;
    {
        // 0.2 s of 16-bit mono silence
        const int rate = 22050, samples = rate / 5;
        std::ofstream out(dir.filePath("clicksnd.wav").toStdString(), std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        // The RIFF size counts what follows it: 36 bytes of header and the samples. Here 22050 / 5
        // = 4410 samples of 2 bytes are 8820 bytes of data, so 8856 is written. The helpers write
        // integers as they lie in memory, which matches the format on a little-endian machine.
        out.write("RIFF", 4); u32(36 + samples * 2); out.write("WAVEfmt ", 8);
        u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
        out.write("data", 4); u32(samples * 2);
        for (int i = 0; i < samples; ++i) u16(0);
    }
    platform::qt::QtSound sound(dir.path().toStdString());
    // 0 stands for nothing played, so real plays must get other numbers, and a different one for
    // each overlapping play, or stopping one could stop its neighbour.
    EXPECT_EQ(sound.play("no_such_sound"), 0u);
    const auto a = sound.play("clicksnd");
    const auto b = sound.play("clicksnd");
    const auto c = sound.playLooped("clicksnd", 9);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    sound.stop(b);
    // The stops carry no expectation of their own: it is enough that they return, for a number
    // made up here as well.
    sound.stop(12345);
    sound.stopAll();
}

}  // namespace

namespace {

// Every library sound the terminal plays is in the asset folder as a short
// 16-bit mono 22050 Hz WAV.
TEST(SoundLibrary, HoldsEveryLibrarySound) {
    std::vector<std::string> names = {
        "place_bet_sound", "no_more_sound", "tic_sound", "tripple_sound", "for_wheel_end", "cling_sound", "clicksnd",
        "coin_click_snd", "selectSound", "clearsnd", "got_my_ticket", "exit_sound", "Button_sound", "lose_sound",
        "take_sound", "win_sound", "roul_wheel_start", "roul_wheel_end", "winSound", "coinWinSnd", "finalbell", "youwin",
        "tripple_wheel", "all_wheel_sound", "spinSound", "race_sound", "winnerSound", "horse_start_sound", "soundCamera",
        "soundGateOpen", "sfx_place_bets", "sfx_last_chance", "sfx_nomoregames", "ab_btn_snd", "ab_select_cn_snd",
        "ab_chipPlace", "andar_snd", "bahar_snd", "ab_hse_snd", "ab_youwinsn"};
    // Adds sound_0 to sound_37, 38 names. Names are used as file names exactly as spelled,
    // capitals included, which matters on a case-sensitive file system.
    for (int i = 0; i <= 37; ++i) names.push_back("sound_" + std::to_string(i));
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(build::kAssetDir) + "/sounds/" + name + ".wav", std::ios::binary);
        // A missing file ends the test at once, with its name from the trace; the format checks
        // below carry on to the next file after a failure.
        ASSERT_TRUE(in.good());
        // Zeroed, so that a file shorter than the header fails the checks instead of leaving
        // random bytes. The fixed offsets hold for the plain 44-byte layout, with the format block
        // first and the data block right after it; another block in between would shift the data
        // size away from 40.
        unsigned char h[44] = {};
        in.read(reinterpret_cast<char*>(h), sizeof h);
        // Put together byte by byte, low byte first, so the result does not depend on the
        // machine's own byte order.
        auto u16 = [&](int at) { return h[at] | (h[at + 1] << 8); };
        auto u32 = [&](int at) { return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16); };
        EXPECT_EQ(std::string(reinterpret_cast<char*>(h) + 8, 4), "WAVE");
        EXPECT_EQ(u16(20), 1);      // PCM
        EXPECT_EQ(u16(22), 1);      // mono
        EXPECT_EQ(u32(24), 22050u);
        EXPECT_EQ(u16(34), 16);
        const std::uint32_t bytes = u32(40);
        EXPECT_GT(bytes, 0u);
        // Two bytes a sample at 22050 samples a second: 66150 bytes would be exactly 1.5 s and
        // already too long.
        EXPECT_LT(bytes / 2.0 / 22050, 1.5);
    }
}

}  // namespace
