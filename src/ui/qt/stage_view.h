#pragma once
// The live stage on screen: a graphics view of the stage at its design size
// (stage::kDesignWidth x kDesignHeight) stretched in both directions to the
// view (exact fit), the shown screen's controls drawn on each change, and
// ready-made widgets placed and scaled with the stage over the inputs,
// grids, drop-downs and steppers.
//
// Touch and mouse: the topmost control that takes input under the pointer
// is hit; events go to it and then bubble to its ancestors.
//   left down                     -> press
//   left up over the same control -> release, then click
//   left up elsewhere             -> release on the control under the pointer
//   held >= kLongPressMs without moving far, or the right button -> secondary
//                                    (after a long press no click follows)
//   pointer moves onto / off a control -> over / out
// A drag that starts inside a scroll pane scrolls it (and gives no click);
// the wheel scrolls the pane under the pointer.
//
// Kiosk: the view shows no context menu anywhere and binds no key; the
// widgets take typing.
#include <QGraphicsView>
#include <QPoint>
#include <QPointF>

#include <QSize>
#include <QTransform>

#include <cstdint>

#include <functional>
#include <limits>
#include <memory>

#include "stage/stage.h"

namespace ui::qt {

class StageView : public QGraphicsView {
public:
    static constexpr int kLongPressMs = 600;
    static constexpr int kMoveSlopPx = 16;  // device pixels that still count as "not moving far"
    // The longest a change waits to be drawn when nothing reported it: the
    // look is checked after every touch, every change of a widget and every
    // event that may reach the terminal's logic, and this long after the
    // last look anyway.
    static constexpr int kRefreshMs = 250;

    // When the shown screen is first laid out (its texts matched against
    // the system's fonts): as the view is made, or at its first refresh (a
    // view made while the font configuration is still being read).
    enum class FirstLayout { Now, AtFirstRefresh };
    explicit StageView(stage::Stage& stage, QWidget* parent = nullptr, FirstLayout first = FirstLayout::Now);
    ~StageView() override;

    stage::Stage& stage();

    // What maps the stage onto a viewport of that size (the design size
    // stretched to it both ways): the view's transform once it has that size.
    static QTransform stageOnViewport(QSize viewport);

    // The centre of a control as drawn, in the view's window and in its
    // viewport (the widget that takes the pointer events).
    QPoint windowPointOf(const stage::Control& c) const;
    QPoint viewportPointOf(const stage::Control& c) const;
    // The stage point under a viewport position.
    QPointF stagePointAt(QPoint viewportPos) const;

    // The ready-made widget over an input, grid, drop-down or stepper of the
    // shown screen (null for other controls, or before the next refresh).
    QWidget* widgetOf(const stage::Control& c) const;

    // Full screen: the full-screen state, which a window manager carries
    // out, and the whole area of the view's screen as its geometry, which is
    // all there is where no window manager runs. The stage is stretched to
    // it (exact fit); the view keeps to its screen when the screen's size
    // changes.
    void fillScreen();

    // Syncs the widgets with the stage and repaints what changed. Runs by
    // itself after whatever may change the stage (and every kRefreshMs);
    // tests call it to settle at once.
    void refresh();
    // A refresh whose changes are drawn before it returns, inside the event
    // that made them (no turn of the loop of its own for the paint).
    void refreshNow();
    // A refresh's frame is put on the window's backing store straight (its
    // pixels drawn and flushed, no paint event of the viewport) where the
    // viewport's repaint would come to the same: the viewport filling the
    // window, shown and exposed, its region meeting no widget shown over the
    // stage and no other widget of the window, no resize waiting; an update
    // the window waits for takes the frame's region with it, by the repaint.
    // How many frames the views of the process painted so (what counts paint
    // events counts them besides).
    static std::uint64_t straightPaints();
    // The pixels of those frames' regions.
    static std::uint64_t straightPixels();
    // How many of those frames made no painter: each of their areas put
    // down what it learnt of a look that came round again.
    static std::uint64_t straightPutDowns();
    // How many times the tables over grids laid out a cell's text (for the
    // tests of the texts they keep).
    static std::uint64_t cellTextsLaidOut();
    // The events of source are each followed by a refreshNow() from their
    // handler (the loop's timer that runs the terminal's tasks): no refresh
    // is queued for them.
    void refreshAfterEventsOf(const QObject* source);
    // True when the last refresh looked only at what the stage's animation
    // moved (no logic ran since the screen was last walked), drew none of
    // it, and none of it can show at any pose it comes to: each control it
    // moved lies under a hidden one, or keeps its area at every pose (a
    // picture of a set size, not turned) and lies under fully opaque
    // artwork drawn after it. (What a tween moves, the view cannot tell.)
    bool motionUnseen() const;
    // How many of the animation's next frames change nothing that shows,
    // after the last refresh: kEveryFrame when motionUnseen(); else, when
    // it looked only at what the animation moved and drew none of it, the
    // fewest poses ahead of a clip in sight that show the picture it shows
    // now (a message box whose poses only time it), before its hide pose,
    // at most kFramesLookedAhead; 0 otherwise.
    int framesUnseen() const;
    static constexpr int kEveryFrame = std::numeric_limits<int>::max();
    static constexpr int kFramesLookedAhead = 30;
    // True while what the shown screen's first showings need (its poses'
    // pictures, its panels' widgets, and the lines of the grids whose tables
    // took rows as the stage draws them when something comes over a table)
    // is being made in the loop's pauses, a little at each, or a panel's
    // large pictures on their own thread till they are kept; false once all
    // of it is made, till another screen, size or grid's rows need it.
    bool preparing() const;
    // Runs before every event that may reach the terminal's logic (a touch
    // or a key on the view, a reply, a timer not the view's own), before
    // the event does.
    void setBeforeOutsideEvents(std::function<void()> fn);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A paint of the stage alone (less than the whole view, and no widget
    // shown over it where it paints) draws the stage straight, as the scene would draw it
    // through the view's transform and hints, without the scene's walk of
    // its items; any other paint is the graphics view's.
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

public:
    struct Impl;
    friend struct Impl;

private:
    void paintStage(QPaintEvent* event);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui::qt
