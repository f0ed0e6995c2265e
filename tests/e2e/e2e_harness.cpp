/*
 * Runs the tests against a child game-server process and a terminal living in the test's own event
 * loop. start() learns the port from the server's first output line; admin(), api() and the
 * driver's constructor all depend on it, so it has to succeed first. Server requests and the
 * bounded waits keep events turning, so the terminal goes on working while a test waits. Presses
 * and typing go through the view's widgets as mouse and key events, and results are read back from
 * the stage controls or from the server's ledger.
 */
#include "e2e_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "ui/qt/stage_painter.h"

namespace e2e {

ServerProcess::~ServerProcess() { stop(); }

// Asks politely first, giving the server 3 s to exit, and kills it only after that. The last wait
// collects a killed process; after a normal exit it returns at once. Calling this twice does no
// harm, since a process not running is left alone.
void ServerProcess::stop() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(1000);
    }
}

bool ServerProcess::start(const QStringList& extra) {
    // Port 0 lets the system pick free ports, so no fixed port can clash. The caller's extra
    // arguments follow these defaults.
    QStringList args = {"--host", "127.0.0.1", "--http-port", "0", "--card-port", "0", "--accounts", DEMO_ACCOUNTS,
                        "--log", dir_.filePath("requests.log")};
    process_.start(GAME_SERVER_BIN, args + extra);
    if (!process_.waitForStarted(5000)) {
        error_ = "game-server did not start: " + process_.errorString().toStdString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    // Waits in slices of 100 ms so that a server that exits early ends the loop at once instead of
    // using up the 10 s.
    while (!process_.canReadLine() && t.elapsed() < 10000 && process_.state() == QProcess::Running)
        process_.waitForReadyRead(100);
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    if (!line.startsWith("listening on 127.0.0.1:")) {
        error_ = "game-server said: " + line.toStdString() + " " + process_.readAllStandardError().toStdString();
        return false;
    }
    port_ = line.section(':', -1).toUShort();
    return port_ != 0;
}

namespace {
// Makes an asynchronous POST look synchronous by running a nested event loop until the reply
// finishes or 5 s pass. The terminal's own events are handled in that loop too, so its state may
// change during the call. A time-out returns an empty array.
QByteArray postSync(const QString& url, const QByteArray& body, const QByteArray& type) {
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, type);
    QNetworkReply* reply = nam.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A timer that goes with the call: one left behind would wake the
    // terminal's event loop five seconds on, after each call.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(5000);
    loop.exec();
    QByteArray data = reply->isFinished() ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return data;
}
}  // namespace

Json ServerProcess::admin(const std::string& route, const Json& body) {
    ++requests_;
    QByteArray data = postSync(QString("http://127.0.0.1:%1/sim/%2").arg(port_).arg(QString::fromStdString(route)),
                               QByteArray::fromStdString(body.dump()), "application/json");
    // With exceptions turned off, an empty or malformed body gives a discarded value instead of a
    // throw; it is not an object, which is what credit() tests for.
    return Json::parse(data.toStdString(), nullptr, false);
}

// op and query are filled in by one arg() call, so a percent sequence inside either is not
// mistaken for a placeholder.
Json ServerProcess::api(const std::string& op, const std::string& query, const std::string& form) {
    ++requests_;
    QByteArray data = postSync(QString("http://127.0.0.1:%1/api/%2?%3")
                                   .arg(port_)
                                   .arg(QString::fromStdString(op), QString::fromStdString(query)),
                               QByteArray::fromStdString(form), "application/x-www-form-urlencoded");
    return Json::parse(data.toStdString(), nullptr, false);
}

// Fetches a fresh ledger each time, which counts as one request. Returns -1 when the ledger is
// unreadable or has no such user.
double ServerProcess::credit(const std::string& user) {
    Json l = ledger();
    if (l.is_object())
        for (const auto& a : l["accounts"])
            if (a["username"] == user) return a["credit"].get<double>();
    return -1;
}

bool ServerProcess::waitForSecondsLeft(const std::string& gameId, int drawSeconds, int left) {
    // The server is asked how far its draw has gone, and the wait then lets
    // the loop run till about when the next draw opens before it asks again:
    // a wait of up to a whole draw sends a handful of requests, not one every
    // turn (each a connection of its own and the whole ledger).
    QElapsedTimer t;
    t.start();
    const qint64 timeoutMs = (drawSeconds + 2) * 1000LL;
    for (;;) {
        // Example with a draw of 30 and left 24: at 10 s gone, toGo is 20, so it naps 19 s; near
        // the end toGo is 1 and the naps shrink to 100 ms until the new draw shows at least 24.
        const int toGo = drawSeconds - ledger()["games"][gameId]["seconds_gone"].get<int>();
        if (toGo >= left) return true;
        const qint64 remaining = timeoutMs - t.elapsed();
        if (remaining < 0) return false;
        // Whole seconds gone: the draw ends within toGo seconds, not before toGo - 1.
        const qint64 nap = std::max<qint64>(100, (toGo - 1) * 1000LL);
        // The extra millisecond carries the last nap past the deadline, so the next pass sees a
        // negative remainder and gives up.
        QTest::qWait(static_cast<int>(std::min(nap, remaining + 1)));
    }
}

// The condition is tested before the clock, so it gets one last look after the final nap, and one
// look even with a time-out of 0. A predicate that queries the server can itself take up to 5 s,
// which may overrun timeoutMs.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

bool runLoopUntil(const std::function<bool()>& pred, int timeoutMs) {
    if (pred()) return true;
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    bool held = false;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // held keeps the outcome of the last check, so leaving the loop on time-out returns false.
        held = pred();
        if (held || t.elapsed() > timeoutMs) loop.quit();
    });
    poll.start(1);
    loop.exec();
    return held;
}

TerminalDriver::TerminalDriver(int port)
    : clock_(std::make_shared<QElapsedTimer>()), offsetMs_(std::make_shared<std::int64_t>(0)) {
    clock_->start();
    // The lambda shares ownership of the clock and the offset, so both outlive any copy the
    // terminal keeps, and a skipIdle() shows at its next reading. The clock must already be
    // started here.
    terminal_ = std::make_unique<app::Terminal>(app::ServerPorts::withHttp(port),
                                                [clock = clock_, offset = offsetMs_] { return clock->elapsed() + *offset; });
    terminal_->start();
    terminal_->view().refresh();
}

TerminalDriver::~TerminalDriver() = default;

std::int64_t TerminalDriver::monotonicMs() const { return clock_->elapsed() + *offsetMs_; }

int TerminalDriver::screen() { return terminal_->app().stage.current(); }

stage::Control* TerminalDriver::find(const std::string& path) { return terminal_->app().stage.find(path); }

std::string TerminalDriver::text(const std::string& path) {
    stage::Control* c = find(path);
    // A missing control yields a marker naming the path rather than "", so a check for empty text
    // cannot pass by mistake.
    return c ? c->text : std::string("<no control " + path + ">");
}

std::string TerminalDriver::whyNotPressable(const std::string& path) {
    stage::Control* c = find(path);
    if (!c) return "no control " + path + " on screen " + std::to_string(screen());
    if (!c->takesInput()) return path + " does not take presses";
    auto& view = terminal_->view();
    const QPoint p = view.viewportPointOf(*c);
    if (!view.viewport()->rect().contains(p)) return path + " is drawn off the view";
    // The press goes where the view sends a finger at that point, and from
    // there up through the clips that hold it.
    stage::Control* hit = ui::qt::hitTest(terminal_->app().stage.shown(), view.stagePointAt(p));
    bool within = false;
    // Climbs from the control actually hit: a child of the wanted control counts as the control
    // itself, while a sibling, a parent or no hit at all counts as covered.
    for (stage::Control* a = hit; a && !within; a = a->parent()) within = a == c;
    if (!within) return path + " is under " + (hit ? hit->name() : std::string("nothing that takes presses"));
    for (stage::Control* a = hit; a; a = a->parent())
        if (a->handles(stage::Event::Press) || a->handles(stage::Event::Release) || a->handles(stage::Event::Click))
            return {};
    return "nothing answers a press on " + path + " now";
}

bool TerminalDriver::pressable(const std::string& path) { return whyNotPressable(path).empty(); }

bool TerminalDriver::wholeInView(const std::string& path) {
    stage::Control* c = find(path);
    if (!c || !c->visible) return false;
    auto& view = terminal_->view();
    const QRectF onStage = ui::qt::stageTransform(*c).mapRect(ui::qt::localRect(*c));
    // The mapped outline is judged by its bounding box, so a rotated control needs its whole box
    // inside the viewport.
    return QRectF(view.viewport()->rect()).contains(view.mapFromScene(onStage).boundingRect());
}

// A failed ASSERT leaves only this method; the calling test runs on to its next statement. The
// same holds for type() and login().
void TerminalDriver::tap(const std::string& path, int holdMs) {
    auto& view = terminal_->view();
    view.refresh();
    const std::string why = whyNotPressable(path);
    ASSERT_TRUE(why.empty()) << "a tap on " << path << " would do nothing: " << why;
    const QPoint p = view.viewportPointOf(*find(path));
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, p);
    // The delay runs the event loop before the release, so timers can fire while the button is
    // held. The release lands on the same point even if the control has moved.
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, p, holdMs);
    QCoreApplication::processEvents();
}

void TerminalDriver::type(const std::string& path, const std::string& value) {
    auto& view = terminal_->view();
    view.refresh();
    stage::Control* c = find(path);
    ASSERT_NE(c, nullptr) << "no input " << path;
    QWidget* w = view.widgetOf(*c);
    ASSERT_NE(w, nullptr) << "no widget over " << path;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    // Typing an empty string would send no keys and leave the selected text in place, so clearing
    // needs Delete.
    if (value.empty()) QTest::keyClick(w, Qt::Key_Delete);
    else QTest::keyClicks(w, QString::fromStdString(value));
    QCoreApplication::processEvents();
    // Compares the stage control, not the widget, which proves the typed text reached the
    // terminal.
    ASSERT_EQ(c->text, value) << "typing into " << path;
}

// Returns right after the tap without waiting for the server's answer; callers wait for the lobby
// screen or an error text.
void TerminalDriver::login(const std::string& user, const std::string& password) {
    ASSERT_TRUE(waitScreen(1));
    type("username_txt", user);
    type("password_txt", password);
    tap("submit_btn");
}

bool TerminalDriver::waitScreen(int n, int timeoutMs) {
    return waitUntil([&] { return screen() == n; }, timeoutMs);
}

// Needs an exact match, and text already showing satisfies it at once, so a repeated message does
// not prove a new reply.
bool TerminalDriver::waitText(const std::string& path, const std::string& expected, int timeoutMs) {
    return waitUntil([&] { return text(path) == expected; }, timeoutMs);
}

}  // namespace e2e
