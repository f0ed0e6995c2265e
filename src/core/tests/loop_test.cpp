// The event loop: scheduler order, visits, timers and one-shot delays.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "core/visit.h"

using namespace core;

namespace {

// Checks the event loop on a simulated clock: tasks are booked on a scheduler, the clock is
// advanced, and the recorded names and times are compared with the expected order. Timers and
// one-shot delays are built on the scheduler, so their ticks and calls are seen when it runs. A
// visit tracker groups work that must end together: beginning a visit runs the cleanups of the
// previous one, which stops the timers and delays bound to it. The Runtime tests then check these
// parts joined together, along with the wall clock.
struct Log {
    std::vector<std::string> lines;
    void operator()(const std::string& s) { lines.push_back(s); }
};

}  // namespace

TEST(Scheduler, RunsInTimeOrderFifoWithinATimeAndReadsEachDueTime) {
    Scheduler s(100);
    std::vector<std::pair<std::string, std::int64_t>> ran;
    // Builds a task that owns a copy of its name and notes the clock when it runs, so both the
    // order and the time seen are checked.
    auto rec = [&](const std::string& n) { return [&, n] { ran.emplace_back(n, s.now()); }; };
    s.at(300, rec("c"));
    s.at(200, rec("a"));
    s.at(200, rec("b"));
    s.at(50, rec("late"));  // already past: runs on the next run, clock does not go back
    // A task scheduled while running runs in this run when it falls due in it.
    s.at(250, [&] {
        ran.emplace_back("x", s.now());
        // The delay counts from the running task's due time, 250, not from the end of the run, so
        // this falls at 260 and comes before the task at 300.
        s.after(10, rec("x+10"));
        s.at(1000, rec("beyond"));
    });
    s.runUntil(500);
    std::vector<std::pair<std::string, std::int64_t>> want{
        {"late", 100}, {"a", 200}, {"b", 200}, {"x", 250}, {"x+10", 260}, {"c", 300}};
    EXPECT_EQ(ran, want);
    // The clock ends at the requested time even though the last task ran at 300.
    EXPECT_EQ(s.now(), 500);
    EXPECT_EQ(s.nextDue(), 1000);
}

TEST(Scheduler, CancelAndPendingAndWakeHook) {
    Scheduler s;
    int wakes = 0;
    s.setWakeHook([&] { ++wakes; });
    bool ran = false;
    TaskId a = s.after(10, [&] { ran = true; });
    EXPECT_GT(wakes, 0);
    EXPECT_TRUE(s.pending(a));
    s.cancel(a);
    s.cancel(a);       // twice: nothing
    s.cancel(12345);   // unknown: nothing
    EXPECT_FALSE(s.pending(a));
    EXPECT_FALSE(s.nextDue().has_value());
    s.advance(100);
    EXPECT_FALSE(ran);
    // A task cancelling a later one in the same run.
    TaskId later = 0;
    int hits = 0;
    // The id is captured by reference because the task it names is booked on the next line; by the
    // time this runs, it holds the real id.
    s.after(5, [&] { s.cancel(later); });
    later = s.after(6, [&] { ++hits; });
    s.advance(10);
    EXPECT_EQ(hits, 0);
}

// The loop may leave the animation frames (quiet tasks) to run late while
// what they move cannot show: it then waits for the next task that is not
// quiet, and is told of every such task booked, earliest or not.
TEST(Scheduler, TheNextTaskThatIsNotQuietAndAWakeForEachBooked) {
    Scheduler s;
    int wakes = 0;
    s.setWakeHook([&] { ++wakes; });
    EXPECT_FALSE(s.nextLoudDue().has_value());
    s.atQuiet(33, [] {});
    s.atQuiet(67, [] {});
    EXPECT_EQ(s.nextDue(), 33);
    EXPECT_FALSE(s.nextLoudDue().has_value());
    // Clears the wakes caused by the quiet bookings so that the counts below start from zero.
    wakes = 0;
    // The earliest task remains the quiet one at 33, so a wake given only for a new earliest task
    // would be missed here.
    const TaskId tick = s.at(1000, [] {});
    EXPECT_EQ(wakes, 1) << "a later task that is not quiet";
    s.at(500, [] {});
    EXPECT_EQ(wakes, 2);
    s.atQuiet(100, [] {});
    EXPECT_EQ(wakes, 2) << "a quiet task, not the earliest";
    EXPECT_EQ(s.nextDue(), 33);
    EXPECT_EQ(s.nextLoudDue(), 500);
    // Runs the three quiet tasks and the one at 500, leaving 1000 as the next due time.
    s.runUntil(600);
    EXPECT_EQ(s.nextLoudDue(), 1000);
    s.cancel(tick);
    EXPECT_FALSE(s.nextLoudDue().has_value());
}

TEST(Scheduler, ManyTasksBookedAndCancelledRunInTimeOrderEachItsOwnFunction) {
    // Tasks booked, cancelled (the first, one in the middle, a stale id) and
    // run in turns, each turn checked against the order by due time and
    // then by booking: what a cancelled task leaves is taken by later ones.
    Scheduler s;
    std::uint64_t seed = 7;
    // A small multiply-and-add generator with a fixed seed, so a failing turn can be repeated.
    // Unsigned overflow wraps by definition, and the shift drops the low bits, which are the least
    // random in such generators.
    auto next = [&](std::uint64_t n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % n;
    };
    // An entry of the test's own model of the queue: the due time orders the tasks, and the
    // booking number settles ties.
    struct Want {
        std::int64_t due;
        int n;
        TaskId id;
    };
    std::vector<Want> waiting;
    std::vector<int> ran;
    std::vector<TaskId> gone;  // ran or cancelled
    int booked = 0;
    for (int turn = 0; turn < 200; ++turn) {
        // Books up to five tasks, due 0 to 39 ms ahead, so equal times are common and a task may
        // be due at once.
        for (std::uint64_t k = next(6); k > 0; --k) {
            const int n = booked++;
            const std::int64_t due = s.now() + static_cast<std::int64_t>(next(40));
            waiting.push_back({due, n, s.at(due, [&ran, n] { ran.push_back(n); })});
        }
        if (!waiting.empty() && next(2)) {
            auto first = std::min_element(waiting.begin(), waiting.end(), [](const Want& a, const Want& b) {
                return a.due != b.due ? a.due < b.due : a.n < b.n;
            });
            // One time in three the earliest task is cancelled, otherwise one picked from the
            // whole list, so removal is tried at the front of the queue and inside it.
            auto victim = next(3) == 0 ? first : waiting.begin() + static_cast<std::ptrdiff_t>(next(waiting.size()));
            EXPECT_TRUE(s.pending(victim->id));
            s.cancel(victim->id);
            EXPECT_FALSE(s.pending(victim->id));
            gone.push_back(victim->id);
            waiting.erase(victim);
        }
        // Such an id has already run or been cancelled. Cancelling it must not hit a newer task
        // that took over its place, which the comparisons below would show.
        if (!gone.empty()) s.cancel(gone[next(gone.size())]);  // stale: nothing
        std::sort(waiting.begin(), waiting.end(),
                  [](const Want& a, const Want& b) { return a.due != b.due ? a.due < b.due : a.n < b.n; });
        EXPECT_EQ(s.nextDue(), waiting.empty() ? std::nullopt : std::optional<std::int64_t>(waiting.front().due));
        // A run covers at most 19 ms while tasks reach 39 ms ahead, so some remain waiting across
        // turns. A length of 0 still runs what is due now.
        const std::int64_t until = s.now() + static_cast<std::int64_t>(next(20));
        std::vector<int> want;
        // Takes from the model what the run should execute; a task due exactly at the end time is
        // included.
        while (!waiting.empty() && waiting.front().due <= until) {
            want.push_back(waiting.front().n);
            gone.push_back(waiting.front().id);
            waiting.erase(waiting.begin());
        }
        ran.clear();
        s.runUntil(until);
        // Stops at the first mismatch, because from then on the model and the scheduler would no
        // longer agree.
        ASSERT_EQ(ran, want) << "turn " << turn;
        for (const Want& w : waiting) EXPECT_TRUE(s.pending(w.id));
    }
}

TEST(Scheduler, AThrowingTaskIsReportedOrLeavesTheQueueIntact) {
    Scheduler s;
    int later = 0;
    s.after(10, [] { throw std::runtime_error("boom"); });
    s.after(20, [&] { ++later; });
    // Without an error hook the exception leaves the run. The failed task is gone, and the one at
    // 20 stays queued for the next run.
    EXPECT_THROW(s.advance(100), std::runtime_error);
    EXPECT_EQ(s.nextDue(), 20);
    s.advance(100);
    EXPECT_EQ(later, 1);

    std::vector<std::string> errors;
    s.setErrorHook([&](const std::string& what) { errors.push_back(what); });
    s.after(10, [] { throw std::runtime_error("boom"); });
    s.after(20, [&] { ++later; });
    // With the hook set, the same failure is reported and the run carries on to the later task
    // within one call.
    s.advance(100);
    EXPECT_EQ(errors, (std::vector<std::string>{"boom"}));
    EXPECT_EQ(later, 2);
}

TEST(Visits, CleanupsRunInReverseOrderAtTheEndOfTheirVisitOnly) {
    VisitTracker v;
    std::vector<int> ran;
    v.onEnd([&] { ran.push_back(1); });
    auto t2 = v.onEnd([&] { ran.push_back(2); });
    v.onEnd([&] { ran.push_back(3); });
    // The token from onEnd withdraws a cleanup, so the visit's end runs 3 and then 1; an unknown
    // token is ignored.
    v.forget(t2);
    v.forget(999);
    VisitId first = v.current();
    VisitId next = v.begin();
    EXPECT_EQ(next, first + 1);
    EXPECT_TRUE(v.isCurrent(next));
    EXPECT_EQ(ran, (std::vector<int>{3, 1}));
    // The cleanups belonged to the first visit and have already run, so ending the second adds
    // nothing.
    v.begin();
    EXPECT_EQ(ran.size(), 2u);
}

// Holds the scheduler, the visit tracker and the event log that the timers of a test share. Timers
// keep using the scheduler they were made with, and the fixture outlives those local to a test
// body.
class TimerTest : public ::testing::Test {
protected:
    Scheduler sched;
    VisitTracker visits;
    std::vector<std::pair<std::string, std::int64_t>> events;

    // Makes a timer that logs its ticks and its completion, bound to visits only when a tracker is
    // passed. The tick handler holds a plain pointer: a shared one stored inside the timer would
    // keep it alive for good, and the test that expects its destruction would fail.
    TimerPtr make(std::int64_t delay, int repeat, VisitTracker* v = nullptr) {
        auto t = std::make_shared<Timer>(sched, delay, repeat, v);
        Timer* raw = t.get();
        t->tick().attach("tick", [this, raw](int n) {
            // The count is raised before the handlers are called, so a handler sees the same
            // number in its argument and on the timer.
            EXPECT_EQ(n, raw->currentCount());
            events.emplace_back("t" + std::to_string(n), sched.now());
        });
        t->complete().attach("done", [this] { events.emplace_back("done", sched.now()); });
        return t;
    }
};

TEST_F(TimerTest, CountsFromOneAndCompletesRightAfterTheLastTick) {
    auto t = make(1000, 3);
    sched.advance(250);
    t->start();
    // A task booked for the last tick's time while the timer runs comes
    // after the completion: tick and completion are one step.
    t->tick().attach("book", [&](int n) {
        // The second tick is at 2250 and the last is due at 3250, the time this task is booked
        // for.
        if (n == 2) sched.at(3250, [&] { events.emplace_back("other", sched.now()); });
    });
    sched.advance(10000);
    std::vector<std::pair<std::string, std::int64_t>> want{
        {"t1", 1250}, {"t2", 2250}, {"t3", 3250}, {"done", 3250}, {"other", 3250}};
    EXPECT_EQ(events, want);
    EXPECT_FALSE(t->running());
    EXPECT_EQ(t->currentCount(), 3);
}

TEST_F(TimerTest, TicksDoNotDriftWhateverTheRunSteps) {
    auto t = make(1000, Timer::kForever);
    t->start();
    // Seven steps of 333 end at 2331, between ticks. The next due time must follow from the
    // previous one and not from where a step ended.
    for (int i = 0; i < 7; ++i) sched.advance(333);
    sched.advance(2670);  // up to 5001
    ASSERT_EQ(events.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(events[i].second, 1000 * (i + 1));
    // start() while running changes nothing.
    t->start();
    // This brings the clock from 5001 to exactly 6000. Had the second start begun a new interval,
    // the sixth tick would be at 6001 and missing here.
    sched.advance(999);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events.back(), (std::pair<std::string, std::int64_t>{"t6", 6000}));
}

TEST_F(TimerTest, ForeverNeverCompletes) {
    auto t = make(1000, Timer::kForever);
    t->start();
    sched.advance(100000);
    EXPECT_EQ(t->currentCount(), 100);
    EXPECT_TRUE(t->running());
    EXPECT_EQ(events.back().first, "t100");
}

TEST_F(TimerTest, StopKeepsTheCountStartResumesItResetClearsIt) {
    auto t = make(1000, 4);
    t->start();
    sched.advance(2500);
    // Half of the third interval has passed by now. It is discarded: after the restart at 7500 a
    // full second goes by before tick 3.
    t->stop();
    EXPECT_EQ(t->currentCount(), 2);
    sched.advance(5000);
    EXPECT_EQ(events.size(), 2u);
    t->start();  // at 7500: ticks 3 and 4 at 8500, 9500
    sched.advance(5000);
    std::vector<std::pair<std::string, std::int64_t>> want{
        {"t1", 1000}, {"t2", 2000}, {"t3", 8500}, {"t4", 9500}, {"done", 9500}};
    EXPECT_EQ(events, want);
    t->reset();
    EXPECT_EQ(t->currentCount(), 0);
    EXPECT_FALSE(t->running());
}

TEST_F(TimerTest, StoppedInItsLastTickItDoesNotComplete) {
    auto t = make(100, 2);
    // Runs on the final tick, before completion is signalled. Stopping there holds the completion
    // back, though the count has reached its limit.
    t->tick().attach("stopper", [&](int n) { if (n == 2) t->stop(); });
    t->start();
    sched.advance(1000);
    EXPECT_EQ(events.back().first, "t2");
    EXPECT_EQ(t->currentCount(), 2);
}

TEST_F(TimerTest, ReplacedFromItsOwnTickTheOldOneStopsAndMayBeDestroyed) {
    TimerPtr slot = make(1000, 10);
    // Watches the timer without owning it, so the test can tell that it was really destroyed.
    std::weak_ptr<Timer> old = slot;
    int newTicks = 0, oldDone = 0;
    slot->complete().attach("oldDone", [&] { ++oldDone; });
    slot->tick().attach("replace", [&](int n) {
        if (n != 2) return;
        replaceTimer(slot, sched, 500, 2);  // drops the last owner of the running timer
        // The replacement starts at 2000 and ticks at 2500 and 3000. It has none of the logging
        // handlers of the first timer, so the log stays at two entries.
        slot->tick().attach("new", [&](int) { ++newTicks; });
        slot->start();
    });
    slot->start();
    sched.advance(20000);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(oldDone, 0);
    EXPECT_EQ(newTicks, 2);
    // The old timer's first two ticks only.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TimerTest, ReplaceTimerStopsAndDetachesTheOldOne) {
    TimerPtr slot = make(1000, 5);
    slot->start();
    sched.advance(1000);
    TimerPtr old = slot;  // still owned elsewhere
    // Puts a new timer in the slot and returns it, not yet started. The old one is stopped and
    // loses its handlers, which matters because another owner could start it again.
    TimerPtr fresh = replaceTimer(slot, sched, 1000, 3);
    EXPECT_EQ(fresh, slot);
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(old->running());
    EXPECT_TRUE(old->tick().empty());
    EXPECT_TRUE(old->complete().empty());
    EXPECT_FALSE(fresh->running());
    EXPECT_EQ(fresh->repeatCount(), 3);
    EXPECT_EQ(fresh->delay(), 1000);
    old->start();  // no handlers any more
    sched.advance(10000);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TimerTest, VisitEndStopsTimersStartedInItAndForgetsDestroyedOnes) {
    auto a = make(1000, Timer::kForever, &visits);
    auto b = make(1000, Timer::kForever, &visits);
    a->start();
    b->start();
    // Its first tick was due at 1000. The run to 1500 logs a single tick, that of the other timer,
    // so the destroyed one left no task behind.
    b.reset();  // destroyed while running: nothing left behind
    sched.advance(1500);
    visits.begin();
    EXPECT_FALSE(a->running());
    EXPECT_EQ(a->currentCount(), 1);
    sched.advance(5000);
    EXPECT_EQ(events.size(), 1u);  // a's first tick only
    // Started in the new visit: runs until that one ends.
    a->start();
    // The timer was made in an earlier visit but follows the visit in which it was last started.
    sched.advance(1000);
    EXPECT_TRUE(a->running());
    visits.begin();
    EXPECT_FALSE(a->running());
}

TEST(DelayedCall, OneShotAndCancelledWithItsVisit) {
    Runtime rt(DateTime{}, 1);
    int plain = 0, bound = 0, boundLater = 0;
    // Not tied to a visit, unlike the delays made through the runtime.
    delayedCall(rt.scheduler(), 500, [&] { ++plain; });
    rt.delay(500, [&] { ++bound; });
    rt.delay(2000, [&] { ++boundLater; });
    rt.scheduler().advance(1000);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(bound, 1);
    // The clock is at 1000, so the delay due at 2000 is still waiting and is cancelled with its
    // visit.
    rt.visits().begin();
    rt.scheduler().advance(5000);
    EXPECT_EQ(boundLater, 0);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(bound, 1);
    // Cancelled through the scheduler.
    TaskId id = rt.delay(100, [&] { ++bound; });
    rt.scheduler().cancel(id);
    rt.scheduler().advance(1000);
    EXPECT_EQ(bound, 1);
}

TEST(RuntimeClock, WallClockMovesWithTheSchedulerAndTimersBindToVisits) {
    Runtime rt(*DateTime::parseIso("2026-03-05T23:59:59"), 7, 1000);
    EXPECT_EQ(rt.nowMs(), 1000);
    rt.scheduler().advance(1500);
    // The given wall time belongs to the starting clock of 1000, so advancing by 1500 gives
    // midnight and 500 ms. The text form leaves out milliseconds, which are checked separately.
    EXPECT_EQ(rt.wallNow().iso(), "2026-03-06T00:00:00");
    EXPECT_EQ(rt.wallNow().millisecond, 500);
    TimerPtr slot;
    // The slot is still empty here, so replacing also serves to create the first timer, bound to
    // the current visit.
    rt.replaceTimer(slot, 1000, 3)->start();
    rt.visits().begin();
    EXPECT_FALSE(slot->running());
    auto t = rt.makeTimer(1000, 1);
    t->start();
    rt.visits().begin();
    EXPECT_FALSE(t->running());
}

TEST(RuntimeClock, ASetWallClockIsReadAsItIsWhateverTheSchedulerDid) {
    Runtime rt(*DateTime::parseIso("2026-03-05T10:00:00"), 7, 0);
    DateTime device = *DateTime::parseIso("2026-03-05T23:59:58");
    // The function is asked at each reading and refers to the variable, so a later change to it
    // shows at once and the scheduler's progress is not added.
    rt.setWallClock([&device] { return device; });
    rt.scheduler().advance(1000);
    EXPECT_EQ(rt.wallNow().iso(), "2026-03-05T23:59:58");
    // The device's clock is set right (a day on): the terminal follows.
    device = *DateTime::parseIso("2026-03-06T08:00:00");
    EXPECT_EQ(rt.wallNow().iso(), "2026-03-06T08:00:00");
    EXPECT_EQ(rt.wallNowEpochMs(), device.toEpochMs());
}
