// The scheduler's clock as the terminal's code finds it when Qt calls in:
// on the monotonic now, however long nothing was scheduled before.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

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
