// The scheduler's clock as the terminal's code finds it when Qt calls in:
// on the monotonic now, however long nothing was scheduled before.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/frames.h"
#include "core/scheduler.h"
#include "platform/qt/qt_http.h"
#include "platform/qt/qt_loop.h"
#include "platform/qt/qt_socket.h"
#include "qt_test_support.h"
#include "tiny_http_server.h"

namespace {

class PressProbe : public QWidget {
public:
    std::function<void()> pressed;

protected:
    void mousePressEvent(QMouseEvent*) override {
        if (pressed) pressed();
    }
};

// Each way in from Qt, after an idle spell longer than a request's time-out:
// what the terminal starts there (a time-out, a round clock) must count from
// the real now, not from the last task that ran.
TEST(QtLoopDriver, EveryEntryFromQtFindsTheClockOnTheMonotonicNow) {
    qt_test::app();
    std::int64_t monotonic = 7000;
    core::Scheduler scheduler(1000);
    platform::qt::QtLoopDriver driver(scheduler, [&] { return monotonic; });

    qt_test::TinyHttpServer http(200, "{\"status\":true}");
    platform::qt::QtHttp client;
    QTcpServer peers;
    ASSERT_TRUE(peers.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&peers, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = peers.nextPendingConnection();
        peer->write(QByteArray("hello\0", 6));
    });
    platform::qt::QtSocketFactory sockets;
    std::unique_ptr<platform::Socket> socket;
    PressProbe widget;
    widget.resize(100, 100);

    struct Entry {
        const char* name;
        std::function<void(std::function<void()>)> start;  // calls the probe from that entry
    };
    const std::vector<Entry> entries{
        {"HTTP reply", [&](auto probe) { client.post({http.url("/api/login"), {}}, [probe](auto&) { probe(); }); }},
        {"socket message",
         [&](auto probe) {
             platform::SocketHandlers h;
             h.message = [probe](const std::string&) { probe(); };
             socket = sockets.open("127.0.0.1", peers.serverPort(), h);
         }},
        {"touch",
         [&](auto probe) {
             widget.pressed = probe;
             QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
         }},
        {"Qt timer", [&](auto probe) { QTimer::singleShot(1, probe); }},
        {"scheduled task", [&](auto probe) { scheduler.after(1, probe); }},
    };
    for (const auto& entry : entries) {
        // The scheduled task is booked before the idle spell, the rest after.
        std::optional<std::int64_t> seen;
        auto probe = [&] { seen = scheduler.now(); };
        if (std::string(entry.name) == "scheduled task") entry.start(probe);
        monotonic += 40000;
        if (std::string(entry.name) != "scheduled task") entry.start(probe);
        ASSERT_TRUE(qt_test::waitFor([&] { return seen.has_value(); })) << entry.name;
        EXPECT_EQ(*seen, 1000 + (monotonic - 7000)) << entry.name;
        EXPECT_EQ(driver.nowMs(), 1000 + (monotonic - 7000));
    }
}

}  // namespace

namespace {

// What follows a turn's tasks runs once each turn, after every task due in
// it, inside the event of the task timer.
TEST(QtLoopDriver, WhatFollowsATurnsTasksRunsInItsEventAfterThemAll) {
    qt_test::app();
    core::Scheduler scheduler(0);
    platform::qt::QtLoopDriver driver(scheduler);
    struct TimerEvents : QObject {
        const QObject* timer = nullptr;
        bool inside = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == timer && e->type() == QEvent::Timer) inside = true;
            return false;
        }
    } events;
    events.timer = driver.taskTimer();
    QCoreApplication::instance()->installEventFilter(&events);
    int ran = 0;
    std::vector<int> seen;  // the tasks run at each follow-up
    driver.setAfterTasks([&] {
        EXPECT_TRUE(events.inside) << "inside the task timer's event";
        events.inside = false;
        seen.push_back(ran);
    });
    for (int i = 0; i < 3; ++i) scheduler.after(5, [&] { ++ran; });
    ASSERT_TRUE(qt_test::waitFor([&] { return !seen.empty(); }));
    scheduler.after(5, [&] { ++ran; });
    ASSERT_TRUE(qt_test::waitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<int>{3, 4}));
    driver.setAfterTasks(nullptr);
    QCoreApplication::instance()->removeEventFilter(&events);
}

}  // namespace

namespace {

// A task due at a time runs on that time by the monotonic clock while the
// animation's frames run beside it: frames that each paint for a while after
// their turn, or frames held (their motion unseen) that run late, all at
// once, in the turn of the next task that is not theirs, which paints long
// after it. The real loop on the real clock: the margin allows for a loaded
// machine; a task armed for the wrong time (the held frames' second) or run
// after its turn's paint misses it.
TEST(QtLoopDriver, ATaskDueWhileFramesPaintOrWaitHeldRunsOnItsTime) {
    qt_test::app();
    constexpr std::int64_t kLateMs = 25;  // the margin for a loaded machine
    const struct Case {
        const char* name;
        bool held;            // the frames' motion unseen: held after each paint
        std::int64_t paintMs;  // each turn's paint, spun on the real clock
    } cases[] = {{"frames painted", false, 3}, {"frames held", true, 60}};
    for (const Case& c : cases) {
        core::Scheduler scheduler(0);
        platform::qt::QtLoopDriver driver(scheduler);
        core::FrameTicker frames(scheduler);
        const std::int64_t origin = scheduler.now();  // the frames' and the ticks'
        std::size_t framesRun = 0;
        frames.attach("motion", [&] { ++framesRun; });
        driver.setAfterTasks([&] {
            QElapsedTimer paint;
            paint.start();
            while (paint.elapsed() < c.paintMs) {
            }
            if (c.held) driver.holdQuietTasks();
        });
        // The ticks of a clock, at times that no frame shares.
        struct Tick {
            std::int64_t due;
            std::int64_t ranAt = -1;    // the monotonic now when it ran
            std::size_t framesRun = 0;  // the frames that had run by then
        };
        std::vector<Tick> ticks;
        for (std::int64_t at : {290, 540, 790, 1040}) ticks.push_back({origin + at});
        // The loop runs as the terminal's does, asleep until its next timer.
        QEventLoop loop;
        for (Tick& t : ticks)
            scheduler.at(t.due, [&] {
                t.ranAt = driver.nowMs();
                t.framesRun = framesRun;
                if (&t == &ticks.back()) loop.quit();
            });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_GE(ticks.back().ranAt, 0) << c.name;
        for (const Tick& t : ticks) {
            SCOPED_TRACE(std::string(c.name) + ", the tick due at " + std::to_string(t.due - origin));
            EXPECT_GE(t.ranAt, t.due);
            EXPECT_LE(t.ranAt, t.due + kLateMs);
            // Every frame due before it, and none due after it, ran before it.
            std::size_t due = 0;
            while (origin + core::frameOffsetMs(due + 1) < t.due) ++due;
            EXPECT_EQ(t.framesRun, due);
        }
        frames.detach("motion");
        driver.setAfterTasks(nullptr);
    }
}

// Frames held up to the first that shows a change (a message box's, whose
// poses only time it, till the pose that hides it) wake the loop no more
// before it, and that frame runs on its time: a hold that keeps them past it (the held frames' second) shows the
// change late; one that does not hold wakes the loop for each.
TEST(QtLoopDriver, FramesHeldUpToAChangeRunItOnItsTime) {
    qt_test::app();
    constexpr std::int64_t kLateMs = 25;  // the margin for a loaded machine
    constexpr std::uint64_t kChange = 20;  // the frame that shows a change, some 667 ms in
    core::Scheduler scheduler(0);
    platform::qt::QtLoopDriver driver(scheduler);
    core::FrameTicker frames(scheduler);
    const std::int64_t origin = scheduler.now();
    std::int64_t changeRanAt = -1;
    int turnsBefore = 0;
    QEventLoop loop;
    frames.attach("motion", [&] {
        if (frames.frameCount() != kChange) return;
        changeRanAt = driver.nowMs();
        loop.quit();
    });
    driver.setAfterTasks([&] {
        if (changeRanAt >= 0) return;
        ++turnsBefore;
        const std::int64_t left = static_cast<std::int64_t>(kChange - frames.frameCount());
        if (left > 1) driver.holdQuietTasks(frames.dueAhead(static_cast<int>(left)));
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    frames.detach("motion");
    driver.setAfterTasks(nullptr);
    ASSERT_GE(changeRanAt, 0) << "the frame of the change never ran";
    const std::int64_t due = origin + core::frameOffsetMs(kChange);
    EXPECT_GE(changeRanAt, due);
    EXPECT_LE(changeRanAt, due + kLateMs) << "the change shown late";
    EXPECT_LE(turnsBefore, 3) << "the frames before the change woke the loop";
}

}  // namespace

namespace {

// A turn of the frames arms the timer once for the next frame: the
// scheduler's wake at the end of its run and the turn's own end ask for
// the same time, and the timer already armed for it is not started again.
// The frames still run on their times.
TEST(QtLoopDriver, AFrameArmsTheTimerOnce) {
    qt_test::app();
    constexpr std::uint64_t kFrames = 15;
    core::Scheduler scheduler(0);
    platform::qt::QtLoopDriver driver(scheduler);
    core::FrameTicker frames(scheduler);
    const std::int64_t origin = scheduler.now();
    QEventLoop loop;
    std::uint64_t startsBefore = 0;
    std::int64_t lastRanAt = -1;
    frames.attach("motion", [&] {
        if (frames.frameCount() == 1) startsBefore = driver.timerStarts();
        if (frames.frameCount() != kFrames) return;
        lastRanAt = driver.nowMs();
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    frames.detach("motion");
    ASSERT_GE(lastRanAt, 0) << "the frames stopped";
    EXPECT_GE(lastRanAt, origin + core::frameOffsetMs(kFrames));
    // (Frames run late on a loaded machine are run together: fewer turns.)
    EXPECT_LE(driver.timerStarts() - startsBefore, kFrames);
}

}  // namespace
