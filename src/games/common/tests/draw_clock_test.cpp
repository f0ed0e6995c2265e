// The round clock's seconds, the skipped-second rule and the wheel's frames.
#include <gtest/gtest.h>

#include <cmath>

#include "core/dates.h"
#include "core/reply.h"
#include "core/runtime.h"
#include "games/common/clock_text.h"
#include "games/common/draw_clock.h"
#include "games/common/history_strip.h"
#include "games/common/wheel.h"

namespace {

using games::common::DrawClock;

struct Clock {
    explicit Clock(games::common::DrawClockConfig cfg = {})
        : clock(rt, cfg,
                games::common::DrawClockHooks{
                    [this] { return length; },
                    [](double) {},
                    [this] { log.push_back("close@" + at()); },
                    [this] { log.push_back("ask@" + at()); },
                    [this] { log.push_back("fix@" + at()); },
                    [this] { log.push_back("end@" + at()); },
                }) {}
    std::string at() const { return core::shortestDecimal(clock.timeRemaining); }
    core::Runtime rt{core::DateTime{}, 1};
    double length = 90;
    std::vector<std::string> log;
    DrawClock clock;
};

TEST(DrawClock, ANinetySecondDraw) {
    Clock c;
    c.clock.newDraw(90);
    c.clock.start();
    c.rt.scheduler().advance(90000);
    EXPECT_EQ(c.log, (std::vector<std::string>{"fix@60", "fix@30", "close@10", "ask@5", "end@0"}));
}

// Seconds that arrive with a fraction: the close and the result run on the
// first tick past their second, so the draw still closes and asks.
TEST(DrawClock, FractionalSecondsStillCloseAndAsk) {
    Clock c;
    c.clock.newDraw(20.5);
    c.clock.start();
    c.rt.scheduler().advance(21000);
    EXPECT_EQ(c.log, (std::vector<std::string>{"close@9.5", "ask@4.5", "end@-0.5"}));
}

// A draw that closes at 11: a clock made with exactly 11 s left counts as
// open (the entry opens the board), and its first tick closes it; one made
// with 10 s left counts as closed and never closes again.
TEST(DrawClock, TheOpenSecondsOfAClockThatClosesAtEleven) {
    for (double left : {20.0, 11.0, 10.0}) {
        games::common::DrawClockConfig cfg;
        cfg.openSeconds = 11;
        cfg.closeSecond = 11;
        cfg.timeFixWholeMinutes = false;
        Clock c(cfg);
        c.length = 60;
        c.clock.newDraw(left);
        EXPECT_EQ(c.clock.closed(), left < 11) << left;
        c.clock.start();
        c.rt.scheduler().advance(20000);
        const std::string close = left == 20 ? "close@11" : "close@10";
        const std::vector<std::string> expected =
            left < 11 ? std::vector<std::string>{"ask@5", "end@0"} : std::vector<std::string>{close, "ask@5", "end@0"};
        EXPECT_EQ(c.log, expected) << left;
    }
}

TEST(DrawClock, NewDrawCountsPassedSecondsAsDone) {
    for (double left : {10.0, 5.0, 0.0, -2.0}) {
        Clock c;
        c.clock.newDraw(left);
        c.clock.start();
        // Nothing left: the clock ends at once, without a tick.
        if (left <= 0) { EXPECT_EQ(c.log, std::vector<std::string>{"end@" + core::shortestDecimal(left)}) << left; }
        c.rt.scheduler().advance(20000);
        // The entry handles the closed board and the result; the clock only ends.
        EXPECT_EQ(c.log, (left > 5 ? std::vector<std::string>{"ask@5", "end@0"}
                                   : std::vector<std::string>{"end@" + core::shortestDecimal(left > 0 ? 0 : left)}))
            << left;
    }
}

TEST(DrawClock, AdoptRunsSkippedSecondsInOrder) {
    struct Case {
        double to;
        std::vector<std::string> atOnce;
    };
    for (auto& cs : std::vector<Case>{{12, {}},
                                      {10, {"close@10"}},
                                      {4, {"close@4", "ask@4"}},
                                      {0, {"close@0", "ask@0", "end@0"}}}) {
        Clock c;
        c.clock.newDraw(40);
        c.clock.start();
        c.rt.scheduler().advance(15000);  // 25 left
        c.log.clear();
        c.clock.adopt(cs.to);
        EXPECT_EQ(c.log, cs.atOnce) << cs.to;
        c.rt.scheduler().advance(20000);
        int asks = 0, closes = 0;
        for (auto& l : c.log) {
            asks += l.rfind("ask", 0) == 0;
            closes += l.rfind("close", 0) == 0;
        }
        EXPECT_EQ(asks, 1) << cs.to;
        EXPECT_EQ(closes, 1) << cs.to;
    }
}

TEST(ClockText, EachForm) {
    using namespace games::common;
    struct Case {
        double seconds;
        const char *spaced, *colon, *plain, *two;
    };
    for (const Case& c : {Case{90, "01 : 30", "01:30", "90", "90"}, Case{65, "01 : 05", "01:05", "65", "65"},
                          Case{9, "00 : 09", "00:09", "9", "09"}, Case{0, "00 : 00", "00:00", "0", "00"},
                          Case{-3, "00 : 00", "00:00", "0", "00"}, Case{9.5, "00 : 09", "00:09", "9", "09"},
                          Case{600, "010 : 00", "010:00", "600", "600"}}) {
        EXPECT_EQ(minutesSpacedSecondsText(c.seconds), c.spaced) << c.seconds;
        EXPECT_EQ(minutesSecondsText(c.seconds), c.colon) << c.seconds;
        EXPECT_EQ(secondsText(c.seconds), c.plain) << c.seconds;
        EXPECT_EQ(twoDigitSecondsText(c.seconds), c.two) << c.seconds;
    }
}

TEST(ClockText, MinutesOfTwoDigits) {
    using games::common::twoDigitMinutesSecondsText;
    for (auto [in, out] : std::vector<std::pair<double, std::string>>{
             {90, "01:30"}, {65, "01:05"}, {9, "00:09"}, {0, "00:00"}, {-1, "00:00"}, {600, "10:00"}, {3599, "59:59"},
             {6000, "100:00"}})
        EXPECT_EQ(twoDigitMinutesSecondsText(in), out) << in;
}

TEST(ClockText, NextDrawForms) {
    using namespace games::common;
    const std::string t = "2026-03-05 18:09:07";
    EXPECT_EQ(nextDrawText(t, NextDrawForm::Whole), t);
    EXPECT_EQ(nextDrawText(t, NextDrawForm::HoursMinutes), "18:09");
    EXPECT_EQ(nextDrawText(t, NextDrawForm::HoursMinutesSeconds), "18:09:07");
    EXPECT_EQ(nextDrawText("", NextDrawForm::HoursMinutes), "");
    for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{{"13:05:00", "01:05 PM"},
                                                                          {"22:40:00", "10:40 PM"},
                                                                          {"12:30:00", "12:30 PM"},
                                                                          {"00:15:00", "00:15 AM"},
                                                                          {"09:45:10", "09:45 AM"},
                                                                          {"", " AM"}})
        EXPECT_EQ(twelveHourText(in), out) << in;
}

TEST(WheelSpin, SlowsDownOverOneHundredTwentyOneFrames) {
    EXPECT_EQ(games::common::WheelSpin::frameCount({}), 121);
    core::Runtime rt{core::DateTime{}, 1};
    games::common::WheelSpin spin(rt.frames(), {});
    int turns = 0, stops = 0;
    double last = 0;
    spin.start(27, [&](double a) { ++turns; last = a; }, [&] { ++stops; });
    rt.scheduler().advance(10000);
    EXPECT_EQ(turns, 121);
    EXPECT_EQ(stops, 1);
    // The travel: 27 + (15 + 14.9 + ... + 3.0) ends 3 degrees short of 39 + 4 turns.
    EXPECT_NEAR(last, 27 + 121 * 9.0, 1e-6);
    EXPECT_NEAR(std::fmod(last + 3, 360.0), 39, 1e-6);
    EXPECT_FALSE(spin.spinning());
}

// Two wheels on one accumulator: each frame one adds the step the spin
// turned by and the other takes it off, as the spin's own angle does.
TEST(WheelSpin, WheelsOfTheirOwnFollowTheStepOfEachFrame) {
    core::Runtime rt{core::DateTime{}, 1};
    games::common::WheelSpin spin(rt.frames(), {});
    double up = 27, down = 45, steps = 0;
    spin.start(0, [&](double) {
        up += spin.turned;
        down -= spin.turned;
        steps += spin.turned;
        EXPECT_DOUBLE_EQ(steps, spin.angle);
    }, [] {});
    rt.scheduler().advance(10000);
    EXPECT_EQ(spin.frames, 121);
    EXPECT_NEAR(spin.turned, 3.0, 1e-9) << "the last frame turned by 3";
    EXPECT_NEAR(up, 1116, 1e-9);
    EXPECT_NEAR(down, -1044, 1e-9);
}

// 96 frames of 15 degrees that turn the wheel from where it stands, then
// 141 slowing ones from 15 down to 1 that run the spin's own angle.
TEST(WheelSpin, ALeadAtConstantSpeedBeforeTheSlowingFrames) {
    const games::common::WheelSpinConfig cfg{.frameKey = "lead_spin", .startStep = 15, .decrement = 0.1,
                                             .stopAtOrBelow = 1, .leadFrames = 96, .leadStep = 15};
    EXPECT_EQ(games::common::WheelSpin::frameCount(cfg), 237);
    core::Runtime rt{core::DateTime{}, 1};
    games::common::WheelSpin spin(rt.frames(), cfg);
    double wheel = 15;
    int lead = 0, slow = 0, stops = 0;
    std::vector<double> firstSlow;
    spin.start(120.5, [&](double a) {
        if (spin.leading()) {
            ++lead;
            EXPECT_EQ(a, 120.5) << "the spin's own angle waits";
            wheel += spin.turned;
        } else {
            if (++slow <= 3) firstSlow.push_back(a);
            wheel = a;
        }
    }, [&] { ++stops; });
    rt.scheduler().advance(10000);
    EXPECT_EQ(lead, 96);
    EXPECT_EQ(slow, 141);
    EXPECT_EQ(spin.frames, 237);
    EXPECT_EQ(stops, 1);
    ASSERT_EQ(firstSlow.size(), 3u);
    EXPECT_NEAR(firstSlow[0], 135.5, 1e-9);
    EXPECT_NEAR(firstSlow[1], 150.4, 1e-9);
    EXPECT_NEAR(firstSlow[2], 165.2, 1e-9);
    // 120.5 + (15 + 14.9 + ... + 1.0) lies 0.25 short of 168.75 four turns on.
    EXPECT_NEAR(std::fmod(wheel, 360.0), 168.5, 1e-6);
}

// What a spin tells of its next frame, before the first and inside each
// frame's turn, is what that frame then does; after the last none comes.
TEST(WheelSpin, TellsWhatItsNextFrameDoes) {
    using games::common::WheelSpinConfig;
    const std::vector<WheelSpinConfig> configs = {
        {},
        {.frameKey = "lead_spin", .startStep = 15, .decrement = 0.1, .stopAtOrBelow = 1, .leadFrames = 4,
         .leadStep = 12},
        {.frameKey = "one_frame", .startStep = 2, .decrement = 0.1, .stopAtOrBelow = 3},
    };
    for (const auto& cfg : configs) {
        SCOPED_TRACE(cfg.frameKey);
        core::Runtime rt{core::DateTime{}, 1};
        games::common::WheelSpin spin(rt.frames(), cfg);
        games::common::WheelSpin::Next told;
        int frames = 0, stops = 0;
        spin.start(40, [&](double a) {
            ++frames;
            ASSERT_TRUE(told.comes) << "frame " << frames;
            EXPECT_EQ(told.leading, spin.leading()) << "frame " << frames;
            EXPECT_DOUBLE_EQ(told.angle, a) << "frame " << frames;
            EXPECT_DOUBLE_EQ(told.turned, spin.turned) << "frame " << frames;
            told = spin.next();
            EXPECT_EQ(std::isnan(spin.nextAngle()), !told.comes);
        }, [&] { ++stops; });
        told = spin.next();
        EXPECT_DOUBLE_EQ(spin.nextAngle(), told.angle);
        rt.scheduler().advance(20000);
        EXPECT_EQ(frames, games::common::WheelSpin::frameCount(cfg));
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(told.comes) << "the last frame told of none after it";
        EXPECT_FALSE(spin.next().comes);
        EXPECT_TRUE(std::isnan(spin.nextAngle()));
    }
    // Stopped, no frame comes.
    core::Runtime rt{core::DateTime{}, 1};
    games::common::WheelSpin spin(rt.frames(), {});
    spin.start(0, [](double) {}, [] {});
    rt.scheduler().advance(100);
    EXPECT_TRUE(spin.next().comes);
    spin.stop();
    EXPECT_FALSE(spin.next().comes);
}

// While the wheels turn the view is told what their stop shows: the control
// of the stop always, the win popup only for a draw that won; told soon
// false, neither.
TEST(WheelSpin, WhatItsStopShowsIsToldSoonTillItShows) {
    const games::common::StopShows shows{"pointer", "win_popup"};
    auto root = stage::Control::make(stage::Kind::Clip, "screen");
    auto& pointer = root->add(stage::Kind::Clip, "pointer");
    auto& popup = root->add(stage::Kind::Clip, "win_popup");
    struct Case {
        bool soon, won, pointerSoon, popupSoon;
    };
    for (const Case c : {Case{true, true, true, true}, Case{true, false, true, false},
                         Case{false, true, false, false}, Case{false, false, false, false}}) {
        pointer.showsSoon = !c.pointerSoon;  // the opposite, so a skipped write shows
        popup.showsSoon = !c.popupSoon;
        shows.mark(root.get(), c.soon, c.won);
        EXPECT_EQ(pointer.showsSoon, c.pointerSoon) << "soon " << c.soon << ", won " << c.won;
        EXPECT_EQ(popup.showsSoon, c.popupSoon) << "soon " << c.soon << ", won " << c.won;
    }
    shows.mark(nullptr, true, true);  // a screen not built: nothing to tell
}

TEST(HistoryStrip, ResultListsOfDigits) {
    const auto digits = core::wholesWithin(0, 9);
    EXPECT_TRUE(digits(core::Json::parse(R"([0, 9, null, "4"])")));
    EXPECT_FALSE(digits(core::Json::parse(R"([10])")));
    EXPECT_FALSE(digits(core::Json::parse(R"([1.5])")));
    EXPECT_FALSE(digits(core::Json::parse(R"(["x"])")));
    EXPECT_FALSE(digits(core::Json::parse(R"({"a":1})")));
}

// Cell i renders entry i of every list, or nothing when the results have
// no entry i (or a null one); the other lists may be shorter.
TEST(HistoryStrip, EachCellRendersItsEntry) {
    std::vector<std::string> drawn;
    games::common::HistoryStrip strip(4, [&](int cell, const games::common::HistoryStrip::Entry* e) {
        std::string s = std::to_string(cell) + ":";
        if (!e) s += "-";
        else
            for (const auto* v : *e) s += (v ? v->dump() : std::string("_")) + ",";
        drawn.push_back(s);
    });
    const auto results = core::Json::parse("[3, null, 7]");
    const auto bonuses = core::Json::parse("[2]");
    strip.draw({&results, &bonuses});
    EXPECT_EQ(drawn, (std::vector<std::string>{"0:3,2,", "1:-", "2:7,_,", "3:-"}));
}

}  // namespace
