#include <cstdio>
#include "ui/qt/stage_view.h"

#include "ui/qt/kept_caret.h"
#include "ui/qt/kept_by_use.h"

#include <QAbstractTableModel>
#include <QBackingStore>
#include <QComboBox>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QStyleOptionGraphicsItem>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMoveEvent>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOption>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QRegion>
#include <QTableView>
#include <QTimer>
#include <QVariant>
#include <QPaintEngine>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/logic_mark.h"
#include "core/raised_flag.h"
#include "platform/qt/qt_loop.h"
#include "ui/qt/art_cache.h"
#include "ui/qt/frame_areas.h"
#include "ui/qt/grid_text.h"
#include "ui/qt/stage_painter.h"
#include "ui/qt/typing.h"

namespace ui::qt {

using stage::Control;
using stage::ControlPtr;
using stage::Event;
using stage::Kind;

namespace {

QString colourName(std::uint32_t c) { return rgb(c).name(); }

QString fontCss(const stage::TextStyle& s) {
    return QStringLiteral("font-family:'%1'; font-size:%2px; font-weight:%3;")
        .arg(QString::fromStdString(s.font))
        .arg(std::max(1, static_cast<int>(std::lround(s.size))))
        .arg(s.bold ? QStringLiteral("bold") : QStringLiteral("normal"));
}

using stage::hold;

// Runs handlers; no exception leaves them into Qt's event loop: it is
// reported and the view goes on. Returns how many ran.
int guarded(const char* what, const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s handler failed: %s\n", what, ex.what());
    }
    return 0;
}

int dispatchChain(Control* target, Event e) {
    return guarded("touch", [&] { return target->dispatchUp(e); });
}

// A widget's change: the control's change handlers. The view wrote the
// control before: counted as logic run, handlers or none.
void changed(Control& c) {
    core::logicRan();
    guarded("change", [&] { return c.dispatch(Event::Change); });
}

bool sameColumns(const std::vector<stage::GridColumn>& a, const std::vector<stage::GridColumn>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].header != b[i].header || a[i].key != b[i].key || a[i].width != b[i].width) return false;
    return true;
}

// The grid's rows as a table model: the view asks only for what it shows,
// and the model reads it from the control's own rows (never a copy). It is
// reset whenever the grid's revision (but from no row to none), row count,
// columns or fonts are not those it was reset for; until then it answers
// with the rows it was reset with, so the table never sees a row count
// change under it. Made ahead (ahead), a grid without columns yet has the
// columns it will show (Control::columnsAhead).
class GridModel : public QAbstractTableModel {
public:
    std::weak_ptr<const Control> grid;
    std::uint64_t revision = 0;
    int rows = 0;
    std::vector<stage::GridColumn> columns;
    stage::TextStyle cellStyle, headerStyle;
    // Made once per style, not for every cell the view draws.
    QFont cellFont = fontOf(cellStyle), headerFont = fontOf(headerStyle);

    static const std::vector<stage::GridColumn>& columnsOf(const Control& c, bool ahead) {
        return ahead && c.columns.empty() ? c.columnsAhead : c.columns;
    }
    bool current(const Control& c, bool ahead) const {
        auto sameStyle = [](const stage::TextStyle& a, const stage::TextStyle& b) {
            return a.font == b.font && a.size == b.size && a.bold == b.bold && a.centred == b.centred;
        };
        // (With no row before or now, another revision of its rows shows the
        // same table: an empty history asked for again resets nothing.)
        const bool sameRows = revision == c.revision || (rows == 0 && c.rows.empty());
        return grid.lock().get() == &c && sameRows && rows == static_cast<int>(c.rows.size()) &&
               sameColumns(columns, columnsOf(c, ahead)) && sameStyle(cellStyle, c.style) && sameStyle(headerStyle, c.headerStyle);
    }
    void set(const Control& c, bool ahead) {
        beginResetModel();
        grid = std::static_pointer_cast<const Control>(hold(const_cast<Control*>(&c)));
        revision = c.revision;
        rows = static_cast<int>(c.rows.size());
        columns = columnsOf(c, ahead);
        cellStyle = c.style;
        headerStyle = c.headerStyle;
        cellFont = fontOf(cellStyle);
        headerFont = fontOf(headerStyle);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rows || index.column() >= static_cast<int>(columns.size())) return {};
        switch (role) {
            case Qt::DisplayRole: {
                auto c = grid.lock();
                if (!c || index.row() >= static_cast<int>(c->rows.size())) return {};
                return gridCellText(c->rows[index.row()], columns[index.column()].key);
            }
            case Qt::FontRole: return cellFont;
            case Qt::TextAlignmentRole:
                return int((cellStyle.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size())) return {};
        switch (role) {
            case Qt::DisplayRole: return QString::fromStdString(columns[section].header);
            case Qt::FontRole: return headerFont;
            case Qt::TextAlignmentRole:
                return int((headerStyle.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            default: return {};
        }
    }
};

// A grid's cells drawn straight in the table's colours: the styled drawing
// of a cell costs most of a table's paint, and a scrolled table paints every
// cell it shows. What the style adds to a cell it draws: the current cell
// with the focus keeps the styled drawing for its focus frame.
// A cell's text is laid out once and kept while its text, font and width
// stay (a scroll step shows mostly the cells of the step before). Kept for
// about the cells of a few screens: past that, those drawn least recently
// go, so that the cells still shown are not laid out again while a long
// table scrolls through.
std::uint64_t g_cellTextsLaidOut = 0;  // see StageView::cellTextsLaidOut
constexpr std::size_t kCellTextsKept = 4096;

class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QColor text, selectedText, selectedFill;
    int margin = 3;  // the style's text margin, set with the colours

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        if (o.state & QStyle::State_HasFocus) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const bool selected = o.state & QStyle::State_Selected;
        if (selected) p->fillRect(o.rect, selectedFill);
        if (o.text.isEmpty()) return;
        const QRect r = o.rect.adjusted(margin, 0, -margin, 0);
        LaidOut& t = laidOut_.take((static_cast<std::uint64_t>(index.row()) << 16) | (index.column() & 0xFFFF));
        if (t.width != r.width() || t.source != o.text || t.font != o.font) {
            ++g_cellTextsLaidOut;
            t.source = o.text;
            t.width = r.width();
            t.font = o.font;
            layOutCellText(t.shown, o.text, o.font, o.fontMetrics, o.textElideMode, r.width());
        }
        // Placed as a text drawn into the cell's rectangle is placed.
        const QSizeF size = t.shown.size();
        qreal x = r.x();
        if (o.displayAlignment & Qt::AlignHCenter) x += (r.width() - size.width()) / 2;
        else if (o.displayAlignment & Qt::AlignRight) x += r.width() - size.width();
        p->setFont(o.font);
        p->setPen(selected ? selectedText : text);
        // A line of the font's height, centred down the cell, an odd pixel left above it.
        p->drawStaticText(QPointF(x, r.y() + (r.height() - o.fontMetrics.height() + 1) / 2), t.shown);
    }

private:
    struct LaidOut {
        QString source;
        QFont font;
        int width = -1;
        QStaticText shown;
    };
    mutable KeptByUse<std::uint64_t, LaidOut> laidOut_{kCellTextsKept};  // by row and column
};

// A widget shown asks for all of it to be drawn a turn of the loop later
// (its parts' and then its own update, posted): after the paint that shows
// it has drawn it, so that a table's kept picture of itself is made again
// whole. Asked at once, before that paint, it is drawn once.
void drawnAsShown(QWidget& w) {
    for (QWidget* part : w.findChildren<QWidget*>()) QCoreApplication::sendPostedEvents(part, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(&w, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(&w, QEvent::UpdateRequest);
}

// Whether a control takes input once the panel prepared while hidden that
// holds it shows (a widget made ahead is made as it will show).
bool takesInputAsShown(const Control& c) {
    for (const Control* a = &c; a; a = a->parent())
        if (!a->armed || (!a->visible && !a->preparedHidden)) return false;
    return true;
}

// The move and resize events a widget's parts wait for (their geometry set
// while the widget was hidden), sent as Qt sends them before it first draws
// the widget.
void sendPendingGeometry(QWidget& w) {
    for (QWidget* part : w.findChildren<QWidget*>()) {
        if (part->testAttribute(Qt::WA_PendingMoveEvent)) {
            QMoveEvent moved(part->pos(), part->pos());
            QCoreApplication::sendEvent(part, &moved);
            part->setAttribute(Qt::WA_PendingMoveEvent, false);
        }
        if (part->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent resized(part->size(), QSize());
            QCoreApplication::sendEvent(part, &resized);
            part->setAttribute(Qt::WA_PendingResizeEvent, false);
        }
    }
}

// A grid's table. A scroll moves what stays and draws the rows it brings
// in. The table draws a cell's lines across the area it draws, and to the
// painter a line no longer than a pixel is none: an area one pixel thin (a
// step of a pixel) is drawn as two, clipped to the one.
class GridTable : public QTableView {
public:
    // Its columns sized: the table laid out and drawn again with the next
    // paint (what it does on a timer of its own a turn after each column's
    // resize, drawing all of it again then).
    void columnsSized() {
        updateGeometries();
        viewport()->update();
    }
    // Runs as it or its viewport is resized (a scroll bar that came or went
    // changes the viewport's width), before it is drawn at that size.
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QTableView::resizeEvent(e);
        if (resized) resized();
    }
    void paintEvent(QPaintEvent* e) override {
        bool thin = false;
        for (const QRect& r : e->region()) thin = thin || r.width() == 1 || r.height() == 1;
        if (!thin) return QTableView::paintEvent(e);
        QRegion drawn;
        for (const QRect& r : e->region())
            drawn += r.adjusted(0, 0, r.width() == 1 ? 1 : 0, r.height() == 1 ? 1 : 0);
        QPaintEvent wider(drawn);
        QTableView::paintEvent(&wider);
    }
    // The cells have no look of their own under a resting pointer, so a
    // scroll looks up no row under it (each such look draws two rows again).
    void verticalScrollbarValueChanged(int value) override {
        if (value == verticalScrollBar()->maximum() && model() && model()->canFetchMore(rootIndex()))
            model()->fetchMore(rootIndex());
    }
};

// A table's scroll bar, drawn again on a move only when what it shows
// moves: its slider's place, or an end reached (a long list's slider moves a
// pixel in many steps, and each step would draw the bar again). What it
// drew last is kept at its paint, so a paint due draws the bar as it is.
class GridScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override {
        if (change == SliderValueChange && shown() == drawn_) return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* e) override {
        drawn_ = shown();
        QScrollBar::paintEvent(e);
    }

private:
    struct Shown {
        QRect slider;
        bool atMinimum = false, atMaximum = false;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const {
        QStyleOptionSlider o;
        initStyleOption(&o);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
    }
    Shown drawn_{QRect(-1, -1, 0, 0)};
};

}  // namespace

// ------------------------------------------------------------------ overlays
// A grid's table covered in part by what is drawn after it (its control
// drawn with the stage meanwhile) is kept shown but unseen, fully
// transparent: the graphics view neither draws it nor finds it under the
// pointer, and it keeps its picture of itself, which hiding it throws away,
// so that it shows again without being drawn anew. Other widgets are hidden.
static bool standsOver(const QGraphicsProxyWidget& proxy) { return proxy.isVisible() && proxy.opacity() > 0; }

// A widget's item on the scene that counts each change of its place, turn,
// size, showing and opacity into changes (what decides where it stands
// over the stage, see paintsAlone).
class WidgetItem : public QGraphicsProxyWidget {
public:
    explicit WidgetItem(std::uint64_t& changes) : changes_(changes) {
        setFlag(ItemSendsGeometryChanges);
        QObject::connect(this, &QGraphicsWidget::geometryChanged, [this] { ++changes_; });
    }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override {
        switch (change) {
            case ItemPositionHasChanged:
            case ItemTransformHasChanged:
            case ItemRotationHasChanged:
            case ItemScaleHasChanged:
            case ItemTransformOriginPointHasChanged:
            case ItemVisibleHasChanged:
            case ItemOpacityHasChanged:
            case ItemParentHasChanged:
            case ItemSceneHasChanged: ++changes_; break;
            default: break;
        }
        return QGraphicsProxyWidget::itemChange(change, value);
    }

private:
    std::uint64_t& changes_;
};

struct Overlay {
    std::weak_ptr<Control> control;
    Kind kind = Kind::Input;
    QGraphicsProxyWidget* proxy = nullptr;
    QWidget* widget = nullptr;
    GridModel* model = nullptr;
    GridDelegate* cells = nullptr;
    bool syncing = false;
    QString css;
    int lastWidth = -1;
    bool seen = false;
    bool synced = false;  // synced once at least, at place z
    int z = -1;
    bool skinned = false;  // an input over artwork (its widget's palette, font and margins are its own)
    // A table made ahead with its picture of itself (see parkAway): shown
    // unseen away from the stage till its control shows; its picture not
    // drawn yet.
    bool away = false;
    bool pictureDue = false;
    Qt::FocusPolicy focusWhenShown = Qt::NoFocus;  // (away, it takes no focus)
};

// A drop-down, stepper or input whose control left the screen keeps its
// widget, made and styled, for the next control of its kind that shows (a
// date picker's month list and year stepper come anew at each opening).
constexpr std::size_t kSparesKept = 4;

class StageItem;

namespace {
std::uint64_t g_straightPaints = 0;  // see StageView::straightPaints
std::uint64_t g_straightPixels = 0;
std::uint64_t g_straightPutDowns = 0;  // see StageView::straightPutDowns
}  // namespace

// How close to the interval's end a frame takes its look (longer than a
// frame, so that one of them always does).
constexpr int kIntervalNearMs = 50;

struct StageView::Impl {
    StageView& view;
    stage::Stage& stage;
    std::uint64_t widgetItemChanges = 0;  // of every widget's item (see WidgetItem; before the scene that holds them)
    QGraphicsScene scene;
    StageItem* item = nullptr;
    QStyleOptionGraphicsItem straightOption;  // a paint of the stage alone's (see paintEvent)
    KeptCaret caret;  // a field's blinks as shown (see paintEvent)
    bool inPaintAlone = false;  // inside such a paint
    QTimer ticker;
    QTimer longPress;
    // Once a screen has been drawn, the poses of its animations are
    // rasterised a few at a time between the loop's other events, so that
    // none is made inside a frame when it first shows.
    QTimer prepare;
    bool prepareDue = false;
    // The pass under way: where its pictures and its widgets stopped,
    // whether its pictures are all made, the logic's count as it began, and
    // whether it is the one more pass that follows logic run during one.
    static constexpr double kPrepareBudgetMs = 2;
    stage::WalkPlace artPlace, widgetsPlace;
    bool artPrepared = false;
    std::uint64_t prepareLogic = 0;
    bool prepareAgain = false;
    void preparePause();
    // Grids whose tables took rows: the lines they draw with the stage (see
    // drawGridLinesAhead) made in the pauses that follow, a few at each, the
    // loop seen idle between two: the grid and its next line.
    struct LinesAhead {
        std::weak_ptr<const Control> grid;
        int next = 0;
    };
    std::vector<LinesAhead> linesAhead;
    QTimer linesAheadTimer;
    static constexpr double kLinesAheadBudgetMs = 0.25;
    void drawLinesAhead(const std::weak_ptr<Control>& grid);
    void linesAheadPause();
    void startPreparing();
    std::unique_ptr<QObject> coreWatch;  // queues a refresh after every event that may reach the core
    int lastScreen = 0;
    bool refreshQueued = false;
    // A table kept away with its picture came back to its place in this
    // refresh (see parkAway).
    bool tableBack = false;
    // A refresh that draws its changes before it returns (refreshNow), and
    // the object whose events are followed by one.
    bool paintNow = false;
    const QObject* refreshedAfter = nullptr;
    bool refreshComing = false;  // inside an event of refreshedAfter
    bool refreshPosted = false;  // a refresh call waits in the loop
    QRegion drawNow;  // painted at the end (refreshNow), once all is known
    // drawNow is the whole areas of one marking alone (see markChanges),
    // joined as far as they go.
    bool drawNowWhole = false;
    std::vector<QRect> markedOnView;  // markChanges', kept for its storage
    WholeAreasKept wholeKept;
    // The areas whose paints put down what changed there from what they
    // learnt, as whole areas are joined (see roundsFollowed; kept for its
    // storage).
    std::vector<QRect> followedAreas;
    // A frame's region while an update the window waited for is delivered
    // ahead of it (see showFrame).
    const QRegion* frameWaiting = nullptr;
    // The areas in the window of its widgets shown but the viewport and those
    // that hold it (see paintsStraight), as the last walk of them found
    // them: kept till a widget is shown, hidden, moved, resized, restacked
    // or given or taken a child (coreWatch sees each), and for that window
    // and viewport alone.
    mutable std::vector<QRect> overViewport;
    mutable const QWidget* overViewportOf[2] = {nullptr, nullptr};
    mutable bool overViewportKnown = false;
    void learnOverViewport() const;
    // The next refresh walks the whole screen: set by whatever asks for a
    // refresh but the animation frames and the loop's timer.
    bool walkDue = true;
    // The logic's count (core/logic_mark.h) when the screen was last walked
    // whole: while it stays, only the controls the stage's animation moved
    // can look otherwise.
    std::uint64_t logicWalked = 0;
    std::vector<ControlPtr> moved;
    bool posesOnly = false;  // inside lookAtMoved: only the animation's poses changed since the last walk
    int framesUnseen = 0;  // see StageView::framesUnseen
    std::function<void()> beforeOutside;
    bool screenWatched = false;
    // Widget kinds drawn with the stage instead of by their widgets (see
    // coveredWidgets), for the look they were found at.
    std::set<const Control*> drawnWidgets;
    // What each control of the shown screen looked like when it was last
    // drawn: its own look, the area its subtree covers on the stage (never
    // smaller than what it drew), and the refresh that last drew it anew.
    struct Look {
        std::uint64_t own = 0;
        std::uint64_t drawing = 0;  // what it draws itself (its own look but its children's coming and going)
        QRectF area;
        std::uint64_t redrawn = 0;
        std::uint64_t seen = 0;
        // Where it came in the drawing order at the last refresh, and the
        // last place its subtree took.
        int order = 0, last = 0;
        // Its children's looks, by their places among its children, as
        // they were at the last refresh (each taken only for the same
        // control): the walk over an unchanged tree, and a paint's areas of
        // the screen's children, look nothing up. Each is the table's look
        // of that control, there as long as this one is (a hidden control
        // holds none: their looks leave the table while it is hidden).
        std::vector<std::pair<const Control*, Look*>> kids;
        // The paint after which its cover was last looked for while unknown
        // (a raster that tells it is made by a paint).
        std::uint64_t coverTried = 0;
        // Where it hides what is drawn before it (fully opaque artwork, on
        // the stage), once known.
        enum class Cover { Unknown, No, Yes } cover = Cover::Unknown;
        // Its area is the whole turned frame of a picture looked at before
        // any raster of it told how far its paint reaches (a wheel on a
        // screen not drawn yet): worked out again after the next paint.
        bool reachGuessed = false;
        std::uint64_t reachTried = 0;
        // Its area is the very pixels it paints (a picture alone, with
        // nothing of its own: see drawnArea), no margin round it.
        bool exact = false;
        // What its own look and its drawing were last worked out from at a
        // walk (see compare): an unchanged control's are not worked out again.
        KeptLook kept;
        // (What the walk over an unchanged tree reads comes first, above.)
        std::vector<QRectF> covers;
        // What it was drawn anew with last: where its parent's coordinates
        // (a scroll pane's content's) lie on the stage, how much the
        // controls above let through and whether a scroll pane holds it.
        // They hold till it is drawn anew: no control above it changes
        // without drawing it anew with all it holds.
        QTransform parentOnStage;
        double opacity = 1;
        bool inPane = false;
        // The shapes it was drawn anew in (see drawnShape), the latest
        // last, each by its fingerprint: a clip's poses, a text put at one
        // place after another work theirs out once.
        struct Shaped {
            std::uint64_t key;
            DrawnShape shape;
        };
        std::vector<Shaped> shapes;
        QRectF coverBounds;  // round its covers
        // A clip the stage's animation moves: its own look, its drawing and
        // its shape at each of its poses (by pose, from the first), as it
        // looks while only its pose changes. Between two walks of the
        // screen no logic runs and a pose changes nothing else of it; each
        // look worked out whole (a walk's) checks the one kept for the pose
        // it holds, and all are dropped when they differ or none was kept
        // for it.
        struct AtPose {
            std::uint64_t own = 0, drawing = 0;
            bool known = false, shaped = false;
            DrawnShape shape;
        };
        std::vector<AtPose> atPose;
        // Its poses' steps (Control::poseSteps) when its own look and its
        // drawing were last taken, and the shape among shapes it was drawn
        // in then (-1: none kept): while only the animation runs, one whose
        // pose did not move since looks as it did.
        std::uint64_t steps = 0;
        int shapeUsed = -1;
        // A drawing layer's lines when it was drawn anew, and the look of
        // all else it draws by (see ownLookBesidesLines): one that changed
        // its lines alone (a clock's face losing a spoke) is drawn again
        // only where they differ.
        std::vector<stage::Line> lines;
        std::uint64_t besidesLines = 0;
    };
    std::unordered_map<const Control*, Look> looks;
    // The controls a walk of the screen goes through, in its order, each
    // with its look and the place after all it holds, as the last walk found
    // them: the next walk goes down the list, with no table looked up and no
    // call of its own for each control. Kept while every control of it is
    // where it was: a control's children come and go only with its own look
    // changed (see compare), which is looked at before any of them.
    struct InOrder {
        const Control* control;
        Look* look;
        std::uint32_t end;     // the place after its subtree
        std::uint32_t parent;  // its parent's place (the top's: its own)
        bool widget;           // a grid, drop-down or stepper (see coverable)
    };
    std::vector<InOrder> inOrder;
    bool inOrderKept = false;
    // The walk's controls whose subtrees it is in, each with whether the
    // area of its subtree is new (see walkInOrder).
    std::vector<std::pair<std::uint32_t, bool>> inOrderOpen;
    // The walk down the list (true), or none when no list is kept.
    bool walkInOrder(const Control& root);
    // The list made anew from the looks' children (false when one of them
    // does not hold its control's children as they are), and the part of
    // it from at on checked against them.
    bool learnInOrder(const Control& c, Look& look, std::uint32_t parent);
    bool inOrderHolds(std::uint32_t at);
    // Walks of the whole screen (a look seen at the last is on the screen),
    // and refreshes of any kind (a look drawn anew at this one).
    std::uint64_t refreshes = 0;
    std::size_t seenLooks = 0;  // looks seen at this walk
    void see(Look& l) {
        if (l.seen == refreshes) return;
        l.seen = refreshes;
        ++seenLooks;
    }
    std::uint64_t passes = 0;
    std::uint64_t paints = 0;
    // While a frame of the animation alone is drawn, the walk it follows (see
    // PaintOptions::stillSince); 0 otherwise.
    std::uint64_t frameSince = 0;
    // This refresh: the drawing order reached, what changed (with the order
    // after the changed subtree) and what hides what.
    int order = 0;
    struct Changed {
        QRectF area;
        int after;
        bool exact = false;  // the area is what was or is painted there, no margin round it
    };
    std::vector<Changed> changes;
    struct Hider {
        int order;
        const std::vector<QRectF>* areas;
        const Control* control;
        QRectF bounds;  // round the areas
        RectEdges edges{bounds};  // (bounds met against every change)
    };
    std::vector<const QRectF*> reaching;  // hidden()'s, kept for its storage
    std::vector<Hider> hiders;
    // What fully opaque artwork covered at the last refresh, by the control
    // that drew it: there the plain background is not filled under it.
    // With the place in the drawing order of the control that drew it.
    struct Opaque {
        std::weak_ptr<const Control> control;
        QRectF area;
        int order;
        const Control* at;  // the control it was taken for (while alive, the one held)
    };
    std::vector<Opaque> opaque;
    // The place in the drawing order of the last picture that hides all of
    // a stage area (0: none, or not known while a change waits for its
    // refresh): what is drawn before it there is not seen.
    int coverOf(const QRectF& area) const;
    // The parts a paint of one device area is drawn in when a fully opaque
    // picture hides at least half of it but not all: the device's pixels of
    // it the picture covers whole, then each rectangle round them (none: the
    // area is drawn whole).
    // order: the picture's place in the drawing order.
    std::vector<QRect> aroundCover(const QRect& area, const QTransform& toDevice, int* order);
    // The device's pixels of a stage area that fully opaque artwork drawn
    // after the control of a look hides (toDevice: the stage's onto them).
    QRegion hiddenAfter(const Look& look, const QRectF& area, const QTransform& toDevice);
    bool coverStands(const Opaque& o);
    void fillBackground(QPainter& p, const QRectF& exposed);
    bool drawnAsLooked(const Control& c);
    int coverableWidgets = 0;   // visible grids, drop-downs and steppers met
    // Their looks, this refresh: what covers them is worked out again only
    // when one of them was drawn anew, a control left the screen or a
    // change is drawn over one of them.
    std::vector<const Look*> coverable;
    bool coverStale() const;
    struct Dirty {
        QRectF area;
        bool exact;  // as Changed's
    };
    std::vector<Dirty> dirty;  // stage areas to draw again, this refresh
    bool tableChanged = false;  // a grid its table draws changed, this refresh (see compare)
    bool syncAll = true;        // every widget is synced at the next refresh
    std::map<const Control*, std::shared_ptr<Overlay>> overlays;
    std::vector<std::shared_ptr<Overlay>> spares;  // widgets of controls gone, hidden, for reuse
    std::vector<std::weak_ptr<const Control>> sparesMadeFor;  // the controls of partsAhead served
    std::function<void()> previousOnChange;

    // Pointer state.
    std::weak_ptr<Control> pressed;
    std::weak_ptr<Control> hovered;
    std::weak_ptr<Control> dragPane;
    QPointF pressStage;
    QPoint pressScreen;
    double dragStartScroll = 0;
    bool pointerDown = false;
    bool movedFar = false;
    bool longPressed = false;
    bool dragging = false;

    Impl(StageView& v, stage::Stage& s) : view(v), stage(s) {}

    Control& root() { return stage.shown(); }
    // Whether c is the screen shown or one of the controls it holds (null: no).
    bool onScreen(const Control* c) {
        for (; c; c = c->parent())
            if (c == &root()) return true;
        return false;
    }

    // ---- pointer
    void hoverTo(Control* target) {
        ControlPtr old = hovered.lock();
        if (old.get() == target) return;
        hovered = hold(target);
        if (old) dispatchChain(old.get(), Event::Out);
        if (target) dispatchChain(target, Event::Over);
        queueRefresh();
    }

    Control* paneAt(QPointF p) {
        for (Control* c = topmostDrawnAt(root(), p); c; c = c->parent())
            if (c->kind() == Kind::ScrollPane) return c;
        return nullptr;
    }

    void press(QPointF p, QPoint screenPos, Qt::MouseButton button) {
        if (QGraphicsItem* f = scene.focusItem()) f->clearFocus();
        Control* target = hitTest(root(), p);
        if (button == Qt::RightButton) {
            if (target) dispatchChain(target, Event::Secondary);
            return;
        }
        if (button != Qt::LeftButton) return;
        pointerDown = true;
        movedFar = longPressed = dragging = false;
        pressStage = p;
        pressScreen = screenPos;
        pressed = hold(target);
        Control* pane = paneAt(p);
        dragPane = hold(pane);
        dragStartScroll = pane ? pane->scrollY : 0;
        hoverTo(target);
        if (target) dispatchChain(target, Event::Press);
        longPress.start(kLongPressMs);
        queueRefresh();
    }

    void move(QPointF p, QPoint screenPos) {
        if (!pointerDown) {
            hoverTo(hitTest(root(), p));
            return;
        }
        if (!movedFar && (screenPos - pressScreen).manhattanLength() > kMoveSlopPx) {
            movedFar = true;
            longPress.stop();
        }
        if (movedFar) {
            ControlPtr pane = dragPane.lock();
            if (const double most = pane ? maxScrollY(*pane) : 0; most > 0) {
                dragging = true;
                const double dy = (p - pressStage).y();
                pane->scrollY = std::clamp(dragStartScroll - dy, 0.0, most);
                pane->touch();
                queueRefresh();
            }
        }
        hoverTo(hitTest(root(), p));
    }

    void release(QPointF p, Qt::MouseButton button) {
        if (button != Qt::LeftButton || !pointerDown) return;
        pointerDown = false;
        longPress.stop();
        Control* under = hitTest(root(), p);
        ControlPtr was = pressed.lock();
        pressed.reset();
        if (under) dispatchChain(under, Event::Release);
        if (under && was && under == was.get() && !longPressed && !dragging) dispatchChain(under, Event::Click);
        queueRefresh();
    }

    void onLongPress() {
        if (!pointerDown || movedFar) return;
        longPressed = true;
        if (ControlPtr c = pressed.lock(); c && c->takesInput()) dispatchChain(c.get(), Event::Secondary);
        queueRefresh();
    }

    void wheel(QPointF p, int delta) {
        if (Control* pane = paneAt(p)) {
            pane->scrollY = std::clamp(pane->scrollY - delta / 120.0 * 40.0, 0.0, maxScrollY(*pane));
            pane->touch();
            queueRefresh();
        }
    }

    // Posted to the view itself, which the watch of the core's events
    // passes over (a zero timer is an event of a timer object of its own,
    // which the watch would take for the core's).
    // walk: the refresh walks the whole screen (the view's own events: a
    // touch, a widget's change); false: it may look only at what the
    // stage's animation moved, when no logic ran since the last walk.
    // Inside an event of refreshedAfter, whose handler refreshes at its
    // end, a refresh is only marked due (the loop's tasks change the stage
    // at every animation frame: no call is posted, nor a wake-up, for it).
    void queueRefresh(bool walk = true) {
        if (walk) walkDue = true;
        refreshQueued = true;
        if (!refreshComing) postRefresh();
    }
    void postRefresh() {
        if (refreshPosted || !refreshQueued) return;
        refreshPosted = true;
        // (A refresh in between, the one after the loop's tasks most
        // often, did what it was posted for.)
        QMetaObject::invokeMethod(&view, [this] {
            refreshPosted = false;
            if (refreshQueued) refresh(false);
        }, Qt::QueuedConnection);
    }

    // walk: the whole screen whatever ran (a caller's refresh, the interval).
    void refresh(bool walk = true);
    // Puts a frame's region (refreshNow's) on the screen before it returns:
    // straight on the window's backing store where that is the same as the
    // view's repaint (see paintsStraight), else by the repaint.
    void showFrame(const QRegion& region);
    bool paintsStraight(const QRegion& region) const;
    // A paint of the region that meets no widget shown over the stage (and
    // is less than the whole view): the stage drawn straight by the painter
    // on the view's pixels (see StageView::paintEvent).
    bool paintsAlone(const QRegion& region) const;
    // The areas on the view of the widgets standing over the stage, by
    // their overlays, as paintsAlone last worked them out: kept while no
    // widget's item changed, the same overlays are there and the view's
    // transform is the one they were worked out for.
    mutable std::vector<std::pair<const Overlay*, QRect>> standing;
    mutable std::uint64_t standingAt = std::numeric_limits<std::uint64_t>::max();
    mutable QTransform standingBy;
    void paintAlone(QPainter& painter, const QRegion& region);
    // The stage area such a paint of the region through the view's
    // transform toView draws (the item's exposed area).
    QRectF exposedBy(const QRegion& region, const QTransform& toView) const;
    // A frame's region whose every area puts down only what it learnt
    // (see knowsComingRound), put down on the window's pixels with no
    // painter; false, nothing put down, where any area needs drawing or
    // the device's pixels cannot be written in place.
    bool putDownAlone(const QRegion& region, QPaintDevice* device);
    void lookAtMoved();
    int movedUnseen();
    bool unseenAtAnyPose(const Control& c, const Look& look);
    void markChanges();
    // A stage area's pixels on the view (a pixel round it, but for an exact
    // area: see Changed), and pixels of the view to draw again: at the end
    // of this refresh (refreshNow), or by the next paint.
    QRect onView(const QRectF& area, bool exact = false) const;
    void markOnView(const QRegion& marked);
    void syncWidgets(bool left, bool walked);
    void keepOpaque();
    // Both return the control's look (its area: the subtree's); known: its
    // look, when the caller holds it.
    Look& compare(const Control& c, const QTransform* parentOnStage, Look* known = nullptr);
    // What a walk takes of a control whose look is as it was (its place in
    // the drawing order, what it covers, the widget it stands for; widget:
    // it is a grid, a drop-down or a stepper), its area worked out anew
    // where it was guessed (areaNew set); false when it is hidden (none of
    // its children is looked at).
    bool takeUnchanged(const Control& c, Look& look, bool widget, bool& areaNew);
    // at: what is kept of its look at the pose it holds (see Look::atPose),
    // when known.
    Look& redraw(const Control& c, const QTransform& parentOnStage, double opacity, bool inPane,
                 Look* known = nullptr, Look::AtPose* at = nullptr);
    // A look worked out whole: checked against the one kept for its pose.
    static void checkAtPose(const Control& c, Look& look, std::uint64_t own, std::uint64_t drawing);
    void learnCover(const Control& c, Look& look, const QTransform& onStage, double opacity, bool inPane,
                    const DrawnShape* shown = nullptr);
    DrawnShape& shapeOf(const Control& c, Look& look, bool known, Look::AtPose* at = nullptr);
    DrawnShape loose;  // shapeOf's, when it keeps none
    bool hidden(const Changed& ch);
    void markDirty(const QRectF& r, bool exact);
    bool changedOver(const Control& c) const;
    // walked: the list of the walk (inOrder) holds the screen as it is.
    void syncOverlays(bool walked);
    // The fields synced by this refresh (a key typed, a panel of them
    // shown), and whether any other widget was synced or hidden by it.
    std::vector<QPointer<QWidget>> fieldsSynced;
    bool othersSynced = false;
    // What the fields synced ask to draw again (posted: it came after the
    // refresh's paint, and drew their areas a second time) is marked on
    // the view now, once the refresh has worked out its own changes, and
    // joins their paint. Only when fields alone were synced: the scene's
    // marking of a page's tables, joined, changed what its opening paints.
    void joinFieldUpdates();
    Overlay& overlayFor(Control& c);
    void release(std::shared_ptr<Overlay> o);
    std::shared_ptr<Overlay> spareFor(const Control& c);
    // ahead: the widget of a control still hidden, made ready for its
    // first showing (styled, polished) and left hidden.
    void syncOverlay(Overlay& o, Control& c, int z, bool ahead = false);
    void sizeTable(Overlay& o, const Control& c);
    void sizeColumns(Overlay& o);
    void parkAway(Overlay& o, bool pictureDue = true);
    void backFromAway(Overlay& o);
    void drawAway(Overlay& o);
    bool prepareWidgets(double budgetMs);
    bool occluded(const Control& c);
    std::set<const Control*> coveredWidgets();
};

class StageItem : public QGraphicsItem {
public:
    explicit StageItem(StageView::Impl& impl) : impl_(impl) {
        setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
        setAcceptHoverEvents(true);
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);  // the exposed area comes with each paint
    }
    QRectF boundingRect() const override { return {0, 0, stage::kDesignWidth, stage::kDesignHeight}; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget*) override {
        ++impl_.paints;
        if (impl_.prepareDue) {
            impl_.prepareDue = false;
            impl_.startPreparing();
            impl_.prepare.start(2);  // a pause between two turns: the loop is seen idle between them
        }
        const QRectF exposed = option ? option->exposedRect : QRectF();
        const QRegion region = p->paintEngine() ? p->paintEngine()->systemClip() : QRegion();
        eachArea(region, p->deviceTransform(), exposed,
                 [this, p](const QRectF& area, bool clip, const QRect& device, int under) {
                     paintArea(*p, area, clip, device, under);
                 });
    }

    // The areas a paint of the region (the device's pixels it may reach,
    // through toDevice) over the exposed stage area draws each on its own,
    // each handed to draw (as paintArea takes it).
    template <typename Draw>
    void eachArea(const QRegion& region, const QTransform& toDevice, const QRectF& exposed, Draw&& draw) {
        // Changes far apart (a text at the top, a wheel below) come as one
        // region of several areas: each is drawn on its own, not all that
        // lies between them.
        bool ok = false;
        const QTransform toStage = toDevice.inverted(&ok);
        const std::vector<QRect> areas = region.rectCount() > 1 ? areasOf(region) : std::vector<QRect>();
        // All of the view, most of which an opaque picture hides, but not all
        // (a page over the screen, see-through at its edges): the picture's
        // part and each part round it drawn on its own, so that what it hides
        // is left out under it and what shows round it is drawn only there.
        // (A smaller area is drawn whole: a clip playing its round there is
        // put down from its changes in all of it. While a refresh waits, the
        // looks of the last refresh, which a part's drawing goes by, may no
        // longer hold: a control moved into the page since would be missed.)
        if (!exposed.isEmpty() && ok && !impl_.refreshQueued && region.rectCount() == 1 &&
            region.boundingRect().contains(impl_.view.viewport()->rect())) {
            int cover = 0;
            const std::vector<QRect> parts = impl_.aroundCover(region.boundingRect(), toDevice, &cover);
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const QRectF area = toStage.mapRect(QRectF(parts[i])) & exposed;
                if (!area.isEmpty()) draw(area, true, parts[i], i == 0 ? cover : 0);
            }
            if (!parts.empty()) return;
        }
        if (exposed.isEmpty() || !ok || areas.size() < 2 || areas.size() > 24) {
            draw(exposed, false, region.rectCount() == 1 ? region.boundingRect() : QRect(), 0);
            return;
        }
        // (What of an area the region leaves out, a widget lies over.)
        roundsFollowed(impl_.followedAreas);
        for (const QRect& r : joined(areas, impl_.followedAreas)) {
            const QRectF area = toStage.mapRect(QRectF(r)) & exposed;
            if (!area.isEmpty()) draw(area, true, r, 0);
        }
    }

    // True when a paint of the region through toDevice over the exposed
    // stage area would only put down what its areas learnt (see
    // knowsComingRound): each area is then kept to be put down.
    bool knownAreas(const PaintTarget& t, const QRectF& exposed) {
        bool known = true;
        eachArea(t.clip, t.onDevice, exposed, [&](const QRectF& area, bool clip, const QRect& device, int under) {
            if (known)
                withOptions(t.onDevice, area, clip, under, nullptr, [&](PaintOptions& o, Asked* asked) {
                    known = asked && knowsComingRound(t, impl_.root(), o, device);
                });
        });
        return known;
    }

    // Draws what reaches the exposed stage area (empty: all of it), clipped to
    // it; device: the area of the device's pixels that this paint draws all
    // of (empty: not known); under: the place in the drawing order of an
    // opaque picture found standing over all of it (0: looked up).
    void paintArea(QPainter& p, const QRectF& exposed, bool clip, const QRect& device, int under = 0) {
        withOptions(p.deviceTransform(), exposed, clip, under, &p, [&](PaintOptions& o, Asked* asked) {
            if (!asked) {
                paintComingRound(p, impl_.root(), o, QRect(), [] {});  // (the table draws there)
                return;
            }
            // Only the view's own paints (no widget drawn over what they draw)
            // may be drawn from the changes of looks that come round again.
            // (Kept to the exposed area only when it draws: pixels put down from
            // changes are put down without the painter.)
            paintComingRound(p, impl_.root(), o, impl_.inPaintAlone ? device : QRect(), [asked] {
                QPainter& p = *asked->p;
                if (asked->clip) {
                    p.save();
                    p.setClipRect(asked->exposed, Qt::IntersectClip);
                }
                asked->item.impl_.fillBackground(p, asked->exposed.isEmpty() ? asked->item.boundingRect() : asked->exposed);
                paintScreen(p, asked->item.impl_.root(), asked->o);
                if (asked->clip) p.restore();
            });
        });
    }

    // What the callbacks of a paint's options read, held in one place: each
    // of them holds only its address (no copy made on the heap at each paint).
    struct Asked {
        StageItem& item;
        // (The paint asks both of each control it reaches, one after the
        // other: it is looked up once.)
        struct Found {
            const Control* control = nullptr;
            const StageView::Impl::Look* look = nullptr;
        } found;
        QPainter* p;
        const QRectF& exposed;
        QTransform toDevice;
        int cover = 0;
        bool clip;
        PaintOptions& o;
        const StageView::Impl::Look* lookUp(const Control& c) {
            if (found.control != &c) {
                auto it = item.impl_.looks.find(&c);
                found = {&c, it == item.impl_.looks.end() ? nullptr : &it->second};
            }
            return found.look;
        }
    };
    // The options of a paint of the exposed stage area through toDevice (as
    // paintArea's), handed to use with what they read; with none when a
    // grid's table stands over all the area (the table draws there). p:
    // the painter that draws (null: none).
    template <typename Use>
    void withOptions(const QTransform& toDevice, const QRectF& exposed, bool clip, int under, QPainter* p, Use&& use) {
        PaintOptions o;
        o.paint = impl_.paints;
        o.stillSince = impl_.frameSince;
        o.drawWidgetKinds = false;
        o.drawnWidgets = &impl_.drawnWidgets;
        o.movingTextPictures = true;
        o.background = kNightBlue;
        // A grid's table paints all of its area over the stage: under it
        // there is nothing to draw (a scrolled table exposes only itself).
        if (!exposed.isEmpty())
            for (const auto& [k, ov] : impl_.overlays)
                if (ov->kind == Kind::Grid && standsOver(*ov->proxy) &&
                    ov->proxy->sceneBoundingRect().contains(exposed)) {
                    use(o, static_cast<Asked*>(nullptr));
                    return;
                }
        // Only what reaches the exposed area is drawn.
        // The screen's children by the places its look holds their looks
        // at, as the last refresh left them (each the table's look of that
        // same control): no lookup but for one not there.
        // (The list's room is kept from one paint to the next.)
        std::vector<std::pair<const Control*, const QRectF*>> childAreas;
        childAreas.swap(childAreasKept_);
        childAreas.clear();
        Asked asked{*this, {}, p, exposed, toDevice, 0, clip, o};
        if (!exposed.isEmpty() && !exposed.contains(boundingRect())) {
            o.exposed = &exposed;
            o.areaOf = [&asked](const Control& c) -> const QRectF* {
                const auto* look = asked.lookUp(c);
                return look ? &look->area : nullptr;
            };
            if (const StageView::Impl::Look* screen = asked.lookUp(impl_.root())) {
                childAreas.reserve(screen->kids.size());
                for (const auto& [kid, look] : screen->kids)
                    childAreas.emplace_back(look ? kid : nullptr, look ? &look->area : nullptr);
                o.childAreas = &childAreas;
            }
            // What an opaque picture drawn later hides all over the area is
            // left out (the background under a strip, a page under a window).
            // (A panel opened over the screen: the background under it is
            // not read from its file where the panel hides it.)
            o.hiddenAfter = [&asked](const Control& c) {
                const auto* look = asked.lookUp(c);
                StageView::Impl& impl = asked.item.impl_;
                if (!look || look->seen != impl.refreshes || look->order <= 0) return QRegion();
                return impl.hiddenAfter(*look, asked.exposed, asked.toDevice);
            };
            // (One found standing over it while a refresh waits hides what
            // is drawn before it there as surely: what hiddenAfter leaves
            // out under it is so.)
            if ((asked.cover = std::max(impl_.coverOf(exposed), under))) {
                o.hiddenBefore = [&asked](const Control& c) {
                    const auto* look = asked.lookUp(c);
                    if (!look || look->seen != asked.item.impl_.refreshes || look->order <= 0)
                        return PaintOptions::Hidden::No;
                    if (look->last < asked.cover) return PaintOptions::Hidden::All;
                    return look->order < asked.cover ? PaintOptions::Hidden::Own : PaintOptions::Hidden::No;
                };
            }
        }
        use(o, &asked);
        childAreas.swap(childAreasKept_);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        e->accept();
        impl_.press(e->pos(), e->screenPos(), e->button());
    }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* e) override {
        e->accept();
        impl_.press(e->pos(), e->screenPos(), e->button());
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override {
        e->accept();
        impl_.move(e->pos(), e->screenPos());
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
        e->accept();
        impl_.release(e->pos(), e->button());
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override { impl_.move(e->pos(), e->screenPos()); }
    void hoverLeaveEvent(QGraphicsSceneHoverEvent*) override {
        if (!impl_.pointerDown) impl_.hoverTo(nullptr);
    }
    void wheelEvent(QGraphicsSceneWheelEvent* e) override {
        e->accept();
        impl_.wheel(e->pos(), e->delta());
    }
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* e) override { e->accept(); }

private:
    StageView::Impl& impl_;
    std::vector<std::pair<const Control*, const QRectF*>> childAreasKept_;  // (see paintArea)
};

// A refresh compares the look of every control with the one drawn and has
// only the areas of what changed drawn again: a control whose own look
// changed is drawn again with all it holds, over the area it covered and
// the area it covers now. The widgets are synced only when something changed.
void StageView::Impl::refresh(bool walk) {
    refreshQueued = false;
    ++passes;
    drawNow = QRegion();
    drawNowWhole = false;
    dirty.clear();
    changes.clear();
    tableChanged = false;
    const std::uint64_t logic = core::logicRuns();
    // A frame drawn in its timer's event close to the interval's end takes
    // the interval's look at the whole screen itself: while frames run, the
    // interval's timer never wakes the loop.
    const bool intervalNear = paintNow && ticker.isActive() && ticker.remainingTime() <= kIntervalNearMs;
    const bool onlyMoved = stage.takeAnimated(moved) && !walk && !walkDue && !syncAll && logic == logicWalked &&
                           stage.current() == lastScreen && !intervalNear;
    walkDue = false;
    framesUnseen = 0;
    if (onlyMoved) {
        lookAtMoved();
        // (Each frame moves every clip that plays: with none moved, nothing
        // tells what the next frames move.)
        if (!moved.empty() && dirty.empty() && drawNow.isEmpty()) framesUnseen = movedUnseen();
        // (Whole areas: what plays round and round may be put down from
        // what changed in them.)
        // (Whole as markChanges left it, unless more was marked besides.)
        if (!drawNow.isEmpty()) {
            // (Its paints are of the animation alone since the last walk.)
            struct Since {
                std::uint64_t& at;
                ~Since() { at = 0; }
            } since{frameSince = refreshes};
            if (drawNowWhole) {
                showFrame(drawNow);
            } else {
                roundsFollowed(followedAreas);
                showFrame(drawnWhole(drawNow, nullptr, followedAreas));
            }
        }
        return;
    }
    logicWalked = logic;
    // The interval counts from the last look at the whole screen (a frame's
    // walk leaves the ticker nothing to do, and no wake-up of its own).
    if (ticker.isActive()) ticker.start(kRefreshMs);
    ++refreshes;
    seenLooks = 0;
    hiders.clear();
    order = 0;
    coverableWidgets = 0;
    coverable.clear();
    Control& r = root();
    const bool newScreen = stage.current() != lastScreen;
    if (newScreen) {
        lastScreen = stage.current();
        looks.clear();
        item->update();
        prepareDue = true;
        syncAll = true;
        inOrderKept = false;
        redraw(r, QTransform(), 1, false);
    } else {
        if (!walkInOrder(r)) compare(r, nullptr);
        markChanges();
    }
    // Controls gone from the screen leave their looks (none when as many
    // were seen as there are: the pass over them all is left out).
    bool left = false;
    for (auto it = looks.begin(); seenLooks != looks.size() && it != looks.end();) {
        if (it->second.seen == refreshes) {
            ++it;
        } else {
            it = looks.erase(it);
            left = true;
        }
    }
    if (!inOrderKept) {
        inOrder.clear();
        auto top = looks.find(&r);
        inOrderKept = top != looks.end() && learnInOrder(r, top->second, 0);
    }
    fieldsSynced.clear();
    othersSynced = false;
    if (syncAll || !dirty.empty() || tableChanged) syncWidgets(left, inOrderKept);
    syncAll = false;
    keepOpaque();
    if (!newScreen) joinFieldUpdates();
    // The scene hands the areas a table moved over (one back from away) to
    // the view in a call of its own, a turn after the refresh: made now, its
    // paint comes with this refresh, by the looks it left, and not after
    // whatever the next events change (a tap that comes first).
    if (tableBack) {
        tableBack = false;
        QCoreApplication::sendPostedEvents(&scene, QEvent::MetaCall);
    }
    if (!drawNow.isEmpty()) showFrame(drawNow);
}

// A frame's few changed pixels cost the repaint manager's sync more than
// their drawing: the walk of the window's widgets, a paint event and a
// painter redirected to the backing store. Where the viewport is all the
// window shows over the region, the frame paints them straight on the
// window's backing store and flushes them, as the paint event would.
void StageView::Impl::showFrame(const QRegion& region) {
    caret.drawn(region);
    QWidget* viewport = view.viewport();
    if (!paintsStraight(region)) {
        viewport->repaint(region);
        return;
    }
    // An update the window waits for (asked of any of its widgets) is done
    // now with the frame's region added to it: one paint of both, the
    // repaint manager's.
    QWidget* window = view.window();
    frameWaiting = &region;
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    if (!frameWaiting) return;
    frameWaiting = nullptr;
    QBackingStore* store = window->backingStore();
    store->beginPaint(region);
    QPaintDevice* device = store->paintDevice();
    QPaintEngine* engine = device->paintEngine();
    // As the repaint manager readies a paint event's: the painter kept to
    // the region, and started as the viewport would start it (none made
    // where all the frame puts down is what it learnt).
    if (!putDownAlone(region, device)) {
        engine->setSystemClip(region);
        {
            QPainter painter(device);
            painter.setPen(viewport->palette().color(viewport->foregroundRole()));
            painter.setBackground(viewport->palette().brush(viewport->backgroundRole()));
            painter.setFont(viewport->font());
            painter.setLayoutDirection(viewport->layoutDirection());
            paintAlone(painter, region);
        }
        engine->setSystemClip(QRegion());
    }
    store->endPaint();
    store->flush(region, window->windowHandle());
    ++g_straightPaints;
    for (const QRect& r : region) g_straightPixels += static_cast<std::uint64_t>(r.width()) * r.height();
}

// True where the viewport's paint of the region would come to the same
// pixels: the viewport shown and filling the window, which is exposed and
// painted at one device pixel a pixel, with a backing store of its size (no
// resize waiting) that no paint is under way on; the region a paint of the
// stage alone; and no other widget of the window shown over any of it.
bool StageView::Impl::paintsStraight(const QRegion& region) const {
    QWidget* viewport = view.viewport();
    QWidget* window = view.window();
    if (!viewport->isVisible() || !viewport->updatesEnabled()) return false;
    QWindow* handle = window->windowHandle();
    QBackingStore* store = window->backingStore();
    if (!handle || !handle->isExposed() || !store || handle->devicePixelRatio() != 1) return false;
    if (store->size() != window->size() || viewport->size() != window->size() ||
        viewport->mapTo(window, QPoint()) != QPoint())
        return false;
    if (!region.boundingRect().intersects(viewport->rect()) || !paintsAlone(region)) return false;
    if (!store->paintDevice() || store->paintDevice()->paintingActive()) return false;
    if (!overViewportKnown || overViewportOf[0] != window || overViewportOf[1] != viewport) learnOverViewport();
    for (const QRect& r : overViewport)
        if (region.intersects(r)) return false;
    return true;
}

// Every widget shown in the window but the viewport and those that hold it
// (the viewport covers them).
void StageView::Impl::learnOverViewport() const {
    QWidget* viewport = view.viewport();
    QWidget* window = view.window();
    overViewport.clear();
    std::vector<const QWidget*> open{window};
    while (!open.empty()) {
        const QWidget* w = open.back();
        open.pop_back();
        for (const QObject* o : w->children()) {
            if (!o->isWidgetType()) continue;
            const auto* child = static_cast<const QWidget*>(o);
            if (child->isWindow() || !child->isVisible()) continue;
            if (child != viewport && !child->isAncestorOf(viewport))
                overViewport.push_back(QRect(child->mapTo(window, QPoint()), child->size()));
            open.push_back(child);
        }
    }
    overViewportOf[0] = window;
    overViewportOf[1] = viewport;
    // (Without the watch of the events nothing tells of a change: learnt anew each time.)
    overViewportKnown = coreWatch != nullptr;
}

// What changed under fully opaque artwork drawn after it is not seen. Each
// area on its own (an item's updates would be merged into the rectangle
// round them all), marked on the view's pixels as the scene's updates would
// mark them.
void StageView::Impl::markChanges() {
    for (const Changed& ch : changes)
        if (!hidden(ch)) markDirty(ch.area, ch.exact);
    if (dirty.empty()) return;
    if (moved.empty()) {
        QRegion marked;
        for (const Dirty& d : dirty) marked += onView(d.area, d.exact);
        markOnView(marked);
        return;
    }
    // Whole areas at an animation's frame, whether it looked only at what
    // moved or walked the screen: what plays round and round may be put
    // down from what changed in them. (Else what changed apart is drawn
    // apart, a row of cells without the gaps between them.) What plays
    // round marks the same areas again and again: their whole areas are
    // kept by the areas marked.
    markedOnView.clear();
    for (const Dirty& d : dirty) markedOnView.push_back(onView(d.area, d.exact));
    bool settled = false;
    const bool first = drawNow.isEmpty();
    roundsFollowed(followedAreas);
    markOnView(wholeKept.of(markedOnView, &settled, followedAreas));
    drawNowWhole = paintNow && first && settled;
}

QRect StageView::Impl::onView(const QRectF& area, bool exact) const {
    const QRect pixels = view.viewportTransform().mapRect(area).toAlignedRect();
    return (exact ? pixels : pixels.adjusted(-1, -1, 1, 1)) & view.viewport()->rect();
}

void StageView::Impl::markOnView(const QRegion& marked) {
    caret.drawn(marked);
    drawNowWhole = false;  // (more than the whole areas of one marking, if any)
    if (paintNow) drawNow += marked;
    else if (!marked.isEmpty()) view.viewport()->update(marked);
}

// Widget kinds that a control drawn later covers are drawn with the stage;
// when that set changes, the areas of those that came into it or left it
// are drawn again (a widget's kind drawn with the stage draws in its own
// area alone; one whose area is not known, the whole screen). (What changed
// far from every one of them leaves the set as it is.) left: a control left
// the screen.
void StageView::Impl::syncWidgets(bool left, bool walked) {
    if (syncAll || left || coverStale()) {
        auto covered = coverableWidgets ? coveredWidgets() : std::set<const Control*>();
        if (covered != drawnWidgets) {
            std::vector<const Control*> turned;
            std::set_symmetric_difference(covered.begin(), covered.end(), drawnWidgets.begin(), drawnWidgets.end(),
                                          std::back_inserter(turned));
            QRegion marked;
            bool whole = false;
            for (const Control* c : turned) {
                auto it = looks.find(c);
                if (it == looks.end() || it->second.seen != refreshes) whole = true;
                else marked += onView(it->second.area);
            }
            drawnWidgets = std::move(covered);
            if (whole) item->update();
            else markOnView(marked);
            syncAll = true;
        }
    }
    syncOverlays(walked);
}

// Most walks find the same covers as the last: those kept as they were
// stay, and only from the first that differs are they taken anew (a taking
// holds its control: a few counts shared between threads, each a wait on
// the memory).
void StageView::Impl::keepOpaque() {
    const auto same = [](const QRectF& a, const QRectF& b) {
        return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
    };
    std::size_t kept = 0;
    bool asKept = true;
    for (const Hider& h : hiders) {
        for (const QRectF& a : *h.areas) {
            if (asKept && kept < opaque.size()) {
                const Opaque& o = opaque[kept];
                if (o.at == h.control && o.order == h.order && same(o.area, a) && !o.control.expired()) {
                    ++kept;
                    continue;
                }
            }
            if (asKept) {
                opaque.resize(kept);
                asKept = false;
            }
            opaque.push_back(
                {std::static_pointer_cast<const Control>(hold(const_cast<Control*>(h.control))), a, h.order, h.control});
        }
    }
    if (asKept) opaque.resize(kept);
}

std::pair<double, bool> opacityAbove(const Control& c);

// A refresh after turns in which no logic ran, only the stage's own
// animation (clip poses): nothing else can look otherwise, so the controls it
// moved are looked at alone. One that looks otherwise is drawn again with
// all it holds, in its place in the drawing order, as a walk would have it
// (no pose shows a control that was hidden: what it holds can only be fewer).
void StageView::Impl::lookAtMoved() {
    // What covers what stays as the last walk found it, but for what is
    // drawn anew here.
    const core::RaisedFlag onlyPoses{posesOnly};
    const std::size_t coverableKept = coverable.size();
    const int coverableCount = coverableWidgets;
    bool coversMoved = false;  // a picture that hides what is under it was drawn anew
    for (const ControlPtr& held : moved) {
        Control* c = held.get();
        auto it = looks.find(c);
        // Not drawn at the last walk (under a hidden clip): nothing of it shows.
        if (it == looks.end() || it->second.seen != refreshes) continue;
        Look& look = it->second;
        // Nothing of it shows whatever it looks like: its look is taken by
        // the next walk (what is drawn there is drawn from the stage as it
        // is, in the area it keeps at every pose).
        if (c->visible && c->alpha > 0 && unseenAtAnyPose(*c, look)) continue;
        // (Its look at a pose it showed since the last walk is kept.)
        Look::AtPose* at = nullptr;
        if (c->visible && c->poseCount() > 1) {
            if (look.atPose.size() != static_cast<std::size_t>(c->poseCount())) {
                look.atPose.assign(static_cast<std::size_t>(c->poseCount()), {});
            }
            at = &look.atPose[static_cast<std::size_t>(c->pose() - 1)];
            if (!at->known) *at = {ownLook(*c), ownDrawing(*c), true, false, {}};
        }
        if ((at ? at->own : ownLook(*c)) == look.own) continue;
        const QRectF old = look.area;
        const bool oldExact = look.exact;
        const int first = look.order, last = look.last;
        // (A control alone, that hid nothing, took no place among them.)
        if (first != last || look.cover == Look::Cover::Yes) {
            const auto kept = std::remove_if(hiders.begin(), hiders.end(),
                                             [&](const Hider& h) { return h.order >= first && h.order <= last; });
            coversMoved = coversMoved || kept != hiders.end();
            hiders.erase(kept, hiders.end());
        }
        const std::size_t hidersBefore = hiders.size();
        order = first - 1;
        // (Copies: redraw sets them anew.)
        const QTransform inner = look.parentOnStage;
        const double opacity = look.opacity;
        const bool inPane = look.inPane;
        Look& now = redraw(*c, inner, opacity, inPane, &look, at);
        coversMoved = coversMoved || hiders.size() != hidersBefore;
        changes.push_back({old, last, oldExact});
        changes.push_back({now.area, last, now.exact});
        for (const Control* a = c->parent(); a; a = a->parent())
            if (auto up = looks.find(a); up != looks.end()) up->second.area |= now.area;
    }
    coverable.resize(coverableKept);
    coverableWidgets = coverableCount;
    if (changes.empty()) return;
    markChanges();
    if (coversMoved) keepOpaque();
    if (dirty.empty()) return;  // all of it hidden
    // The widgets: only where a change is drawn over one of them.
    bool overWidget = false;
    for (const auto& [k, o] : overlays) overWidget = overWidget || (o->seen && !o->control.expired() && changedOver(*k));
    if (!overWidget) return;
    syncWidgets(false, false);
    syncAll = false;
}

namespace {

// How many of a playing clip's next poses show the picture it shows now (a
// message box whose poses only time it), at most limit; StageView::kEveryFrame
// when it stops first. Its hide pose shows otherwise.
int posesAlikeAhead(const Control& c, int limit) {
    if (c.kind() != Kind::Clip || !c.playing() || c.skin.empty() || c.poseCount() <= 1) return 0;
    const art::Ref shown = art::resolve(c);
    int pose = c.pose();
    for (int k = 1; k <= limit; ++k) {
        pose = pose >= c.poseCount() ? 1 : pose + 1;
        if (pose == c.hidePose()) return k - 1;
        const art::Ref next = art::resolve(c.skin, pose);
        if (next.file != shown.file || next.element != shown.element) return k - 1;
        if (pose == c.stopPose()) return StageView::kEveryFrame;
    }
    return limit;
}

}  // namespace

// How many of the animation's next frames change nothing that shows (after
// lookAtMoved; see StageView::framesUnseen): a pose changes a control's
// artwork only, never shows a hidden control, and a picture of a set size
// keeps its area whatever artwork it shows (or none).
int StageView::Impl::movedUnseen() {
    int fewest = kEveryFrame;
    for (const ControlPtr& held : moved) {
        const Control& c = *held;
        auto it = looks.find(&c);
        // Not drawn at the last walk: under a hidden control.
        if (it == looks.end() || it->second.seen != refreshes || !c.visible || c.alpha <= 0) continue;
        if (unseenAtAnyPose(c, it->second)) continue;
        fewest = std::min(fewest, posesAlikeAhead(c, kFramesLookedAhead));
        if (fewest == 0) break;
    }
    return fewest;
}

// A picture of a set size, not turned (its area the same whatever artwork
// it shows, or none) and no cover itself, wholly under fully opaque artwork
// drawn after it.
bool StageView::Impl::unseenAtAnyPose(const Control& c, const Look& look) {
    // (A cover itself, or not known yet to be none: what it hides may show.)
    if (c.kind() != Kind::Clip || !(c.width > 0) || !(c.height > 0) || look.cover != Look::Cover::No) return false;
    const QTransform onStage = localTransform(c) * look.parentOnStage;
    if (onStage.type() > QTransform::TxScale) return false;
    // Its area at any pose, as drawnRect has it with artwork.
    const QRectF any = onStage.mapRect(QRectF(0, 0, c.width, c.height).adjusted(-2, -2, 2, 2)) | look.area;
    return hidden({any, look.last});
}

// Whether c and all that holds it, up to the screen shown, draw themselves
// as the last refresh found them (where they are, what they show): the
// opaque areas it found c to cover are covered still.
bool StageView::Impl::drawnAsLooked(const Control& c) {
    for (const Control* k = &c; k; k = k->parent()) {
        const auto it = looks.find(k);
        if (it == looks.end() || it->second.seen != refreshes || it->second.drawing != ownDrawing(*k)) return false;
        if (!k->parent()) return k == &root();
    }
    return false;
}

namespace {
// The device's pixels that an area on the device covers whole.
QRect wholePixelsOf(const QRectF& d) {
    return QRect(QPoint(int(std::ceil(d.left())), int(std::ceil(d.top()))),
                 QPoint(int(std::floor(d.right())) - 1, int(std::floor(d.bottom())) - 1));
}
}  // namespace

// An opaque area the last refresh found still hides what lies under it: its
// control alive and shown, and, while a change waits for its refresh, drawn
// as it was then.
bool StageView::Impl::coverStands(const Opaque& o) {
    const ControlPtr alive = std::const_pointer_cast<Control>(o.control.lock());
    return alive && alive->effectivelyVisible() && (!refreshQueued || drawnAsLooked(*alive));
}

// The background colour where no opaque artwork will be drawn over it. While
// a change waits for its refresh, an opaque area the last refresh found is
// left out only where what covers it draws itself as it did then (an event
// from outside the view that changed nothing of it, the window shown).
void StageView::Impl::fillBackground(QPainter& p, const QRectF& exposed) {
    // In the device's whole pixels: a fill whose edge lies on a part of a
    // pixel (the stage drawn at another scale) blends there with what the
    // pixel held before, and an opaque picture leaves out only the pixels it
    // covers whole.
    const QTransform toDevice = p.deviceTransform();
    const QRect all = toDevice.mapRect(exposed).toAlignedRect();
    QRegion left(all);
    // Filling more than needed is harmless: a few of the pictures that reach
    // the area are enough to leave out (most often one holds it all).
    int cut = 0;
    for (const Opaque& o : opaque) {
        if (!o.area.intersects(exposed) || !coverStands(o)) continue;
        const QRect a = wholePixelsOf(toDevice.mapRect(o.area));
        if (a.contains(all)) return;
        if (cut < 8) {
            left -= a;
            ++cut;
            if (left.isEmpty()) return;
        }
    }
    p.save();
    p.resetTransform();
    for (const QRect& r : left) p.fillRect(r, kNightBlue);
    p.restore();
}

QRegion StageView::Impl::hiddenAfter(const Look& look, const QRectF& area, const QTransform& toDevice) {
    // (The few that hide most of the area are enough: what is left is read.)
    constexpr std::size_t kTaken = 8;
    std::vector<std::pair<double, QRect>> covers;
    for (const Opaque& o : opaque) {
        if (o.order <= look.order || !o.area.intersects(area) || !coverStands(o)) continue;
        const QRectF in = o.area & area;
        // In the device's whole pixels that it covers whole, as fillBackground takes them.
        covers.emplace_back(in.width() * in.height(), wholePixelsOf(toDevice.mapRect(o.area)));
    }
    const std::size_t n = std::min(kTaken, covers.size());
    std::partial_sort(covers.begin(), covers.begin() + static_cast<std::ptrdiff_t>(n), covers.end(),
                      [](const auto& x, const auto& y) { return x.first > y.first; });
    QRegion hidden;
    for (std::size_t i = 0; i < n; ++i) hidden += covers[i].second;
    return hidden;
}

std::vector<QRect> StageView::Impl::aroundCover(const QRect& area, const QTransform& toDevice, int* order) {
    QRect cover;
    qint64 most = 0;
    int coverOrder = 0;
    for (const Opaque& o : opaque) {
        const QRect a = wholePixelsOf(toDevice.mapRect(o.area)) & area;
        if (a.isEmpty() || a == area) continue;  // (one that hides all of it leaves nothing round it)
        const qint64 pixels = qint64(a.width()) * a.height();
        if (pixels > most && o.order > 0 && coverStands(o)) {
            cover = a;
            most = pixels;
            coverOrder = o.order;
        }
    }
    if (most * 2 < qint64(area.width()) * area.height()) return {};
    *order = coverOrder;
    std::vector<QRect> parts{cover};
    for (const QRect& r : QRegion(area).subtracted(QRegion(cover))) parts.push_back(r);
    return parts;
}

int StageView::Impl::coverOf(const QRectF& area) const {
    if (refreshQueued || area.isEmpty()) return 0;
    int top = 0;
    for (const auto& [control, a, order, at] : opaque) {
        if (order <= top || !a.contains(area)) continue;
        const ControlPtr alive = std::const_pointer_cast<Control>(control.lock());
        if (alive && alive->effectivelyVisible()) top = order;
    }
    return top;
}

namespace {
// For areas of a positive width and height (a cover's, a change's): a holds
// all of b.
inline bool holds(const QRectF& a, const QRectF& b) {
    return a.left() <= b.left() && a.top() <= b.top() && a.right() >= b.right() && a.bottom() >= b.bottom();
}
}  // namespace

bool StageView::Impl::hidden(const Changed& ch) {
    if (ch.area.isEmpty()) return true;
    const QRectF area = ch.area.normalized();
    const RectEdges edges(area);
    // Most often one opaque picture hides it all, or none reaches it.
    reaching.clear();
    for (const Hider& h : hiders) {
        if (h.order <= ch.after || !h.edges.meets(edges)) continue;  // drawn before, or inside, what changed
        for (const QRectF& a : *h.areas) {
            if (holds(a, area)) return true;
            if (RectEdges(a).meets(edges)) reaching.push_back(&a);
        }
    }
    if (reaching.empty()) return false;
    // Where the parts of the area the covers take add up to less than the
    // area, they leave some of it in sight (a strip's text passing under the
    // top of a panel): no region is worked out.
    const QRect whole = ch.area.toAlignedRect();
    if (!whole.isEmpty()) {
        qint64 taken = 0;
        for (const QRectF* a : reaching) {
            const QRect part = a->toRect() & whole;
            taken += qint64(part.width()) * part.height();
        }
        if (taken < qint64(whole.width()) * whole.height()) return false;
    }
    QRegion left(whole);
    for (const QRectF* a : reaching) {
        left -= a->toRect();
        if (left.isEmpty()) return true;
    }
    return false;
}

bool StageView::Impl::coverStale() const {
    for (const Look* w : coverable) {
        if (w->redrawn == passes) return true;
        for (const Dirty& d : dirty)
            if (rectsMeet(d.area, w->area)) return true;
    }
    return false;
}

bool StageView::Impl::changedOver(const Control& c) const {
    auto it = looks.find(&c);
    if (it == looks.end() || it->second.redrawn == passes) return true;
    // (An area of pictures put down pixel for pixel is over the widget only
    // where it reaches the widget's own area, not the margin round it.)
    std::optional<QRectF> own;
    for (const Dirty& d : dirty) {
        if (!rectsMeet(d.area, it->second.area)) continue;
        if (!d.exact) return true;
        if (!own) own = stageTransform(c).mapRect(localRect(c));
        if (rectsMeet(d.area, *own)) return true;
    }
    return false;
}

void StageView::Impl::markDirty(const QRectF& r, bool exact) {
    if (r.isEmpty()) return;
    // (An area told exact joins only one told so: the margin round an area
    // that is not would go round both, a row of pixels drawn again round the
    // pictures put down pixel for pixel, and their area another at each frame
    // that meets it.)
    for (Dirty& d : dirty) {
        if (d.exact == exact && rectsMeet(d.area, r)) {
            d.area |= r;
            return;
        }
    }
    dirty.push_back({r, exact});
}

// How much the controls above c let through, and whether a scroll pane holds it.
std::pair<double, bool> opacityAbove(const Control& c) {
    double opacity = 1;
    bool inPane = false;
    for (const Control* a = c.parent(); a; a = a->parent()) {
        opacity *= a->alpha;
        if (a->kind() == Kind::ScrollPane) inPane = true;
    }
    return {opacity, inPane};
}

// A turned picture whose area is its whole turned frame, how far its paint
// reaches being unknown while no raster of it is made.
bool reachUnknown(const Control& c, const QTransform& onStage, const QRectF& area) {
    return c.kind() == Kind::Clip && !area.isEmpty() && onStage.type() > QTransform::TxScale && !c.skin.empty() &&
           art::reach(art::resolve(c)) < 0;
}

// An unchanged control: its children are compared in turn (the stage
// transform is worked out only if one of them changed).
StageView::Impl::Look& StageView::Impl::compare(const Control& c, const QTransform* parentOnStage, Look* known) {
    Look* found = known;
    if (!found) {
        auto it = looks.find(&c);
        if (it != looks.end()) found = &it->second;
    }
    // (Every field of a control may be set without a touch: each input of
    // its look is checked against what it was last worked out from.)
    const std::uint64_t own = found ? ownLook(c, found->kept) : ownLook(c);
    if (found && !found->atPose.empty()) checkAtPose(c, *found, own, ownDrawing(c, found->kept));
    // Only children come or go (a picker put in a panel, a row of cells
    // made anew): it draws itself as it did, and they are looked at each on
    // its own; where one that went was is drawn again.
    const bool childrenMoved = found && found->own != own && c.kind() != Kind::ScrollPane &&
                               found->drawing == ownDrawing(c, found->kept);
    if (childrenMoved) found->own = own;
    if (!found || found->own != own) {
        const QRectF old = found ? found->area : QRectF();
        const bool oldExact = found && found->exact;
        const QTransform parent = parentOnStage ? *parentOnStage : c.parent() ? stageTransform(*c.parent()) : QTransform();
        QTransform inner = parent;
        if (c.parent() && c.parent()->kind() == Kind::ScrollPane)
            inner = QTransform::fromTranslate(-c.parent()->scrollX, -c.parent()->scrollY) * parent;
        const auto [opacity, inPane] = opacityAbove(c);
        // A layer that changed its lines alone, with nothing of its own
        // inside it: where they are as they were it shows as it did. (Where
        // that meets an area whose round is followed, the round stays known
        // only by one paint of all the area of the screen's child that holds
        // the layer, which its round looks at: that is drawn.)
        if (found && c.kind() == Kind::Layer && c.children().empty() && found->kids.empty() && c.visible &&
            found->besidesLines == ownLookBesidesLines(c)) {
            QRectF area = linesChangedArea(found->lines, c.lines, localTransform(c) * inner);
            if (!area.isEmpty()) {
                const QRect pixels = onView(area);
                roundsFollowed(followedAreas);
                if (std::any_of(followedAreas.begin(), followedAreas.end(),
                                [&](const QRect& a) { return a.intersects(pixels); })) {
                    area |= found->area;
                    const Control* top = &c;
                    while (top->parent() && top->parent() != &root()) top = top->parent();
                    if (auto it = looks.find(top); it != looks.end()) area |= it->second.area;
                }
            }
            redraw(c, inner, opacity, inPane, found);
            if (!area.isEmpty()) changes.push_back({area, order});
            return *found;
        }
        Look& now = redraw(c, inner, opacity, inPane);
        // A grid that its table draws, over its own area, puts nothing of
        // its own on the stage: where its area stays, its rows or selection
        // changed show by its table's own paint.
        if (c.kind() == Kind::Grid && found && now.area == old && c.skin.empty() && c.children().empty() &&
            !drawnWidgets.count(&c)) {
            tableChanged = true;  // (its table is synced with it)
            return now;
        }
        changes.push_back({old, order, oldExact});
        changes.push_back({now.area, order, now.exact});
        return now;
    }
    Look& look = *found;
    bool areaNew = false;
    if (!takeUnchanged(c, look, isWidgetKind(c.kind()) && c.kind() != Kind::Input, areaNew)) return look;
    // The subtree's area grows with what its children cover now. (Each
    // child was seen at the last refresh, as this control was, shown: the
    // looks it held then are there still.)
    const auto& children = c.children();
    std::vector<std::pair<const Control*, Look*>> before;
    if (childrenMoved) before = look.kids;
    if (look.kids.size() != children.size()) look.kids.assign(children.size(), {nullptr, nullptr});
    // What the walk reads of the children and their looks is asked of the
    // memory all at once, not as it reaches each: an idle screen's walk,
    // a few times a second, waits on the memory more than it works.
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Control* ch = children[i].get();
        __builtin_prefetch(&ch->x);
        __builtin_prefetch(&ch->visible);
        __builtin_prefetch(&ch->skin);
        __builtin_prefetch(&ch->text);
        __builtin_prefetch(&ch->style);
        __builtin_prefetch(&ch->password);
        __builtin_prefetch(&ch->revision);
        __builtin_prefetch(&ch->children());
        if (look.kids[i].first == ch) {
            const KeptLook& kept = look.kids[i].second->kept;
            __builtin_prefetch(look.kids[i].second);
            for (std::size_t at = 0; at < sizeof kept; at += 64)
                __builtin_prefetch(reinterpret_cast<const char*>(&kept) + at);
        }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Control* ch = children[i].get();
        auto& kid = look.kids[i];
        Look& l = compare(*ch, nullptr, kid.first == ch ? kid.second : nullptr);
        kid = {ch, &l};
        look.area |= l.area;
    }
    // (Each was seen at the last refresh with this control: its look is
    // there still. Whatever this subtree draws over where it was, drawn
    // before it or after, shows there now.)
    for (const auto& [was, wasLook] : before) {
        if (!was || !wasLook) continue;
        const bool stays = std::any_of(children.begin(), children.end(), [was = was](const ControlPtr& ch) { return ch.get() == was; });
        if (!stays) changes.push_back({wasLook->area, order});
    }
    look.last = order;
    return look;
}

[[gnu::always_inline]] inline bool StageView::Impl::takeUnchanged(const Control& c, Look& look, bool widget,
                                                                   bool& areaNew) {
    see(look);
    look.order = look.last = ++order;
    if (!c.visible) return false;
    if (widget) {
        ++coverableWidgets;
        coverable.push_back(&look);
    }
    if (look.cover == Look::Cover::Unknown && look.coverTried != paints) {
        look.coverTried = paints;
        const auto [opacity, inPane] = opacityAbove(c);
        learnCover(c, look, stageTransform(c), opacity, inPane);
    }
    if (look.cover == Look::Cover::Yes) hiders.push_back({order, &look.covers, &c, look.coverBounds});
    if (look.reachGuessed && look.reachTried != paints && c.children().empty()) {
        // Its raster is made by now: the next change of it marks only what it paints.
        look.reachTried = paints;
        const QTransform onStage = stageTransform(c);
        const QRectF area = drawnArea(c, onStage);
        if (!reachUnknown(c, onStage, area)) {
            look.reachGuessed = false;
            look.area = area;
            look.exact = false;
            areaNew = true;
        }
    }
    return true;
}

// The walk of compare down the list of the last: each control's look
// looked at in turn, and one that changed compared as compare compares it,
// with all it holds (the list kept when they are still where it has them).
// A subtree's area holds its children's as the last walk left them (a
// change between two walks grows those above it): it grows only with those
// worked out anew at this walk, as each of them ends.
bool StageView::Impl::walkInOrder(const Control& root) {
    if (!inOrderKept || inOrder.empty() || inOrder.front().control != &root) return false;
    const std::uint32_t n = static_cast<std::uint32_t>(inOrder.size());
    inOrderOpen.clear();
    // (Whether the area of the subtree open at each place of the stack is new.)
    const auto end = [this](std::uint32_t at, bool areaNew) {
        const InOrder& e = inOrder[at];
        if (!areaNew || e.parent == at) return;
        inOrder[e.parent].look->area |= e.look->area;
        if (!inOrderOpen.empty()) inOrderOpen.back().second = true;  // (its parent's, open)
    };
    const auto closeBefore = [&](std::uint32_t at) {
        while (!inOrderOpen.empty() && inOrder[inOrderOpen.back().first].end <= at) {
            const auto [open, areaNew] = inOrderOpen.back();
            inOrderOpen.pop_back();
            inOrder[open].look->last = order;
            end(open, areaNew);
        }
    };
    constexpr std::uint32_t kAhead = 4;  // (the memory is asked for what comes a few controls on)
    for (std::uint32_t i = 0; i < n;) {
        if (i + kAhead < n) {
            const InOrder& next = inOrder[i + kAhead];
            __builtin_prefetch(&next.control->x);
            __builtin_prefetch(&next.control->visible);
            __builtin_prefetch(&next.control->skin);
            __builtin_prefetch(&next.control->text);
            __builtin_prefetch(&next.control->style);
            __builtin_prefetch(&next.control->password);
            __builtin_prefetch(&next.control->revision);
            __builtin_prefetch(next.look);
            const char* kept = reinterpret_cast<const char*>(&next.look->kept);
            static_assert(sizeof(KeptLook) <= 6 * 64);
            __builtin_prefetch(kept);
            __builtin_prefetch(kept + 64);
            __builtin_prefetch(kept + 2 * 64);
            __builtin_prefetch(kept + 3 * 64);
            __builtin_prefetch(kept + 4 * 64);
            __builtin_prefetch(kept + 5 * 64);
        }
        closeBefore(i);
        const InOrder& e = inOrder[i];
        const Control& c = *e.control;
        Look& look = *e.look;
        // (As compare takes it: every input checked against the one kept.)
        const std::uint64_t own = ownLook(c, look.kept);
        if (!look.atPose.empty()) checkAtPose(c, look, own, ownDrawing(c, look.kept));
        if (own != look.own) {
            compare(c, nullptr, &look);
            end(i, true);
            inOrderKept = inOrderKept && inOrderHolds(i);
            i = e.end;
            continue;
        }
        bool areaNew = false;
        if (!takeUnchanged(c, look, e.widget, areaNew) || e.end == i + 1) {
            end(i, areaNew);
            i = e.end;
            continue;
        }
        inOrderOpen.emplace_back(i, areaNew);
        ++i;
    }
    closeBefore(n);
    return true;
}

bool StageView::Impl::learnInOrder(const Control& c, Look& look, std::uint32_t parent) {
    const std::uint32_t at = static_cast<std::uint32_t>(inOrder.size());
    inOrder.push_back({&c, &look, 0, parent, isWidgetKind(c.kind()) && c.kind() != Kind::Input});
    if (c.visible) {
        const auto& children = c.children();
        if (look.kids.size() != children.size()) return false;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const auto& [kid, kidLook] = look.kids[i];
            if (kid != children[i].get() || !kidLook || !learnInOrder(*kid, *kidLook, at)) return false;
        }
    }
    inOrder[at].end = static_cast<std::uint32_t>(inOrder.size());
    return true;
}

bool StageView::Impl::inOrderHolds(std::uint32_t at) {
    const InOrder& e = inOrder[at];
    std::uint32_t next = at + 1;
    if (e.control->visible) {
        const auto& children = e.control->children();
        if (e.look->kids.size() != children.size()) return false;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const auto& [kid, kidLook] = e.look->kids[i];
            if (next >= e.end || kid != children[i].get() || inOrder[next].control != kid ||
                inOrder[next].look != kidLook || !inOrderHolds(next))
                return false;
            next = inOrder[next].end;
        }
    }
    return next == e.end;
}

// Where c hides what is drawn before it: fully opaque artwork, shown whole
// (not faded, turned or held by a scroll pane).
void StageView::Impl::learnCover(const Control& c, Look& look, const QTransform& onStage, double opacity,
                                 bool inPane, const DrawnShape* shown) {
    look.cover = Look::Cover::No;
    look.covers.clear();
    look.coverBounds = QRectF();
    if (c.skin.empty() || inPane || opacity * c.alpha < 1 || onStage.type() > QTransform::TxScale ||
        onStage.m11() <= 0 || onStage.m22() <= 0)
        return;
    const art::Ref a = shown ? shown->art : art::resolve(c);
    if (!a) return;
    const std::vector<QRectF>* solid = art::opaqueAreas(a);
    if (!solid) {
        look.cover = Look::Cover::Unknown;  // no raster of it yet
        return;
    }
    const QRectF r = shown ? shown->local : localRect(c);
    // Whether the top (or bottom) edge of a part lies wholly on another part
    // at least two units high on the stage (the picture's bands of tiles,
    // stacked, share their edges exactly).
    const double unitsHigh = r.height() * onStage.m22();
    const auto liesOn = [solid, unitsHigh](const QRectF& f, bool top) {
        constexpr double kNear = 1e-9;
        const double edge = top ? f.top() : f.bottom();
        return std::any_of(solid->begin(), solid->end(), [&](const QRectF& o) {
            return std::abs((top ? o.bottom() : o.top()) - edge) < kNear && o.left() <= f.left() + kNear &&
                   o.right() >= f.right() - kNear && o.height() * unitsHigh >= 2;
        });
    };
    for (const QRectF& f : *solid) {
        const QRectF part(r.x() + f.x() * r.width(), r.y() + f.y() * r.height(), f.width() * r.width(),
                          f.height() * r.height());
        // A unit in from each side: the raster lands on whole pixels. But an
        // edge that lies on another part (the wider middle under the top's
        // round corners) goes a unit into it, as opaque there: no seam is
        // left between the two. Past the stage's edges nothing shows: a
        // picture that reaches one hides all beyond it.
        const QRectF mapped = onStage.mapRect(part);
        QRectF on = mapped.adjusted(1, liesOn(f, true) ? -1 : 1, -1, liesOn(f, false) ? 1 : -1);
        constexpr double kBeyond = 1e4;
        if (mapped.left() <= 0) on.setLeft(-kBeyond);
        if (mapped.top() <= 0) on.setTop(-kBeyond);
        if (mapped.right() >= stage::kDesignWidth) on.setRight(stage::kDesignWidth + kBeyond);
        if (mapped.bottom() >= stage::kDesignHeight) on.setBottom(stage::kDesignHeight + kBeyond);
        if (!on.isEmpty()) {
            look.covers.push_back(on);
            look.coverBounds |= on;
        }
    }
    if (!look.covers.empty()) look.cover = Look::Cover::Yes;
}

// The shape c shows (see drawnShape). known: c was drawn before, so its
// shape may be one it showed then; the few it showed last are kept (a
// fresh look keeps none: a screen first drawn works out each once anyway).
DrawnShape& StageView::Impl::shapeOf(const Control& c, Look& look, bool known, Look::AtPose* at) {
    if (at && at->shaped) {
        look.shapeUsed = -1;  // (none of its shapes)
        return at->shape;
    }
    if (at) {
        at->shape = shapeOf(c, look, known);
        at->shaped = true;
        return at->shape;
    }
    constexpr std::size_t kKept = 8;
    auto& shapes = look.shapes;
    const std::uint64_t key = known ? shapeLook(c) : 0;
    if (known)
        for (std::size_t i = shapes.size(); i-- > 0;)
            if (shapes[i].key == key) {
                look.shapeUsed = static_cast<int>(i);
                return shapes[i].shape;
            }
    // (Used before the children are drawn anew.)
    loose = drawnShape(c);
    look.shapeUsed = -1;
    if (!known) return loose;
    if (shapes.size() >= kKept) shapes.erase(shapes.begin());
    shapes.push_back({key, loose});
    look.shapeUsed = static_cast<int>(shapes.size()) - 1;
    return shapes.back().shape;
}

void StageView::Impl::checkAtPose(const Control& c, Look& look, std::uint64_t own, std::uint64_t drawing) {
    const std::size_t pose = static_cast<std::size_t>(c.pose() - 1);
    if (c.visible && pose < look.atPose.size() && look.atPose[pose].known && look.atPose[pose].own == own &&
        look.atPose[pose].drawing == drawing)
        return;
    look.atPose.clear();
}

// Takes the current look of c and all below it, and returns the area they
// cover on the stage. parentOnStage maps c's parent's coordinates (inside a
// scroll pane: its content's) onto the stage; opacity is what the controls
// above let through.
StageView::Impl::Look& StageView::Impl::redraw(const Control& c, const QTransform& parentOnStage, double opacity,
                                               bool inPane, Look* known, Look::AtPose* at) {
    bool fresh = false;
    if (!known) {
        auto [entry, made] = looks.try_emplace(&c);
        known = &entry->second;
        fresh = made;
    }
    Look& look = *known;
    look.parentOnStage = parentOnStage;
    look.opacity = opacity;
    look.inPane = inPane;
    look.kids.clear();
    look.coverTried = paints;
    // (Drawn anew with what holds it: one that did not move looks as it did.)
    const bool asItWas = posesOnly && !fresh && !at && look.steps == c.poseSteps();
    if (at) {
        look.own = at->own;
        look.drawing = at->drawing;
    } else if (!asItWas) {
        look.own = ownLook(c);
        look.drawing = ownDrawing(c);
        if (!look.atPose.empty()) checkAtPose(c, look, look.own, look.drawing);
    }
    if (c.kind() == Kind::Layer) {
        look.lines = c.lines;
        look.besidesLines = ownLookBesidesLines(c);
    }
    look.steps = c.poseSteps();
    look.redrawn = passes;
    see(look);
    look.area = QRectF();
    look.exact = false;
    look.cover = Look::Cover::Unknown;
    look.order = look.last = ++order;
    if (!c.visible && c.showsSoon) rasterAheadOfShowing(c, parentOnStage * view.viewportTransform());
    if (!c.visible || c.alpha <= 0) return look;
    if (isWidgetKind(c.kind()) && c.kind() != Kind::Input) {
        ++coverableWidgets;
        coverable.push_back(&look);
    }
    const QTransform onStage = localTransform(c) * parentOnStage;
    const bool shapeKept = asItWas && look.shapeUsed >= 0 && look.shapeUsed < static_cast<int>(look.shapes.size());
    DrawnShape& shape = shapeKept ? look.shapes[static_cast<std::size_t>(look.shapeUsed)].shape
                                  : shapeOf(c, look, !fresh, at);
    // How far a turned picture reaches is known once a raster of it is made.
    const bool turned = c.kind() == Kind::Clip && onStage.type() > QTransform::TxScale && !c.skin.empty();
    if (turned && shape.reach < 0) shape.reach = art::reach(shape.art);
    look.area = drawnArea(c, onStage, shape, &look.exact);
    look.exact = look.exact && c.children().empty();  // (its children's areas join its own)
    look.reachGuessed = turned && !look.area.isEmpty() && shape.reach < 0;
    look.reachTried = paints;
    learnCover(c, look, onStage, opacity, inPane, &shape);
    if (look.cover == Look::Cover::Yes) hiders.push_back({order, &look.covers, &c, look.coverBounds});
    QTransform inner = onStage;
    if (c.kind() == Kind::ScrollPane) inner = QTransform::fromTranslate(-c.scrollX, -c.scrollY) * onStage;
    // (A reference into the map stays valid while the children are added.)
    look.kids.reserve(c.children().size());
    for (const auto& ch : c.children()) {
        Look& l = redraw(*ch, inner, opacity * c.alpha, inPane || c.kind() == Kind::ScrollPane);
        look.kids.emplace_back(ch.get(), &l);
        look.area |= l.area;
    }
    look.last = order;
    return look;
}

// A widget inside a scroll pane shows only while its centre is in the
// pane's visible area.
bool insidePanes(const Control& c) {
    const QPointF centre = stageCentreOf(c);
    for (const Control* a = c.parent(); a; a = a->parent()) {
        if (a->kind() != Kind::ScrollPane) continue;
        bool ok = false;
        const QTransform inv = stageTransform(*a).inverted(&ok);
        if (!ok || !localRect(*a).contains(inv.map(centre))) return false;
    }
    return true;
}

namespace {
// A control that puts something of its own on its area (not a bare container).
bool drawsItsArea(const Control& c) {
    return !c.skin.empty() || c.kind() == Kind::Button || c.kind() == Kind::Layer ||
           (c.kind() == Kind::Text && !c.text.empty());
}
}  // namespace

// A widget stands over everything the stage draws. A grid, drop-down or
// stepper that a control drawn after it covers, even in part (a window, a
// notice, a date picker), is therefore drawn with the stage instead, under
// what covers it, and its widget is hidden until it is clear again. An input
// keeps its widget for typing, hidden only while its centre is covered.
std::set<const Control*> StageView::Impl::coveredWidgets() {
    struct Drawn {
        const Control* control;
        QRectF area;       // on the stage
        std::size_t next;  // the index after its own children
    };
    std::vector<Drawn> order;  // drawing order
    std::function<void(const Control&, const QTransform&)> walk = [&](const Control& c, const QTransform& parent) {
        if (!c.visible || c.alpha <= 0) return;
        const QTransform t = localTransform(c) * parent;
        const std::size_t at = order.size();
        order.push_back({&c, t.mapRect(localRect(c)), 0});
        QTransform inner = t;
        if (c.kind() == Kind::ScrollPane) inner = QTransform::fromTranslate(-c.scrollX, -c.scrollY) * t;
        for (const auto& ch : c.children()) walk(*ch, inner);
        order[at].next = order.size();
    };
    walk(root(), QTransform());
    std::set<const Control*> covered;
    for (const Drawn& w : order) {
        const Kind k = w.control->kind();
        if (!isWidgetKind(k) || k == Kind::Input) continue;
        bool cover = occluded(*w.control);
        for (std::size_t j = w.next; !cover && j < order.size(); ++j) {
            const Drawn& d = order[j];
            cover = drawsItsArea(*d.control) && d.area.intersects(w.area) && !d.area.intersected(w.area).isEmpty();
        }
        if (cover) covered.insert(w.control);
    }
    return covered;
}

bool StageView::Impl::occluded(const Control& c) {
    const QPointF centre = stageCentreOf(c);
    const Control* top = pickAt(root(), centre, [&](const Control& k) {
        return &k == &c || !k.skin.empty() || k.kind() == Kind::Button || isWidgetKind(k.kind());
    });
    return top && top != &c;
}

// A control of a panel prepared while hidden that shows as the panel
// shows: itself and all between it and the panel shown.
static bool showsWithItsPanel(const Control& c) {
    for (const Control* a = &c; a; a = a->parent()) {
        if (a->preparedHidden && !a->visible) return true;
        if (!a->visible) return false;
    }
    return false;
}

static bool reusable(Kind k) { return k == Kind::Dropdown || k == Kind::Stepper || k == Kind::Input; }

// The widget of a control gone, hidden and emptied of what it held for it
// (typing in progress, focus, an open list), kept for another control of its
// kind; beyond a few of a kind it goes.
void StageView::Impl::release(std::shared_ptr<Overlay> o) {
    o->proxy->hide();
    std::size_t same = 0;
    for (const auto& s : spares) same += s->kind == o->kind ? 1 : 0;
    if (!reusable(o->kind) || same >= kSparesKept) {
        o->control.reset();
        o->proxy->deleteLater();
        return;
    }
    // (Nothing the widget does from here reaches a control.)
    o->control.reset();
    o->syncing = true;
    o->proxy->clearFocus();
    o->widget->clearFocus();
    // (No pointer over it any more: it draws as not hovered.)
    o->widget->setAttribute(Qt::WA_UnderMouse, false);
    for (QWidget* child : o->widget->findChildren<QWidget*>()) child->setAttribute(Qt::WA_UnderMouse, false);
    switch (o->kind) {
        case Kind::Input: {
            auto* w = static_cast<QLineEdit*>(o->widget);
            w->setText(QString());  // (its undo history goes too)
            break;
        }
        case Kind::Dropdown: static_cast<QComboBox*>(o->widget)->hidePopup(); break;
        default: break;  // (a stepper takes what was typed in it as it loses the focus)
    }
    o->syncing = false;
    o->seen = false;
    o->synced = false;
    o->z = -1;
    spares.push_back(std::move(o));
}

// A kept widget for c: of its kind (an input's over artwork or not alike),
// the latest kept first; the sync that follows gives it c's state.
std::shared_ptr<Overlay> StageView::Impl::spareFor(const Control& c) {
    if (!reusable(c.kind())) return {};
    for (auto it = spares.rbegin(); it != spares.rend(); ++it) {
        if ((*it)->kind != c.kind() || (c.kind() == Kind::Input && (*it)->skinned != !c.skin.empty())) continue;
        auto o = *it;
        spares.erase(std::next(it).base());
        return o;
    }
    return {};
}

Overlay& StageView::Impl::overlayFor(Control& c) {
    auto it = overlays.find(&c);
    if (it != overlays.end()) {
        ControlPtr alive = it->second->control.lock();
        if (alive.get() == &c && it->second->kind == c.kind()) return *it->second;
        auto gone = it->second;
        overlays.erase(it);
        release(std::move(gone));
    }
    if (auto kept = spareFor(c)) {
        kept->control = c.weak_from_this();
        auto& ref = *kept;
        overlays[&c] = std::move(kept);
        return ref;
    }
    auto o = std::make_shared<Overlay>();
    o->control = c.weak_from_this();
    o->kind = c.kind();
    o->skinned = c.kind() == Kind::Input && !c.skin.empty();
    // The widgets' signals reach the overlay only while it lives, and do
    // nothing while the view itself writes to the widget.
    std::weak_ptr<Overlay> weak = o;
    auto control = [weak]() -> ControlPtr {
        auto op = weak.lock();
        if (!op || op->syncing) return {};
        return op->control.lock();
    };
    switch (c.kind()) {
        case Kind::Input: {
            auto* w = new QLineEdit;
            w->setFrame(false);
            caret.watch(*w);
            QObject::connect(w, &QLineEdit::textEdited, w, [this, control](const QString& t) {
                if (ControlPtr k = control()) {
                    k->text = t.toStdString();
                    k->touch();
                    changed(*k);
                    queueRefresh();
                }
            });
            o->widget = w;
            break;
        }
        case Kind::Grid: {
            auto* w = new GridTable;
            auto* m = new GridModel;
            m->setParent(w);
            w->setModel(m);
            auto* cells = new GridDelegate(w);
            w->setItemDelegate(cells);
            o->cells = cells;
            auto* bar = new GridScrollBar(Qt::Vertical);
            w->setVerticalScrollBar(bar);
            // The view's own handling of its bar's moves, on the bar that replaced its first.
            QObject::connect(bar, SIGNAL(valueChanged(int)), w, SLOT(verticalScrollbarValueChanged(int)),
                             Qt::UniqueConnection);
            QObject::connect(bar, SIGNAL(actionTriggered(int)), w, SLOT(verticalScrollbarAction(int)),
                             Qt::UniqueConnection);
            w->setSelectionBehavior(QAbstractItemView::SelectRows);
            w->setSelectionMode(QAbstractItemView::SingleSelection);
            w->setEditTriggers(QAbstractItemView::NoEditTriggers);
            w->setWordWrap(false);
            w->setAlternatingRowColors(true);
            w->setShowGrid(true);
            w->setCornerButtonEnabled(false);
            w->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Rows that bring in its scroll bar (or take it away) change its
            // viewport's width a turn after the sync that sized its columns:
            // sized again then, they fill the table as it is drawn.
            w->resized = [this, weak] {
                if (auto op = weak.lock(); op && op->lastWidth >= 0) sizeColumns(*op);
            };
            w->verticalHeader()->hide();
            w->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            w->verticalHeader()->setMinimumSectionSize(1);
            w->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            w->horizontalHeader()->setStretchLastSection(false);
            w->horizontalHeader()->setSectionsClickable(false);
            w->horizontalHeader()->setHighlightSections(false);
            QObject::connect(w->selectionModel(), &QItemSelectionModel::selectionChanged, w, [this, control, w, m] {
                ControlPtr k = control();
                if (!k) return;
                const auto picked = w->selectionModel()->selectedRows();
                const int row = picked.isEmpty() ? -1 : picked.first().row();
                if (row == k->selectedRow) return;
                // A row picked in the table changes none of the rows it
                // shows: a model reset for it would lay out and draw all of
                // the table again.
                const bool rowsShown = m->grid.lock() == k && m->revision == k->revision;
                k->selectedRow = row;
                k->touch();
                if (rowsShown) m->revision = k->revision;
                changed(*k);
                queueRefresh();
            });
            o->widget = w;
            o->model = m;
            break;
        }
        case Kind::Dropdown: {
            auto* w = new QComboBox;
            w->setEditable(false);
            QObject::connect(w, &QComboBox::activated, w, [this, control](int index) {
                if (ControlPtr k = control()) {
                    k->selectedItem = index;
                    k->touch();
                    changed(*k);
                    queueRefresh();
                }
            });
            o->widget = w;
            break;
        }
        case Kind::Stepper: {
            auto* w = new QDoubleSpinBox;
            w->setKeyboardTracking(false);
            w->setAccelerated(false);
            QObject::connect(w, &QDoubleSpinBox::valueChanged, w, [this, control](double v) {
                if (ControlPtr k = control()) {
                    if (k->value == v) return;
                    k->value = v;
                    k->touch();
                    changed(*k);
                    queueRefresh();
                }
            });
            o->widget = w;
            break;
        }
        default: break;
    }
    // Kiosk: no context menu on the widgets or their parts.
    o->widget->setContextMenuPolicy(Qt::NoContextMenu);
    for (QWidget* child : o->widget->findChildren<QWidget*>()) child->setContextMenuPolicy(Qt::NoContextMenu);
    o->widget->setAttribute(Qt::WA_TranslucentBackground, false);
    o->proxy = new WidgetItem(widgetItemChanges);
    o->proxy->setWidget(o->widget);
    scene.addItem(o->proxy);
    o->proxy->setAcceptedMouseButtons(Qt::LeftButton);
    // A table is drawn again when it changes itself (rows, selection, a
    // scroll), not when the stage under or beside it repaints (the kind of
    // picture kept is chosen as it is placed).
    if (c.kind() == Kind::Grid) o->proxy->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    auto& ref = *o;
    overlays[&c] = o;
    return ref;
}

// A table's rows' and header's heights, and its columns' widths from its
// viewport's.
void StageView::Impl::sizeTable(Overlay& o, const Control& c) {
    auto* w = static_cast<QTableView*>(o.widget);
    const int rh = std::max(1, static_cast<int>(std::lround(c.rowHeight > 0 ? c.rowHeight : 30)));
    if (w->verticalHeader()->defaultSectionSize() != rh) w->verticalHeader()->setDefaultSectionSize(rh);
    if (w->horizontalHeader()->height() != rh) w->horizontalHeader()->setFixedHeight(rh);
    sizeColumns(o);
}

// The columns' widths from the table's viewport's, when it is not the width
// they were sized for.
void StageView::Impl::sizeColumns(Overlay& o) {
    auto* w = static_cast<QTableView*>(o.widget);
    const int vw = w->viewport()->width();
    if (vw != o.lastWidth) {
        o.lastWidth = vw;
        const auto widths = columnWidths(o.model->columns, vw);
        {
            const QSignalBlocker once(w->horizontalHeader());  // (the table told below, once)
            for (std::size_t i = 0; i < widths.size(); ++i)
                w->horizontalHeader()->resizeSection(static_cast<int>(i),
                                                     std::max(1, static_cast<int>(std::floor(widths[i]))));
        }
        static_cast<GridTable*>(w)->columnsSized();
    }
}

void StageView::Impl::syncOverlay(Overlay& o, Control& c, int z, bool ahead) {
    o.syncing = true;
    const bool there = c.effectivelyVisible() && insidePanes(c);
    const bool show = there && !drawnWidgets.count(&c) && !occluded(c);
    if (!show && !ahead) {
        if (there && c.kind() == Kind::Grid && o.proxy->isVisible()) {
            if (o.proxy->opacity() > 0) {
                if (o.proxy->hasFocus()) o.proxy->clearFocus();
                o.proxy->setOpacity(0);
            }
        } else if (o.proxy->isVisible()) {
            o.proxy->hide();
            backFromAway(o);
        }
        o.syncing = false;
        return;
    }
    if (o.proxy->opacity() < 1) o.proxy->setOpacity(1);
    QRectF r = localRect(c);
    if (r.isEmpty()) r = QRectF(0, 0, c.kind() == Kind::Grid ? 400 : 200, c.kind() == Kind::Grid ? 200 : 30);
    o.proxy->setZValue(1 + z);
    o.proxy->setTransform(QTransform::fromTranslate(r.x(), r.y()) * stageTransform(c));
    if (c.kind() == Kind::Grid) {
        // Placed on whole pixels at its own size, the table is kept as a
        // picture of its own pixels, which a scroll moves in place so that
        // only the rows it brings in are drawn; otherwise as the pixels it
        // covers on the screen, drawn again whole on a scroll.
        const QTransform device = o.proxy->deviceTransform(view.viewportTransform());
        const bool whole = device.type() <= QTransform::TxTranslate && view.viewport()->devicePixelRatioF() == 1 &&
                           device.dx() == std::round(device.dx()) &&
                           device.dy() == std::round(device.dy());
        const auto mode = whole ? QGraphicsItem::ItemCoordinateCache : QGraphicsItem::DeviceCoordinateCache;
        if (o.proxy->cacheMode() != mode) o.proxy->setCacheMode(mode);
    }
    const QSize size(std::max(1, static_cast<int>(std::lround(r.width()))),
                     std::max(1, static_cast<int>(std::lround(r.height()))));
    if (o.widget->size() != size) o.widget->resize(size);
    o.widget->setEnabled(ahead ? takesInputAsShown(c) : c.takesInput());

    const QString font = fontCss(c.style);
    const QString colour = colourName(c.color);
    QString css;
    switch (c.kind()) {
        case Kind::Input: {
            auto* w = static_cast<QLineEdit*>(o.widget);
            if (!c.skin.empty()) {
                // The artwork under the widget is the field: the widget draws
                // its text alone, in the control's colour and font, 4 pixels
                // in from either side (as a style sheet of a transparent
                // background, no border and that padding would, without the
                // style sheet machinery at start-up).
                QPalette palette = w->palette();
                palette.setColor(QPalette::Base, Qt::transparent);
                palette.setColor(QPalette::Window, Qt::transparent);
                palette.setColor(QPalette::Text, rgb(c.color));
                if (palette != w->palette()) w->setPalette(palette);
                const QFont& f = fontOf(c.style);
                if (w->font() != f) w->setFont(f);
                if (w->textMargins() != QMargins(4, 0, 4, 0)) w->setTextMargins(4, 0, 4, 0);
            } else {
                css = QStringLiteral("QLineEdit { background:%3; color:%1; border:2px solid #F2C14E; "
                                     "border-radius:4px; padding:0 4px; %2 }")
                          .arg(colour, font, fieldFill(c).name());
                if (w->textMargins() != QMargins()) w->setTextMargins(QMargins());
            }
            w->setEchoMode(c.password ? QLineEdit::Password : QLineEdit::Normal);
            w->setReadOnly(!c.editable);
            w->setMaxLength(c.maxChars > 0 ? c.maxChars : 32767);
            const QString restrict = QString::fromStdString(c.restrictChars);
            const auto* current = dynamic_cast<const RestrictionValidator*>(w->validator());
            if (restrict != (current ? current->restriction() : QString()))
                w->setValidator(restrict.isEmpty() ? nullptr : new RestrictionValidator(restrict, w));
            const QString text = QString::fromStdString(c.text);
            if (w->text() != text) w->setText(text);
            break;
        }
        case Kind::Grid: {
            const bool light = isDarkText(c.color);
            css = QStringLiteral("QTableView { background:%2; alternate-background-color:%3; color:%1; "
                                 "gridline-color:#14325C; selection-background-color:#F2C14E; selection-color:#0B1F3A; "
                                 "border:1px solid #F2C14E; } QHeaderView::section { background:#14325C; color:#F2C14E; "
                                 "border:none; border-right:1px solid #0B1F3A; padding:0 4px; }")
                      .arg(colour, light ? QStringLiteral("#FFFFFF") : QStringLiteral("#1A3B6B"),
                           light ? QStringLiteral("#E6ECF4") : QStringLiteral("#10284A"));
            auto* w = static_cast<QTableView*>(o.widget);
            if (!o.model->current(c, ahead)) {
                o.model->set(c, ahead);
                if (!ahead && !c.rows.empty()) drawLinesAhead(o.control);
                o.lastWidth = -1;
                // The model's fonts are the grid's: set again whenever it is reset.
                w->horizontalHeader()->setFont(o.model->headerFont);
                w->setFont(o.model->cellFont);
                // Laid out now, before the paint that draws it (the table
                // does it on a timer of its own, a turn later, drawing all of
                // it again then).
                w->doItemsLayout();
            }
            // Made ahead, its rows' and header's heights and its columns'
            // widths are set once it is styled and laid out (below).
            if (ahead) break;
            sizeTable(o, c);
            const auto picked = w->selectionModel()->selectedRows();
            const int shown = picked.isEmpty() ? -1 : picked.first().row();
            if (shown != c.selectedRow) {
                if (c.selectedRow >= 0 && c.selectedRow < static_cast<int>(c.rows.size()))
                    w->selectRow(c.selectedRow);
                else
                    w->clearSelection();
            }
            break;
        }
        case Kind::Dropdown: {
            css = QStringLiteral("QComboBox { background:%3; color:%1; border:2px solid #F2C14E; border-radius:4px; "
                                 "padding:0 6px; %2 } QComboBox QAbstractItemView { background:%3; color:%1; "
                                 "selection-background-color:#F2C14E; selection-color:#0B1F3A; %2 }")
                      .arg(colour, font, fieldFill(c).name());
            auto* w = static_cast<QComboBox*>(o.widget);
            bool sameItems = w->count() == static_cast<int>(c.items.size());
            for (int i = 0; sameItems && i < w->count(); ++i)
                sameItems = w->itemText(i) == QString::fromStdString(c.items[i]);
            if (!sameItems) {
                w->clear();
                for (const auto& s : c.items) w->addItem(QString::fromStdString(s));
            }
            const int sel = c.selectedItem >= 0 && c.selectedItem < static_cast<int>(c.items.size()) ? c.selectedItem : -1;
            if (w->currentIndex() != sel) w->setCurrentIndex(sel);
            break;
        }
        case Kind::Stepper: {
            // A styled spin box draws no arrows of its own: its buttons get
            // the artwork's.
            css = QStringLiteral("QDoubleSpinBox { background:%3; color:%1; border:2px solid #F2C14E; "
                                 "border-radius:4px; padding:0 4px; %2 } "
                                 "QDoubleSpinBox::up-button, QDoubleSpinBox::down-button { width:20px; "
                                 "background:#14325C; border-left:1px solid #F2C14E; } "
                                 "QDoubleSpinBox::up-button { subcontrol-position:top right; } "
                                 "QDoubleSpinBox::down-button { subcontrol-position:bottom right; } "
                                 "QDoubleSpinBox::up-arrow { image:url(%4); width:12px; height:8px; } "
                                 "QDoubleSpinBox::down-arrow { image:url(%5); width:12px; height:8px; }")
                      .arg(colour, font, fieldFill(c).name(), artFile("common/stepper_up"),
                           artFile("common/stepper_down"));
            auto* w = static_cast<QDoubleSpinBox*>(o.widget);
            const int dec = stepperDecimals(c);
            if (w->decimals() != dec) w->setDecimals(dec);
            if (w->minimum() != c.minimum || w->maximum() != c.maximum) w->setRange(c.minimum, c.maximum);
            if (w->singleStep() != c.stepSize) w->setSingleStep(c.stepSize);
            if (w->value() != c.value) w->setValue(c.value);
            break;
        }
        default: break;
    }
    if (css != o.css) {
        o.css = css;
        o.widget->setStyleSheet(css);
        if (o.cells) {
            const QPalette& pal = o.widget->palette();
            o.cells->text = pal.color(QPalette::Text);
            o.cells->selectedText = pal.color(QPalette::HighlightedText);
            o.cells->selectedFill = pal.color(QPalette::Highlight);
            o.cells->margin = o.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1;
        }
    }
    if (ahead) {
        if (o.proxy->isVisible()) o.proxy->hide();
        o.widget->ensurePolished();
        if (c.kind() == Kind::Grid && o.proxy->cacheMode() == QGraphicsItem::ItemCoordinateCache) {
            // Kept as a picture of its own pixels, it is laid out while
            // hidden as it will be shown (its viewport's width is its
            // columns'), so that the sizes it shows with are set now, not as
            // it shows: a column resized then draws the table again, and its
            // picture whole, a turn after the paint that showed it.
            QResizeEvent laidOut(o.widget->size(), QSize());
            QCoreApplication::sendEvent(o.widget, &laidOut);
            sizeTable(o, c);
            // (And what its parts were sized to sent them now, not as it is
            // first drawn: its hidden row header and scroll bars resized then
            // take the paint's time.)
            sendPendingGeometry(*o.widget);
        }
        // What its first paint does once (a stepper's arrows read from their
        // files, with the image plugin they need) is done now, into a
        // picture thrown away. A table kept as a picture of its own pixels
        // that shows with its panel has that picture made now.
        if (c.kind() != Kind::Grid) {
            QImage scratch(o.widget->size(), QImage::Format_ARGB32_Premultiplied);
            o.widget->render(&scratch);
        } else if (o.proxy->cacheMode() == QGraphicsItem::ItemCoordinateCache && showsWithItsPanel(c)) {
            parkAway(o);
        }
    } else if (!o.proxy->isVisible()) {
        o.proxy->show();
        drawnAsShown(*o.widget);
    }
    if (!ahead) backFromAway(o);
    o.syncing = false;
}

// A table's picture of its own pixels made before it first shows (a
// several-millisecond paint of its parts into a picture as large as it).
// Shown, fully transparent (a hidden item throws its picture away), away
// from the stage where no other item lies, it takes what showing does to a
// widget (its parts laid out, their updates, a turn or more of the loop
// later); then a later pause draws its picture by a render of the scene
// there, as the view draws it (its hints, its pixel ratio). It stays so
// till its control shows. Its changes from then on mark the picture to be
// drawn again in part, as on the screen; its first showing puts it down.
// pictureDue false: a table that leaves the stage keeps the picture it has.
void StageView::Impl::parkAway(Overlay& o, bool pictureDue) {
    constexpr double kAway = -4 * stage::kDesignWidth;
    o.proxy->setOpacity(0);
    o.proxy->setTransform(o.proxy->transform() *
                          QTransform::fromTranslate(kAway - o.proxy->sceneBoundingRect().left(), 0));
    o.proxy->show();
    if (o.proxy->hasFocus()) o.proxy->clearFocus();
    o.focusWhenShown = o.proxy->focusPolicy();
    o.proxy->setFocusPolicy(Qt::NoFocus);
    o.away = true;
    o.pictureDue = pictureDue;
}

// (Shown before its picture was drawn, it is drawn as a widget just shown.)
void StageView::Impl::backFromAway(Overlay& o) {
    if (!o.away) return;
    tableBack = true;
    o.proxy->setFocusPolicy(o.focusWhenShown);
    if (o.pictureDue && o.proxy->isVisible()) drawnAsShown(*o.widget);
    o.away = o.pictureDue = false;
}

void StageView::Impl::drawAway(Overlay& o) {
    o.pictureDue = false;
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(view.viewport()->devicePixelRatioF());
    o.proxy->setOpacity(1);
    {
        QPainter p(&scratch);
        p.setRenderHints(view.renderHints());
        scene.render(&p, QRectF(0, 0, 1, 1), o.proxy->sceneBoundingRect(), Qt::IgnoreAspectRatio);
    }
    o.proxy->setOpacity(0);
}

// The widgets of the screen's panels prepared while hidden whose holders
// show, and spare widgets for the controls of its partsAhead, made and
// styled a few at a time, from where the last pass stopped; true when none
// is left.
bool StageView::Impl::prepareWidgets(double budgetMs) {
    const double start = preparationNowMs();
    auto over = [&] { return preparationNowMs() - start >= budgetMs; };
    // (The controls of pages gone are let go of, not remembered all day.)
    std::erase_if(sparesMadeFor, [](const std::weak_ptr<const Control>& w) { return w.expired(); });
    // shown: every ancestor shows; panel: it or an ancestor is a panel
    // prepared while hidden whose holders show.
    struct Held {
        bool shown = true, panel = false, childrenShown = true;
    };
    auto down = [](const Control& c, const Held& parent) {
        Held mine;
        mine.shown = parent.childrenShown;
        mine.panel = parent.panel || (mine.shown && !c.visible && c.preparedHidden);
        mine.childrenShown = mine.shown && c.visible;
        return mine;
    };
    bool pictureLeft = false;
    return stage::walkOn(root(), widgetsPlace, Held{}, down, [&](const Control& cc, const Held& mine, std::size_t&) {
        auto& c = const_cast<Control&>(cc);
        for (const ControlPtr& like : c.partsAhead) {
            if (!reusable(like->kind())) continue;
            bool served = false;
            for (const auto& w : sparesMadeFor) served = served || w.lock() == like;
            if (served) continue;
            if (over()) return false;
            sparesMadeFor.push_back(like);
            syncOverlay(overlayFor(*like), *like, 0, true);
            auto made = overlays.extract(like.get());
            release(std::move(made.mapped()));
        }
        if (mine.panel && isWidgetKind(c.kind())) {
            auto it = overlays.find(&c);
            if (it == overlays.end() || it->second->control.lock().get() != &c) {
                if (over()) return false;
                Overlay& o = overlayFor(c);
                syncOverlay(o, c, 0, true);
                // (Its picture in a pass to come, once what showing it does is done.)
                pictureLeft = pictureLeft || o.pictureDue;
            } else if (it->second->pictureDue && !pictureLeft) {
                if (over()) return false;
                drawAway(*it->second);
            }
        }
        return true;
    }) && !pictureLeft;
}

// One pause's share of the preparation: the screen's pictures, then its
// widgets, each going on from where the last pause stopped. Once a pass
// went through both it stops; when logic ran while it went on (a control
// may have come in behind it), after one pass more from the top.
void StageView::Impl::preparePause() {
    const double start = preparationNowMs();
    if (!artPrepared) {
        if (!prepareArt(root(), view.viewportTransform(), kPrepareBudgetMs, view.viewport()->size(), &artPlace))
            return;
        artPrepared = true;
    }
    if (!prepareWidgets(kPrepareBudgetMs - (preparationNowMs() - start))) return;
    if (!prepareAgain && core::logicRuns() != prepareLogic) {
        startPreparing();
        prepareAgain = true;
        return;
    }
    prepare.stop();
}

void StageView::Impl::drawLinesAhead(const std::weak_ptr<Control>& grid) {
    const Control* c = grid.lock().get();
    auto it = std::find_if(linesAhead.begin(), linesAhead.end(),
                           [&](const LinesAhead& a) { return a.grid.lock().get() == c; });
    if (it != linesAhead.end()) it->next = 0;
    else linesAhead.push_back({grid, 0});
    if (!linesAheadTimer.isActive()) linesAheadTimer.start(2);
}

// One pause's lines: one at least, more while its budget lasts. A grid gone
// from the screen is left.
void StageView::Impl::linesAheadPause() {
    const double start = preparationNowMs();
    bool drew = false;
    // (Drawn as the window's backing store takes them.)
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    if (QBackingStore* store = view.window()->backingStore())
        if (QPaintDevice* device = store->paintDevice(); device && device->devType() == QInternal::Image)
            format = static_cast<QImage*>(device)->format();
    while (!linesAhead.empty()) {
        LinesAhead& a = linesAhead.front();
        const std::shared_ptr<const Control> grid = a.grid.lock();
        if (!onScreen(grid.get()) || a.next >= gridLines(*grid)) {
            linesAhead.erase(linesAhead.begin());
            continue;
        }
        if (drew && preparationNowMs() - start >= kLinesAheadBudgetMs) break;
        drawGridLinesAhead(*grid, stageTransform(*grid) * view.viewportTransform(), a.next, a.next + 1, format);
        ++a.next;
        drew = true;
    }
    if (!linesAhead.empty()) linesAheadTimer.start(2);
}

void StageView::Impl::startPreparing() {
    artPlace = {};
    widgetsPlace = {};
    artPrepared = false;
    prepareAgain = false;
    prepareLogic = core::logicRuns();
}

void StageView::Impl::syncOverlays(bool walked) {
    for (auto& [k, o] : overlays) o->seen = false;
    int z = 0;
    std::vector<Control*> order;
    // Pre-order, in drawing order: as the walk's list has them, when it was
    // just made or checked against the screen (it goes into no hidden
    // control, and holds each as hidden or shown; the controls are the
    // screen's own, held by their parents).
    if (walked && inOrderKept && !inOrder.empty() && inOrder.front().control == &root()) {
        for (const InOrder& e : inOrder)
            if (e.control->visible && isWidgetKind(e.control->kind()))
                order.push_back(const_cast<Control*>(e.control));
    } else {
        std::function<void(Control&)> walk = [&](Control& c) {
            if (!c.visible) return;
            if (isWidgetKind(c.kind())) order.push_back(&c);
            for (const auto& ch : c.children()) walk(*ch);
        };
        walk(root());
    }
    // Widgets of controls that are gone, or of another screen, are released
    // first: a control that came in their place (a picker made anew) takes
    // one of them.
    for (Control* c : order) {
        auto it = overlays.find(c);
        if (it != overlays.end() && it->second->control.lock().get() == c && it->second->kind == c->kind())
            it->second->seen = true;
    }
    for (auto it = overlays.begin(); it != overlays.end();) {
        if (!it->second->seen) {
            if (!onScreen(it->second->control.lock().get())) {
                auto gone = it->second;
                it = overlays.erase(it);
                release(std::move(gone));
                continue;
            }
        }
        ++it;
    }
    for (auto& [k, o] : overlays) o->seen = false;
    for (Control* c : order) {
        Overlay& o = overlayFor(*c);
        o.seen = true;
        const int place = z++;
        // A widget whose control was not drawn anew, and over whose area
        // nothing changed, is as it was synced.
        if (!syncAll && o.synced && o.z == place && !changedOver(*c)) continue;
        if (o.kind == Kind::Input) fieldsSynced.emplace_back(o.widget);
        else othersSynced = true;
        syncOverlay(o, *c, place);
        o.synced = true;
        o.z = place;
    }
    // (Those of hidden controls of the screen stay, hidden; a table made
    // ahead with its picture, unseen. So does a table shown that goes with
    // the panel prepared while hidden that holds it, a page closed or
    // another tab shown: it keeps its picture for the panel's next showing.)
    for (auto& [k, o] : overlays) {
        if (o->seen || o->away) continue;
        const ControlPtr c = o->control.lock();
        if (c && o->proxy->isVisible() && o->kind == Kind::Grid &&
            o->proxy->cacheMode() == QGraphicsItem::ItemCoordinateCache && showsWithItsPanel(*c)) {
            othersSynced = true;
            parkAway(*o, false);
        } else if (o->proxy->isVisible()) {
            othersSynced = othersSynced || o->kind != Kind::Input;
            o->proxy->hide();
        }
    }
}

void StageView::Impl::joinFieldUpdates() {
    if (fieldsSynced.empty() || othersSynced || tableBack) return;
    for (const QPointer<QWidget>& w : fieldsSynced)
        if (w && w->isVisible()) drawnAsShown(*w);
    // (The scene marks its items' areas on the view in a call it posts to itself.)
    QCoreApplication::sendPostedEvents(&scene, QEvent::MetaCall);
}

// ------------------------------------------------------------------ the view

StageView::StageView(stage::Stage& stage, QWidget* parent, FirstLayout first)
    : QGraphicsView(parent), impl_(std::make_unique<Impl>(*this, stage)) {
    auto& d = *impl_;
    d.scene.setSceneRect(0, 0, stage::kDesignWidth, stage::kDesignHeight);
    d.scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    d.item = new StageItem(d);
    d.scene.addItem(d.item);
    setScene(&d.scene);
    setSceneRect(0, 0, stage::kDesignWidth, stage::kDesignHeight);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Only the areas that changed are drawn again.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The stage fills its own background where no opaque artwork covers it
    // (see fillBackground): neither the viewport nor the view fills it first.
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    viewport()->setContextMenuPolicy(Qt::NoContextMenu);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    resize(static_cast<int>(stage::kDesignWidth), static_cast<int>(stage::kDesignHeight));

    // Whatever reaches the terminal's logic from outside the view (a timer
    // of the event loop, an HTTP reply, socket data) may change the stage:
    // the look is checked right after. The view's own events (its windows,
    // widgets, scene and timers, the painter's work between frames) change
    // nothing by themselves. An event of the loop's timer runs the
    // scheduler's tasks, which count as logic run or not by themselves (an
    // animation frame that moves only poses runs none); any other counts as
    // logic run.
    class CoreWatch final : public QObject {
    public:
        explicit CoreWatch(StageView& v) : view_(v) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            auto& d = *view_.impl_;
            if (o->isWidgetType()) switch (e->type()) {
                    case QEvent::Show:
                    case QEvent::Hide:
                    case QEvent::Move:
                    case QEvent::Resize:
                    case QEvent::ZOrderChange:
                    case QEvent::ParentChange:
                    case QEvent::ChildAdded:
                    case QEvent::ChildRemoved: d.overViewportKnown = false; break;
                    default: break;
                }
            // (The update the window waited for, delivered ahead of a frame:
            // the frame's region goes with it.)
            if (d.frameWaiting && e->type() == QEvent::UpdateRequest && o == view_.window()) {
                view_.viewport()->update(*d.frameWaiting);
                d.frameWaiting = nullptr;
            }
            // (A widget's own helpers are its children: a field's line
            // control, whose timer blinks the caret, is no widget itself.)
            const QObject* parent = o->parent();
            const bool own = o->isWidgetType() || o->isWindowType() || (parent && parent->isWidgetType()) ||
                             o == view_.scene() || o == &d.ticker ||
                             o == &d.longPress || o == &d.prepare || o == &d.linesAheadTimer ||
                             e->type() == QEvent::DeferredDelete ||
                             qobject_cast<QGraphicsObject*>(o) || isBetweenFramesTimer(o) || art::isHandBack(o);
            // (The loop's timer runs the scheduler's tasks, which count
            // themselves.)
            const bool loopTimer = !own && platform::qt::QtLoopDriver::isLoopTimer(o);
            // What may reach the terminal's logic: a touch, a key or a wheel
            // on any widget, the long press, and every event of the others
            // but the loop's timer.
            if (d.beforeOutside && (own ? input(e) || o == &d.longPress : !loopTimer)) d.beforeOutside();
            if (own) return false;
            if (!loopTimer) core::logicRan();
            if (o == d.refreshedAfter && e->type() == QEvent::Timer) {
                d.refreshComing = true;  // its handler refreshes
                return false;
            }
            // (An event whose handler was to refresh and did not, or one
            // sent from inside it: refreshed as any other.)
            d.refreshComing = false;
            d.queueRefresh(false);
            return false;
        }

    private:
        static bool input(const QEvent* e) {
            switch (e->type()) {
                case QEvent::MouseButtonPress:
                case QEvent::MouseButtonRelease:
                case QEvent::MouseButtonDblClick:
                case QEvent::MouseMove:
                case QEvent::Wheel:
                case QEvent::KeyPress:
                case QEvent::KeyRelease:
                case QEvent::InputMethod:
                case QEvent::TouchBegin:
                case QEvent::TouchUpdate:
                case QEvent::TouchEnd:
                case QEvent::TouchCancel:
                case QEvent::ContextMenu: return true;
                default: return false;
            }
        }
        StageView& view_;
    };
    if (auto* app = QCoreApplication::instance()) {
        d.coreWatch = std::make_unique<CoreWatch>(*this);
        app->installEventFilter(d.coreWatch.get());
    }
    d.longPress.setSingleShot(true);
    QObject::connect(&d.longPress, &QTimer::timeout, this, [this] { impl_->onLongPress(); });
    QObject::connect(&d.ticker, &QTimer::timeout, this, [this] { impl_->refresh(); });
    QObject::connect(&d.prepare, &QTimer::timeout, this, [this] { impl_->preparePause(); });
    d.linesAheadTimer.setSingleShot(true);
    QObject::connect(&d.linesAheadTimer, &QTimer::timeout, this, [this] { impl_->linesAheadPause(); });
    d.ticker.start(kRefreshMs);

    // A change the stage reports is drawn at once (next turn of the loop).
    d.previousOnChange = stage.onChange;
    stage.onChange = [this] {
        if (impl_->previousOnChange) impl_->previousOnChange();
        impl_->queueRefresh(false);  // (what logic changed, the logic's count tells)
    };
    if (first == FirstLayout::Now) d.refresh();
}

StageView::~StageView() {
    if (impl_->coreWatch && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(impl_->coreWatch.get());
    impl_->coreWatch.reset();
    impl_->ticker.stop();
    impl_->longPress.stop();
    impl_->prepare.stop();
    impl_->stage.onChange = impl_->previousOnChange;
    std::vector<QGraphicsProxyWidget*> proxies;
    for (auto& [k, o] : impl_->overlays) proxies.push_back(o->proxy);
    for (auto& o : impl_->spares) proxies.push_back(o->proxy);
    impl_->overlays.clear();  // the widgets' signals find nothing from here on
    impl_->spares.clear();
    for (auto* p : proxies) {
        impl_->scene.removeItem(p);
        delete p;
    }
    setScene(nullptr);
}

stage::Stage& StageView::stage() { return impl_->stage; }

void StageView::refresh() { impl_->refresh(); }

void StageView::refreshNow() {
    const core::RaisedFlag paintNow{impl_->paintNow};
    impl_->refresh(false);  // (what moved alone, when no logic ran)
    // What asked for a refresh while this one ran is posted.
    impl_->refreshComing = false;
    impl_->postRefresh();
}

void StageView::refreshAfterEventsOf(const QObject* source) { impl_->refreshedAfter = source; }

std::uint64_t StageView::straightPaints() { return g_straightPaints; }
std::uint64_t StageView::straightPutDowns() { return g_straightPutDowns; }
std::uint64_t StageView::straightPixels() { return g_straightPixels; }
std::uint64_t StageView::cellTextsLaidOut() { return g_cellTextsLaidOut; }

bool StageView::preparing() const {
    return impl_->prepare.isActive() || impl_->linesAheadTimer.isActive() || art::makingAside();
}

bool StageView::motionUnseen() const { return framesUnseen() == kEveryFrame; }

int StageView::framesUnseen() const { return impl_->refreshQueued ? 0 : impl_->framesUnseen; }

void StageView::setBeforeOutsideEvents(std::function<void()> fn) { impl_->beforeOutside = std::move(fn); }

QTransform StageView::stageOnViewport(QSize viewport) {
    // Exact fit: the design size stretched in both directions independently.
    return QTransform::fromScale(viewport.width() / stage::kDesignWidth, viewport.height() / stage::kDesignHeight);
}

void StageView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    setTransform(stageOnViewport(viewport()->size()));
    for (auto& [k, o] : impl_->overlays) o->lastWidth = -1;
    impl_->prepareDue = true;  // at the new size
    impl_->syncAll = true;
    impl_->queueRefresh();
}

void StageView::fillScreen() {
    if (QScreen* s = screen()) {
        setGeometry(s->geometry());
        if (!impl_->screenWatched) {
            impl_->screenWatched = true;
            QObject::connect(s, &QScreen::geometryChanged, this, [this](const QRect& area) {
                if (isFullScreen()) setGeometry(area);
            });
        }
    }
    showFullScreen();
}

// A field's caret's blink shows a picture kept of it, when it has one (see
// KeptCaret); else the paint draws, and its pixels are kept for the blinks
// to come.
void StageView::paintEvent(QPaintEvent* event) {
    KeptCaret& caret = impl_->caret;
    const KeptCaret::Paint blink = caret.meet(event->region());
    if (blink == KeptCaret::Paint::PutBack) {
        caret.putBack(*viewport());
        return;
    }
    paintStage(event);
    if (blink == KeptCaret::Paint::Take) caret.take(*viewport());
}

void StageView::paintStage(QPaintEvent* event) {
    const QRegion& region = event->region();
    if (impl_->paintsAlone(region)) {
        QPainter painter(viewport());
        impl_->paintAlone(painter, region);
        return;
    }
    if (region.boundingRect().contains(viewport()->rect())) {
        QGraphicsView::paintEvent(event);
        return;
    }
    // A paint that reaches a widget (an area whose edge it lies over) draws
    // what lies apart from the widgets alone, then their part as the
    // graphics view draws it: the device's clip kept to each in turn, so
    // that the area's pixels apart from the widgets are the stage's alone
    // and may be put down from what changed in them.
    QRegion widgets;
    for (const auto& [c, ov] : impl_->overlays) {
        const QGraphicsProxyWidget* proxy = ov->proxy;
        const QRect near = viewportTransform().mapRect(proxy->sceneBoundingRect()).toAlignedRect().adjusted(-2, -2, 2, 2);
        if (standsOver(*proxy) && region.intersects(near)) widgets += near;
    }
    const QRegion apart = region - widgets;
    QPaintEngine* engine = nullptr;
    if (!apart.isEmpty()) {
        QPainter probe(viewport());
        engine = probe.paintEngine();
    }
    const QRegion clip = engine ? engine->systemClip() : QRegion();
    const QPoint offset = clip.boundingRect().topLeft() - region.boundingRect().topLeft();
    if (!engine || clip != region.translated(offset)) {
        QGraphicsView::paintEvent(event);
        return;
    }
    engine->setSystemClip(apart.translated(offset));
    {
        QPainter painter(viewport());
        impl_->paintAlone(painter, apart);
    }
    const QRegion under = region & widgets;
    engine->setSystemClip(under.translated(offset));
    QPaintEvent part(under);
    QGraphicsView::paintEvent(&part);
    engine->setSystemClip(clip);
}

// A paint of the whole view (a new screen, a new size, an update of the
// whole scene) is the graphics view's, which keeps what the scene knows of
// its drawing; so is any paint that reaches a pixel of a widget shown (what
// the graphics view draws of one stays inside its area's pixels).
bool StageView::Impl::paintsAlone(const QRegion& region) const {
    if (region.boundingRect().contains(view.viewport()->rect())) return false;
    const QTransform toView = view.viewportTransform();
    bool same = standingAt == widgetItemChanges && standingBy == toView && standing.size() == overlays.size();
    auto kept = standing.begin();
    for (auto it = overlays.begin(); same && it != overlays.end(); ++it, ++kept) same = kept->first == it->second.get();
    if (!same) {
        standing.clear();
        for (const auto& [k, o] : overlays) {
            const QGraphicsProxyWidget* proxy = o->proxy;
            standing.emplace_back(o.get(), standsOver(*proxy) ? toView.mapRect(proxy->sceneBoundingRect()).toAlignedRect()
                                                              : QRect());
        }
        standingAt = widgetItemChanges;
        standingBy = toView;
    }
    for (const auto& [o, area] : standing)
        if (!area.isEmpty() && region.intersects(area)) return false;
    return true;
}

// As the scene draws an item that uses the extended style option: the
// view's hints alone, the view's transform, the exposed area on the stage
// made of the region's rectangles (till it holds all the item).
void StageView::Impl::paintAlone(QPainter& painter, const QRegion& region) {
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(view.renderHints(), true);
    const bool transformed = view.isTransformed();
    const QTransform toView = transformed ? view.viewportTransform() : QTransform();
    if (transformed) painter.setWorldTransform(toView);
    // (One option for every such paint: the stage's item reads its exposed
    // area alone, and a style option is costly to make, with its font's
    // metrics and its palette.)
    QStyleOptionGraphicsItem& option = straightOption;
    option.exposedRect = exposedBy(region, toView);
    inPaintAlone = true;
    item->paint(&painter, &option, view.viewport());
    inPaintAlone = false;
}

QRectF StageView::Impl::exposedBy(const QRegion& region, const QTransform& toView) const {
    const QRectF all = item->boundingRect();
    const QTransform back = toView.inverted();
    QRectF exposed;
    for (const QRect& r : region) {
        exposed |= back.mapRect(QRectF(r));
        if (exposed.contains(all)) break;
    }
    return exposed & all;
}

// As paintAlone's painter on the device would find it: its pixels (one
// device pixel a pixel), clipped to the region, through the view's
// transform; the paint counted as the item's paint counts it.
bool StageView::Impl::putDownAlone(const QRegion& region, QPaintDevice* device) {
    QImage* pixels = pictureOf(device);
    if (!pixels || pixels->devicePixelRatio() != 1 || prepareDue) return false;
    const PaintTarget t{pixels, region, view.isTransformed() ? view.viewportTransform() : QTransform(), true};
    // (Not all it reaches of the stage known: none of its areas is asked about.)
    const QRect stage = wholePixelsOf(t.onDevice.mapRect(item->boundingRect()));
    if (!knownAreasHold(t, root(), stage)) return false;
    ++paints;
    const bool known = item->knownAreas(t, exposedBy(region, t.onDevice));
    if (!known) {
        forgetKnown();
        --paints;  // (the painter's paint counts it)
        return false;
    }
    putDownKnown(t);
    ++g_straightPutDowns;
    return true;
}

void StageView::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

QPoint StageView::viewportPointOf(const stage::Control& c) const { return mapFromScene(stageCentreOf(c)); }

QPoint StageView::windowPointOf(const stage::Control& c) const {
    return viewport()->mapTo(window(), viewportPointOf(c));
}

QPointF StageView::stagePointAt(QPoint viewportPos) const { return mapToScene(viewportPos); }

QWidget* StageView::widgetOf(const stage::Control& c) const {
    auto it = impl_->overlays.find(&c);
    if (it == impl_->overlays.end()) return nullptr;
    if (it->second->control.lock().get() != &c) return nullptr;
    return it->second->widget;
}

}  // namespace ui::qt
