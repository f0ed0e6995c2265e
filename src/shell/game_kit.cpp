/*
 * Checks start replies, resets game fields, replaces round clocks, wraps sockets and fills a plain
 * game screen. A ReplyMapping runs its steps against one ReplyReader; a step hands back a deferred
 * write, and the writes run only if the reader is still ok at the end. TimedScreenGame ties these
 * together: applyStartReply fills the time fields, replaceRoundClock makes a clock from them and
 * startRoundClock starts it, in that order. Ticks then lower the time remaining and rewrite the
 * status texts. Closures keep pointers to fields and clock slots, so those must outlive the
 * mappings and sets that hold them.
 */
#include "shell/game_kit.h"

#include <algorithm>
#include <cmath>

#include "core/dates.h"
#include "shell/controls.h"
#include "shell/terminal_app.h"

namespace shell {

// ------------------------------------------------------------------ ReplyReader

bool ReplyReader::given(const std::string& key) const {
    if (!reply_.is_object()) return false;
    auto it = reply_.find(key);
    return it != reply_.end() && !it->is_null();
}

std::optional<double> ReplyReader::number(const std::string& key, Need need) {
    // A missing optional key returns before ok_ is touched, so nullopt alone does not mean
    // failure; callers tell the two apart by ok().
    if (need == Need::IfGiven && !given(key)) return std::nullopt;
    auto v = core::numberAt(reply_, key);
    if (!v) ok_ = false;
    return v;
}

// The 0 returned for an unreadable key is a filler, to be used only after ok() has been checked.
double ReplyReader::number(const std::string& key) { return number(key, Need::Always).value_or(0); }

double ReplyReader::numberOr(const std::string& key, double fallback) {
    // The fallback also comes back for a key that is there but unreadable, and in that case ok()
    // turns false as well.
    return number(key, Need::IfGiven).value_or(fallback);
}

std::optional<int> ReplyReader::whole(const std::string& key, int lo, int hi, Need need) {
    auto v = number(key, need);
    if (!v) return std::nullopt;
    // The range is tested before the cast, so the int conversion cannot overflow. With lo 0 and hi
    // 9, 7 passes while 7.5 and 10 are refused; NaN fails the floor comparison because it is
    // unequal to itself.
    if (std::floor(*v) != *v || *v < lo || *v > hi) {
        ok_ = false;
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

double ReplyReader::seconds(const std::string& key) {
    const double v = number(key);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // Negative seconds are allowed: -86400 passes and 86401 does not.
    if (!(v >= -kMaxReplySeconds && v <= kMaxReplySeconds)) {
        ok_ = false;
        return 0;
    }
    return v;
}

std::optional<std::string> ReplyReader::text(const std::string& key, Need need) {
    if (need == Need::IfGiven && !given(key)) return std::nullopt;
    auto v = core::textAt(reply_, key);
    if (!v) ok_ = false;
    return v;
}

std::string ReplyReader::text(const std::string& key) { return text(key, Need::Always).value_or(""); }

std::optional<core::Json> ReplyReader::list(const std::string& key, Need need,
                                            const std::function<bool(const core::Json&)>& check) {
    if (need == Need::IfGiven && !given(key)) return std::nullopt;
    auto it = reply_.is_object() ? reply_.find(key) : reply_.end();
    // The order matters: check runs only on a value already known to be an array, so it need not
    // test for that itself.
    if (it == reply_.end() || !it->is_array() || (check && !check(*it))) {
        ok_ = false;
        return std::nullopt;
    }
    return *it;
}

std::optional<std::string> ReplyReader::cut(const std::string& key, int from, int to, Need need) {
    auto v = text(key, need);
    if (!v) return std::nullopt;
    return core::serverCut(*v, from, to);
}

// ------------------------------------------------------------------ ReplyMapping

namespace {

// A write of an optional value: nothing when it was not given.
template <typename T, typename Write>
std::function<void()> writeIfGiven(std::optional<T> v, Write write) {
    // A null function stands for "nothing to write"; apply() skips it, which leaves the field as
    // it was.
    if (!v) return nullptr;
    return [write = std::move(write), v = std::move(*v)] { write(v); };
}

}  // namespace

ReplyMapping& ReplyMapping::number(const std::string& key, double* field, Need need) {
    return number(key, [field](double v) { *field = v; }, need);
}

ReplyMapping& ReplyMapping::number(const std::string& key, std::function<void(double)> write, Need need) {
    return step([key, write = std::move(write), need](ReplyReader& r) -> std::function<void()> {
        // write is copied into the result rather than moved, so the same mapping can be applied
        // again to the next reply.
        return writeIfGiven(r.number(key, need), write);
    });
}

ReplyMapping& ReplyMapping::whole(const std::string& key, int lo, int hi, double* field, Need need) {
    return whole(key, lo, hi, [field](double v) { *field = v; }, need);
}

ReplyMapping& ReplyMapping::whole(const std::string& key, int lo, int hi, std::function<void(double)> write,
                                  Need need) {
    return step([key, lo, hi, write = std::move(write), need](ReplyReader& r) -> std::function<void()> {
        auto v = r.whole(key, lo, hi, need);
        // The checked int is widened back to double because the mapping's fields and writers take
        // doubles.
        return writeIfGiven(v ? std::optional<double>(*v) : std::nullopt, write);
    });
}

ReplyMapping& ReplyMapping::list(const std::string& key, core::Json* field,
                                 std::function<bool(const core::Json&)> check) {
    return step([key, field, check = std::move(check)](ReplyReader& r) -> std::function<void()> {
        return writeIfGiven(r.list(key, Need::IfGiven, check), [field](const core::Json& v) { *field = v; });
    });
}

ReplyMapping& ReplyMapping::text(const std::string& key, std::string* field) {
    return step([key, field](ReplyReader& r) -> std::function<void()> {
        return writeIfGiven(r.text(key, Need::IfGiven), [field](const std::string& v) { *field = v; });
    });
}

ReplyMapping& ReplyMapping::cut(const std::string& key, int from, int to, std::string* field) {
    return step([key, from, to, field](ReplyReader& r) -> std::function<void()> {
        return writeIfGiven(r.cut(key, from, to, Need::IfGiven), [field](const std::string& v) { *field = v; });
    });
}

ReplyMapping& ReplyMapping::drawTime(const std::string& lengthKey, double fixedLength, const std::string& goneKey,
                                     std::function<void(double, double)> write) {
    return step([=](ReplyReader& r) -> std::function<void()> {
        // With a fixed length above 0 the length key is never looked at, so a reply without it
        // stays readable. A fixed length of 60 is used as it stands and does not pass the range
        // test of seconds().
        const double length = fixedLength > 0 ? fixedLength : r.seconds(lengthKey);
        const double gone = r.seconds(goneKey);
        return [write, length, gone] { write(length, gone); };
    });
}

ReplyMapping& ReplyMapping::step(Step read) {
    steps_.push_back(std::move(read));
    return *this;
}

std::vector<std::function<void()>> ReplyMapping::read(ReplyReader& r) const {
    std::vector<std::function<void()>> writes;
    writes.reserve(steps_.size());
    // Every step runs even after one has failed, and the writes keep the order of the steps, so if
    // two steps fill one field the later one wins.
    for (const auto& s : steps_) writes.push_back(s(r));
    return writes;
}

bool ReplyMapping::apply(const core::Json& reply) const {
    // Without this test a mapping of optional keys alone would accept an array or a bare number,
    // since each key would count as not given.
    if (!reply.is_object()) return false;
    ReplyReader r(reply);
    auto writes = read(r);
    if (!r.ok()) return false;
    for (auto& w : writes)
        if (w) w();
    return true;
}

// ------------------------------------------------------------------ FieldSet

FieldSet& FieldSet::clock(const std::string& name, core::TimerPtr* slot, TerminalApp& app, std::int64_t delayMs,
                          int repeat) {
    // The slot is captured, not the timer in it, so the registry shows whichever clock is there
    // when the field is read.
    entries_.push_back({[name, slot](FieldRegistry& r) { r.add(name, [slot] { return timerJson(*slot); }); },
                        [slot, &app, delayMs, repeat] {
                            // The old clock is silenced before the slot is overwritten; afterwards
                            // this slot could no longer reach it.
                            stopRoundClock(*slot);
                            *slot = idleClock(app, delayMs, repeat);
                        }});
    return *this;
}

void FieldSet::registerAll(FieldRegistry& fields) const {
    // Entries made by alsoSets have no add half, and those made by keep have no reset half;
    // calling an empty std::function would throw.
    for (const auto& e : entries_)
        if (e.add) e.add(fields);
}

void FieldSet::reset() const {
    for (const auto& e : entries_)
        if (e.reset) e.reset();
}

// ------------------------------------------------------------------ clocks

void stopRoundClock(core::TimerPtr& slot) {
    // An empty slot is allowed. A stopped clock stays in the slot, so it can still be shown by
    // timerJson, but it has lost its handlers.
    if (!slot) return;
    slot->stop();
    slot->tick().clear();
    slot->complete().clear();
}

void replaceRoundClock(TerminalApp& app, core::TimerPtr& slot, double ticks, const std::string& tickKey,
                       std::function<void(int)> tick, const std::string& completeKey,
                       std::function<void()> complete) {
    stopRoundClock(slot);
    // The seconds of a readable reply are within a day each way; a count
    // outside them never reaches the cast.
    const int count = core::boundedInt(std::round(ticks), 1, static_cast<int>(2 * kMaxReplySeconds));
    app.runtime.replaceTimer(slot, 1000, count);
    // Handlers go on after the new timer is in the slot; attached any earlier they would land on
    // the old one.
    if (tick) slot->tick().attach(tickKey, std::move(tick));
    if (complete) slot->complete().attach(completeKey, std::move(complete));
}

core::Json timerJson(const core::TimerPtr& timer) {
    if (!timer) return core::Json(nullptr);
    return core::Json{{"running", timer->running()},
                      {"delay", timer->delay()},
                      {"repeatCount", timer->repeatCount()},
                      {"currentCount", timer->currentCount()}};
}

core::TimerPtr idleClock(TerminalApp& app, std::int64_t delayMs, int repeat) {
    return app.runtime.makeTimer(delayMs, repeat);
}

void leaveToLobby(TerminalApp& app, core::TimerPtr* clock, const std::string& why) {
    // Two kinds of absence are covered: a null pointer for a game with no clock field, and an
    // empty slot, which stopRoundClock ignores.
    if (clock) stopRoundClock(*clock);
    app.stopAllSound();
    app.showLobby(why);
}

// ------------------------------------------------------------------ sockets

namespace {

// Shared by the wrapped handlers, the time-out task and the GuardedSocket, whichever lives
// longest. ended goes from false to true and never back, and socket is a borrowed pointer that is
// nulled when its owner goes.
struct SocketWatch {
    bool connected = false;
    bool ended = false;
    core::TaskId timeout = 0;
    platform::Socket* socket = nullptr;
};

// Owns the platform socket; when it goes, the connect watch forgets it.
class GuardedSocket : public platform::Socket {
public:
    GuardedSocket(std::unique_ptr<platform::Socket> inner, std::shared_ptr<SocketWatch> watch, core::Scheduler& sched)
        : inner_(std::move(inner)), watch_(std::move(watch)), sched_(sched) {}
    ~GuardedSocket() override {
        // This body runs before inner_ is destroyed, so the time-out task cannot reach a dead
        // socket, and an event raised during that destruction finds the watch ended and is
        // dropped.
        watch_->socket = nullptr;
        watch_->ended = true;
        sched_.cancel(watch_->timeout);
    }
    void send(const std::string& message) override { inner_->send(message); }
    void close() override {
        // Marked ended before the inner close, so a closed event caused by the caller's own
        // close() is not reported back to it.
        watch_->ended = true;
        sched_.cancel(watch_->timeout);
        inner_->close();
    }
    bool connected() const override { return inner_->connected(); }

private:
    std::unique_ptr<platform::Socket> inner_;
    std::shared_ptr<SocketWatch> watch_;
    core::Scheduler& sched_;
};

}  // namespace

std::unique_ptr<platform::Socket> openGuardedSocket(TerminalApp& app, const std::string& host, int port,
                                                    platform::SocketHandlers handlers,
                                                    std::int64_t connectTimeoutMs) {
    const core::VisitId visit = app.visit();
    auto watch = std::make_shared<SocketWatch>();
    auto h = std::make_shared<platform::SocketHandlers>(std::move(handlers));
    // Captures the watch by shared pointer, so a late event can still ask this after the
    // GuardedSocket is gone.
    auto live = [&app, visit, watch] { return !watch->ended && app.guard(visit); };

    platform::SocketHandlers wrapped;
    wrapped.connected = [&app, watch, h, live] {
        watch->connected = true;
        app.runtime.scheduler().cancel(watch->timeout);
        if (live() && h->connected) h->connected();
    };
    wrapped.message = [watch, h, live](const std::string& m) {
        if (live() && h->message) h->message(m);
    };
    // The socket has ended: the time-out goes, and whether its handler may
    // still run is settled before the watch closes.
    auto end = [&app, watch, live] {
        app.runtime.scheduler().cancel(watch->timeout);
        // live() must be read first, as it is false once ended is set; with the two lines swapped
        // no ending would ever be reported.
        const bool run = live();
        watch->ended = true;
        return run;
    };
    wrapped.closed = [end, h] {
        // Only the first ending gets through: a closed event that follows an I/O error finds the
        // watch ended, so the caller hears of one failure, not two.
        if (end() && h->closed) h->closed();
    };
    wrapped.ioError = [end, h] {
        if (end() && h->ioError) h->ioError();
    };
    wrapped.securityError = [end, h] {
        if (!end()) return;
        // A caller with no security handler is told through its I/O error handler instead.
        if (h->securityError) h->securityError();
        else if (h->ioError) h->ioError();
    };

    auto inner = app.platform.sockets.open(host, port, std::move(wrapped));
    watch->socket = inner.get();
    watch->timeout = app.runtime.scheduler().after(connectTimeoutMs, [&app, watch, h, live] {
        // The connected test also covers a connection reported inside open(), before there was a
        // time-out task to cancel.
        if (watch->connected || watch->ended || !watch->socket) return;
        const bool run = live();
        // Set before close() so that the closed event it may raise is swallowed and the time-out
        // is reported once, as an I/O error. That handler runs last, so it may drop the socket
        // without anything here using it afterwards.
        watch->ended = true;
        watch->socket->close();
        app.debug("socket not connected after the time-out");
        if (run && h->ioError) h->ioError();
    });
    return std::make_unique<GuardedSocket>(std::move(inner), watch, app.runtime.scheduler());
}

// ------------------------------------------------------------------ SimpleScreenGame

void SimpleScreenGame::buildControls(stage::Control& root) {
    using stage::Kind;
    // Kept for control(), which returns null until this has run; the status writers then do
    // nothing.
    root_ = &root;
    if (!profile_.skin.empty())
        addArtwork(root, "game_bg", profile_.skin, 0, 0, stage::kDesignWidth, stage::kDesignHeight);
    auto addText = [&root](const std::string& name, double x, double y, double w, double h, double size, bool bold,
                           std::uint32_t color) -> stage::Control& {
        return addStyled(root, Kind::Text, name, x, y, w, h, size, bold, true, color);
    };
    addText("game_title_txt", 240, 200, 800, 80, 56, true, 0xF2C14E).text = profile_.title;
    if (!profile_.balanceText.empty()) addText(profile_.balanceText, 340, 320, 600, 50, 34, true, 0xFFFFFF);
    if (!profile_.timeText.empty()) addText(profile_.timeText, 340, 380, 600, 50, 34, false, 0xFFFFFF);
    if (!profile_.infoText.empty()) addText(profile_.infoText, 240, 440, 800, 44, 26, false, 0xF2C14E);
    addStyled(root, Kind::Button, profile_.exitButton, 490, 540, 300, 84, 30, true, true).text = "LOBBY";
}

stage::Control* SimpleScreenGame::control(const std::string& name) const {
    return root_ ? root_->find(name) : nullptr;
}

std::string SimpleScreenGame::clockText(double seconds) const {
    // Bounded before the division. Minutes do not roll over into hours: 3725 seconds gives 62 and
    // 5, shown as "62:05".
    const int s = core::boundedInt(seconds, 0, static_cast<int>(2 * kMaxReplySeconds));
    switch (profile_.clockForm) {
        case ClockForm::MinutesSeconds: return core::twoDigits(s / 60) + ":" + core::twoDigits(s % 60);
        case ClockForm::MinutesSpacedSeconds: return core::twoDigits(s / 60) + " : " + core::twoDigits(s % 60);
        case ClockForm::TwoDigitSeconds: return core::twoDigits(s);
        case ClockForm::Seconds: break;
    }
    return std::to_string(s);
}

void SimpleScreenGame::showStatus() {
    if (auto* b = control(profile_.balanceText)) {
        b->text = "Balance: " + core::twoDecimals(app.game_balance);
        b->touch();
    }
    if (auto* t = control(profile_.timeText)) {
        const double s = secondsLeft();
        // Negative seconds blank the text instead of showing zero, so a draw launched at -15 shows
        // no time.
        t->text = s < 0 ? "" : clockText(s);
        t->touch();
    }
}

void SimpleScreenGame::showInfo(const std::string& text) {
    if (auto* i = control(profile_.infoText)) {
        i->text = text;
        i->touch();
    }
}

void SimpleScreenGame::screenSetup() {
    if (auto* t = control("game_title_txt")) t->text = profile_.title;
    showStatus();
    // Clears a message left by the last visit, such as the wait for a result.
    showInfo("");
    if (auto* exit = control(profile_.exitButton))
        exit->on(stage::Event::Press, "game_exit", [this] { gameExit(); });
}

// roundClock() is virtual and may return null, which leaveToLobby accepts.
void SimpleScreenGame::gameExit() { leaveToLobby(app, roundClock()); }

// ------------------------------------------------------------------ TimedScreenGame

TimedScreenGame::TimedScreenGame(TerminalApp& app, Profile profile, Draw draw)
    : SimpleScreenGame(app, std::move(profile)), draw_(std::move(draw)) {
    startReply_.number("credit", &app.game_balance, Need::Always);
    // The key names and fixedLength are copied into the mapping here, so later changes to them in
    // draw_ have no effect on it, while writesGameTime is read when the write runs. A length of 60
    // with 18 gone sets both time fields to 42.
    startReply_.drawTime("game_time", draw_.fixedLength, draw_.goneKey, [this](double length, double gone) {
        if (draw_.writesGameTime) this->app.game_time = length;
        *draw_.timeLeft = *draw_.timeRemaining = length - gone;
    });
}

void TimedScreenGame::newRoundClock(double ticks) {
    // The shell:: prefix is needed because the member replaceRoundClock() hides the free function.
    // The time remaining is worked out from timeLeft and the tick count, so timeLeft must stay put
    // while the clock runs: from 42, the first tick gives 41 and the last gives 0.
    shell::replaceRoundClock(
        app, *draw_.clock, ticks, draw_.tickKey,
        [this](int count) {
            *draw_.timeRemaining = *draw_.timeLeft - count;
            showStatus();
        },
        draw_.completeKey, [this] { clockComplete(); });
}

// Changes the message line only; the player stays on this screen until something else moves on.
void TimedScreenGame::clockComplete() { showInfo("Waiting for the result"); }

}  // namespace shell
