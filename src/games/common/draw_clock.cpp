/*
 * Runs a timed draw: a countdown that fires hooks at set seconds, a resync against the server, and
 * a request loop for the result. The countdown derives the time left from its starting value and
 * the tick number, and two flags make the close and result steps run once per draw. The resync can
 * only shorten the countdown or leave the game, never lengthen it. The result loop tells a server
 * that says wait, which renews the attempt budget, from a failed request, which uses it up.
 */
#include "games/common/draw_clock.h"

#include <cmath>

#include "core/dates.h"
#include "core/reply.h"
#include "shell/terminal_app.h"

namespace games::common {

// ---------------------------------------------------------------- round clock
DrawClock::DrawClock(core::Runtime& runtime, DrawClockConfig config, DrawClockHooks hooks, DrawClock* shareTimes)
    : timeLeft(shareTimes ? shareTimes->timeLeft : ownLeft_),
      timeRemaining(shareTimes ? shareTimes->timeRemaining : ownRemaining_),
      rt_(runtime),
      cfg_(std::move(config)),
      hooks_(std::move(hooks)) {}

void DrawClock::idle() {
    timer_ = core::replaceTimer(timer_, rt_.scheduler(), cfg_.idleDelayMs, cfg_.idleRepeat);
}

// Leaves closed_ and asked_ alone: newDraw sets them afresh, while adopt needs them as they were.
// Rounding up lets the ticks cover a last part second: 12.4 seconds get 13 ticks, the last leaving
// -0.6.
void DrawClock::build(double secondsLeft) {
    timeLeft = secondsLeft;
    timeRemaining = secondsLeft;
    // Readable replies give seconds within a day each way; the count is held
    // within two days so that no value reaches the cast unbounded.
    const int repeats = core::boundedInt(std::ceil(secondsLeft), 0, static_cast<int>(2 * core::kMaxReplySeconds));
    // A timer of no repeats would tick for ever: a clock with nothing left is
    // a one-repeat timer that is never started (start() completes at once).
    timer_ = rt_.replaceTimer(timer_, cfg_.tickMs, repeats > 0 ? repeats : 1);
    timer_->tick().attach("round_tick", [this](int count) { onTick(count); });
    timer_->complete().attach("round_complete", [this] { onComplete(); });
}

void DrawClock::newDraw(double secondsLeft) {
    build(secondsLeft);
    // With the default 11, a draw made with 10.5 seconds left is closed from the outset, and its
    // close hook does not run.
    closed_ = secondsLeft < cfg_.openSeconds;
    asked_ = secondsLeft <= cfg_.resultSecond;
}

void DrawClock::start() {
    if (timeLeft <= 0) {
        stop();
        onComplete();
        return;
    }
    timer_->start();
}

// With the defaults, an open draw moved from 12 to 4 seconds runs close, then the result request,
// then starts from 4.
void DrawClock::adopt(double secondsLeft) {
    build(secondsLeft);
    if (!closed_ && secondsLeft <= cfg_.closeSecond) runClose();
    if (!asked_ && secondsLeft <= cfg_.resultSecond) runAsk();
    start();
}

void DrawClock::stop() { core::stopTimer(timer_); }

bool DrawClock::running() const { return timer_ && timer_->running(); }
int DrawClock::tickCount() const { return timer_ ? timer_->currentCount() : 0; }

void DrawClock::runClose() {
    // Set before the hook runs, so a hook that reads closed() or comes back here through adopt
    // finds the step already taken.
    closed_ = true;
    if (hooks_.close) hooks_.close();
}

void DrawClock::runAsk() {
    asked_ = true;
    if (hooks_.askResult) hooks_.askResult();
}

void DrawClock::onTick(int count) {
    timeRemaining = timeLeft - count;
    // A copy, since timeRemaining may belong to another clock and a hook could change it; the
    // tests below must all see the same second.
    const double r = timeRemaining;
    if (hooks_.tick) hooks_.tick(r);
    // The first tick at or past the close and the result seconds runs them:
    // a clock made with a fraction of a second in its count never stands on
    // the whole second itself.
    if (r <= cfg_.closeSecond && !closed_) runClose();
    if (r <= cfg_.resultSecond && !asked_) runAsk();
    // One flag for both rules, so a second that is listed and also a whole minute sends a single
    // request.
    bool fix = false;
    for (int s : cfg_.timeFixSeconds)
        if (r == s) fix = true;
    // Without a gameTime hook the length is 0, which turns the whole-minute rule off.
    const double length = hooks_.gameTime ? hooks_.gameTime() : 0;
    if (cfg_.timeFixWholeMinutes && length > 60 && r > 0 && std::fmod(r, 60.0) == 0) fix = true;
    if (fix && hooks_.timeFix) hooks_.timeFix();
}

void DrawClock::onComplete() {
    if (hooks_.complete) hooks_.complete();
}

// ---------------------------------------------------------------- time fix
TimeFix::TimeFix(shell::TerminalApp& app, TimeFixConfig config, TimeFixHooks hooks)
    : app_(app), cfg_(std::move(config)), hooks_(std::move(hooks)) {}

void TimeFix::send() {
    if (hooks_.clockRuns && !hooks_.clockRuns()) return;
    shell::ApiHandlers h;
    // The handler holds a bare this, so the object must outlive the request.
    h.completed = [this](const std::string& body) { onReply(body); };
    h.ioError = [] {};  // a failed resync changes nothing: the clock runs on
    app_.server.post(cfg_.op, core::QueryForm::Token, hooks_.fields ? hooks_.fields() : core::FormFields{},
                     std::move(h));
}

void TimeFix::onReply(const std::string& body) {
    // Checked again because the clock may have run out while the request was under way.
    if (hooks_.clockRuns && !hooks_.clockRuns()) return;
    auto json = core::parseJson(body);
    // Stays empty unless the number was read properly, so a bad reply is not taken for 0 seconds
    // gone.
    std::optional<double> seconds;
    if (json && json->is_object()) {
        core::ReplyReader r(*json);
        const double s = r.seconds(cfg_.secondsKey);
        if (r.ok()) seconds = s;
    }
    if (!seconds) {
        if (hooks_.exit) hooks_.exit(shell::kNetworkErrorText);
        return;
    }
    // The reply counts seconds gone. With length 90 and 62 gone the server has 28 left: a terminal
    // at 30 adopts 28, one at 25 keeps its own count, and one at 18 is 10 behind and leaves under
    // the default margin.
    const double serverLeft = hooks_.gameTime() - *seconds;
    const double mine = hooks_.remaining();
    if (mine >= serverLeft) {
        hooks_.adopt(serverLeft);
    } else if (serverLeft - mine >= cfg_.leaveMargin) {
        if (hooks_.exit) hooks_.exit(shell::kNetworkErrorText);
    }
}

// ---------------------------------------------------------------- result fetch
ResultFetch::ResultFetch(shell::TerminalApp& app, ResultFetchConfig config, ResultFetchHooks hooks)
    : app_(app), cfg_(std::move(config)), hooks_(std::move(hooks)) {
    attemptsLeft = cfg_.budget;
}

void ResultFetch::idleWaitTimer() {
    wait_ = core::replaceTimer(wait_, app_.runtime.scheduler(), cfg_.waitDelayMs, 1);
}

void ResultFetch::ask() {
    resetBudget();
    send();
}

void ResultFetch::send() {
    shell::ApiHandlers h;
    h.completed = [this](const std::string& body) { onReply(body); };
    h.ioError = [this] { onFailure(); };
    app_.server.post(cfg_.op, core::QueryForm::Token, hooks_.fields ? hooks_.fields() : core::FormFields{},
                     std::move(h));
}

// Goes back through ask, so waiting is not limited by the budget.
void ResultFetch::waitThenAsk() {
    wait_ = app_.runtime.replaceTimer(wait_, cfg_.waitDelayMs, 1);
    auto t = wait_;
    t->complete().attach("result_wait", [this] {
        // Detached first, so this wait cannot ask a second time.
        if (wait_) wait_->complete().detach("result_wait");
        ask();
    });
    t->start();
}

void ResultFetch::onReply(const std::string& body) {
    auto leave = [this](const std::string& why) {
        if (hooks_.exit) hooks_.exit(why);
    };
    auto json = core::parseJson(body);
    if (!json || !json->is_object()) return leave(shell::kNetworkErrorText);
    if (core::statusIsWait(*json)) {
        waitThenAsk();
        return;
    }
    if (core::statusIsTrue(*json)) {
        // A missing result hook is treated like a reply that could not be read.
        if (!hooks_.result || !hooks_.result(*json)) leave(shell::kNetworkErrorText);
        return;
    }
    if (core::statusIsFalse(*json)) {
        // A false status with another message falls through to the rules for other replies below.
        auto msg = core::textAt(*json, cfg_.msgKey);
        if (msg && *msg == cfg_.failWord) return leave(shell::failureReason(body));
    }
    // Leaving takes precedence over retrying; with both switched off the reply is dropped and
    // nothing more is asked.
    if (cfg_.closeOnOther) {
        leave(shell::failureReason(body));
    } else if (cfg_.retryOnOther) {
        waitThenAsk();
    }
}

// Calls send and not ask, which would refill the budget and retry without end. A budget of 5 means
// five requests in all: the fifth failure brings it to 0 and exits.
void ResultFetch::onFailure() {
    attemptsLeft -= 1;
    if (attemptsLeft > 0) {
        send();
    } else if (hooks_.exit) {
        hooks_.exit(shell::kNetworkErrorText);
    }
}

}  // namespace games::common
