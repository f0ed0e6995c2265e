#pragma once
// Drawing the stage's control tree with QPainter, and the geometry shared by
// drawing and touch: where a control sits on the stage and which control a
// point on the stage hits.
//
// Coordinates: the stage is stage::kDesignWidth x kDesignHeight design
// units. A control's local area is (0, 0)-(width, height); its origin
// (originX, originY) is placed at (x, y) of its parent and is the centre of
// its rotation (degrees, clockwise) and scale. A scroll pane shifts its
// children by (-scrollX, -scrollY) and clips them to its area.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTransform>

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "stage/control.h"
#include "ui/qt/art_cache.h"
#include "stage/stage.h"
#include "stage/walk_on.h"

namespace ui::qt {

// Palette of the artwork.
inline const QColor kNightBlue{0x0B, 0x1F, 0x3A};
inline const QColor kPanelBlue{0x14, 0x32, 0x5C};
inline const QColor kGold{0xF2, 0xC1, 0x4E};
inline const QColor kWhite{0xFF, 0xFF, 0xFF};

QColor rgb(std::uint32_t rrggbb);

// Boxes drawn without artwork take their fill from the text they carry, so
// the text always reads: light text on panel blue, dark text on white
// (fields) or gold (buttons).
bool isDarkText(std::uint32_t rrggbb);
QColor fieldFill(const stage::Control& c);
QColor buttonFill(const stage::Control& c);
QColor buttonEdge(const stage::Control& c);

// The font of a text style (its size in pixels, at least 1).
QFont fontOf(const stage::TextStyle& s);

// Where skins are read from: <dir>/<skin>.svg. Defaults to the build's
// asset folder + "/art".
void setArtDirectory(const QString& dir);
// Also keeps what is learnt of the artwork, and its rasters, in files under
// dir, so that a later start draws it without rasterising it again (empty:
// in memory only, the default).
void setArtDiskCache(const QString& dir);
// Whether rasters made from now on go to that disk cache too (by default
// they do); those on it are read either way.
void setArtDiskWrites(bool on);
// The file a skin is drawn from (whether or not it exists).
QString artFile(const std::string& skin);
// Drops every cached SVG renderer and rendered image (after artwork changed).
void clearArtCache();

// An area's edges, left to right and top to bottom (the far corner first
// where its width or height is less than 0), worked out once for an area
// met against many.
struct RectEdges {
    double l, r, t, b;
    explicit RectEdges(const QRectF& a) : l(a.x()), r(a.x()), t(a.y()), b(a.y()) {
        (a.width() < 0 ? l : r) += a.width();
        (a.height() < 0 ? t : b) += a.height();
    }
    // Whether the two share any point, as QRectF::intersects tells.
    bool meets(const RectEdges& o) const {
        if (l == r || o.l == o.r || l >= o.r || o.l >= r) return false;
        return !(t == b || o.t == o.b || t >= o.b || o.t >= b);
    }
};

// The same of two areas, made inline: a paint asks it of each child of the
// screen for every area.
inline bool rectsMeet(const QRectF& a, const QRectF& b) { return RectEdges(a).meets(RectEdges(b)); }

// The control's own area in its local coordinates: (0,0,width,height); when
// both are 0, the artwork's own size (or empty without artwork).
QRectF localRect(const stage::Control& c);

// Maps the control's local coordinates into its parent's.
QTransform localTransform(const stage::Control& c);
// Maps the control's local coordinates onto the stage (through every
// ancestor, the screen root included, and every scroll pane's offset).
QTransform stageTransform(const stage::Control& c);
// The control's centre on the stage.
QPointF stageCentreOf(const stage::Control& c);

// Inputs, grids, drop-downs and steppers: the kinds the live view covers
// with ready-made widgets.
inline bool isWidgetKind(stage::Kind k) {
    return k == stage::Kind::Input || k == stage::Kind::Grid || k == stage::Kind::Dropdown || k == stage::Kind::Stepper;
}

struct PaintOptions {
    // Draw inputs, grids, drop-downs and steppers as boxes (snapshots). The
    // live view leaves them to its ready-made widgets.
    bool drawWidgetKinds = true;
    // Without drawWidgetKinds, the ones drawn all the same: those whose
    // widgets the live view hides because a control drawn later covers them.
    const std::set<const stage::Control*>* drawnWidgets = nullptr;
    // Only what reaches this stage area needs drawing: a control whose
    // subtree's area on the stage (areaOf; null: unknown) misses it is left out.
    const QRectF* exposed = nullptr;
    std::function<const QRectF*(const stage::Control&)> areaOf;
    // With areaOf: what it gives for the children of a screen root, by their
    // places among the root's children, each with the child it holds that
    // of (null, or a child not the one at its place: asked of areaOf).
    const std::vector<std::pair<const stage::Control*, const QRectF*>>* childAreas = nullptr;
    // With exposed: what fully opaque artwork drawn later hides all over the
    // exposed area, and need not be drawn there: the control and all below
    // it, or only what it draws of its own (null: nothing is known).
    enum class Hidden { No, Own, All };
    std::function<Hidden(const stage::Control&)> hiddenBefore;
    // With exposed: the device's pixels of it that fully opaque artwork drawn
    // after the control hides (a panel opened over a background): there a
    // picture of the control's read from its file is not read (null, or
    // empty: nothing known).
    std::function<QRegion(const stage::Control&)> hiddenAfter;
    // A text or button label drawn at one place after another (the live
    // view's running strip) is drawn from a picture of its glyphs, put at
    // whole pixels.
    bool movingTextPictures = false;
    // What the device holds under all that is drawn where no fully opaque
    // artwork covers it (the live view's fill; invalid: not known).
    QColor background;
    // The paint this one is part of (the live view draws each area of a
    // paint event on its own, and nothing changes between them): what they
    // work out of the screen's children is worked out once for all of them
    // (0: a paint on its own).
    std::uint64_t paint = 0;
    // A frame of the stage's animation alone since the look at the whole
    // screen this names (the live view's walk; 0: not known so): nothing but
    // the clips that play has changed since, so what the paints of the same
    // walk worked out of a child of the screen in which none played holds
    // (nothing starts playing without the logic that a walk follows).
    std::uint64_t stillSince = 0;
};

// Draws one control and its children with the painter set to the
// control's parent coordinates.
void paintControl(QPainter& p, const stage::Control& c, const PaintOptions& options);
// Draws a screen root (and all below it) onto a painter set to stage
// coordinates. The background is not cleared.
void paintScreen(QPainter& p, const stage::Control& root, const PaintOptions& options);

// Rasterises ahead of their first drawing the poses of the screen's
// animations (every pose of each clip of more than one, and the artwork of
// all such a clip holds, shown or hidden) and the artwork of its panels
// prepared while hidden (stage::Control::preparedHidden) whose holders
// show, at the pose they hold, at the size the screen draws them through
// view (stage to device coordinates), and on a device of the size given,
// the lines its layers may come to draw (stage::Control::linesAhead). Stops
// once budgetMs has gone by (by preparationNowMs); true when it went
// through them all. With a place, a pass goes on from where the last one
// given it stopped, and leaves there where it stops (a pass that goes
// through leaves the top). A panel's large pictures are made off the loop
// (art::rasterAside) and kept a turn or more later.
bool prepareArt(const stage::Control& root, const QTransform& view, double budgetMs, QSize device = {},
                stage::WalkPlace* place = nullptr);

// A grid whose table draws it is drawn with the stage once something comes
// over the table (a notice), and that first drawing lays out each of its
// texts: its lines drawn ahead, as the stage draws them (0 its header, then
// each row that fits), lay them out and make their glyphs, so that it finds
// them made. gridLines: how many lines it draws; drawGridLinesAhead: lines
// [from, to) drawn through onDevice (its own coordinates onto the device)
// into a picture of the device's format, thrown away.
int gridLines(const stage::Control& grid);
void drawGridLinesAhead(const stage::Control& grid, const QTransform& onDevice, int from, int to,
                        QImage::Format format);

// Finds the artwork of a screen's shown controls and its rasters at the
// size the screen draws them through view (stage to device coordinates),
// ahead of the screen's first paint, and maps into memory the pages of
// those read back from the disk cache that it blends (art::mapPixelsAhead),
// so that the paint reads no file for them (an opaque one it reads straight
// into the device's pixels): the terminal does it for its login screen
// while the font configuration is still being read.
void readShownArtAhead(const stage::Control& root, const QTransform& view);

// The clock in milliseconds by which the preparations between frames keep
// to their budgets: the steady clock, or the one set (a test's virtual
// clock; null: the steady clock again).
double preparationNowMs();
void setPreparationClock(std::function<double()> nowMs);

// Asks for the raster of a hidden control's picture that shows soon
// (Control::showsSoon) at the size it will be drawn at through
// parentOnDevice (its parent's transform onto the device), made between
// frames a strip at a time; dropped unmade once the control is gone, shows
// or no longer shows soon.
void rasterAheadOfShowing(const stage::Control& c, const QTransform& parentOnDevice);

// True for the timer of the painter's own work between frames (pictures
// turned ahead, layers composed): its events change neither the stage nor
// anything the terminal's logic holds.
bool isBetweenFramesTimer(const QObject* o);

// How many times paints drew a picture through its turn rather than copy
// one turned ahead between frames (for the tests of turning ahead).
int turnsDrawnInPaints();

// How many controls paints have drawn so far, each drawing of its own look
// counted (for the tests of what a paint leaves out).
int controlsDrawn();

// How many texts have been laid out into lines so far, to be drawn or ahead
// of their drawing (for the tests of texts drawn ahead).
int textsLaidOut();
// How many texts of panels prepared while hidden were drawn ahead of their
// first paint so far, and how many of their looks are kept as drawn (for
// the tests of texts drawn ahead).
int textsDrawnAhead();
std::size_t textsDrawnAheadKept();

// How many times paints read part of a raster from the disk cache straight
// into the device's pixels (for the tests of drawing from the disk).
int readsIntoDevice();

// How many pixels paints have copied from pictures in memory, pixel for
// pixel (for the tests of what a paint leaves out).
qint64 picturePixelsCopied();

// How many of a screen's children the last paint that copied what lies
// under a turning picture or a clip playing its poses from the picture
// composed of it drew from there, and how many times a change of a few of
// the pictures in it was drawn again in place (for the tests of composed
// layers).
int childrenCopiedFromLayers();
int layersDrawnInPlace();

// Draws through paint (what draws the exposed area as it is) a paint whose
// changes lie in one area of the device (device pixels; empty: not known,
// or the device may hold there more than the stage's drawing, a widget
// drawn over it), unless the area comes back to a look it showed before
// after the one it shows (clips that play round and round): then only the
// pixels in which the two pictures differ, as the paints of the round
// before found and left them on the device, are put down there. After a
// change of what stands still there among the clips (a clock's face beside
// them), a frame between poses known from before it puts down those pixels
// but where that change lies, and draws only there. A paint that reaches
// only part of the area (the painter's system clip: all of it but where a
// widget lies over it) is followed as one of that part. Any paint that
// reaches the area must come through here; one that draws all of another
// area leaves this one known when all that changed in it lies in what it drew.
void paintComingRound(QPainter& p, const stage::Control& root, const PaintOptions& options, const QRect& area,
                      const std::function<void()>& paint);

// The pixels of a paint device when a paint may read and write them in
// place (a picture of 32 bits a pixel that shares them with no other);
// null for any other device.
QImage* pictureOf(QPaintDevice* device);

// What a paint reaches, without a painter: the device's pixels (null: none
// that a paint may put pixels down on), the part of them it may reach (as
// a painter's system clip: empty, all of them), the stage's transform to
// them, and whether it draws over them as a painter new on it would (fully
// opaque, source over).
struct PaintTarget {
    QImage* device = nullptr;
    QRegion clip;
    QTransform onDevice;
    bool over = true;
};
// A frame whose every area comes back to a look whose change is learnt is
// put down with no painter made at all: true when a paint of the area
// through t (as paintComingRound's, with the same options) would put down
// only what it learnt; the area is then kept with its look, to be put down
// by putDownKnown. Nothing else changes. A paint's areas are asked one
// after the other, then either all put down (putDownKnown) or none
// (forgetKnown, when any of them would draw): no paint comes between.
bool knowsComingRound(const PaintTarget& t, const stage::Control& root, const PaintOptions& options, const QRect& area);
// Whether the areas known on t's device hold all of its clip that lies
// within `within` (device pixels: where the paint reaches the stage). Only
// then may each area of a paint there be found known by
// knowsComingRound: each is one of those areas, and together they hold
// what the paint reaches. False (a strip's running text, painted at every
// frame at another place or size, the areas known of the frames before it
// inside its own): none of its areas need be asked about.
bool knownAreasHold(const PaintTarget& t, const stage::Control& root, const QRect& within);
void putDownKnown(const PaintTarget& t);
void forgetKnown();
// The areas of the device (into areas, emptied first) whose paints, of each
// and of no area round it, put down what changes there from what they
// learnt: their pictures known, the changes of their looks that came round
// kept.
void roundsFollowed(std::vector<QRect>& areas);
// How many paints were made so, without drawing (for the tests).
int paintsFromChanges();
// The pixels such paints put down, and how many paints drew anew and kept
// what changed from the look before (for the benchmark's account of frames).
std::uint64_t pixelsFromChanges();
int changesLearnt();
// The bytes the changes kept for such paints take (for the tests).
std::size_t roundChangeBytes();
// How many times the lists in which paints work out the looks of their
// areas had to grow (for the tests: once they hold a screen's, a paint
// allocates none).
int lookListsGrown();
// How many times a paint worked out anew what it looks at of the screen's
// children (for the tests: the areas of one paint share it).
int screenChildrenWorkedOut();
// How many times a paint worked out the look of one of a screen's children
// (for the tests: a frame of the animation alone works out only those that
// play again).
int screenChildLooksWorkedOut();
// How many paints drew only where something standing still among the clips
// changed, putting down the rest from the changes of before it (for the tests).
int paintsRebuiltInPart();

// A layer's lines are drawn from the coverage each one's stroke was found
// to give the device's pixels, kept for the lines and the transform they
// are drawn through, rather than rasterised at every paint (on by default;
// off: every line is rasterised at every paint, as a reference).
void setLayersFromCoverage(bool on);
// How many lines paints have rasterised so far, to draw them or to find
// their coverage (for the tests of kept coverage).
int layerLinesStroked();
// Forgets the coverage found for every line (for the tests of finding it
// ahead: what an earlier test found for the same lines is found anew).
void forgetLineCoverages();

// The topmost control under a stage point that takes input (visible and
// armed with all its ancestors), the deepest one when they nest; null when
// none. The screen root itself is never hit.
stage::Control* hitTest(const stage::Control& root, QPointF stagePoint);
// The topmost visible control drawn under a stage point, input or not.
stage::Control* topmostDrawnAt(const stage::Control& root, QPointF stagePoint);

// The topmost visible control under a stage point for which accept holds.
stage::Control* pickAt(const stage::Control& root, QPointF stagePoint,
                       const std::function<bool(const stage::Control&)>& accept);

// How far a scroll pane can scroll down: the extent of its children in its
// content coordinates below its own height.
double maxScrollY(const stage::Control& pane);

// A cheap fingerprint of everything on the screen that changes its look.
std::uint64_t lookSignature(const stage::Control& root);
// The same of one control's own look (what it draws and where, and how many
// children it has), without its children's.
std::uint64_t ownLook(const stage::Control& c);
// The same without what its children change of it (how many it has, their
// coming and going): what it draws itself.
std::uint64_t ownDrawing(const stage::Control& c);
// What ownLook and ownDrawing of a control were worked out from, as a walk
// that looks at the same control again and again keeps it: while every
// input stays, they are known without being worked out again.
struct KeptLook {
    static constexpr std::size_t kWords = 26, kTexts = 3;
    // (What is read first comes first.)
    std::uint64_t own = 0, drawing = 0;
    std::uint8_t count = 0;
    bool valid = false;         // the inputs kept are all of them
    bool drawingKnown = false;  // drawing is worked out from them
    std::array<std::uint64_t, kWords> words{};
    std::array<std::string, kTexts> texts;
};
// ownLook(c), from kept when its inputs are as kept there (kept holds c's
// inputs from then on).
std::uint64_t ownLook(const stage::Control& c, KeptLook& kept);
// ownDrawing(c), right after ownLook(c, kept) with nothing changed between.
std::uint64_t ownDrawing(const stage::Control& c, KeptLook& kept);
// ownLook but for its touches and a drawing layer's lines: all else the
// control draws by. A layer whose look changed while this stayed changed
// its lines alone.
std::uint64_t ownLookBesidesLines(const stage::Control& c);
// How many looks ownLook(c, kept) has worked out anew, not known from kept
// (for the tests).
int keptLooksWorkedOutAnew();
// What the control draws of its own, in its local coordinates: its area, its
// text where it reaches past it, a layer's lines; with a margin for
// antialiasing. Empty for a hidden or fully transparent control.
QRectF drawnRect(const stage::Control& c);
// Where a drawing layer's lines drawn now differ from those it was drawn
// with before, on the stage through the layer's transform onto it: what the
// lines between the runs the two share at their start and at their end
// reach, as drawnRect bounds them (empty: the same lines). A pixel no line
// among them reaches is drawn by the same lines in the same order.
QRectF linesChangedArea(const std::vector<stage::Line>& before, const std::vector<stage::Line>& now,
                        const QTransform& onStage);
// The same on the stage, through the control's transform onto it: turned
// artwork reaches no farther than its painted pixels do from its centre
// (a turning wheel covers its disc's square, not its turned frame's), and
// a picture alone, neither turned nor flipped, its area and no more.
QRectF drawnArea(const stage::Control& c, const QTransform& onStage);
// What drawnArea works out for a control wherever it is placed: what it
// draws in its local coordinates, its own area and the artwork it shows;
// and how far a turned picture's painted pixels reach (art::reach, which
// drawnShape leaves to its caller: negative, not looked up or not known). shapeLook fingerprints all that these depend
// on (not where the control is placed, turned or scaled, nor how opaque it
// is but for none at all), so that a control drawn anew in another place or
// pose it showed before need not work them out again.
struct DrawnShape {
    QRectF drawn, local;
    double reach = -1;
    art::Ref art;
};
DrawnShape drawnShape(const stage::Control& c);
// exact: set when the area is the very pixels the control paints once mapped
// onto the device's whole pixels (a picture alone, neither turned nor
// flipped), with no margin round it for antialiasing.
QRectF drawnArea(const stage::Control& c, const QTransform& onStage, const DrawnShape& shape, bool* exact = nullptr);
std::uint64_t shapeLook(const stage::Control& c);

// Text as drawn: a password input's characters masked, carriage returns
// as line breaks.
QString displayText(const stage::Control& c);

}  // namespace ui::qt
