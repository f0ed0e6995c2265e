#pragma once
// A QApplication on the offscreen platform for the Qt platform tests, with
// no session bus (so no keyring answers), and a wait that runs the loop.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <functional>

namespace qt_test {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "terminal_platform_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/draw-terminal-test-bus");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// Runs the event loop until pred holds or timeoutMs passed; says whether it held.
inline bool waitFor(const std::function<bool()>& pred, int timeoutMs = 5000) {
    app();
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

inline void spin(int ms) {
    waitFor([] { return false; }, ms);
}

// The timer events the loop delivers from now until ms have passed, those of
// the wait itself left out: a timer started earlier for a time before the
// wait's end is delivered before it, however late the loop turns.
inline int timerEventsWithin(int ms) {
    app();
    struct Count final : QObject {
        const QObject* wait = nullptr;
        int seen = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Timer && o != wait) ++seen;
            return false;
        }
    } count;
    QEventLoop loop;
    QTimer wait;
    wait.setSingleShot(true);
    wait.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wait, &QTimer::timeout, &loop, &QEventLoop::quit);
    count.wait = &wait;
    QCoreApplication::instance()->installEventFilter(&count);
    wait.start(ms);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&count);
    return count.seen;
}

}  // namespace qt_test
