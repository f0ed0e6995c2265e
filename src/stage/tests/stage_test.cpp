// The control tree, clip poses, input rules and handler bindings.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "stage/stage.h"
#include "stage/walk_on.h"

using namespace stage;

TEST(Tree, AddReplacesByNamePathsAndLookups) {
    Stage st;
    Control& root = st.screen(3);
    EXPECT_EQ(root.name(), "screen3");
    EXPECT_EQ(root.width, kDesignWidth);
    EXPECT_EQ(root.height, kDesignHeight);
    Control& page = root.add(Kind::Clip, "info_page");
    Control& grid = page.add(Kind::Grid, "history_grid");
    page.add(Kind::Button, "close_btn");
    EXPECT_EQ(grid.path(), "info_page.history_grid");
    EXPECT_EQ(root.path(), "");
    EXPECT_EQ(root.find("info_page.history_grid"), &grid);
    EXPECT_EQ(&root.at("info_page.close_btn"), page.child("close_btn"));
    for (const char* missing : {"info_page.nothing", "nothing", "", "info_page.", ".info_page", "info_page..close_btn"})
        EXPECT_EQ(root.find(missing), nullptr) << missing;
    EXPECT_THROW(root.at("info_page.nothing"), std::out_of_range);

    // Same name: replaced in place, order kept, the old one detached.
    ControlPtr old = page.children().front();
    Control& again = page.add(Kind::Text, "history_grid");
    EXPECT_EQ(page.childNames(), (std::vector<std::string>{"history_grid", "close_btn"}));
    EXPECT_EQ(again.kind(), Kind::Text);
    EXPECT_EQ(old->parent(), nullptr);

    // Moving a control to another parent takes it out of the first.
    ControlPtr moved = page.children().back();
    root.add(moved);
    EXPECT_EQ(page.child("close_btn"), nullptr);
    EXPECT_EQ(moved->path(), "close_btn");
    EXPECT_THROW(page.add(root.children().front()), std::invalid_argument);  // page into itself

    EXPECT_TRUE(page.remove("history_grid"));
    EXPECT_FALSE(page.remove("history_grid"));
    root.removeAll();
    EXPECT_TRUE(root.children().empty());
    EXPECT_EQ(st.find("info_page"), nullptr);
}

TEST(Tree, StageShowsOneScreen) {
    Stage st;
    int changes = 0;
    st.onChange = [&] { ++changes; };
    EXPECT_EQ(st.current(), 1);
    st.screen(2).add(Kind::Text, "balance_txt");
    EXPECT_EQ(st.find("balance_txt"), nullptr);
    st.setCurrent(2);
    EXPECT_EQ(st.current(), 2);
    EXPECT_NE(st.find("balance_txt"), nullptr);
    EXPECT_EQ(&st.shown(), &st.screen(2));
    EXPECT_GT(changes, 0);
    EXPECT_EQ(st.screen(13).name(), "screen13");
    EXPECT_THROW(st.screen(0), std::out_of_range);
    EXPECT_THROW(st.screen(14), std::out_of_range);
    EXPECT_THROW(st.setCurrent(14), std::out_of_range);
}

// A screen filled on first use is filled once, before anything sees it:
// when it is shown and looked into, or asked for while another shows.
TEST(Tree, AScreenFilledOnFirstUseIsFilledOnceBeforeItIsSeen) {
    Stage st;
    std::vector<int> builds;
    auto filler = [&](int n) {
        return [&st, &builds, n](Control& root) {
            builds.push_back(n);
            EXPECT_EQ(&root, &st.screen(n));  // the builder may ask for its own screen
            root.add(Kind::Text, "clock_txt");
        };
    };
    st.buildOnFirstUse(3, filler(3));
    st.buildOnFirstUse(4, filler(4));
    EXPECT_TRUE(builds.empty());
    bool filledWhenTold = false;
    st.onChange = [&] { filledWhenTold = st.screen(4).child("clock_txt") != nullptr; };
    st.setCurrent(4);
    EXPECT_TRUE(filledWhenTold);
    st.onChange = nullptr;
    ASSERT_NE(st.find("clock_txt"), nullptr);
    EXPECT_EQ(st.screen(4).children().size(), 1u);
    EXPECT_EQ(builds, std::vector<int>{4});
    EXPECT_NE(st.screen(3).child("clock_txt"), nullptr);  // asked for while another shows
    EXPECT_EQ(builds, (std::vector<int>{4, 3}));
    EXPECT_THROW(st.buildOnFirstUse(14, filler(14)), std::out_of_range);
}

TEST(Poses, GotoClampsPlayWrapsStopAndHidePoses) {
    auto c = Control::make(Kind::Clip, "popup");
    c->setPoseCount(15);
    const std::vector<std::pair<int, int>> clamp{{0, 1}, {-4, 1}, {1, 1}, {7, 7}, {15, 15}, {99, 15}};
    for (auto [asked, got] : clamp) {
        c->gotoAndStop(asked);
        EXPECT_EQ(c->pose(), got) << asked;
        EXPECT_FALSE(c->playing());
    }
    c->stopAtPose(10);
    c->hideAtPose(15);
    c->gotoAndPlay(2);
    int frames = 0;
    while (c->playing() && frames < 100) { c->advancePose(); ++frames; }
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(c->pose(), 10);
    EXPECT_TRUE(c->visible);
    c->gotoAndPlay(11);
    for (int i = 0; i < 10; ++i) c->advancePose();
    EXPECT_EQ(c->pose(), 15);
    EXPECT_FALSE(c->visible);
    EXPECT_FALSE(c->playing());

    auto loop = Control::make(Kind::Clip, "blink");
    loop->setPoseCount(3);
    loop->play();
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) { loop->advancePose(); seen.push_back(loop->pose()); }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2, 3}));
    loop->stop();
    loop->advancePose();
    EXPECT_EQ(loop->pose(), 3);
    loop->setPoseCount(2);
    EXPECT_EQ(loop->pose(), 2);
}

// Children coming and going touch the clips that gain or lose them, and
// those touches are told apart from the others (a renderer draws a clip
// whose children alone changed as it was).
TEST(Tree, TheTouchesOfChildrenComingAndGoingAreCounted) {
    auto panel = Control::make(Kind::Clip, "panel");
    auto other = Control::make(Kind::Clip, "other");
    auto steps = [](const Control& c) { return c.revision - c.childSteps(); };
    const auto own = steps(*panel);
    const auto before = panel->revision;
    panel->add(Kind::Clip, "a");
    panel->add(Control::make(Kind::Clip, "a"));  // in its place
    auto b = Control::make(Kind::Clip, "b");
    panel->add(b);
    other->add(b);  // taken from the panel
    panel->remove("a");
    panel->add(Kind::Clip, "c");
    panel->removeAll();
    EXPECT_GT(panel->revision, before);
    EXPECT_EQ(steps(*panel), own);
    EXPECT_EQ(steps(*other), 0u);
    panel->text = "changed";
    panel->touch();
    EXPECT_EQ(steps(*panel), own + 1);
}

// Emptying a grid touches it only when it held rows or a selection.
TEST(Grid, EmptyingAnEmptyGridLeavesItAsItWas) {
    auto g = Control::make(Kind::Grid, "grid");
    auto before = g->revision;
    g->emptyRows();
    EXPECT_EQ(g->revision, before);
    for (const bool withRows : {true, false}) {
        if (withRows) g->rows.push_back(core::Json{{"id", "T1"}});
        g->selectedRow = withRows ? -1 : 0;
        before = g->revision;
        g->emptyRows();
        EXPECT_NE(g->revision, before) << withRows;
        EXPECT_TRUE(g->rows.empty());
        EXPECT_EQ(g->selectedRow, -1);
    }
}

// A clip stopped at the pose it already shows, not playing, looks as it did:
// nothing asks for it to be drawn again. Any other stop does.
TEST(Poses, AStopAtTheShownPoseLeavesTheClipAsItWas) {
    auto c = Control::make(Kind::Clip, "cell");
    c->setPoseCount(6);
    struct Case {
        const char* what;
        int from;
        bool playing;
        int to;
        bool redrawn;
    };
    const std::vector<Case> cases{{"same pose, still", 1, false, 1, false},
                                  {"clamped to the shown pose", 6, false, 9, false},
                                  {"another pose", 1, false, 6, true},
                                  {"same pose, playing", 3, true, 3, true}};
    for (const auto& k : cases) {
        c->gotoAndStop(k.from);
        if (k.playing) c->play();
        const auto before = c->revision;
        c->gotoAndStop(k.to);
        EXPECT_EQ(c->revision != before, k.redrawn) << k.what;
        EXPECT_FALSE(c->playing()) << k.what;
        EXPECT_EQ(c->pose(), std::clamp(k.to, 1, 6)) << k.what;
    }
}

TEST(Poses, ShownScreenClipsPlayOnAnimationFrames) {
    core::Runtime rt(core::DateTime{}, 1);
    Stage st;
    st.bindFrames(rt);
    rt.scheduler().advance(1000);  // idle: the frames stop

    Control& wheel = st.screen(1).add(Kind::Clip, "wheel");
    wheel.setPoseCount(40);
    Control& other = st.screen(2).add(Kind::Clip, "other");
    other.setPoseCount(40);
    other.play();
    const auto before = rt.frames().frameCount();
    wheel.stopAtPose(31);
    wheel.play();
    std::vector<int> seenByHandler;  // keyed handlers see the pose of this frame
    rt.frames().attach("spin", [&] {
        seenByHandler.push_back(wheel.pose());
        if (seenByHandler.size() == 2) rt.frames().detach("spin");
    });
    rt.scheduler().advance(1000);  // 30 frames: poses 2..31
    EXPECT_EQ(wheel.pose(), 31);
    EXPECT_FALSE(wheel.playing());
    EXPECT_EQ(other.pose(), 1);  // not on the screen that shows
    EXPECT_EQ(rt.frames().frameCount() - before, 30u);
    EXPECT_EQ(seenByHandler, (std::vector<int>{2, 3}));
    // Showing screen 2 wakes the frames for its playing clip.
    st.setCurrent(2);
    rt.scheduler().advance(100);
    EXPECT_EQ(other.pose(), 4);
}

// What the frames moved by themselves, for the renderer: each clip whose pose
// they advanced and each control a plain tween moved, once however many
// frames went by, without those gone since; past what the list keeps, all.
TEST(Poses, WhatTheFramesMovedIsTakenOnceEach) {
    core::Runtime rt(core::DateTime{}, 1);
    Stage st;
    st.bindFrames(rt);
    std::vector<ControlPtr> moved;
    EXPECT_TRUE(st.takeAnimated(moved));
    EXPECT_TRUE(moved.empty());
    Control& glow = st.screen(1).add(Kind::Clip, "glow");
    glow.setPoseCount(5);
    glow.play();
    Control& still = st.screen(1).add(Kind::Clip, "still");
    still.setPoseCount(5);
    Control& strip = st.screen(1).add(Kind::Text, "strip");
    const ControlPtr keep[] = {hold(&still), hold(&strip)};  // the tweens outlive the screen's children
    rt.tweens().start({&strip, "x", 0, 100, 1000, core::Ease::Linear, [&](double v) { strip.x = v; }, nullptr, 0, true});
    rt.tweens().start({&still, "y", 0, 100, 1000, core::Ease::Linear, [&](double v) { still.y = v; }, nullptr});
    rt.scheduler().advance(200);
    ASSERT_TRUE(st.takeAnimated(moved));
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].get(), &glow);
    EXPECT_EQ(moved[1].get(), &strip);
    EXPECT_TRUE(st.takeAnimated(moved));
    EXPECT_TRUE(moved.empty()) << "taken";

    rt.scheduler().advance(100);
    st.screen(1).remove("glow");
    ASSERT_TRUE(st.takeAnimated(moved));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].get(), &strip);

    for (int k = 0; k < 300; ++k) {
        Control& c = st.screen(1).add(Kind::Clip, "clip" + std::to_string(k));
        c.setPoseCount(3);
        c.play();
    }
    rt.scheduler().advance(34);
    EXPECT_FALSE(st.takeAnimated(moved)) << "more than the list keeps";
    EXPECT_TRUE(moved.empty());
    rt.scheduler().advance(34);
    EXPECT_FALSE(st.takeAnimated(moved));
    st.screen(1).removeAll();
    rt.scheduler().advance(34);
    EXPECT_TRUE(st.takeAnimated(moved));
}

// The stage keeps the clips that play as they start or join a screen, and
// advances each of them once a frame wherever it went in the meantime.
TEST(Poses, PlayingClipsAreFollowedWhereverTheyMove) {
    core::Runtime rt(core::DateTime{}, 1);
    Stage st;
    st.bindFrames(rt);
    auto frame = [&] { rt.scheduler().advance(core::frameOffsetMs(rt.frames().frameCount() + 1) - rt.nowMs()); };
    auto clip = [](const std::string& name) {
        auto c = Control::make(Kind::Clip, name);
        c->setPoseCount(100);
        return c;
    };

    // Started inside a clip that is not on a screen yet: it plays once added.
    auto box = Control::make(Kind::Clip, "box");
    auto inBox = clip("inBox");
    box->add(inBox);
    inBox->play();
    st.screen(1).add(box);
    // Moved to another screen and back between two frames; stopped and
    // started again; removed; dropped while playing.
    auto mover = clip("mover"), restarted = clip("restarted"), removed = clip("removed"), dropped = clip("dropped");
    for (auto& c : {mover, restarted, removed, dropped}) {
        st.screen(1).add(c);
        c->play();
    }
    frame();
    EXPECT_EQ(inBox->pose(), 2);
    EXPECT_EQ(mover->pose(), 2);
    st.screen(2).add(mover);
    frame();
    EXPECT_EQ(mover->pose(), 2) << "not on the screen that shows";
    st.screen(1).add(mover);
    restarted->stop();
    restarted->play();
    st.screen(1).remove("removed");
    st.screen(1).remove("dropped");
    dropped.reset();
    frame();
    frame();
    EXPECT_EQ(inBox->pose(), 5);
    EXPECT_EQ(mover->pose(), 4) << "one pose a frame, however often it moved";
    EXPECT_EQ(restarted->pose(), 5);
    EXPECT_EQ(removed->pose(), 3);
    // A clip moved out of a screen that is gone plays on its new one.
    auto orphan = clip("orphan");
    {
        auto gone = Control::make(Kind::Clip, "gone");
        gone->add(orphan);
        orphan->play();
    }
    st.screen(1).add(orphan);
    frame();
    EXPECT_EQ(orphan->pose(), 2);
}

TEST(Poses, AStageGoneBeforeItsRuntimeIsLeftAlone) {
    core::Runtime rt(core::DateTime{}, 1);
    {
        Stage st;
        st.bindFrames(rt);
        Control& c = st.screen(1).add(Kind::Clip, "c");
        c.setPoseCount(5);
        c.play();
        rt.scheduler().advance(100);
    }
    rt.scheduler().advance(1000);
    EXPECT_FALSE(rt.scheduler().nextDue().has_value());
}

TEST(Input, HiddenOrDisarmedAnywhereUpTheTreeTakesNoPress) {
    auto root = Control::make(Kind::Clip, "screen");
    Control& panel = root->add(Kind::Clip, "panel");
    Control& btn = panel.add(Kind::Button, "ok");
    int presses = 0, changes = 0;
    btn.on(Event::Press, "ok", [&] { ++presses; });
    btn.on(Event::Change, "ok", [&] { ++changes; });
    struct Case {
        bool panelVisible, panelArmed, btnVisible, btnArmed;
        int ran;
    };
    const std::vector<Case> cases{{true, true, true, true, 1},  {false, true, true, true, 0},
                                  {true, false, true, true, 0}, {true, true, false, true, 0},
                                  {true, true, true, false, 0}};
    for (const auto& c : cases) {
        panel.visible = c.panelVisible;
        panel.armed = c.panelArmed;
        btn.visible = c.btnVisible;
        btn.armed = c.btnArmed;
        EXPECT_EQ(btn.takesInput(), c.ran == 1);
        EXPECT_EQ(btn.effectivelyVisible(), c.panelVisible && c.btnVisible);
        for (Event e : {Event::Press, Event::Release, Event::Click, Event::Secondary, Event::Over, Event::Out})
            btn.dispatch(e);
        EXPECT_EQ(btn.dispatch(Event::Change), 1);  // change always arrives
    }
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(changes, 5);
}

TEST(Handlers, IdempotentByEventAndKey) {
    auto btn = Control::make(Kind::Button, "submit_btn");
    int a = 0, b = 0;
    btn->on(Event::Click, "login", [&] { ++a; });
    btn->on(Event::Click, "login", [&] { ++a; });  // again: still one
    btn->on(Event::Press, "login", [&] { ++b; });  // same key, other event: separate
    EXPECT_EQ(btn->dispatch(Event::Click), 1);
    EXPECT_EQ(a, 1);
    btn->off(Event::Click, "absent");
    btn->off(Event::Over, "login");
    EXPECT_TRUE(btn->hasHandler(Event::Press, "login"));
    EXPECT_TRUE(btn->handles(Event::Press));
    EXPECT_FALSE(btn->handles(Event::Over));
    btn->off(Event::Press, "login");
    btn->off(Event::Press, "login");
    EXPECT_FALSE(btn->hasHandler(Event::Press, "login"));
    EXPECT_FALSE(btn->handles(Event::Press));
    EXPECT_EQ(btn->dispatch(Event::Press), 0);
    btn->offAll();
    EXPECT_EQ(btn->dispatch(Event::Click), 0);
}

TEST(Handlers, AHandlerMayRemoveItsOwnControlOrItsHandlers) {
    auto root = Control::make(Kind::Clip, "screen");
    root->add(Kind::Button, "close");
    std::weak_ptr<Control> weak = root->children().front();
    int after = 0;
    Control& close = root->at("close");
    close.on(Event::Click, "a", [&] {
        close.offAll();
        root->remove("close");  // drops the last owner while dispatching
    });
    close.on(Event::Click, "b", [&] { ++after; });
    EXPECT_EQ(close.dispatch(Event::Click), 1);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(weak.expired());
}

TEST(Handlers, AFingerReachesTheControlThenEveryClipHoldingIt) {
    auto root = Control::make(Kind::Clip, "screen");
    Control& panel = root->add(Kind::Clip, "panel");
    Control& art = panel.add(Kind::Clip, "art");
    std::vector<std::string> order;
    root->on(Event::Press, "r", [&] { order.push_back("screen"); });
    art.on(Event::Press, "a", [&] {
        order.push_back("art");
        root->remove("panel");  // the chain stays alive while it runs
    });
    panel.on(Event::Press, "p", [&] { order.push_back("panel"); });
    EXPECT_EQ(art.dispatchUp(Event::Press), 3);
    EXPECT_EQ(order, (std::vector<std::string>{"art", "panel", "screen"}));

    // A clip that takes no input is skipped; the others still run.
    Control& again = root->add(Kind::Clip, "panel").add(Kind::Clip, "art");
    again.parent()->armed = false;
    order.clear();
    EXPECT_EQ(again.dispatchUp(Event::Press), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"screen"}));
    EXPECT_EQ(hold(nullptr), nullptr);
}

TEST(Names, KindsAndEvents) {
    const std::vector<std::pair<Kind, std::string>> kinds{
        {Kind::Clip, "clip"},     {Kind::Text, "text"},         {Kind::Input, "input"},
        {Kind::Button, "button"}, {Kind::Grid, "grid"},         {Kind::Dropdown, "dropdown"},
        {Kind::Stepper, "stepper"}, {Kind::ScrollPane, "scrollpane"}, {Kind::Layer, "layer"}};
    for (auto& [k, n] : kinds) EXPECT_EQ(kindName(k), n);
    for (Event e : {Event::Press, Event::Release, Event::Click, Event::Secondary, Event::Over, Event::Out,
                    Event::Change})
        EXPECT_EQ(eventFromName(eventName(e)), e);
    EXPECT_EQ(std::string(eventName(Event::Secondary)), "secondary");
    EXPECT_EQ(eventFromName("tap"), std::nullopt);
}

TEST(Values, NumbersAndTextsCarriedByAClip) {
    auto chip = Control::make(Kind::Clip, "chip");
    chip->values["value"] = "25";
    chip->values["rebet"] = 10;
    chip->values["flag"] = true;
    EXPECT_EQ(chip->number("value"), 25);
    EXPECT_EQ(chip->number("rebet"), 10);
    EXPECT_EQ(chip->number("flag", -1), -1);
    EXPECT_EQ(chip->number("missing", 7), 7);
    EXPECT_EQ(chip->textValue("rebet"), "10");
    EXPECT_EQ(chip->textValue("missing"), "");
}

// A row given beside shared keys reads, compares and writes out as the
// same row given as a JSON object.
TEST(GridRow, KeyedRowsReadAsTheirObject) {
    auto keys = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"id", "win", "id", "note"});
    stage::GridRow keyed(keys, {"T-1", 18, "T-2"});  // a value short: null
    EXPECT_EQ(keyed["id"], "T-1");                   // a key listed twice keeps its first value
    EXPECT_EQ(keyed.at("win"), 18);
    EXPECT_TRUE(keyed["note"].is_null());
    EXPECT_TRUE(keyed["absent"].is_null());
    EXPECT_EQ(keyed.find("absent"), nullptr);
    EXPECT_THROW(keyed.at("absent"), std::out_of_range);
    const core::Json object{{"id", "T-1"}, {"win", 18}, {"note", nullptr}};
    EXPECT_EQ(keyed.json(), object);
    EXPECT_EQ(keyed, object);
    EXPECT_EQ(keyed, stage::GridRow(object));

    stage::GridRow given{{"id", "T-1"}, {"win", 18}};
    EXPECT_EQ(given["win"], 18);
    EXPECT_EQ(core::Json(std::vector<stage::GridRow>{given, keyed}),
              core::Json::array({{{"id", "T-1"}, {"win", 18}}, object}));
    // Not an object: kept as given, no cell in it.
    stage::GridRow odd(core::Json::array({1, 2}));
    EXPECT_EQ(odd.json(), core::Json::array({1, 2}));
    EXPECT_EQ(odd.find("0"), nullptr);
}

// A row of a table held elsewhere reads as the same row given with its
// values; its cells are made when the row is first read, once, and a row
// never read makes none.
TEST(GridRow, TableRowsMakeTheirCellsWhenFirstRead) {
    struct Table : stage::GridTable {
        mutable int made = 0;
        std::vector<core::Json> cells(std::size_t row) const override {
            ++made;
            return {"T-" + std::to_string(row), 10 * row};  // the third key's value left out: null
        }
    };
    auto table = std::make_shared<Table>();
    auto keys = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"id", "win", "id"});
    std::vector<stage::GridRow> rows;
    for (std::size_t i = 0; i < 1000; ++i) rows.emplace_back(keys, table, i);
    EXPECT_EQ(table->made, 0);
    EXPECT_EQ(rows[7]["id"], "T-7");  // a key listed twice keeps its first value
    EXPECT_EQ(table->made, 1);
    EXPECT_EQ(rows[7].at("win"), 70);
    EXPECT_EQ(rows[7].find("absent"), nullptr);
    EXPECT_EQ(table->made, 1) << "made once";
    EXPECT_EQ(rows[9], stage::GridRow(keys, {"T-9", 90}));
    EXPECT_EQ(core::Json(rows[3]), (core::Json{{"id", "T-3"}, {"win", 30}}));
    EXPECT_EQ(table->made, 3);
    // A row read keeps its cells when the table is let go.
    table.reset();
    EXPECT_EQ(rows[7]["win"], 70);
}

// A walk that stops goes on from the control and the step of its work it
// stopped at, with what the controls above hand down worked out on the way:
// for any budget of steps a walk, the walks together take every control's
// steps once, in drawing order, and a walk that goes through leaves the top.
TEST(Walk, AWalkThatStopsGoesOnWhereItStopped) {
    Stage st;
    Control& root = st.screen(1);
    Control& a = root.add(Kind::Clip, "a");
    a.add(Kind::Text, "a1");
    Control& a2 = a.add(Kind::Clip, "a2");
    a2.add(Kind::Text, "a2x");
    root.add(Kind::Text, "b");
    Control& c = root.add(Kind::Clip, "c");
    c.add(Kind::Text, "c1");
    std::vector<std::string> order;  // each control's two steps
    for (const char* p : {"", "a", "a.a1", "a.a2", "a.a2.a2x", "b", "c", "c.c1"})
        for (const char* half : {"/1", "/2"}) order.push_back(std::string(p) + half);
    // (What is handed down: the depth.)
    auto down = [](const Control&, int above) { return above + 1; };
    for (const int budget : {1, 2, 3, 5, 100}) {
        SCOPED_TRACE("steps a walk: " + std::to_string(budget));
        WalkPlace place;
        std::vector<std::string> done;
        int walks = 0;
        bool through = false;
        while (!through && walks < 50) {
            ++walks;
            int left = budget;
            through = walkOn(root, place, 0, down, [&](const Control& k, int depth, std::size_t& step) {
                int levels = 0;
                for (const Control* up = &k; up; up = up->parent()) ++levels;
                EXPECT_EQ(depth, levels) << k.path();
                for (; step < 2; ++step) {
                    if (left-- == 0) return false;
                    done.push_back(k.path() + "/" + std::to_string(step + 1));
                }
                return true;
            });
            EXPECT_EQ(place.atTop(), through);
        }
        EXPECT_TRUE(through);
        EXPECT_EQ(done, order);
        EXPECT_EQ(walks, (static_cast<int>(order.size()) + budget - 1) / budget) << "each goes on where the last stopped";
    }
}

// A control that came in between two walks after the place where the last
// stopped is walked; one taken away before it moves those after it to its
// place, where the walk goes on.
TEST(Walk, AWalkGoesOnFromItsPlaceInATreeThatChanged) {
    Stage st;
    Control& root = st.screen(1);
    for (const char* n : {"a", "b", "c", "d"}) root.add(Kind::Text, n);
    WalkPlace place;
    std::vector<std::string> done;
    auto walk = [&](const std::string& stopAt) {
        return walkOn(root, place, 0, [](const Control&, int) { return 0; }, [&](const Control& k, int, std::size_t&) {
            if (k.name() == stopAt) return false;
            done.push_back(k.name());
            return true;
        });
    };
    EXPECT_FALSE(walk("c"));
    EXPECT_EQ(place.path, (std::vector<std::size_t>{2}));
    root.add(Kind::Text, "e");
    root.remove("a");  // "d" now where "c" was, "c" where "b" was
    EXPECT_TRUE(walk(""));
    EXPECT_EQ(done, (std::vector<std::string>{"screen1", "a", "b", "d", "e"}));
}
