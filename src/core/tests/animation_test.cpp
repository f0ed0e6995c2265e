// Animation frames and tweens.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/logic_mark.h"
#include "core/runtime.h"

using namespace core;

// Drives frame handlers, frame engines and tweens on a simulated clock and checks what ran and at
// which millisecond. A Runtime owns the scheduler, frames, tweens and visits; a test attaches
// work, advances the scheduler by a number of milliseconds and reads back counters, logs or
// animated values. Frames are themselves scheduler tasks, so nothing moves until the clock is
// advanced, and the ticker goes idle once no handler, engine or tween needs it. Starting a new
// visit drops what was attached or started in the one before.
TEST(Frames, ThirtyASecondOnRoundedOffsets) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> table{
        {0, 0}, {1, 33}, {2, 67}, {3, 100}, {29, 967}, {30, 1000}, {31, 1033}, {90, 3000}};
    // An offset comes from the frame number, not from adding rounded steps: 29 frames give 967,
    // whereas 29 steps of 33 would give 957 and drift.
    for (auto [n, ms] : table) EXPECT_EQ(frameOffsetMs(n), ms) << n;

    Runtime rt(DateTime{}, 1, 500);
    std::vector<std::int64_t> at;
    rt.frames().attach("f", [&] { at.push_back(rt.nowMs()); });
    // The run includes its end time, so the thirtieth frame, due at 500 + 1000 = 1500, is counted
    // too.
    rt.scheduler().advance(1000);
    ASSERT_EQ(at.size(), 30u);
    EXPECT_EQ(at.front(), 533);
    EXPECT_EQ(at[1], 567);
    EXPECT_EQ(at.back(), 1500);
    EXPECT_EQ(rt.frames().frameCount(), 30u);
}

TEST(Frames, IdempotentHandlersAndTheTickerStopsWhenIdle) {
    Runtime rt(DateTime{}, 1);
    int a = 0, b = 0;
    rt.frames().attach("a", [&] { ++a; });
    rt.frames().attach("a", [&] { ++b; });  // same key: one attachment, newest callable
    rt.frames().detach("absent");
    // Frames fall at 33, 67 and 100 ms, hence three calls for the callable that took over the key.
    rt.scheduler().advance(100);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);
    rt.frames().detach("a");
    rt.frames().detach("a");
    rt.scheduler().advance(100);
    EXPECT_EQ(b, 3);
    EXPECT_FALSE(rt.scheduler().nextDue().has_value());  // nothing booked while idle
}

TEST(Frames, HandlerDetachingItselfAndVisitEndDetaching) {
    Runtime rt(DateTime{}, 1);
    int self = 0, bound = 0;
    // A handler may remove itself while the frame is calling it; the other handler must still get
    // its thirty frames.
    rt.frames().attach("once", [&] {
        ++self;
        rt.frames().detach("once");
    });
    rt.frames().attach("bound", [&] { ++bound; });
    rt.scheduler().advance(1000);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(bound, 30);
    // Beginning a visit ends the current one, which detaches the handlers attached during it
    // without a call to detach.
    rt.visits().begin();
    EXPECT_FALSE(rt.frames().attached("bound"));
    rt.scheduler().advance(1000);
    EXPECT_EQ(bound, 30);
    // Attached in the new visit: stays until that visit ends.
    rt.frames().attach("bound", [&] { ++bound; });
    rt.scheduler().advance(100);
    EXPECT_EQ(bound, 33);
}

TEST(Frames, EnginesRunFirstAndKeepTheTickerBusy) {
    Runtime rt(DateTime{}, 1);
    std::vector<std::string> order;
    int busyFrames = 5;
    // The engine's return value says whether it needs more frames. Starting from 5, it returns
    // true four times and false on the fifth call, so five frames run although the handler left
    // after the first.
    rt.addFrameEngine([&] {
        order.push_back("engine");
        return --busyFrames > 0;
    });
    rt.frames().attach("h", [&] {
        order.push_back("handler");
        rt.frames().detach("h");
    });
    rt.scheduler().advance(1000);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "engine");
    EXPECT_EQ(order[1], "handler");
    EXPECT_EQ(rt.frames().frameCount(), 5u);  // ran while the engine was busy, then stopped
    busyFrames = 2;
    // Changing the captured counter tells the ticker nothing, so the idle frames have to be woken.
    // The engine then answers true once and false once, adding two frames to the five.
    rt.wakeFrames();
    rt.scheduler().advance(1000);
    EXPECT_EQ(rt.frames().frameCount(), 7u);
}

namespace {

struct Sprite {
    double x = 0;
    double alpha = 1;
};

// Reads the start value from the sprite at the moment of the call, so a motion built later begins
// where the sprite then stands. The setter keeps a reference, so the sprite must outlive the
// tween. The sprite's address and the property name together identify the tween.
Tweener::Motion move(Sprite& s, double to, std::int64_t ms, std::function<void()> done = {}) {
    return Tweener::Motion{&s, "x", s.x, to, ms, Ease::Linear, [&s](double v) { s.x = v; }, std::move(done)};
}

}  // namespace

TEST(Frames, RunInTheirPlaceAmongOtherTasksWhateverTheRunSteps) {
    // Frames of a day's second, the first run in one step and then one
    // millisecond at a time, beside tasks due on a frame's time (booked
    // before it, and by a frame for the next frame's time), between frames
    // and by a frame for its own time; a throwing frame handler keeps the
    // frames running, and a nested run inside a frame runs what falls due
    // in it. Both runs log the same.
    auto day = [](bool stepwise) {
        Runtime rt(DateTime{}, 1);
        auto& s = rt.scheduler();
        std::vector<std::string> errors;
        // With no error hook the exception of frame 6 would leave the run and end the test; with
        // it the error is collected and the run goes on.
        s.setErrorHook([&](const std::string& what) { errors.push_back(what); });
        std::vector<std::string> log;
        // Stamps entries with the scheduler's clock, so the comparison covers the time a task sees
        // as well as the order.
        auto note = [&](const std::string& what) { log.push_back(what + "@" + std::to_string(s.now())); };
        s.at(67, [&] { note("before-frame-2"); });  // frame 2 falls on 67 and is booked later
        s.at(50, [&] { note("between"); });
        rt.frames().attach("f", [&] {
            const auto n = rt.frames().frameCount();
            note("frame" + std::to_string(n));
            // Booked during frame 3 for 133 ms, yet expected after frame 4: the frame keeps its
            // place ahead of tasks its predecessor's handlers book for the same time.
            if (n == 3) s.at(frameOffsetMs(4), [&] { note("on-frame-4"); });
            // A zero delay does not run at once: the task waits for the current frame to finish
            // and then runs at the same 167 ms.
            if (n == 5) s.after(0, [&] { note("at-frame-5"); });
            if (n == 6) throw std::runtime_error("frame 6");
            if (n == 8) {
                s.after(10, [&] { note("nested"); });
                // Frame 8 is at 267, so the nested run reaches 307 and takes in the task at 277
                // and frame 9 at 300 before the handler resumes.
                s.runUntil(s.now() + 40);  // frame 9 runs inside
                note("after-nested");
            }
            if (n == 12) rt.frames().detach("f");
        });
        if (stepwise)
            for (int i = 0; i < 1000; ++i) s.advance(1);
        else
            s.advance(1000);
        log.push_back(std::to_string(errors.size()) + " error");
        return log;
    };
    const std::vector<std::string> want{
        "frame1@33",  "between@50", "before-frame-2@67", "frame2@67",       "frame3@100",  "frame4@133",
        "on-frame-4@133", "frame5@167", "at-frame-5@167", "frame6@200",   "frame7@233",  "frame8@267",
        "nested@277", "frame9@300", "after-nested@307",  "frame10@333", "frame11@367", "frame12@400", "1 error"};
    EXPECT_EQ(day(false), want);
    EXPECT_EQ(day(true), want);
}

TEST(Tweens, AdvanceOnFramesAndEndExactlyOnTheTarget) {
    Runtime rt(DateTime{}, 1);
    Sprite s;
    int done = 0;
    double atDone = -1;
    auto motion = move(s, 100, 1000, [&] {
        ++done;
        atDone = s.x;
    });
    // With such a curve, the exact comparison at the end shows that the target itself is stored,
    // not a computed value close to it.
    motion.ease = Ease::QuadOut;  // an eased curve that is not exact near the end
    rt.tweens().start(motion);
    EXPECT_TRUE(rt.tweens().running(&s, "x"));
    rt.scheduler().advance(500);
    EXPECT_NEAR(s.x, 100 * ease(Ease::QuadOut, 0.5), 1e-9);
    // The clock stands at 999 and the latest frame was at 967, so the tween is still short of its
    // target; the next millisecond brings the frame at 1000 that ends it.
    rt.scheduler().advance(499);
    EXPECT_EQ(done, 0);
    EXPECT_LT(s.x, 100);
    rt.scheduler().advance(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(s.x, 100);
    // The final value is set before the completion callback runs, so a callback can rely on it.
    EXPECT_EQ(atDone, 100);
    EXPECT_FALSE(rt.tweens().busy());
    rt.scheduler().advance(1000);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(rt.scheduler().nextDue().has_value());
}

TEST(Tweens, ReplacementStartsFromTheCurrentValueAndDropsTheOldDone) {
    Runtime rt(DateTime{}, 1);
    Sprite s;
    int firstDone = 0, secondDone = 0;
    rt.tweens().start(move(s, 100, 1000, [&] { ++firstDone; }));
    rt.scheduler().advance(500);
    const double mid = s.x;
    EXPECT_NEAR(mid, 50, 2);
    // Same object and property, so this takes the place of the running tween, whose completion is
    // dropped instead of called early.
    rt.tweens().start(move(s, 0, 300, [&] { ++secondDone; }));  // from = current value
    // Starting a tween does not touch the value; the first change comes with a later frame.
    EXPECT_EQ(s.x, mid);
    // Another property of the same object runs beside it.
    rt.tweens().start({&s, "alpha", 1, 0, 200, Ease::Linear, [&](double v) { s.alpha = v; }, {}});
    rt.scheduler().advance(1000);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.alpha, 0);
}

TEST(Tweens, StopAllDelayAndChainedFromOnDone) {
    Runtime rt(DateTime{}, 1);
    Sprite a, b;
    int aDone = 0;
    rt.tweens().start(move(a, 10, 1000, [&] { ++aDone; }));
    rt.tweens().start({&a, "alpha", 1, 0, 1000, Ease::Linear, [&](double v) { a.alpha = v; }, {}});
    rt.scheduler().advance(100);
    // Stops both properties of the object where they are: no jump to the target and no completion
    // callback.
    rt.tweens().stopAll(&a);
    EXPECT_FALSE(rt.tweens().running(&a, "x"));
    EXPECT_FALSE(rt.tweens().running(&a, "alpha"));
    const double ax = a.x;
    rt.scheduler().advance(2000);
    EXPECT_EQ(a.x, ax);
    EXPECT_EQ(aDone, 0);

    // Delayed, then a second leg started from the first's completion.
    auto leg1 = move(b, 10, 100, [&] { rt.tweens().start(move(b, 20, 100)); });
    leg1.delayMs = 500;
    rt.tweens().start(leg1);
    rt.scheduler().advance(450);
    EXPECT_EQ(b.x, 0);
    rt.scheduler().advance(150);  // the first leg ends on the frame at 500 + 100 ms
    EXPECT_EQ(b.x, 10);
    // The tween started from the callback has the same key as the one just ending, and must
    // survive that one's removal.
    EXPECT_TRUE(rt.tweens().running(&b, "x"));
    rt.scheduler().advance(200);
    EXPECT_EQ(b.x, 20);
}

TEST(Tweens, VisitEndStopsTweensStartedInIt) {
    Runtime rt(DateTime{}, 1);
    Sprite s;
    int done = 0;
    rt.tweens().start(move(s, 100, 1000, [&] { ++done; }));
    rt.scheduler().advance(300);
    rt.visits().begin();
    EXPECT_FALSE(rt.tweens().busy());
    // Ending the visit freezes the value where the last frame left it, about 30 of 100 after 300
    // ms, and drops the completion.
    const double x = s.x;
    rt.scheduler().advance(2000);
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(done, 0);
}

TEST(Easing, EndsAndCurves) {
    for (Ease e : {Ease::Linear, Ease::QuadIn, Ease::QuadOut, Ease::QuadInOut, Ease::CubicIn, Ease::CubicOut,
                   Ease::CubicInOut, Ease::SineIn, Ease::SineOut, Ease::SineInOut, Ease::ExpoIn, Ease::ExpoOut,
                   Ease::ExpoInOut, Ease::BackIn, Ease::BackOut, Ease::BackInOut, Ease::ElasticOut,
                   Ease::BounceOut, Ease::StrongIn, Ease::StrongOut, Ease::StrongInOut}) {
        // Both ends are compared exactly, since a curve that missed 0 or 1 slightly would make a
        // motion start or end off its values.
        EXPECT_EQ(ease(e, 0), 0);
        EXPECT_EQ(ease(e, 1), 1);
    }
    EXPECT_DOUBLE_EQ(ease(Ease::QuadIn, 0.5), 0.25);
    // The curve is one minus the fifth power of the remaining part: 0.5 to the fifth is 1/32.
    EXPECT_DOUBLE_EQ(ease(Ease::StrongOut, 0.5), 1 - 1.0 / 32);
    EXPECT_NEAR(ease(Ease::SineInOut, 0.5), 0.5, 1e-12);
    EXPECT_LT(ease(Ease::BackIn, 0.2), 0);    // overshoots backwards
    EXPECT_GT(ease(Ease::BackOut, 0.8), 1);   // overshoots forwards
    // At 1 / 2.75 the first arc of the bounce touches the target: 7.5625 times the square of 1 /
    // 2.75 is 1.
    EXPECT_DOUBLE_EQ(ease(Ease::BounceOut, 1 / 2.75), 1.0);
}

// What the renderer reads to know whether logic may have changed the stage:
// every way into the logic counts, the frames' own work (an engine of no
// logic, a plain tween's steps) does not.
TEST(LogicMark, EveryWayIntoTheLogicCountsAndTheFramesOwnWorkDoesNot) {
    Runtime rt(DateTime{}, 1);
    // Compares the logic counter around a step, so it tells whether logic ran, not how often.
    auto counted = [](const std::function<void()>& step) {
        const auto before = logicRuns();
        step();
        return logicRuns() != before;
    };
    // Frames lie 33 or 34 ms apart, so a step of 34 ms contains at least one wherever it begins.
    auto frame = [&] { rt.scheduler().advance(34); };
    int poses = 0;
    // The false argument marks the engine as no logic. It stays busy for far more frames than the
    // test uses, so frames keep running through the checks below.
    rt.addFrameEngine([&] { return ++poses < 1000; }, false);
    EXPECT_FALSE(counted(frame)) << "frames with an engine of no logic";
    // Shows that frames did run, as otherwise the check before would pass for nothing.
    EXPECT_GT(poses, 0);

    rt.delay(10, [] {});
    EXPECT_TRUE(counted(frame)) << "a delay's callback";
    auto timer = rt.makeTimer(20, 1);
    timer->start();
    EXPECT_TRUE(counted(frame)) << "a timer's tick";
    rt.scheduler().after(5, [] {});
    EXPECT_TRUE(counted(frame)) << "a task of the scheduler";
    rt.frames().attach("script", [] {});
    EXPECT_TRUE(counted(frame)) << "a frame handler";
    rt.frames().detach("script");
    EXPECT_FALSE(counted(frame));
    // A second runtime keeps this engine, counted as logic by default, from marking the later
    // frames of the first.
    Runtime other(DateTime{}, 1);
    other.addFrameEngine([] { return true; });
    EXPECT_TRUE(counted([&] { other.scheduler().advance(34); })) << "an engine of the logic";

    std::vector<const void*> moved;
    rt.tweens().setMovedHook([&](const void* o) { moved.push_back(o); });
    // Their values are unused; tweens need just two distinct addresses as objects.
    const int strip = 0, panel = 0;
    double x = 0;
    // The last argument makes the tween plain: its steps are reported through the moved hook and
    // leave the logic counter alone.
    rt.tweens().start({&strip, "x", 0, 100, 300, Ease::Linear, [&](double v) { x = v; }, nullptr, 0, true});
    EXPECT_FALSE(counted(frame)) << "a plain tween's step";
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.back(), &strip);
    EXPECT_GT(x, 0);
    bool done = false;
    rt.tweens().start({&strip, "x", x, 0, 300, Ease::Linear, [&](double v) { x = v; }, [&] { done = true; }, 0, true});
    EXPECT_FALSE(counted([&] { rt.scheduler().advance(250); }));
    // The clock passes the 300 ms duration here (250 + 100), so the completion callback runs, and
    // that counts even for a plain tween.
    EXPECT_TRUE(counted([&] { rt.scheduler().advance(100); })) << "a plain tween's end callback";
    EXPECT_TRUE(done);
    EXPECT_EQ(x, 0);
    rt.tweens().start({&panel, "x", 0, 100, 300, Ease::Linear, [&](double v) { x = v; }, nullptr});
    EXPECT_TRUE(counted(frame)) << "a tween's update";
}
