// The harness of the end-to-end tests: a game-server process of the test's
// own, a terminal built in this process against its port, presses delivered
// where the controls are drawn, and bounded waits on the stage.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "terminal_main.h"

namespace e2e {

using Json = nlohmann::json;

// A game-server started on a free port and stopped with the object.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    // Starts it; false (with the reason in error()) when it does not listen within 10 s.
    bool start(const QStringList& extra = {});
    // Stops it, if it runs (the destructor does it too).
    void stop();
    quint16 port() const { return port_; }
    const std::string& error() const { return error_; }

    // Admin routes (/sim/...): POSTs the JSON body, returns the reply (null JSON on failure).
    Json admin(const std::string& route, const Json& body = Json::object());
    Json ledger() { return admin("ledger"); }
    double credit(const std::string& user);
    // Waits (at most one draw of drawSeconds) until the game's open draw has at
    // least `left` seconds to go; false on time-out.
    bool waitForSecondsLeft(const std::string& gameId, int drawSeconds, int left);
    // An operation under /api/ with form fields, as a terminal would send it.
    Json api(const std::string& op, const std::string& query, const std::string& form);
    // The admin and /api/ requests sent so far.
    int requestsSent() const { return requests_; }

private:
    QProcess process_;
    QTemporaryDir dir_;
    quint16 port_ = 0;
    std::string error_;
    int requests_ = 0;
};

// Processes events until pred holds or timeoutMs passed; true when it held.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 10000);
// The same inside a running event loop, with no sleep between events, so
// that the terminal's timers fire when they are due; pred is checked every
// millisecond. For tests that measure when something happens.
bool runLoopUntil(const std::function<bool()>& pred, int timeoutMs = 10000);

// The terminal of one test, with the operator's presses and typing.
class TerminalDriver {
public:
    explicit TerminalDriver(int port);
    ~TerminalDriver();

    app::Terminal& terminal() { return *terminal_; }
    // The terminal's monotonic clock jumps ms ahead at once: what it sees
    // after an idle spell of that length, without waiting it out.
    void skipIdle(std::int64_t ms) { *offsetMs_ += ms; }
    // The terminal's monotonic clock now.
    std::int64_t monotonicMs() const;
    int screen();
    // A control of the shown screen by dotted path (null when absent).
    stage::Control* find(const std::string& path);
    std::string text(const std::string& path);
    // True when a tap on the control would reach the terminal now: it
    // exists, shows and takes presses, its centre is drawn on the view with
    // nothing that takes presses over it, and a press, release or click
    // handler is bound on it or on a clip that holds it. A button armed
    // with the board (the claim box, the buy button) is not pressable while
    // the board is closed, though it is drawn the same.
    bool pressable(const std::string& path);
    // Why a tap on the control would do nothing now ("" when it is pressable).
    std::string whyNotPressable(const std::string& path);
    // True when the whole control is drawn inside the view (a sliding panel
    // that has brought it in).
    bool wholeInView(const std::string& path);

    // A finger on the drawn centre of the control: press, then release
    // holdMs later. Fails the test, before pressing, when the control is
    // not pressable: a tap the terminal would not act on is the test's
    // fault (it did not wait for what the operator sees first), and it
    // fails here rather than as a reply that never comes.
    void tap(const std::string& path, int holdMs = 30);
    // Taps an input and types into its widget, replacing what it held.
    void type(const std::string& path, const std::string& text);

    // Login form: fills both fields and taps the submit button.
    void login(const std::string& user, const std::string& password);
    // Waits for the screen; false on time-out.
    bool waitScreen(int n, int timeoutMs = 10000);
    bool waitText(const std::string& path, const std::string& expected, int timeoutMs = 10000);

private:
    std::shared_ptr<QElapsedTimer> clock_;
    std::shared_ptr<std::int64_t> offsetMs_;
    std::unique_ptr<app::Terminal> terminal_;
};

}  // namespace e2e
