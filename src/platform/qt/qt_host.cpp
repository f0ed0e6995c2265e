/*
 * Carries the terminal's requests to the desktop: web links, log lines, quitting, full screen and
 * a screen-saver inhibit over D-Bus. What is wanted (awake_) and what was last asked (asked_) are
 * kept apart, so that changes made during hold() lead to one ask at most after release(). That ask
 * waits for a bus connection made on a separate thread, which posts back to the loop. Changes of
 * the application state reach the terminal's callbacks through EventGate.
 */
#include "platform/qt/qt_host.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QUrl>
#include <iostream>

#include "platform/qt/qt_gate.h"

namespace platform::qt {

void QtBrowser::open(const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }

void QtLog::line(const std::string& text) { std::cerr << text << std::endl; }

namespace {

class ContextMenuFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu) return true;
        return QObject::eventFilter(watched, event);
    }
};

const char* const kSaverService = "org.freedesktop.ScreenSaver";
const char* const kSaverPath = "/org/freedesktop/ScreenSaver";

void releaseInhibit(unsigned cookie) {
    QDBusMessage un = QDBusMessage::createMethodCall(kSaverService, kSaverPath, kSaverService, "UnInhibit");
    un << cookie;
    QDBusConnection::sessionBus().asyncCall(un);
}

}  // namespace

QtAppHost::QtAppHost(Log& log) : log_(log), context_(std::make_unique<QObject>()) {
    if (qGuiApp) {
        active_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, context_.get(), [this](Qt::ApplicationState state) {
            const bool active = state == Qt::ApplicationActive;
            // Every state but active counts as background, so going from inactive to hidden calls
            // nothing again.
            if (active == active_) return;
            active_ = active;
            EventGate::deliver([this, active] {
                // Looked up on delivery, which may come later than the change; the copy lets a
                // callback replace itself while it runs.
                auto fn = active ? foreground_ : background_;
                if (fn) fn();
            });
        });
    }
}

QtAppHost::~QtAppHost() {
    // The thread uses context_, so it must end before the members go; a std::thread destroyed
    // while joinable ends the program.
    if (connecting_.joinable()) connecting_.join();
    if (filter_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter_.get());
}

void QtAppHost::quit() {
    quitRequested_ = true;
    // Queued, so the handler that asked for the quit returns first.
    if (auto* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void QtAppHost::keepAwake(bool on) {
    if (on == awake_) return;
    awake_ = on;
    // While held or connecting only awake_ changes; release() or the thread's follow-up then
    // compares it with asked_.
    if (!held_ && !connecting_.joinable()) askScreenSaver(on);
}

void QtAppHost::hold() { held_ = true; }

// Keep-awake switched on and off again while held leaves awake_ equal to asked_, so no connection
// is made for it.
void QtAppHost::release() {
    if (!held_) return;
    held_ = false;
    // A connection under way asks, once made, for what is wanted then.
    if (awake_ == asked_ || connecting_.joinable()) return;
    // The session bus's first connection starts the bus's thread and waits
    // for its connect: made from a thread of its own, so that it never holds
    // up the loop; the ask follows on the loop once it is made (or failed).
    connecting_ = std::thread([this] {
        QDBusConnection::sessionBus();
        QMetaObject::invokeMethod(
            context_.get(),
            [this] {
                // Posting this was the thread's last act, so the join is short; it also makes
                // connecting_ unjoinable, which lets keepAwake() ask directly again.
                connecting_.join();
                if (awake_ != asked_) askScreenSaver(awake_);
            },
            Qt::QueuedConnection);
    });
}

void QtAppHost::askScreenSaver(bool on) {
    // Set even when there turns out to be no bus, so the same wish is not tried again.
    asked_ = on;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        log_.line(on ? "keep awake: no session bus, the screen saver is left as it is" : "keep awake: released");
        return;
    }
    if (on) {
        QDBusMessage call = QDBusMessage::createMethodCall(kSaverService, kSaverPath, kSaverService, "Inhibit");
        call << QCoreApplication::applicationName() << QString("draw terminal at the counter");
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context_.get());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context_.get(), [this](QDBusPendingCallWatcher* w) {
            // The answer may come after the wish has changed: a keepAwake(false) before it finds
            // no cookie and releases nothing, so a cookie that arrives with awake_ false is given
            // back here.
            QDBusPendingReply<unsigned> reply = *w;
            if (reply.isError()) log_.line("keep awake: the screen saver did not answer");
            else if (awake_) inhibitCookie_ = reply.value();
            else releaseInhibit(reply.value());
            w->deleteLater();
        });
    } else if (inhibitCookie_) {
        releaseInhibit(inhibitCookie_);
        inhibitCookie_ = 0;
    }
}

void QtAppHost::lockDown() {
    if (filter_ || !QCoreApplication::instance()) return;
    filter_ = std::make_unique<ContextMenuFilter>();
    QCoreApplication::instance()->installEventFilter(filter_.get());
}

void QtAppHost::fullScreenExactFit() {
    if (fullScreen_) fullScreen_();
    else fullScreenWanted_ = true;
}

void QtAppHost::setFullScreenHandler(std::function<void()> fn) {
    fullScreen_ = std::move(fn);
    if (fullScreen_ && fullScreenWanted_) {
        // Cleared before the call, so that a stored request runs once.
        fullScreenWanted_ = false;
        fullScreen_();
    }
}

void QtAppHost::onBackground(std::function<void()> fn) { background_ = std::move(fn); }
void QtAppHost::onForeground(std::function<void()> fn) { foreground_ = std::move(fn); }

}  // namespace platform::qt
