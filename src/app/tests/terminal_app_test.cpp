// The terminal as composed for the counter, in this process: the real Qt
// platform, loop, shell, games and view, pointed at a local server port.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QBackingStore>
#include <QImage>

#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/runtime.h"
#include "games/single_chance/tests/sc_fixture.h"
#include "games/sixteen_card/tests/zi_fixture.h"
#include "platform/qt/qt_loop.h"
#include "stage/control.h"
#include "platform/qt/tests/tiny_http_server.h"
#include "terminal_main.h"
#include "ui/qt/art_cache.h"
#include "ui/qt/snapshot.h"
#include "ui/qt/stage_painter.h"
#include "ui/qt/stage_view.h"
#include "ui/qt/tests/resident_pages.h"

namespace {

QTemporaryDir& configHome() {
    static QTemporaryDir dir;
    return dir;
}

QApplication& qapp() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Keep the test's settings away from the user's.
        qputenv("XDG_CONFIG_HOME", configHome().path().toUtf8());
        static int argc = 1;
        static char name[] = "terminal_app_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(20);
    return done();
}

// What the loop did in ms of real time, nothing else run in it (a test's
// wait would wake the loop itself): the turns of its timer (each runs the
// frames due), the view's paints (its paint events and its frames put
// straight on the window), the calls posted to the view, the loop's
// wake-ups, and the single-shot timers that fired (the one that ends the
// stretch, and any a terminal of an earlier test left to come, a time-out
// of something that ended sooner: events from outside the terminal).
struct LoopCounts {
    int frames = 0, paints = 0, posted = 0, wakes = 0, singleShots = 0;
    static LoopCounts during(ui::qt::StageView& view, int ms) {
        struct Watch : QObject {
            const QObject* view = nullptr;
            const QObject* viewport = nullptr;
            LoopCounts counts;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Timer && platform::qt::QtLoopDriver::isLoopTimer(o)) ++counts.frames;
                if (o == viewport && e->type() == QEvent::Paint) ++counts.paints;
                if (o == view && e->type() == QEvent::MetaCall) ++counts.posted;
                if (e->type() == QEvent::Timer && !std::strcmp(o->metaObject()->className(), "QSingleShotTimer"))
                    ++counts.singleShots;
                return false;
            }
        } watch;
        watch.view = &view;
        watch.viewport = view.viewport();
        auto* dispatcher = QAbstractEventDispatcher::instance();
        const auto awake =
            QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++watch.counts.wakes; });
        QCoreApplication::instance()->installEventFilter(&watch);
        const std::uint64_t straight = ui::qt::StageView::straightPaints();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::instance()->removeEventFilter(&watch);
        QObject::disconnect(awake);
        watch.counts.paints += static_cast<int>(ui::qt::StageView::straightPaints() - straight);
        return watch.counts;
    }
};

// The terminal started on its login screen, against a server that refuses
// every login.
struct LoginTerminal {
    bool ready = (qapp(), true);
    qt_test::TinyHttpServer server{200, R"({"status":false,"message":"Invalid login"})"};
    app::Terminal terminal{server.port()};
    LoginTerminal() { terminal.start(); }
    // Its view shown, and the login screen's control of that name (null:
    // the view did not show, or there is no such control).
    stage::Control* shownWith(const std::string& name) {
        if (!QTest::qWaitForWindowExposed(&terminal.view())) return nullptr;
        return terminal.app().stage.find(name);
    }
};

// What the view's first showings of the shown screen need, made: a paint
// of all of it, then what that paint leaves to the loop's pauses, however
// long a loaded machine takes to give them their turns.
bool madeForWhatItShows(ui::qt::StageView& view) {
    view.refresh();
    view.viewport()->repaint();
    return waitFor([&] { return !view.preparing(); });
}

// On the shown screen, a clip of six poses playing under an opaque picture
// that covers it (its frames move nothing that shows), its corner at (x, y):
// ready once the cover's raster is made and the view knows the clip's frames
// show nothing, however long a loaded machine takes to get there.
struct Covered {
    stage::Control& glow;
    stage::Control& cover;
};
Covered playingUnderCover(app::Terminal& terminal, double x, double y) {
    stage::Control& root = terminal.app().stage.shown();
    stage::Control& glow = root.add(stage::Kind::Clip, "test_glow").setBounds(x, y, 200, 200);
    glow.skin = "single_chance/glow";
    glow.setPoseCount(6);
    stage::Control& cover = root.add(stage::Kind::Clip, "test_cover").setBounds(x - 40, y - 40, 280, 280);
    cover.skin = "common/background";
    terminal.view().refresh();
    glow.play();
    ui::qt::StageView& view = terminal.view();
    if (!waitFor([&] { return !view.preparing() && view.motionUnseen(); }))
        ADD_FAILURE() << "the frames under the cover were never known to show nothing";
    return {glow, cover};
}

}  // namespace

TEST(Terminal, LogsInThroughTheRenderedLoginScreenAgainstTheGivenPort) {
    qapp();
    qt_test::TinyHttpServer server(200, R"({"status":false,"message":"Invalid login"})");
    ASSERT_TRUE(server.listening());

    app::Terminal terminal(server.port());
    terminal.start();
    auto& view = terminal.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.isFullScreen());
    EXPECT_EQ(terminal.app().currentScreen(), 1);
    view.refresh();

    stage::Control* user = terminal.app().stage.find("username_txt");
    stage::Control* pass = terminal.app().stage.find("password_txt");
    stage::Control* submit = terminal.app().stage.find("submit_btn");
    ASSERT_TRUE(user && pass && submit);
    auto* userEdit = dynamic_cast<QLineEdit*>(view.widgetOf(*user));
    auto* passEdit = dynamic_cast<QLineEdit*>(view.widgetOf(*pass));
    ASSERT_TRUE(userEdit && passEdit);
    EXPECT_EQ(passEdit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(userEdit, "op1");
    QTest::keyClicks(passEdit, "pw");
    EXPECT_EQ(user->text, "op1");
    EXPECT_EQ(pass->text, "pw");

    // A finger on the drawn button.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.viewportPointOf(*submit));
    ASSERT_TRUE(waitFor([&] { return !server.requests.empty(); })) << "no request reached the server";
    const std::string& request = server.requests.front();
    EXPECT_EQ(request.rfind("POST /api/login", 0), 0u) << request.substr(0, 200);
    EXPECT_NE(request.find("username=op1"), std::string::npos) << request;
    // The refusal is shown and the terminal stays on the login screen.
    stage::Control* error = terminal.app().stage.find("error_txt");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(waitFor([&] { return !error->text.empty(); })) << "no message for the refused login";
    EXPECT_EQ(terminal.app().currentScreen(), 1);
}

// A table's rows drawn again go into a picture as large as the table, made
// and freed in the frame. In a terminal, the next such picture takes the
// memory the last one freed, its pages already there: none of them is
// faulted in again (the system's count of the thread's page faults), where
// a block mapped afresh or given back faults in every one of its pages.
TEST(TerminalMemory, APictureFreedInAFrameIsMadeAgainInTheSameMemory) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's allocator, not the terminal's, holds the memory here";
#endif
    qapp();
    app::Terminal terminal(9);
    auto faultsOf = [] {
        rusage use{};
        getrusage(RUSAGE_THREAD, &use);
        return use.ru_minflt;
    };
    // (A table's picture on the information page, and one of the screen.)
    for (const QSize size : {QSize(680, 516), QSize(1280, 720)}) {
        const long pages = static_cast<long>(size.width()) * size.height() * 4 / 4096;
        long faults = 0;
        for (int frame = 0; frame < 3; ++frame) {
            const long before = faultsOf();
            {
                QImage picture(size, QImage::Format_ARGB32_Premultiplied);
                picture.fill(Qt::transparent);
            }
            // (The first one may take new memory.)
            if (frame > 0) faults += faultsOf() - before;
        }
        EXPECT_LT(faults, pages / 10) << size.width() << "x" << size.height() << ": " << faults
                                      << " pages faulted in again of " << 2 * pages;
    }
}

// The loop as the terminal wires it, in real time: what an animation's frame
// changes (a control moved by a plain tween, as the lobby's strip is) is
// drawn inside the event of the timer that ran the frame, so a frame wakes
// the loop once, with no refresh posted nor a paint request of its own
// (three wake-ups a frame otherwise). Bounds wide enough for a loaded machine.
TEST(TerminalLoop, AnAnimationFrameIsDrawnInTheTurnThatRanIt) {
    LoginTerminal login;
    app::Terminal& terminal = login.terminal;
    stage::Control* moving = login.shownWith("submit_btn");
    ASSERT_NE(moving, nullptr);
    ASSERT_TRUE(madeForWhatItShows(terminal.view())) << "the screen's start-up work";

    const double x = moving->x;
    terminal.runtime().tweens().start({moving, "x", x, x + 400, 5000, core::Ease::Linear,
                                       [moving](double v) {
                                           moving->x = v;
                                           moving->touch();
                                       },
                                       nullptr, 0, true});
    QTest::qWait(100);
    const LoopCounts counts = LoopCounts::during(terminal.view(), 1500);
    terminal.runtime().tweens().stop(moving, "x");

    ASSERT_GE(counts.frames, 15) << "some 45 frames in the time";
    EXPECT_GE(counts.paints, counts.frames * 3 / 4) << "the frames moved what shows";
    // Besides the frames: the view's look at the interval, the caret's
    // blinks and what a loaded machine adds.
    EXPECT_LE(counts.wakes, counts.frames * 3 / 2 + 15) << counts.frames << " frames";
    EXPECT_LE(counts.posted, 5) << counts.frames << " frames";
}

// Frames that move only what fully opaque artwork drawn over it hides wake
// the loop no more: they wait, and run late, each of them, before whatever
// may look at the stage next (here a timer of the test's); the cover gone,
// the animation shows at once, a frame a wake-up again.
TEST(TerminalLoop, FramesThatMoveOnlyWhatACoverHidesWaitTillItGoes) {
    LoginTerminal login;
    app::Terminal& terminal = login.terminal;
    auto& view = terminal.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();  // (no caret blinks)
    const Covered covered = playingUnderCover(terminal, 100, 100);
    stage::Control& glow = covered.glow;
    stage::Control& cover = covered.cover;

    // No frame waits that is due (a couple of milliseconds allowed).
    auto caughtUp = [&] {
        const core::Scheduler& tasks = terminal.runtime().scheduler();
        return tasks.nextDue().value_or(tasks.now()) >= tasks.now() - 2;
    };
    // The pose and the frames run so far, as a timer of the test's finds them.
    auto look = [&] {
        std::pair<int, std::uint64_t> seen;
        QEventLoop loop;
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(caughtUp()) << "a timer of the test's found frames due not run";
            seen = {glow.pose(), terminal.runtime().frames().frameCount()};
            loop.quit();
        });
        loop.exec();
        return seen;
    };
    const auto [pose0, frames0] = look();
    const LoopCounts hidden = LoopCounts::during(view, 1500);
    const auto [pose1, frames1] = look();
    EXPECT_LE(hidden.frames, 8) << "the loop woke for frames that show nothing";
    EXPECT_EQ(hidden.paints, 0);
    EXPECT_GE(frames1 - frames0, 30u) << "some 45 frames in the time, run late";
    EXPECT_EQ(pose1, static_cast<int>((pose0 - 1 + (frames1 - frames0)) % 6) + 1) << "a frame held was lost";

    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(caughtUp()) << "the change found frames due not run";
        cover.visible = false;
        cover.touch();
    });
    const LoopCounts shown = LoopCounts::during(view, 600);
    EXPECT_GE(shown.frames, 10) << "the frames did not wake the loop again";
    EXPECT_GE(shown.paints, shown.frames * 3 / 4) << "the animation did not show";
}

// A message box in sight that its poses only time (one picture) till the
// pose that hides it: its frames wake the loop no more before then, and the
// box goes from the screen on the time of that pose, not late.
TEST(TerminalLoop, AMessageBoxTimedByItsPosesWakesTheLoopOnlyToGo) {
    LoginTerminal login;
    app::Terminal& terminal = login.terminal;
    auto& view = terminal.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();  // (no caret blinks)
    ASSERT_TRUE(madeForWhatItShows(view)) << "the screen's start-up work";
    constexpr int kPoses = 30;  // shown from its second pose: 28 frames, some 933 ms
    stage::Control& box = terminal.app().stage.shown().add(stage::Kind::Clip, "test_box").setBounds(390, 280, 500, 150);
    box.skin = "panels/notice";
    box.setPoseCount(kPoses);
    box.hideAtPose(kPoses);
    ASSERT_TRUE(madeForWhatItShows(view)) << "its picture";
    // The start-up's own frames over: started on a ticker that stands, the
    // box's first pose comes a whole frame after its start (on a running
    // ticker it would come with a frame already due).
    ASSERT_TRUE(waitFor([&] { return !terminal.runtime().frames().dueAhead(1); })) << "the start-up's frames";

    // The time from its start to the first paint that no longer shows it.
    struct GoneAt : QObject {
        const QObject* viewport = nullptr;
        const stage::Control* box = nullptr;
        QElapsedTimer since;
        qint64 ms = -1;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == viewport && e->type() == QEvent::Paint && ms < 0 && !box->visible) ms = since.elapsed();
            return false;
        }
    } gone;
    gone.viewport = view.viewport();
    gone.box = &box;
    QCoreApplication::instance()->installEventFilter(&gone);
    QTimer::singleShot(0, [&] {
        gone.since.start();
        box.gotoAndPlay(2);
    });
    const LoopCounts counts = LoopCounts::during(view, 1500);
    QCoreApplication::instance()->removeEventFilter(&gone);
    EXPECT_FALSE(box.visible);
    EXPECT_LE(counts.frames, 8) << "frames that change nothing shown woke the loop";
    const qint64 due = core::frameOffsetMs(kPoses - 2);
    EXPECT_GE(gone.ms, due - 35) << "the box went early";
    EXPECT_LE(gone.ms, due + 45) << "the box went late";
}

// The caret blinking in a field is the field's own business: nothing of the
// terminal's can have changed for it (the screen is not looked at again
// after each blink), and frames held while they show nothing stay held.
TEST(TerminalLoop, ACaretBlinkAsksForNoLookAtTheScreen) {
    LoginTerminal login;
    app::Terminal& terminal = login.terminal;
    stage::Control* user = login.shownWith("username_txt");
    ASSERT_NE(user, nullptr);
    auto* field = dynamic_cast<QLineEdit*>(terminal.view().widgetOf(*user));
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    ASSERT_TRUE(field->hasFocus());
    playingUnderCover(terminal, 950, 400);  // (clear of the fields)

    // The caret's blinks, as the field's timer gives them.
    struct Blinks : QObject {
        const QObject* field = nullptr;
        int count = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Timer && o->parent() == field) ++count;
            return false;
        }
    } blinks;
    blinks.field = field;
    QCoreApplication::instance()->installEventFilter(&blinks);
    const LoopCounts counts = LoopCounts::during(terminal.view(), 1600);
    QCoreApplication::instance()->removeEventFilter(&blinks);
    ASSERT_GE(blinks.count, 2) << "the caret did not blink";
    EXPECT_GE(counts.paints, 2) << "the blinks were not drawn";
    // (What may reach the logic has a refresh posted after it: here only
    // the single-shot timers, the one that ends the stretch among them.)
    ASSERT_GE(counts.singleShots, 1);
    EXPECT_LE(counts.posted, counts.singleShots) << "a look at the screen after each of " << blinks.count << " blinks";
    EXPECT_LE(counts.frames, 8) << "frames that show nothing woke the loop";
}

// Whatever the screen, the terminal fills it and the stage is stretched to
// it exactly, also where no window manager would size the window (run under
// a bare X server too). TERMINAL_TEST_SCREEN ("1920x1080") names the screen
// size a run expects.
TEST(TerminalScreen, FillsItsScreenWithTheStageStretchedToIt) {
    qapp();
    qt_test::TinyHttpServer server(200, "{}");
    app::Terminal terminal(server.port());
    terminal.start();
    auto& view = terminal.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_NE(view.screen(), nullptr);
    const QRect screen = view.screen()->geometry();
    if (const QByteArray expected = qgetenv("TERMINAL_TEST_SCREEN"); !expected.isEmpty()) {
        ASSERT_EQ(QString("%1x%2").arg(screen.width()).arg(screen.height()).toUtf8(), expected);
    }
    EXPECT_TRUE(waitFor([&] { return view.geometry() == screen; }, 3000))
        << "window " << view.x() << "," << view.y() << " " << view.width() << "x" << view.height() << " on a screen of "
        << screen.width() << "x" << screen.height();
    EXPECT_EQ(view.viewport()->size(), screen.size());
    EXPECT_EQ(view.mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    EXPECT_EQ(view.mapFromScene(QPointF(stage::kDesignWidth, stage::kDesignHeight)),
              QPoint(screen.width(), screen.height()));

    // What shows is the stage drawn at the screen's size, to its far corner.
    view.refresh();
    QTest::qWait(100);
    const QImage shown = view.grab().toImage();
    const QImage expected = ui::qt::renderToImage(terminal.app().stage, screen.size());
    ASSERT_EQ(shown.size(), expected.size());
    for (const QPoint p : {QPoint(2, 2), QPoint(screen.width() - 3, 2), QPoint(2, screen.height() - 3),
                           QPoint(screen.width() - 3, screen.height() - 3)}) {
        const QColor a = shown.pixelColor(p), b = expected.pixelColor(p);
        EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 12)
            << "at " << p.x() << "," << p.y() << ": " << a.name().toStdString() << " drawn, " << b.name().toStdString()
            << " expected";
    }
}

namespace {
// How many of the pages that an image's pixels fill are in memory, and of
// how many.
std::pair<std::size_t, std::size_t> pagesInMemory(const QImage& image) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(image.constBits());
    const std::uintptr_t begin = (from + page - 1) / page * page;
    const std::uintptr_t end = (from + static_cast<std::uintptr_t>(image.sizeInBytes())) / page * page;
    std::vector<unsigned char> in((end - begin) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, in.data()) != 0) return {0, in.size()};
    std::size_t n = 0;
    for (const unsigned char c : in) n += c & 1;
    return {n, in.size()};
}
}  // namespace

// The full-screen window is made before the login screen is laid out, its
// backing store at the size of its screen with all its memory mapped; the
// first paint draws into that same memory, and what shows there is the
// login screen as the view draws it.
TEST(TerminalScreen, TheWindowsPixelsAreMappedBeforeTheFirstPaint) {
    qapp();
    qt_test::TinyHttpServer server(200, "{}");
    app::Terminal terminal(server.port());
    auto& view = terminal.view();
    ASSERT_NE(view.screen(), nullptr);
    const QSize screen = view.screen()->geometry().size();
    ASSERT_NE(view.backingStore(), nullptr) << "no window made before the start";
    EXPECT_EQ(view.backingStore()->size(), screen);
    const auto* ahead = dynamic_cast<const QImage*>(view.backingStore()->paintDevice());
    ASSERT_NE(ahead, nullptr);
    ASSERT_EQ(ahead->size(), screen);
    const uchar* pixels = ahead->constBits();
    const auto [mapped, pages] = pagesInMemory(*ahead);
    EXPECT_EQ(mapped, pages) << "pages of the window's pixels not mapped yet";
    // Laid out as a view made at once lays it out: the fields' widgets made.
    stage::Control* user = terminal.app().stage.find("username_txt");
    ASSERT_NE(user, nullptr);
    EXPECT_NE(view.widgetOf(*user), nullptr);

    terminal.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(waitFor([&] { return view.geometry().size() == screen; }, 3000));
    QTest::qWait(100);
    const auto* drawn = dynamic_cast<const QImage*>(view.backingStore()->paintDevice());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->constBits(), pixels) << "the backing store was made again for the first paint";
    // What the window shows is what the view draws, pixel for pixel (a
    // paint asked for by now, a caret's blink, made first).
    QCoreApplication::processEvents();
    const QImage shown = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size());
    int differ = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) differ += shown.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differ, 0) << "pixels shown unlike the view's drawing";
}

// The artwork found ahead of the view's first layout is all that layout
// looks for: it looks for no skin in the artwork's files. (What a control
// found is remembered in slots picked by its address, which another
// control may take: a control may find its skin among those resolved
// again, as the heap the tests before this one left has them.)
TEST(TerminalStartUp, TheArtworkFoundAheadIsAllTheFirstLayoutFinds) {
    qapp();
    sc_test::Terminal t;  // (on the lobby: a screen of many pictures)
    ui::qt::clearArtCache();  // (nothing resolved by the tests before this one)
    const std::uint64_t ahead = ui::qt::art::skinsResolvedAnew();
    app::findShownArt(t.app.stage.shown(), QSize(static_cast<int>(stage::kDesignWidth), static_cast<int>(stage::kDesignHeight)));
    EXPECT_GT(ui::qt::art::skinsResolvedAnew(), ahead) << "no artwork found ahead";
    const std::uint64_t before = ui::qt::art::skinsResolvedAnew();
    ui::qt::StageView view(t.app.stage, nullptr, ui::qt::StageView::FirstLayout::AtFirstRefresh);
    view.resize(static_cast<int>(stage::kDesignWidth), static_cast<int>(stage::kDesignHeight));
    view.refresh();
    EXPECT_EQ(ui::qt::art::skinsResolvedAnew() - before, 0u) << "artwork the first layout looked for in its files";
}

namespace {

// The KiB of the process's memory in each mapping of a file under dir, by
// the mapping's line (its addresses, the file's device, inode and path).
std::map<QByteArray, int> residentKiBUnder(const QString& dir) {
    const QByteArray under = QDir(dir).canonicalPath().toUtf8() + '/';
    return ui_qt_test::residentKiBByMapping([&](const QByteArray& line) {
               return under.size() > 1 && line.contains(under);
           }).value_or(std::map<QByteArray, int>());
}

// Those KiB in the mappings not made before (what a test before this one
// still keeps mapped of the same files is not this one's).
int residentKiBMadeSince(const std::map<QByteArray, int>& before, const QString& dir) {
    int kib = 0;
    for (const auto& [mapping, n] : residentKiBUnder(dir))
        if (!before.count(mapping)) kib += n;
    return kib;
}

}  // namespace

// Started again over what a start before kept in the disk cache, the
// terminal reads the login screen's pictures into memory before its first
// paint, which then reads none of their files but its background's (read
// straight into the window's pixels); once that paint is over none of their
// pages stays in the process's memory.
TEST(TerminalStartUp, TheLoginScreensPicturesAreReadBeforeItsFirstPaint) {
    qapp();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/art");
    const std::map<QByteArray, int> mappedBefore = residentKiBUnder(cache);
    qt_test::TinyHttpServer server(200, "{}");
    {
        app::Terminal before(server.port());  // (keeps what it draws in the disk cache)
        before.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&before.view()));
        before.view().viewport()->repaint();  // (its rasters made, and written)
    }
    ui::qt::clearArtCache();  // (as a start of its own)
    app::Terminal terminal(server.port());
    ASSERT_NE(terminal.view().screen(), nullptr);
    const QSize screen = terminal.view().screen()->geometry().size();
    struct FirstPaint : QObject {
        qint64 readBefore = -1, readAfter = -1;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && readBefore < 0) {
                readBefore = ui::qt::art::pixelBytesRead();
                QTimer::singleShot(0, this, [this] { readAfter = ui::qt::art::pixelBytesRead(); });
            }
            return false;
        }
    } paint;
    terminal.view().viewport()->installEventFilter(&paint);
    terminal.start();
    ASSERT_TRUE(waitFor([&] { return paint.readAfter >= 0; }, 5000)) << "never drawn";
    terminal.view().viewport()->removeEventFilter(&paint);
#ifdef MADV_POPULATE_READ
    // (The background: a raster of the screen's size.)
    EXPECT_LE(paint.readAfter - paint.readBefore, qint64(screen.width()) * screen.height() * 4)
        << "the first paint read pictures from their files";
#endif
    (void)screen;
    // (The terminal lets go of them in a call posted at the same paint as
    // the test's, after it: run by now.)
    EXPECT_LT(residentKiBMadeSince(mappedBefore, cache), 256) << "pages read ahead left in memory";
}

namespace {

const core::Json kHistory = {
    {"status", true},
    {"game_id", {"T-1", "T-2", "T-3", "T-4"}},
    {"game_play", {4470, 4470, 4471, 4471}},
    {"play", {20, 10, 5, 7.5}},
    {"win", {"180", "0", 90, "45"}},
    {"claim", {"No", "No", "No", "Yes"}},
    {"result", {"7", "3", "", 1}},
    {"double_bonus", {2, 1, 1, 1}},
    {"draw_time", {"2026-03-05 13:07:09", "2026-03-05 12:00:00", "2026-03-05 00:15:00", "2026-03-05 09:30:00"}},
    {"ticket_time", {"2026-03-05 13:05:00", "2026-03-05 11:59:00", "2026-03-05 00:14:00", "2026-03-05 09:29:00"}}};

bool near(QColor a, QColor b, int tol = 10) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

}  // namespace

// The information page of the 0-9 wheel game as the live view draws it over
// the game screen (the shell and the game at virtual time on the simulated
// platform): the page's message line stands inside the page's frame, the
// history grid stays drawn under the notice and the bet-details window, the
// date picker shows over the grid, and its year stepper has its arrows.
TEST(InfoPageLook, AsTheLiveViewDrawsIt) {
    qapp();
    sc_test::Terminal t;
    t.launchWithLeft(60);
    ASSERT_EQ(t.app.currentScreen(), 3);
    ui::qt::StageView view(t.app.stage);
    view.resize(static_cast<int>(stage::kDesignWidth), static_cast<int>(stage::kDesignHeight));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto shot = [&] {
        view.refresh();
        QTest::qWait(30);
        return view.grab().toImage();
    };
    // Where the live view shows what the stage draws there (the pictures of
    // the stage draw every control, widgets included, in order).
    auto showsTheStage = [&](const QImage& live, std::initializer_list<QPoint> points) {
        const QImage drawn = ui::qt::renderToImage(t.app.stage, live.size());
        for (const QPoint p : points)
            EXPECT_TRUE(near(live.pixelColor(p), drawn.pixelColor(p)))
                << "at " << p.x() << "," << p.y() << ": " << live.pixelColor(p).name().toStdString() << " shown, "
                << drawn.pixelColor(p).name().toStdString() << " drawn";
    };
    const std::string history = "fortune_info_page.info_gamehistory.";
    t.tap("fortune_info_btn");
    t.reply("gamesummary", kHistory);
    auto& grid = t.c(history + "history_grid");
    ASSERT_EQ(grid.rows.size(), 4u);

    // A refused cancel: the page's message line and the notice over the grid.
    grid.selectedRow = 1;
    t.tap(history + "cancel");
    t.reply("cancelbet", core::Json{{"status", false}});
    ASSERT_EQ(t.c("fortune_info_page.info_txt").text, " Ticket Cancel failed.");
    QImage live = shot();
    EXPECT_TRUE(near(live.pixelColor(1170, 690), ui::qt::kPanelBlue)) << "behind the message line: "
                                                                    << live.pixelColor(1170, 690).name().toStdString();
    showsTheStage(live, {QPoint(150, 262), QPoint(300, 298), QPoint(1000, 262), QPoint(1100, 334)});

    // The bet details over the grid.
    t.seconds(4);  // the notice has gone
    grid.selectedRow = 0;
    t.tap(history + "details_btn");
    t.reply("reprint", core::Json{{"status", true}, {"play_details", {0, 5, 0, 0, 0, 0, 0, 7, 0, 0}}});
    ASSERT_TRUE(t.c("fortune_betdetails_window").visible);
    showsTheStage(shot(), {QPoint(150, 262), QPoint(250, 298), QPoint(1000, 262), QPoint(1100, 334)});

    // The first day's picker over the grid, with the arrows of its year.
    t.tap("fortune_betdetails_window.close_btn");
    t.tap(history + "rprtFrmCalendar");
    auto& card = t.c(history + "historyFromCalendar.calendar_bg");
    const QPointF centre = ui::qt::stageCentreOf(card);
    showsTheStage(shot(), {centre.toPoint(), (centre + QPointF(-60, 40)).toPoint()});
    auto* year = view.widgetOf(t.c(history + "historyFromCalendar.yearPickerNS"));
    ASSERT_NE(year, nullptr);
    ASSERT_TRUE(year->isVisible());
    const QImage stepper = year->grab().toImage();
    int gold = 0;  // inside the buttons, away from the frame
    for (int x = stepper.width() - 18; x < stepper.width() - 4; ++x)
        for (int y = 4; y < stepper.height() - 4; ++y) gold += near(stepper.pixelColor(x, y), ui::qt::kGold, 40);
    EXPECT_GT(gold, 6) << "no arrows on the year stepper";
}

// Zevivav Izez's first draw after its entry as the live view shows it (the
// shell and the game at virtual time on the simulated platform): its start
// puts the wheel at its first step in one frame, and that frame copies the
// wheel turned there ahead, told as the entry drew the wheel at rest. The
// wheel's side of the screen is, pixel for pixel, as the stage draws it.
TEST(SpinLook, ASixteenCardDrawsStartAfterTheEntryCopiesItsWheelTurnedAhead) {
    qapp();
    zi_test::Terminal t;
    t.launchWithLeft(9);
    ui::qt::StageView view(t.app.stage);
    view.resize(static_cast<int>(stage::kDesignWidth), static_cast<int>(stage::kDesignHeight));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The wheel's side: the wheel, the light round it, the coins over it.
    const QRect side(30, 80, 560, 500);
    auto showsAsDrawn = [&](const char* what) {
        view.refresh();
        QTest::qWait(60);  // (the painter's work between frames too)
        const QImage shown = view.screen()->grabWindow(view.winId()).toImage();
        const QImage drawn = ui::qt::renderToImage(t.app.stage, shown.size());
        int off = 0;
        for (int y = side.top(); y <= side.bottom(); ++y)
            for (int x = side.left(); x <= side.right(); ++x) off += !near(shown.pixelColor(x, y), drawn.pixelColor(x, y), 40);
        EXPECT_EQ(off, 0) << what;
    };
    showsAsDrawn("the entry");
    QTest::qWait(300);
    t.seconds(4);  // the fetch
    t.reply("win", zi_test::winReply(14));
    for (int ms = 0; ms < 6000 && !t.game().spin().spinning(); ++ms) t.advance(1);
    ASSERT_TRUE(t.game().spin().spinning());
    ASSERT_EQ(t.c("aceWheel").rotation, games::sixteen_card::table::kStep);
    const int turned = ui::qt::turnsDrawnInPaints();
    showsAsDrawn("the start");
    EXPECT_EQ(ui::qt::turnsDrawnInPaints(), turned) << "the start turned the wheel inside its paint";
    for (int k = 0; k < 3; ++k) {
        t.advance(34);
        showsAsDrawn("the spin's lead");
    }
}
