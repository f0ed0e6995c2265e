#pragma once
// The display model: named controls in a tree, with no drawing. The Qt
// renderer (src/ui/qt) draws it; the headless terminal reads it.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/handlers.h"
#include "core/json.h"
#include "stage/grid_row.h"

namespace stage {

enum class Kind { Clip, Text, Input, Button, Grid, Dropdown, Stepper, ScrollPane, Layer };
const char* kindName(Kind k);  // "clip", "text", "input", "button", "grid", ...

enum class Event { Press, Release, Click, Secondary, Over, Out, Change };
const char* eventName(Event e);  // "press", "release", "click", "secondary", "over", "out", "change"
std::optional<Event> eventFromName(const std::string& name);

struct GridColumn {
    std::string header;
    std::string key;
    double width = 0;  // 0: share the grid's width evenly
};

struct TextStyle {
    std::string font = "Arial";
    double size = 15;
    bool bold = false;
    bool centred = false;
};

struct Line {
    double x1, y1, x2, y2;
    std::uint32_t color = 0xFFFFFF;
    double thickness = 1;
    bool operator==(const Line&) const = default;
};

class Control;
using ControlPtr = std::shared_ptr<Control>;

// Keeps c alive while handlers run: its owning pointer, or, for a control no
// shared pointer owns, an alias that owns nothing. Null for null.
ControlPtr hold(Control* c);

class Control : public std::enable_shared_from_this<Control> {
public:
    Control(Kind kind, std::string name);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    static ControlPtr make(Kind kind, const std::string& name) { return std::make_shared<Control>(kind, name); }

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Control* parent() const { return parent_; }
    // "a.b.c" from the screen root down (the root's own name left out).
    std::string path() const;

    // --- tree ---
    Control& add(ControlPtr child);  // replaces a child of the same name; returns the child
    Control& add(Kind kind, const std::string& name) { return add(make(kind, name)); }
    bool remove(const std::string& name);  // false when absent
    void removeAll();
    Control* child(const std::string& name) const;               // direct child or null
    Control* find(std::string_view dottedPath) const;            // "a.b" below this control
    Control& at(std::string_view dottedPath) const;              // find or throw std::out_of_range
    const std::vector<ControlPtr>& children() const { return children_; }
    std::vector<std::string> childNames() const;

    // --- placement ---
    double x = 0, y = 0, width = 0, height = 0;
    // Sets x, y, width and height at once; returns the control.
    Control& setBounds(double newX, double newY, double newWidth, double newHeight) {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
        return *this;
    }
    // The point of the control's own area (0..width, 0..height) that is
    // placed at (x, y) and that rotation and scale turn around.
    double originX = 0, originY = 0;
    double rotation = 0;  // degrees, clockwise
    // Where a turn under way is known to end (degrees; NaN: not known), so
    // that the view may turn the control's picture there ahead of time. It
    // changes nothing drawn.
    double turnEndsAt = std::numeric_limits<double>::quiet_NaN();
    // The rotation the next frame of a turn under way gives it (degrees;
    // NaN: not known), so that the view may turn its picture there between
    // the frames. It changes nothing drawn.
    double turnNext = std::numeric_limits<double>::quiet_NaN();
    // Hidden now and known to show shortly (a wheel's result light at the
    // spin's stop), so that the view may raster its picture ahead of time.
    // It changes nothing drawn.
    bool showsSoon = false;
    double scaleX = 1, scaleY = 1;
    double alpha = 1;
    bool visible = true;
    bool armed = true;      // takes presses (a disarmed or hidden control takes none)
    bool handCursor = true;
    // A panel hidden until its screen opens it (a form, a dialog): once the
    // screen is drawn, the view makes what its first showing needs (its
    // pictures at the size they show at, its widgets) in the pauses, while
    // it is still hidden. Its pictures take their memory from then on.
    bool preparedHidden = false;
    // The text styles of what the control makes when it is used (the days
    // and lists of a date picker it opens): their fonts are loaded ahead
    // with the screen's own.
    std::vector<TextStyle> stylesAhead;
    // Controls on their own (in no screen) like those the control makes when
    // it is used (a picker's day cell, its card, its month list): the view
    // makes their pictures ahead with the control's own, at every pose, and
    // makes and styles widgets for the drop-downs, steppers and inputs among
    // them, for the first such controls that show.
    std::vector<std::shared_ptr<Control>> partsAhead;

    // Visible and armed here and in every ancestor.
    bool effectivelyVisible() const;
    bool takesInput() const;

    // --- artwork ---
    // The artwork element that draws this control (see assets/README.md);
    // empty: drawn from its kind alone.
    std::string skin;
    std::uint32_t tint = 0;  // 0: none, else 0xRRGGBB laid over the artwork
    bool hasTint = false;

    // --- clip poses (counted from 1) ---
    int pose() const { return pose_; }
    int poseCount() const { return poseCount_; }
    void setPoseCount(int n);
    void gotoAndStop(int pose);   // clamps to 1..poseCount
    void gotoAndPlay(int pose);
    void play();
    void stop();
    bool playing() const { return playing_; }
    // While playing: stop at this pose / hide at this pose (0: none).
    void stopAtPose(int pose) { stopAt_ = pose; }
    void hideAtPose(int pose) { hideAt_ = pose; }
    int stopPose() const { return stopAt_; }
    int hidePose() const { return hideAt_; }
    // Advances a playing clip by one pose (wrapping after the last); called
    // by the stage once per animation frame.
    void advancePose();
    // How many of the touches below were those steps (a renderer that tells
    // poses by the picture they show leaves them out).
    std::uint64_t poseSteps() const { return poseSteps_; }
    // How many of the touches below came with a child added or taken away
    // (what it draws itself is unchanged by them: a renderer that looks at
    // each child on its own may leave them out).
    std::uint64_t childSteps() const { return childSteps_; }

    // --- text (text, input, labelled button) ---
    std::string text;
    std::uint32_t color = 0xFFFFFF;
    TextStyle style;
    bool password = false;   // input shown masked
    bool editable = true;    // input takes typing
    int maxChars = 0;
    std::string restrictChars;  // empty: any

    // --- named values carried by a clip (value, rebet, maxvalue, ...) ---
    std::map<std::string, core::Json> values;
    double number(const std::string& key, double fallback = 0) const;
    std::string textValue(const std::string& key) const;

    // --- grid ---
    std::vector<GridColumn> columns;
    // The columns a grid given its columns only as it is used (a page's list
    // set at each opening) will show: its widget made ahead, while the grid
    // is hidden, is made with them. They change nothing drawn.
    std::vector<GridColumn> columnsAhead;
    std::vector<GridRow> rows;  // values by data key
    int selectedRow = -1;
    // No rows and none selected (a grid empty already is left as it is).
    void emptyRows() {
        if (rows.empty() && selectedRow < 0) return;
        rows.clear();
        selectedRow = -1;
        touch();
    }
    TextStyle headerStyle;
    double rowHeight = 30;

    // --- drop-down ---
    std::vector<std::string> items;
    int selectedItem = -1;

    // --- stepper ---
    double value = 0, minimum = 0, maximum = 100, stepSize = 1;

    // --- scroll pane ---
    double scrollX = 0, scrollY = 0;
    std::string contentName;  // the child shown inside, if any

    // --- drawing layer ---
    std::vector<Line> lines;
    // Lines the layer may come to draw (a clock face's spokes before its
    // countdown shows), so that the view may prepare their drawing ahead of
    // time. It changes nothing drawn.
    std::vector<Line> linesAhead;

    // --- handlers (idempotent by key) ---
    void on(Event e, const std::string& key, std::function<void()> fn);
    void off(Event e, const std::string& key);
    bool hasHandler(Event e, const std::string& key) const;
    // True when a handler of e is bound here, whatever its key.
    bool handles(Event e) const;
    void offAll();
    // Runs the handlers of e and returns how many ran. Pointer events reach
    // only a control that takes input; Change always.
    int dispatch(Event e);
    // A finger on this control: the handlers of e here, then on every clip
    // that holds it, outermost last, each kept alive while they run (a
    // handler may remove controls). Returns how many ran.
    int dispatchUp(Event e);

    // Bumped on every change the renderer must see (cheap dirty flag).
    std::uint64_t revision = 0;
    void touch() { ++revision; }

    // On a root: called when a clip below it starts playing (the stage
    // wakes the animation frames with it).
    void setAnimateHook(std::function<void()> hook) { animateHook_ = std::move(hook); }
    // True when this control or one below it plays.
    bool anyPlaying() const;
    // On a root: the controls below it that play now (into out, emptied
    // first), kept as they start playing or join the tree, so that no walk
    // over the tree finds them. Those that stopped or left since are
    // dropped here.
    void playingBelow(std::vector<Control*>& out);

private:
    Kind kind_;
    std::string name_;
    Control* parent_ = nullptr;
    std::vector<ControlPtr> children_;
    int pose_ = 1;
    int poseCount_ = 1;
    std::uint64_t poseSteps_ = 0;
    std::uint64_t childSteps_ = 0;
    void touchChildren() {
        touch();
        ++childSteps_;
    }
    bool playing_ = false;
    int stopAt_ = 0;
    int hideAt_ = 0;
    std::map<Event, core::HandlerSet<>> handlers_;
    std::function<void()> animateHook_;
    // The root whose playing list holds this control (null: none), and, on
    // a root, that list.
    Control* playingRoot_ = nullptr;
    std::vector<Control*> playingBelow_;
    Control& top();
    void enlist(Control& c);        // on a root: c plays below it
    void enlistPlaying();           // this control started playing
    bool enlistSubtree(Control& root);  // on joining root's tree; true when a clip of it plays
    void notifyPlaying();
    bool arrive();  // applies the stop and hide poses; false when it stopped
};

}  // namespace stage
