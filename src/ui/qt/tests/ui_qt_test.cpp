// The renderer: placement, hit tests, pictures, artwork poses, and the live
// view's touch handling and widgets (on the offscreen platform).
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QHeaderView>
#include <QScrollBar>
#include <QCursor>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QSvgRenderer>

#include <stdexcept>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <sys/mman.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <typeinfo>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <numbers>
#include <string>

#include "core/build_config.h"
#include "core/logic_mark.h"
#include "ui/qt/kept_caret.h"
#include "core/runtime.h"
#include "platform/qt/qt_loop.h"
#include "stage/control.h"
#include "stage/stage.h"
#include "ui/qt/art_cache.h"
#include "ui/qt/typing.h"
#include "ui/qt/tests/resident_pages.h"
#include "ui/qt/art_cache.h"
#include "ui/qt/grid_text.h"
#include "ui/qt/snapshot.h"
#include "ui/qt/stage_painter.h"
#include "ui/qt/stage_view.h"

namespace {

using stage::Control;
using stage::Event;
using stage::Kind;
using namespace ui::qt;

QApplication& qapp() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "ui_qt_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

Control& place(Control& parent, Kind kind, const std::string& name, double x, double y, double w, double h) {
    return parent.add(kind, name).setBounds(x, y, w, h);
}

// A clip showing the artwork skin, of poses poses.
Control& placeArt(Control& parent, const std::string& name, double x, double y, double w, double h,
                  const std::string& skin, int poses = 1) {
    Control& c = place(parent, Kind::Clip, name, x, y, w, h);
    c.skin = skin;
    if (poses > 1) c.setPoseCount(poses);
    return c;
}

// Counts every event a control's handlers get.
struct Counter {
    std::map<Event, int> n;
    void watch(Control& c) {
        for (Event e : {Event::Press, Event::Release, Event::Click, Event::Secondary, Event::Over, Event::Out,
                        Event::Change})
            c.on(e, "count", [this, e] { ++n[e]; });
    }
    int operator[](Event e) const {
        auto it = n.find(e);
        return it == n.end() ? 0 : it->second;
    }
};

bool near(QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6; }

bool sameColour(QRgb a, const QColor& b, int tol = 24) {
    return std::abs(qRed(a) - b.red()) <= tol && std::abs(qGreen(a) - b.green()) <= tol &&
           std::abs(qBlue(a) - b.blue()) <= tol;
}

class UiQt : public ::testing::Test {
protected:
    void SetUp() override {
        qapp();
        setArtDirectory(art.path());
    }
    // An SVG file of size x size units (its own size) holding body.
    void svg(const QString& name, const QString& body, int size = 100) {
        QDir(art.path()).mkpath(QFileInfo(name).path());
        QFile f(QDir(art.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%1' viewBox='0 0 %1 %1'>")
                    .arg(size)
                    .toUtf8() +
                body.toUtf8() + "</svg>");
    }
    QTemporaryDir art;
    stage::Stage st;
    Control& root() { return st.screen(1); }
};

TEST_F(UiQt, PlacementTurnsAndScalesAroundTheOrigin) {
    Control& parent = place(root(), Kind::Clip, "p", 100, 50, 0, 0);
    parent.scaleX = 2;
    Control& c = place(parent, Kind::Clip, "c", 10, 0, 20, 20);
    c.originX = 10;
    c.originY = 10;
    c.rotation = 90;  // clockwise
    // The origin lands on (x, y) of the parent.
    EXPECT_TRUE(near(stageTransform(c).map(QPointF(10, 10)), QPointF(120, 50)));
    // Local +x turns to +y, and the parent's scale stretches x only.
    EXPECT_TRUE(near(stageTransform(c).map(QPointF(20, 10)), QPointF(120, 60)));
    EXPECT_TRUE(near(stageTransform(c).map(QPointF(10, 0)), QPointF(140, 50)));
    EXPECT_TRUE(near(stageCentreOf(c), QPointF(120, 50)));

    // A scroll pane shifts what it holds.
    Control& pane = place(root(), Kind::ScrollPane, "pane", 0, 300, 100, 100);
    pane.scrollY = 40;
    Control& inside = place(pane, Kind::Clip, "in", 0, 100, 10, 10);
    EXPECT_TRUE(near(stageTransform(inside).map(QPointF(0, 0)), QPointF(0, 360)));
}

TEST_F(UiQt, HitTestFindsTheTopmostControlThatTakesInput) {
    Control& below = place(root(), Kind::Button, "below", 0, 0, 200, 200);
    Control& above = place(root(), Kind::Button, "above", 50, 50, 100, 100);
    EXPECT_EQ(hitTest(root(), QPointF(60, 60)), &above);
    EXPECT_EQ(hitTest(root(), QPointF(10, 10)), &below);
    above.armed = false;  // a disarmed control lets the touch through
    EXPECT_EQ(hitTest(root(), QPointF(60, 60)), &below);
    above.armed = true;
    above.visible = false;
    EXPECT_EQ(hitTest(root(), QPointF(60, 60)), &below);
    EXPECT_EQ(hitTest(root(), QPointF(500, 500)), nullptr);  // the screen itself is never hit

    // The deepest control under the point, and a child outside a disarmed
    // parent's reach takes nothing.
    Control& clip = place(root(), Kind::Clip, "clip", 300, 0, 100, 100);
    Control& label = place(clip, Kind::Text, "label", 10, 10, 50, 20);
    EXPECT_EQ(hitTest(root(), QPointF(315, 15)), &label);
    EXPECT_EQ(hitTest(root(), QPointF(380, 80)), &clip);
    clip.armed = false;
    EXPECT_EQ(hitTest(root(), QPointF(315, 15)), nullptr);

    // A turned control is hit where it is drawn.
    Control& bar = place(root(), Kind::Button, "bar", 600, 100, 200, 20);
    bar.rotation = 90;  // now runs down from (600,100) to the left of x=600
    EXPECT_EQ(hitTest(root(), QPointF(590, 250)), &bar);
    EXPECT_EQ(hitTest(root(), QPointF(700, 110)), nullptr);

    // A scroll pane clips what it holds.
    Control& pane = place(root(), Kind::ScrollPane, "pane", 900, 0, 100, 100);
    Control& tall = place(pane, Kind::Button, "tall", 0, 0, 100, 400);
    EXPECT_EQ(hitTest(root(), QPointF(950, 50)), &tall);
    EXPECT_EQ(hitTest(root(), QPointF(950, 150)), nullptr);
}

TEST_F(UiQt, PicturesStretchTheDesignSizeAndHonourVisibilityAndAlpha) {
    Control& b = place(root(), Kind::Button, "b", 640, 360, 200, 100);
    Control& hidden = place(root(), Kind::Button, "h", 0, 0, 200, 100);
    hidden.visible = false;
    Control& faded = place(root(), Kind::Button, "f", 0, 500, 200, 100);
    faded.alpha = 0;
    // Half width, full height: x is squeezed, y is not.
    QImage img = renderToImage(st, QSize(640, 720));
    EXPECT_TRUE(sameColour(img.pixel(320 + 20, 360 + 80), kPanelBlue)) << QColor(img.pixel(340, 440)).name().toStdString();
    EXPECT_TRUE(sameColour(img.pixel(20, 20), kNightBlue));
    EXPECT_TRUE(sameColour(img.pixel(20, 580), kNightBlue));
    (void)b;

    QTemporaryDir out;
    const std::string path = QDir(out.path()).filePath(QStringLiteral("s.png")).toStdString();
    ASSERT_TRUE(snapshot(st, path));
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(1280, 720));
    EXPECT_FALSE(snapshot(st, "/nonexistent-dir/x.png"));
}

TEST_F(UiQt, ArtworkPosesComeFromElementsThenFilesThenTheWholeFile) {
    svg(QStringLiteral("t/a.svg"), QStringLiteral("<rect id='pose1' x='0' y='0' width='100' height='100' fill='#ff0000'/>"
                                                   "<rect id='pose2' x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    svg(QStringLiteral("t/b.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0000ff'/>"));
    svg(QStringLiteral("t/b_2.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ffff00'/>"));
    // An element keeps its place in the document's frame.
    svg(QStringLiteral("t/c.svg"), QStringLiteral("<rect id='pose1' x='50' y='0' width='50' height='100' fill='#ff0000'/>"));
    Control& a = placeArt(root(), "a", 0, 0, 100, 100, "t/a", 2);
    Control& b = placeArt(root(), "b", 200, 0, 100, 100, "t/b", 3);
    Control& c = placeArt(root(), "c", 400, 0, 0, 0, "t/c");  // the artwork's own size
    Control& tinted = placeArt(root(), "t", 600, 0, 100, 100, "t/b");
    tinted.hasTint = true;
    tinted.tint = 0xFF00FF;

    auto at = [&](int x, int y) { return renderToImage(st).pixel(x, y); };
    EXPECT_TRUE(sameColour(at(50, 50), QColor(255, 0, 0)));
    a.gotoAndStop(2);
    EXPECT_TRUE(sameColour(at(50, 50), QColor(0, 255, 0)));
    EXPECT_TRUE(sameColour(at(250, 50), QColor(0, 0, 255)));
    b.gotoAndStop(2);
    EXPECT_TRUE(sameColour(at(250, 50), QColor(255, 255, 0)));
    b.gotoAndStop(3);
    EXPECT_TRUE(sameColour(at(250, 50), QColor(0, 0, 255)));
    EXPECT_TRUE(sameColour(at(475, 50), QColor(255, 0, 0)));
    EXPECT_TRUE(sameColour(at(425, 50), kNightBlue));
    EXPECT_TRUE(sameColour(at(650, 50), QColor(255, 0, 255)));
    EXPECT_EQ(localRect(c), QRectF(0, 0, 100, 100));
}

// The paint's own test of two areas meeting tells what QRectF's does: areas
// that overlap, touch at an edge, hold one another, lie apart, have no
// width or height, or are given from their far corner.
TEST(RectsMeet, TellsWhatQRectFTells) {
    const QRectF areas[] = {
        {10, 10, 100, 50},  {50, 30, 100, 50},    {110, 10, 20, 20},  {109.5, 59.5, 5, 5}, {20, 20, 10, 10},
        {200, 200, 5, 5},   {10, 10, 0, 50},      {10, 10, 100, 0},   {0, 0, 0, 0},        {110, 60, -40, -30},
        {130, 70, -15, -5}, {-50, -50, 60.5, 61}, {60, 35, 0.25, 0.25}, {10, 60, 100, 1},  {-1e9, -1e9, 2e9, 2e9}};
    for (const QRectF& a : areas)
        for (const QRectF& b : areas)
            EXPECT_EQ(rectsMeet(a, b), a.intersects(b)) << "(" << a.x() << "," << a.y() << " " << a.width() << "x"
                                                        << a.height() << ") and (" << b.x() << "," << b.y() << " "
                                                        << b.width() << "x" << b.height() << ")";
}

// A control's artwork and its raster are looked up again at every frame
// from what was remembered of them: whatever the control or the artwork
// changes shows at the next drawing (its skin, pose, tint and size, a file
// written anew and the cache cleared, another art folder).
TEST_F(UiQt, ArtworkLookedUpAgainFollowsEveryChange) {
    svg(QStringLiteral("t/a.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
    svg(QStringLiteral("t/b.svg"), QStringLiteral("<rect id='pose1' x='0' y='0' width='100' height='100' fill='#0000ff'/>"
                                                   "<rect id='pose2' x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    Control& c = place(root(), Kind::Clip, "c", 0, 0, 100, 100);
    c.skin = "t/a";
    c.setPoseCount(2);
    auto at = [&](int x, int y) { return QColor(renderToImage(st).pixel(x, y)); };
    EXPECT_TRUE(sameColour(at(50, 50).rgb(), QColor(255, 0, 0)));
    c.skin = "t/b";
    EXPECT_TRUE(sameColour(at(50, 50).rgb(), QColor(0, 0, 255)));
    c.gotoAndStop(2);
    EXPECT_TRUE(sameColour(at(50, 50).rgb(), QColor(0, 255, 0)));
    c.hasTint = true;
    c.tint = 0xFF00FF;
    EXPECT_TRUE(sameColour(at(50, 50).rgb(), QColor(255, 0, 255)));
    c.tint = 0x00FFFF;
    EXPECT_TRUE(sameColour(at(50, 50).rgb(), QColor(0, 255, 255)));
    c.hasTint = false;
    c.width = 300;
    EXPECT_TRUE(sameColour(at(250, 50).rgb(), QColor(0, 255, 0)));
    c.skin = "t/a";
    EXPECT_TRUE(sameColour(at(250, 50).rgb(), QColor(255, 0, 0)));
    svg(QStringLiteral("t/a.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ffff00'/>"));
    clearArtCache();
    EXPECT_TRUE(sameColour(at(250, 50).rgb(), QColor(255, 255, 0)));
    QTemporaryDir other;
    QDir(other.path()).mkpath(QStringLiteral("t"));
    QFile f(QDir(other.path()).filePath(QStringLiteral("t/a.svg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
            "<rect x='0' y='0' width='100' height='100' fill='#ffffff'/></svg>");
    f.close();
    setArtDirectory(other.path());
    EXPECT_TRUE(sameColour(at(250, 50).rgb(), QColor(255, 255, 255)));
    setArtDirectory(art.path());
}

// A clip playing its poses round finds each pose's artwork as resolved for
// it before, at every round after the first; a skin changed or the artwork
// dropped is resolved anew.
TEST_F(UiQt, AClipPlayingItsPosesRoundResolvesEachOnce) {
    QString poses;
    for (int k = 1; k <= 4; ++k)
        poses += QStringLiteral("<rect id='pose%1' x='0' y='0' width='100' height='100' fill='#%2'/>")
                     .arg(k)
                     .arg(k * 0x202020, 6, 16, QLatin1Char('0'));
    svg(QStringLiteral("t/p.svg"), poses);
    Control& c = placeArt(root(), "c", 0, 0, 100, 100, "t/p", 4);
    const std::uint64_t before = art::controlsResolvedAnew();
    for (int round = 0; round < 3; ++round)
        for (int pose = 1; pose <= 4; ++pose) {
            c.gotoAndStop(pose);
            const art::Ref r = art::resolve(c);
            ASSERT_TRUE(r);
            EXPECT_EQ(r.element, QStringLiteral("pose%1").arg(pose)) << "round " << round;
        }
    EXPECT_EQ(art::controlsResolvedAnew() - before, 4u);
    c.skin = "t/q";
    EXPECT_FALSE(art::resolve(c));
    c.skin = "t/p";
    clearArtCache();
    EXPECT_EQ(art::resolve(c).element, QStringLiteral("pose4"));
    EXPECT_EQ(art::controlsResolvedAnew() - before, 6u);
}

// A look kept from its inputs is the look worked out anew after every
// change of any of them, however it was made (a field set without a touch,
// a text changed in place, the artwork dropped and written anew); while
// none changes it is the one kept.
TEST_F(UiQt, AKeptLookIsTheLookWorkedOutAnewAfterEveryChange) {
    svg(QStringLiteral("t/a.svg"), QStringLiteral("<rect id='pose1' x='0' y='0' width='100' height='100' fill='#ff0000'/>"
                                                   "<rect id='pose2' x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    svg(QStringLiteral("t/b.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0000ff'/>"));
    Control& group = place(root(), Kind::Clip, "group", 10, 10, 600, 400);
    Control& label = place(group, Kind::Text, "label", 0, 0, 200, 30);
    label.text = "Draw in 00:12";
    Control& clip = placeArt(group, "clip", 0, 40, 100, 100, "t/a", 2);
    Control& grid = place(group, Kind::Grid, "grid", 0, 150, 300, 100);
    grid.columns = {{"Ticket ID", "id", 0}};
    Control& list = place(group, Kind::Dropdown, "list", 310, 0, 120, 30);
    list.items = {"one", "two"};
    Control& stepper = place(group, Kind::Stepper, "stepper", 310, 40, 120, 30);
    Control& pane = place(group, Kind::ScrollPane, "pane", 310, 80, 120, 100);
    Control& face = place(group, Kind::Layer, "face", 450, 0, 100, 100);
    face.lines = {{0, 0, 10, 10}, {0, 0, 20, 0}};
    std::map<const Control*, KeptLook> kept;
    auto expectWorkedOutAnew = [&](const Control& c, const std::string& what) {
        for (int i = 0; i < 2; ++i) {  // (the second from what the first kept)
            EXPECT_EQ(ownLook(c, kept[&c]), ownLook(c)) << what;
            EXPECT_EQ(ownDrawing(c, kept[&c]), ownDrawing(c)) << what;
        }
    };
    for (const Control* c : {&group, &label, &clip, &grid, &list, &stepper, &pane, &face})
        expectWorkedOutAnew(*c, "as made");
    struct Case {
        const char* what;
        Control& control;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a text changed in place", label, [&] { label.text[12] = '1'; }},
        {"moved", label, [&] { label.x = 5; }},
        {"sized", label, [&] { label.height = 32; }},
        {"turned round another origin", clip, [&] { clip.originX = 50; clip.rotation = 10; }},
        {"scaled", clip, [&] { clip.scaleY = 2; }},
        {"faded", clip, [&] { clip.alpha = 0.5; }},
        {"disarmed", clip, [&] { clip.armed = false; }},
        {"tinted", clip, [&] { clip.hasTint = true; clip.tint = 0x00FF00; }},
        {"at another pose", clip, [&] { clip.gotoAndStop(2); }},
        {"another skin", clip, [&] { clip.skin = "t/b"; }},
        {"another colour", label, [&] { label.color = 0x000000; }},
        {"another font", label, [&] { label.style.font = "DejaVu Sans"; }},
        {"a larger font", label, [&] { label.style.size = 18; }},
        {"bold", label, [&] { label.style.bold = true; }},
        {"masked", label, [&] { label.password = true; }},
        {"hidden", label, [&] { label.visible = false; }},
        {"shows soon", label, [&] { label.showsSoon = true; }},
        {"shown", label, [&] { label.visible = true; }},
        {"a row more", grid, [&] { grid.rows.push_back(core::Json{{"id", "T1"}}); }},
        {"a row selected", grid, [&] { grid.selectedRow = 0; }},
        {"an item more", list, [&] { list.items.push_back("three"); }},
        {"an item selected", list, [&] { list.selectedItem = 1; }},
        {"another value", stepper, [&] { stepper.value = 3; }},
        {"scrolled", pane, [&] { pane.scrollY = 20; }},
        {"its last line's end moved", face, [&] { face.lines.back().x2 = 25; }},
        {"a line fewer", face, [&] { face.lines.pop_back(); }},
        {"touched", group, [&] { group.touch(); }},
        {"a child more", group, [&] { place(group, Kind::Clip, "more", 0, 0, 10, 10); }},
    };
    for (const Case& k : cases) {
        const std::uint64_t before = ownLook(k.control);
        k.change();
        EXPECT_NE(ownLook(k.control), before) << k.what << ": a change of its look";
        expectWorkedOutAnew(k.control, k.what);
    }
    // Its poses by pictures written anew: the artwork dropped and read again.
    clip.skin = "t/a";
    expectWorkedOutAnew(clip, "its first skin again");
    svg(QStringLiteral("t/a.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
    svg(QStringLiteral("t/a_2.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    const std::uint64_t before = ownLook(clip);
    clearArtCache();
    EXPECT_NE(ownLook(clip), before) << "its pose's picture from a file of its own";
    expectWorkedOutAnew(clip, "the artwork read again");
}

// A kept look's texts are checked whole, whatever their length: a character
// changed in place anywhere in a control's text, skin or font, of any length
// a short text or a long one takes, is a look worked out anew.
TEST(KeptLook, ACharacterChangedAnywhereInATextIsALookWorkedOutAnew) {
    Control c(Kind::Text, "label");
    std::string* const texts[] = {&c.text, &c.skin, &c.style.font};
    for (std::string* t : texts)
        for (std::size_t n : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 40}) {
            for (std::size_t at = 0; at < n; ++at) {
                *t = std::string(n, 'a');
                KeptLook kept;
                const std::uint64_t before = ownLook(c, kept);
                ASSERT_EQ(ownLook(c, kept), before);
                (*t)[at] = 'b';
                EXPECT_NE(ownLook(c, kept), before) << "a text of " << n << " characters, changed at " << at;
                EXPECT_EQ(ownLook(c, kept), ownLook(c));
            }
            *t = std::string(n, 'a');
            KeptLook kept;
            const std::uint64_t before = ownLook(c, kept);
            *t = std::string(n + 1, 'a');
            EXPECT_NE(ownLook(c, kept), before) << "a text of " << n << " characters, one more";
            t->clear();
        }
}

// The areas a widget's paints cover while it is watched, and how many paints.
struct PaintedRegion : QObject {
    QRegion region;
    int paints = 0;
    QWidget* watched;
    explicit PaintedRegion(QWidget* w) : watched(w) { w->installEventFilter(this); }
    ~PaintedRegion() override { watched->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        region += static_cast<QPaintEvent*>(e)->region();
        ++paints;
        return false;
    }
};

// The calls posted to the view (a refresh asked for) while it is watched,
// the rasters made aside handed back to the loop meanwhile (for the test
// or for one before it), and the turns of the timers by which Qt's own
// caches of fonts and pixmaps clean themselves, filled by earlier tests
// (every few seconds: the view takes them for events from outside, which
// may reach the logic, with a refresh after each).
struct PostedCalls : QObject {
    const QObject* view;
    int toView = 0, handedBack = 0, cacheTimers = 0;
    explicit PostedCalls(const QObject* v) : view(v) { QCoreApplication::instance()->installEventFilter(this); }
    ~PostedCalls() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MetaCall) {
            if (o == view) ++toView;
            else if (art::isHandBack(o)) ++handedBack;
        } else if (e->type() == QEvent::Timer) {
            // (The font cache's class has no meta-object of its own.)
            const char* type = typeid(*o).name();
            if (std::strstr(type, "QFontCache") || std::strstr(type, "QPMCache")) ++cacheTimers;
        }
        return false;
    }
};

QImage shownNow(StageView& view);

// What the view asked to have painted, painted now: the scene's changes
// handed to the view, then the window's waiting update.
void paintAskedFor(StageView& view) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(view.window(), QEvent::UpdateRequest);
}
int pixelsOffDrawn(stage::Stage& st, const QImage& shot);
int differingPixels(const QImage& a, const QImage& b, int tol = 0);

// A font family no text of the process named before (each call another),
// drawn in the face the system gives for it: the texts laid out and the
// fonts loaded in it are none that an earlier test, or an earlier run of
// the same test in the process, laid out or loaded already.
std::string aFamilyNotNamedBefore() {
    static int n = 0;
    return "Arial Unnamed " + std::to_string(++n);
}

class ViewTest : public UiQt {
protected:
    void SetUp() override {
        UiQt::SetUp();
        view = std::make_unique<StageView>(st);
        view->resize(640, 360);  // half the design size both ways
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override { view.reset(); }
    QWidget* vp() { return view->viewport(); }
    // The plain pictures "t/bg", "t/green" and "t/red", and a backdrop of
    // "t/bg" over all the screen.
    void backdropAndColours() {
        svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
        svg(QStringLiteral("t/green.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
        svg(QStringLiteral("t/red.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
        place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    }
    // A green picture on the screen's left and a red one on its right, each
    // opaque all over, shown till their opacity is known.
    std::pair<Control*, Control*> greenAndRedSides(QImage* shot = nullptr);
    // A grid of ten tickets over a backdrop that fills the screen, with the
    // artwork "t/window" ready for what is to come over it.
    Control& gridOverABackdrop() {
        svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
        svg(QStringLiteral("t/window.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
        place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
        Control& grid = place(root(), Kind::Grid, "grid", 100, 100, 800, 400);
        grid.columns = {{"Ticket ID", "id", 0}, {"Win", "win", 0}};
        for (int i = 0; i < 10; ++i) grid.rows.push_back(core::Json{{"id", "T" + std::to_string(i)}, {"win", i}});
        return grid;
    }
    // A page over the backdrop "t/bg" of screen n, made current, with the
    // backdrop "t/page" of its own; hidden, and made ready while hidden when
    // prepared.
    Control& hiddenPage(int n, bool prepared) {
        st.setCurrent(n);
        Control& screen = st.screen(n);
        place(screen, Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
        Control& page = place(screen, Kind::Clip, "page", 0, 0, 1280, 720);
        page.visible = false;
        page.preparedHidden = prepared;
        place(page, Kind::Clip, "page_bg", 0, 0, 1280, 720).skin = "t/page";
        return page;
    }
    // A clip of that artwork, hidden, to come over the grid.
    Control& hiddenWindow(const std::string& name, double x, double y, double w, double h) {
        Control& c = place(root(), Kind::Clip, name, x, y, w, h);
        c.skin = "t/window";
        c.visible = false;
        return c;
    }
    // A view made anew (at this one's size) over an artwork cache emptied.
    void freshView() {
        view.reset();
        clearArtCache();
        view = std::make_unique<StageView>(st);
        view->resize(640, 360);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // The screen build makes, drawn by a view of its own at this one's size
    // (this one closed first): the look a view that made nothing ahead shows.
    QImage drawnAlone(const std::function<void(Control& screen)>& build) {
        view.reset();
        stage::Stage fresh;
        build(fresh.screen(1));
        StageView plain(fresh);
        plain.resize(640, 360);
        plain.show();
        if (!QTest::qWaitForWindowExposed(&plain)) ADD_FAILURE() << "the plain view did not show";
        shownNow(plain);
        return shownNow(plain);
    }
    // The real loop wired as the terminal wires it: the loop's timer runs the
    // tasks, the view refreshes after them, and the stage's frames run on rt.
    void wiredAsTheTerminal(core::Runtime& rt, platform::qt::QtLoopDriver& loop) {
        view->refreshAfterEventsOf(loop.taskTimer());
        loop.setAfterTasks([this] { view->refreshNow(); });
        st.bindFrames(rt);
    }
    // The loop turning for ms, as the terminal's turns it (a test's wait
    // would refresh the view itself).
    static void run(int ms) {
        QEventLoop wait;
        QTimer::singleShot(ms, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // A refresh and the paint it asks for, then a frame's time with the loop
    // turning (a test's wait sleeps between its looks at the loop). The
    // paint is sent at once, not left to a turn of the loop within the
    // frame's time, which a loaded machine may not give.
    void aFrameAfterRefresh() {
        view->refresh();
        paintAskedFor(*view);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 33) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    // The loop turned till what the frames left to be made between them
    // (rasters, the layers under what plays, pictures turned ahead) is
    // made, however long a loaded machine takes to give it its turns.
    void madeBetweenFrames() {
        QTimer* between = nullptr;
        for (QTimer* t : QCoreApplication::instance()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
            if (isBetweenFramesTimer(t)) between = t;
        const auto due = [&] { return (between && between->isActive()) || view->preparing(); };
        QElapsedTimer waited;
        waited.start();
        while (due() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ASSERT_FALSE(due()) << "still made between frames";
    }
    // A refresh and its paint, then what it leaves to be made between
    // frames made, and the screen as shown: a frame whose pauses are the
    // test's to end, not a clock's.
    QImage shownAfterAFramesPauses() {
        view->refresh();
        paintAskedFor(*view);
        madeBetweenFrames();
        return view->screen()->grabWindow(view->winId()).toImage();
    }
    // The same, then the screen as shown.
    QImage shownAfterAFrame() {
        aFrameAfterRefresh();
        return view->screen()->grabWindow(view->winId()).toImage();
    }
    // The wheel touched and the next frame shown (frame counts them): the
    // screen as shown is the screen as drawn.
    void wheelFrameAsDrawn(Control& wheel, int& frame, const char* what) {
        ++frame;
        wheel.touch();
        const QImage shown = shownAfterAFrame();
        ASSERT_EQ(pixelsOffDrawn(st, shown), 0) << what << ", frame " << frame << " at " << wheel.rotation;
    }
    // n frames of the stage's animation, every other one with a walk of the
    // screen where walks is set: after each, the screen as shown is what the
    // stage draws.
    void framesAsDrawn(int n, const char* what, bool walks = false) {
        for (int k = 0; k < n; ++k) {
            st.advanceFrame();
            if (walks && k % 2) view->refreshNow();
            ASSERT_EQ(pixelsOffDrawn(st, shownAfterAFrame()), 0) << what << ", frame " << k + 1;
        }
    }
    // Two coins falling past each other in four poses (t/coins).
    void coinsArt() {
        QString coins;
        for (int k = 1; k <= 4; ++k)
            coins += QStringLiteral("<g id='pose%1'><circle cx='30' cy='%2' r='8' fill='#F2C14E'/><circle cx='70' "
                                    "cy='%3' r='8' fill='#F2C14E'/></g>")
                         .arg(k)
                         .arg(20 * k)
                         .arg(90 - 20 * k);
        svg(QStringLiteral("t/coins.svg"), coins);
    }
    // Over what is placed already: four columns side by side with gaps
    // between them, the first at (x, y), each a clip of a coin falling in
    // four poses (t/coins), as a bonus draw's showers stand; edges: the coin
    // falls by turns against its column's right and left edges, cut by them.
    std::vector<Control*> coinColumns(double x = 420, double y = 140, bool edges = false) {
        QString coins;
        for (int k = 1; k <= 4; ++k)
            coins += QStringLiteral("<g id='pose%1'><circle cx='%2' cy='%3' r='20' fill='#F2C14E'/></g>")
                         .arg(k)
                         .arg(!edges ? 50 : k % 2 ? 95 : 5)
                         .arg(25 * k - 10);
        svg(QStringLiteral("t/coins.svg"), coins);
        std::vector<Control*> columns;
        for (int k = 0; k < 4; ++k) {
            Control& c = place(root(), Kind::Clip, "coins" + std::to_string(k), x + k * 95, y, 80, 420);
            c.skin = "t/coins";
            c.setPoseCount(4);
            columns.push_back(&c);
        }
        return columns;
    }
    // A background of a gradient, from dark blue to gold (t/sky).
    void skyArt() {
        svg(QStringLiteral("t/sky.svg"),
            QStringLiteral("<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' "
                           "stop-color='#1B4478'/><stop offset='1' stop-color='#F2C14E'/></linearGradient></defs>"
                           "<rect width='100' height='100' fill='url(#g)'/>"));
    }
    // A page's backdrop, as the information page's: see-through at its edges
    // (94 % opaque), opaque over its face (t/page).
    void pageArt() {
        svg(QStringLiteral("t/page.svg"),
            QStringLiteral("<rect width='100' height='100' fill='#0B1F3A' fill-opacity='0.94'/>"
                           "<rect x='2' y='10' width='96' height='88' fill='#14325C'/>"));
    }
    // A disc of side by side, red and blue halves (t/disc).
    void discArt() {
        svg(QStringLiteral("t/disc.svg"),
            QStringLiteral("<path d='M50,10 A40,40 0 0 0 50,90 Z' fill='#ff0000'/><path d='M50,10 A40,40 0 0 1 50,90 Z' fill='#0000ff'/>"));
    }
    // A background of narrow upright stripes, dark and gold (t/bg).
    void stripedBackground() {
        QString stripes;
        for (int i = 0; i < 20; ++i)
            stripes += QStringLiteral("<rect x='%1' y='0' width='2.5' height='100' fill='#%2'/>")
                           .arg(5 * i)
                           .arg(i % 2 ? QStringLiteral("204060") : QStringLiteral("e0c020"));
        svg(QStringLiteral("t/bg.svg"), stripes);
    }
    // A wheel of side by side, red and blue halves, centred at (600, 360)
    // over a plain background, shown at rest.
    Control& wheelAtRest(double side) {
        svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
        discArt();
        place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
        Control& wheel = place(root(), Kind::Clip, "wheel", 600, 360, side, side);
        wheel.skin = "t/disc";
        wheel.originX = wheel.originY = side / 2;
        shownNow(*view);
        shownNow(*view);
        return wheel;
    }
    // Over what is placed already: a ring of two poses (t/ring, t/ring_2)
    // and on it a wheel of 400, red and blue halves, centred at (600, 360)
    // and turned by 30 degrees.
    struct WheelOverRing {
        Control& ring;
        Control& wheel;
    };
    WheelOverRing wheelOverRing() {
        discArt();
        svg(QStringLiteral("t/ring.svg"), QStringLiteral("<circle cx='50' cy='50' r='48' fill='none' stroke='#30c030' stroke-width='4'/>"));
        svg(QStringLiteral("t/ring_2.svg"), QStringLiteral("<circle cx='50' cy='50' r='46' fill='none' stroke='#c03030' stroke-width='6'/>"));
        Control& ring = placeArt(root(), "ring", 380, 140, 440, 440, "t/ring", 2);
        Control& wheel = placeArt(root(), "wheel", 600, 360, 400, 400, "t/disc");
        wheel.originX = wheel.originY = 200;
        wheel.rotation = 30;
        return {ring, wheel};
    }
    // The screen as shown is what a paint of all of it shows.
    void expectAsAPlainPaint(const char* what) {
        const QImage shot = view->screen()->grabWindow(view->winId()).toImage();
        vp()->repaint();
        const QImage plain = view->screen()->grabWindow(view->winId()).toImage();
        EXPECT_EQ(differingPixels(shot, plain), 0) << what;
    }
    // A refresh and the paints it asks for.
    void settle() {
        view->refresh();
        QTest::qWait(30);
    }
    // Waits (3 s at most) till the tables have taken no paint for 60 ms: a
    // loaded machine may deliver a table's first paints later than a settle.
    void tablesQuiet();
    // A blue background all over, a red panel on it at (200, 100) 600 x 400,
    // and on the panel a label reading "one": the label.
    Control& labelOnPanel() {
        svg(QStringLiteral("t/blue.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0000ff'/>"));
        svg(QStringLiteral("t/red.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
        place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/blue";
        Control& panel = place(root(), Kind::Clip, "panel", 200, 100, 600, 400);
        panel.skin = "t/red";
        Control& label = place(panel, Kind::Text, "label", 100, 100, 300, 60);
        label.style.size = 40;
        label.text = "one";
        return label;
    }
    std::unique_ptr<StageView> view;
};

// A paint of part of the screen before the refresh that follows a change
// of its children (one taken away, those after it at other places) finds
// each child's area for that child, not the one the last refresh found at
// its place: the part shows as the stage draws it.
TEST_F(ViewTest, APaintBeforeTheRefreshAfterAChildLeftFindsEachChildsOwnArea) {
    backdropAndColours();
    place(root(), Kind::Clip, "left", 100, 100, 200, 200).skin = "t/green";
    place(root(), Kind::Clip, "right", 800, 300, 200, 200).skin = "t/red";
    shownNow(*view);
    ASSERT_TRUE(root().remove("left"));
    const QRect part(380, 130, 160, 160);  // the right one's pixels and round them
    vp()->repaint(part);
    const QImage shot = view->screen()->grabWindow(view->winId()).toImage().copy(part);
    const QImage drawn = renderToImage(st, QSize(640, 360)).copy(part);
    EXPECT_EQ(differingPixels(shot, drawn), 0);
}

// A paint of two areas far apart draws each on its own and works out what
// it looks at of the screen's children once for both; each area shows as
// the stage draws it, and so do the next paint's, after both changed.
TEST_F(ViewTest, TheAreasOfOnePaintShareWhatTheyLookAtOfTheScreensChildren) {
    backdropAndColours();
    Control& left = place(root(), Kind::Clip, "left", 100, 100, 200, 200);
    left.skin = "t/green";
    Control& right = place(root(), Kind::Clip, "right", 900, 400, 200, 200);
    right.skin = "t/red";
    shownNow(*view);
    const QRect a(40, 40, 120, 120), b(440, 190, 120, 120);  // round each, on the view
    for (const char* skin : {"t/red", "t/green"}) {
        SCOPED_TRACE(skin);
        left.skin = skin;
        right.skin = skin == std::string("t/red") ? "t/green" : "t/red";
        view->refresh();
        const int before = screenChildrenWorkedOut();
        vp()->repaint(QRegion(a) + QRegion(b));
        EXPECT_EQ(screenChildrenWorkedOut() - before, 1) << "worked out for each area";
        const QImage shot = view->screen()->grabWindow(view->winId()).toImage();
        const QImage drawn = renderToImage(st, QSize(640, 360));
        EXPECT_EQ(differingPixels(shot.copy(a), drawn.copy(a)), 0);
        EXPECT_EQ(differingPixels(shot.copy(b), drawn.copy(b)), 0);
    }
}

TEST_F(ViewTest, TouchesGivePressReleaseClickAndLongPressesSecondary) {
    Control& b = place(root(), Kind::Button, "b", 200, 100, 200, 80);
    Control& other = place(root(), Kind::Button, "o", 800, 100, 200, 80);
    Counter cb, co;
    cb.watch(b);
    co.watch(other);
    view->refresh();
    EXPECT_EQ(view->viewportPointOf(b), QPoint(150, 70));

    QTest::mousePress(vp(), Qt::LeftButton, {}, view->viewportPointOf(b));
    EXPECT_EQ(cb[Event::Press], 1);
    EXPECT_EQ(cb[Event::Click], 0);
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, view->viewportPointOf(b));
    EXPECT_EQ(cb[Event::Release], 1);
    EXPECT_EQ(cb[Event::Click], 1);

    // Up over another control: that one gets the release, nobody the click.
    QTest::mousePress(vp(), Qt::LeftButton, {}, view->viewportPointOf(b));
    QTest::mouseMove(vp(), view->viewportPointOf(other));
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, view->viewportPointOf(other));
    EXPECT_EQ(cb[Event::Press], 2);
    EXPECT_EQ(cb[Event::Click], 1);
    EXPECT_EQ(co[Event::Release], 1);
    EXPECT_EQ(co[Event::Click], 0);

    // A long press is the secondary press, and no click follows it.
    QTest::mousePress(vp(), Qt::LeftButton, {}, view->viewportPointOf(b));
    QTest::qWait(StageView::kLongPressMs + 150);
    EXPECT_EQ(cb[Event::Secondary], 1);
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, view->viewportPointOf(b));
    EXPECT_EQ(cb[Event::Click], 1);

    // The right button is the secondary press alone.
    QTest::mouseClick(vp(), Qt::RightButton, {}, view->viewportPointOf(b));
    EXPECT_EQ(cb[Event::Secondary], 2);
    EXPECT_EQ(cb[Event::Press], 3);
    EXPECT_EQ(cb[Event::Click], 1);

    // A disarmed control takes nothing.
    b.armed = false;
    QTest::mouseClick(vp(), Qt::LeftButton, {}, view->viewportPointOf(b));
    EXPECT_EQ(cb[Event::Press], 3);
}

TEST_F(ViewTest, TouchesBubbleToTheClipsThatHoldTheControl) {
    Control& cell = place(root(), Kind::Clip, "cell", 100, 100, 100, 100);
    cell.skin = "none/at_all";
    Control& label = place(cell, Kind::Text, "label", 10, 10, 80, 30);
    label.text = "5";
    Counter cc, cl;
    cc.watch(cell);
    cl.watch(label);
    view->refresh();
    QTest::mouseClick(vp(), Qt::LeftButton, {}, view->viewportPointOf(label));
    EXPECT_EQ(cl[Event::Click], 1);
    EXPECT_EQ(cc[Event::Click], 1);
    // Hover: onto the cell's bare part, off the screen's controls.
    QTest::mouseMove(vp(), view->viewportPointOf(cell) + QPoint(0, 20));
    QTest::mouseMove(vp(), QPoint(600, 300));
    EXPECT_GE(cc[Event::Over], 1);
    EXPECT_GE(cc[Event::Out], 1);
}

TEST_F(ViewTest, InputsGridsDropDownsAndSteppersGetReadyMadeWidgets) {
    Control& in = place(root(), Kind::Input, "user", 100, 100, 300, 40);
    Control& pw = place(root(), Kind::Input, "pass", 100, 160, 300, 40);
    pw.password = true;
    Control& grid = place(root(), Kind::Grid, "grid", 500, 100, 600, 300);
    grid.columns = {{"Ticket ID", "id", 0}, {"Win", "win", 0}};
    for (int i = 0; i < 500; ++i) grid.rows.push_back(core::Json{{"id", "T" + std::to_string(i)}, {"win", i * 2}});
    Control& dd = place(root(), Kind::Dropdown, "dd", 100, 400, 200, 40);
    dd.items = {"January", "February"};
    Control& step = place(root(), Kind::Stepper, "step", 100, 500, 200, 40);
    step.minimum = 1;
    step.maximum = 10;
    step.value = 3;
    Counter ci, cg, cd, cs;
    ci.watch(in);
    cg.watch(grid);
    cd.watch(dd);
    cs.watch(step);
    view->refresh();

    auto* edit = dynamic_cast<QLineEdit*>(view->widgetOf(in));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "op1");
    EXPECT_EQ(in.text, "op1");
    EXPECT_EQ(ci[Event::Change], 3);
    in.text = "set by code";
    view->refresh();
    EXPECT_EQ(edit->text(), QStringLiteral("set by code"));
    EXPECT_EQ(ci[Event::Change], 3);  // only typing fires change
    auto* pedit = dynamic_cast<QLineEdit*>(view->widgetOf(pw));
    ASSERT_NE(pedit, nullptr);
    EXPECT_EQ(pedit->echoMode(), QLineEdit::Password);

    auto* table = dynamic_cast<QTableView*>(view->widgetOf(grid));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->rowCount(), 500);
    EXPECT_EQ(table->model()->data(table->model()->index(7, 1)).toString(), QStringLiteral("14"));
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Ticket ID"));
    table->selectRow(4);
    EXPECT_EQ(grid.selectedRow, 4);
    EXPECT_EQ(cg[Event::Change], 1);
    grid.selectedRow = 9;  // by code: shown, no change event
    view->refresh();
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 9);
    EXPECT_EQ(cg[Event::Change], 1);

    auto* combo = dynamic_cast<QComboBox*>(view->widgetOf(dd));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    combo->activated(1);
    EXPECT_EQ(dd.selectedItem, 1);
    EXPECT_EQ(cd[Event::Change], 1);

    auto* spin = dynamic_cast<QDoubleSpinBox*>(view->widgetOf(step));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 3);
    EXPECT_EQ(spin->maximum(), 10);
    spin->stepUp();
    EXPECT_EQ(step.value, 4);
    EXPECT_EQ(cs[Event::Change], 1);

    // Hidden controls hide their widgets; a panel drawn over one covers it.
    dd.visible = false;
    Control& cover = place(root(), Kind::Button, "cover", 50, 350, 600, 400);
    (void)cover;
    view->refresh();
    EXPECT_FALSE(combo->isVisible() && combo->graphicsProxyWidget()->isVisible());
    EXPECT_FALSE(spin->graphicsProxyWidget()->isVisible());
    EXPECT_TRUE(edit->graphicsProxyWidget()->isVisible());

    // The picture draws the same controls as boxes.
    QImage img = renderToImage(st);
    EXPECT_TRUE(sameColour(img.pixel(380, 120), kPanelBlue));
}

// A picker made anew at each opening: the widgets of the month list, the
// year stepper and an input left by the last one serve the new one, emptied
// of what they held (typing, focus, a secret) and set to its state, drawn as
// widgets made for it would be.
TEST_F(ViewTest, WidgetsOfControlsGoneServeTheNextOfTheirKind) {
    auto picker = [](Control& panel, bool first) {
        Control& list = place(panel, Kind::Dropdown, "month", 100, 100, 200, 40);
        list.items = first ? std::vector<std::string>{"A", "B", "C"} : std::vector<std::string>{"X", "Y"};
        list.selectedItem = first ? 2 : 0;
        Control& step = place(panel, Kind::Stepper, "year", 100, 200, 200, 40);
        step.minimum = first ? 0 : 2000;
        step.maximum = first ? 3000 : 2080;
        step.value = 2026;
        Control& in = place(panel, Kind::Input, "field", 100, 300, 300, 40);
        in.text = first ? "s3cret" : "";
        in.password = first;
    };
    picker(root().add(Kind::Clip, "picker"), true);
    view->refresh();
    auto* combo = dynamic_cast<QComboBox*>(view->widgetOf(root().at("picker.month")));
    auto* spin = dynamic_cast<QDoubleSpinBox*>(view->widgetOf(root().at("picker.year")));
    auto* edit = dynamic_cast<QLineEdit*>(view->widgetOf(root().at("picker.field")));
    ASSERT_TRUE(combo && spin && edit);
    // Typing left in the stepper, not taken yet; the input has the focus.
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, "9");
    edit->setFocus();
    QTest::keyClicks(edit, "x");
    ASSERT_EQ(root().at("picker.field").text, "s3cretx");

    // Closed: the widgets hide and hold nothing of it.
    root().remove("picker");
    view->refresh();
    for (QWidget* w : std::initializer_list<QWidget*>{combo, spin, edit}) {
        EXPECT_FALSE(w->graphicsProxyWidget()->isVisible());
        EXPECT_FALSE(w->hasFocus());
    }
    EXPECT_TRUE(edit->text().isEmpty()) << "no secret kept in a hidden widget";

    // Opened anew: the same widgets, in the new picker's state.
    Control& panel = root().add(Kind::Clip, "picker");
    picker(panel, false);
    view->refresh();
    Control& list = panel.at("month");
    Control& step = panel.at("year");
    Control& in = panel.at("field");
    ASSERT_EQ(view->widgetOf(list), combo);
    ASSERT_EQ(view->widgetOf(step), spin);
    ASSERT_EQ(view->widgetOf(in), edit);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "X");
    EXPECT_EQ(spin->minimum(), 2000);
    EXPECT_EQ(spin->maximum(), 2080);
    EXPECT_EQ(spin->value(), 2026);
    EXPECT_EQ(spin->cleanText(), spin->textFromValue(2026)) << "the typing left is gone";
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(edit->isUndoAvailable());
    for (QWidget* w : std::initializer_list<QWidget*>{combo, spin, edit}) {
        EXPECT_TRUE(w->graphicsProxyWidget()->isVisible());
        EXPECT_FALSE(w->hasFocus());
    }
    const QImage reused = shownNow(*view);
    // Their changes reach the new controls.
    spin->stepUp();
    EXPECT_EQ(step.value, 2027);
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(list.selectedItem, 1);
    QTest::keyClicks(edit, "7");
    EXPECT_EQ(in.text, "7");

    // Drawn as widgets made for this picker alone.
    const QImage drawn = drawnAlone([&](Control& screen) { picker(screen.add(Kind::Clip, "picker"), false); });
    QRect diff;
    for (int y = 0; y < drawn.height() && drawn.size() == reused.size(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != reused.pixel(x, y)) diff |= QRect(x, y, 1, 1);
    EXPECT_TRUE(drawn == reused) << "differs in " << diff.x() << "," << diff.y() << " " << diff.width() << "x"
                                 << diff.height();
}

TEST(Typing, ARestrictionTakesRangesExcludesAfterACaretAndEscapes) {
    struct Case {
        const char* restrict;
        const char* takes;
        const char* refuses;
    };
    const Case cases[] = {
        {"", "a1 -^", ""},
        {"0-9", "0459", "a -^"},
        {"A-Za-z", "aZq", "1 -"},
        {"^0-9", "a -", "05"},
        {"a-z^m", "alz", "mA1"},
        {"0-9\\-", "5-", "a\\"},
        {"\\^a", "^a", "b"},
    };
    for (const auto& c : cases) {
        const QString r = QString::fromUtf8(c.restrict);
        for (QChar ch : QString::fromUtf8(c.takes)) EXPECT_TRUE(ui::qt::restrictionAllows(r, ch)) << c.restrict << " " << ch.toLatin1();
        for (QChar ch : QString::fromUtf8(c.refuses)) EXPECT_FALSE(ui::qt::restrictionAllows(r, ch)) << c.restrict << " " << ch.toLatin1();
    }
}

TEST_F(ViewTest, AnInputTakesOnlyWhatItsRestrictionAllows) {
    Control& in = place(root(), Kind::Input, "claim", 100, 100, 300, 40);
    in.restrictChars = "0-9";
    view->refresh();
    auto* edit = dynamic_cast<QLineEdit*>(view->widgetOf(in));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "4a2-7");
    EXPECT_EQ(in.text, "427");
    in.restrictChars.clear();
    view->refresh();
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(in.text, "427x");

    // A change handler that fails is reported; typing goes on.
    in.on(Event::Change, "fails", [] { throw std::runtime_error("broken handler"); });
    QTest::keyClicks(edit, "y");
    EXPECT_EQ(in.text, "427xy");
}

// A view made before the fonts are ready lays out its screen at its first
// refresh, not as it is made: no widget before, and then the look of a view
// that laid it out at once.
TEST_F(ViewTest, AViewLaidOutAtItsFirstRefreshLooksAsOneLaidOutAtOnce) {
    auto build = [](Control& screen) {
        place(screen, Kind::Input, "user", 100, 100, 300, 40).text = "op1";
        Control& title = place(screen, Kind::Text, "title", 100, 200, 400, 60);
        title.text = "OPERATOR LOGIN";
        title.style.size = 30;
        title.style.bold = true;
        title.color = 0xF2C14E;
    };
    const QImage atOnce = drawnAlone(build);
    stage::Stage later;
    build(later.screen(1));
    StageView laid(later, nullptr, StageView::FirstLayout::AtFirstRefresh);
    EXPECT_EQ(laid.widgetOf(*later.find("user")), nullptr);
    laid.refresh();
    EXPECT_NE(laid.widgetOf(*later.find("user")), nullptr);
    laid.resize(640, 360);
    laid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&laid));
    shownNow(laid);
    EXPECT_EQ(shownNow(laid), atOnce);
}

TEST_F(ViewTest, ShowingAnotherScreenDrawsItAndDropsTheOldWidgets) {
    Control& in = place(root(), Kind::Input, "user", 100, 100, 300, 40);
    view->refresh();
    ASSERT_NE(view->widgetOf(in), nullptr);
    place(st.screen(2), Kind::Button, "lobby_btn", 0, 0, 100, 100);
    st.setCurrent(2);
    view->refresh();
    EXPECT_EQ(view->widgetOf(in), nullptr);
    EXPECT_EQ(view->windowPointOf(*st.find("lobby_btn")), QPoint(25, 25));
}

}  // namespace

namespace {

TEST_F(ViewTest, AnInputsArtworkShowsUnderItsWidget) {
    svg(QStringLiteral("t/field.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
    Control& in = place(root(), Kind::Input, "user", 100, 100, 400, 60);
    in.skin = "t/field";
    in.color = 0x000000;
    in.text = "op1";
    view->refresh();
    QTest::qWait(50);
    ASSERT_NE(view->widgetOf(in), nullptr);
    const QImage shot = view->grab().toImage();
    // Right part of the field (no text there), in the view's half-size picture.
    EXPECT_TRUE(sameColour(shot.pixel(230, 65), QColor(255, 0, 0))) << QColor(shot.pixel(230, 65)).name().toStdString();
}

// A field on artwork draws its text alone, exactly as a line edit styled
// with a transparent background, no border and 4 pixels of padding on
// either side draws it: plain and masked, enabled and not, and again after
// its colour and font change.
TEST_F(ViewTest, AFieldOnArtworkDrawsItsTextAsItsStyleSheetWould) {
    svg(QStringLiteral("t/field.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
    Control& in = place(root(), Kind::Input, "user", 100, 100, 440, 60);
    in.skin = "t/field";
    in.text = "op1 Wg";
    struct Look {
        std::uint32_t colour;
        double size;
        bool bold, password, enabled;
    };
    for (const Look& look : {Look{0x0B1F3A, 26, false, false, true}, Look{0x0B1F3A, 26, false, true, true},
                             Look{0xF2C14E, 20, true, false, true}, Look{0x204060, 26, false, false, false}}) {
        in.color = look.colour;
        in.style.size = look.size;
        in.style.bold = look.bold;
        in.password = look.password;
        in.editable = look.enabled;
        in.armed = look.enabled;
        in.touch();
        view->refresh();
        QTest::qWait(30);
        auto* edit = dynamic_cast<QLineEdit*>(view->widgetOf(in));
        ASSERT_NE(edit, nullptr);
        QLineEdit styled;
        styled.setFrame(false);
        styled.setStyleSheet(QStringLiteral("QLineEdit { background:transparent; color:%1; border:none; padding:0 4px; "
                                            "font-family:'%2'; font-size:%3px; font-weight:%4; }")
                                 .arg(rgb(look.colour).name(), QString::fromStdString(in.style.font))
                                 .arg(static_cast<int>(look.size))
                                 .arg(look.bold ? QStringLiteral("bold") : QStringLiteral("normal")));
        styled.setEchoMode(edit->echoMode());
        styled.setEnabled(edit->isEnabled());
        styled.setText(edit->text());
        styled.resize(edit->size());
        auto drawn = [](QWidget& w) {
            QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(QColor(255, 0, 0));
            w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            return img;
        };
        const QImage want = drawn(styled), got = drawn(*edit);
        EXPECT_EQ(got, want) << "colour " << look.colour << " size " << look.size;
        EXPECT_NE(got, QImage(want.size(), want.format())) << "the text is drawn";
    }
}

}  // namespace

namespace {

TEST_F(ViewTest, DraggingInsideAScrollPaneScrollsItWithoutAClick) {
    Control& pane = place(root(), Kind::ScrollPane, "pane", 100, 100, 400, 300);
    Control& tall = place(pane, Kind::Button, "tall", 0, 0, 400, 1000);
    Counter ct;
    ct.watch(tall);
    view->refresh();
    const QPoint start = view->viewportPointOf(pane);
    QTest::mousePress(vp(), Qt::LeftButton, {}, start);
    for (int dy = 10; dy <= 100; dy += 10) QTest::mouseMove(vp(), start - QPoint(0, dy));
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, start - QPoint(0, 100));
    // 100 view pixels are 200 stage units at half size.
    EXPECT_NEAR(pane.scrollY, 200, 1);
    EXPECT_EQ(ct[Event::Press], 1);
    EXPECT_EQ(ct[Event::Click], 0);
    // Scrolling stops at the end of what the pane holds.
    pane.scrollY = 600;
    QTest::mousePress(vp(), Qt::LeftButton, {}, start);
    for (int dy = 10; dy <= 100; dy += 10) QTest::mouseMove(vp(), start - QPoint(0, dy));
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, start - QPoint(0, 100));
    EXPECT_NEAR(pane.scrollY, 700, 1);
    EXPECT_NEAR(maxScrollY(pane), 700, 1);
}

}  // namespace

namespace {

// A text as QPainter::drawText draws it, white, from (100, 100) on the
// background of a picture of the size given.
QImage drawnByTheQtPainter(QSize size, const stage::TextStyle& style, const QRectF& box, int flags,
                           const QString& text) {
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(kNightBlue);
    QPainter p(&expected);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    p.translate(100, 100);
    p.setFont(fontOf(style));
    p.setPen(kWhite);
    p.drawText(box, flags, text);
    p.end();
    return expected;
}
// Pixels of a and b that differ by more than tol in a channel.
int differingPixels(const QImage& a, const QImage& b, int tol) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tol || std::abs(qGreen(p) - qGreen(q)) > tol ||
                std::abs(qBlue(p) - qBlue(q)) > tol)
                ++n;
        }
    return n;
}

// A text control is drawn where QPainter::drawText puts the same text in the
// same rectangle with the same flags: wrapped at words, aligned, on several
// lines, and with no rectangle at all.
TEST_F(UiQt, TextsAreLaidOutAsThePainterLaysThemOut) {
    struct Case {
        const char* text;
        double w, h;
        bool centred;
        Kind kind;
    };
    const Case cases[] = {
        {"Login", 200, 40, false, Kind::Text},
        {"Place your bets on the numbers you like best", 180, 120, true, Kind::Text},
        {"two\nlines", 300, 90, false, Kind::Text},
        {"Refresh", 150, 56, true, Kind::Button},
        {"no box", 0, 0, false, Kind::Text},
    };
    svg(QStringLiteral("t/clear.svg"), QString());  // artwork that draws nothing
    for (const Case& k : cases) {
        stage::Stage one;
        Control& c = place(one.screen(1), k.kind, "t", 100, 100, k.w, k.h);
        c.text = k.text;
        c.style.centred = k.centred;
        c.style.size = 22;
        c.color = 0xFFFFFF;
        if (k.kind == Kind::Button) c.skin = "t/clear";  // no panel: the label alone
        const QImage drawn = renderToImage(one);
        const int h = k.centred || k.kind == Kind::Button ? Qt::AlignHCenter : Qt::AlignLeft;
        const int v = k.kind == Kind::Button ? Qt::AlignVCenter : Qt::AlignTop;
        const QImage expected =
            k.w == 0 ? drawnByTheQtPainter(drawn.size(), c.style, QRectF(2, 2, 0, 0), h | Qt::AlignTop | Qt::TextDontClip,
                                           QString::fromUtf8(k.text))
                     : drawnByTheQtPainter(drawn.size(), c.style, QRectF(0, 0, k.w, k.h).adjusted(2, 2, -2, -2),
                                           h | v | Qt::TextWordWrap | Qt::TextDontClip, QString::fromUtf8(k.text));
        EXPECT_EQ(differingPixels(drawn, expected), 0) << k.text;
    }
}

// A table's cell text laid out once is the text the font's elision gives
// for the cell's width, laid out as that text is on its own: whole when it
// fits (to the pixel), elided when it does not, at every width around its
// own; with trailing spaces, a tab, line breaks, length variants and
// texts shorter than the ellipsis too.
TEST_F(UiQt, ACellsTextLaidOutOnceIsElidedExactlyAsTheFontElidesIt) {
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPixelSize(15);
    QFont bold = plain;
    bold.setBold(true);
    bold.setPixelSize(21);
    const QString texts[] = {QStringLiteral("T1024"),
                             QStringLiteral("29/12/2026 14:30:00"),
                             QStringLiteral("7, 12, 33, 41 -  2X"),
                             QStringLiteral("trailing  "),
                             QStringLiteral(" leading"),
                             QStringLiteral("a\tb"),
                             QStringLiteral("two\nlines"),
                             QString::fromUtf8("long\u009cshort"),
                             QString::fromUtf8("line\u2028separated"),
                             QStringLiteral("i"),
                             QString::fromUtf8("Zo\u0308e, Ma\u00f1ana")};
    for (const QFont& font : {plain, bold}) {
        const QFontMetrics metrics(font);
        for (const QString& text : texts) {
            const int own = metrics.horizontalAdvance(text);
            for (const Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideLeft, Qt::ElideNone}) {
                QStaticText shown;  // one kept across widths, as a cell's is
                for (int width = 0; width <= own + 3; ++width) {
                    SCOPED_TRACE(testing::Message() << text.toStdString() << " in " << width << " mode " << mode
                                                    << " size " << font.pixelSize());
                    layOutCellText(shown, text, font, metrics, mode, width);
                    const QString elided = metrics.elidedText(text, mode, width);
                    ASSERT_EQ(shown.text(), elided);
                    QStaticText alone(elided);
                    alone.setTextFormat(Qt::PlainText);
                    alone.prepare(QTransform(), font);
                    ASSERT_EQ(shown.size(), alone.size());
                    ASSERT_EQ(shown.textFormat(), Qt::PlainText);
                }
            }
        }
    }
}

// A grid drawn with the stage draws each cell's text where QPainter::drawText
// puts it in the cell (a text too wide for its cell clipped to it), at whole
// and at split pixels; drawn again, it lays none of its texts out anew.
TEST_F(UiQt, AGridsCellTextsAreDrawnAsThePainterDrawsThemAndLaidOutOnce) {
    struct Case {
        const char* text;
        double width;  // the grid's: two columns of half of it each
        bool centred;
    };
    const Case cases[] = {
        {"T1234567", 400, false},
        {"Claimed", 400, true},
        {"29/12/2026 09:15:00 and a good deal more than a cell holds", 400, false},
        {"a text wider than its cell, centred in it", 300, true},
        {"split", 301, true},
    };
    for (const Case& k : cases) {
        stage::Stage one;
        Control& grid = place(one.screen(1), Kind::Grid, "g", 100, 100, k.width, 200);
        grid.columns = {{"Ticket", "id", 0}, {"Text", "t", 0}};
        grid.style.size = 18;
        grid.style.centred = k.centred;
        grid.color = 0x102030;
        grid.rows.push_back(core::Json{{"id", ""}, {"t", k.text}});
        grid.headerStyle = grid.style;
        const QImage drawn = renderToImage(one);
        const int laidOut = textsLaidOut();
        EXPECT_EQ(renderToImage(one), drawn) << k.text;
        EXPECT_EQ(textsLaidOut(), laidOut) << k.text << ": laid out again";
        // The same grid without the text, and the text drawn over it as the
        // painter draws it in the cell, inside the grid.
        grid.rows[0] = stage::GridRow(core::Json{{"id", ""}, {"t", ""}});
        grid.touch();
        QImage expected = renderToImage(one);
        {
            QPainter p(&expected);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
            p.setClipRect(QRectF(100, 100, k.width, 200));
            p.setFont(fontOf(grid.style));
            p.setPen(QColor(0x10, 0x20, 0x30));
            const QRectF cell(100 + k.width / 2, 130, k.width / 2, 30);
            p.drawText(cell.adjusted(4, 0, -4, 0), (k.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                       QString::fromUtf8(k.text));
        }
        EXPECT_EQ(differingPixels(drawn, expected), 0) << k.text;
    }
}

// A long run through many screens: texts drawn once and gone (the controls
// of screens left) pass the bound of the texts kept laid out over and over,
// and a text drawn all along (the lobby's) is never laid out again.
TEST_F(UiQt, ATextInUseIsNotLaidOutAgainWhenTheTextsKeptPassTheirBound) {
    stage::Stage one;
    Control& kept = place(one.screen(1), Kind::Text, "kept", 10, 690, 600, 30);
    kept.text = "Welcome to the terminal";
    kept.style.size = 18;
    kept.color = 0xFFFFFF;
    Control& screen = place(one.screen(1), Kind::Clip, "screen", 0, 0, 1280, 680);
    constexpr int kEach = 1000;  // texts a screen, of its own controls
    // (The controls of the screens left kept alive: none of the next
    // screen's takes the place of one, and so its entry.)
    std::vector<stage::ControlPtr> left;
    renderToImage(one);
    for (int round = 0; round < 20; ++round) {
        left.insert(left.end(), screen.children().begin(), screen.children().end());
        screen.removeAll();
        for (int i = 0; i < kEach; ++i) {
            Control& t = place(screen, Kind::Text, "t" + std::to_string(i), (i % 32) * 40, (i / 32) * 21, 40, 20);
            t.text = std::to_string(round) + "/" + std::to_string(i);
            t.style.size = 10;
            t.color = 0xFFFFFF;
        }
        screen.touch();
        const int laidOut = textsLaidOut();
        renderToImage(one);
        ASSERT_EQ(textsLaidOut() - laidOut, kEach) << "round " << round << ": a text kept laid out again";
    }
}

// One control's text drawn again after each change of it is drawn as the
// painter draws the new text (carriage returns as line breaks), and an
// input's text masked as soon as it is a password's, and shown again when
// it is no more.
TEST_F(UiQt, AControlsTextDrawnAgainFollowsEveryChangeOfIt) {
    stage::Stage one;
    Control& c = place(one.screen(1), Kind::Text, "t", 100, 100, 300, 90);
    c.style.size = 22;
    c.color = 0xFFFFFF;
    const std::pair<const char*, const char*> steps[] = {
        {"Login", "Login"}, {"Logout", "Logout"}, {"two\r\nlines", "two\nlines"},
        {"", ""},           {"Login", "Login"},   {"a\rb", "a\nb"},
    };
    for (const auto& [text, shown] : steps) {
        c.text = text;
        c.touch();
        const QImage drawn = renderToImage(one);
        const QImage expected =
            drawnByTheQtPainter(drawn.size(), c.style, QRectF(0, 0, 300, 90).adjusted(2, 2, -2, -2),
                                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, QString::fromUtf8(shown));
        EXPECT_EQ(differingPixels(drawn, expected), 0) << text;
    }

    stage::Stage fields;
    Control& in = place(fields.screen(1), Kind::Input, "in", 100, 100, 300, 40);
    in.text = "abc";
    Control& dots = place(fields.screen(1), Kind::Input, "dots", 100, 300, 300, 40);
    dots.text = "\u2022\u2022\u2022";
    auto fieldAt = [&](int y) { return renderToImage(fields).copy(100, y, 300, 40); };
    const QImage plain = fieldAt(100);
    in.password = true;
    in.touch();
    EXPECT_EQ(fieldAt(100), fieldAt(300)) << "masked";
    in.password = false;
    in.touch();
    EXPECT_EQ(fieldAt(100), plain);
}

// With a disk cache, a raster is made once and read back by content: a
// later start draws it from the disk, a file whose content changed is
// drawn anew, and a damaged raster is made again.
TEST_F(UiQt, RastersAreKeptOnDiskByTheArtworksContent) {
    QTemporaryDir disk;
    setArtDiskCache(disk.path());
    struct Reset {
        ~Reset() { setArtDiskCache({}); }
    } reset;
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
    Control& bg = place(root(), Kind::Clip, "bg", 0, 0, 100, 100);
    bg.skin = "t/bg";
    auto colour = [&] { return renderToImage(st).pixel(50, 50); };
    ASSERT_TRUE(sameColour(colour(), QColor(255, 0, 0)));
    const QStringList rasters = QDir(disk.path() + "/qt" QT_VERSION_STR).entryList({"*.argb"});
    ASSERT_EQ(rasters.size(), 1);
    const QString raster = disk.path() + "/qt" QT_VERSION_STR "/" + rasters[0];

    // Read back, not made again: a raster painted blue on disk shows blue.
    QImage blue(100, 100, QImage::Format_ARGB32_Premultiplied);
    blue.fill(QColor(0, 0, 255));
    QFile f(raster);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(16);
    f.seek(16);
    f.write(reinterpret_cast<const char*>(blue.constBits()), blue.sizeInBytes());
    f.close();
    clearArtCache();
    EXPECT_TRUE(sameColour(colour(), QColor(0, 0, 255)));

    // The same name with other content is another raster.
    clearArtCache();
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    EXPECT_TRUE(sameColour(colour(), QColor(0, 255, 0)));

    // A damaged raster is made again from the file.
    const QStringList now = QDir(disk.path() + "/qt" QT_VERSION_STR).entryList({"*.argb"});
    for (const QString& name : now) {
        QFile damaged(disk.path() + "/qt" QT_VERSION_STR "/" + name);
        ASSERT_TRUE(damaged.resize(20));
    }
    clearArtCache();
    EXPECT_TRUE(sameColour(colour(), QColor(0, 255, 0)));

    // With writes stopped, what is on disk is still read and nothing new goes there.
    setArtDiskWrites(false);
    struct Writes {
        ~Writes() { setArtDiskWrites(true); }
    } writes;
    clearArtCache();
    EXPECT_TRUE(sameColour(colour(), QColor(0, 255, 0)));
    bg.width = 80;
    EXPECT_TRUE(sameColour(colour(), QColor(0, 255, 0)));
    EXPECT_EQ(QDir(disk.path() + "/qt" QT_VERSION_STR).entryList({"*.argb"}), now);
    (void)header;
}

// A disk cache of the art for as long as it lives, in a folder of its own.
struct ArtDiskCacheOfTest : QTemporaryDir {
    ArtDiskCacheOfTest() { setArtDiskCache(path()); }
    ~ArtDiskCacheOfTest() { setArtDiskCache({}); }
};

// A disk cache of the test alone, and on the stage a picture opaque all
// over (bg) and one opaque on its left half (half).
class OpaqueOnDisk : public UiQt {
protected:
    void SetUp() override {
        UiQt::SetUp();
        svg(QStringLiteral("t/green.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
        svg(QStringLiteral("t/half.svg"), QStringLiteral("<rect x='0' y='0' width='50' height='100' fill='#ff0000'/>"));
        bg = &place(root(), Kind::Clip, "bg", 0, 0, 400, 400);
        bg->skin = "t/green";
        half = &place(root(), Kind::Clip, "half", 100, 100, 128, 128);
        half->skin = "t/half";
    }
    const ArtDiskCacheOfTest disk;
    Control* bg = nullptr;
    Control* half = nullptr;
};

// A raster read back from the disk keeps what was learnt of its opacity:
// where it is see-through what lies under it still shows, and where it is
// opaque is known without a scan of its pixels. A raster kept in an older
// layout is made again.
TEST_F(OpaqueOnDisk, ARasterReadBackFromDiskKeepsItsOpacity) {
    Control& bg = *this->bg;
    Control& half = *this->half;
    svg(QStringLiteral("t/strip.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0000ff'/>"));
    Control& thin = place(root(), Kind::Clip, "thin", 0, 500, 1280, 52);
    thin.skin = "t/strip";
    const QString dir = disk.path() + "/qt" QT_VERSION_STR;
    std::vector<QRectF> made;
    for (const char* start : {"made", "read back", "made again"}) {
        SCOPED_TRACE(start);
        clearArtCache();
        const QImage shot = renderToImage(st);
        // Snapshots are at the design size.
        EXPECT_TRUE(sameColour(shot.pixel(130, 160), QColor(255, 0, 0)));
        EXPECT_TRUE(sameColour(shot.pixel(200, 160), QColor(0, 255, 0)));
        const auto* areas = art::opaqueAreas(art::resolve(half));
        ASSERT_NE(areas, nullptr);
        ASSERT_FALSE(areas->empty());
        for (const QRectF& r : *areas) EXPECT_LE(r.right(), 0.5 + 1e-9);
        if (made.empty()) made = *areas;
        EXPECT_EQ(*areas, made);
        const auto* whole = art::opaqueAreas(art::resolve(bg));
        ASSERT_TRUE(whole && whole->size() == 1);
        EXPECT_EQ(whole->front(), QRectF(0, 0, 1, 1));
        // A strip thinner than a tile row hides its area when it is all opaque.
        const auto* strip = art::opaqueAreas(art::resolve(thin));
        ASSERT_TRUE(strip && strip->size() == 1);
        EXPECT_EQ(strip->front(), QRectF(0, 0, 1, 1));
        if (std::string(start) == "read back") {
            // The layout before the opacity was kept: its magic ends in 1.
            for (const QString& name : QDir(dir).entryList({"*.argb"})) {
                QFile f(dir + "/" + name);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                f.seek(6);
                f.write("1", 1);
            }
        }
    }
    for (const QString& name : QDir(dir).entryList({"*.argb"})) {
        QFile f(dir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(8), QByteArray("ARTRGB2\n")) << "made again in the current layout";
    }
}

// Where artwork is opaque is kept with what the disk knows of its file: a
// later start knows it before any raster of it is read back (its first
// layout leaves the background unfilled there). A file learnt before that
// was kept has it kept once a raster of it is read back.
TEST_F(OpaqueOnDisk, WhereArtworkIsOpaqueIsKnownBeforeItsRasterIsReadBack) {
    Control& bg = *this->bg;
    Control& half = *this->half;
    clearArtCache();
    EXPECT_EQ(art::opaqueAreas(art::resolve(bg)), nullptr) << "nothing made yet";
    renderToImage(st);
    const std::vector<QRectF> halfAreas = *art::opaqueAreas(art::resolve(half));
    ASSERT_FALSE(halfAreas.empty());
    const auto knownAtStart = [&] {
        clearArtCache();
        const auto* whole = art::opaqueAreas(art::resolve(bg));
        const auto* part = art::opaqueAreas(art::resolve(half));
        return whole && *whole == std::vector<QRectF>{QRectF(0, 0, 1, 1)} && part && *part == halfAreas;
    };
    EXPECT_TRUE(knownAtStart());
    // What the disk knew of the files before: no opaque areas.
    const QString dir = disk.path() + "/qt" QT_VERSION_STR;
    for (const QString& name : QDir(dir).entryList({"*.json"})) {
        QFile f(dir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        ASSERT_TRUE(o.contains("opaque"));
        o.remove("opaque");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(o).toJson());
    }
    clearArtCache();
    EXPECT_EQ(art::opaqueAreas(art::resolve(bg)), nullptr);
    renderToImage(st);  // (read back from the disk)
    EXPECT_TRUE(knownAtStart());
}

// The memory the process holds of a file's mapping (its resident pages), in KiB.
int residentKiB(const QString& file) {
    const QByteArray path = QFileInfo(file).canonicalFilePath().toUtf8();
    const auto mapped = ui_qt_test::residentKiBByMapping([&](const QByteArray& line) { return line.endsWith(path); });
    if (!mapped) return -1;
    int kib = 0;
    for (const auto& [mapping, n] : *mapped) kib += n;
    return kib;
}

// A raster read back from the disk cache is drawn from its file (straight
// into the window's pixels where it is opaque and copied as it stands, the
// clip's rectangles each on its own, else through a small buffer) rather
// than through its mapping: the same pixels as the raster made in memory
// (the whole screen, and under clips of a band, of a few columns and a
// corner and of all but a column; on a window's pixels with and without an
// alpha channel; drawn see-through), and none of the file's pixels held in
// the process's memory (the login screen's background is 3.6 MB of them).
TEST_F(UiQt, ARasterReadBackFromDiskIsDrawnFromItsFile) {
    const ArtDiskCacheOfTest disk;
    svg(QStringLiteral("t/sky.svg"),
        QStringLiteral("<defs><radialGradient id='g' cx='50%' cy='45%' r='70%'><stop offset='0' stop-color='#1B4478'/>"
                       "<stop offset='1' stop-color='#0B1F3A'/></radialGradient></defs><rect width='100' height='100' "
                       "fill='url(#g)'/><line x1='0' y1='10' x2='100' y2='70' stroke='#F2C14E' stroke-width='1' opacity='0.3'/>"));
    svg(QStringLiteral("t/panel.svg"),
        QStringLiteral("<rect x='5' y='5' width='90' height='90' rx='10' fill='#14325C' opacity='0.8' stroke='#F2C14E'/>"));
    Control& sky = place(root(), Kind::Clip, "sky", 0, 0, 1280, 720);
    sky.skin = "t/sky";
    Control& panel = place(root(), Kind::Clip, "panel", 370, 110, 540, 540);
    panel.skin = "t/panel";
    struct Case {
        QRegion clip;
        QImage::Format window = QImage::Format_RGB32;
        double alpha = 1;
        bool straight = true;  // read straight into the window's pixels (a band of it at least)
    };
    const std::vector<Case> cases = {
        {},
        {QRegion(0, 300, 1280, 40)},
        {QRegion(380, 120, 3, 200) + QRegion(900, 600, 300, 100)},
        {QRegion(0, 0, 1280, 720) - QRegion(600, 0, 10, 720)},  // (a hole in every row, as a widget leaves)
        {QRegion(), QImage::Format_ARGB32_Premultiplied},
        {QRegion(), QImage::Format_RGB32, 0.6, false},
    };
    auto draw = [&](const Case& c) {
        QImage img(1280, 720, c.window);  // as a window's
        img.fill(Qt::black);
        QPainter p(&img);
        if (!c.clip.isEmpty()) p.setClipRegion(c.clip);
        sky.alpha = c.alpha;
        paintScreen(p, root(), PaintOptions{});
        return img;
    };
    std::vector<QImage> made;
    for (const Case& c : cases) made.push_back(draw(c));
    const QString dir = disk.path() + "/qt" QT_VERSION_STR;
    QString skyFile;
    for (const QFileInfo& f : QDir(dir).entryInfoList({"*.argb"}))
        if (f.size() > 1280 * 720 * 4) skyFile = f.filePath();
    ASSERT_FALSE(skyFile.isEmpty()) << "the sky went to the disk";

    clearArtCache();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int before = readsIntoDevice();
        EXPECT_EQ(draw(cases[i]), made[i]) << "case " << i;
        EXPECT_EQ(readsIntoDevice() > before, cases[i].straight) << "case " << i;
    }
    // (Its header and trailer are read through the mapping: a page or two,
    // and the pages the system maps around them.)
    EXPECT_LT(residentKiB(skyFile), 256);
    EXPECT_GE(residentKiB(skyFile), 0);
}

// Part of a raster read back from the disk cache that is narrower than its
// rows (a panel's band of a tall picture, a corner, one row, all of it) is
// read from the file as the raster made in memory holds it, into rows of any
// stride, in a call for every few hundred rows rather than one for each.
TEST_F(UiQt, PartOfARasterOnDiskIsReadAsItsPixelsInFewCalls) {
    const ArtDiskCacheOfTest disk;
    svg(QStringLiteral("t/tall.svg"),
        QStringLiteral("<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='#1B4478'/>"
                       "<stop offset='1' stop-color='#F2C14E'/></linearGradient></defs><rect width='100' height='100' "
                       "fill='url(#g)'/><circle cx='50' cy='50' r='30' fill='#ffffff' opacity='0.5'/>"));
    const art::Ref ref = art::resolve("t/tall", 1);
    const QImage made = art::raster(ref, 300, 700, nullptr)->copy();
    clearArtCache();
    const QImage* back = art::raster(art::resolve("t/tall", 1), 300, 700, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(art::onDisk(*back));
    for (const QRect& area : {QRect(7, 3, 3, 690), QRect(290, 600, 10, 100), QRect(0, 10, 300, 1), QRect(0, 0, 300, 700),
                              QRect(40, 0, 260, 700)}) {
        SCOPED_TRACE(::testing::Message() << area.x() << "," << area.y() << " " << area.width() << "x" << area.height());
        const qsizetype stride = qsizetype(area.width()) * 4 + 12;
        std::vector<uchar> to(static_cast<std::size_t>(stride * area.height()), 0xAB);
        const int before = art::pixelReads();
        ASSERT_TRUE(art::readPixels(*back, area, to.data(), stride));
        EXPECT_LE(art::pixelReads() - before, (area.height() + 255) / 256);
        const QImage want = made.copy(area);
        for (int y = 0; y < area.height(); ++y) {
            ASSERT_EQ(std::memcmp(to.data() + y * stride, want.constScanLine(y), std::size_t(area.width()) * 4), 0)
                << "row " << y;
            ASSERT_EQ(to[static_cast<std::size_t>(y * stride + area.width() * 4)], 0xAB) << "past row " << y;
        }
    }
}

// A background read back from the disk cache is read straight into the
// shown window's pixels, where they are what the background made in memory
// showed there.
TEST_F(ViewTest, ABackgroundReadBackFromDiskIsReadIntoTheWindowAsItShowed) {
    const ArtDiskCacheOfTest disk;
    skyArt();
    place(root(), Kind::Clip, "sky", 0, 0, 1280, 720).skin = "t/sky";
    clearArtCache();
    settle();
    vp()->repaint();
    const QImage made = view->screen()->grabWindow(view->winId()).toImage();
    clearArtCache();
    const int before = readsIntoDevice();
    vp()->repaint();  // (read back from the disk)
    EXPECT_GT(readsIntoDevice(), before);
    EXPECT_EQ(differingPixels(view->screen()->grabWindow(view->winId()).toImage(), made), 0);
}

// A panel opened over a background and a picture not opaque, all read back
// from the disk cache. Prepared while hidden, the panel's picture and those
// under where it shows are read into memory in the pauses, and its opening
// reads no file; not prepared, it reads its own picture and only what shows
// round it of the others. It shows as a panel drawn plain, and so does one
// opened before its preparation ran.
TEST_F(ViewTest, APanelOpenedOverABackgroundOnDiskReadsOnlyWhatShowsOfTheirFiles) {
    const ArtDiskCacheOfTest disk;
    skyArt();
    // (A shadow round an opaque face, as the lobby's password panel has.)
    svg(QStringLiteral("t/panel.svg"), QStringLiteral("<rect width='100' height='100' fill='#000' opacity='0.4'/>"
                                                      "<rect x='3' y='3' width='94' height='94' fill='#14325C'/>"));
    svg(QStringLiteral("t/badge.svg"), QStringLiteral("<circle cx='50' cy='50' r='45' fill='#F2C14E'/>"));
    auto build = [](Control& screen, bool shown, bool prepared) -> Control& {
        place(screen, Kind::Clip, "sky", 0, 0, 1280, 720).skin = "t/sky";
        place(screen, Kind::Clip, "badge", 440, 160, 400, 400).skin = "t/badge";  // (under the panel's face)
        Control& panel = place(screen, Kind::Clip, "panel", 340, 110, 600, 520);
        panel.skin = "t/panel";
        panel.visible = shown;
        panel.preparedHidden = prepared;
        return panel;
    };
    const QImage plain = drawnAlone([&](Control& screen) { build(screen, true, false); });  // (all on the disk from here)
    // At half size, as the view draws them.
    const auto picture = [](const char* skin, int w, int h) { return art::raster(art::resolve(skin, 1), w, h, nullptr); };
    const qint64 panelBytes = 300 * 260 * 4;
    struct Case {
        const char* name;
        bool prepared;
        bool waited;      // its preparation ran before it opened
        qint64 mostRead;  // bytes read from the files as it opens (-1: not counted)
    };
    const Case cases[] = {{"prepared", true, true, 0},
                          {"not prepared", false, true, panelBytes + panelBytes / 4},
                          {"opened before its preparation", true, false, -1}};
    int n = 1;
    for (const Case& k : cases) {
        ++n;
        freshView();  // (what it draws is read back from the disk)
        st.setCurrent(n);
        Control& panel = build(st.screen(n), false, k.prepared);
        if (k.waited) {
            shownNow(*view);
            QElapsedTimer waited;
            waited.start();
            while (view->preparing() && waited.elapsed() < 3000) QTest::qWait(5);
        }
        if (k.prepared && k.waited)
            for (const auto& [skin, w, h] : {std::tuple{"t/panel", 300, 260}, {"t/sky", 640, 360}, {"t/badge", 200, 200}}) {
                const QImage* made = picture(skin, w, h);
                ASSERT_TRUE(made && art::onDisk(*made)) << skin;
                EXPECT_NE(art::keptPixels(*made), nullptr) << skin << ": read ahead";
            }
        const qint64 before = art::pixelBytesRead();
        panel.visible = true;
        panel.touch();
        EXPECT_EQ(shownNow(*view), plain) << k.name;
        if (k.mostRead >= 0) {
            EXPECT_LE(art::pixelBytesRead() - before, k.mostRead) << k.name << ": read from the files as it opened";
        }
    }
    // A panel over all the screen (a page) leaves what lies under it on the disk.
    ++n;
    freshView();
    st.setCurrent(n);
    build(st.screen(n), false, true).setBounds(0, 0, 1280, 720);
    shownNow(*view);
    QElapsedTimer waited;
    waited.start();
    while (view->preparing() && waited.elapsed() < 3000) QTest::qWait(5);
    const QImage* sky = picture("t/sky", 640, 360);
    ASSERT_TRUE(sky && art::onDisk(*sky));
    EXPECT_EQ(art::keptPixels(*sky), nullptr) << "read ahead under a page";
}

// A screen's pictures read back from the disk cache and read ahead of its
// first paint (an opaque background, a picture blended over it, one tinted,
// one turned): that paint reads no file but the background's (straight
// into the window's pixels) and shows what a view that read nothing ahead
// shows. Once let go of, their pages are no longer in the process's memory
// and a paint reads them from their files again; artwork changed since (the
// cache cleared) is drawn anew.
TEST_F(ViewTest, AScreensPicturesReadAheadAreDrawnWithoutReadingTheirFiles) {
    const ArtDiskCacheOfTest disk;
    skyArt();
    svg(QStringLiteral("t/badge.svg"), QStringLiteral("<circle cx='50' cy='50' r='45' fill='#F2C14E'/>"));
    auto build = [](Control& screen) {
        place(screen, Kind::Clip, "sky", 0, 0, 1280, 720).skin = "t/sky";
        place(screen, Kind::Clip, "badge", 440, 160, 400, 400).skin = "t/badge";
        Control& tinted = place(screen, Kind::Clip, "tinted", 101, 33, 203, 207);
        tinted.skin = "t/badge";
        tinted.tint = 0x3080C0;
        tinted.hasTint = true;
        Control& turned = place(screen, Kind::Clip, "turned", 900, 300, 250, 250);
        turned.skin = "t/badge";
        turned.rotation = 30;
    };
    const QImage plain = drawnAlone(build);  // (all on the disk from here)
    clearArtCache();
    build(root());
    readShownArtAhead(st.shown(), StageView::stageOnViewport(QSize(640, 360)));
    const QImage* sky = art::raster(art::resolve("t/sky", 1), 640, 360, nullptr);
    const QImage* badge = art::raster(art::resolve("t/badge", 1), 200, 200, nullptr);
    ASSERT_TRUE(sky && art::onDisk(*sky) && badge && art::onDisk(*badge));
    EXPECT_EQ(art::keptPixels(*sky), nullptr) << "the background read ahead";
#ifdef MADV_POPULATE_READ
    EXPECT_EQ(art::keptPixels(*badge), badge) << "the badge not read ahead";
#endif
    const qint64 skyBytes = 640 * 360 * 4;
    const qint64 before = art::pixelBytesRead();
    view = std::make_unique<StageView>(st);
    view->resize(640, 360);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(differingPixels(shownNow(*view), plain), 0) << "read ahead";
#ifdef MADV_POPULATE_READ
    EXPECT_LE(art::pixelBytesRead() - before, skyBytes) << "the first paint read files";
#endif

    art::unmapPixelsAhead();
    EXPECT_EQ(art::keptPixels(*badge), nullptr);
    const qint64 after = art::pixelBytesRead();
    vp()->repaint();
    EXPECT_GT(art::pixelBytesRead() - after, skyBytes) << "not read from the files once let go of";
    EXPECT_EQ(differingPixels(view->screen()->grabWindow(view->winId()).toImage(), plain), 0) << "let go of";

    // The badge's artwork changed: read ahead again, the new one shows.
    svg(QStringLiteral("t/badge.svg"), QStringLiteral("<rect x='10' y='20' width='70' height='60' fill='#30C080'/>"));
    clearArtCache();
    const QImage changed = drawnAlone(build);
    ASSERT_NE(differingPixels(changed, plain), 0);
    clearArtCache();
    readShownArtAhead(st.shown(), StageView::stageOnViewport(QSize(640, 360)));
    view = std::make_unique<StageView>(st);
    view->resize(640, 360);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(differingPixels(shownNow(*view), changed), 0) << "artwork changed";
    art::unmapPixelsAhead();
}

// A page over all the screen (see-through at its edges) whose opaque panel
// covers most of its face: as it opens, its picture (read back from the
// disk, or made in memory) is drawn only round the panel, where it shows,
// and the screen shows as one drawn whole.
TEST_F(ViewTest, APagesPictureIsDrawnOnlyRoundThePanelOverIt) {
    skyArt();
    pageArt();
    svg(QStringLiteral("t/face.svg"), QStringLiteral("<rect width='100' height='100' fill='#204060'/>"));
    auto build = [](Control& screen, bool shown) -> Control& {
        place(screen, Kind::Clip, "sky", 0, 0, 1280, 720).skin = "t/sky";
        Control& page = place(screen, Kind::Clip, "page", 0, 0, 1280, 720);
        page.skin = "t/page";
        page.visible = shown;
        place(page, Kind::Clip, "panel", 60, 100, 1160, 560).skin = "t/face";
        return page;
    };
    // At half size: the panel drawn whole, the page round it and the sky
    // where the page's edges let it show, together far less than the page's
    // whole picture besides the panel.
    const qint64 panelPixels = 580 * 280, pagePixels = 640 * 360;
    for (const bool onDisk : {true, false}) {
        const char* what = onDisk ? "read back from the disk" : "made in memory";
        std::optional<ArtDiskCacheOfTest> disk;
        if (onDisk) disk.emplace();
        const QImage plain = drawnAlone([&](Control& screen) { build(screen, true); });  // (on the disk from here)
        freshView();  // (what it draws is read back from the disk, or made anew)
        st.setCurrent(2);
        Control& page = build(st.screen(2), false);
        page.preparedHidden = true;  // (its pictures, and where they are opaque, made before it opens)
        shownNow(*view);
        // (The page's and the panel's pictures are made on a thread of their
        // own and kept a turn of the loop after: preparing till then.)
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->preparing(); }, 30000)) << what;
        const qint64 read = art::pixelBytesRead(), copied = picturePixelsCopied();
        page.visible = true;
        page.touch();
        EXPECT_EQ(shownNow(*view), plain) << what;
        // (Read from their files, or copied from memory.)
        const qint64 drawn = (art::pixelBytesRead() - read) / 4 + picturePixelsCopied() - copied;
        EXPECT_LE(drawn, panelPixels + pagePixels * 3 / 4) << what;
        st.screen(2).removeAll();
    }
}

// The opaque tiles of a raster are those whose every pixel is fully opaque,
// wherever the one pixel that is not stands in a tile (its corners, the
// last row and column), past the whole tiles (the width or height left over)
// or nowhere; and see-through artwork hides nothing.
TEST(ArtOpacity, TheOpaqueTilesAreThoseWithNoPixelLessThanOpaque) {
    // Tile by tile and pixel by pixel: the whole raster when it is all
    // opaque; else every 16-pixel tile all of whose pixels are, each covered
    // by exactly one of the rectangles given.
    auto solid = [](const QImage& img, int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (qAlpha(img.pixel(x, y)) != 255) return false;
        return true;
    };
    auto check = [&](const QImage& img) {
        const auto got = art::opaqueAreasOf(img);
        if (qint64(img.width()) * img.height() < 64 * 64 ||
            (!solid(img, 0, 0, img.width(), img.height()) && (img.width() < 64 || img.height() < 64))) {
            EXPECT_TRUE(got.empty());
            return;
        }
        if (solid(img, 0, 0, img.width(), img.height())) {
            EXPECT_EQ(got, std::vector<QRectF>{QRectF(0, 0, 1, 1)});
            return;
        }
        const int cols = img.width() / 16, rows = img.height() / 16;
        std::vector<int> covered(static_cast<std::size_t>(cols * rows), 0);
        for (const QRectF& r : got) {
            const QRect t(qRound(r.x() * img.width() / 16), qRound(r.y() * img.height() / 16),
                          qRound(r.width() * img.width() / 16), qRound(r.height() * img.height() / 16));
            ASSERT_TRUE(QRect(0, 0, cols, rows).contains(t)) << t.x() << "," << t.y() << " " << t.width() << "x" << t.height();
            for (int ty = t.top(); ty <= t.bottom(); ++ty)
                for (int tx = t.left(); tx <= t.right(); ++tx) ++covered[static_cast<std::size_t>(ty * cols + tx)];
        }
        for (int ty = 0; ty < rows; ++ty)
            for (int tx = 0; tx < cols; ++tx)
                EXPECT_EQ(covered[static_cast<std::size_t>(ty * cols + tx)], solid(img, tx * 16, ty * 16, 16, 16) ? 1 : 0)
                    << "tile " << tx << "," << ty;
    };
    struct Case {
        int w, h;
        std::vector<QPoint> holes;  // pixels left less than opaque
        int holeAlpha;
    };
    const Case cases[] = {
        {1280, 720, {}, 0},
        {1280, 720, {{0, 0}}, 0},
        {1280, 720, {{15, 15}, {16, 16}, {1279, 719}}, 254},
        {1280, 720, {{47, 31}, {640, 0}, {0, 360}}, 0},
        {100, 70, {{99, 69}}, 0},           // past the whole tiles only
        {100, 70, {{95, 63}}, 128},         // in the last whole tile's corner
        {100, 70, {{96, 10}, {10, 64}}, 0}, // in what is left over each way
        {63, 200, {{5, 5}}, 0},             // too narrow for tiles
        {2000, 52, {}, 0},                  // a strip, all opaque
        {2000, 52, {{1000, 20}}, 0},
        {40, 40, {}, 0},                    // too small to count
    };
    for (const Case& c : cases) {
        QImage img(c.w, c.h, QImage::Format_ARGB32_Premultiplied);
        img.fill(qRgba(30, 60, 90, 255));
        for (const QPoint& p : c.holes) img.setPixel(p, qRgba(0, 0, 0, c.holeAlpha));
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << ", " << c.holes.size() << " holes");
        check(img);
    }
    // A patchwork: each tile opaque or not by a fixed pattern, its one
    // see-through pixel anywhere in it.
    QImage patch(1280, 720, QImage::Format_ARGB32_Premultiplied);
    patch.fill(qRgba(200, 10, 10, 255));
    for (int ty = 0; ty < 45; ++ty)
        for (int tx = 0; tx < 80; ++tx)
            if ((tx * 7 + ty * 13) % 5 == 0) patch.setPixel(tx * 16 + (tx + ty) % 16, ty * 16 + (tx * 3 + ty) % 16, 0);
    EXPECT_GT(art::opaqueAreasOf(patch).size(), 1u);
    check(patch);
    // Drawn at 94 % all over: nothing hidden.
    QImage veil(1280, 720, QImage::Format_ARGB32_Premultiplied);
    veil.fill(qRgba(10, 10, 10, 240));
    EXPECT_TRUE(art::opaqueAreasOf(veil).empty());
    // Without an alpha channel: all of it.
    QImage flat(200, 100, QImage::Format_RGB32);
    flat.fill(qRgb(1, 2, 3));
    EXPECT_EQ(art::opaqueAreasOf(flat), std::vector<QRectF>{QRectF(0, 0, 1, 1)});
}

}  // namespace

namespace {

// A widget stands over the stage: shown, and not kept unseen (a covered
// table is kept shown but fully transparent, with its picture of itself).
bool standsOver(const QWidget& w) {
    const QGraphicsProxyWidget* proxy = w.graphicsProxyWidget();
    return proxy && proxy->isVisible() && proxy->opacity() > 0;
}

// A window or a notice over part of a grid: the grid stays drawn under it
// (the stage draws it in place of the widget, which would stand over the
// window), and gets its widget back when nothing covers it.
TEST_F(ViewTest, AGridUnderAWindowStaysDrawnUnderItAndGetsItsWidgetBack) {
    svg(QStringLiteral("t/window.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
    Control& grid = place(root(), Kind::Grid, "grid", 100, 100, 800, 400);
    grid.columns = {{"Ticket ID", "id", 0}, {"Win", "win", 0}};
    grid.color = 0x000000;  // light cells
    for (int i = 0; i < 10; ++i) grid.rows.push_back(core::Json{{"id", "T" + std::to_string(i)}, {"win", i}});
    Control& window = place(root(), Kind::Clip, "window", 400, 150, 300, 300);
    window.skin = "t/window";
    view->refresh();
    QTest::qWait(50);
    QWidget* table = view->widgetOf(grid);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(standsOver(*table));
    const QImage shot = view->grab().toImage();
    const QImage drawn = renderToImage(st, shot.size());
    // Left of the window, in the view's half-size picture: the grid's cells.
    for (const QPoint p : {QPoint(100, 150), QPoint(180, 200), QPoint(420, 120)}) {
        EXPECT_FALSE(sameColour(shot.pixel(p), kNightBlue, 8)) << p.x() << "," << p.y();
        EXPECT_TRUE(sameColour(shot.pixel(p), QColor(drawn.pixel(p)), 8)) << p.x() << "," << p.y();
    }
    EXPECT_TRUE(sameColour(shot.pixel(275, 150), QColor(255, 0, 0)));  // the window over it

    window.visible = false;
    window.touch();
    view->refresh();
    EXPECT_TRUE(standsOver(*table));
}


// A notice shown over a grid, and gone again: the grid turns to being drawn
// with the stage under it and back to its widget, and only the grid's and
// the notice's areas are drawn again (nothing beside them changes), showing
// what a paint of the whole screen shows; also when the notice goes in a
// refresh drawn in its event, or before the screen has been painted with it.
TEST_F(ViewTest, ANoticeOverAGridDrawsAgainOnlyTheirAreas) {
    Control& grid = gridOverABackdrop();
    place(root(), Kind::Button, "far", 1000, 600, 200, 60).text = "far";
    Control& notice = hiddenWindow("notice", 400, 250, 300, 150);
    settle();
    settle();
    QWidget* table = view->widgetOf(grid);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(standsOver(*table));
    // At half size, a couple of pixels round each.
    const QRegion theirs = QRegion(QRect(48, 48, 404, 204)) + QRegion(QRect(198, 123, 154, 79));
    // The notice gone by a refresh, by one drawn in its event (as a frame's),
    // or before the screen was painted with it.
    enum class Gone { Later, Now, Quickly };
    for (const Gone gone : {Gone::Later, Gone::Now, Gone::Quickly}) {
        SCOPED_TRACE(static_cast<int>(gone));
        PaintedRegion painted(vp());
        notice.visible = true;
        notice.touch();
        if (gone == Gone::Quickly) {
            view->refresh();
        } else {
            settle();
            EXPECT_FALSE(standsOver(*table));
            EXPECT_FALSE(painted.region.isEmpty());
            EXPECT_TRUE((painted.region - theirs).isEmpty()) << painted.region.boundingRect().width();
            expectAsAPlainPaint("shown");
            painted.region = QRegion();
        }
        auto hide = [&] {
            notice.visible = false;
            notice.touch();
        };
        if (gone == Gone::Now) {
            // In a timer's event, as a frame hides it.
            QTimer frame;
            frame.setSingleShot(true);
            QObject::connect(&frame, &QTimer::timeout, [&] {
                hide();
                view->refreshNow();
            });
            frame.start(0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !notice.visible; }, 1000));
        } else {
            hide();
            settle();
        }
        QTest::qWait(30);  // what the table asks for once shown again
        EXPECT_TRUE(standsOver(*table));
        EXPECT_FALSE(painted.region.isEmpty());
        EXPECT_TRUE((painted.region - theirs).isEmpty()) << painted.region.boundingRect().width();
        expectAsAPlainPaint("gone");
    }
}


// Rows that come into a grid whose table draws it: the lines the stage
// draws of it under what comes over its table are laid out in the pauses
// that follow (none in the refresh that takes the rows), so that a notice
// that comes over the table draws the grid under it laying out none of its
// texts, showing what a paint of the whole screen shows.
TEST_F(ViewTest, AGridsLinesAreLaidOutAheadOfANoticeOverItsTable) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/window.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    Control& grid = place(root(), Kind::Grid, "grid", 100, 100, 800, 400);
    // (Texts of its own, in a family of the run's own: those another test
    // of the process, or an earlier run of this one, laid out in the same
    // font and place are taken as laid out, and not counted here.)
    grid.columns = {{"Ticket laid out ahead", "id", 0}, {"Win laid out ahead", "win", 0}};
    grid.style.font = grid.headerStyle.font = aFamilyNotNamedBefore();
    Control& notice = hiddenWindow("notice", 300, 200, 300, 150);
    auto prepared = [&] {
        QElapsedTimer waited;
        waited.start();
        while (view->preparing() && waited.elapsed() < 3000) QTest::qWait(5);
        EXPECT_FALSE(view->preparing());
    };
    settle();
    prepared();
    // (More rows than fit: only those drawn are laid out.)
    for (int i = 0; i < 40; ++i)
        grid.rows.push_back(core::Json{{"id", "ahead T" + std::to_string(i)}, {"win", "ahead " + std::to_string(i)}});
    grid.touch();
    const int before = textsLaidOut();
    view->refresh();
    EXPECT_EQ(textsLaidOut(), before) << "laid out in the refresh that took the rows";
    ASSERT_TRUE(view->preparing());
    prepared();
    ASSERT_NE(view->widgetOf(grid), nullptr);
    // The header's two texts and the two of each of the 13 rows that fit (30 a row in 400).
    EXPECT_EQ(textsLaidOut() - before, 2 + 2 * 13);
    const int ahead = textsLaidOut();
    notice.visible = true;
    notice.touch();
    settle();
    EXPECT_FALSE(standsOver(*view->widgetOf(grid)));
    EXPECT_EQ(textsLaidOut(), ahead) << "the grid's cells were laid out as the notice came";
    expectAsAPlainPaint("under the notice");
}

// A long history scrolled through its table, back to its top between the
// pages: the cells of the top, drawn all along, are never laid out again
// however many cells of other rows pass through the table (far more than it
// keeps laid out), and each page's cells are laid out once as they show.
TEST_F(ViewTest, ATablesCellsDrawnAllAlongStayLaidOutWhileThousandsPassThrough) {
    Control& grid = place(root(), Kind::Grid, "grid", 100, 100, 800, 400);
    grid.columns = {{"Ticket ID", "id", 0}, {"Win", "win", 0}};
    for (int i = 0; i < 10000; ++i) grid.rows.push_back(core::Json{{"id", "T" + std::to_string(i)}, {"win", i}});
    const std::uint64_t first = StageView::cellTextsLaidOut();
    settle();
    auto* table = dynamic_cast<QTableView*>(view->widgetOf(grid));
    ASSERT_NE(table, nullptr);
    QWidget* cells = table->viewport();
    // The table's rows from row at its top, drawn: the cells laid out for it.
    auto laidOutAt = [&](int row) {
        const std::uint64_t before = StageView::cellTextsLaidOut();
        table->scrollTo(table->model()->index(row, 0), QAbstractItemView::PositionAtTop);
        (void)cells->grab();
        return StageView::cellTextsLaidOut() - before;
    };
    laidOutAt(0);
    ASSERT_GT(StageView::cellTextsLaidOut(), first) << "the top's cells were not drawn";
    std::uint64_t passed = 0;
    for (int row = 20; row + 20 < 10000; row += 20) {
        const std::uint64_t page = laidOutAt(row);
        ASSERT_GT(page, 0u) << "row " << row << ": the page's cells were not drawn";
        passed += page;
        ASSERT_EQ(laidOutAt(0), 0u) << "the top laid out again after row " << row;
    }
    EXPECT_GT(passed, 3u * 4096);
}

// The paints of the viewports of any table while it is watched, the
// resizes of a table's parts (its viewport, headers and scroll bars) and the
// changes of a table's enabled state.
struct TablePaints : QObject {
    int paints = 0, partsResized = 0, enabledChanges = 0;
    TablePaints() { qApp->installEventFilter(this); }
    ~TablePaints() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            auto* table = qobject_cast<QTableView*>(o->parent());
            if (table && table->viewport() == o) ++paints;
        }
        if (e->type() == QEvent::EnabledChange && qobject_cast<QTableView*>(o)) ++enabledChanges;
        if (e->type() == QEvent::Resize && o->isWidgetType()) {
            for (QObject* up = o->parent(); up; up = up->parent())
                if (qobject_cast<QTableView*>(up)) ++partsResized;
        }
        return false;
    }
};

void ViewTest::tablesQuiet() {
    for (QElapsedTimer t; !t.isValid() || t.elapsed() < 3000;) {
        if (!t.isValid()) t.start();
        TablePaints painted;
        QTest::qWait(60);
        if (painted.paints == 0) return;
    }
}

// A table that a notice covers keeps its picture of itself: when the notice
// goes, the table shows again without being drawn anew, at the terminal's
// own scale and stretched (each its kind of kept picture). Covered, it takes
// no touch (a tap on the notice over it picks no row) and what changes over
// it is drawn by the stage; rows that came while
// it was covered are drawn as it shows, as a paint of the table itself
// draws them. The screen shows what a paint of all of it shows.
TEST_F(ViewTest, ATableCoveredAndUncoveredShowsAgainWithoutBeingDrawnAnew) {
    Control& grid = gridOverABackdrop();
    Control& notice = hiddenWindow("notice", 400, 250, 300, 150);
    svg(QStringLiteral("t/green.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    for (const QSize size : {QSize(1280, 720), QSize(640, 360)}) {
        SCOPED_TRACE(size.width());
        notice.skin = "t/window";
        view->resize(size);
        settle();
        settle();
        QWidget* table = view->widgetOf(grid);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(standsOver(*table));
        auto cover = [&](bool covered) {
            notice.visible = covered;
            notice.touch();
            settle();
            EXPECT_EQ(standsOver(*table), !covered);
        };
        {
            TablePaints paints;
            cover(true);
            expectAsAPlainPaint("covered");
            QTest::mouseClick(vp(), Qt::LeftButton, {}, view->viewportPointOf(notice));
            settle();
            EXPECT_EQ(grid.selectedRow, -1) << "the tap went to the table under the notice";
            notice.skin = "t/green";
            notice.touch();
            settle();
            expectAsAPlainPaint("the notice over it changed");
            cover(false);
            EXPECT_EQ(paints.paints, 0) << "the table was drawn anew";
        }
        expectAsAPlainPaint("uncovered");

        cover(true);
        grid.rows.push_back(core::Json{{"id", "T" + std::to_string(grid.rows.size())}, {"win", 99}});
        grid.touch();
        settle();
        {
            TablePaints paints;
            cover(false);
            EXPECT_GT(paints.paints, 0) << "the rows that came are not drawn";
        }
        expectAsAPlainPaint("rows come while covered");
        if (size.width() == 1280) {
            // One view pixel a stage pixel: the table as shown is a paint of it.
            const QRect at = table->graphicsProxyWidget()->sceneBoundingRect().toAlignedRect();
            const QImage shot = view->screen()->grabWindow(view->winId()).toImage().copy(at);
            EXPECT_EQ(differingPixels(shot, table->grab().toImage().convertToFormat(shot.format())), 0);
        }
    }
}

// A grid whose table shows draws its rows and selection changed with its
// table alone: nothing of the stage round or under it is drawn again. Drawn
// with the stage (under a window), the same change is drawn by the stage.
// Either way the screen shows what a paint of all of it shows.
TEST_F(ViewTest, AGridsRowsAndSelectionChangedAreDrawnByItsTableAlone) {
    Control& grid = gridOverABackdrop();
    Control& window = hiddenWindow("window", 600, 300, 200, 150);
    settle();
    settle();
    QWidget* table = view->widgetOf(grid);
    ASSERT_NE(table, nullptr);
    // The table's own pixels on the view (at half size), and the pixel the
    // graphics view takes round an item's update.
    const QRect tables = view->viewportTransform()
                             .mapRect(table->graphicsProxyWidget()->sceneBoundingRect())
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1);
    int row = 0;
    auto changeIt = [&] {
        grid.selectedRow = ++row;
        grid.rows.push_back(core::Json{{"id", "T" + std::to_string(10 + row)}, {"win", row}});
        grid.touch();
    };
    for (const bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "under a window" : "its table shown");
        window.visible = covered;
        window.touch();
        settle();
        PaintedRegion painted(vp());
        changeIt();
        settle();
        EXPECT_FALSE(painted.region.isEmpty());
        if (covered) EXPECT_FALSE((painted.region - QRegion(tables)).isEmpty()) << "drawn by the stage, round it too";
        else EXPECT_TRUE((painted.region - QRegion(tables)).isEmpty()) << painted.region.boundingRect().width();
        expectAsAPlainPaint(covered ? "covered" : "shown");
    }
}

// Rows that bring in the table's scroll bar, or take it away: the columns
// fill what the bar leaves of the table's width as the table shows them,
// not at some later change of the grid; and a row picked in the table lays
// out none of its rows again (its model is not reset for it).
TEST_F(ViewTest, AGridsColumnsFillItsTableAsItsScrollBarComesAndGoes) {
    Control& grid = gridOverABackdrop();
    settle();
    settle();
    auto* table = qobject_cast<QTableView*>(view->widgetOf(grid));
    ASSERT_NE(table, nullptr);
    auto columnsFill = [&](const char* what) {
        int sum = 0;
        for (int i = 0; i < table->horizontalHeader()->count(); ++i) sum += table->horizontalHeader()->sectionSize(i);
        // (Each column's width is a whole number of pixels, rounded down.)
        const int width = table->viewport()->width();
        EXPECT_LE(sum, width) << what;
        EXPECT_GE(sum, width - table->horizontalHeader()->count()) << what;
    };
    columnsFill("no scroll bar");
    ASSERT_FALSE(table->verticalScrollBar()->isVisible());
    const std::size_t few = grid.rows.size();
    for (int i = 0; i < 40; ++i) grid.rows.push_back(core::Json{{"id", "M" + std::to_string(i)}, {"win", i}});
    grid.touch();
    settle();
    ASSERT_TRUE(table->verticalScrollBar()->isVisible());
    columnsFill("its scroll bar came");

    int resets = 0;
    QObject::connect(table->model(), &QAbstractItemModel::modelReset, table, [&] { ++resets; });
    table->selectRow(3);
    settle();
    EXPECT_EQ(grid.selectedRow, 3);
    EXPECT_EQ(resets, 0) << "a row picked reset the table's model";
    columnsFill("a row picked");

    grid.rows.resize(few);
    grid.selectedRow = -1;
    grid.touch();
    settle();
    ASSERT_FALSE(table->verticalScrollBar()->isVisible());
    columnsFill("its scroll bar went");
    expectAsAPlainPaint("its scroll bar went");
}

// A child put into a panel, one made anew in its place and one taken out
// draw again only where they are and were (the panel draws itself as it
// did), showing what a paint of the whole screen shows; so does a child put
// in as the panel itself changes.
TEST_F(ViewTest, AChildPutInOrTakenOutDrawsAgainOnlyWhereItIsAndWas) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/red.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
    svg(QStringLiteral("t/green.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    Control& panel = place(root(), Kind::Clip, "panel", 100, 100, 1000, 500);
    panel.skin = "t/red";
    place(panel, Kind::Text, "title", 20, 20, 400, 40).text = "Results";
    place(panel, Kind::Clip, "picker", 600, 150, 300, 250).visible = false;  // where the picker comes
    // Drawn after the picker, over a corner of it.
    Control& over = place(panel, Kind::Button, "over", 560, 380, 120, 60);
    over.text = "over";
    settle();
    settle();
    auto picker = [&](const std::string& text) {
        auto made = Control::make(Kind::Clip, "picker");
        made->setBounds(600, 150, 300, 250);
        made->skin = "t/green";
        place(*made, Kind::Text, "day", 20, 20, 100, 30).text = text;
        return made;
    };
    // At half size, a couple of pixels round the picker's area.
    const QRegion its(QRect(348, 123, 154, 129));
    auto step = [&](const char* what, const std::function<void()>& change) {
        PaintedRegion painted(vp());
        change();
        settle();
        EXPECT_FALSE(painted.region.isEmpty()) << what;
        EXPECT_TRUE((painted.region - its).isEmpty()) << what << ": " << painted.region.boundingRect().width();
        expectAsAPlainPaint(what);
    };
    step("put in", [&] { panel.add(picker("1")); });
    step("made anew", [&] { panel.add(picker("2")); });
    step("taken out", [&] { panel.remove("picker"); });

    panel.add(picker("3"));
    panel.skin = "t/green";
    settle();
    expectAsAPlainPaint("put in as the panel changes");
}

// A paint finds the areas of the screen's children by the places the last
// refresh saw them at: a child put in another's place since (that one held
// on elsewhere, its look still kept) is drawn where it is by a paint that
// comes before the next refresh.
TEST_F(ViewTest, AChildPutInTheScreensPlaceOfAnotherIsDrawnByAPaintBeforeTheNextRefresh) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/green.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    placeArt(root(), "a", 100, 100, 200, 200, "t/green");
    settle();
    settle();
    const QColor green(0, 255, 0), bg(0x20, 0x40, 0x60);
    // Far from where the other was (at half size: 100 x 100 at (400, 50)).
    const stage::ControlPtr held = root().children()[1];
    auto made = Control::make(Kind::Clip, "a");
    made->setBounds(800, 100, 200, 200);
    made->skin = "t/green";
    root().add(made);
    ASSERT_EQ(root().children()[1], made);
    vp()->repaint(QRect(400, 50, 100, 100));
    QImage shot = view->screen()->grabWindow(view->winId()).toImage();
    EXPECT_TRUE(sameColour(shot.pixel(450, 100), green)) << QColor(shot.pixel(450, 100)).name().toStdString();
    settle();
    shot = view->screen()->grabWindow(view->winId()).toImage();
    EXPECT_TRUE(sameColour(shot.pixel(100, 100), bg));
    EXPECT_TRUE(sameColour(shot.pixel(450, 100), green));
    expectAsAPlainPaint("after the refresh");
}

// What covers a grid is worked out again whenever a change reaches it, also
// while something far from it changes at every refresh: a window moved onto
// it, one moved over it from another clip, and the window going.
TEST_F(ViewTest, AGridIsDrawnUnderWhatComesOverItWhileOthersChangeFarFromIt) {
    svg(QStringLiteral("t/window.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
    Control& grid = place(root(), Kind::Grid, "grid", 100, 100, 500, 300);
    grid.columns = {{"Ticket ID", "id", 0}};
    for (int i = 0; i < 5; ++i) grid.rows.push_back(core::Json{{"id", "T" + std::to_string(i)}});
    Control& far = place(root(), Kind::Button, "far", 1000, 600, 100, 40);
    Control& side = place(root(), Kind::Clip, "side", 0, 0, 1280, 720);
    Control& window = place(root(), Kind::Clip, "window", 900, 100, 200, 200);
    window.skin = "t/window";
    int step = 0;
    auto settle = [&] {
        far.text = "step " + std::to_string(++step);  // a change far from the grid at every refresh
        view->refresh();
    };
    settle();
    QTest::qWait(30);
    QWidget* table = view->widgetOf(grid);
    ASSERT_NE(table, nullptr);
    auto shown = [&] { return standsOver(*table); };
    settle();
    EXPECT_TRUE(shown());

    window.x = 400;  // onto the grid's right half
    settle();
    EXPECT_FALSE(shown());
    window.x = 900;
    settle();
    EXPECT_TRUE(shown());

    // Held by another clip, and over the grid there.
    stage::ControlPtr held = stage::hold(&window);
    side.add(held);
    settle();
    EXPECT_TRUE(shown());
    auto& over = side.add(Kind::Clip, "over").setBounds(300, 300, 100, 100);
    over.skin = "t/window";
    settle();
    EXPECT_FALSE(shown());
    side.remove("over");
    settle();
    EXPECT_TRUE(shown());
}
}  // namespace

namespace {


// A grid's table draws its cells as the style draws them (texts, a long one
// cut short, the selected row), and the view's picture of it follows each
// change of its rows and of the selection.
TEST_F(ViewTest, AGridsCellsDrawAsStyledAndFollowItsChanges) {
    Control& grid = place(root(), Kind::Grid, "grid", 100, 100, 800, 400);
    grid.columns = {{"Ticket ID", "id", 0}, {"Win", "win", 0}, {"Note", "note", 60}};
    struct Look {
        std::uint32_t colour;
        double rowHeight, size;
        bool centred;
    };
    for (const Look look : {Look{0x000000u, 30, 15, false}, Look{0xFFFFFFu, 25, 13, true}, Look{0x000000u, 23, 17, true}}) {
        SCOPED_TRACE(look.colour);
        grid.color = look.colour;
        grid.rowHeight = look.rowHeight;
        grid.style.size = look.size;
        grid.style.centred = look.centred;
        grid.rows.clear();
        for (int i = 0; i < 30; ++i)
            grid.rows.push_back(core::Json{{"id", "T" + std::to_string(i)}, {"win", i * 2}, {"note", "a long note"}});
        grid.selectedRow = 2;
        grid.touch();
        view->refresh();
        QTest::qWait(20);
        auto* table = dynamic_cast<QTableView*>(view->widgetOf(grid));
        ASSERT_NE(table, nullptr);
        QAbstractItemDelegate* cells = table->itemDelegate();
        for (const bool enabled : {true, false}) {  // a grid that takes no input shows a disabled table
            table->setEnabled(enabled);
            QStyledItemDelegate styled;
            table->setItemDelegate(&styled);
            const QImage asStyled = table->grab().toImage();
            table->setItemDelegate(cells);
            const QImage drawn = table->grab().toImage();
            EXPECT_LE(differingPixels(asStyled, drawn, 40), asStyled.width() * asStyled.height() / 500) << enabled;
        }

        // The view's picture, then a row's text and the selection changed.
        const QRect cell = table->visualRect(table->model()->index(4, 0)).translated(table->viewport()->pos());
        const QRect picked = table->visualRect(table->model()->index(2, 1)).translated(table->viewport()->pos());
        // The table's top left on the view, at half the design size.
        const QPoint topLeft = view->viewportPointOf(grid) - QPoint(200, 100);
        auto part = [&](const QRect& r) {
            return vp()->grab().toImage().copy(QRect(topLeft + r.topLeft() / 2, r.size() / 2));
        };
        const QImage before = part(cell), pickedBefore = part(picked);
        grid.rows[4] = core::Json{{"id", "CHANGED WIDE TEXT"}, {"win", 1}};
        grid.selectedRow = 5;
        grid.touch();
        view->refresh();
        QTest::qWait(20);
        EXPECT_GT(differingPixels(before, part(cell), 40), 0) << "the changed row";
        EXPECT_GT(differingPixels(pickedBefore, part(picked), 40), 0) << "the row no longer selected";
    }
}

// At the design size the table is kept as a picture of its own pixels that
// a scroll moves in place: a step draws only the rows it brings in, and the
// screen shows, after steps down and up, a jump and changes of its rows and
// selection, exactly what the table draws.
TEST_F(ViewTest, AScrolledGridShowsWhatItsTableDrawsDrawingOnlyTheRowsItBringsIn) {
    view->resize(1280, 720);
    Control& grid = place(root(), Kind::Grid, "grid", 100, 100, 800, 400);
    grid.columns = {{"Ticket ID", "id", 0}, {"Win", "win", 0}, {"Note", "note", 60}};
    grid.rowHeight = 30;
    for (int i = 0; i < 500; ++i)
        grid.rows.push_back(core::Json{{"id", "T" + std::to_string(i)}, {"win", i * 2}, {"note", "a long note"}});
    view->refresh();
    QTest::qWait(20);
    auto* table = dynamic_cast<QTableView*>(view->widgetOf(grid));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->graphicsProxyWidget()->cacheMode(), QGraphicsItem::ItemCoordinateCache);
    const QRect area(view->viewportPointOf(grid) - QPoint(400, 200), QSize(800, 400));
    // The screen against the table drawn afresh on it, with no picture kept.
    QGraphicsProxyWidget* proxy = table->graphicsProxyWidget();
    auto same = [&](const char* what) {
        QCoreApplication::processEvents();
        const QImage shown = vp()->grab().toImage().copy(area);
        proxy->setCacheMode(QGraphicsItem::NoCache);
        const QImage drawn = vp()->grab().toImage().copy(area);
        proxy->setCacheMode(QGraphicsItem::ItemCoordinateCache);
        vp()->grab();  // the picture kept again
        EXPECT_EQ(differingPixels(shown, drawn), 0) << what;
    };
    same("at the top");
    QScrollBar* bar = table->verticalScrollBar();
    auto areaOf = [](const QRegion& r) {
        int a = 0;
        for (const QRect& k : r) a += k.width() * k.height();
        return a;
    };
    {
        // The pointer rests over the table, as it does after a touch on it.
        QCursor::setPos(vp()->mapToGlobal(view->viewportPointOf(grid)));
        QCoreApplication::processEvents();
        vp()->grab();  // every pending paint done
        PaintedRegion painted(table->viewport());
        bar->setValue(bar->value() + 60);
        QCoreApplication::processEvents();  // the table's updates reach the view
        vp()->grab();
        EXPECT_FALSE(painted.region.isEmpty());
        EXPECT_LE(areaOf(painted.region), (60 + 30) * table->viewport()->width()) << "two rows brought in";
    }
    same("two rows down");
    {
        // A step that moves the slider too: the rows it brings in and the
        // bar are drawn, not all that lies between them.
        PaintedRegion rows(table->viewport()), moved(bar);
        bar->setValue(bar->value() + 150);
        QCoreApplication::processEvents();
        vp()->grab();
        EXPECT_FALSE(moved.region.isEmpty());
        EXPECT_LE(areaOf(rows.region), (150 + 30) * table->viewport()->width()) << "five rows brought in";
    }
    same("five rows down, the slider moved");
    {
        // Steps of a pixel or a few, down and up: each shows as drawn, and
        // those that move its slider a pixel at most leave the bar as drawn.
        PaintedRegion painted(bar);
        int paints = 0;
        for (const int step : {1, 1, 1, 2, 3, 1, -1, -1, -2, -1, 1}) {
            painted.region = QRegion();
            bar->setValue(bar->value() + step);
            QCoreApplication::processEvents();  // the bar's updates reach the view
            vp()->grab();
            if (!painted.region.isEmpty()) ++paints;
            same("a few pixels at a time");
        }
        EXPECT_LE(paints, 2);
        painted.region = QRegion();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        vp()->grab();
        EXPECT_FALSE(painted.region.isEmpty()) << "the slider moved to the end";
        same("at the end");
    }
    for (const int step : {37, 90, 90, -50, -13, 5000, -4990, 1})
        bar->setValue(bar->value() + step);
    same("after steps down, up and a jump");
    grid.rows[bar->value() / 30 + 2] = core::Json{{"id", "CHANGED WIDE TEXT"}, {"win", 1}};
    grid.selectedRow = bar->value() / 30 + 3;
    grid.touch();
    view->refresh();
    same("a row and the selection changed");
    bar->setValue(bar->value() - 45);
    same("scrolled back over them");

    view->resize(640, 360);  // off the table's own size: kept as the screen's pixels
    QCoreApplication::processEvents();
    view->refresh();
    EXPECT_EQ(table->graphicsProxyWidget()->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
}

}  // namespace

namespace {

std::vector<QString>& svgWarnings() {
    static std::vector<QString> seen;
    return seen;
}

// Every artwork file of the terminal reads without a warning of the SVG
// reader (a warning means a part of the picture is not drawn), writes its
// texts in the font of the screens' texts, and the rules picture tells the
// operator nothing that the tickets do not give (no printout carries the
// ticket id).
TEST(Artwork, EveryFileReadsCleanlyInTheScreensFont) {
    qapp();
    const QString art = QString::fromUtf8(build::kAssetDir) + QStringLiteral("/art");
    svgWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& ctx, const QString& m) {
        if (ctx.category && std::string(ctx.category) == "qt.svg") svgWarnings().push_back(m);
    });
    int files = 0;
    QDirIterator it(art, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
    while (it.hasNext()) {
        const QString file = it.next();
        ++files;
        QSvgRenderer renderer(file);
        EXPECT_TRUE(renderer.isValid()) << file.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = family.globalMatch(text); m.hasNext();)
            EXPECT_EQ(m.next().captured(1).toStdString(), stage::TextStyle{}.font) << file.toStdString();
        if (file.endsWith(QStringLiteral("panels/info_rules.svg"))) {
            EXPECT_FALSE(text.contains(QStringLiteral("Keep your ticket"), Qt::CaseInsensitive)) << text.toStdString();
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_GT(files, 100);
    for (const QString& w : svgWarnings()) ADD_FAILURE() << w.toStdString();
}

}  // namespace

namespace {

// The live view draws again only what changed: the area of a control whose
// look changed, nothing for a change hidden under fully opaque artwork drawn
// after it, and the area a hidden control leaves.
TEST_F(ViewTest, OnlyWhatChangedIsDrawnAgain) {
    svg(QStringLiteral("t/solid.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    Control& a = place(root(), Kind::Button, "a", 100, 100, 100, 50);
    Control& under = place(root(), Kind::Button, "under", 700, 200, 100, 50);
    Control& panel = place(root(), Kind::Clip, "panel", 600, 100, 400, 400);
    panel.skin = "t/solid";

    struct Paints : QObject {
        QRegion region;
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                region += static_cast<QPaintEvent*>(e)->region();
                ++count;
            }
            return false;
        }
    } paints;
    vp()->installEventFilter(&paints);
    settle();
    settle();  // the panel's raster is made: its opacity is known from here on
    paints.region = QRegion();
    paints.count = 0;

    a.text = "changed";
    settle();
    // At half size: the button's area, and a pixel or two round it.
    EXPECT_FALSE(paints.region.isEmpty());
    EXPECT_TRUE(QRegion(QRect(47, 47, 56, 31)).contains(paints.region.boundingRect())) << paints.region.boundingRect().x();
    EXPECT_FALSE(paints.region.intersects(QRect(300, 50, 200, 200)));

    paints.region = QRegion();
    paints.count = 0;
    under.text = "not seen";
    settle();
    EXPECT_EQ(paints.count, 0) << "a change under opaque artwork is not drawn";

    panel.visible = false;
    settle();
    EXPECT_TRUE(paints.region.contains(QPoint(375, 112)));  // where the button under it now shows
    vp()->removeEventFilter(&paints);
}

// The view fills the background only where no opaque artwork covers it: on
// the screen as shown (its kept picture, not a fresh rendering), what an
// opaque picture covered turns to the background when the picture goes.
TEST_F(ViewTest, TheBackgroundShowsWhereNoOpaqueArtworkCovers) {
    svg(QStringLiteral("t/red.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
    Control& panel = place(root(), Kind::Clip, "panel", 200, 100, 600, 400);
    panel.skin = "t/red";
    auto shown = [&] {
        view->refresh();
        QTest::qWait(30);
        return view->screen()->grabWindow(view->winId()).toImage();
    };
    shown();
    QImage shot = shown();  // the panel's opacity is known from here on
    // At half size: inside the panel, and left of it.
    EXPECT_TRUE(sameColour(shot.pixel(250, 150), QColor(255, 0, 0)));
    EXPECT_TRUE(sameColour(shot.pixel(50, 150), kNightBlue));
    panel.visible = false;
    shot = shown();
    EXPECT_TRUE(sameColour(shot.pixel(250, 150), kNightBlue)) << QColor(shot.pixel(250, 150)).name().toStdString();
    panel.visible = true;
    panel.x = 400;
    shot = shown();
    EXPECT_TRUE(sameColour(shot.pixel(150, 150), kNightBlue));
    EXPECT_TRUE(sameColour(shot.pixel(250, 150), QColor(255, 0, 0)));
}

// A turning wheel is drawn again over the square its disc covers, not the
// frame its turned picture would fill (where the picture's corners hold
// nothing).
TEST_F(ViewTest, ATurningWheelRedrawsOnlyItsDisc) {
    svg(QStringLiteral("t/disc.svg"), QStringLiteral("<circle cx='50' cy='50' r='48' fill='#ff0000'/>"));
    Control& wheel = place(root(), Kind::Clip, "wheel", 600, 360, 300, 300);
    wheel.skin = "t/disc";
    wheel.originX = wheel.originY = 150;
    PaintedRegion paints(vp());
    QRegion& painted = paints.region;
    auto turnTo = [&](double angle) {
        wheel.rotation = angle;
        view->refresh();
        QTest::qWait(30);
    };
    turnTo(0);
    turnTo(20);
    for (double angle : {45.0, 62.5, 100.0}) {
        painted = QRegion();
        turnTo(angle);
        // At half size the disc (radius 144 on the stage) spans 72 pixels
        // each way from (300, 180), with a margin for its smoothed edge;
        // its turned frame would reach past 100.
        const QRect box = painted.boundingRect();
        EXPECT_FALSE(box.isEmpty()) << angle;
        EXPECT_TRUE(QRect(300 - 76, 180 - 76, 152, 152).contains(box))
            << angle << ": " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    }
}

// A clip whose poses all show one picture (a message box its poses only
// time) is not drawn again as it plays; one whose poses show pictures of
// their own is, at each step, and so is the first once anything else of it
// changes.
TEST_F(ViewTest, AClipPlayingPosesOfOnePictureIsNotDrawnAgain) {
    svg(QStringLiteral("t/box.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0b1f3a'/>"));
    for (int k = 1; k <= 3; ++k)
        svg(QStringLiteral("t/beat_%1.svg").arg(k),
            QStringLiteral("<circle cx='50' cy='50' r='%1' fill='#ffcc00'/>").arg(20 + 10 * k));
    Control& box = place(root(), Kind::Clip, "box", 100, 100, 400, 150);
    box.skin = "t/box";
    box.setPoseCount(90);
    Control& beat = place(root(), Kind::Clip, "beat", 800, 100, 200, 200);
    beat.skin = "t/beat";
    beat.setPoseCount(3);
    box.gotoAndPlay(2);
    beat.gotoAndPlay(1);
    settle();
    settle();
    PaintedRegion paints(vp());
    for (int step = 0; step < 4; ++step) {
        paints.region = QRegion();
        box.advancePose();
        settle();
        EXPECT_TRUE(paints.region.isEmpty()) << "step " << step << ": " << paints.region.boundingRect().x();
        beat.advancePose();
        settle();
        // At half size the beat lies at (400, 50), 100 pixels each way.
        const QRect drawn = paints.region.boundingRect();
        EXPECT_FALSE(drawn.isEmpty()) << "step " << step;
        EXPECT_TRUE(QRect(396, 46, 108, 108).contains(drawn))
            << "step " << step << ": " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    }
    EXPECT_EQ(box.pose(), 6);
    // Its text changed as it plays: drawn again.
    paints.region = QRegion();
    box.text = "Ticket not found";
    box.touch();
    box.advancePose();
    settle();
    EXPECT_TRUE(paints.region.intersects(QRect(50, 50, 200, 75)));
    // Moved as it plays: drawn again where it was and where it is.
    paints.region = QRegion();
    box.x = 120;
    box.advancePose();
    settle();
    EXPECT_TRUE(paints.region.intersects(QRect(50, 50, 10, 75)));
}

// A wheel first looked at turned, before any raster of it was made (a game
// screen entered with the wheel at its last rest), is known by its disc
// once it has been drawn: its first turn redraws the disc, not its turned frame.
TEST_F(ViewTest, AWheelFirstSeenTurnedRedrawsOnlyItsDiscOnceDrawn) {
    svg(QStringLiteral("t/first_disc.svg"), QStringLiteral("<circle cx='50' cy='50' r='48' fill='#00ff00'/>"));
    Control& wheel = place(root(), Kind::Clip, "wheel", 600, 360, 300, 300);
    wheel.skin = "t/first_disc";
    wheel.originX = wheel.originY = 150;
    wheel.rotation = 30;
    settle();  // looked at before its raster: its frame; drawn
    settle();  // nothing changed
    PaintedRegion paints(vp());
    wheel.rotation = 50;
    settle();
    // At half size the disc spans 72 pixels each way from (300, 180) (and
    // a margin for its smoothed edge); its turned frame would reach past 100.
    const QRect box = paints.region.boundingRect();
    EXPECT_FALSE(box.isEmpty());
    EXPECT_TRUE(QRect(300 - 76, 180 - 76, 152, 152).contains(box))
        << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    EXPECT_TRUE(sameColour(view->grab().toImage().pixel(300, 180), QColor(0, 255, 0)));
}

// Once a screen has been drawn, the poses of its animations (a clip of
// several poses, shown or hidden, and what it holds) are rasterised at the
// size they will be drawn at before any of them shows; a still picture
// waits for its first drawing.
TEST_F(ViewTest, TheScreensAnimationsAreRasterisedBeforeTheyShow) {
    for (int k = 1; k <= 3; ++k)
        svg(QStringLiteral("t/glow_%1.svg").arg(k), QStringLiteral("<circle cx='50' cy='50' r='%1' fill='#ffcc00'/>").arg(20 + 10 * k));
    svg(QStringLiteral("t/badge.svg"), QStringLiteral("<rect x='10' y='10' width='80' height='80' fill='#00ff00'/>"));
    svg(QStringLiteral("t/still.svg"), QStringLiteral("<rect x='10' y='10' width='80' height='80' fill='#0000ff'/>"));
    Control& glow = place(root(), Kind::Clip, "glow", 100, 100, 200, 100);
    glow.skin = "t/glow";
    glow.setPoseCount(3);
    glow.visible = false;
    Control& badge = place(glow, Kind::Clip, "badge", 20, 20, 60, 40);
    badge.skin = "t/badge";
    Control& still = place(root(), Kind::Clip, "still", 400, 100, 100, 100);
    still.skin = "t/still";
    still.visible = false;
    view->refresh();
    // At half size.
    auto made = [](const char* skin, int pose, int w, int h) {
        return art::kept(art::resolve(skin, pose), w, h, nullptr);
    };
    EXPECT_FALSE(made("t/glow", 2, 100, 50)) << "nothing before the screen is drawn";
    // (Made in the pauses of the loop, a slice at a time, in any order: all
    // of them waited for, however slowly a loaded machine makes them.)
    auto allMade = [&] {
        return made("t/glow", 1, 100, 50) && made("t/glow", 2, 100, 50) && made("t/glow", 3, 100, 50) &&
               made("t/badge", 1, 30, 20);
    };
    QElapsedTimer waited;
    waited.start();
    while (!allMade() && waited.elapsed() < 10000) QTest::qWait(5);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(made("t/glow", k, 100, 50)) << k;
    EXPECT_TRUE(made("t/badge", 1, 30, 20));
    EXPECT_FALSE(made("t/still", 1, 50, 50));
}

// A panel the screen opens (a form over the lobby) is prepared while hidden
// once the screen is drawn: its pictures at the pose and size they show at,
// its widgets made and styled, hidden; shown, it looks as one that was never
// prepared. Another hidden picture still waits for its first drawing.
TEST_F(ViewTest, APanelPreparedWhileHiddenIsMadeReadyBeforeItShows) {
    svg(QStringLiteral("t/form.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#2050a0'/>"));
    svg(QStringLiteral("t/entry.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ffffff'/>"));
    svg(QStringLiteral("t/other.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    auto build = [](Control& screen, bool shown) {
        Control& form = place(screen, Kind::Clip, "form", 200, 100, 600, 400);
        form.skin = "t/form";
        form.visible = shown;
        form.preparedHidden = true;
        Control& entry = place(form, Kind::Input, "entry", 40, 40, 400, 60);
        entry.skin = "t/entry";
        entry.text = "op1";
        entry.color = 0x000000;
        Control& list = place(form, Kind::Dropdown, "list", 40, 200, 200, 40);
        list.items = {"one", "two"};
        list.selectedItem = 1;
        Control& other = place(screen, Kind::Clip, "other", 900, 100, 200, 200);
        other.skin = "t/other";
        other.visible = false;
    };
    build(root(), false);
    auto made = [](const char* skin, int w, int h) { return art::kept(art::resolve(skin, 1), w, h, nullptr); };
    view->refresh();
    EXPECT_FALSE(made("t/form", 300, 200)) << "nothing before the screen is drawn";
    QElapsedTimer waited;
    waited.start();
    auto edit = [&] { return dynamic_cast<QLineEdit*>(view->widgetOf(root().at("form.entry"))); };
    auto list = [&] { return dynamic_cast<QComboBox*>(view->widgetOf(root().at("form.list"))); };
    while (!(made("t/form", 300, 200) && edit() && list()) && waited.elapsed() < 2000) QTest::qWait(5);
    // (At half size.)
    EXPECT_TRUE(made("t/form", 300, 200));
    EXPECT_TRUE(made("t/entry", 200, 30));
    EXPECT_FALSE(made("t/other", 100, 100)) << "a hidden picture of no such panel";
    QComboBox* combo = list();
    ASSERT_TRUE(edit() && combo);
    for (QWidget* w : std::initializer_list<QWidget*>{edit(), static_cast<QWidget*>(combo)}) {
        EXPECT_FALSE(w->graphicsProxyWidget()->isVisible());
        EXPECT_TRUE(w->testAttribute(Qt::WA_WState_Polished));
    }
    EXPECT_FALSE(combo->styleSheet().isEmpty());
    EXPECT_EQ(combo->currentText(), "two");

    // Opened: the same widgets show, and it looks as a panel never prepared.
    QLineEdit* before = edit();
    root().at("form").visible = true;
    root().at("form").touch();
    const QImage opened = shownNow(*view);
    EXPECT_EQ(edit(), before);
    EXPECT_TRUE(before->graphicsProxyWidget()->isVisible());
    EXPECT_TRUE(combo->graphicsProxyWidget()->isVisible());
    EXPECT_TRUE(drawnAlone([&](Control& screen) { build(screen, true); }) == opened);
}

// A raster made a strip at a time ahead of its first use is, pixel for
// pixel, the one made whole: the whole file or an element of it, tinted or
// not, made to its end or finished by the frame that draws it first. So is
// one made aside, on a thread of its own.
TEST_F(UiQt, ARasterMadeAStripAtATimeOrAsideIsTheOneMadeWhole) {
    svg(QStringLiteral("t/glow.svg"),
        QStringLiteral("<defs><radialGradient id='g' cx='0.5' cy='0.5' r='0.5'><stop offset='0.6' stop-color='#ffcc00' stop-opacity='0'/>"
                       "<stop offset='0.9' stop-color='#ffcc00' stop-opacity='0.7'/><stop offset='1' stop-color='#ff6600' stop-opacity='0'/>"
                       "</radialGradient></defs><circle cx='50' cy='50' r='50' fill='url(#g)'/>"
                       "<g id='pose2'><circle cx='30' cy='20' r='9.3' fill='#ffe8a3'/><path d='M10,90 L90,60 L60,95 Z' fill='#3050c0'/></g>"));
    const QColor red(200, 30, 30);
    struct Case {
        const char* name;
        int pose;
        const QColor* tint;
        bool finishedByRaster;
    };
    const Case cases[] = {{"the whole file", 1, nullptr, false},
                          {"an element", 2, nullptr, false},
                          {"tinted", 1, &red, false},
                          {"finished by the frame that draws it", 2, nullptr, true}};
    const int w = 173, h = 211;  // (strips of 7 rows: the last one short)
    auto keptSoon = [](const art::Ref& r, int w, int h, const QColor* tint) {
        QElapsedTimer waited;
        waited.start();
        while (!art::kept(r, w, h, tint) && waited.elapsed() < 3000) QTest::qWait(2);
        return art::kept(r, w, h, tint);
    };
    for (const Case& c : cases) {
        art::clear();
        const art::Ref ref = art::resolve("t/glow", c.pose);
        const QImage whole = *art::raster(ref, w, h, c.tint);
        const std::vector<QRectF> wholeAreas = *art::opaqueAreas(ref);
        art::clear();
        const art::Ref again = art::resolve("t/glow", c.pose);
        int calls = 1;
        EXPECT_FALSE(art::rasterRows(again, w, h, c.tint, 7)) << c.name;
        EXPECT_TRUE(art::rowsMade(again, w, h, c.tint)) << c.name;
        EXPECT_FALSE(art::kept(again, w, h, c.tint)) << c.name;
        if (!c.finishedByRaster)
            while (calls < 100 && (++calls, !art::rasterRows(again, w, h, c.tint, 7))) {
            }
        EXPECT_TRUE(c.finishedByRaster || calls == (h + 6) / 7) << c.name << ": " << calls << " strips";
        const QImage* stripped = art::raster(again, w, h, c.tint);
        ASSERT_NE(stripped, nullptr) << c.name;
        EXPECT_FALSE(art::rowsMade(again, w, h, c.tint)) << c.name;
        EXPECT_TRUE(*stripped == whole) << c.name;
        // Made aside: kept a turn of the loop after it is made, never while
        // the loop is in a turn, with the opaque areas of the one made whole.
        art::clear();
        const art::Ref aside = art::resolve("t/glow", c.pose);
        const int before = art::rastersMadeAside();
        EXPECT_FALSE(art::rasterAside(aside, w, h, c.tint)) << c.name;
        EXPECT_TRUE(art::makingAside(aside, w, h, c.tint)) << c.name;
        QThread::msleep(200);  // (made by now, not kept: the loop has not turned)
        EXPECT_FALSE(art::kept(aside, w, h, c.tint)) << c.name;
        EXPECT_FALSE(art::rasterAside(aside, w, h, c.tint)) << c.name << ": asked for again, made once";
        EXPECT_TRUE(keptSoon(aside, w, h, c.tint)) << c.name;
        EXPECT_FALSE(art::makingAside(aside, w, h, c.tint)) << c.name;
        EXPECT_EQ(art::rastersMadeAside(), before + 1) << c.name;
        ASSERT_NE(art::opaqueAreas(aside), nullptr) << c.name;
        EXPECT_EQ(*art::opaqueAreas(aside), wholeAreas) << c.name;
        const QImage* madeAside = art::raster(aside, w, h, c.tint);
        ASSERT_NE(madeAside, nullptr) << c.name;
        EXPECT_TRUE(*madeAside == whole) << c.name;
    }
    // Asked for by a paint while it is made aside: made there, the same, and
    // what comes aside is dropped; so is one whose cache is cleared meanwhile.
    {
        art::clear();
        const art::Ref ref = art::resolve("t/glow", 1);
        const int before = art::rastersMadeAside();
        EXPECT_FALSE(art::rasterAside(ref, w, h, nullptr));
        const QImage drawn = *art::raster(ref, w, h, nullptr);
        QTest::qWait(300);
        EXPECT_EQ(art::rastersMadeAside(), before);
        EXPECT_TRUE(*art::raster(ref, w, h, nullptr) == drawn);
        art::clear();
        EXPECT_FALSE(art::rasterAside(art::resolve("t/glow", 1), w, h, nullptr));
        art::clear();
        QTest::qWait(300);
        EXPECT_FALSE(art::kept(art::resolve("t/glow", 1), w, h, nullptr));
        EXPECT_EQ(art::rastersMadeAside(), before);
    }
    // Dropped: nothing of it is left, and a raster of it is made anew whole.
    art::clear();
    const art::Ref ref = art::resolve("t/glow", 1);
    EXPECT_FALSE(art::rasterRows(ref, w, h, nullptr, 7));
    art::dropRows(ref, w, h, nullptr);
    EXPECT_FALSE(art::rowsMade(ref, w, h, nullptr));
    EXPECT_FALSE(art::kept(ref, w, h, nullptr));
}

// A page prepared while hidden (an information page) has its grid's table
// made too, and the pictures of its own hidden panels (another tab's): the
// table hidden until the page shows, then shown as made. Shown, whether
// prepared or not yet, the page looks as one never prepared (a table's row
// and column sizes are set as it shows); its widgets go with its screen.
TEST_F(ViewTest, APagesGridIsMadeWhileItIsHiddenAndShowsAsOneNeverPrepared) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/page.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0b1f3a'/>"
                                                     "<circle cx='50' cy='50' r='30' fill='#14325c'/>"));
    svg(QStringLiteral("t/tab.svg"), QStringLiteral("<rect x='5' y='5' width='90' height='90' rx='12' fill='#f2c14e'/>"));
    struct Page {
        Control& page;
        Control& grid;
    };
    // The page on screen n, hidden; prepared: made ready while it is hidden.
    auto build = [&](int n, bool prepared) -> Page {
        Control& page = hiddenPage(n, prepared);
        place(page, Kind::Button, "tab", 40, 12, 200, 60).skin = "t/tab";
        page.at("tab").text = "History";
        Control& other = place(page, Kind::Clip, "other", 600, 84, 0, 0);
        other.visible = false;  // another tab's panel
        place(other, Kind::Clip, "tab", 0, 0, 300, 100).skin = "t/tab";
        Control& grid = place(page, Kind::Grid, "grid", 100, 200, 800, 300);
        grid.columns = {{"Ticket ID", "id", 0}, {"Win", "win", 0}};
        for (int i = 0; i < 5; ++i) grid.rows.push_back(core::Json{{"id", "T" + std::to_string(i)}, {"win", i}});
        return {page, grid};
    };
    auto made = [](const char* skin, int w, int h) { return art::kept(art::resolve(skin, 1), w, h, nullptr); };
    auto show = [&](Control& page) {
        page.visible = true;
        page.touch();
        return shownNow(*view);
    };

    freshView();
    Page plain = build(3, false);
    const QImage plainShot = show(plain.page);
    ASSERT_NE(view->widgetOf(plain.grid), nullptr);

    // Prepared, then shown (at half size).
    freshView();
    Page ready = build(1, true);
    const QImage before = shownNow(*view);
    QElapsedTimer waited;
    waited.start();
    while (!(view->widgetOf(ready.grid) && made("t/page", 640, 360)) && waited.elapsed() < 2000) QTest::qWait(5);
    EXPECT_TRUE(made("t/page", 640, 360));
    EXPECT_TRUE(made("t/tab", 100, 30));
    EXPECT_TRUE(made("t/tab", 150, 50)) << "a hidden panel's picture is made too";
    QWidget* table = view->widgetOf(ready.grid);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->graphicsProxyWidget()->isVisible());
    EXPECT_EQ(shownNow(*view), before) << "what is made while hidden does not show";
    EXPECT_EQ(show(ready.page), plainShot);
    EXPECT_EQ(view->widgetOf(ready.grid), table) << "the table made ahead is the one shown";
    EXPECT_TRUE(table->graphicsProxyWidget()->isVisible());
    st.setCurrent(2);
    view->refresh();
    EXPECT_EQ(view->widgetOf(ready.grid), nullptr) << "the widgets go with their screen";

    // Shown before it was prepared.
    freshView();
    Page early = build(4, true);
    EXPECT_EQ(show(early.page), plainShot);
    QTest::qWait(50);  // (the pauses after it showed)
    EXPECT_EQ(shownNow(*view), plainShot);
}

// At the terminal's own scale a table is kept as a picture of its own
// pixels. Made while its page is hidden, its parts sized and it enabled as
// it will show, it has that picture drawn then, in the screen's pauses, and
// is not drawn again as the page shows nor a turn later: also when its
// columns come as the page shows (a history's) and were named ahead. With
// columns that come as it shows unnamed, it is drawn once, in the paint that
// shows it (sized then). So does a table in another tab's panel, hidden in
// the page, that is prepared while hidden itself (a tab the page may open
// on). Closed, the page's table keeps its picture for the page's next
// opening, which does not draw it again. The page looks as the table drawn with no picture kept, and
// as a page never prepared; unseen before, it takes no touch.
TEST_F(ViewTest, APreparedTableHasItsPictureDrawnWhileHiddenAtTheTerminalsScale) {
    view->resize(1280, 720);
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/page.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0b1f3a'/>"));
    // (A list whose columns come as it shows has no row yet: its rows come
    // with a reply.)
    enum class Tab { None, Prepared };  // the grid in a hidden panel of the page, shown with it
    struct Case {
        const char* name;
        bool prepared, columnsAsItShows, columnsAhead, rows;
        int paintsAsShown;  // of the table, from the page's showing on (-1: not counted)
        Tab tab = Tab::None;
    };
    const Case cases[] = {{"prepared while hidden", true, false, false, true, 0},
                          {"made as it shows", false, false, false, true, -1},
                          {"prepared with its columns named ahead, set as it shows", true, true, true, false, 0},
                          {"prepared with no column, its columns set as it shows", true, true, false, false, 1},
                          {"made as it shows, with no row", false, false, false, false, -1},
                          {"in another tab's panel prepared while hidden", true, false, false, true, 0, Tab::Prepared}};
    const std::vector<stage::GridColumn> columns = {{"Ticket ID", "id", 0}, {"Win", "win", 0}, {"Note", "note", 60}};
    std::map<bool, QImage> first;  // by rows
    std::optional<Qt::FocusPolicy> shownFocus;
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Control& page = hiddenPage(++n, k.prepared);
        Control* tab = nullptr;
        if (k.tab != Tab::None) {
            tab = &place(page, Kind::Clip, "tab", 0, 0, 0, 0);
            tab->visible = false;
            tab->preparedHidden = true;
        }
        Control& grid = place(tab ? *tab : page, Kind::Grid, "grid", 60, 200, 1160, 360);
        grid.rowHeight = 30;
        if (k.columnsAhead) grid.columnsAhead = columns;
        for (int i = 0; k.rows && i < 8; ++i)
            grid.rows.push_back(core::Json{{"id", "T" + std::to_string(i)}, {"win", i * 2}, {"note", "a note"}});
        auto setColumns = [&] {
            grid.columns = columns;
            grid.touch();
        };
        if (!k.columnsAsItShows) setColumns();
        TablePaints ahead;
        const QImage hidden = shownNow(*view);
        QElapsedTimer waited;
        waited.start();
        while (k.prepared && !view->widgetOf(grid) && waited.elapsed() < 2000) QTest::qWait(5);
        EXPECT_EQ(view->widgetOf(grid) != nullptr, k.prepared);
        QTest::qWait(50);  // (the turns of the idle screen after it was made)
        if (k.prepared) {
            EXPECT_EQ(ahead.paints, 1) << "its picture drawn while hidden, once";
            EXPECT_EQ(shownNow(*view), hidden) << "what is made while hidden does not show";
            EXPECT_EQ(view->scene()->itemAt(QPointF(600, 300), QTransform()),
                      view->scene()->itemAt(QPointF(5, 5), QTransform()))
                << "nothing of the table stands on the stage";
            EXPECT_EQ(view->widgetOf(grid)->graphicsProxyWidget()->focusPolicy(), Qt::NoFocus)
                << "unseen, it takes no focus";
        }

        TablePaints painted;
        if (k.columnsAsItShows) setColumns();
        page.visible = true;
        page.touch();
        if (tab) {
            tab->visible = true;
            tab->touch();
        }
        const QImage shown = shownNow(*view);
        QTest::qWait(50);  // (a turn or more after it showed)
        // (Its columns are sized before the paint that shows it, and the
        // table laid out then, not on a timer of the table's own after it.)
        if (k.paintsAsShown >= 0) {
            EXPECT_EQ(painted.paints, k.paintsAsShown) << "drawn as it shows";
            EXPECT_EQ(painted.partsResized, 0) << "its parts sized while it was hidden";
            EXPECT_EQ(painted.enabledChanges, 0) << "made enabled, as it shows";
        }
        EXPECT_EQ(view->screen()->grabWindow(view->winId()).toImage(), shown);
        if (k.prepared) {
            // Closed and opened again, it shows with the picture it kept.
            page.visible = false;
            page.touch();
            EXPECT_EQ(shownNow(*view), hidden) << "nothing of it shows once the page closed";
            QTest::qWait(50);
            TablePaints again;
            page.visible = true;
            page.touch();
            EXPECT_EQ(shownNow(*view), shown);
            QTest::qWait(50);
            EXPECT_EQ(again.paints, 0) << "opened again, it is not drawn anew";
        }
        auto* table = dynamic_cast<QTableView*>(view->widgetOf(grid));
        ASSERT_NE(table, nullptr);
        QGraphicsProxyWidget* proxy = table->graphicsProxyWidget();
        EXPECT_NE(proxy->focusPolicy(), Qt::NoFocus);
        if (!shownFocus) shownFocus = proxy->focusPolicy();
        EXPECT_EQ(proxy->focusPolicy(), *shownFocus) << "shown, it takes focus as a table never away does";
        EXPECT_EQ(proxy->cacheMode(), QGraphicsItem::ItemCoordinateCache);
        proxy->setCacheMode(QGraphicsItem::NoCache);
        const QImage drawn = shownNow(*view);
        proxy->setCacheMode(QGraphicsItem::ItemCoordinateCache);
        EXPECT_EQ(differingPixels(shown, drawn), 0);
        if (first[k.rows].isNull()) first[k.rows] = shown;
        else EXPECT_EQ(differingPixels(shown, first[k.rows]), 0) << "as the page prepared otherwise";
    }
}

// A page's tab prepared while hidden has its table kept away with its
// picture. The refresh that opens the tab paints it before the loop turns,
// by the looks that refresh left: what the next events change (a tap that
// comes at once) is drawn by a paint of its own. Opened before its
// preparation ended, the tab looks the same and shows at once; rows changed
// while the page was hidden show at its next opening. Each time it looks as
// the page never prepared, and as its table drawn with no picture kept.
TEST_F(ViewTest, APreparedTabsTableShowsWithTheRefreshThatOpensIt) {
    view->resize(1280, 720);
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/page.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0b1f3a'/>"));
    struct Tab {
        Control *page, *tab, *grid;
    };
    auto build = [&](int n, bool prepared) {
        Control& page = hiddenPage(n, prepared);
        Control& tab = place(page, Kind::Clip, "tab", 0, 0, 0, 0);
        tab.visible = false;
        tab.preparedHidden = prepared;
        Control& grid = place(tab, Kind::Grid, "grid", 60, 200, 1160, 360);
        grid.rowHeight = 30;
        grid.columns = {{"Ticket ID", "id", 0}, {"Win", "win", 0}};
        for (int i = 0; i < 8; ++i) grid.rows.push_back(core::Json{{"id", "T" + std::to_string(i)}, {"win", i * 2}});
        return Tab{&page, &tab, &grid};
    };
    auto show = [](const Tab& t, bool shown) {
        t.page->visible = t.tab->visible = shown;
        t.page->touch();
        t.tab->touch();
    };
    auto drawnWhole = [&](const Control& grid) {
        QGraphicsProxyWidget* proxy = view->widgetOf(grid)->graphicsProxyWidget();
        proxy->setCacheMode(QGraphicsItem::NoCache);
        const QImage drawn = shownNow(*view);
        proxy->setCacheMode(QGraphicsItem::ItemCoordinateCache);
        return drawn;
    };
    struct ViewportPaints : QObject {
        QWidget* viewport;
        int paints = 0;
        explicit ViewportPaints(QWidget* v) : viewport(v) { qApp->installEventFilter(this); }
        ~ViewportPaints() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == viewport && e->type() == QEvent::Paint) ++paints;
            return false;
        }
    };

    const Tab plain = build(1, false);
    shownNow(*view);
    show(plain, true);
    const QImage shown = shownNow(*view);

    const Tab t = build(2, true);
    shownNow(*view);
    QElapsedTimer waited;
    waited.start();
    while (!view->widgetOf(*t.grid) && waited.elapsed() < 2000) QTest::qWait(5);
    ASSERT_NE(view->widgetOf(*t.grid), nullptr);
    QTest::qWait(50);  // (its picture drawn away)
    {
        ViewportPaints painted(vp());
        show(t, true);
        view->refresh();
        EXPECT_EQ(painted.paints, 1) << "painted by the refresh that opened it, before the loop turned";
        EXPECT_EQ(differingPixels(view->screen()->grabWindow(view->winId()).toImage(), shown), 0);
        QTest::qWait(50);
        EXPECT_EQ(painted.paints, 1) << "and not again a turn later";
    }
    EXPECT_EQ(differingPixels(shownNow(*view), shown), 0);
    EXPECT_EQ(differingPixels(drawnWhole(*t.grid), shown), 0);

    // Rows changed while the page is hidden.
    show(t, false);
    shownNow(*view);
    t.grid->rows[0] = core::Json{{"id", "CHANGED"}, {"win", 99}};
    t.grid->touch();
    shownNow(*view);
    QTest::qWait(50);
    show(t, true);
    const QImage changed = shownNow(*view);
    EXPECT_GT(differingPixels(changed, shown), 0) << "the row changed while hidden shows";
    EXPECT_EQ(differingPixels(changed, drawnWhole(*t.grid)), 0);

    // Opened in the turn its screen first shows, before any pause.
    const Tab early = build(3, true);
    view->refresh();
    show(early, true);
    EXPECT_EQ(differingPixels(shownNow(*view), shown), 0) << "as a page never prepared";
    ASSERT_NE(view->widgetOf(*early.grid), nullptr);
    EXPECT_EQ(differingPixels(drawnWhole(*early.grid), shown), 0);
}

// A grid with no row whose rows are set again to none (an empty history
// asked for again) keeps its table as it is: not reset, not drawn again.
// Rows that come then show, drawn once by the paint that shows them (the
// table laid out before it, not a turn after).
TEST_F(ViewTest, AnEmptyGridSetAgainToNoRowIsNotDrawnAgain) {
    view->resize(1280, 720);
    Control& grid = place(root(), Kind::Grid, "grid", 60, 200, 1160, 360);
    grid.columns = {{"Ticket ID", "id", 0}, {"Win", "win", 0}};
    grid.rowHeight = 30;
    const QImage before = shownNow(*view);
    auto* table = dynamic_cast<QTableView*>(view->widgetOf(grid));
    ASSERT_NE(table, nullptr);
    tablesQuiet();
    int resets = 0;
    QObject::connect(table->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    {
        TablePaints painted;
        grid.rows.clear();
        grid.touch();
        EXPECT_EQ(shownNow(*view), before);
        QTest::qWait(30);
        EXPECT_EQ(resets, 0);
        EXPECT_EQ(painted.paints, 0);
    }
    TablePaints painted;
    grid.rows.push_back(core::Json{{"id", "T1"}, {"win", 2}});
    grid.touch();
    const QImage shown = shownNow(*view);
    QTest::qWait(30);
    EXPECT_EQ(painted.paints, 1);
    EXPECT_EQ(view->screen()->grabWindow(view->winId()).toImage(), shown);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("T1"));
    EXPECT_GT(differingPixels(shown, before), 0) << "its row shows";
}

// A grid that sits still costs the same idle work whatever its row count:
// through the view's own interval and refreshes asked for besides, its table
// and the table's parts (viewport, header, scroll bars) take no event, its
// model is never reset and no look is worked out again, with 10 rows as
// with 100,000.
TEST_F(ViewTest, AStillGridsIdleWorkDoesNotGrowWithItsRows) {
    view->resize(1280, 720);
    struct TableEvents : QObject {
        QWidget* table = nullptr;
        int events = 0;
        TableEvents() { qApp->installEventFilter(this); }
        ~TableEvents() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent*) override {
            for (QObject* up = o; up && table; up = up->parent())
                if (up == table) {
                    ++events;
                    break;
                }
            return false;
        }
    };
    const auto keys = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"id", "win"});
    for (const int count : {10, 100000}) {
        SCOPED_TRACE(count);
        Control& grid = place(root(), Kind::Grid, "grid", 60, 200, 1160, 360);
        grid.columns = {{"Ticket ID", "id", 0}, {"Win", "win", 0}};
        grid.rowHeight = 30;
        grid.rows.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            grid.rows.emplace_back(keys, std::vector<core::Json>{"T" + std::to_string(i), i % 7});
        grid.touch();
        settle();
        auto* table = dynamic_cast<QTableView*>(view->widgetOf(grid));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->model()->rowCount(), count);
        tablesQuiet();
        int resets = 0;
        QObject::connect(table->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        TableEvents seen;
        seen.table = table;
        const int anew = keptLooksWorkedOutAnew();
        for (int i = 0; i < 20; ++i) view->refresh();
        QTest::qWait(3 * StageView::kRefreshMs + 100);
        EXPECT_EQ(seen.events, 0) << "events of the table or its parts";
        EXPECT_EQ(resets, 0);
        EXPECT_EQ(keptLooksWorkedOutAnew() - anew, 0);
        seen.table = nullptr;
        root().remove("grid");
        settle();
    }
}

// A page prepared while hidden has its large pictures (its rules, at 600 x
// 280 pixels here) made off the loop, and shown looks as a page never
// prepared, whether they were made by then or not. A screen with no page
// prepared (the login screen) makes nothing aside, its animation's poses
// made in its pauses as before.
TEST_F(ViewTest, APagesLargePicturesAreMadeOffTheLoop) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/rules.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0b1f3a'/>"
                                                      "<circle cx='50' cy='50' r='40' fill='#f2c14e'/>"
                                                      "<g id='pose2'><circle cx='30' cy='30' r='20' fill='#3050c0'/></g>"));
    auto build = [](Control& screen, bool prepared) -> Control& {
        place(screen, Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
        Control& page = place(screen, Kind::Clip, "page", 0, 0, 1280, 720);
        page.visible = false;
        page.preparedHidden = prepared;
        Control& rules = place(page, Kind::Clip, "rules", 40, 84, 1200, 560);
        rules.skin = "t/rules";
        rules.setPoseCount(2);
        return page;
    };
    auto made = [] { return art::kept(art::resolve("t/rules", 1), 600, 280, nullptr); };
    auto show = [&](Control& page) {
        page.visible = true;
        page.touch();
        return shownNow(*view);
    };
    const QImage plain = drawnAlone([&](Control& screen) { build(screen, false).visible = true; });

    // Prepared, then shown.
    freshView();
    int before = art::rastersMadeAside();
    Control& ready = build(st.screen(1), true);
    view->refresh();
    EXPECT_TRUE(view->preparing());
    QElapsedTimer waited;
    waited.start();
    // (Each pose is kept a turn of the loop after its thread has made it:
    // preparing till then.)
    while (view->preparing() && waited.elapsed() < 3000) QTest::qWait(5);
    EXPECT_TRUE(made());
    EXPECT_EQ(art::rastersMadeAside(), before + 2) << "both of its poses";
    EXPECT_EQ(show(ready), plain);

    // Shown as its pictures are being made.
    freshView();
    st.setCurrent(2);
    Control& early = build(st.screen(2), true);
    view->refresh();
    QTest::qWait(5);
    EXPECT_EQ(show(early), plain);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->preparing(); }, 3000)) << "its pictures kept";
    EXPECT_EQ(shownNow(*view), plain);

    // Nothing prepared: nothing aside.
    freshView();
    st.setCurrent(3);
    before = art::rastersMadeAside();
    Control& screen = st.screen(3);
    place(screen, Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    Control& clip = place(screen, Kind::Clip, "lights", 40, 84, 1200, 560);
    clip.skin = "t/rules";
    clip.setPoseCount(2);
    view->refresh();
    waited.restart();
    while (!art::kept(art::resolve("t/rules", 2), 600, 280, nullptr) && waited.elapsed() < 3000) QTest::qWait(5);
    EXPECT_TRUE(art::kept(art::resolve("t/rules", 2), 600, 280, nullptr)) << "an animation's poses, made in the pauses";
    QTest::qWait(100);
    EXPECT_EQ(art::rastersMadeAside(), before);
}

// A page's texts are laid out (and their glyphs drawn) while it is hidden
// and prepared, so that its first paint lays out none of them; one set
// anew after that is drawn as it now stands; an unprepared page's wait.
TEST_F(ViewTest, APreparedPagesTextsAreLaidOutAhead) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    // (Texts of their own in each case, in a family of the run's own, and
    // the page drawn alone only once it is counted: a control made anew
    // finds the lines laid out for one of the same text.)
    const std::string family = aFamilyNotNamedBefore();
    auto build = [&family](Control& screen, bool prepared, const std::string& date, int n) -> Control& {
        place(screen, Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
        Control& page = place(screen, Kind::Clip, "page", 0, 0, 1280, 720);
        page.visible = false;
        page.preparedHidden = prepared;
        Control& title = place(page, Kind::Text, "title", 40, 40, 600, 60);
        title.text = "Game history " + std::to_string(n);
        title.style.size = 30;
        Control& from = place(page, Kind::Text, "fromDate", 40, 140, 300, 40);
        from.text = date;
        Control& load = place(page, Kind::Button, "load", 400, 140, 200, 50);
        load.text = "Load " + std::to_string(n);
        for (Control* c : {&title, &from, &load}) c->style.font = family;
        return page;
    };
    auto show = [&](Control& page) {
        page.visible = true;
        page.touch();
        return shownNow(*view);
    };
    auto waitLaidOut = [](int atLeast) {
        QElapsedTimer waited;
        waited.start();
        while (textsLaidOut() < atLeast && waited.elapsed() < 3000) QTest::qWait(5);
    };
    struct Case {
        const char* name;
        bool prepared;
        const char* setAfter;  // the date set once it is prepared, before it shows ("": none)
        int laidOutByPaint;
    };
    const Case cases[] = {
        {"prepared", true, "", 0},
        {"a field set after its preparation", true, "28/12/2026", 1},
        {"not prepared", false, "", 3},
    };
    int n = 0;
    for (const Case& k : cases) {
        ++n;
        const std::string date = (*k.setAfter ? k.setAfter : "01/12/2026") + std::string(" ") + std::to_string(n);
        freshView();
        st.setCurrent(n);
        const int before = textsLaidOut();
        Control& page = build(st.screen(n), k.prepared, "01/12/2026 " + std::to_string(n), n);
        view->refresh();
        if (k.prepared) waitLaidOut(before + 3);
        QTest::qWait(100);
        EXPECT_EQ(textsLaidOut(), before + (k.prepared ? 3 : 0)) << k.name << ": laid out while hidden";
        if (*k.setAfter) page.at("fromDate").text = date;
        const int shown = textsLaidOut();
        const QImage shot = show(page);
        EXPECT_EQ(textsLaidOut(), shown + k.laidOutByPaint) << k.name << ": laid out by its first paint";
        EXPECT_EQ(shot, drawnAlone([&](Control& screen) { build(screen, false, date, n).visible = true; })) << k.name;
    }
}

// Widgets are made and styled ahead, in the screen's pauses, for the
// controls a control names as made later (a picker's month list and year
// stepper): the first such controls that show take them, and look as with
// widgets made for them.
TEST_F(ViewTest, WidgetsNamedAheadServeTheFirstControlsLikeThem) {
    auto like = [](Control& c, bool first) {
        c.setBounds(c.kind() == Kind::Stepper ? 400 : 100, first ? 100 : 200, 200, 40);
        c.items = {"January", "February"};
        c.selectedItem = first ? 0 : 1;
        c.minimum = 1990;
        c.maximum = 2060;
        c.value = first ? 2026 : 2030;
        c.style.font = "Arial";
        c.style.size = 14;
    };
    Control& page = place(root(), Kind::Clip, "page", 0, 0, 1280, 720);
    page.visible = false;
    for (Kind k : {Kind::Dropdown, Kind::Stepper}) {
        auto c = Control::make(k, "like");
        like(*c, true);
        page.partsAhead.push_back(c);
    }
    std::set<QWidget*> before;
    auto made = [&] {
        std::set<QWidget*> out;
        for (QWidget* w : QApplication::allWidgets())
            if ((qobject_cast<QComboBox*>(w) || qobject_cast<QDoubleSpinBox*>(w)) && !before.count(w)) out.insert(w);
        return out;
    };
    struct Painted : QObject {
        std::set<QObject*> got;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) got.insert(o);
            return false;
        }
    } painted;
    qApp->installEventFilter(&painted);
    before = made();
    view->refresh();
    QElapsedTimer waited;
    waited.start();
    while (made().size() < 2 && waited.elapsed() < 2000) QTest::qWait(5);
    const std::set<QWidget*> ahead = made();
    ASSERT_EQ(ahead.size(), 2u);
    for (QWidget* w : ahead) EXPECT_FALSE(w->graphicsProxyWidget()->isVisible());
    // Each painted once while hidden: what its first paint does once (a
    // stepper's arrows read) is done before it shows.
    for (QWidget* w : ahead) EXPECT_TRUE(painted.got.count(w)) << w->metaObject()->className();
    qApp->removeEventFilter(&painted);

    // The page opens its picker.
    auto open = [&](Control& screen) {
        Control& picker = screen.add(Kind::Clip, "picker");
        like(picker.add(Kind::Dropdown, "month"), false);
        like(picker.add(Kind::Stepper, "year"), false);
    };
    open(root());
    const QImage shown = shownNow(*view);
    EXPECT_TRUE(ahead.count(view->widgetOf(root().at("picker.month"))));
    EXPECT_TRUE(ahead.count(view->widgetOf(root().at("picker.year"))));
    auto* combo = static_cast<QComboBox*>(view->widgetOf(root().at("picker.month")));
    auto* spin = static_cast<QDoubleSpinBox*>(view->widgetOf(root().at("picker.year")));
    EXPECT_EQ(combo->currentText(), "February");
    EXPECT_EQ(spin->value(), 2030);
    EXPECT_TRUE(drawnAlone(open) == shown);
}

// A text of a control made anew (a picker's days, the picker opened again)
// takes the lines of one laid out before in the same font and area, whether
// that control is gone or not (one laid out ahead in the like of it): it is
// not laid out again, and draws as it did. Another text, font or area is
// laid out of its own.
TEST_F(UiQt, AControlMadeAnewTakesTheLinesOfTheSameTextLaidOutBefore) {
    const std::string family = aFamilyNotNamedBefore();
    auto day = [&](const std::string& name, const char* text, double w, int size) -> Control& {
        Control& c = place(root(), Kind::Button, name, 10, 10, w, 27);
        c.text = text;
        c.style.font = family;
        c.style.size = size;
        return c;
    };
    auto draw = [&] {
        QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        paintScreen(p, root(), PaintOptions{});
        return img;
    };
    // (Those gone from sight are kept, hidden: no control made anew takes
    // the place in memory of one gone.)
    auto hideAll = [&] {
        for (const auto& c : root().children()) c->visible = false;
    };
    day("day", "17", 27, 15);
    int before = textsLaidOut();
    const QImage first = draw();
    ASSERT_EQ(textsLaidOut(), before + 1);
    hideAll();
    day("again", "17", 27, 15);
    before = textsLaidOut();
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(textsLaidOut(), before) << "made anew, its text is laid out again";
    struct Case {
        const char* name;
        const char* text;
        double width;
        int size;
        int laidOut;
    };
    const Case cases[] = {{"the same", "17", 27, 15, 0},
                          {"another text", "18", 27, 15, 1},
                          {"another area", "17", 30, 15, 1},
                          {"another font", "17", 27, 16, 1}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        hideAll();
        day("case" + std::to_string(++n), k.text, k.width, k.size);
        before = textsLaidOut();
        const QImage drawn = draw();
        EXPECT_EQ(textsLaidOut(), before + k.laidOut);
        EXPECT_EQ(drawn == first, !std::strcmp(k.name, "the same"));
    }
}

// A screen's fonts are loaded in the pauses after it is drawn, each once: a
// text that shows later (a wheel's result in a large font) finds its font
// loaded, and a pass with everything made leaves nothing for the next.
TEST_F(UiQt, AScreensFontsAreLoadedInItsPausesOnce) {
    auto screen = Control::make(Kind::Clip, "screen");
    Control& big = place(*screen, Kind::Text, "result", 10, 10, 150, 80);
    big.style.font = aFamilyNotNamedBefore();
    big.style.size = 67;
    big.style.bold = true;
    Control& small = place(*screen, Kind::Button, "ok", 10, 100, 80, 30);
    small.style.size = 13;
    EXPECT_FALSE(prepareArt(*screen, QTransform(), 0)) << "a font not loaded yet is left for a pass with time";
    EXPECT_TRUE(prepareArt(*screen, QTransform(), 1000));
    EXPECT_TRUE(prepareArt(*screen, QTransform(), 0)) << "nothing is left once every font is loaded";
}

// The pictures of the parts a panel names as made when it is used (a
// picker's day cell of two poses, its card) are made with the panel's own
// while it is hidden, at every pose and at the size they show at through
// the view, and their texts drawn aside; a hidden control that is no panel
// prepared has none made.
TEST_F(UiQt, ThePicturesOfPartsNamedAheadAreMadeWithAPreparedPanels) {
    svg(QStringLiteral("t/cell.svg"), QStringLiteral("<rect id='pose1' x='0' y='0' width='100' height='100' fill='#ffffff'/>"
                                                      "<rect id='pose2' x='0' y='0' width='100' height='100' fill='#f2c14e'/>"));
    svg(QStringLiteral("t/card.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#dde4ee'/>"));
    const std::string family = aFamilyNotNamedBefore();
    auto parts = [&family] {
        auto cell = Control::make(Kind::Button, "cell");
        cell->setBounds(15, 15, 27, 27);
        cell->skin = "t/cell";
        cell->setPoseCount(2);
        cell->text = "28";
        cell->style.font = family;  // (a text no other control, nor an earlier run, laid out)
        auto card = Control::make(Kind::Clip, "card");
        card->setBounds(7, 0, 226, 283);
        card->skin = "t/card";
        return std::vector<stage::ControlPtr>{cell, card};
    };
    auto screen = Control::make(Kind::Clip, "screen");
    Control& other = place(*screen, Kind::Clip, "other", 0, 0, 100, 100);
    other.visible = false;
    other.partsAhead = parts();
    // At half size, as a view of half the design size draws them (the cell
    // from 27.5 to 41 across: 13 pixels).
    const QTransform half = QTransform::fromScale(0.5, 0.5);
    auto made = [](const char* skin, int pose, int w, int h) { return art::kept(art::resolve(skin, pose), w, h, nullptr); };
    const int laidOut = textsLaidOut();
    EXPECT_TRUE(prepareArt(*screen, half, 1000));
    EXPECT_FALSE(made("t/cell", 1, 13, 13)) << "made for a control that is no panel prepared";
    EXPECT_EQ(textsLaidOut(), laidOut) << "a text laid out for a control that is no panel prepared";

    Control& page = place(*screen, Kind::Clip, "page", 40, 84, 1000, 600);
    page.visible = false;
    page.preparedHidden = true;
    page.partsAhead = parts();
    EXPECT_FALSE(prepareArt(*screen, half, 0)) << "what is not made yet is left for a pass with time";
    EXPECT_TRUE(prepareArt(*screen, half, 1000));
    EXPECT_TRUE(made("t/cell", 1, 13, 13));
    EXPECT_TRUE(made("t/cell", 2, 13, 13)) << "its other pose";
    EXPECT_TRUE(made("t/card", 1, 113, 142));
    // (Drawn aside, its glyphs are drawn at that size before the panel's
    // first opening draws them.)
    EXPECT_EQ(textsLaidOut(), laidOut + 1) << "the cell's text laid out and drawn with the panel's";
}

// The texts of panels prepared while hidden are drawn ahead once for each
// look, and a bounded number of looks is kept: as thousands of others pass
// through, those of a panel prepared all along stay drawn (never drawn
// again), no more looks are kept than the bound, and those of a panel left
// out since its first drawing go, to be drawn again when it comes back.
TEST_F(UiQt, TheTextsDrawnAheadKeepThoseDrawnLatelyPastTheirBound) {
    constexpr std::size_t kBound = 4096;  // the looks kept
    // (In a family of the run's own: no look an earlier run drew.)
    const std::string family = aFamilyNotNamedBefore();
    auto page = [&family](Control& screen, const std::string& name, int texts) -> Control& {
        Control& p = place(screen, Kind::Clip, name, 0, 0, 1280, 720);
        p.visible = false;
        p.preparedHidden = true;
        for (int i = 0; i < texts; ++i) {
            Control& t = place(p, Kind::Text, "t" + std::to_string(i), 10 + (i % 6) * 200, 10 + (i / 6) * 20, 190, 20);
            t.text = name + " " + std::to_string(i);
            t.style.font = family;
        }
        return p;
    };
    auto drawnBy = [](Control& screen) {
        const int before = textsDrawnAhead();
        EXPECT_TRUE(prepareArt(screen, QTransform(), 1e6));
        return textsDrawnAhead() - before;
    };
    auto screen = Control::make(Kind::Clip, "screen");
    page(*screen, "lately", 12);
    Control& left = page(*screen, "left", 12);
    ASSERT_EQ(drawnBy(*screen), 24);
    ASSERT_EQ(drawnBy(*screen), 0) << "drawn again with nothing changed";
    left.preparedHidden = false;
    // (Kept all along: a control's look is kept by its place in memory too.)
    std::vector<stage::ControlPtr> others;
    for (std::size_t n = 0; n < kBound * 2; n += 210) {
        others.push_back(Control::make(Kind::Clip, "screen"));
        page(*others.back(), "other " + std::to_string(n), 210);
        ASSERT_EQ(drawnBy(*others.back()), 210);
        ASSERT_EQ(drawnBy(*screen), 0) << "a text drawn lately drawn again, " << n << " others drawn";
        ASSERT_LE(textsDrawnAheadKept(), kBound);
    }
    left.preparedHidden = true;
    EXPECT_EQ(drawnBy(*screen), 12) << "the texts left out came back";
}

// The styles a control names for what it opens later have their fonts
// loaded with the screen's own.
TEST_F(UiQt, TheFontsOfStylesNamedAheadAreLoadedInTheScreensPauses) {
    auto screen = Control::make(Kind::Clip, "screen");
    Control& page = place(*screen, Kind::Clip, "page", 0, 0, 100, 100);
    page.visible = false;
    stage::TextStyle later;
    later.font = aFamilyNotNamedBefore();
    later.size = 71;
    page.stylesAhead = {later};
    EXPECT_FALSE(prepareArt(*screen, QTransform(), 0)) << "a font not loaded yet is left for a pass with time";
    EXPECT_TRUE(prepareArt(*screen, QTransform(), 1000));
    EXPECT_TRUE(prepareArt(*screen, QTransform(), 0)) << "nothing is left once every font is loaded";
}

namespace {

// The preparation's clock, virtual while it lives: half a millisecond goes
// by at each look at it.
struct VirtualPreparationClock {
    double now = 0;
    VirtualPreparationClock() { setPreparationClock([this] { return now += 0.5; }); }
    ~VirtualPreparationClock() { setPreparationClock(nullptr); }
    VirtualPreparationClock(const VirtualPreparationClock&) = delete;
    VirtualPreparationClock& operator=(const VirtualPreparationClock&) = delete;
};

// Lamps of six poses each at three sizes, for passes of the preparation:
// each (lamp, pose) in drawing order, and whether its picture is made.
struct Lamps {
    static constexpr int kPoses = 6;
    std::vector<std::pair<int, int>> order;  // (size, pose)
    explicit Lamps(Control& screen) {
        for (const int size : {40, 50, 60}) {
            Control& lamp = place(screen, Kind::Clip, "lamp" + std::to_string(size), size, 10, size, size);
            lamp.skin = "t/lamp";
            lamp.setPoseCount(kPoses);
            for (int pose = 1; pose <= kPoses; ++pose) order.emplace_back(size, pose);
        }
    }
    // How many of them, from the first, are made; -1 when one is made after
    // one that is not.
    int madeFromFirst(int scale = 1) const {
        int made = 0;
        bool gap = false;
        for (const auto& [size, pose] : order) {
            const bool kept = art::kept(art::resolve("t/lamp", pose), size / scale, size / scale, nullptr);
            if (kept && gap) return -1;
            gap = !kept;
            made += kept ? 1 : 0;
        }
        return made;
    }
};

}  // namespace

// The parts a page names ahead (its date picker's day cell and month list)
// are made, in the pauses of the screen under it, before the tables of the
// tabs it holds draw their pictures: the picker opens at once with all it
// needs, whatever the tables take.
TEST_F(ViewTest, APagesPartsNamedAheadAreMadeBeforeItsTabsTables) {
    view->resize(1280, 720);
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/page.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0b1f3a'/>"));
    svg(QStringLiteral("t/cell.svg"), QStringLiteral("<rect id='pose1' x='0' y='0' width='100' height='100' fill='#ffffff'/>"
                                                      "<rect id='pose2' x='0' y='0' width='100' height='100' fill='#f2c14e'/>"));
    std::set<QWidget*> before;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<QComboBox*>(w)) before.insert(w);
    Control& page = hiddenPage(1, true);
    auto cell = Control::make(Kind::Button, "cell");
    cell->setBounds(0, 0, 27, 27);
    cell->skin = "t/cell";
    cell->setPoseCount(2);
    auto month = Control::make(Kind::Dropdown, "month");
    month->setBounds(0, 40, 200, 40);
    month->items = {"January", "February"};
    page.partsAhead = {cell, month};
    for (int i = 0; i < 3; ++i) {
        Control& tab = place(page, Kind::Clip, "tab" + std::to_string(i), 0, 0, 0, 0);
        tab.visible = false;
        tab.preparedHidden = true;
        Control& grid = place(tab, Kind::Grid, "grid", 60, 200, 1160, 360);
        grid.columns = {{"Ticket ID", "id", 0}};
        for (int r = 0; r < 8; ++r) grid.rows.push_back(core::Json{{"id", "T" + std::to_string(r)}});
    }
    auto partsMade = [&] {
        bool combo = false;
        for (QWidget* w : QApplication::allWidgets())
            combo = combo || (qobject_cast<QComboBox*>(w) && !before.count(w));
        return combo && art::kept(art::resolve("t/cell", 1), 27, 27, nullptr) &&
               art::kept(art::resolve("t/cell", 2), 27, 27, nullptr);
    };
    // (Told at each table's first drawing of its picture.)
    struct TablesFirstPaints : QObject {
        std::function<bool()> partsMade;
        std::map<QObject*, bool> partsMadeBefore;
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* table = e->type() == QEvent::Paint ? qobject_cast<QTableView*>(o->parent()) : nullptr;
            if (table && table->viewport() == o && !partsMadeBefore.count(o)) partsMadeBefore[o] = partsMade();
            return false;
        }
    } tables;
    tables.partsMade = partsMade;
    qApp->installEventFilter(&tables);
    VirtualPreparationClock clock;  // (a few steps a pause, whatever the machine's speed)
    view->refresh();
    QElapsedTimer waited;
    waited.start();
    while ((view->preparing() || tables.partsMadeBefore.size() < 3) && waited.elapsed() < 5000) QTest::qWait(5);
    qApp->removeEventFilter(&tables);
    EXPECT_TRUE(partsMade()) << "the parts are made ahead";
    ASSERT_EQ(tables.partsMadeBefore.size(), 3u) << "each table's picture drawn ahead";
    for (const auto& [table, made] : tables.partsMadeBefore) EXPECT_TRUE(made) << "a table drew before the parts were made";
}

// A screen's poses are made a few at a pass, each pass going on from where
// the last stopped: with a budget smaller than a pass over what is made
// already, the passes make them all, in drawing order, the last going
// through. (The clock is a virtual one that moves on at each look at it.)
TEST_F(UiQt, PassesOfThePreparationGoOnWhereTheLastStopped) {
    for (int k = 1; k <= Lamps::kPoses; ++k)
        svg(QStringLiteral("t/lamp_%1.svg").arg(k), QStringLiteral("<circle cx='50' cy='50' r='%1' fill='#ffcc00'/>").arg(20 + 5 * k));
    Control& screen = root();
    const Lamps lamps(screen);
    VirtualPreparationClock clock;
    stage::WalkPlace place;
    int passes = 0, made = 0;
    bool through = false;
    while (!through && passes < 40) {
        through = prepareArt(screen, QTransform(), 2, {}, &place);
        ++passes;
        const int nowMade = lamps.madeFromFirst();
        ASSERT_GE(nowMade, 0) << "made out of their order";
        EXPECT_GT(nowMade, made) << "pass " << passes << " made nothing";
        made = nowMade;
    }
    EXPECT_TRUE(through);
    EXPECT_EQ(made, static_cast<int>(lamps.order.size()));
    EXPECT_TRUE(place.atTop());
}

// The view's pauses make what its screen needs, however small their budget
// against a pass over it, and then stop, till another screen needs them.
TEST_F(ViewTest, ThePausesPreparationStopsOnceAllIsMade) {
    for (int k = 1; k <= Lamps::kPoses; ++k)
        svg(QStringLiteral("t/lamp_%1.svg").arg(k), QStringLiteral("<circle cx='50' cy='50' r='%1' fill='#ffcc00'/>").arg(20 + 5 * k));
    VirtualPreparationClock clock;
    auto settle = [&] {
        QElapsedTimer waited;
        waited.start();
        QTest::qWait(5);
        while (view->preparing() && waited.elapsed() < 3000) QTest::qWait(5);
    };
    const Lamps lamps(root());
    view->refresh();
    settle();
    EXPECT_FALSE(view->preparing());
    EXPECT_EQ(lamps.madeFromFirst(2), static_cast<int>(lamps.order.size())) << "at half size";

    st.setCurrent(2);
    Control& next = place(st.screen(2), Kind::Clip, "lamp", 0, 0, 120, 120);
    next.skin = "t/lamp";
    next.setPoseCount(Lamps::kPoses);
    view->refresh();
    QTest::qWait(5);
    settle();
    EXPECT_FALSE(view->preparing());
    for (int pose = 1; pose <= Lamps::kPoses; ++pose)
        EXPECT_TRUE(art::kept(art::resolve("t/lamp", pose), 60, 60, nullptr)) << "the next screen's, pose " << pose;
}

// A control that logic puts behind the place a pass of the pauses has
// reached (inside a clip it went by) is prepared by one pass more, from the
// top, before the pauses stop.
TEST_F(ViewTest, AControlPutBehindThePausesPassIsPreparedBeforeTheyStop) {
    for (int k = 1; k <= Lamps::kPoses; ++k)
        svg(QStringLiteral("t/lamp_%1.svg").arg(k), QStringLiteral("<circle cx='50' cy='50' r='%1' fill='#ffcc00'/>").arg(20 + 5 * k));
    VirtualPreparationClock clock;
    const Lamps lamps(root());
    view->refresh();
    QElapsedTimer waited;
    waited.start();
    while (lamps.madeFromFirst(2) < Lamps::kPoses + 1 && waited.elapsed() < 3000) QTest::qWait(1);
    ASSERT_TRUE(view->preparing()) << "the pass went through the first lamp and goes on";
    Control& late = place(root().at("lamp40"), Kind::Clip, "late", 0, 0, 140, 140);
    late.skin = "t/lamp";
    late.setPoseCount(Lamps::kPoses);
    late.visible = false;
    core::logicRan();
    waited.restart();
    while (view->preparing() && waited.elapsed() < 3000) QTest::qWait(5);
    EXPECT_FALSE(view->preparing());
    for (int pose = 1; pose <= Lamps::kPoses; ++pose)
        EXPECT_TRUE(art::kept(art::resolve("t/lamp", pose), 70, 70, nullptr)) << "pose " << pose;
}

// A turned picture that stands still is kept turned between frames and drawn
// from that from then on: it looks as it did while it turned, and it is
// dropped as soon as the picture turns on.
TEST_F(UiQt, AStillTurnedPictureIsKeptAsItLooksAndDroppedWhenItTurns) {
    // Red on the left half, blue on the right, in a clear square.
    svg(QStringLiteral("t/halves.svg"),
        QStringLiteral("<path d='M50,2 A48,48 0 0 0 50,98 Z' fill='#ff0000'/><path d='M50,2 A48,48 0 0 1 50,98 Z' fill='#0000ff'/>"));
    Control& wheel = place(root(), Kind::Clip, "wheel", 640, 360, 400, 400);
    wheel.skin = "t/halves";
    wheel.originX = wheel.originY = 200;
    auto maxDifference = [](const QImage& a, const QImage& b) {
        int most = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q))});
            }
        return most;
    };
    wheel.rotation = 90;  // red on top
    const QImage turning = renderToImage(st);
    renderToImage(st);
    QTest::qWait(250);  // stood still: kept
    const QImage kept = renderToImage(st);
    EXPECT_LE(maxDifference(turning, kept), 8);
    EXPECT_TRUE(sameColour(kept.pixel(640, 250), QColor(255, 0, 0)));
    wheel.rotation = 270;  // turned on: blue on top
    const QImage on = renderToImage(st);
    EXPECT_TRUE(sameColour(on.pixel(640, 250), QColor(0, 0, 255)));
    EXPECT_TRUE(sameColour(on.pixel(640, 470), QColor(255, 0, 0)));
}

// Changes far apart are drawn each on its own, not with all that lies
// between them, and each shows as the stage draws it.
TEST_F(ViewTest, ChangesFarApartAreDrawnEachOnItsOwn) {
    svg(QStringLiteral("t/panel.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    Control& panel = place(root(), Kind::Clip, "panel", 0, 0, 1280, 720);
    panel.skin = "t/panel";
    Control& a = place(root(), Kind::Button, "a", 40, 40, 200, 60);
    Control& b = place(root(), Kind::Button, "b", 1000, 600, 200, 60);
    settle();
    settle();
    QRegion painted;
    {
        PaintedRegion paints(vp());
        a.color = 0x000000;
        b.color = 0x000000;
        a.text = "left";
        b.text = "right";
        settle();
        painted = paints.region;
    }
    // At half size: both buttons, nothing of the middle.
    EXPECT_TRUE(painted.contains(QPoint(70, 35)));
    EXPECT_TRUE(painted.contains(QPoint(550, 315)));
    EXPECT_FALSE(painted.contains(QPoint(320, 180)));
    const QImage live = view->grab().toImage();
    const QImage drawn = renderToImage(st, live.size());
    for (const QPoint at : {QPoint(70, 35), QPoint(25, 25), QPoint(550, 315), QPoint(600, 345)})
        EXPECT_TRUE(sameColour(live.pixel(at), QColor(drawn.pixel(at)), 12)) << at.x() << "," << at.y();
}

// A row of like cells changed at once (a board emptied) is drawn in one
// pass over the rectangle round it, and what that pass reaches between the
// cells is left as it was: the live view shows what the stage draws, in the
// cells, in the gaps between them and beside a change far from them.
TEST_F(ViewTest, ARowOfCellsChangedAtOnceShowsAsTheStageDrawsIt) {
    svg(QStringLiteral("t/stripes.svg"),
        QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"
                       "<rect x='0' y='0' width='3' height='100' fill='#c08020'/>"
                       "<rect x='50' y='0' width='3' height='100' fill='#20c080'/>"));
    Control& panel = place(root(), Kind::Clip, "panel", 0, 0, 1280, 720);
    panel.skin = "t/stripes";
    std::vector<Control*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&place(root(), Kind::Button, "cell" + std::to_string(i), 600 + i * 132, 100, 120, 120));
    Control& far = place(root(), Kind::Button, "far", 40, 600, 200, 60);
    settle();
    settle();
    QRegion painted;
    {
        PaintedRegion paints(vp());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i]->color = 0x000000;
            cells[i]->text = std::to_string(i);
        }
        far.color = 0x000000;
        far.text = "far";
        settle();
        painted = paints.region;
    }
    // At half size: the cells and the far button, not the gaps between the cells.
    EXPECT_TRUE(painted.contains(QPoint(330, 80)));
    EXPECT_TRUE(painted.contains(QPoint(60, 315)));
    EXPECT_FALSE(painted.contains(QPoint(363, 80)));
    const QImage live = view->grab().toImage();
    const QImage drawn = renderToImage(st, live.size());
    int differing = 0;
    for (int y = 40; y < 120; ++y)
        for (int x = 290; x < 640; ++x)
            if (!sameColour(live.pixel(x, y), QColor(drawn.pixel(x, y)), 12)) ++differing;
    for (int y = 290; y < 340; ++y)
        for (int x = 10; x < 130; ++x)
            if (!sameColour(live.pixel(x, y), QColor(drawn.pixel(x, y)), 12)) ++differing;
    EXPECT_EQ(differing, 0);
}

// A turned picture is rasterised once whatever its angle, also where the
// view stretches the stage unevenly.
TEST_F(UiQt, ATurnedPictureIsRasterisedOnceAtAnyAngle) {
    QTemporaryDir disk;
    setArtDiskCache(disk.path());
    struct Reset {
        ~Reset() { setArtDiskCache({}); }
    } reset;
    svg(QStringLiteral("t/wheel.svg"), QStringLiteral("<circle cx='50' cy='50' r='50' fill='#ff0000'/>"));
    Control& wheel = place(root(), Kind::Clip, "wheel", 300, 200, 200, 200);
    wheel.skin = "t/wheel";
    wheel.originX = wheel.originY = 100;
    QImage img(1024, 768, QImage::Format_ARGB32_Premultiplied);
    for (double angle : {10.0, 33.0, 71.0, 145.0}) {
        wheel.rotation = angle;
        QPainter p(&img);
        p.scale(1024 / stage::kDesignWidth, 768 / stage::kDesignHeight);
        paintScreen(p, root(), PaintOptions{});
    }
    EXPECT_EQ(QDir(disk.path() + "/qt" QT_VERSION_STR).entryList({"*.argb"}).size(), 1);
}

// A spin draws a wheel at hundreds of angles: at the stage's own scale its
// raster is the size of its area at every one of them (the rounding of a
// turn's stretch never asks for a pixel more and a raster made anew inside
// a frame).
TEST_F(UiQt, ATurnedPictureAtTheStagesScaleIsRasterisedAtItsOwnSize) {
    svg(QStringLiteral("t/wheel.svg"), QStringLiteral("<circle cx='50' cy='50' r='50' fill='#ff0000'/>"));
    Control& wheel = place(root(), Kind::Clip, "wheel", 320, 370, 460, 460);
    wheel.skin = "t/wheel";
    wheel.originX = wheel.originY = 230;
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    const art::Ref a = art::resolve(wheel);
    for (int step = 1; step < 720; ++step) {
        wheel.rotation = step * 0.5 + 0.1 * (step % 7);
        QPainter p(&img);
        paintScreen(p, root(), PaintOptions{});
        p.end();
        ASSERT_FALSE(art::kept(a, 461, 461, nullptr)) << wheel.rotation;
    }
    EXPECT_TRUE(art::kept(a, 460, 460, nullptr));
}

}  // namespace

namespace {

// A change that comes from outside the view (here a timer of the event loop,
// as the terminal's clock, replies and sockets come) shows at once, well
// before the view's own look check would find it.
TEST_F(ViewTest, AChangeFromOutsideTheViewShowsAtOnce) {
    Control& in = place(root(), Kind::Input, "field", 100, 100, 300, 40);
    view->refresh();
    auto* edit = dynamic_cast<QLineEdit*>(view->widgetOf(in));
    ASSERT_NE(edit, nullptr);
    QObject outside;
    // Five times in a row, each within a fraction of the interval.
    for (int k = 0; k < 5; ++k) {
        const QString text = QStringLiteral("reply %1").arg(k);
        QElapsedTimer since;
        QTimer::singleShot(10, &outside, [&] {
            in.text = text.toStdString();
            since.start();
        });
        QElapsedTimer waited;
        waited.start();
        while (edit->text() != text && waited.elapsed() < 2000) QTest::qWait(2);
        ASSERT_EQ(edit->text(), text);
        EXPECT_LT(since.elapsed(), StageView::kRefreshMs / 6) << "found by the event, not by the interval";
    }
}

}  // namespace

namespace {

// The view refreshed and its screen as shown (its kept picture, not a fresh
// rendering).
QImage shownNow(StageView& view) {
    view.refresh();
    paintAskedFor(view);
    QTest::qWait(30);  // (what the loop does between frames)
    return view.screen()->grabWindow(view.winId()).toImage();
}

// How many pixels (of every other row and column) of the screen as shown are
// not as the stage draws them.
int pixelsOffDrawn(stage::Stage& st, const QImage& shot) {
    const QImage drawn = renderToImage(st, shot.size());
    int off = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            if (!sameColour(shot.pixel(x, y), QColor(drawn.pixel(x, y)), 40)) ++off;
    return off;
}

// A paint while a refresh waits (an event from outside the view came)
// leaves the background unfilled under opaque artwork only where that
// artwork draws itself as the last refresh found it: where a picture moved
// from meanwhile is filled, where one stayed shows it.
std::pair<Control*, Control*> ViewTest::greenAndRedSides(QImage* shot) {
    svg(QStringLiteral("t/green.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    svg(QStringLiteral("t/red.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
    Control& green = place(root(), Kind::Clip, "green", 0, 0, 400, 720);
    green.skin = "t/green";
    Control& red = place(root(), Kind::Clip, "red", 880, 0, 400, 720);
    red.skin = "t/red";
    shownNow(*view);
    const QImage second = shownNow(*view);  // (opacity learnt at the first paint, known at this refresh)
    if (shot) *shot = second;
    return {&green, &red};
}

TEST_F(ViewTest, APaintWhileARefreshWaitsFillsWhereAnOpaquePictureMovedFrom) {
    Control& moving = *greenAndRedSides().first;
    QObject outside;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&outside, &event);  // a refresh waits for it
    moving.x = 440;
    moving.touch();
    vp()->repaint();
    const QImage shot = view->screen()->grabWindow(view->winId()).toImage();
    EXPECT_TRUE(sameColour(shot.pixel(100, 180), kNightBlue)) << QColor(shot.pixel(100, 180)).name().toStdString();
    EXPECT_TRUE(sameColour(shot.pixel(300, 180), QColor(0, 255, 0)));
    EXPECT_TRUE(sameColour(shot.pixel(540, 180), QColor(255, 0, 0)));
    EXPECT_EQ(pixelsOffDrawn(st, shot), 0);
}

// What opaque pictures cover is kept from one look at the screen to the
// next where it stays: a picture that moves, grows or shrinks while it
// shows, or one put in front of it, leaves the background filled where it
// no longer covers, as the screen drawn whole has it.
TEST_F(ViewTest, ThePlacesOpaquePicturesCoverFollowThemAsTheyMove) {
    QImage shot;
    const auto [leftSide, rightSide] = greenAndRedSides(&shot);
    Control& left = *leftSide;
    Control& right = *rightSide;
    ASSERT_EQ(pixelsOffDrawn(st, shot), 0);
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"moved", [&] { left.x = 300; }},
        {"narrower", [&] { left.width = 200; }},
        {"lower", [&] { right.y = 300; }},
        {"moved back", [&] { left.x = 0; }},
        {"a picture put in front", [&] { place(root(), Kind::Clip, "front", 500, 0, 100, 720).skin = "t/green"; }},
        {"taller again", [&] { right.y = 0; }},
    };
    for (const Step& k : steps) {
        k.change();
        shownNow(*view);
        EXPECT_EQ(pixelsOffDrawn(st, shownNow(*view)), 0) << k.what;
    }
}

// A hidden picture that shows soon (a wheel's result light at the stop) is
// rasterised between frames at the size it will be drawn at, not in the
// refresh that learns of it; one that no longer shows soon before its
// raster is made is left unmade, and one that does not show soon waits
// for its first drawing.
TEST_F(ViewTest, AHiddenPictureThatShowsSoonIsRasterisedBetweenFrames) {
    const QString glow = QStringLiteral(
        "<defs><radialGradient id='g' cx='0.5' cy='0.5' r='0.5'><stop offset='0.8' stop-color='#ffcc00' stop-opacity='0'/>"
        "<stop offset='1' stop-color='#ffcc00'/></radialGradient></defs><circle cx='50' cy='50' r='50' fill='url(#g)'/>");
    svg(QStringLiteral("t/light.svg"), glow);
    svg(QStringLiteral("t/popup.svg"), glow);
    svg(QStringLiteral("t/still.svg"), glow);
    Control& light = place(root(), Kind::Clip, "light", 100, 100, 460, 300);
    light.skin = "t/light";
    light.visible = false;
    Control& popup = place(root(), Kind::Clip, "popup", 600, 100, 320, 150);
    popup.skin = "t/popup";
    popup.visible = false;
    Control& still = place(root(), Kind::Clip, "still", 400, 400, 200, 200);
    still.skin = "t/still";
    still.visible = false;
    settle();
    // At half size.
    auto made = [](const char* skin, int w, int h) { return art::kept(art::resolve(skin, 1), w, h, nullptr); };
    light.showsSoon = true;
    popup.showsSoon = true;
    view->refresh();
    EXPECT_FALSE(made("t/light", 230, 150)) << "made between frames, not in the refresh";
    popup.showsSoon = false;  // (the draw won nothing after all)
    view->refresh();
    QElapsedTimer waited;
    waited.start();
    while (!made("t/light", 230, 150) && waited.elapsed() < 2000) QTest::qWait(5);
    EXPECT_TRUE(made("t/light", 230, 150));
    QTest::qWait(50);
    EXPECT_FALSE(made("t/popup", 160, 75)) << "no longer needed";
    EXPECT_FALSE(made("t/still", 100, 100)) << "a hidden picture that does not show soon";
    // Shown, it is the picture a plain paint draws.
    light.visible = true;
    light.showsSoon = false;
    EXPECT_EQ(pixelsOffDrawn(st, shownNow(*view)), 0);
}

// What an opaque picture drawn later hides all over a changed area is left
// out of the paint, and the screen as shown is still the screen as drawn:
// a text changing on a panel, a text running across a strip that reaches
// the stage's edges, and a panel going away in the same turn as a change
// over it (what it hid shows again at once).
TEST_F(ViewTest, WhatOpaqueArtworkHidesIsLeftOutAndShowsWhenItGoes) {
    svg(QStringLiteral("t/green.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    Control& label = labelOnPanel();
    Control& panel = *label.parent();
    place(root(), Kind::Clip, "strip", 0, 560, 1280, 80).skin = "t/green";
    Control& runner = place(root(), Kind::Clip, "runner", 1100, 560, 600, 80);
    Control& news = place(runner, Kind::Text, "news", 0, 10, 600, 60);
    news.style.size = 40;
    news.text = "NEWS OF THE DAY";

    auto shown = [&] { return shownNow(*view); };
    auto sameAsDrawn = [&](const QImage& shot) { return pixelsOffDrawn(st, shot); };
    shown();
    shown();  // the pictures' opacity is known from here on

    label.text = "two";
    label.touch();
    EXPECT_EQ(sameAsDrawn(shown()), 0);
    for (double x : {700.0, 300.0, -100.0, -400.0}) {
        runner.x = x;
        runner.touch();
        EXPECT_EQ(sameAsDrawn(shown()), 0) << x;
    }

    panel.visible = false;
    panel.touch();
    label.text = "three";
    label.touch();
    const QImage shot = shown();
    // At half size: where the panel was, the background.
    EXPECT_TRUE(sameColour(shot.pixel(150, 100), QColor(0, 0, 255))) << QColor(shot.pixel(150, 100)).name().toStdString();
    EXPECT_EQ(sameAsDrawn(shot), 0);
}

// A panel with round corners is opaque in bands of its tiles: the row under
// its top corners narrower than the rows below. What changes under it
// across the line where two bands meet is hidden as it is inside one (no
// seam left between them), and nothing is drawn; under a corner, where the
// screen shows through, it is drawn. The screen shows as drawn whole.
TEST_F(ViewTest, WhatChangesUnderAPanelWhereItsBandsMeetIsHidden) {
    svg(QStringLiteral("t/blue.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0000ff'/>"));
    svg(QStringLiteral("t/round.svg"), QStringLiteral("<rect x='0' y='0' width='600' height='600' rx='40' fill='#14325c'/>"),
        600);
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/blue";
    // (At half size each tile of the panel's raster is 32 units: its first
    // band, under the corners, ends 32 units down.)
    Control& news = place(root(), Kind::Text, "news", 300, 215, 300, 30);
    news.style.size = 20;
    news.text = "one";
    place(root(), Kind::Clip, "panel", 200, 200, 600, 400).skin = "t/round";
    shownNow(*view);
    shownNow(*view);  // the panel's opacity is known from here on
    const auto changed = [&](const char* text, const char* where, bool seen) {
        news.text = text;
        news.touch();
        PaintedRegion paints(vp());
        const int before = controlsDrawn();
        const QImage shot = shownNow(*view);
        EXPECT_EQ(paints.paints > 0, seen) << where;
        EXPECT_EQ(controlsDrawn() > before, seen) << where;
        EXPECT_EQ(pixelsOffDrawn(st, shot), 0) << where;
    };
    changed("two", "across the bands' line", false);
    news.x = 190;
    changed("three", "under the top left corner", true);
}

// A page over all the screen whose face is opaque but whose edges let the
// screen show through (the information page): its opening paint draws the
// face alone where the face lies, and under it none of the screen's
// controls, but for what reaches its edges; the screen shows as drawn whole,
// whether the paint follows its refresh or comes while a refresh waits.
TEST_F(ViewTest, APageOverTheScreenDrawsUnderItOnlyWhatShowsRoundItsFace) {
    stripedBackground();
    pageArt();
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    constexpr int kUnder = 24;  // under the face
    for (int i = 0; i < kUnder; ++i) {
        Control& t = place(root(), Kind::Text, "under" + std::to_string(i), 100 + 180 * (i % 6), 150 + 120 * (i / 6), 160, 60);
        t.style.size = 30;
        t.text = "N" + std::to_string(i);
    }
    Control& edge = place(root(), Kind::Text, "edge", 400, 10, 400, 50);  // under its top edge
    edge.style.size = 36;
    edge.text = "TOP EDGE";
    Control& page = place(root(), Kind::Clip, "page", 0, 0, 1280, 720);
    page.skin = "t/page";
    Control& title = place(page, Kind::Text, "title", 200, 300, 800, 80);
    title.style.size = 50;
    title.text = "THE PAGE";
    shownNow(*view);
    shownNow(*view);  // (the pictures' opacity known from here on)
    page.visible = false;
    page.touch();
    shownNow(*view);
    page.visible = true;
    page.touch();
    const int before = controlsDrawn();
    const QImage shot = shownNow(*view);
    // The background and the edge's text round the face, the page and its title.
    EXPECT_LT(controlsDrawn() - before, kUnder);
    EXPECT_EQ(pixelsOffDrawn(st, shot), 0);
    // A paint of the whole view while a refresh waits goes by no look of the
    // last refresh: a text taken from under the page into it since is drawn.
    stage::ControlPtr moved;
    for (const stage::ControlPtr& c : root().children())
        if (c->name() == "under0") moved = c;
    ASSERT_TRUE(moved);
    root().remove("under0");
    page.add(moved);
    {
        QObject outside;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&outside, &event);  // a refresh waits for it
        vp()->repaint();
        EXPECT_EQ(pixelsOffDrawn(st, view->screen()->grabWindow(view->winId()).toImage()), 0)
            << "while a refresh waits";
    }
    EXPECT_EQ(pixelsOffDrawn(st, shownNow(*view)), 0);
    // What changes under its edge while it shows shows through it.
    edge.text = "CHANGED";
    edge.touch();
    EXPECT_EQ(pixelsOffDrawn(st, shownNow(*view)), 0);
}

// A paint of the stage alone, less than the whole view, draws the stage
// straight rather than through the scene's walk of its items (which draws
// the view's background first): the screen as shown is the screen as drawn,
// at the view's scale, through changes far apart, and far from a widget
// shown. A paint of the whole view, or one that reaches a widget shown over
// the stage, is the graphics view's, and the widget is drawn.
TEST_F(ViewTest, APaintOfTheStageAloneDrawsItStraightAsTheSceneWould) {
    struct CountingView : StageView {
        using StageView::StageView;
        int sceneWalks = 0;

    protected:
        void drawBackground(QPainter* p, const QRectF& r) override {
            ++sceneWalks;
            StageView::drawBackground(p, r);
        }
    };
    view.reset();
    auto counting = std::make_unique<CountingView>(st);
    CountingView& v = *counting;
    view = std::move(counting);
    v.resize(640, 360);  // half the design size both ways
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));

    Control& label = labelOnPanel();
    Control& corner = place(root(), Kind::Text, "corner", 1000, 600, 250, 60);
    corner.style.size = 30;
    corner.text = "far";
    Control& field = place(root(), Kind::Input, "field", 900, 100, 300, 40);
    field.visible = false;
    shownNow(v);
    shownNow(v);  // the pictures' opacity is known from here on

    PaintedRegion paints(v.viewport());
    v.sceneWalks = 0;
    label.text = "two";
    label.touch();
    corner.text = "farther";
    corner.touch();
    EXPECT_EQ(pixelsOffDrawn(st, shownNow(v)), 0);
    EXPECT_GE(paints.region.rectCount(), 2) << "two areas far apart";
    EXPECT_EQ(v.sceneWalks, 0);

    v.viewport()->update();
    EXPECT_EQ(pixelsOffDrawn(st, shownNow(v)), 0);
    EXPECT_GT(v.sceneWalks, 0) << "the whole view is the graphics view's";

    field.visible = true;
    field.text = "typed";
    field.touch();
    shownNow(v);
    v.sceneWalks = 0;
    label.text = "three";
    label.touch();
    shownNow(v);
    EXPECT_EQ(v.sceneWalks, 0) << "a widget shows, far from the paint";
    Control& tag = place(root(), Kind::Text, "tag", 880, 130, 200, 40);  // over the field's edge
    tag.style.size = 20;
    tag.text = "near";
    shownNow(v);
    v.sceneWalks = 0;
    tag.text = "nearer";
    tag.touch();
    const QImage shot = shownNow(v);
    EXPECT_GT(v.sceneWalks, 0) << "the paint reaches the widget";
    // The field's widget is drawn over the stage: its text, dark on a light fill.
    const QWidget* edit = v.widgetOf(field);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(sameColour(shot.pixel(500, 60), QColor(0, 0, 255), 60));
}

// Changes to a text running across the stage, one after another.
struct RunStep {
    const char* what;
    std::function<void()> change;
};

// Runs news's clip across the stage through each step's change (news and
// the controls touched told of it), a few frames each, and expects the
// screen as shown to be the screen as drawn at each frame; the run is on
// whole pixels of the half-size view, its steps of 150 units but the first
// two of a step's frames, of step units.
void expectRunsAsDrawn(stage::Stage& st, StageView& view, Control& runner, Control& news,
                       const std::vector<Control*>& touched, const std::vector<RunStep>& steps, int frames,
                       double step) {
    double x = 1000;
    for (const RunStep& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        for (Control* c : touched) c->touch();
        news.touch();
        for (int i = 0; i < frames; ++i, x -= (i == 2 ? 150 : step)) {
            runner.x = x;
            runner.touch();
            EXPECT_EQ(pixelsOffDrawn(st, shownNow(view)), 0) << x;
        }
    }
}

// A text drawn at one place after another (a message running across a
// strip) is drawn from a picture of its glyphs; the picture follows every
// change of what it shows: its text, its colour, its font, and the view's
// scale.
TEST_F(ViewTest, ARunningTextShowsAsDrawnThroughItsChanges) {
    svg(QStringLiteral("t/green.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    place(root(), Kind::Clip, "strip", 0, 300, 1280, 52).skin = "t/green";
    Control& runner = place(root(), Kind::Clip, "runner", 1280, 300, 2400, 52);
    Control& news = place(runner, Kind::Text, "news", 0, 4, 2400, 44);
    news.style.size = 30;
    news.style.bold = true;
    news.text = "NEWS OF THE DAY";
    expectRunsAsDrawn(st, *view, runner, news, {},
                      {
                          {"running", [] {}},
                          {"another text", [&] { news.text = "A LONGER PIECE OF NEWS OF THE DAY"; }},
                          {"another colour", [&] { news.color = 0xF2C14E; }},
                          {"another font", [&] { news.style.size = 22; }},
                          {"another scale", [&] { view->resize(1280, 720); }},
                      },
                      3, 150);
}

// A text running across a strip whose rows are each of one colour (the
// lobby's message over its strip) is composed over the strip's rows and
// copied in place: the screen as shown is the screen as drawn through every
// change of the text, of the strip under it and of what lies between them.
TEST_F(ViewTest, ARunningTextOverItsStripShowsAsDrawnThroughItsChanges) {
    svg(QStringLiteral("t/green.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    svg(QStringLiteral("t/gold.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#f2c14e'/>"));
    svg(QStringLiteral("t/bands.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#08162b'/>"
                                                       "<rect x='0' y='0' width='100' height='20' fill='#f2c14e'/>"
                                                       "<rect x='0' y='60' width='100' height='40' fill='#c00000'/>"));
    svg(QStringLiteral("t/columns.svg"), QStringLiteral("<rect x='0' y='0' width='50' height='100' fill='#0000ff'/>"
                                                         "<rect x='50' y='0' width='50' height='100' fill='#ff00ff'/>"));
    svg(QStringLiteral("t/patch.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ffffff'/>"));
    // A panel with a see-through shadow and round corners (the lobby's
    // password panel over the strip's lower rows).
    svg(QStringLiteral("t/panel.svg"),
        QStringLiteral("<rect x='2' y='4' width='97' height='95' rx='9' fill='#000' opacity='0.4'/>"
                       "<rect x='1' y='1' width='97' height='95' rx='9' fill='#14325C' stroke='#F2C14E' "
                       "stroke-width='2'/>"));
    Control& strip = place(root(), Kind::Clip, "strip", 0, 300, 1280, 52);
    strip.skin = "t/green";
    Control& patch = place(strip, Kind::Clip, "patch", 400, 10, 200, 30);
    patch.skin = "t/patch";
    patch.visible = false;
    Control& runner = place(strip, Kind::Clip, "runner", 1280, 0, 2400, 52);
    Control& news = place(runner, Kind::Text, "news", 0, 4, 2400, 44);
    news.style.size = 30;
    news.style.bold = true;
    news.text = "NEWS OF THE DAY";
    Control& panel = place(root(), Kind::Clip, "panel", 500, 326, 300, 200);
    panel.skin = "t/panel";
    panel.visible = false;
    expectRunsAsDrawn(st, *view, runner, news, {&strip, &patch, &panel},
                      {
                          {"running", [] {}},
                          {"a panel over its lower rows", [&] { panel.visible = true; }},
                          {"another text under the panel", [&] { news.text = "NEWS UNDER THE PANEL"; }},
                          {"the panel gone", [&] { panel.visible = false; }},
                          {"another text", [&] { news.text = "A LONGER PIECE OF NEWS OF THE DAY"; }},
                          {"another colour", [&] { news.color = 0x101010; }},
                          {"another font", [&] { news.style.size = 22; }},
                          {"the text lower", [&] { news.y = 14; }},
                          {"another strip", [&] { strip.skin = "t/gold"; }},
                          {"a strip of bands", [&] { strip.skin = "t/bands"; }},
                          {"a picture between them", [&] { patch.visible = true; }},
                          {"the picture gone", [&] { patch.visible = false; }},
                          {"a strip whose columns differ", [&] { strip.skin = "t/columns"; }},
                          {"the strip of bands again, moved", [&] { strip.skin = "t/bands"; strip.y = 420; }},
                          {"another scale", [&] { view->resize(1280, 720); }},
                      },
                      4, 4);
}

}  // namespace

namespace {

// The walk over an unchanged tree takes each child's look by its place
// among its parent's children, for the same control only: a child put in
// another's place, children turned round, and children changed while their
// clip was hidden all show as drawn.
TEST_F(ViewTest, ChildrenPutInPlaceOfOthersShowAsDrawn) {
    svg(QStringLiteral("t/blue.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0000ff'/>"));
    Control& box = place(root(), Kind::Clip, "box", 100, 100, 1000, 500);
    auto text = [](Control& parent, const std::string& name, double y, const std::string& t) -> Control& {
        Control& c = place(parent, Kind::Text, name, 50, y, 800, 60);
        c.style.size = 40;
        c.text = t;
        return c;
    };
    text(box, "a", 0, "FIRST");
    text(box, "b", 100, "SECOND");
    auto shown = [&] { return shownNow(*view); };
    auto offPixels = [&](const QImage& shot) { return pixelsOffDrawn(st, shot); };
    shown();
    EXPECT_EQ(offPixels(shown()), 0);

    // Another control in b's place, the count of children the same.
    box.add(Control::make(Kind::Clip, "b")).setBounds(50, 200, 300, 200).skin = "t/blue";
    EXPECT_EQ(offPixels(shown()), 0);

    // The children turned round.
    stage::ControlPtr a = stage::hold(box.child("a"));
    stage::ControlPtr b = stage::hold(box.child("b"));
    box.removeAll();
    box.add(b);
    box.add(a);
    a->y = 400;
    EXPECT_EQ(offPixels(shown()), 0);

    // Changed while hidden, shown again.
    box.visible = false;
    shown();
    a->text = "CHANGED WHILE HIDDEN";
    a->y = 20;
    b->x = 500;
    box.visible = true;
    EXPECT_EQ(offPixels(shown()), 0);
}

// What a turning wheel is drawn over is composed once it stays the same, and
// composed anew as soon as any of it changes: the screen as shown is the
// screen as drawn at every step of the turn.
TEST_F(ViewTest, WhatATurningWheelIsDrawnOverShowsItsChangesAtOnce) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/ring.svg"), QStringLiteral("<circle cx='50' cy='50' r='49' fill='#00c000'/>"));
    svg(QStringLiteral("t/ring_2.svg"), QStringLiteral("<circle cx='50' cy='50' r='49' fill='#c000c0'/>"));
    discArt();
    Control& bg = place(root(), Kind::Clip, "bg", 0, 0, 1280, 720);
    bg.skin = "t/bg";
    Control& ring = place(root(), Kind::Clip, "ring", 600, 360, 400, 400);
    ring.skin = "t/ring";
    ring.setPoseCount(2);
    ring.originX = ring.originY = 200;
    Control& label = place(root(), Kind::Text, "label", 420, 180, 200, 40);
    label.color = 0xFFFFFF;
    label.style.size = 30;
    Control& wheel = place(root(), Kind::Clip, "wheel", 600, 360, 400, 400);
    wheel.skin = "t/disc";
    wheel.originX = wheel.originY = 200;
    int step = 0;
    auto turnAndCompare = [&](const char* what) {
        for (int k = 0; k < 4; ++k) {
            wheel.rotation = 7 + 11 * ++step;
            const QImage live = shownNow(*view);
            const QImage drawn = renderToImage(st, live.size());
            // In the square the wheel sweeps (at half size), outside its disc.
            for (const QPoint at : {QPoint(208, 88), QPoint(390, 88), QPoint(215, 265), QPoint(385, 268),
                                    QPoint(225, 100), QPoint(300, 82)})
                ASSERT_TRUE(sameColour(live.pixel(at), QColor(drawn.pixel(at)), 12))
                    << what << " at step " << step << ", " << at.x() << "," << at.y();
        }
    };
    turnAndCompare("still under it");
    ring.gotoAndStop(2);
    turnAndCompare("its ring's pose");
    label.text = "12";
    turnAndCompare("a text under it");
    bg.visible = false;
    turnAndCompare("its background hidden");
    ring.x = 590;
    turnAndCompare("its ring moved");
    // The ring playing its poses under the wheel, frame by frame, then
    // stopped again at the pose it came to.
    ring.play();
    for (int k = 0; k < 4; ++k) {
        ring.advancePose();
        turnAndCompare("its ring playing");
    }
    ring.stop();
    turnAndCompare("its ring stopped");
}

// A wheel is turned ahead of its frames (the next angle of a steady spin,
// the place where a spin came to rest) between them, over the layers
// composed under it: the screen as shown is the screen as drawn at every
// step, whether the turn foreseen comes or not.
TEST_F(ViewTest, AWheelTurnedAheadShowsAsDrawnAtEveryStep) {
    stripedBackground();
    discArt();
    svg(QStringLiteral("t/disc_2.svg"),
        QStringLiteral("<path d='M50,10 A40,40 0 0 0 50,90 Z' fill='#ffff00'/><path d='M50,10 A40,40 0 0 1 50,90 Z' fill='#00ffff'/>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    Control& wheel = place(root(), Kind::Clip, "wheel", 600, 360, 400, 400);
    wheel.skin = "t/disc";
    wheel.setPoseCount(2);
    wheel.originX = wheel.originY = 200;
    int frame = 0;
    auto turnTo = [&](double angle, const char* what) {
        wheel.rotation = angle;
        ++frame;
        const QImage shown = shownAfterAFrame();
        ASSERT_EQ(pixelsOffDrawn(st, shown), 0) << what << ", frame " << frame << " at " << angle;
    };
    double angle = 10, step = 15;
    for (int k = 0; k < 8; ++k) turnTo(angle += step -= 0.5, "a steady spin");
    turnTo(angle + 31, "come to rest past where the spin led");
    turnTo(angle + 31, "at rest");
    turnTo(angle + 31, "at rest");
    for (const double s : {5.0, 9.0, 2.0, 11.0, 3.0, 7.0}) turnTo(angle += s, "turned unevenly");
    for (int k = 0; k < 5; ++k) turnTo(angle += 4 + 0.25 * k, "a spin that speeds up");
    wheel.gotoAndStop(2);
    for (int k = 0; k < 3; ++k) turnTo(angle += 5 + 0.25 * k, "another picture in the same spin");
    turnTo(angle = 90, "a quarter turn");
    for (int k = 0; k < 4; ++k) turnTo(angle += 3, "a spin on from a quarter turn");
    // Where the spin ends is known (turned ahead there while it spins), and
    // then known wrongly.
    wheel.turnEndsAt = 200;
    for (int k = 0; k < 5; ++k) turnTo(angle += 6 - 0.5 * k, "a spin with its end known");
    turnTo(200, "at the end known");
    turnTo(200, "at rest at the end known");
    wheel.turnEndsAt = 17;
    for (int k = 0; k < 5; ++k) turnTo(angle += 6 - 0.5 * k, "a spin with its end known wrongly");
    turnTo(angle + 40, "stopped elsewhere");
    wheel.gotoAndStop(1);
    turnTo(17, "at the end known, in another picture");
}

// A wheel that tells where each next frame of its spin turns it (told first
// while it stands) is turned there between the frames: no frame of the spin
// turns it inside its paint, the first ones included, and the screen as
// shown is the screen as drawn throughout. A word that stays once the spin
// broke off is let go: at rest the wheel is copied again.
TEST_F(ViewTest, AWheelToldItsNextTurnsIsTurnedAheadOfEveryFrame) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/glow.svg"), QStringLiteral("<circle cx='50' cy='50' r='50' fill='#ffff00' fill-opacity='0.3'/>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    // Under the wheel: a ring whose pose the spin's start and its middle change.
    auto [ring, wheel] = wheelOverRing();
    Control& glow = place(root(), Kind::Clip, "glow", 400, 160, 400, 400);
    glow.skin = "t/glow";
    int frame = 0;
    auto show = [&](const char* what) { wheelFrameAsDrawn(wheel, frame, what); };
    show("at rest");
    show("at rest");
    double angle = 30, step = 15;
    wheel.turnNext = angle + step;
    ring.gotoAndStop(2);
    show("told while at rest, what lies under it changed");
    const int before = turnsDrawnInPaints();
    for (int k = 0; k < 12; ++k) {
        wheel.rotation = angle += step;
        step -= 0.7;
        wheel.turnNext = k < 11 ? angle + step : 200;
        if (k == 5) glow.alpha = 0.5;  // (what lies over it drawn anew too)
        if (k == 8) ring.gotoAndStop(1);  // (and what lies under it)
        show("a told spin");
    }
    EXPECT_EQ(turnsDrawnInPaints(), before) << "a frame of the spin turned the wheel inside its paint";
    wheel.rotation = 200;
    wheel.turnNext = std::numeric_limits<double>::quiet_NaN();
    show("at its end");
    // Told wrongly (a turn that does not come), then a word left standing.
    wheel.turnNext = 17;
    wheel.rotation = 230;
    show("told wrongly");
    for (int k = 0; k < 6; ++k) show("at rest, the word left standing");
    const int atRest = turnsDrawnInPaints();
    for (int k = 0; k < 3; ++k) show("at rest, the word left standing");
    EXPECT_EQ(turnsDrawnInPaints(), atRest) << "the wheel at rest was turned again at each paint";
}

// Clips that play their poses over a wheel at rest after its draw (a light
// round it, coins falling beside a clock's face) are drawn over one picture
// of what lies under them, copied at each frame; a change of a few of the
// pictures under them (the face losing spokes) is drawn again in place, a
// larger one (the wheel turned to rest elsewhere) makes the picture anew,
// and with no picture turned under them none is made. At every frame the
// screen as shown is, pixel for pixel, the screen drawn whole.
TEST_F(ViewTest, WhatPlayingClipsAreDrawnOverIsCopiedAndShowsItsChanges) {
    stripedBackground();
    discArt();
    svg(QStringLiteral("t/light.svg"), QStringLiteral("<g id='pose1'/><g id='pose2'><circle cx='50' cy='50' r='47' "
                                                      "fill='none' stroke='#F2C14E' stroke-width='3' stroke-dasharray='4 3'/></g>"));
    coinsArt();
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    Control& wheel = place(root(), Kind::Clip, "wheel", 400, 360, 400, 400);
    wheel.skin = "t/disc";
    wheel.originX = wheel.originY = 200;
    wheel.rotation = 33;
    Control& face = place(root(), Kind::Layer, "face", 760, 200, 0, 0);
    auto spokes = [&](int n) {
        face.lines.clear();
        for (int i = 0; i < n; ++i) {
            const double a = i * 6 * M_PI / 180;
            face.lines.push_back({0, 0, 80 * std::sin(a), -80 * std::cos(a), 0xFFFFFF, 3});
        }
        face.touch();
    };
    spokes(60);
    Control& light = place(root(), Kind::Clip, "light", 400, 360, 440, 440);
    light.skin = "t/light";
    light.originX = light.originY = 220;
    light.setPoseCount(2);
    Control& fall = place(root(), Kind::Clip, "coins", 600, 140, 150, 420);
    fall.skin = "t/coins";
    fall.setPoseCount(4);
    // Over the coins' side, a face drawn at every frame where they reach it.
    Control& over = place(root(), Kind::Layer, "over", 790, 470, 0, 0);
    for (int i = 0; i < 40; ++i) {
        const double a = i * 9 * M_PI / 180;
        over.lines.push_back({0, 0, 60 * std::sin(a), -60 * std::cos(a), 0x40C0FF, 4});
    }
    shownNow(*view);
    light.play();
    fall.play();
    int frame = 0;
    auto frames = [&](int n, const char* what) {
        for (int k = 0; k < n; ++k) {
            ++frame;
            light.advancePose();
            fall.advancePose();
            const QImage shown = shownAfterAFrame();
            view->viewport()->repaint();
            const QImage whole = view->screen()->grabWindow(view->winId()).toImage();
            ASSERT_EQ(shown.size(), whole.size());
            int off = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) off += shown.pixel(x, y) != whole.pixel(x, y);
            ASSERT_EQ(off, 0) << what << ", frame " << frame;
        }
    };
    frames(12, "playing over the wheel at rest");
    // The background, the wheel and the face.
    EXPECT_EQ(childrenCopiedFromLayers(), 3) << "what lies under the playing clips was drawn at each frame";
    const int inPlaceBefore = layersDrawnInPlace();
    const int turnedBefore = turnsDrawnInPaints();
    const int strokedBefore = layerLinesStroked();
    for (const int n : {57, 54, 51}) {
        spokes(n);
        frames(4, "the face under the coins lost spokes");
    }
    EXPECT_GE(layersDrawnInPlace() - inPlaceBefore, 2) << "the face's change made the whole picture anew";
    // (Its spokes drawn there as the picture was, from the coverage found for them.)
    EXPECT_EQ(layerLinesStroked(), strokedBefore) << "the face's spokes left were rasterised again";
    // (Drawn again there alone: the wheel, far from the face, is not turned for it.)
    EXPECT_EQ(turnsDrawnInPaints(), turnedBefore) << "the face's change drew the wheel again, turned";
    wheel.rotation = 90;
    wheel.touch();
    frames(6, "the wheel under them turned a quarter, at rest");
    wheel.rotation = 33;
    wheel.touch();
    frames(6, "the wheel under them turned back, at rest");
    fall.stop();
    frames(4, "the coins stopped, the light playing on");
}

// Clips that play round and round over and under a wheel at rest after its
// draw (a light under it, coins falling over it) bring the screen back to
// the looks it showed before: once a round has been painted, the next puts
// down only the pixels in which each picture differs from the one before,
// and draws nothing. At every frame the screen as shown is, pixel for
// pixel, what it showed at that look when it was drawn, and as the stage
// draws it; a look reached from another than before (a lamp beside them
// lit and put out again, a pose skipped) is drawn as it is.
TEST_F(ViewTest, LooksThatComeRoundAgainPutDownOnlyWhatChanged) {
    stripedBackground();
    coinsArt();
    svg(QStringLiteral("t/lamp.svg"), QStringLiteral("<g id='pose1'><rect width='100' height='100' fill='#3050F0'/></g>"
                                                     "<g id='pose2'><rect width='100' height='100' fill='#F0F030'/></g>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    auto [light, wheel] = wheelOverRing();
    Control& lamp = placeArt(root(), "lamp", 420, 160, 40, 40, "t/lamp", 2);
    Control& fall = placeArt(root(), "coins", 520, 180, 160, 380, "t/coins", 4);
    shownNow(*view);
    light.play();
    fall.play();
    lamp.play();
    // The screen as shown at each look, when it was drawn (after a first
    // round: a picture's first paints may come from another of its ways of
    // being drawn, a pixel or two apart).
    std::map<std::tuple<int, int, int>, QImage> drawn;
    int frame = 0;
    auto show = [&](const char* what) {
        ++frame;
        const QImage shown = shownAfterAFrame();
        ASSERT_EQ(pixelsOffDrawn(st, shown), 0) << what << ", frame " << frame;
        if (frame <= 12) return;
        auto [at, first] = drawn.emplace(std::make_tuple(light.pose(), fall.pose(), lamp.pose()), shown);
        if (first) return;
        int off = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) off += shown.pixel(x, y) != at->second.pixel(x, y);
        ASSERT_EQ(off, 0) << what << ", frame " << frame << ": not as that look was drawn";
    };
    auto frames = [&](int n, const char* what) {
        for (int k = 0; k < n; ++k) {
            light.advancePose();
            fall.advancePose();
            show(what);
        }
    };
    // Rounds of 4 looks: seen, then learnt, then put down.
    frames(24, "the first rounds");
    const int before = paintsFromChanges();
    const int grown = lookListsGrown();
    frames(24, "rounds that come again");
    EXPECT_GE(paintsFromChanges() - before, 22) << "the looks that came round again were drawn anew";
    EXPECT_EQ(lookListsGrown(), grown) << "frames that come round again made room for their looks anew";
    // Looks the rounds showed, reached from others: the lamp lit, then out.
    lamp.advancePose();
    frames(3, "the lamp lit");
    lamp.advancePose();
    frames(4, "the lamp out again");
    light.advancePose();
    show("a pose of the light skipped");
    frames(4, "on from there");
}

// What a change of look keeps is only what changed, and what a frame reads
// to put it down is those pixels and, for each run of them along a row,
// where it goes: a square that blinks in a clip of a plain colour keeps, for
// each step of its round, the square's rows from its first pixel to its
// last, not the groups of pixels round it that a paint compares at a time;
// two squares that blink side by side on the same rows keep their pixels as
// one run a row when a few pixels apart, as two when farther apart, and not
// the pixels between those.
TEST_F(ViewTest, AChangeThatComesRoundKeepsOnlyThePixelsThatChanged) {
    svg(QStringLiteral("t/plain.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    struct Case {
        const char* what;
        std::vector<int> squares;  // the left edge of each, in device pixels across the clip
        int kept;                  // pixels kept in a row
        int runs;                  // runs in a row
    };
    int screen = 0;
    for (const Case& c : {Case{"a square", {45}, 10, 1}, Case{"two squares 10 pixels apart", {20, 40}, 30, 1},
                          Case{"two squares 20 pixels apart", {20, 50}, 20, 2}}) {
        SCOPED_TRACE(c.what);
        QString lit;
        for (const int x : c.squares)
            lit += QStringLiteral("<rect x='%1' y='45' width='10' height='10' fill='#F0F030'/>").arg(x);
        const QString skin = QStringLiteral("t/blink%1").arg(screen + 1);
        svg(skin + ".svg",
            QStringLiteral("<g id='pose1'><rect x='0' y='0' width='100' height='100' fill='#204060'/></g>"
                           "<g id='pose2'><rect x='0' y='0' width='100' height='100' fill='#204060'/>%1</g>")
                .arg(lit));
        // (Each case on a screen of its own: what the last kept goes with it.)
        st.setCurrent(++screen);
        Control& on = st.screen(screen);
        place(on, Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/plain";
        Control& blink = placeArt(on, "blink", 400, 200, 200, 200, skin.toStdString(), 2);  // 100 x 100 device pixels
        shownNow(*view);
        blink.play();
        const int before = paintsFromChanges();
        for (int frame = 1; frame <= 8; ++frame) {
            blink.advancePose();
            ASSERT_EQ(pixelsOffDrawn(st, shownAfterAFrame()), 0) << "frame " << frame;
        }
        EXPECT_GE(paintsFromChanges() - before, 4) << "the blink's round was drawn anew";
        // Its two steps of 10 rows each: a row's pixels and 8 bytes a run.
        const std::size_t changed = 10 * c.squares.size() * sizeof(QRgb);
        const std::size_t row = static_cast<std::size_t>(c.kept) * sizeof(QRgb) + static_cast<std::size_t>(c.runs) * 8;
        EXPECT_GE(roundChangeBytes(), 2u * 10 * changed);
        EXPECT_LE(roundChangeBytes(), 2u * 10 * row) << "more than the squares kept";
    }
}

// Frames of the stage's animation alone (no logic run since the last walk)
// under a page that lets what is under it show through: each works out the
// look of the clip that plays again, not those of the page and the backdrop
// that stand still, and the screen stays as drawn; a change of the page
// that logic makes is seen at the next frame.
TEST_F(ViewTest, AFrameOfTheAnimationAloneWorksOutTheLooksOfWhatPlaysAlone) {
    svg(QStringLiteral("t/plain.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/veil.svg"),
        QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0B1F3A' fill-opacity='0.94'/>"));
    svg(QStringLiteral("t/blink.svg"),
        QStringLiteral("<g id='pose1'><rect x='0' y='0' width='100' height='100' fill='#204060'/></g>"
                       "<g id='pose2'><rect x='0' y='0' width='100' height='100' fill='#C8413B'/></g>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/plain";
    Control& blink = placeArt(root(), "blink", 400, 200, 200, 200, "t/blink", 2);
    Control& page = place(root(), Kind::Clip, "page", 0, 0, 1280, 720);
    place(page, Kind::Clip, "page_bg", 0, 0, 1280, 720).skin = "t/veil";
    for (int i = 0; i < 6; ++i) place(page, Kind::Text, "line" + std::to_string(i), 40, 40 + 60 * i, 300, 40).text = "a line";
    shownNow(*view);
    blink.play();
    auto frame = [&] {
        st.advanceFrame();
        view->refreshNow();
        return view->screen()->grabWindow(view->winId()).toImage();
    };
    // Frames after a walk of the whole screen, four to learn what plays and
    // six counted, all early enough in the interval not to take its walk (a
    // frame close to its end does): where a loaded machine takes longer over
    // them, they are run again.
    int looks = -1;
    for (int round = 0; round < 10 && looks < 0; ++round) {
        QElapsedTimer sinceWalk;
        sinceWalk.start();
        view->refresh();
        paintAskedFor(*view);
        int worked = 0, k = 0;
        for (; k < 10 && sinceWalk.elapsed() < StageView::kRefreshMs - 70; ++k) {
            const int before = screenChildLooksWorkedOut();
            const QImage shown = frame();
            if (k >= 4) worked += screenChildLooksWorkedOut() - before;
            ASSERT_EQ(pixelsOffDrawn(st, shown), 0) << "frame " << k + 1;
        }
        if (k == 10) looks = worked;
    }
    EXPECT_EQ(looks, 6) << "what stands still was looked at again";
    // The page changed by logic, over the clip: seen at the next frame.
    page.at("line2").y = 250;
    page.at("line2").text = "moved over the clip";
    page.at("line2").touch();
    core::logicRan();
    ASSERT_EQ(pixelsOffDrawn(st, frame()), 0) << "after the page changed";
    ASSERT_EQ(pixelsOffDrawn(st, frame()), 0) << "the frame after";
}

// A bar that grows frame by frame (a running text coming into its strip)
// changes another area at each frame, that never comes round: past a
// bound, those paints are not looked at for rounds, and the screen stays as
// drawn. A blink that plays after it, in an area painted again, is looked
// at again: its round is put down from the changes it keeps.
TEST_F(ViewTest, AfterAreasThatNeverComeRoundARoundIsStillPutDownFromItsChanges) {
    svg(QStringLiteral("t/plain.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/bar.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#F08030'/>"));
    svg(QStringLiteral("t/blink.svg"),
        QStringLiteral("<g id='pose1'><rect x='0' y='0' width='100' height='100' fill='#204060'/></g>"
                       "<g id='pose2'><rect x='0' y='0' width='100' height='100' fill='#204060'/>"
                       "<rect x='45' y='45' width='10' height='10' fill='#F0F030'/></g>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/plain";
    Control& bar = place(root(), Kind::Clip, "bar", 1200, 100, 0, 40);
    bar.skin = "t/bar";
    Control& blink = placeArt(root(), "blink", 400, 300, 200, 200, "t/blink", 2);
    shownNow(*view);
    for (int frame = 1; frame <= 80; ++frame) {
        bar.x -= 8;
        bar.width += 8;
        bar.touch();
        ASSERT_EQ(pixelsOffDrawn(st, shownAfterAFrame()), 0) << "the bar grown, frame " << frame;
    }
    blink.play();
    const int before = paintsFromChanges();
    for (int frame = 1; frame <= 10; ++frame) {
        blink.advancePose();
        ASSERT_EQ(pixelsOffDrawn(st, shownAfterAFrame()), 0) << "the blink, frame " << frame;
    }
    EXPECT_GE(paintsFromChanges() - before, 5) << "the blink's round was drawn anew";
}

// Through the real loop, wired as the terminal wires it: a clip that plays
// round and round whose area an input field's widget overlaps at its edge
// (a claim field beside a wheel's lamps). A frame's paint draws what lies
// apart from the widget alone and the widget's part as the graphics view
// draws it, so that once the clip's round has been painted the next frames
// put down only what changed apart from the widget; the screen as shown
// (but the widget, drawn as its own) stays as drawn all along.
TEST_F(ViewTest, ThroughTheLoopAnAreaAtAWidgetsEdgeIsPutDownApartFromIt) {
    svg(QStringLiteral("t/plain.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    QString lamps;
    for (int k = 1; k <= 4; ++k)
        lamps += QStringLiteral("<g id='pose%1'><rect x='0' y='0' width='100' height='100' fill='#204060'/>"
                                "<circle cx='%2' cy='50' r='8' fill='#F0F030'/></g>")
                     .arg(k)
                     .arg(10 + 15 * k);
    svg(QStringLiteral("t/lamps.svg"), lamps);
    core::Runtime rt(core::DateTime{}, 1);
    platform::qt::QtLoopDriver loop(rt.scheduler());
    wiredAsTheTerminal(rt, loop);
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/plain";
    Control& lamp = placeArt(root(), "lamps", 200, 200, 400, 400, "t/lamps", 4);
    place(root(), Kind::Input, "claim", 596, 300, 300, 40);  // over the area's right edge
    shownNow(*view);
    shownNow(*view);
    ASSERT_NE(view->widgetOf(root().at("claim")), nullptr);
    lamp.play();
    // The screen as shown but the field's widget (drawn as its own) against
    // the stage as drawn.
    auto offBesideTheField = [&] {
        QImage shown = view->screen()->grabWindow(view->winId()).toImage();
        const QImage drawn = renderToImage(st, shown.size());
        QPainter over(&shown);
        over.drawImage(QRect(296, 0, shown.width() - 296, shown.height()), drawn,
                       QRect(296, 0, shown.width() - 296, shown.height()));
        over.end();
        return pixelsOffDrawn(st, shown);
    };
    auto run = [](int ms) {  // (a test's wait would refresh the view itself)
        QEventLoop wait;
        QTimer::singleShot(ms, &wait, &QEventLoop::quit);
        wait.exec();
    };
    run(500);  // the round seen, then learnt
    const int before = paintsFromChanges();
    run(1000);
    EXPECT_GE(paintsFromChanges() - before, 15) << "the lamps' looks that came round again were drawn anew";
    int worst = 0, looks = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        ++looks;
        worst = std::max(worst, offBesideTheField());
    });
    look.start(60);
    run(600);
    look.stop();
    EXPECT_GE(looks, 3);
    EXPECT_EQ(worst, 0) << "pixels off at a frame";
    lamp.stop();
    run(100);
    EXPECT_EQ(offBesideTheField(), 0) << "at rest";
    loop.setAfterTasks(nullptr);
    view->refreshAfterEventsOf(nullptr);
    st.onAnimate = nullptr;
}

// What the changes of looks that come round keep is bounded: a clip over
// nearly all the screen whose every pose changes all of it keeps no more than 12 MiB
// of them, however many it shows, and the screen as shown stays as drawn.
TEST_F(ViewTest, TheChangesOfLooksThatComeRoundAreBounded) {
    view->resize(1280, 720);
    shownNow(*view);
    QString poses;
    for (int k = 1; k <= 8; ++k)
        poses += QStringLiteral("<g id='pose%1'><rect x='0' y='0' width='100' height='100' fill='#%2'/></g>")
                     .arg(k)
                     .arg(0x101010 * k + 0x200000, 6, 16, QLatin1Char('0'));
    svg(QStringLiteral("t/flash.svg"), poses);
    svg(QStringLiteral("t/plain.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/plain";
    Control& flash = placeArt(root(), "flash", 20, 20, 1240, 680, "t/flash", 8);  // a change is 3.2 MiB
    shownNow(*view);
    flash.play();
    std::size_t most = 0;
    for (int frame = 1; frame <= 24; ++frame) {
        flash.advancePose();
        ASSERT_EQ(pixelsOffDrawn(st, shownAfterAFrame()), 0) << "frame " << frame;
        most = std::max(most, roundChangeBytes());
    }
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, std::size_t(12) << 20);
}

// A frame that changes, beside a round that plays, more areas apart than
// are followed at once (a clock's tick: its face, its line, a message)
// lets go of those areas first, that have learnt no change, and keeps what
// the round learnt: the next frames put down its changes still.
TEST_F(ViewTest, AreasPaintedOnceBesideARoundLeaveItsChangesKept) {
    stripedBackground();
    coinsArt();
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    std::vector<Control*> labels;
    for (int k = 0; k < 4; ++k) {
        Control& l = place(root(), Kind::Text, "label" + std::to_string(k), 40 + k * 320, 20, 200, 40);
        l.style.size = 24;
        l.text = "-";
        labels.push_back(&l);
    }
    Control& fall = placeArt(root(), "coins", 520, 300, 160, 380, "t/coins", 4);
    shownNow(*view);
    shownNow(*view);
    fall.play();
    auto frames = [&](int n, const char* what) {
        for (int k = 0; k < n; ++k) {
            fall.advancePose();
            ASSERT_EQ(pixelsOffDrawn(st, shownAfterAFrame()), 0) << what << ", frame " << k + 1;
        }
    };
    frames(12, "the round seen, then learnt");
    for (int k = 0; k < 4; ++k) labels[static_cast<std::size_t>(k)]->text = std::to_string(k);
    frames(1, "the labels changed");
    const int before = paintsFromChanges();
    frames(4, "the round after the labels");
    EXPECT_EQ(paintsFromChanges() - before, 4) << "the round's changes were learnt again";
}

// A picture that stands still shows over clips playing round and round
// (a pointer with its digits, over falling coins and a wheel at rest under
// them) after their round was seen and before it was learnt, mid-round:
// the round after it is learnt (the poses seen before it count as seen) and
// the one after that put down from what changed, not seen all over again
// first; the picture of what lies under the coins is drawn again where the
// pointer shows alone, the wheel not turned again for it. At every frame
// the screen is, pixel for pixel, what a view that learnt nothing shows.
TEST_F(ViewTest, APictureShownOverARoundSeenLeavesItToBeLearntAtOnce) {
    stripedBackground();
    coinsArt();
    discArt();
    svg(QStringLiteral("t/pointer.svg"), QStringLiteral("<path d='M0 0 L100 0 L50 60 Z' fill='#C02040'/>"));
    const auto build = [](Control& screen, bool pointerShown, int pose) {
        place(screen, Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
        Control& wheel = place(screen, Kind::Clip, "wheel", 380, 300, 240, 240);
        wheel.skin = "t/disc";
        wheel.originX = wheel.originY = 120;
        wheel.rotation = 33;
        Control& pointer = placeArt(screen, "pointer", 440, 120, 100, 60, "t/pointer");
        Control& digit = place(pointer, Kind::Text, "digit", 30, 4, 40, 30);
        digit.style.size = 20;
        digit.text = "7";
        pointer.visible = pointerShown;
        Control& coins = placeArt(screen, "coins", 420, 140, 150, 420, "t/coins", 4);
        coins.gotoAndStop(pose);
        return std::make_pair(&coins, &pointer);
    };
    auto [coins, pointer] = build(root(), false, 1);
    shownNow(*view);
    shownNow(*view);
    coins->play();
    std::map<std::pair<bool, int>, std::vector<QImage>> shown;  // by the pointer shown and the pose
    auto show = [&](const char* what, int frame) {
        const QImage now = shownAfterAFramesPauses();
        ASSERT_EQ(pixelsOffDrawn(st, now), 0) << what << ", frame " << frame;
        shown[{pointer->visible, coins->pose()}].push_back(now);
    };
    auto frames = [&](int n, const char* what) {
        for (int k = 0; k < n; ++k) {
            coins->advancePose();
            show(what, k + 1);
        }
    };
    frames(6, "the round seen");
    const int turned = turnsDrawnInPaints(), inPlace = layersDrawnInPlace();
    pointer->visible = true;
    pointer->touch();
    frames(1, "the pointer shown");
    frames(4, "the round learnt");
    EXPECT_EQ(turnsDrawnInPaints(), turned) << "the wheel under the coins was drawn turned again";
    EXPECT_GE(layersDrawnInPlace() - inPlace, 1) << "what lies under the coins was not drawn again where the pointer shows";
    const int before = paintsFromChanges();
    frames(4, "the round after");
    EXPECT_EQ(paintsFromChanges() - before, 4) << "the round was seen again before it was learnt";
    for (const auto& [look, images] : shown) {
        const QImage drawn = drawnAlone([&](Control& screen) { build(screen, look.first, look.second); });
        for (const QImage& image : images)
            EXPECT_TRUE(drawn == image) << "not as drawn: the pointer " << (look.first ? "shown" : "hidden")
                                        << ", the coins at " << look.second;
    }
}

// Coins falling, put down pixel for pixel, and a turned picture playing
// over them: a frame draws the coins' area and the margin round the turned
// picture, not a margin round both (the row of pixels above the coins).
TEST_F(ViewTest, AFramesMarginGoesRoundWhatIsNotPutDownPixelForPixelAlone) {
    stripedBackground();
    coinsArt();
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    Control& fall = placeArt(root(), "coins", 420, 140, 150, 420, "t/coins", 4);
    Control& turned = placeArt(root(), "turned", 460, 300, 60, 60, "t/coins", 4);
    turned.rotation = 30;
    shownNow(*view);
    shownNow(*view);
    fall.play();
    turned.play();
    for (int k = 0; k < 3; ++k) {
        fall.advancePose();
        turned.advancePose();
        PaintedRegion painted(vp());
        aFrameAfterRefresh();
        ASSERT_GE(painted.paints, 1);
        // (The view at half the stage's size: the coins at (210, 70).)
        EXPECT_TRUE(painted.region.contains(QPoint(250, 70))) << "frame " << k + 1;
        EXPECT_FALSE(painted.region.contains(QPoint(250, 69))) << "above the coins, frame " << k + 1;
        EXPECT_FALSE(painted.region.contains(QPoint(250, 280))) << "below the coins, frame " << k + 1;
    }
}

// A clock's face beside clips that play round and round reaches over them
// (coins falling beside it) and loses spokes every second, from the top
// right on. Where the spokes it loses reach the coins, each picture of
// their round then differs from that of the same poses before only where
// the face lies: the frames after the change put down what changed before
// outside the face's area and draw only that area, and the round after them
// is put down from what they kept. Where they reach the coins nowhere, the
// pictures of the round are those of before, and are put down from what
// was kept all along. No round is drawn whole or learnt again. The face's
// change comes in a paint of its own, or in a frame's. At every frame the
// screen as shown is, pixel for pixel, what a view that learnt nothing shows
// at that look. The face lies at the coins' right (its left side over them,
// the spokes it loses on its far side), or across them, its right edge
// through the coins of the right (what changed there put down on both sides
// of it).
struct FaceBeside {
    double x;
    bool losesOverCoins;  // the spokes it loses reach the coins
};
// (Named by its fields: printed as bytes, its padding would name the test
// anew at each run.)
void PrintTo(const FaceBeside& f, std::ostream* os) {
    *os << "x " << f.x << (f.losesOverCoins ? ", loses spokes over the coins" : ", loses spokes away from the coins");
}
class ChangeBesideRoundTest : public ViewTest, public ::testing::WithParamInterface<FaceBeside> {};
INSTANTIATE_TEST_SUITE_P(FaceAt, ChangeBesideRoundTest,
                         ::testing::Values(FaceBeside{580.0, false}, FaceBeside{465.0, true}));
TEST_P(ChangeBesideRoundTest, AChangeBesideClipsThatPlayRoundIsDrawnAloneAndTheirRoundKept) {
    const double faceX = GetParam().x;
    const int rebuiltAfterAChange = GetParam().losesOverCoins ? 4 : 0;
    stripedBackground();
    coinsArt();
    // Spokes from degree `from` round to the top.
    const auto fan = [](Control& face, int from) {
        face.lines.clear();
        for (int i = from; i <= 360; i += 6) {
            const double a = i * M_PI / 180;
            face.lines.push_back({0, 0, 60 * std::sin(a), -60 * std::cos(a), 0xFFFFFF, 3});
        }
        face.touch();
    };
    const auto build = [&fan, faceX](Control& screen, int from, int pose) {
        place(screen, Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
        Control& coins = placeArt(screen, "coins", 420, 140, 150, 420, "t/coins", 4);
        coins.gotoAndStop(pose);
        // The spokes go from the top right first.
        Control& face = place(screen, Kind::Layer, "face", faceX, 260, 0, 0);
        fan(face, from);
        return std::make_pair(&coins, &face);
    };
    auto [coins, face] = build(root(), 0, 1);
    shownNow(*view);
    shownNow(*view);
    coins->play();
    std::map<std::pair<int, int>, std::vector<QImage>> shown;  // by the face's first spoke and the pose
    int from = 0, frame = 0;
    auto show = [&](const char* what) {
        ++frame;
        const QImage now = shownAfterAFrame();
        ASSERT_EQ(pixelsOffDrawn(st, now), 0) << what << ", frame " << frame;
        shown[{from, coins->pose()}].push_back(now);
    };
    auto frames = [&](int n, const char* what) {
        for (int k = 0; k < n; ++k) {
            coins->advancePose();
            show(what);
        }
    };
    auto spokes = [&](int first) {
        from = first;
        fan(*face, first);
    };
    frames(12, "the first rounds");  // seen, learnt, put down
    for (const int first : {30, 60, 90}) {
        spokes(first);
        show("the face changed, the coins still");
        const int rebuilt = paintsRebuiltInPart(), fromChanges = paintsFromChanges();
        frames(4, "the round after the face's change");
        EXPECT_EQ(paintsRebuiltInPart() - rebuilt, rebuiltAfterAChange) << "frames after the face lost spokes, at " << first;
        frames(4, "the round after that");
        EXPECT_EQ(paintsFromChanges() - fromChanges, 8 - rebuiltAfterAChange)
            << "the round after the face's change, at " << first;
    }
    for (const int first : {120, 150}) {
        spokes(first);
        frames(1, "the face changed in a frame");
        const int rebuilt = paintsRebuiltInPart();
        frames(4, "on from there");  // (back to the pose of the frame that changed it)
        EXPECT_EQ(paintsRebuiltInPart() - rebuilt, rebuiltAfterAChange)
            << "frames after the face lost spokes in one, at " << first;
        const int fromChanges = paintsFromChanges();
        frames(4, "the round after that");
        EXPECT_EQ(paintsFromChanges() - fromChanges, 4) << "the round after the face's change, at " << first;
    }
    for (const auto& [look, images] : shown) {
        const QImage drawn = drawnAlone([&](Control& screen) { build(screen, look.first, look.second); });
        for (const QImage& image : images)
            EXPECT_TRUE(drawn == image) << "not as drawn: the face from " << look.first << ", the coins at " << look.second;
    }
}

// Through the real loop, wired as the terminal wires it: coins falling in
// columns side by side over a wheel at rest, each column a clip of its own
// with a gap between them (a bonus draw's showers), change in areas apart at
// every frame. A frame asks for the one area round them whole, so that once
// their round has been painted the next frames put down only what changed,
// those in which the view looks at the whole screen (every kRefreshMs) too;
// the screen as shown is as drawn all along.
TEST_F(ViewTest, ThroughTheLoopColumnsThatPlayRoundSideBySideAreDrawnAsOneArea) {
    stripedBackground();
    discArt();
    core::Runtime rt(core::DateTime{}, 1);
    platform::qt::QtLoopDriver loop(rt.scheduler());
    wiredAsTheTerminal(rt, loop);
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    Control& wheel = place(root(), Kind::Clip, "wheel", 400, 160, 400, 400);
    wheel.skin = "t/disc";
    wheel.originX = wheel.originY = 200;
    wheel.rotation = 33;
    const std::vector<Control*> columns = coinColumns();
    shownNow(*view);
    shownNow(*view);
    for (Control* c : columns) c->play();
    run(500);  // rounds seen, then learnt
    const int before = paintsFromChanges();
    {
        PaintedRegion painted(vp());
        run(1000);
        EXPECT_GE(paintsFromChanges() - before, 15) << "the columns' looks that came round again were drawn anew";
        // (A frame or two at most drawn anew: no paint but the frames' in the stretch.)
        EXPECT_LE(painted.paints - (paintsFromChanges() - before), 2)
            << "frames drawn anew, of " << painted.paints << " (looks at the whole screen among them)";
    }
    int worst = 0, looks = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        ++looks;
        worst = std::max(worst, pixelsOffDrawn(st, view->screen()->grabWindow(view->winId()).toImage()));
    });
    look.start(60);
    run(600);
    look.stop();
    EXPECT_GE(looks, 3);
    EXPECT_EQ(worst, 0) << "pixels off at a frame";
    for (Control* c : columns) c->stop();
    run(100);
    EXPECT_EQ(pixelsOffDrawn(st, view->screen()->grabWindow(view->winId()).toImage()), 0) << "at rest";
    loop.setAfterTasks(nullptr);
    view->refreshAfterEventsOf(nullptr);
    st.onAnimate = nullptr;
}

// The same columns, every other frame of theirs with a walk of the screen
// (a refresh that looks at every control, as the view's interval and the
// logic's changes make them): a walk's frame asks for the one area round
// them whole too, so that it puts down only what changed rather than
// drawing all of it anew, and leaves the area known to the frame after it.
TEST_F(ViewTest, ColumnsThatPlayRoundSideBySideArePutDownAtTheScreensWalksToo) {
    stripedBackground();
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    const std::vector<Control*> columns = coinColumns();
    shownNow(*view);
    shownNow(*view);
    for (Control* c : columns) c->play();
    // The animation's frames, every other one with a walk of the screen.
    auto frames = [&](int n, const char* what) { framesAsDrawn(n, what, true); };
    frames(12, "the rounds seen, then learnt");
    const int before = paintsFromChanges();
    frames(16, "rounds that come again");
    EXPECT_GE(paintsFromChanges() - before, 15) << "the columns' looks that came round again were drawn anew";
}

// The same columns, their round learnt, and a pointer over their top that
// lights up in a frame of theirs, its area reaching a few rows above them
// (a wheel's pointer after a bonus stop): the frame draws those rows as an
// area of their own and, in the columns' area, puts down what changed
// there from what it learnt but where the pointer lies, drawing only that;
// the frames after it do the same, then put down their round whole. No
// area round both is drawn anew. At every frame the screen as shown is
// what a view that learnt nothing shows.
TEST_F(ViewTest, APointerLightingUpOverColumnsThatPlayRoundKeepsTheirRound) {
    stripedBackground();
    svg(QStringLiteral("t/pointer.svg"),
        QStringLiteral("<g id='pose1'><path d='M0,0 L100,0 L50,100 Z' fill='#8A6516'/></g>"
                       "<g id='pose2'><path d='M0,0 L100,0 L50,100 Z' fill='#FFFFFF'/></g>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    const std::vector<Control*> columns = coinColumns();
    Control& pointer = placeArt(root(), "pointer", 560, 118, 60, 90, "t/pointer", 2);
    shownNow(*view);
    shownNow(*view);
    for (Control* c : columns) c->play();
    auto frames = [&](int n, const char* what) { framesAsDrawn(n, what); };
    frames(12, "the rounds seen, then learnt");
    ASSERT_GE(paintsFromChanges(), 4) << "the columns' round was not learnt";
    int rebuilt = paintsRebuiltInPart();
    pointer.gotoAndStop(2);
    frames(1, "the pointer lit up");
    EXPECT_EQ(paintsRebuiltInPart() - rebuilt, 1) << "the frame that lit the pointer drew the columns' area anew";
    rebuilt = paintsRebuiltInPart();
    frames(4, "the round after it");
    EXPECT_EQ(paintsRebuiltInPart() - rebuilt, 4) << "frames after the pointer lit up";
    const int fromChanges = paintsFromChanges();
    frames(4, "the round after that");
    EXPECT_EQ(paintsFromChanges() - fromChanges, 4) << "the round after the pointer's change";
}

// A picture alone, neither turned nor flipped, is put down pixel for pixel
// at its area's whole pixels: its area is that and no more, told exact; a
// turned or flipped one, a text, a clip of no artwork keep a margin round
// what they draw, or none of it is told exact.
TEST_F(UiQt, APictureAloneStraightIsDrawnOverItsAreaAndNoMore) {
    svg(QStringLiteral("t/a.svg"), QStringLiteral("<rect width='100' height='100' fill='#F2C14E'/>"));
    struct Case {
        const char* what;
        std::function<void(Control&)> set;
        QTransform parent;
        bool exact;
    };
    const std::vector<Case> cases = {
        {"a picture", [](Control&) {}, QTransform(), true},
        {"moved and scaled", [](Control&) {}, QTransform::fromTranslate(10.25, 3.5).scale(0.5, 0.75), true},
        {"turned", [](Control& c) { c.rotation = 30; }, QTransform(), false},
        {"flipped", [](Control&) {}, QTransform::fromScale(-1, 1), false},
        {"no artwork", [](Control& c) { c.skin.clear(); }, QTransform(), false},
        {"under a pixel or so", [](Control& c) { c.setBounds(40, 60, 2, 2); }, QTransform(), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Control& root = st.screen(1);
        Control& c = placeArt(root, k.what, 40, 60, 120, 80, "t/a");
        Control& label = place(root, Kind::Text, std::string(k.what) + " text", 40, 60, 120, 80);
        label.text = "x";
        k.set(c);
        const QTransform onStage = localTransform(c) * k.parent;
        bool exact = !k.exact;
        const QRectF area = drawnArea(c, onStage, drawnShape(c), &exact);
        EXPECT_EQ(exact, k.exact);
        EXPECT_EQ(area, drawnArea(c, onStage));
        if (k.exact) {
            EXPECT_EQ(area, onStage.mapRect(localRect(c)));
        } else if (!area.isEmpty()) {
            EXPECT_TRUE(area.contains(onStage.mapRect(localRect(c)))) << "a margin round it";
        }
        bool textExact = true;
        drawnArea(label, localTransform(label) * k.parent, drawnShape(label), &textExact);
        EXPECT_FALSE(textExact);
        root.removeAll();
    }
}

// Through the real loop, wired as the terminal wires it: coins falling in
// columns whose artwork reaches their edges, the last column against an
// input (a bonus draw's showers beside the claim field), the columns' edges
// on half pixels of the view's half scale. What they put down is their
// areas' pixels and no more: the frames reach no pixel of the input's
// widget, which is not drawn again at them, and once their
// round has been painted are drawn straight from what changed; a frame
// comes as often as before, and the screen as shown is as drawn all along,
// the widget's pixels as they were.
TEST_F(ViewTest, ThroughTheLoopPicturesPlayingAgainstAWidgetLeaveItAsItIs) {
    stripedBackground();
    core::Runtime rt(core::DateTime{}, 1);
    platform::qt::QtLoopDriver loop(rt.scheduler());
    wiredAsTheTerminal(rt, loop);
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    const std::vector<Control*> columns = coinColumns(421, 141, true);
    Control& claim = place(root(), Kind::Input, "claim", 421 + 3 * 95 + 80, 301, 200, 40);  // against the last
    claim.text = "4000000123";
    shownNow(*view);
    const QImage still = shownNow(*view);
    QWidget* edit = view->widgetOf(claim);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    const QRect widgetPixels = view->viewportTransform().mapRect(QRectF(claim.x, claim.y, 200, 40)).toAlignedRect();
    // Pixels off: outside the widget, of every other row and column, from
    // what the stage draws; inside it, from the screen before the coins fell.
    auto off = [&](const QImage& shot) {
        const QImage drawn = renderToImage(st, shot.size());
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                if (widgetPixels.contains(x, y)) n += shot.pixel(x, y) != still.pixel(x, y);
                else if (x % 2 == 0 && y % 2 == 0 && !sameColour(shot.pixel(x, y), QColor(drawn.pixel(x, y)), 40)) ++n;
            }
        return n;
    };
    ASSERT_EQ(off(still), 0);
    for (Control* c : columns) c->play();
    run(500);  // rounds seen, then learnt
    auto widgetPaints = std::make_unique<PaintedRegion>(edit);
    auto framePaints = std::make_unique<PaintedRegion>(vp());
    const int before = paintsFromChanges();
    const std::uint64_t straightBefore = StageView::straightPaints();
    const int posesBefore = columns[0]->pose();
    QElapsedTimer clock;
    clock.start();
    run(1000);
    const double ms = static_cast<double>(clock.elapsed());
    // A frame at each of the loop's frames, 30 a second, each painted (on
    // the viewport, or straight on the window's backing store), all but a
    // few drawn from what changed (those that take the interval's look at
    // the whole screen too).
    const int painted = framePaints->paints + static_cast<int>(StageView::straightPaints() - straightBefore);
    EXPECT_GE(painted, static_cast<int>(ms * 30 / 1000) - 4);
    EXPECT_GE(paintsFromChanges() - before, painted - 3) << "looks that came round again drawn anew";
    EXPECT_EQ(widgetPaints->paints, 0) << "the widget drawn again at a frame";
    EXPECT_NE(columns[0]->pose(), posesBefore);
    widgetPaints.reset();
    framePaints.reset();
    int worst = 0, looks = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        ++looks;
        worst = std::max(worst, off(view->screen()->grabWindow(view->winId()).toImage()));
    });
    look.start(70);
    run(600);
    look.stop();
    EXPECT_GE(looks, 3);
    EXPECT_EQ(worst, 0) << "pixels off at a frame";
    for (Control* c : columns) c->stop();
    run(100);
    EXPECT_EQ(off(view->screen()->grabWindow(view->winId()).toImage()), 0) << "at rest";
    loop.setAfterTasks(nullptr);
    view->refreshAfterEventsOf(nullptr);
    st.onAnimate = nullptr;
}

// Installed as an event filter, lets through only the painter's pauses
// it is told to (left), and holds back the others.
struct PainterPauses : QObject {
    int left = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!isBetweenFramesTimer(o) || e->type() != QEvent::Timer) return false;
        if (left == 0) return true;
        --left;
        return false;
    }
};

// A told spin that comes round to a whole turn (the wheel straight, copied
// as it stands) is turned ahead of the frame after it as of every other: no
// frame of it turns the wheel inside its paint, and the screen as shown is
// the screen as drawn.
TEST_F(ViewTest, AToldSpinThroughAWholeTurnIsTurnedAheadOfTheFrameAfterIt) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    auto [ring, wheel] = wheelOverRing();
    int frame = 0;
    auto show = [&](const char* what) { wheelFrameAsDrawn(wheel, frame, what); };
    constexpr double kStep = 15;
    double angle = 300;
    wheel.rotation = angle;
    wheel.turnNext = angle + kStep;
    show("told while at rest");
    const int before = turnsDrawnInPaints();
    for (int k = 0; k < 8; ++k) {
        wheel.rotation = angle = std::fmod(angle + kStep, 360.0);
        wheel.turnNext = std::fmod(angle + kStep, 360.0);
        show("a told spin through a whole turn");
    }
    EXPECT_EQ(turnsDrawnInPaints(), before) << "a frame of the spin turned the wheel inside its paint";
}

// A wheel told its next turn while it stands, and drawn there again once
// the word is old (turned ahead there then, and again where it stands), is
// copied when the turn comes, and copied again when that frame is painted
// again with the turn after it told: no paint turns it inside itself, and
// the screen as shown is the screen as drawn.
TEST_F(ViewTest, AToldTurnComingAfterTheWheelStoodIsCopiedAtEachPaintOfItsFrame) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    auto [ring, wheel] = wheelOverRing();
    int frame = 0;
    auto show = [&](const char* what) { wheelFrameAsDrawn(wheel, frame, what); };
    wheel.rotation = 56;
    show("at rest");
    wheel.turnNext = 15;
    show("told while at rest");
    QTest::qWait(300);
    show("at rest, the word old");
    QTest::qWait(300);
    const int before = turnsDrawnInPaints();
    wheel.rotation = 15;
    wheel.turnNext = 30;
    show("the turn told");
    show("the turn told, painted again");
    EXPECT_EQ(turnsDrawnInPaints(), before) << "a paint of the turn told turned the wheel inside itself";
}

// A spin's start tells the wheel's first turn and changes what lies under it
// in the same paint: the pauses before the first frame turn the wheel ahead
// first (a turn drawn inside the frame costs it more than the layers drawn
// as they are), the layers after. Only as many of the painter's pauses as
// the turned picture takes come before the first frame here, and that frame
// copies the wheel; the screen as shown is the screen as drawn.
// A wheel at rest under a page whose opaque face covers what is painted (a
// label on it changing twice in the same place): nothing of what lies under
// the wheel is composed between the frames, as it is for the same label
// painted straight over the wheel; the screen as shown is the screen as
// drawn at every frame.
TEST_F(ViewTest, NothingIsComposedUnderAWheelThatAPageOverItHidesWherePainted) {
    for (const bool covered : {true, false}) {
        SCOPED_TRACE(covered ? "under a page" : "straight over the wheel");
        root().removeAll();
        Control& wheel = wheelAtRest(400);
        wheel.rotation = 33;
        Control* on = &root();
        if (covered) {
            svg(QStringLiteral("t/red.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#ff0000'/>"));
            Control& page = place(root(), Kind::Clip, "page", 200, 100, 800, 520);
            page.skin = "t/red";
            on = &page;
        }
        Control& label = place(*on, Kind::Text, "label", covered ? 250 : 450, covered ? 200 : 300, 300, 60);
        label.style.size = 40;
        label.text = "one";
        wheel.touch();
        shownNow(*view);
        shownNow(*view);
        madeBetweenFrames();
        for (const char* text : {"two", "six"}) {
            label.text = text;
            label.touch();
            // (Its paint alone: the pauses after it are the test's to run.)
            view->refresh();
            paintAskedFor(*view);
            ASSERT_EQ(pixelsOffDrawn(st, view->screen()->grabWindow(view->winId()).toImage()), 0) << text;
        }
        const int drawn = controlsDrawn();
        madeBetweenFrames();
        if (covered) EXPECT_EQ(controlsDrawn() - drawn, 0) << "what lies under the hidden wheel was composed";
        else EXPECT_GT(controlsDrawn() - drawn, 0) << "what lies under the wheel was not composed";
    }
}

TEST_F(ViewTest, ASpinsFirstTurnIsMadeAheadBeforeTheLayersUnderIt) {
    stripedBackground();
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    auto [ring, wheel] = wheelOverRing();
    shownNow(*view);
    shownNow(*view);
    QTest::qWait(200);

    PainterPauses gate;
    QCoreApplication::instance()->installEventFilter(&gate);
    // (The painter's pauses held back meanwhile.)
    auto paintNow = [&] {
        wheel.touch();
        return shownNow(*view);
    };
    // The start: the first turn told, the ring under the wheel changed.
    wheel.turnNext = 45;
    ring.gotoAndStop(2);
    paintNow();
    // The turned picture (200 x 200 device pixels at 45 degrees: 283 rows)
    // takes three of the painter's 128-row parts.
    gate.left = 3;
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.left == 0; }, 2000));
    const int before = turnsDrawnInPaints();
    wheel.rotation = 45;
    wheel.turnNext = 59;
    const QImage shown = paintNow();
    EXPECT_EQ(turnsDrawnInPaints(), before) << "the spin's first frame turned the wheel inside its paint";
    EXPECT_EQ(pixelsOffDrawn(st, shown), 0);
    QCoreApplication::instance()->removeEventFilter(&gate);
}

// A wheel that told each next frame of its spin and tells none at its last,
// short of where it tells its turn ends, is next put there (the spin's
// stop): the pauses before the stop turn it to its end first, and the stop
// copies it.
TEST_F(ViewTest, ASpinsStopIsMadeAheadOnceItsNextTurnsAreNoLongerTold) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    auto [ring, wheel] = wheelOverRing();
    shownNow(*view);
    shownNow(*view);
    auto frame = [&] {
        wheel.touch();
        aFrameAfterRefresh();
    };
    double angle = 30;
    wheel.turnNext = angle + 12;
    frame();
    for (int k = 0; k < 5; ++k) {
        wheel.rotation = angle += 12;
        wheel.turnNext = angle + 12;
        frame();
    }
    PainterPauses gate;
    QCoreApplication::instance()->installEventFilter(&gate);
    // The last frame short of the stop: no next turn told, where it ends
    // told (first here: the idle pauses of a test turn a wheel to its end
    // long before its stop, those of a busy spin may not).
    wheel.rotation = angle += 12;
    wheel.turnNext = std::numeric_limits<double>::quiet_NaN();
    wheel.turnEndsAt = 200;
    wheel.touch();
    shownNow(*view);
    // The picture at 200 degrees (200 x 200 device pixels: 257 rows) takes
    // three of the painter's 128-row parts.
    gate.left = 3;
    EXPECT_TRUE(QTest::qWaitFor([&] { return gate.left == 0; }, 1000));
    const int before = turnsDrawnInPaints();
    wheel.rotation = 200;
    wheel.touch();
    const QImage shown = shownNow(*view);
    EXPECT_EQ(turnsDrawnInPaints(), before) << "the spin's stop turned the wheel inside its paint";
    EXPECT_EQ(pixelsOffDrawn(st, shown), 0);
    QCoreApplication::instance()->removeEventFilter(&gate);
}

// A wheel drawn square is rastered at the whole pixels nearest to its area,
// turned at its stretch both ways, and the two round apart: the raster that
// the turn it tells of next needs, or the place where it tells its turn ends,
// is made in the pauses before that frame, not inside it.
TEST_F(ViewTest, TheRasterATurnToComeNeedsIsMadeBetweenFrames) {
    // At half size: square, from (199.75, 79.75) to (400.25, 280.25) on the
    // device, 200 pixels each way; turned, 200.5 up to 201.
    Control& wheel = wheelAtRest(401);
    QTest::qWait(100);
    const art::Ref a = art::resolve(wheel);
    ASSERT_TRUE(art::kept(a, 200, 200, nullptr));
    ASSERT_FALSE(art::kept(a, 201, 201, nullptr));
    // Told its first turn while it stands square.
    wheel.turnNext = 30;
    wheel.touch();
    shownNow(*view);
    QTest::qWait(100);
    EXPECT_TRUE(art::kept(a, 201, 201, nullptr)) << "the raster of the turn told was not made ahead";
    wheel.rotation = 30;
    wheel.turnNext = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(pixelsOffDrawn(st, shownNow(*view)), 0);
    // Turning, where it will come to rest square told; the square raster gone.
    clearArtCache();
    wheel.rotation = 40;
    shownNow(*view);
    const art::Ref again = art::resolve(wheel);
    ASSERT_FALSE(art::kept(again, 200, 200, nullptr));
    wheel.turnEndsAt = 0;
    wheel.rotation = 50;
    shownNow(*view);
    QTest::qWait(100);
    EXPECT_TRUE(art::kept(again, 200, 200, nullptr)) << "the raster of the place told the turn ends was not made ahead";
    wheel.rotation = 0;
    EXPECT_EQ(pixelsOffDrawn(st, shownNow(*view)), 0);
}


// Where no picture covers the screen (its background hidden), the view fills
// what lies bare in whole pixels at any scale: over a disc whose middle
// hides what lies under it, nothing of the background shown before is left
// on the screen, in a refresh and in paints of the whole screen alike.
TEST_F(ViewTest, TheScreenLeftBareIsFilledInWholePixels) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#e0c020'/>"));
    discArt();
    Control& bg = placeArt(root(), "bg", 0, 0, 1280, 720, "t/bg");
    placeArt(root(), "wheel", 400, 160, 400, 400, "t/disc");
    shownNow(*view);
    shownNow(*view);
    bg.visible = false;
    EXPECT_EQ(differingPixels(shownNow(*view), renderToImage(st, QSize(640, 360))), 0) << "refreshed";
    for (int k = 0; k < 2; ++k) {
        vp()->repaint();
        EXPECT_EQ(differingPixels(view->screen()->grabWindow(view->winId()).toImage(), renderToImage(st, QSize(640, 360))), 0)
            << "painted whole, " << k;
    }
}
// A wheel at rest drawn through its turn (before it is turned ahead): a
// part of the screen painted again, round the wheel or cutting into it,
// shows it pixel for pixel as the whole screen painted does, at any angle.
TEST_F(ViewTest, APartOfTheScreenPaintedAgainShowsATurnedWheelAsAllOfItDoes) {
    stripedBackground();
    discArt();
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    Control& wheel = place(root(), Kind::Clip, "wheel", 600, 360, 400, 400);
    wheel.skin = "t/disc";
    wheel.originX = wheel.originY = 200;
    auto shown = [&] { return view->screen()->grabWindow(view->winId()).toImage(); };
    for (const double angle : {10.0, 33.0, 45.0, 71.0, 145.0, 200.0, 271.0}) {
        wheel.rotation = angle;
        shownNow(*view);
        const int turnedBefore = turnsDrawnInPaints();
        vp()->repaint();
        const QImage all = shown();
        // (At half size) the square round the wheel, a part of its disc.
        for (const QRect part : {QRect(190, 70, 220, 220), QRect(300, 100, 60, 50)}) {
            vp()->repaint(part);
            EXPECT_EQ(differingPixels(shown(), all), 0) << "at " << angle << ", " << part.x() << "," << part.y();
            vp()->repaint();
        }
        EXPECT_GT(turnsDrawnInPaints(), turnedBefore) << "drawn through its turn, not copied";
    }
}
}  // namespace

namespace {

// A timer whose events the view leaves to their handler, which changes the
// stage and refreshes now (the loop's task timer): each change is drawn
// inside that timer's event, as the stage draws it, nothing is drawn again
// in the turns after it, and no refresh is posted for what the stage told.
TEST_F(ViewTest, ATimersChangesRefreshedNowAreDrawnInItsEventAlone) {
    svg(QStringLiteral("t/green.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    place(root(), Kind::Clip, "strip", 0, 300, 1280, 52).skin = "t/green";
    Control& runner = place(root(), Kind::Clip, "runner", 1000, 300, 2400, 52);
    Control& news = place(runner, Kind::Text, "news", 0, 4, 2400, 44);
    news.style.size = 30;
    news.text = "NEWS OF THE DAY";
    shownNow(*view);
    shownNow(*view);

    // The view's paints: its paint events and its frames put straight on
    // the window.
    struct Paints : QObject {
        int events = 0;
        int count() const { return events + static_cast<int>(StageView::straightPaints()); }
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++events;
            return false;
        }
    } paints;
    vp()->installEventFilter(&paints);
    madeBetweenFrames();
    PostedCalls posted(view.get());
    QTimer frames;
    frames.setSingleShot(true);
    view->refreshAfterEventsOf(&frames);
    int paintsInEvent = -1;
    QObject::connect(&frames, &QTimer::timeout, [&] {
        runner.x -= 150;
        runner.touch();
        if (st.onChange) st.onChange();  // as the stage tells of an animation's step
        const int before = paints.count();
        view->refreshNow();
        paintsInEvent = paints.count() - before;
    });
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int paintsBefore = paints.count();
        frames.start(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return paintsInEvent >= 0; }, 1000));
        EXPECT_EQ(paintsInEvent, 1);
        const QImage shot = view->screen()->grabWindow(view->winId()).toImage();
        EXPECT_EQ(pixelsOffDrawn(st, shot), 0);
        QTest::qWait(20);
        EXPECT_EQ(paints.count() - paintsBefore, 1) << "drawn once";
        EXPECT_LE(posted.toView, posted.cacheTimers) << "a refresh posted for it";
        paintsInEvent = -1;
    }
    vp()->removeEventFilter(&paints);
}

// A wheel turned at each frame of a timer refreshed now (the loop's task
// timer, as the terminal wires it), then at rest: the painter's work between
// its frames (the wheel turned ahead, the layers under it composed) is the
// view's own, not the logic's, so no refresh is posted for any of it (each
// was a walk of the whole screen and a turn of the loop more, a few a frame).
TEST_F(ViewTest, ThePaintersWorkBetweenFramesAsksForNoRefresh) {
    Control& wheel = wheelAtRest(400);
    madeBetweenFrames();

    struct Between : QObject {  // the turns of the painter's timer
        int count = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (isBetweenFramesTimer(o) && e->type() == QEvent::Timer) ++count;
            return false;
        }
    } between;
    std::unique_ptr<PostedCalls> posted;
    QTimer frames;
    view->refreshAfterEventsOf(&frames);
    double angle = 10;
    int frame = 0;
    QObject::connect(&frames, &QTimer::timeout, [&] {
        if (++frame <= 20) wheel.rotation = angle += 12 - 0.4 * frame;  // then at rest
        wheel.touch();
        if (st.onChange) st.onChange();
        view->refreshNow();
        // Counted from the second frame on (the painter's first turned
        // picture makes its timer, a child of the application).
        if (frame == 2) {
            QCoreApplication::instance()->installEventFilter(&between);
            posted = std::make_unique<PostedCalls>(view.get());
        }
    });
    frames.start(33);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame >= 30; }, 5000));
    frames.stop();
    madeBetweenFrames();  // (what the last frames left to be made between them)
    QCoreApplication::instance()->removeEventFilter(&between);
    EXPECT_GT(between.count, 0) << "the painter worked between the frames";
    ASSERT_TRUE(posted);
    EXPECT_LE(posted->toView, posted->cacheTimers) << "a refresh posted";
    const QImage shown = view->screen()->grabWindow(view->winId()).toImage();
    EXPECT_EQ(pixelsOffDrawn(st, shown), 0);
}

// A raster made aside comes back to the loop as the painter's own call: it
// changes nothing the logic holds, so the view takes no look at the screen
// for it (a walk of the whole screen and a turn of the loop more), and the
// frames held meanwhile stay held.
TEST_F(ViewTest, ARasterHandedBackFromItsThreadAsksForNoRefresh) {
    backdropAndColours();
    shownNow(*view);
    madeBetweenFrames();
    int released = 0;
    view->setBeforeOutsideEvents([&] { ++released; });
    PostedCalls posted(view.get());
    const std::uint64_t logic = core::logicRuns();
    const int before = art::rastersMadeAside();
    const art::Ref aside = art::resolve("t/red", 1);
    ASSERT_FALSE(art::rasterAside(aside, 301, 257, nullptr));
    ASSERT_TRUE(QTest::qWaitFor([&] { return art::rastersMadeAside() > before; }, 5000));
    QCoreApplication::processEvents();  // (a refresh posted for it delivered)
    EXPECT_EQ(posted.handedBack, 1);
    EXPECT_LE(posted.toView, posted.cacheTimers);
    EXPECT_LE(core::logicRuns() - logic, static_cast<std::uint64_t>(posted.cacheTimers));
    EXPECT_LE(released, posted.cacheTimers);
    view->setBeforeOutsideEvents(nullptr);
}

// A plain tween that runs c's x from one place to another in 10 s, on
// whole pixels (the view draws a running text at whole pixels).
void runAcross(core::Runtime& rt, Control& c, double from, double to) {
    rt.tweens().start({&c, "x", from, to, 10000, core::Ease::Linear, [&c](double v) {
                           c.x = 2 * std::round(v / 2);
                           c.touch();
                       }, nullptr, 0, true});
}

// After frames that moved only what the stage animates by itself (clip
// poses, a plain tween), the view looks at what moved alone; whatever the
// logic changed meanwhile (a delay's or a timer's callback, a reply from
// outside the loop) shows at the next frame all the same, and so does what a
// cover hid when the cover goes: after every step the screen as shown (not
// refreshed by the test) is the screen as drawn.
TEST_F(ViewTest, WhatTheLogicChangesBetweenAnimationFramesShowsAtTheNextFrame) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/cover.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#806020'/>"));
    svg(QStringLiteral("t/chip.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00c0c0'/>"));
    for (int k = 1; k <= 4; ++k)
        svg(QStringLiteral("t/glow_%1.svg").arg(k),
            QStringLiteral("<circle cx='50' cy='50' r='%1' fill='#ffcc00' fill-opacity='0.6'/>").arg(15 + 10 * k));
    core::Runtime rt(core::DateTime{}, 1);
    st.bindFrames(rt);
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    Control& glow = place(root(), Kind::Clip, "glow", 100, 100, 300, 300);
    glow.skin = "t/glow";
    glow.setPoseCount(4);
    Control& ring = place(glow, Kind::Clip, "ring", 100, 100, 100, 100);
    ring.skin = "t/chip";
    Control& strip = place(root(), Kind::Text, "strip", 100, 620, 400, 40);
    strip.text = "RUNNING";
    strip.style.size = 30;
    Control& box = place(root(), Kind::Clip, "box", 500, 100, 700, 500);
    Control& inner = place(box, Kind::Clip, "inner", 20, 20, 600, 400);
    Control& label = place(inner, Kind::Text, "label", 10, 10, 500, 60);
    label.style.size = 36;
    label.text = "FIRST";
    Control& other = place(root(), Kind::Clip, "other", 520, 480, 300, 200);
    Control& cover = place(root(), Kind::Clip, "cover", 80, 80, 400, 400);
    cover.skin = "t/cover";
    cover.visible = false;
    glow.play();
    runAcross(rt, strip, 100, 700);
    shownNow(*view);
    shownNow(*view);  // the pictures' opacity known

    // A frame, and its repaint as the loop has it: no refresh of the test's.
    auto frame = [&] {
        rt.scheduler().advance(34);
        QTest::qWait(40);
        return view->screen()->grabWindow(view->winId()).toImage();
    };
    auto off = [&](const QImage& shot) { return pixelsOffDrawn(st, shot); };
    for (int k = 0; k < 3; ++k) EXPECT_EQ(off(frame()), 0) << "the animation alone, frame " << k;

    rt.delay(10, [&] { label.text = "CHANGED DEEP DOWN"; });
    EXPECT_EQ(off(frame()), 0) << "a delay's callback";
    auto timer = rt.makeTimer(20, 1);
    timer->tick().attach("t", [&](int) { label.color = 0xff4040; });
    timer->start();
    EXPECT_EQ(off(frame()), 0) << "a timer's tick";
    rt.delay(10, [&] { other.add(stage::hold(&inner)).setBounds(0, 0, 300, 200); });
    EXPECT_EQ(off(frame()), 0) << "moved to another parent";
    EXPECT_EQ(inner.parent(), &other);

    rt.delay(10, [&] { cover.visible = true; });
    EXPECT_EQ(off(frame()), 0) << "a cover shown";
    frame();
    frame();  // the glow turns on under it
    rt.delay(10, [&] { cover.visible = false; });
    EXPECT_EQ(off(frame()), 0) << "the cover gone";

    QObject outside;
    QTimer::singleShot(0, &outside, [&] { ring.x = 20; });
    QTest::qWait(5);
    EXPECT_EQ(off(frame()), 0) << "a change from outside the loop";

    glow.hideAtPose(glow.pose() == 4 ? 1 : glow.pose() + 1);
    EXPECT_EQ(off(frame()), 0) << "hidden at its pose";
    EXPECT_FALSE(glow.visible);
    EXPECT_EQ(off(frame()), 0) << "the strip alone";
    rt.tweens().stopAll(&strip);
    st.onAnimate = nullptr;
}

// Whether what the animation moves can show, at any pose it comes to: the
// view tells that none of it can (and the loop may leave such frames to run
// late) only for pictures of a set size, not turned, wholly under fully
// opaque artwork that does not move itself, or inside a hidden control.
TEST_F(ViewTest, TheViewTellsWhenNothingTheAnimationMovesCanShow) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/cover.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#806020'/>"));
    svg(QStringLiteral("t/veil.svg"),
        QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#806020' fill-opacity='0.94'/>"));
    for (int k = 1; k <= 2; ++k)
        svg(QStringLiteral("t/lamp_%1.svg").arg(k), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#80%1020'/>").arg(k * 30));
    for (int k = 1; k <= 3; ++k)
        svg(QStringLiteral("t/glow_%1.svg").arg(k),
            QStringLiteral("<circle cx='50' cy='50' r='%1' fill='#ffcc00' fill-opacity='0.6'/>").arg(15 + 10 * k),
            100 + 40 * k);
    core::Runtime rt(core::DateTime{}, 1);
    st.bindFrames(rt);
    struct Case {
        const char* what;
        double w, h, rotation;
        bool inHidden;
        const char* cover;  // over (100, 100)-(500, 500), with 2 poses of its own for "t/lamp"
        bool unseen;
        // The cover made of two halves side by side whose covers (a unit in
        // from each picture's edges) lie this far apart (-1: one piece).
        int seam = -1;
    };
    const Case cases[] = {
        {"under the cover", 200, 200, 0, false, "t/cover", true},
        {"reaching past the cover", 400, 200, 0, false, "t/cover", false},
        {"of its pose's own size", 0, 0, 0, false, "t/cover", false},
        {"turned", 200, 200, 10, false, "t/cover", false},
        {"under a veil", 200, 200, 0, false, "t/veil", false},
        {"under a cover that plays", 200, 200, 0, false, "t/lamp", false},
        {"inside a hidden control", 200, 200, 0, true, nullptr, true},
        {"in sight", 200, 200, 0, false, nullptr, false},
        {"under two covers that meet", 200, 200, 0, false, "t/cover", true, 0},
        {"between two covers", 200, 200, 0, false, "t/cover", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root().removeAll();
        place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
        Control& holder = place(root(), Kind::Clip, "holder", 0, 0, 1280, 720);
        holder.visible = !c.inHidden;
        Control& glow = place(holder, Kind::Clip, "glow", 150, 150, c.w, c.h);
        glow.skin = "t/glow";
        glow.setPoseCount(3);
        glow.rotation = c.rotation;
        if (c.cover && c.seam >= 0) {
            place(root(), Kind::Clip, "left", 100, 100, 200, 400).skin = c.cover;
            place(root(), Kind::Clip, "right", 298 + c.seam, 100, 202 - c.seam, 400).skin = c.cover;
        } else if (c.cover) {
            Control& cover = place(root(), Kind::Clip, "cover", 100, 100, 400, 400);
            cover.skin = c.cover;
            if (std::string(c.cover) == "t/lamp") {
                cover.setPoseCount(2);
                cover.play();
            }
        }
        glow.play();
        shownNow(*view);
        shownNow(*view);  // the pictures' opacity known
        madeBetweenFrames();
        // Each frame's refresh and paint sent at once: the real clock's
        // time between frames (which a loaded machine may stretch past the
        // view's interval, whose walk of the screen is no look at what the
        // animation moved) is not the test's.
        for (int k = 0; k < 4; ++k) {
            rt.scheduler().advance(34);
            paintAskedFor(*view);
            EXPECT_EQ(view->motionUnseen(), c.unseen) << "frame " << k;
        }
        view->refreshNow();
        EXPECT_FALSE(view->motionUnseen()) << "a refresh after no frame";
        EXPECT_EQ(pixelsOffDrawn(st, view->screen()->grabWindow(view->winId()).toImage()), 0);
    }
    st.onAnimate = nullptr;
}

// A clip in sight whose poses show one picture (a message box that its
// poses only time) changes nothing shown till a pose of another picture or
// its hide pose: the view tells how many frames till then (the loop may
// leave them to run late up to it), the fewest of what plays, and every
// frame for one that stops first.
TEST_F(ViewTest, TheViewTellsHowManyFramesChangeNothingShown) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/box.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#d0d0d0'/>"));
    svg(QStringLiteral("t/sign.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#40c040'/>"));
    svg(QStringLiteral("t/sign_6.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#4040c0'/>"));
    svg(QStringLiteral("t/lamp.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#c0c040'/>"));
    svg(QStringLiteral("t/lamp_1.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#c04040'/>"));
    core::Runtime rt(core::DateTime{}, 1);
    st.bindFrames(rt);
    constexpr int kEvery = StageView::kEveryFrame;
    struct Clip {
        const char* skin;
        int poses, from, hideAt, stopAt;
    };
    struct Case {
        const char* what;
        std::vector<Clip> clips;  // each played from its pose `from`, one frame run
        int unseen;               // at pose from + 1
    };
    const Case cases[] = {
        {"one picture, hidden at its last pose", {{"t/box", 10, 2, 10, 0}}, 6},
        {"another picture at a later pose", {{"t/sign", 10, 2, 0, 0}}, 2},
        {"another picture at the next pose", {{"t/sign", 10, 4, 0, 0}}, 0},
        {"wrapping to a first pose of its own", {{"t/lamp", 6, 3, 0, 0}}, 2},
        {"stopped before any change", {{"t/box", 10, 2, 0, 6}}, kEvery},
        {"stopped at a pose of another picture", {{"t/sign", 10, 2, 0, 6}}, 2},
        {"longer than looked ahead", {{"t/box", 100, 2, 100, 0}}, StageView::kFramesLookedAhead},
        {"the fewest of two", {{"t/box", 10, 2, 10, 0}, {"t/sign", 10, 2, 0, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root().removeAll();
        place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
        std::vector<Control*> clips;
        for (const Clip& k : c.clips) {
            Control& clip = place(root(), Kind::Clip, "clip" + std::to_string(clips.size()),
                                  100 + 300 * static_cast<double>(clips.size()), 100, 200, 200);
            clip.skin = k.skin;
            clip.setPoseCount(k.poses);
            clip.hideAtPose(k.hideAt);
            clip.stopAtPose(k.stopAt);
            clip.gotoAndStop(k.from);
            clip.play();
            clips.push_back(&clip);
        }
        shownNow(*view);
        shownNow(*view);
        madeBetweenFrames();
        rt.scheduler().advance(34);
        paintAskedFor(*view);  // (the frame's refresh and paint, no interval's walk between)
        EXPECT_EQ(clips.front()->pose(), c.clips.front().from + 1);
        EXPECT_EQ(view->framesUnseen(), c.unseen);
        EXPECT_EQ(view->motionUnseen(), c.unseen == kEvery);
        view->refreshNow();
        EXPECT_EQ(view->framesUnseen(), 0) << "a refresh after no frame";
        EXPECT_EQ(pixelsOffDrawn(st, view->screen()->grabWindow(view->winId()).toImage()), 0);
    }
    st.onAnimate = nullptr;
}

// A control drawn anew in a shape it showed before (a clip's pose, a text
// at another place) reuses what was worked out of that shape, and a control
// moved by the animation alone is drawn anew where its parent puts it now:
// poses of their own sizes, more of them than are kept, a text changed under
// its running clip and a parent the logic moves all show as drawn.
TEST_F(ViewTest, AControlDrawnAgainInAShapeItShowedBeforeShowsAsDrawn) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    constexpr int kPoses = 11;
    for (int k = 1; k <= kPoses; ++k)
        svg(QStringLiteral("t/spot_%1.svg").arg(k),
            QStringLiteral("<rect x='0' y='0' width='%1' height='%1' fill='#ffcc00'/>").arg(20 + 15 * k),
            20 + 15 * k);
    core::Runtime rt(core::DateTime{}, 1);
    st.bindFrames(rt);
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    Control& holder = place(root(), Kind::Clip, "holder", 100, 100, 400, 400);
    Control& spot = place(holder, Kind::Clip, "spot", 0, 0, 0, 0);  // the pose's own size
    spot.skin = "t/spot";
    spot.setPoseCount(kPoses);
    Control& runner = place(root(), Kind::Clip, "runner", 600, 560, 600, 60);
    Control& news = place(runner, Kind::Text, "news", 0, 0, 600, 60);
    news.style.size = 30;
    news.text = "SHORT";
    spot.play();
    runAcross(rt, runner, 600, 100);
    shownNow(*view);
    shownNow(*view);

    auto frame = [&] {
        rt.scheduler().advance(34);
        QTest::qWait(40);
        return pixelsOffDrawn(st, view->screen()->grabWindow(view->winId()).toImage());
    };
    for (int k = 0; k < 2 * kPoses + 3; ++k) EXPECT_EQ(frame(), 0) << "pose " << spot.pose();
    rt.delay(10, [&] { news.text = "A MUCH LONGER PIECE OF NEWS"; });
    EXPECT_EQ(frame(), 0) << "the text changed";
    for (int k = 0; k < 3; ++k) EXPECT_EQ(frame(), 0) << "the longer text running " << k;
    rt.delay(10, [&] { holder.x = 500; });
    EXPECT_EQ(frame(), 0) << "the parent moved";
    for (int k = 0; k < kPoses; ++k) EXPECT_EQ(frame(), 0) << "at the parent's new place, pose " << spot.pose();
    rt.tweens().stopAll(&runner);
    st.onAnimate = nullptr;
}

// The same through the real loop, wired as the terminal wires it (the loop's
// timer runs the tasks, and the view refreshes after them): a delay's change
// beside a playing animation shows within a frame or two, not at the
// interval, and once the animation stops the screen is as drawn.
TEST_F(ViewTest, ThroughTheLoopALogicChangeBesideAnAnimationShowsWithinFrames) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    for (int k = 1; k <= 8; ++k)
        svg(QStringLiteral("t/glow_%1.svg").arg(k),
            QStringLiteral("<circle cx='50' cy='50' r='%1' fill='#ffcc00' fill-opacity='0.6'/>").arg(10 + 5 * k));
    core::Runtime rt(core::DateTime{}, 1);
    platform::qt::QtLoopDriver loop(rt.scheduler());
    wiredAsTheTerminal(rt, loop);
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    Control& glow = place(root(), Kind::Clip, "glow", 100, 100, 300, 300);
    glow.skin = "t/glow";
    glow.setPoseCount(8);
    Control& label = place(root(), Kind::Text, "label", 700, 100, 400, 60);
    label.style.size = 36;
    label.text = "FIRST";
    shownNow(*view);
    shownNow(*view);

    // The label's part of the screen as shown, against the stage as drawn.
    auto labelShown = [&] {
        const QImage shot = view->screen()->grabWindow(view->winId()).toImage();
        const QImage drawn = renderToImage(st, shot.size());
        for (int y = 50; y < 80; ++y)
            for (int x = 350; x < 550; ++x)
                if (!sameColour(shot.pixel(x, y), QColor(drawn.pixel(x, y)), 40)) return false;
        return true;
    };
    glow.stopAtPose(8);
    glow.play();
    QElapsedTimer since;
    rt.delay(100, [&] {
        label.text = "CHANGED";
        since.start();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return since.isValid(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor(labelShown, 2000));
    EXPECT_LT(since.elapsed(), StageView::kRefreshMs / 2) << "shown by a frame, not by the interval";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !glow.playing(); }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(pixelsOffDrawn(st, view->screen()->grabWindow(view->winId()).toImage()), 0);
    loop.setAfterTasks(nullptr);
    view->refreshAfterEventsOf(nullptr);
    st.onAnimate = nullptr;
}

}  // namespace

namespace {

// Through the real loop, wired as the terminal wires it: while frames move a
// text by a plain tween (the lobby's running message), the view's look at
// the interval is taken by a frame near its end, so its own timer never
// wakes the loop; a change nothing reports still shows by it.
TEST_F(ViewTest, WhileFramesRunTheIntervalsLookIsTakenByAFrame) {
    core::Runtime rt(core::DateTime{}, 1);
    platform::qt::QtLoopDriver loop(rt.scheduler());
    wiredAsTheTerminal(rt, loop);
    Control& news = place(root(), Kind::Text, "news", 1280, 620, 600, 40);
    news.style.size = 30;
    news.text = "NEWS OF THE DAY";
    Control& label = place(root(), Kind::Text, "label", 700, 100, 400, 60);
    label.style.size = 36;
    label.text = "FIRST";
    shownNow(*view);
    shownNow(*view);
    rt.tweens().start({&news, "x", 1280, -600, 6000, core::Ease::Linear,
                       [&news](double v) {
                           news.x = v;
                           news.touch();
                       },
                       nullptr, 0, true});
    QTest::qWait(100);

    struct Timers : QObject {
        int frames = 0, others = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() != QEvent::Timer || !qobject_cast<QTimer*>(o) || isBetweenFramesTimer(o)) return false;
            ++(platform::qt::QtLoopDriver::isLoopTimer(o) ? frames : others);
            return false;
        }
    } timers;
    QCoreApplication::instance()->installEventFilter(&timers);
    label.text = "SILENT";  // told to no one
    QEventLoop wait;  // (a test's wait would wake the loop itself)
    QTimer::singleShot(1000, &wait, &QEventLoop::quit);
    wait.exec();
    QCoreApplication::instance()->removeEventFilter(&timers);
    rt.tweens().stopAll(&news);

    EXPECT_GE(timers.frames, 10);
    EXPECT_EQ(timers.others, 0) << "the interval's timer woke the loop";
    const QImage shot = view->screen()->grabWindow(view->winId()).toImage();
    const QImage drawn = renderToImage(st, shot.size());
    int off = 0;
    for (int y = 50; y < 80; ++y)
        for (int x = 350; x < 550; ++x) off += !sameColour(shot.pixel(x, y), QColor(drawn.pixel(x, y)), 40);
    EXPECT_EQ(off, 0) << "the change told to no one shown";
    loop.setAfterTasks(nullptr);
    view->refreshAfterEventsOf(nullptr);
    st.onAnimate = nullptr;
}

// Through the real loop, wired as the terminal wires it: an opaque window
// that slides in over the screen and out again by a plain tween (a game's
// board window), with what it holds, shows as drawn at every frame it is
// seen at, and leaves the screen as drawn where it uncovered it.
TEST_F(ViewTest, ThroughTheLoopAWindowsPlainSlideShowsAsDrawnAtEveryFrame) {
    svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
    svg(QStringLiteral("t/disc.svg"), QStringLiteral("<circle cx='50' cy='50' r='45' fill='#c08020'/>"));
    svg(QStringLiteral("t/window.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#608040'/>"));
    core::Runtime rt(core::DateTime{}, 1);
    platform::qt::QtLoopDriver loop(rt.scheduler());
    wiredAsTheTerminal(rt, loop);
    place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
    place(root(), Kind::Clip, "disc", 300, 200, 300, 300).skin = "t/disc";
    Control& label = place(root(), Kind::Text, "label", 650, 300, 400, 60);
    label.style.size = 36;
    label.text = "UNDER";
    Control& window = place(root(), Kind::Clip, "window", -420, 150, 420, 400);
    window.skin = "t/window";
    Control& cell = place(window, Kind::Text, "cell", 40, 40, 300, 60);
    cell.style.size = 30;
    cell.text = "CELL 7";
    shownNow(*view);
    shownNow(*view);  // the pictures' opacity known

    auto slide = [&](double to) {
        rt.tweens().start({&window, "x", window.x, to, 700, core::Ease::QuadOut,
                           [&window](double v) {
                               window.x = 2 * std::round(v / 2);  // (at whole pixels, as runAcross)
                               window.touch();
                           },
                           nullptr, 0, true});
        // The screen as shown at whole frames of the slide, against the
        // stage as drawn then (a test's wait would refresh the view itself).
        std::set<int> places;
        int worst = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!rt.tweens().running(&window, "x")) return;
            places.insert(static_cast<int>(window.x));
            worst = std::max(worst, pixelsOffDrawn(st, view->screen()->grabWindow(view->winId()).toImage()));
        });
        look.start(45);
        QEventLoop wait;
        QTimer::singleShot(1000, &wait, &QEventLoop::quit);
        wait.exec();
        EXPECT_GE(places.size(), 3u) << "seen at that many places on its way";
        EXPECT_EQ(worst, 0) << "pixels off at a frame of the slide";
        EXPECT_EQ(window.x, to);
        EXPECT_EQ(pixelsOffDrawn(st, view->screen()->grabWindow(view->winId()).toImage()), 0) << "at its end";
    };
    {
        SCOPED_TRACE("in");
        slide(500);
    }
    {
        SCOPED_TRACE("out");
        slide(-420);
    }
    loop.setAfterTasks(nullptr);
    view->refreshAfterEventsOf(nullptr);
    st.onAnimate = nullptr;
}

// Every field of a control may be set without a touch: a change of any of
// them, deep in a screen that stayed as it was for walks on end, is drawn
// at the next look, as a paint of the whole screen draws it.
TEST_F(ViewTest, AFieldSetWithoutATouchDeepInAStillScreenIsDrawnAtTheNextLook) {
    svg(QStringLiteral("t/blue.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0000ff'/>"));
    svg(QStringLiteral("t/bars.svg"), QStringLiteral("<rect id='pose1' x='0' y='0' width='50' height='100' fill='#ff0000'/>"
                                                      "<rect id='pose2' x='50' y='0' width='50' height='100' fill='#00ff00'/>"));
    svg(QStringLiteral("t/bars_b.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='50' fill='#ffff00'/>"));
    placeArt(root(), "bg", 0, 0, 1280, 720, "t/blue");
    Control& panel = place(root(), Kind::Clip, "panel", 100, 100, 800, 500);
    Control& row = place(panel, Kind::Clip, "row", 20, 20, 700, 400);
    Control& label = place(row, Kind::Text, "label", 0, 0, 300, 40);
    label.text = "Draw in 00:12";
    Control& bars = placeArt(row, "bars", 0, 60, 200, 200, "t/bars", 2);
    Control& face = place(row, Kind::Layer, "face", 400, 100, 200, 200);
    face.lines = {{0, 0, 100, 0, 0xFFFFFF, 4}, {0, 0, 100, 100, 0xFFFFFF, 4}};
    for (int i = 0; i < 4; ++i) settle();
    QElapsedTimer waited;
    waited.start();
    while (view->preparing() && waited.elapsed() < 3000) QTest::qWait(5);
    ASSERT_FALSE(view->preparing());
    // From here on the looks are the test's alone, each drawn before it
    // goes on: no turn of the loop, whose interval and pauses would walk
    // the screen as a loaded machine's timing has them.
    const auto look = [&] {
        view->refresh();
        QCoreApplication::sendPostedEvents(view->window(), QEvent::UpdateRequest);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a text changed in place", [&] { label.text[12] = '1'; }},
        {"a text moved", [&] { label.x = 40; }},
        {"a larger font", [&] { label.style.size = 24; }},
        {"another colour", [&] { label.color = 0xFFFF00; }},
        {"a clip tinted", [&] { bars.hasTint = true; bars.tint = 0xFF00FF; }},
        {"a clip of another skin", [&] { bars.skin = "t/bars_b"; }},
        {"a clip faded", [&] { bars.alpha = 0.5; }},
        {"a line's end moved", [&] { face.lines.back().y2 = 180; }},
        {"a row of it hidden", [&] { row.visible = false; }},
        {"shown again", [&] { row.visible = true; }},
    };
    for (const Case& k : cases) {
        const QImage before = view->screen()->grabWindow(view->winId()).toImage();
        k.change();
        look();
        const QImage after = view->screen()->grabWindow(view->winId()).toImage();
        EXPECT_GT(differingPixels(before, after), 0) << k.what << ": drawn";
        expectAsAPlainPaint(k.what);
        look();  // (a look with nothing changed between)
    }
}

// The widgets of controls deep in a still screen, changed with no touch and
// no logic run, follow them at the next look: set, moved, hidden, shown,
// made and removed.
TEST_F(ViewTest, WidgetsDeepInAStillScreenFollowTheirControlsChangedWithoutATouch) {
    svg(QStringLiteral("t/blue.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0000ff'/>"));
    placeArt(root(), "bg", 0, 0, 1280, 720, "t/blue");
    Control& panel = place(root(), Kind::Clip, "panel", 100, 100, 1000, 560);
    Control& row = place(panel, Kind::Clip, "row", 20, 20, 600, 400);
    Control& in = place(row, Kind::Input, "user", 0, 0, 300, 40);
    Control& dd = place(row, Kind::Dropdown, "dd", 0, 80, 200, 40);
    dd.items = {"January", "February"};
    Control& grid = place(panel, Kind::Grid, "grid", 640, 20, 340, 300);
    grid.columns = {{"Ticket ID", "id", 0}};
    grid.rows.push_back(core::Json{{"id", "T1"}});
    for (int i = 0; i < 4; ++i) settle();
    auto* edit = dynamic_cast<QLineEdit*>(view->widgetOf(in));
    auto* combo = dynamic_cast<QComboBox*>(view->widgetOf(dd));
    auto* table = dynamic_cast<QTableView*>(view->widgetOf(grid));
    ASSERT_TRUE(edit && combo && table);
    const auto shown = [](const QWidget* w) { return w && w->graphicsProxyWidget()->isVisible(); };
    const auto at = [](const QWidget* w) { return w->graphicsProxyWidget()->sceneBoundingRect().topLeft(); };
    QPointer<QWidget> stepper;
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> synced;
    };
    const std::vector<Case> cases = {
        {"a text set", [&] { in.text = "set by code"; }, [&] { return edit->text() == QStringLiteral("set by code"); }},
        {"an input moved", [&] { in.x = 40; }, [&] { return at(edit) == QPointF(160, 120); }},
        {"a row hidden", [&] { row.visible = false; }, [&] { return !shown(edit) && !shown(combo) && shown(table); }},
        {"shown again", [&] { row.visible = true; }, [&] { return shown(edit) && shown(combo); }},
        {"a list's items", [&] { dd.items.push_back("March"); }, [&] { return combo->count() == 3; }},
        {"a list hidden", [&] { dd.visible = false; }, [&] { return !shown(combo) && shown(edit); }},
        {"the list shown", [&] { dd.visible = true; }, [&] { return shown(combo); }},
        {"a grid's rows", [&] { grid.rows.push_back(core::Json{{"id", "T2"}}); },
         [&] { return table->model()->rowCount() == 2; }},
        {"a grid moved", [&] { grid.y = 60; }, [&] { return at(table) == QPointF(740, 160); }},
        {"a stepper made",
         [&] {
             Control& step = place(row, Kind::Stepper, "step", 0, 160, 200, 40);
             step.maximum = 10;
             step.value = 3;
         },
         [&] {
             const Control* step = row.find("step");
             stepper = step ? view->widgetOf(*step) : nullptr;
             return shown(stepper);
         }},
        {"the stepper removed", [&] { row.remove("step"); }, [&] { return !shown(stepper); }},
        {"the panel hidden", [&] { panel.visible = false; }, [&] { return !shown(edit) && !shown(table); }},
    };
    for (const Case& k : cases) {
        k.change();
        view->refresh();
        EXPECT_TRUE(k.synced()) << k.what;
    }
}

// The walk of a still screen goes down the controls in the order the last
// walk found them: a control added, taken away, moved to another parent,
// put in the place of one of its name or restacked is drawn at the next
// look, and so is a field set without a touch afterwards, in it or in a
// control after it, however many looks came between; what holds it covers
// where it went.
TEST_F(ViewTest, AControlAddedTakenOrMovedInAStillScreenIsDrawnAndWalkedFromThen) {
    svg(QStringLiteral("t/blue.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#0000ff'/>"));
    svg(QStringLiteral("t/green.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"));
    placeArt(root(), "bg", 0, 0, 1280, 720, "t/blue");
    Control& panel = place(root(), Kind::Clip, "panel", 100, 100, 800, 500);
    Control& row = place(panel, Kind::Clip, "row", 20, 20, 700, 200);
    for (int i = 0; i < 3; ++i) place(row, Kind::Text, "cell" + std::to_string(i), 10 + 200 * i, 10, 180, 40).text = "cell";
    Control& lower = place(panel, Kind::Clip, "lower", 20, 300, 700, 150);
    Control& note = place(lower, Kind::Text, "note", 10, 10, 300, 40);
    note.text = "note";
    struct Case {
        const char* what;
        // The change of the tree; the control a field is set in afterwards.
        std::function<Control&()> change;
    };
    const std::vector<Case> cases = {
        {"a control added",
         [&]() -> Control& {
             Control& c = place(row, Kind::Text, "added", 10, 100, 180, 40);
             c.text = "added";
             return c;
         }},
        {"a control taken away", [&]() -> Control& { row.remove("cell1"); return note; }},
        {"a control moved to another parent",
         [&]() -> Control& {
             Control& c = *row.child("cell2");
             lower.add(hold(&c));
             c.y = 80;
             return c;
         }},
        {"a control put in the place of one of its name",
         [&]() -> Control& {
             Control& c = placeArt(row, "cell0", 10, 10, 180, 40, "t/green");
             return c;
         }},
        {"a control restacked",
         [&]() -> Control& {
             stage::ControlPtr c = hold(row.child("cell0"));  // (from the first among them to the last)
             row.remove("cell0");
             row.add(c);
             c->y = 120;
             return *c;
         }},
        {"a child added to a hidden row, shown again",
         [&]() -> Control& {
             row.visible = false;
             settle();
             Control& c = placeArt(row, "later", 300, 100, 100, 60, "t/green");
             row.visible = true;
             return c;
         }},
    };
    for (const Case& k : cases) {
        for (int i = 0; i < 3; ++i) settle();
        const QImage before = view->screen()->grabWindow(view->winId()).toImage();
        Control& changed = k.change();
        settle();
        const QImage after = view->screen()->grabWindow(view->winId()).toImage();
        EXPECT_GT(differingPixels(before, after), 0) << k.what << ": drawn";
        expectAsAPlainPaint(k.what);
        for (int i = 0; i < 3; ++i) settle();
        // (Set without a touch, after looks that found nothing changed.)
        const QImage still = view->screen()->grabWindow(view->winId()).toImage();
        changed.x += 37;
        note.color = note.color == 0xFFFFFF ? 0xFFFF00 : 0xFFFFFF;
        settle();
        EXPECT_GT(differingPixels(still, view->screen()->grabWindow(view->winId()).toImage()), 0)
            << k.what << ": a field set afterwards drawn";
        expectAsAPlainPaint(k.what);
        // What holds it covers where it went: all of it leaves as it hides.
        Control& holder = *changed.parent();
        holder.visible = false;
        settle();
        expectAsAPlainPaint(k.what);
        holder.visible = true;
        settle();
    }
}

// The view's looks at a still screen know each control's look from the
// inputs kept at the walk before: none is worked out again; a field set
// without a touch has its own control's look worked out, and the next look
// none again.
TEST_F(ViewTest, AStillScreensLooksAreKnownFromTheInputsKept) {
    Control& label = labelOnPanel();
    place(*label.parent(), Kind::Text, "other", 100, 200, 300, 60).text = "two";
    for (int i = 0; i < 3; ++i) settle();
    int before = keptLooksWorkedOutAnew();
    for (int i = 0; i < 3; ++i) view->refresh();
    EXPECT_EQ(keptLooksWorkedOutAnew() - before, 0) << "a still screen's looks worked out again";
    label.text = "three";
    before = keptLooksWorkedOutAnew();
    view->refresh();
    EXPECT_EQ(keptLooksWorkedOutAnew() - before, 1) << "the label's look alone";
    before = keptLooksWorkedOutAnew();
    view->refresh();
    EXPECT_EQ(keptLooksWorkedOutAnew() - before, 0) << "after it, nothing changed";
    settle();
    expectAsAPlainPaint("the label changed");
}

// A change that nothing reports is drawn by the view's own look at the
// latest the interval after its last one, however many looks came before.
TEST_F(ViewTest, AChangeNothingReportsIsDrawnWithinTheIntervalOfTheLastLook) {
    Control& label = place(root(), Kind::Text, "label", 100, 100, 400, 40);
    label.text = "before";
    settle();
    for (int i = 0; i < 10; ++i) {  // looks taken as a frame takes them
        view->refresh();
        QTest::qWait(30);
    }
    PaintedRegion painted(vp());
    QElapsedTimer since;
    label.text = "after";
    since.start();
    while (painted.region.isEmpty() && since.elapsed() < 5 * StageView::kRefreshMs) QTest::qWait(5);
    EXPECT_FALSE(painted.region.isEmpty());
    EXPECT_LT(since.elapsed(), 2 * StageView::kRefreshMs);
}

}  // namespace

namespace {

// A clock face's spokes as its game draws them: from the centre, one for
// each whole degree from `from` to 360.
std::vector<stage::Line> spokes(int from, double radius = 65, std::uint32_t colour = 0x00FF00, double thickness = 3) {
    std::vector<stage::Line> lines;
    for (int i = from; i <= 360; ++i) {
        const double a = i * std::numbers::pi / 180;
        lines.push_back({0, 0, radius * std::sin(a), -radius * std::cos(a), colour, thickness});
    }
    return lines;
}

// A picture graded from blue to yellow, for what a face is drawn over.
const QString kGraded = QStringLiteral(
    "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='#1030c0'/>"
    "<stop offset='1' stop-color='#f0c010'/></linearGradient></defs>"
    "<rect x='0' y='0' width='100' height='100' fill='url(#g)'/>");

// The shown screen drawn onto a picture of the format and size given.
QImage drawnAs(stage::Stage& st, QImage::Format format, QSize size = QSize(1280, 720)) {
    QImage img(size, format);
    img.fill(kNightBlue);
    QPainter p(&img);
    p.scale(size.width() / stage::kDesignWidth, size.height() / stage::kDesignHeight);
    paintScreen(p, st.shown(), PaintOptions{});
    return img;
}

// The same with every line of every layer rasterised as it is drawn.
QImage rasterisedAs(stage::Stage& st, QImage::Format format, QSize size = QSize(1280, 720)) {
    setLayersFromCoverage(false);
    QImage img = drawnAs(st, format, size);
    setLayersFromCoverage(true);
    return img;
}

// A clock's face as a game's stands: the graded picture "t/graded" (made
// by the caller) under it, its layer at 0.4 in the clip "needle", and the
// text "time" over it.
struct ClockOnScreen {
    Control& needle;
    Control& layer;
    Control& time;
};
ClockOnScreen clockOverGraded(Control& screen) {
    place(screen, Kind::Clip, "clock_bg", 560, 70, 150, 150).skin = "t/graded";
    Control& needle = place(screen, Kind::Clip, "needle", 635, 145, 0, 0);
    Control& layer = needle.add(Kind::Layer, "face");
    layer.alpha = 0.4;
    return {needle, layer, place(screen, Kind::Text, "time", 585, 120, 100, 50)};
}

class LayerTest : public UiQt {
protected:
    void SetUp() override {
        UiQt::SetUp();
        svg(QStringLiteral("t/graded.svg"), kGraded);
        const ClockOnScreen clock = clockOverGraded(root());
        face = &clock.needle;
        layer = &clock.layer;
        clock.time.text = "42";
    }
    void show(std::vector<stage::Line> lines) {
        layer->lines = std::move(lines);
        layer->touch();
    }
    Control* face = nullptr;
    Control* layer = nullptr;
};

}  // namespace

// A clock face drawn each second of a countdown from the coverage its
// spokes were found to give shows as the engine draws it, pixel for pixel,
// on both kinds of picture the view draws on; each spoke is rasterised once
// for the whole countdown, not at every second.
TEST_F(LayerTest, AClockFaceDrawnFromKeptCoverageShowsAsTheEngineDrawsItThroughACountdown) {
    show(spokes(0));
    drawnAs(st, QImage::Format_ARGB32_Premultiplied);  // (each spoke's coverage found)
    for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        int stroked = 0;
        constexpr double kLength = 90;
        for (double left = kLength; left >= -1; --left) {
            const double gone = (kLength - left) * 100 / kLength * 3.6;
            show(spokes(std::clamp(static_cast<int>(std::floor(gone)), 0, 360)));
            const int before = layerLinesStroked();
            const QImage kept = drawnAs(st, format);
            stroked += layerLinesStroked() - before;
            const QImage engine = rasterisedAs(st, format);
            ASSERT_TRUE(kept == engine) << "format " << format << ", " << left << " s left: "
                                        << differingPixels(kept, engine) << " pixels differ";
        }
        EXPECT_EQ(stroked, 0) << "format " << format;
    }
}

// What the kept coverage depends on changes the face as the engine draws
// it: its tint, its scale, a place off the whole pixel, the picture's size,
// a line's thickness, colour and ends, and the layer's opacity.
TEST_F(LayerTest, AFaceDrawnFromKeptCoverageFollowsEveryChangeOfWhatItIsDrawnFrom) {
    show(spokes(40));
    QSize size(1280, 720);
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"as it was", [] {}},
        {"tinted", [&] { face->hasTint = true; face->tint = 0xC81E5A; }},
        {"untinted", [&] { face->hasTint = false; }},
        {"scaled", [&] { face->scaleX = face->scaleY = 0.8; }},
        {"off the whole pixel", [&] { face->x += 0.37; face->y -= 0.61; }},
        {"on a smaller picture", [&] { size = QSize(960, 540); }},
        {"thicker", [&] { show(spokes(40, 65, 0x00FF00, 4.5)); }},
        {"another colour", [&] { show(spokes(40, 65, 0x3050FF, 4.5)); }},
        {"longer", [&] { show(spokes(40, 70, 0x3050FF, 4.5)); }},
        {"more opaque", [&] { layer->alpha = 0.9; }},
        {"opaque", [&] { layer->alpha = 1; }},
        {"as it was at first", [&] {
             size = QSize(1280, 720);
             face->x = 635, face->y = 145, face->scaleX = face->scaleY = 1;
             layer->alpha = 0.4;
             show(spokes(40));
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        layer->touch();
        const QImage kept = drawnAs(st, QImage::Format_ARGB32_Premultiplied, size);
        const QImage engine = rasterisedAs(st, QImage::Format_ARGB32_Premultiplied, size);
        EXPECT_TRUE(kept == engine) << what << ": " << differingPixels(kept, engine) << " pixels differ";
    }
}

// On the live view (its window's own pixels, drawn by its partial paints)
// a face drawn from kept coverage shows each second as one whose spokes
// are all rasterised at every paint.
TEST_F(ViewTest, AClockFaceShowsOnTheViewAsTheEngineDrawsItThroughItsCountdown) {
    svg(QStringLiteral("t/graded.svg"), kGraded);
    const auto [needle, layer, time] = clockOverGraded(root());
    settle();
    settle();
    // The face's area at half size, and a margin.
    const QRect area(280, 35, 70, 70);
    auto countdown = [&](bool fromCoverage) {
        setLayersFromCoverage(fromCoverage);
        std::vector<QImage> shots;
        for (int left = 20; left >= 0; left -= 2) {
            layer.lines = spokes(static_cast<int>(std::floor((30.0 - left) * 100 / 30 * 3.6)));
            layer.touch();
            time.text = std::to_string(left);
            shots.push_back(shownNow(*view).copy(area));
        }
        setLayersFromCoverage(true);
        return shots;
    };
    countdown(true);  // (each spoke's coverage found)
    const int before = layerLinesStroked();
    const std::vector<QImage> kept = countdown(true);
    EXPECT_EQ(layerLinesStroked(), before) << "no spoke rasterised again";
    const std::vector<QImage> engine = countdown(false);
    EXPECT_GT(layerLinesStroked(), before);
    ASSERT_EQ(kept.size(), engine.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_FALSE(kept[i].isNull());
        EXPECT_TRUE(kept[i] == engine[i]) << "second " << i << ": " << differingPixels(kept[i], engine[i])
                                          << " pixels differ";
    }
}

// A face whose layer alone changes its lines (its clip draws nothing of its
// own) is drawn again only where the lines differ from those it showed: a
// countdown's second puts down the spokes that went, not the whole face, and
// each change shows as a paint of the whole view shows it. A touch that
// changes no line puts nothing down.
TEST_F(ViewTest, AFaceWhoseLinesChangeIsDrawnAgainOnlyWhereTheyDiffer) {
    svg(QStringLiteral("t/graded.svg"), kGraded);
    const ClockOnScreen clock = clockOverGraded(root());
    Control& layer = clock.layer;
    layer.lines = spokes(0);
    clock.time.text = "90";
    settle();
    settle();
    const QRect area(275, 30, 80, 80);  // the face at half size, and a margin
    const std::uint64_t faceArea = 80 * 80;
    const auto recoloured = [](std::vector<stage::Line> lines, std::size_t at, std::uint32_t colour) {
        lines.at(at).color = colour;
        return lines;
    };
    struct Case {
        const char* what;
        std::function<std::vector<stage::Line>()> lines;
        std::uint64_t most;  // pixels put down at most (0: none)
    };
    const std::vector<Case> cases = {
        {"a second's spokes gone", [] { return spokes(4); }, faceArea / 4},
        {"the next second's", [] { return spokes(8); }, faceArea / 4},
        {"touched as it was", [] { return spokes(8); }, 0},
        {"a spoke between recoloured", [&] { return recoloured(spokes(8), 150, 0xFF2040); }, faceArea / 4},
        {"and back", [] { return spokes(8); }, faceArea / 4},
        {"a spoke added at the end", [] {
             auto lines = spokes(8);
             lines.push_back({0, 0, 30, 30, 0x3050FF, 2});
             return lines;
         }, faceArea / 4},
        {"the last spoke taken away", [] { return spokes(8); }, faceArea / 4},
        {"half the face gone", [] { return spokes(180); }, faceArea},
        {"all of it back", [] { return spokes(0); }, faceArea},
        {"every spoke thicker", [] { return spokes(0, 65, 0x00FF00, 5); }, faceArea},
        {"none left", [] { return std::vector<stage::Line>(); }, faceArea},
        {"one at the top", [] { return spokes(360); }, faceArea / 4},
    };
    // The pixels the viewport's paints put down.
    struct Painted : QObject {
        QWidget* viewport;
        std::uint64_t pixels = 0;
        explicit Painted(QWidget* v) : viewport(v) { v->installEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == viewport && e->type() == QEvent::Paint)
                for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                    pixels += static_cast<std::uint64_t>(r.width()) * r.height();
            return false;
        }
    } painted(vp());
    for (const Case& k : cases) {
        layer.lines = k.lines();
        layer.touch();
        const std::uint64_t before = painted.pixels + StageView::straightPixels();
        const QImage shown = shownNow(*view).copy(area);
        const std::uint64_t put = painted.pixels + StageView::straightPixels() - before;
        if (k.most == 0) EXPECT_EQ(put, 0u) << k.what;
        else EXPECT_GT(put, 0u) << k.what;
        EXPECT_LE(put, k.most) << k.what;
        vp()->update();
        const QImage whole = shownNow(*view).copy(area);
        EXPECT_TRUE(shown == whole) << k.what << ": " << differingPixels(shown, whole) << " pixels differ";
    }
}

// A clock face's spokes held ahead (its lines to come) are found in the
// pauses after the screen is drawn, while the face is still hidden: its
// first second shows with no spoke rasterised in the frame, as the engine
// draws it.
TEST_F(ViewTest, AClockFacesSpokesAreFoundAheadOfItsFirstSecond) {
    svg(QStringLiteral("t/graded.svg"), kGraded);
    place(root(), Kind::Clip, "clock_bg", 345, 185, 150, 150).skin = "t/graded";
    Control& needle = place(root(), Kind::Clip, "needle", 420, 260, 0, 0);
    needle.visible = false;
    Control& layer = needle.add(Kind::Layer, "face");
    layer.alpha = 0.4;
    layer.linesAhead = spokes(0);
    forgetLineCoverages();  // (those another test, or an earlier run, found)
    const int before = layerLinesStroked();
    view->refresh();
    QElapsedTimer waited;
    waited.start();
    // (Each pause finds some of them: all are found once the pauses' work is done.)
    while ((view->preparing() || layerLinesStroked() - before < 361) && waited.elapsed() < 3000) QTest::qWait(5);
    EXPECT_FALSE(view->preparing());
    EXPECT_GE(layerLinesStroked() - before, 361) << "the spokes were not found ahead";

    const int ahead = layerLinesStroked();
    needle.visible = true;
    layer.lines = spokes(40);
    layer.touch();
    needle.touch();
    const QRect area(165, 85, 80, 80);  // the face at half size, and a margin
    const QImage kept = shownNow(*view).copy(area);
    EXPECT_EQ(layerLinesStroked(), ahead) << "spokes rasterised in the frame";
    setLayersFromCoverage(false);
    layer.touch();
    const QImage engine = shownNow(*view).copy(area);
    setLayersFromCoverage(true);
    EXPECT_TRUE(kept == engine) << differingPixels(kept, engine) << " pixels differ";
}

// A face drawn in part, by a paint of an area that cuts through it, shows
// there as the engine draws it, whichever of its rows and columns the area
// takes; no spoke is rasterised again for it.
TEST_F(LayerTest, AFaceDrawnInPartFromKeptCoverageShowsThereAsTheEngineDrawsIt) {
    show(spokes(100));
    auto drawn = [&](const QRect& clip) {
        QImage img(QSize(1280, 720), QImage::Format_ARGB32_Premultiplied);
        img.fill(kNightBlue);
        QPainter p(&img);
        p.setClipRect(clip);
        paintScreen(p, root(), PaintOptions{});
        return img;
    };
    drawn(QRect(0, 0, 1280, 720));  // (each spoke's coverage found)
    const std::vector<std::pair<const char*, QRect>> parts = {
        {"its top rows", QRect(560, 70, 150, 40)},     {"its middle", QRect(620, 130, 30, 30)},
        {"its bottom rows", QRect(560, 180, 150, 40)}, {"one row", QRect(560, 145, 150, 1)},
        {"a column", QRect(640, 70, 3, 150)},          {"past its top edge", QRect(600, 40, 60, 50)},
    };
    for (const auto& [what, clip] : parts) {
        const int before = layerLinesStroked();
        const QImage kept = drawn(clip);
        EXPECT_EQ(layerLinesStroked(), before) << what;
        setLayersFromCoverage(false);
        const QImage engine = drawn(clip);
        setLayersFromCoverage(true);
        EXPECT_TRUE(kept == engine) << what << ": " << differingPixels(kept, engine) << " pixels differ";
    }
}

// Lines found ahead for a device larger than the one a face is then drawn
// on (some of them reaching past its edge) are found again for it: the face
// shows as the engine draws it there.
TEST_F(LayerTest, LinesFoundAheadForALargerDeviceAreFoundAgainForTheOneDrawnOn) {
    face->x = 650;
    face->y = 300;
    layer->linesAhead = spokes(0);
    ASSERT_TRUE(prepareArt(root(), QTransform(), 1000, QSize(1280, 720)));
    show(spokes(0));
    auto drawn = [&] {
        QImage img(QSize(700, 360), QImage::Format_ARGB32_Premultiplied);
        img.fill(kNightBlue);
        QPainter p(&img);
        paintScreen(p, root(), PaintOptions{});
        return img;
    };
    const QImage kept = drawn();
    setLayersFromCoverage(false);
    const QImage engine = drawn();
    setLayersFromCoverage(true);
    EXPECT_TRUE(kept == engine) << differingPixels(kept, engine) << " pixels differ";
}

namespace {

// Through the real loop, wired as the terminal wires it, a clip playing
// round and round (a glow of eight poses over a background) beside a text.
class StraightFrames : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        svg(QStringLiteral("t/bg.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#204060'/>"));
        for (int k = 1; k <= 8; ++k)
            svg(QStringLiteral("t/glow_%1.svg").arg(k),
                QStringLiteral("<circle cx='50' cy='50' r='%1' fill='#ffcc00' fill-opacity='0.6'/>").arg(10 + 5 * k));
        loop = std::make_unique<platform::qt::QtLoopDriver>(rt.scheduler());
        wiredAsTheTerminal(rt, *loop);
        place(root(), Kind::Clip, "bg", 0, 0, 1280, 720).skin = "t/bg";
        glow = &place(root(), Kind::Clip, "glow", 100, 100, 300, 300);
        glow->skin = "t/glow";
        glow->setPoseCount(8);
        Control& label = place(root(), Kind::Text, "label", 700, 100, 400, 60);
        label.style.size = 36;
        label.text = "BESIDE";
        shownNow(*view);
        shownNow(*view);
        glow->play();
    }
    void TearDown() override {
        glow->stop();
        loop->setAfterTasks(nullptr);
        view->refreshAfterEventsOf(nullptr);
        st.onAnimate = nullptr;
        loop.reset();
        ViewTest::TearDown();
    }
    QImage shown() { return view->screen()->grabWindow(view->winId()).toImage(); }
    // ms of the loop turning (a test's wait would refresh the view itself),
    // the screen as shown looked at by a timer between frames, each look
    // against the stage drawn then: the most pixels found off, outside
    // apart (a widget's area). Where done is given, the loop turns till it
    // holds at a look, ms at most.
    int worstOff(int ms, const QRect& apart = QRect(), const std::function<bool()>& done = {}) {
        int worst = 0;
        QEventLoop wait;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QImage shot = shown();
            QImage drawn = renderToImage(st, shot.size());
            if (!apart.isEmpty()) {
                QPainter(&shot).fillRect(apart, Qt::black);
                QPainter(&drawn).fillRect(apart, Qt::black);
            }
            worst = std::max(worst, differingPixels(shot, drawn));
            if (done && done()) wait.quit();
        });
        look.start(45);
        // (A timer of its own: one that ends the wait before the time is up
        // leaves none behind to wake the loop in a later test's count.)
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, &wait, &QEventLoop::quit);
        end.start(ms);
        wait.exec();
        return worst;
    }
    core::Runtime rt{core::DateTime{}, 1};
    std::unique_ptr<platform::qt::QtLoopDriver> loop;
    Control* glow = nullptr;
};

// The glow's frames are put straight on the window's backing store, and the
// screen as shown is at every look what the stage draws, as a repaint of
// the view would have left it.
TEST_F(StraightFrames, AClipsFramesPutStraightOnTheWindowShowAsTheStageDrawsThem) {
    const std::uint64_t before = StageView::straightPaints();
    EXPECT_EQ(worstOff(700), 0);
    EXPECT_GE(StageView::straightPaints() - before, 12u) << "some 20 frames put straight";
    glow->stop();
    QTest::qWait(50);
    EXPECT_EQ(differingPixels(shown(), renderToImage(st, QSize(640, 360))), 0) << "at rest";
}

// The looks of a playing clip's poses kept from its first round are let go
// of once logic changes more of it than its pose: made larger by a task as
// it plays round, its next rounds show as the stage draws it, and so they
// do again once it is set back.
TEST_F(StraightFrames, AClipChangedAsItPlaysRoundShowsAsTheStageDrawsIt) {
    EXPECT_EQ(worstOff(700), 0) << "its first rounds";
    for (const double size : {500.0, 300.0}) {
        SCOPED_TRACE(size);
        rt.delay(0, [&, size] {
            glow->width = glow->height = size;
            glow->touch();
        });
        EXPECT_EQ(worstOff(700), 0);
        EXPECT_EQ(glow->width, size);
    }
}

// What a playing clip holds is drawn with it at each frame, as it looks
// then: a label in it given a longer text by a task, reaching out of the
// clip, shows whole, alone or with the clip moved by the same task, and so
// does a clip playing inside it.
TEST_F(StraightFrames, WhatAPlayingClipHoldsShowsAsItLooksAtEachFrame) {
    Control& label = place(*glow, Kind::Text, "count", 20, 20, 900, 40);
    label.style.size = 24;
    label.text = "1";
    Control& spark = place(*glow, Kind::Clip, "spark", 150, 150, 100, 100);
    spark.skin = "t/glow";
    spark.setPoseCount(8);
    spark.gotoAndPlay(3);
    EXPECT_EQ(worstOff(500), 0);
    for (const double move : {0.0, 40.0}) {
        SCOPED_TRACE(move);
        const std::string text = label.text + "234567890123456789";
        rt.delay(0, [&, move, text] {
            glow->x += move;
            glow->touch();
            label.text = text;
            label.touch();
        });
        EXPECT_EQ(worstOff(700), 0);
        EXPECT_EQ(label.text, text);
    }
}

// A widget of the window shown over the frames' area (not one of the
// stage's) keeps its pixels: those frames are the repaint's, which leaves it
// on top; one shown elsewhere leaves the frames straight.
TEST_F(StraightFrames, AWidgetOfTheWindowOverTheFramesAreaLeavesThemToTheRepaint) {
    struct Red : QWidget {
        using QWidget::QWidget;
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 0, 0)); }
    } cover(view.get());
    for (const QRect at : {QRect(90, 90, 60, 60), QRect(400, 250, 60, 60)}) {
        SCOPED_TRACE(at.x());
        const bool over = at.x() < 300;  // (the glow covers 50..200 of the view)
        cover.setGeometry(at);
        cover.show();
        cover.raise();
        QTest::qWait(50);
        const std::uint64_t straight = StageView::straightPaints();
        EXPECT_EQ(worstOff(500, at), 0);
        if (over) {
            EXPECT_EQ(StageView::straightPaints(), straight) << "frames put straight over the widget";
        } else {
            EXPECT_GE(StageView::straightPaints() - straight, 8u) << "the frames beside the widget not put straight";
        }
        const QImage shot = shown();
        int notRed = 0;
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x) notRed += !sameColour(shot.pixel(x, y), QColor(255, 0, 0));
        EXPECT_EQ(notRed, 0) << "the widget painted over";
        cover.hide();
    }
    QTest::qWait(50);
    EXPECT_EQ(worstOff(200), 0) << "where the widget was";
}

// A widget of the window shown over the frames' area, or moved there, by a
// frame's own work stops that very frame from going straight (what the
// last frames learnt of the window's widgets is not kept past the change);
// the frames after it show the stage as drawn round the widget, which
// keeps its pixels.
TEST_F(StraightFrames, AWidgetShownOrMovedInAFrameLeavesThatFrameToTheRepaint) {
    struct Red : QWidget {
        using QWidget::QWidget;
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 0, 0)); }
    };
    const QRect over(90, 90, 60, 60);  // (the glow covers 50..200 of the view)
    const struct Case {
        const char* name;
        QRect from;  // where it stands shown before (empty: hidden)
    } cases[] = {{"shown", QRect()}, {"moved", QRect(400, 250, 60, 60)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Red cover(view.get());
        if (!c.from.isEmpty()) {
            cover.setGeometry(c.from);
            cover.show();
        } else {
            cover.setGeometry(over);
        }
        run(200);
        const std::uint64_t before = StageView::straightPaints();
        run(200);
        ASSERT_GE(StageView::straightPaints() - before, 3u) << "frames put straight before the change";
        std::uint64_t atChange = 0, afterChange = 0;
        bool changed = false;
        rt.frames().attach("cover", [&] {
            if (changed) return;
            changed = true;
            if (c.from.isEmpty()) cover.show();
            else cover.setGeometry(over);
            atChange = StageView::straightPaints();
            QTimer::singleShot(0, [&] { afterChange = StageView::straightPaints(); });
        });
        run(100);
        rt.frames().detach("cover");
        ASSERT_TRUE(changed);
        EXPECT_EQ(afterChange, atChange) << "the frame of the change put straight over the widget";
        EXPECT_EQ(worstOff(300, over), 0);
        const QImage shot = shown();
        int notRed = 0;
        for (int y = over.top(); y <= over.bottom(); ++y)
            for (int x = over.left(); x <= over.right(); ++x) notRed += !sameColour(shot.pixel(x, y), QColor(255, 0, 0));
        EXPECT_EQ(notRed, 0) << "the widget painted over";
    }
    run(100);
    EXPECT_EQ(worstOff(200), 0) << "where the widget was";
}

// A field's widget over the stage shown, moved or grown over the frames'
// area by the terminal's logic leaves every frame from that refresh on to
// the repaint (where the last frames found the stage's widgets standing is
// not kept past a change of one of them), and the screen is the stage as
// drawn round the widget; once the field is gone, the frames go straight
// again.
TEST_F(StraightFrames, AFieldShownOrMovedOverTheFramesLeavesThemToTheRepaint) {
    const QRectF over(150, 150, 300, 60);  // (on the stage: across the glow)
    const struct Case {
        const char* name;
        bool shown;   // shown before the change
        QRectF from;  // where it stands before the change
        QRectF to;    // and after it
    } cases[] = {{"shown", false, over, over},
                 {"moved", true, QRectF(QPointF(700, 500), over.size()), over},
                 // (from above the glow down across it, its top left kept)
                 {"grown", true, QRectF(150, 60, 300, 30), QRectF(150, 60, 300, 120)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Control& field = place(root(), Kind::Input, "field", c.from.x(), c.from.y(), c.from.width(), c.from.height());
        field.visible = c.shown;
        field.text = "typed";
        root().touch();
        run(200);
        std::uint64_t before = StageView::straightPaints();
        run(200);
        ASSERT_GE(StageView::straightPaints() - before, 3u) << "frames put straight before the change";
        rt.delay(0, [&] {
            field.visible = true;
            field.setBounds(c.to.x(), c.to.y(), c.to.width(), c.to.height());
            field.touch();
        });
        run(50);
        const QRect onView = view->mapFromScene(c.to).boundingRect().adjusted(-2, -2, 2, 2);
        before = StageView::straightPaints();
        EXPECT_EQ(worstOff(300, onView), 0);
        EXPECT_EQ(StageView::straightPaints(), before) << "frames put straight over the field";
        ASSERT_NE(view->widgetOf(field), nullptr);
        EXPECT_TRUE(view->widgetOf(field)->isVisible());
        rt.delay(0, [&] {
            root().remove("field");
            root().touch();
        });
        run(100);
        before = StageView::straightPaints();
        EXPECT_EQ(worstOff(300), 0) << "where the field was";
        EXPECT_GE(StageView::straightPaints() - before, 3u) << "frames not put straight once it is gone";
    }
}

// A frame while an update waits (asked of the viewport, or the whole
// window's after a resize) or while the window is hidden is the repaint's:
// one paint that takes what waited with it, none while hidden; the screen
// as drawn after each.
// A frame whose every area puts down what it learnt of a look that came
// round again makes no painter, and the screen as shown is at every look
// what the stage draws: two clips playing rounds of their own far apart
// (their areas put down in one frame), one of them partly under an opaque
// picture drawn after it, in a view at half the design size, at three
// quarters and at the design size. A frame with an area to draw (a text
// running across beside them) goes through the painter, and shows as
// drawn as well.
TEST_F(StraightFrames, AFrameOfLearntChangesAlonePutsThemDownWithNoPainterAsTheStageDrawsThem) {
    Control& spark = place(root(), Kind::Clip, "spark", 820, 420, 240, 240);
    spark.skin = "t/glow";
    spark.setPoseCount(8);
    spark.gotoAndPlay(3);
    place(root(), Kind::Clip, "cover", 300, 300, 200, 200).skin = "t/bg";  // (over the glow's corner)
    shownNow(*view);
    // The frames put down with no painter while the loop turns for ms, or
    // till done holds for them (however few frames a loaded machine gives
    // a second, 5 s at most), the screen as drawn at every look meanwhile.
    const auto putDowns = [&](int ms, const std::function<bool(std::uint64_t)>& done = {}) {
        const std::uint64_t before = StageView::straightPutDowns();
        const auto since = [&] { return StageView::straightPutDowns() - before; };
        if (done) EXPECT_EQ(worstOff(5000, QRect(), [&] { return done(since()); }), 0);
        else EXPECT_EQ(worstOff(ms), 0);
        return since();
    };
    for (const QSize size : {QSize(640, 360), QSize(960, 540), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        view->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown().size() == size; }, 2000));
        putDowns(400);  // (the rounds learnt at this size)
        EXPECT_GE(putDowns(0, [](std::uint64_t n) { return n >= 10; }), 10u)
            << "frames of learnt changes put down with no painter";
    }
    {
        SCOPED_TRACE("a text running across");
        Control& running = place(root(), Kind::Text, "running", 0, 650, 300, 40);
        running.style.size = 24;
        running.text = "RUNNING";
        runAcross(rt, running, 0, 900);
        const int fromChanges = paintsFromChanges();
        EXPECT_EQ(putDowns(0, [&](std::uint64_t) { return paintsFromChanges() - fromChanges >= 10; }), 0u);
        EXPECT_GE(paintsFromChanges() - fromChanges, 10) << "the clips' areas not put down from their changes";
        rt.tweens().stopAll(&running);
        running.visible = false;
        running.touch();
        core::logicRan();
        putDowns(300);
    }
}

// A blink of two poses under a page that covers the screen at 94 % (its
// backdrop and rows of text, as an information page over a game, beside
// many other children of the screen): its frames are put down with no
// painter, and the screen as shown is at every look what the stage draws;
// so it is once a mark drawn after it, far from it at first, is moved over
// part of it (what the frames before knew of where each child stands holds
// no more).
TEST_F(StraightFrames, ABlinkUnderATranslucentPageIsPutDownWithNoPainterAsTheStageDrawsIt) {
    glow->stop();
    svg(QStringLiteral("t/blink_1.svg"), QStringLiteral("<rect width='18' height='18' fill='#ff3030'/>"), 18);
    svg(QStringLiteral("t/blink_2.svg"), QStringLiteral("<rect width='18' height='18' fill='#30ff30'/>"), 18);
    svg(QStringLiteral("t/page.svg"), QStringLiteral("<rect width='100' height='100' fill='#0B1F3A' fill-opacity='0.94'/>"));
    for (int k = 0; k < 40; ++k)
        placeArt(root(), "tile" + std::to_string(k), 20 + 30 * k, 650, 24, 24, "t/bg");
    Control& blink = placeArt(root(), "blink", 994, 28, 18, 18, "t/blink", 2);
    Control& mark = placeArt(root(), "mark", 200, 400, 12, 12, "t/bg");
    Control& page = place(root(), Kind::Clip, "page", 0, 0, 1280, 720);
    place(page, Kind::Clip, "page_bg", 0, 0, 1280, 720).skin = "t/page";
    for (int row = 0; row < 12; ++row) {
        Control& text = place(page, Kind::Text, "row" + std::to_string(row), 40, 120 + 40 * row, 600, 30);
        text.style.size = 20;
        text.text = "ROW " + std::to_string(row);
    }
    shownNow(*view);
    blink.play();
    const auto putDowns = [&](int ms) {
        const std::uint64_t before = StageView::straightPutDowns();
        EXPECT_EQ(worstOff(ms), 0);
        return StageView::straightPutDowns() - before;
    };
    putDowns(500);  // (the blink's rounds learnt)
    EXPECT_GE(putDowns(700), 10u) << "the blink's frames put down with no painter";
    {
        SCOPED_TRACE("the mark moved over the blink's corner");
        mark.setBounds(1002, 36, 12, 12);
        mark.touch();
        core::logicRan();
        putDowns(500);
        EXPECT_GE(putDowns(700), 10u) << "the blink's frames put down with no painter";
    }
    blink.stop();
}

// A frame whose areas are not all known on the window (a text running
// across below the glow, at another place at every frame) goes to the
// painter at once: the looks of the screen's children are worked out once
// a paint, for its drawing, not first for the glow's area known above it
// and again to draw it. The screen shows as drawn all along.
TEST_F(StraightFrames, AFrameWithAnAreaNotKnownWorksTheScreensChildrenOutOnlyToPaint) {
    const std::uint64_t learnt = StageView::straightPutDowns();
    EXPECT_EQ(worstOff(5000, QRect(), [&] { return StageView::straightPutDowns() - learnt >= 5; }), 0);
    ASSERT_GE(StageView::straightPutDowns() - learnt, 5u) << "the glow's round not learnt";
    Control& running = place(root(), Kind::Text, "running", 0, 600, 300, 40);
    running.style.size = 24;
    running.text = "RUNNING";
    runAcross(rt, running, 0, 900);
    EXPECT_EQ(worstOff(300), 0);  // (the text shown)
    const std::uint64_t frames = StageView::straightPaints();
    const int workedOut = screenChildrenWorkedOut();
    PaintedRegion paints(vp());
    EXPECT_EQ(worstOff(5000, QRect(), [&] { return StageView::straightPaints() - frames >= 10; }), 0);
    ASSERT_GE(StageView::straightPaints() - frames, 10u);
    const int painted = paints.paints + static_cast<int>(StageView::straightPaints() - frames);
    EXPECT_LE(screenChildrenWorkedOut() - workedOut, painted) << "worked out again for the glow's area alone";
    rt.tweens().stopAll(&running);
}

TEST_F(StraightFrames, AResizeAHiddenWindowOrAWaitingUpdateLeaveTheFrameToTheRepaint) {
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++count;
            return false;
        }
    } paints;
    vp()->installEventFilter(&paints);
    // A frame's change drawn now, as the loop's turn draws it.
    auto frame = [&] {
        glow->gotoAndStop(glow->pose() % 8 + 1);
        glow->touch();
        core::logicRan();  // (the test's change, not the animation's)
        if (st.onChange) st.onChange();
        view->refreshNow();
    };
    glow->stop();
    QTest::qWait(50);
    {
        SCOPED_TRACE("an update waiting");
        vp()->update(QRect(500, 20, 40, 40));  // (the label's, beside the glow)
        const std::uint64_t straight = StageView::straightPaints();
        paints.count = 0;
        frame();
        EXPECT_EQ(StageView::straightPaints(), straight);
        EXPECT_EQ(paints.count, 1) << "the frame and the update waiting not painted as one";
        QTest::qWait(30);
        EXPECT_EQ(paints.count, 1) << "painted again in a turn of its own";
        EXPECT_EQ(differingPixels(shown(), renderToImage(st, QSize(640, 360))), 0);
    }
    {
        SCOPED_TRACE("a resize waiting");
        view->resize(800, 450);
        const std::uint64_t straight = StageView::straightPaints();
        frame();
        EXPECT_EQ(StageView::straightPaints(), straight);
        QTest::qWait(50);
        frame();
        EXPECT_EQ(StageView::straightPaints(), straight + 1) << "at the new size";
        EXPECT_EQ(differingPixels(shown(), renderToImage(st, QSize(800, 450))), 0);
    }
    {
        SCOPED_TRACE("hidden");
        view->hide();
        const std::uint64_t straight = StageView::straightPaints();
        paints.count = 0;
        for (int k = 0; k < 3; ++k) frame();
        EXPECT_EQ(StageView::straightPaints(), straight);
        EXPECT_EQ(paints.count, 0);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QTest::qWait(50);
        frame();
        EXPECT_EQ(StageView::straightPaints(), straight + 1) << "shown again";
        EXPECT_EQ(differingPixels(shown(), renderToImage(st, QSize(800, 450))), 0);
    }
    vp()->removeEventFilter(&paints);
}

// A frame wakes the loop once: its timer's turn runs it and puts it on the
// screen, no paint request nor a call posted waits behind it.
TEST_F(StraightFrames, AFrameWakesTheLoopOnce) {
    QTest::qWait(100);
    int wakes = 0, frames = 0;
    struct Frames : QObject {
        int* count = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Timer && platform::qt::QtLoopDriver::isLoopTimer(o)) ++*count;
            return false;
        }
    } timers;
    timers.count = &frames;
    const auto awake = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                        [&] { ++wakes; });
    QCoreApplication::instance()->installEventFilter(&timers);
    const std::uint64_t straight = StageView::straightPaints();
    QEventLoop wait;
    QTimer::singleShot(1000, &wait, &QEventLoop::quit);
    wait.exec();
    QCoreApplication::instance()->removeEventFilter(&timers);
    QObject::disconnect(awake);
    ASSERT_GE(frames, 20) << "some 30 frames in the time";
    EXPECT_GE(StageView::straightPaints() - straight, static_cast<std::uint64_t>(frames * 3 / 4));
    // (The wait's own timer and what a loaded machine adds.)
    EXPECT_LE(wakes, frames + 4) << frames << " frames";
}

}  // namespace

namespace {

// A field over artwork on a backdrop, its caret blinking: the window active
// and the field focused.
class CaretTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        backdropAndColours();
        svg(QStringLiteral("t/field.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#e0e0e0'/>"));
        in = &place(root(), Kind::Input, "field", 200, 200, 440, 60);
        in->skin = "t/field";
        in->color = 0x0B1F3A;
        in->text = "op1 Wg";
        shownNow(*view);
        edit = dynamic_cast<QLineEdit*>(view->widgetOf(*in));
        ASSERT_NE(edit, nullptr);
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
    }
    // The window's pixels as shown.
    QImage shown() { return view->screen()->grabWindow(view->winId()).toImage(); }
    // The window's pixels as a paint of the whole view draws them now.
    QImage drawnWhole() {
        view->viewport()->repaint();
        return shown();
    }
    // Waits for the next blink put back from its picture (false: none came).
    bool blinkPutBack(int withinMs = 1500) {
        const std::uint64_t before = KeptCaret::putBackCount();
        QElapsedTimer waited;
        waited.start();
        while (KeptCaret::putBackCount() == before && waited.elapsed() < withinMs) QTest::qWait(2);
        return KeptCaret::putBackCount() != before;
    }
    Control* in = nullptr;
    QLineEdit* edit = nullptr;
};

// From the third blink on, each is put back from the pixels its kind
// showed: the caret's area alone changes, and the window shows what a
// paint of all the view draws.
TEST_F(CaretTest, ABlinkPutBackChangesOnlyTheCaretsPixelsAsAWholePaintDraws) {
    ASSERT_TRUE(blinkPutBack(2500));
    QImage before = shown();
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(blinkPutBack(2500));  // (the third blink after the whole paint below)
        const QImage after = shown();
        // Only where the caret stands.
        const QRectF onField = edit->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
        const QRect caret =
            view->mapFromScene(edit->graphicsProxyWidget()->mapToScene(onField)).boundingRect().adjusted(-2, -2, 2, 2);
        int off = 0, offAway = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    ++off;
                    if (!caret.contains(x, y)) ++offAway;
                }
        EXPECT_GT(off, 0) << "the caret blinks";
        EXPECT_EQ(offAway, 0) << "only the caret's pixels change";
        EXPECT_EQ(differingPixels(after, drawnWhole()), 0) << "a blink shows what a whole paint draws";
        before = shown();
    }
}

// A key typed between blinks draws the new text, and the blinks after it
// show it too: here at the caret's own place (the letter after it taken
// away), and from the stage.
TEST_F(CaretTest, TypingBetweenBlinksDrawsTheNewText) {
    QTest::keyClick(edit, Qt::Key_Home);
    ASSERT_TRUE(blinkPutBack(2500));
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::qWait(20);
    EXPECT_EQ(edit->text(), QStringLiteral("p1 Wg"));
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(blinkPutBack(2500));
        EXPECT_EQ(differingPixels(shown(), drawnWhole()), 0) << "blink " << k;
    }
    in->text = "W";
    in->touch();
    view->refresh();
    QTest::qWait(20);
    EXPECT_EQ(edit->text(), QStringLiteral("W"));
    EXPECT_EQ(differingPixels(shown(), drawnWhole()), 0);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(blinkPutBack(2500));
        EXPECT_EQ(differingPixels(shown(), drawnWhole()), 0) << "blink " << k;
    }
}

// The focus gone, the caret is gone and stays gone.
TEST_F(CaretTest, TheFocusLostEndsTheCaret) {
    ASSERT_TRUE(blinkPutBack(2500));
    edit->clearFocus();
    QTest::qWait(20);
    const QImage left = shown();
    EXPECT_EQ(differingPixels(left, drawnWhole()), 0);
    EXPECT_FALSE(blinkPutBack(1200));
    EXPECT_EQ(differingPixels(shown(), left), 0) << "no caret blinks on";
}

}  // namespace

namespace {

// A panel of three fields over artwork, over a backdrop, prepared while
// hidden, as the lobby's password panel is; and a text elsewhere whose change
// was marked just before the panel opens (the window's paint already asked
// for). The panel opens from a posted event, as a touch's refresh runs.
class FieldsPanelTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        backdropAndColours();
        svg(QStringLiteral("t/panel.svg"), QStringLiteral("<rect width='100' height='100' fill='#000' opacity='0.4'/>"
                                                          "<rect x='1' y='1' width='98' height='98' fill='#14325C'/>"));
        svg(QStringLiteral("t/field.svg"), QStringLiteral("<rect x='0' y='0' width='100' height='100' fill='#e0e0e0'/>"));
        strip = &place(root(), Kind::Text, "strip", 900, 20, 300, 30);
        strip->text = "one";
        panel = &place(root(), Kind::Clip, "panel", 340, 110, 600, 520);
        panel->skin = "t/panel";
        panel->visible = false;
        panel->preparedHidden = true;
        for (int i = 0; i < 3; ++i) {
            Control& in = place(*panel, Kind::Input, "field" + std::to_string(i), 60, 110 + i * 100, 480, 56);
            in.skin = "t/field";
            in.color = 0x0B1F3A;
            in.text = "op" + std::to_string(i);
        }
        shownNow(*view);
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view->preparing(); }, 3000));
    }
    // The text changed and marked, then the panel opened by a refresh run
    // from a posted event; the loop turned till all is drawn.
    void open() {
        strip->text = "two";
        strip->touch();
        view->refresh();
        panel->visible = true;
        panel->touch();
        QMetaObject::invokeMethod(view.get(), [this] { view->refresh(); }, Qt::QueuedConnection);
        allPosted();
    }
    // The loop's turns till what they post is all delivered (a refresh, the
    // window's paint, the widgets' and the scene's updates, each posted by
    // the one before).
    static void allPosted() {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }
    QLineEdit* edit(int i) { return dynamic_cast<QLineEdit*>(view->widgetOf(root().at("panel.field" + std::to_string(i)))); }
    QImage shown() { return view->screen()->grabWindow(view->winId()).toImage(); }
    QImage drawnWhole() {
        vp()->repaint();
        return shown();
    }
    Control* strip = nullptr;
    Control* panel = nullptr;
};

// The panel's opening paints each pixel once: one paint of the view, its
// fields drawn in it by their widgets once each, with their texts, as a
// paint of all the view draws them.
TEST_F(FieldsPanelTest, ItsOpeningIsOnePaintWithTheFieldsDrawnOnce) {
    PaintedRegion paints(vp());
    std::vector<std::unique_ptr<PaintedRegion>> fields;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(edit(i), nullptr) << "made while hidden";
        fields.push_back(std::make_unique<PaintedRegion>(edit(i)));
    }
    open();
    EXPECT_EQ(paints.paints, 1) << "the view's paints as the panel opens";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fields[static_cast<std::size_t>(i)]->paints, 1) << "field " << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(edit(i)->text(), QStringLiteral("op%1").arg(i));
    const QImage opened = shown();
    fields.clear();
    EXPECT_EQ(differingPixels(opened, drawnWhole()), 0);
}

// Fields synced in the same refresh as another widget (a table or a
// drop-down that shows, changes or hides with them), whose updates are left
// to come after that refresh's paint: the screen as shown is the screen
// painted whole, with every field's text, at either scale.
TEST_F(FieldsPanelTest, FieldsSyncedWithAnotherWidgetShowAsPaintedWhole) {
    struct Case {
        const char* name;
        Kind other;
        enum { Opened, Changed, Hidden } with;
    };
    const Case cases[] = {
        {"a table opened with the fields", Kind::Grid, Case::Opened},
        {"a drop-down opened with the fields", Kind::Dropdown, Case::Opened},
        {"a table's rows set with a field's text", Kind::Grid, Case::Changed},
        {"a drop-down's choice set with a field's text", Kind::Dropdown, Case::Changed},
        {"a table hidden as a field's text is set", Kind::Grid, Case::Hidden},
        {"a drop-down hidden as a field's text is set", Kind::Dropdown, Case::Hidden},
    };
    int n = 0;
    // At half size, and at the design size, where a table is kept as a
    // picture of its own pixels (made ahead while its panel is hidden).
    for (const QSize size : {QSize(640, 360), QSize(1280, 720)})
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SCOPED_TRACE(size.width());
        if (view->size() != size) {
            view->resize(size);
            shownNow(*view);
        }
        if (n++) {  // (the panel closed, what it drew gone)
            panel->visible = false;
            panel->touch();
            panel->remove("other");
            allPosted();
        }
        Control& other = place(*panel, k.other, "other", 60, 400, 480, 100);
        if (k.other == Kind::Grid) {
            other.columns = {{"Ticket", "id", 0}, {"Win", "win", 0}};
            other.rows = {core::Json{{"id", "T1"}, {"win", "10"}}};
        } else {
            other.items = {"Today", "Yesterday", "This week"};
            other.selectedItem = 0;
        }
        for (int i = 0; i < 3; ++i) panel->at("field" + std::to_string(i)).text = "op" + std::to_string(i);
        view->refresh();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view->preparing(); }, 3000));
        if (k.with != Case::Opened) open();
        Control& field = panel->at("field1");
        field.text = "changed";
        field.touch();
        if (k.with == Case::Changed) {
            if (k.other == Kind::Grid)
                other.rows.push_back(core::Json{{"id", "T2"}, {"win", "20"}});
            else
                other.selectedItem = 2;
        } else if (k.with == Case::Hidden) {
            other.visible = false;
        }
        other.touch();
        if (k.with == Case::Opened) {
            open();
        } else {
            QMetaObject::invokeMethod(view.get(), [this] { view->refresh(); }, Qt::QueuedConnection);
            allPosted();
        }
        EXPECT_EQ(edit(1)->text(), QStringLiteral("changed"));
        const QImage synced = shown();
        EXPECT_EQ(differingPixels(synced, drawnWhole()), 0);
    }
}

// A key typed into a field is one paint of its area (with what was marked
// elsewhere just before): the widget's own marking joins the refresh's of
// the text it changed.
TEST_F(FieldsPanelTest, AKeyTypedIsOnePaintOfItsField) {
    open();
    QLineEdit* typed = edit(0);
    ASSERT_NE(typed, nullptr);
    typed->setFocus();
    ASSERT_TRUE(typed->hasFocus());
    allPosted();
    PaintedRegion paints(vp());
    // (As a frame of a running text elsewhere marks its change just before.)
    strip->text = "three";
    strip->touch();
    view->refresh();
    QTest::keyClick(typed, Qt::Key_A);
    allPosted();
    EXPECT_EQ(root().at("panel.field0").text, "op0a");
    EXPECT_EQ(paints.paints, 1) << "the view's paints for the key";
    const QRect field = view->mapFromScene(typed->graphicsProxyWidget()->sceneBoundingRect()).boundingRect();
    EXPECT_TRUE(paints.region.contains(field));
    EXPECT_EQ(differingPixels(shown(), drawnWhole()), 0);
}

}  // namespace
