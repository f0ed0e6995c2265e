#include "ui/qt/stage_painter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <limits>
#include <cstdio>
#include <cmath>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ui/qt/art_cache.h"
#include "ui/qt/grid_text.h"
#include "ui/qt/kept_by_use.h"

namespace ui::qt {

using stage::Control;
using stage::Kind;

QColor rgb(std::uint32_t v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

bool isDarkText(std::uint32_t v) {
    const double r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    return 0.299 * r + 0.587 * g + 0.114 * b < 128;
}

QColor fieldFill(const stage::Control& c) { return isDarkText(c.color) ? kWhite : kPanelBlue; }
QColor buttonFill(const stage::Control& c) { return isDarkText(c.color) ? kGold : kPanelBlue; }
QColor buttonEdge(const stage::Control& c) { return isDarkText(c.color) ? QColor(0x8A, 0x65, 0x16) : kGold; }

// ------------------------------------------------------------------ fonts and text
namespace {

// Fonts by style: made once each, not for every text drawn.
const QFont& cachedFont(const stage::TextStyle& s) {
    static std::map<std::tuple<std::string, int, bool>, QFont> fonts;
    const int px = std::max(1, static_cast<int>(std::lround(s.size)));
    auto key = std::make_tuple(s.font, px, s.bold);
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        QFont f(QString::fromStdString(s.font));
        f.setPixelSize(px);
        f.setBold(s.bold);
        it = fonts.emplace(std::move(key), f).first;
    }
    return it->second;
}

}  // namespace

QFont fontOf(const stage::TextStyle& s) { return cachedFont(s); }

namespace {

// A block of text laid out as QPainter::drawText(rect, flags, text) lays it
// out (wrapping at words, aligned in the rectangle, never clipped), kept with
// the control that draws it and made again only when its text, font,
// rectangle or flags change.
struct TextBlock {
    QString text;
    QFont font;
    QRectF rect;
    int flags = 0;
    std::vector<std::pair<QPointF, QList<QGlyphRun>>> lines;  // where each line's glyphs go
    QRectF bounds;                                            // what the lines cover
    // Drawn by the live view at one place after another (a text running
    // across a strip): its glyphs kept as a picture at the device's scale
    // and colour, moved to the whole pixel nearest to each place.
    qreal sx = 0, sy = 0;  // the device's scale of the places counted
    QPointF lastAt;        // where on the device its origin was drawn last
    int moves = 0;         // how often it was drawn at another place
    QImage picture;
    QColor pictureColour;
    QPoint pictureFrom;    // the picture's top left from the origin, in device pixels
    // The picture composed over the rows of a backdrop under it: for that
    // picture, backdrop raster, first row and device format.
    QImage composed;
    qint64 composedOf = 0, composedOver = 0;
    int composedRow = 0;
    QImage::Format composedFormat = QImage::Format_Invalid;
};

// The texts kept laid out (and as shown), about the texts of a day's
// screens: past it, those used least recently go.
constexpr std::size_t kTextsKept = 8192;

// The bytes the moving texts' pictures hold together; past the bound a
// moving text draws its glyphs.
qint64 g_pictureBytes = 0;
constexpr qint64 kPictureBytes = 16 << 20;

void dropPicture(TextBlock& b) {
    g_pictureBytes -= b.picture.sizeInBytes() + b.composed.sizeInBytes();
    b.picture = QImage();
    b.composed = QImage();
    b.moves = 0;
    b.sx = b.sy = 0;
}

int g_textsLaidOut = 0;

// As the painter's own text drawing does it: lines at whole pixels, the
// block aligned in the rectangle, each line aligned on its own.
void layOut(TextBlock& b) {
    ++g_textsLaidOut;
    QString text = b.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const bool wrap = b.flags & Qt::TextWordWrap;
    QTextLayout layout(text, b.font);
    QTextOption option;  // wrapping at words where the width asks for it
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    const QFontMetricsF fm(b.font);
    const qreal leading = fm.leading();
    const qreal lineWidth = wrap ? std::max<qreal>(0, b.rect.width()) : 0x01000000;
    qreal height = -leading, width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(lineWidth);
        height = std::ceil(height + leading);
        l.setPosition(QPointF(0, height));
        height += l.ascent() + l.descent();
        width = std::max(width, l.naturalTextWidth());
    }
    layout.endLayout();
    const QRectF& r = b.rect;
    qreal yoff = 0, xoff = 0;
    if (b.flags & Qt::AlignBottom) yoff = r.height() - height;
    else if (b.flags & Qt::AlignVCenter) yoff = (r.height() - height) / 2;
    if (b.flags & Qt::AlignRight) xoff = r.width() - width;
    else if (b.flags & Qt::AlignHCenter) xoff = (r.width() - width) / 2;
    b.bounds = QRectF(r.x() + xoff, r.y() + yoff, width, height);
    b.lines.clear();
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        qreal x = 0;
        if (b.flags & Qt::AlignHCenter) x = (r.width() - advance) / 2;
        else if (b.flags & Qt::AlignRight) x = r.width() - advance;
        b.lines.emplace_back(QPointF(r.x() + x, r.y() + yoff), line.glyphRuns());
    }
}

TextBlock& textBlock(const Control& owner, int slot, const QString& text, const QFont& font, const QRectF& r,
                     int flags) {
    // By the control that draws it (and which of its texts); a control that
    // is gone leaves an entry that only the same inputs could match, until
    // it is among those used least recently when the bound is passed.
    struct ByOwner {
        std::size_t operator()(const std::pair<const Control*, int>& k) const {
            return std::hash<const void*>()(k.first) ^ (static_cast<std::size_t>(k.second) * 0x9E3779B97F4A7C15ULL);
        }
    };
    static KeptByUse<std::pair<const Control*, int>, TextBlock, ByOwner> blocks(kTextsKept);
    // The lines of what was laid out, by what a layout goes by alone: a
    // control made anew (a picker's day, opened again; one laid out ahead
    // in the like of it) takes those of the same text in the same font and
    // area, as its own layout would make them.
    using Inputs = std::tuple<QString, QFont, qreal, qreal, qreal, qreal, int>;
    struct ByInputs {
        std::size_t operator()(const Inputs& k) const {
            std::size_t h = qHash(std::get<0>(k), qHash(std::get<1>(k)));
            for (const qreal v : {std::get<2>(k), std::get<3>(k), std::get<4>(k), std::get<5>(k)})
                h = h * 0x100000001B3ULL ^ std::hash<qreal>()(v);
            return h ^ static_cast<std::size_t>(std::get<6>(k));
        }
    };
    struct Lines {
        QRectF bounds;
        std::vector<std::pair<QPointF, QList<QGlyphRun>>> lines;  // none: not laid out yet
    };
    static KeptByUse<Inputs, Lines, ByInputs> laidOut(kTextsKept);
    TextBlock& b = blocks.take({&owner, slot}, dropPicture);
    if (b.text != text || b.font != font || b.rect != r || b.flags != flags || (b.lines.empty() && !text.isEmpty())) {
        dropPicture(b);
        b.text = text;
        b.font = font;
        b.rect = r;
        b.flags = flags;
        Lines& known = laidOut.take({text, font, r.x(), r.y(), r.width(), r.height(), flags});
        if (!known.lines.empty()) {
            b.bounds = known.bounds;
            b.lines = known.lines;
        } else {
            layOut(b);
            known = Lines{b.bounds, b.lines};
        }
    }
    return b;
}

}  // namespace

namespace {
void dropLayers();
bool layersSome();
struct RasterAhead;
std::vector<RasterAhead>& rastersAhead();
}  // namespace

namespace {
// Counts the times the artwork changed (what was learnt of it before holds no more).
std::uint64_t artGeneration_ = 0;
}  // namespace

void setArtDirectory(const QString& dir) {
    ++artGeneration_;
    art::setDirectory(dir);
    dropLayers();
    rastersAhead().clear();
}

void setArtDiskCache(const QString& dir) { art::setDiskCache(dir); }

void setArtDiskWrites(bool on) { art::setDiskWrites(on); }

QString artFile(const std::string& skin) {
    return art::directory() + QLatin1Char('/') + QString::fromStdString(skin) + QStringLiteral(".svg");
}

void clearArtCache() {
    ++artGeneration_;
    art::clear();
    dropLayers();
    rastersAhead().clear();
}

// ------------------------------------------------------------------ geometry

namespace {

// The control's area when it shows the artwork a (see localRect).
QRectF areaWith(const Control& c, const art::Ref& a) {
    if (c.width != 0 || c.height != 0) {
        double w = c.width, h = c.height;
        if (w == 0 || h == 0) {
            if (a) {
                QSizeF n = art::naturalSize(a);
                if (w == 0 && n.height() > 0) w = h * n.width() / n.height();
                if (h == 0 && n.width() > 0) h = w * n.height() / n.width();
            }
        }
        return QRectF(0, 0, w, h);
    }
    if (a) return QRectF(QPointF(0, 0), art::naturalSize(a));
    return {};
}

}  // namespace

QRectF localRect(const Control& c) { return areaWith(c, art::resolve(c)); }

namespace {

QTransform localTransformAt(const Control& c, double rotation) {
    QTransform t;
    t.translate(c.x, c.y);
    if (rotation != 0) t.rotate(rotation);
    if (c.scaleX != 1 || c.scaleY != 1) t.scale(c.scaleX, c.scaleY);
    if (c.originX != 0 || c.originY != 0) t.translate(-c.originX, -c.originY);
    return t;
}

}  // namespace

QTransform localTransform(const Control& c) { return localTransformAt(c, c.rotation); }

QTransform stageTransform(const Control& c) {
    QTransform t = localTransform(c);
    for (const Control* a = c.parent(); a; a = a->parent()) {
        if (a->kind() == Kind::ScrollPane) t *= QTransform::fromTranslate(-a->scrollX, -a->scrollY);
        t *= localTransform(*a);
    }
    return t;
}

QPointF stageCentreOf(const Control& c) { return stageTransform(c).map(localRect(c).center()); }

QString displayText(const Control& c) {
    QString t = QString::fromStdString(c.text);
    if (c.kind() == Kind::Input && c.password) return QString(t.size(), QChar(0x2022));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QImage* pictureOf(QPaintDevice* device) {
    if (!device || device->devType() != QInternal::Image) return nullptr;
    QImage* img = static_cast<QImage*>(device);
    if ((img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied) ||
        !img->isDetached())
        return nullptr;
    return img;
}

// ------------------------------------------------------------------ drawing
namespace {

// A control's text as drawn (displayText), kept by the control and made
// again only when its text, or whether it is masked, changes: a text drawn
// at every frame (the lobby's running message) is not decoded and scanned
// anew each time. A control that is gone leaves an entry that only the same
// text matches, and that text is drawn the same.
const QString& shownText(const Control& c) {
    struct Shown {
        std::string source;
        bool masked = false;
        bool made = false;
        QString text;
    };
    static KeptByUse<const Control*, Shown> known(kTextsKept);
    const bool masked = c.kind() == Kind::Input && c.password;
    Shown& s = known.take(&c);
    if (!s.made || s.masked != masked || s.source != c.text) {
        s.source = c.text;
        s.masked = masked;
        s.made = true;
        s.text = displayText(c);
    }
    return s.text;
}

// A picture drawn straight whose rows are each of one colour and fully
// opaque (a strip's background): drawn as fills of its rows, and drawn only
// once what is drawn over it first is known, so that a text running across
// it, composed over those rows, is copied in place and the rows filled only
// around it (a copy a frame, not a fill and the text's blend).
struct Backdrop {
    bool pending = false;
    std::vector<QRgb> rows;                   // each row's colour
    QRect device;                             // where it goes on the device
    qint64 key = 0;                           // the raster's
};

struct Ctx {
    const PaintOptions& opt;
    const QColor* tint;  // inherited colour transform, or null
    const QTransform* parentOnDevice = nullptr;  // where the control drawn sits, when known
    Backdrop* backdrop = nullptr;                // the one not drawn yet, under the control
};

QColor textColour(const Control& c, const Ctx& ctx) { return ctx.tint ? *ctx.tint : rgb(c.color); }

// The largest singular value of the transform's linear part: how far it
// stretches a length at most, whatever its direction.
double largestStretch(const QTransform& t) {
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double sum = a * a + b * b + c * c + d * d;
    // sum^2 - 4 det^2 as a product of two sums of squares: nothing cancels,
    // and a turn (a = d, b = -c) gives exactly 0.
    const double gap = ((a - d) * (a - d) + (b + c) * (b + c)) * ((a + d) * (a + d) + (b - c) * (b - c));
    return std::sqrt((sum + std::sqrt(gap)) / 2);
}

// Whether the artwork in rect is drawn pixel for pixel through t (it only
// moves and scales).
bool straight(const QTransform& t) { return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0; }

// The size of the raster the artwork in rect is drawn from through t (the
// device transform): where t only moves and scales, the whole-pixel
// rectangle nearest to rect. Turned, the raster is made at the transform's
// largest stretch both ways: a size that stays the same whatever the angle
// (under a view stretched unevenly the scale along each turned axis changes
// with it, and every frame of a spin would rasterise anew). Only flipped,
// each axis keeps its own scale.
QSize rasterSize(const QTransform& t, const QRectF& rect, QPoint* from = nullptr) {
    if (straight(t)) {
        const QRectF d = t.mapRect(rect);
        const QPoint at(static_cast<int>(std::lround(d.left())), static_cast<int>(std::lround(d.top())));
        const QPoint to(static_cast<int>(std::lround(d.right())), static_cast<int>(std::lround(d.bottom())));
        if (from) *from = at;
        return {std::clamp(to.x() - at.x(), 1, 4096), std::clamp(to.y() - at.y(), 1, 4096)};
    }
    double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    if (t.type() > QTransform::TxScale) sx = sy = largestStretch(t);
    // The stretch of a turn comes out a hair off its true value (a cosine
    // squared and a sine squared that sum to a little over 1): up to the
    // next pixel only past that, or some angles would ask for a raster a
    // pixel larger than the others and have it made inside a frame.
    constexpr double kHair = 1e-6;
    return {std::clamp(static_cast<int>(std::ceil(rect.width() * sx - kHair)), 1, 4096),
            std::clamp(static_cast<int>(std::ceil(rect.height() * sy - kHair)), 1, 4096)};
}

// Whether every pixel on the raster's edges is fully transparent
// (remembered by the raster).
bool clearEdges(const QImage& img) {
    static std::map<qint64, bool> known;
    if (auto it = known.find(img.cacheKey()); it != known.end()) return it->second;
    bool clear = img.hasAlphaChannel() && img.format() == QImage::Format_ARGB32_Premultiplied;
    const int w = img.width(), h = img.height();
    for (int y = 0; clear && y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        if (y == 0 || y == h - 1) {
            for (int x = 0; clear && x < w; ++x) clear = qAlpha(line[x]) == 0;
        } else {
            clear = qAlpha(line[0]) == 0 && qAlpha(line[w - 1]) == 0;
        }
    }
    if (known.size() > 256) known.clear();
    return known.emplace(img.cacheKey(), clear).first->second;
}

// The painter's transform reset, for pixels put on the device as they
// stand, and set back as it was once they are: what save() and restore()
// do for a copy, with no state of the painter made and dropped for it
// (nothing else of the state may change meanwhile). A painter with a window
// or viewport of its own is saved and restored.
class OnDevice {
public:
    explicit OnDevice(QPainter& p) : p_(p), saved_(p.viewTransformEnabled()) {
        if (saved_) {
            p_.save();
        } else {
            world_ = p_.worldTransform();
            worldOn_ = p_.worldMatrixEnabled();
        }
        p_.resetTransform();
    }
    ~OnDevice() {
        if (saved_) {
            p_.restore();
            return;
        }
        p_.setWorldTransform(world_);
        if (!worldOn_) p_.setWorldMatrixEnabled(false);
    }
    OnDevice(const OnDevice&) = delete;
    OnDevice& operator=(const OnDevice&) = delete;

private:
    QPainter& p_;
    bool saved_;
    QTransform world_;
    bool worldOn_ = true;
};

// The device area that the paint under way on a painter may reach (its
// exposed area, a pixel round): what is copied or filled past it would be
// clipped away, band by band, at a cost for each.
struct Reach {
    const QPainter* painter = nullptr;
    QRect area;
};
Reach g_reach;

// The part of area (device pixels, the painter's transform reset) the paint may reach.
QRect reachOf(const QPainter& p, const QRect& area) {
    QRect r = area;
    if (g_reach.painter == &p) r &= g_reach.area;
    if (p.hasClipping()) r &= p.clipBoundingRect().toAlignedRect();
    return r;
}

// The colour of each row of a fully opaque raster whose rows are each of one
// colour (remembered by the raster); null for any other.
const std::vector<QRgb>* rowColours(const QImage& img) {
    // Remembered in slots by the raster's key (a slot taken by another is
    // only worked out again).
    struct Known {
        qint64 key = 0;
        std::vector<QRgb> rows;
    };
    static Known known[64];
    const qint64 key = img.cacheKey();
    Known& k = known[(static_cast<quint64>(key) * 0x9E3779B97F4A7C15ULL) >> 58];
    if (k.key != key) {
        k.key = key;
        k.rows.clear();
        if (img.format() == QImage::Format_RGB32 && img.width() >= 64) {
            for (int y = 0; y < img.height(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                if (std::any_of(line + 1, line + img.width(), [&](QRgb v) { return v != line[0]; })) {
                    k.rows.clear();
                    break;
                }
                k.rows.push_back(line[0] | 0xFF000000u);
            }
        }
    }
    return k.rows.empty() ? nullptr : &k.rows;
}

// Fills the rows of a backdrop that lie in area (device pixels; the
// painter's transform reset), a fill a run of rows of one colour.
void fillRows(QPainter& p, const Backdrop& b, const QRect& area) {
    const QRect a = area & b.device;
    for (int y = a.top(); y <= a.bottom();) {
        const QRgb colour = b.rows[y - b.device.top()];
        int to = y;  // (at most 64 rows a fill, as a copy's bands)
        while (to < a.bottom() && to - y < 63 && b.rows[to + 1 - b.device.top()] == colour) ++to;
        p.fillRect(QRect(a.left(), y, a.width(), to + 1 - y), QColor::fromRgb(colour));
        y = to + 1;
    }
}

// Draws a backdrop not drawn yet, but where skip (device pixels) will be
// drawn over it whole.
void drawBackdrop(QPainter& p, Backdrop* b, const QRect& skip = {}) {
    if (!b || !b->pending) return;
    b->pending = false;
    // Only what the paint may reach is filled (the painter would walk the
    // rest): of the backdrop, on the device, the painter's transform reset.
    // (Without a clip of the painter's own, it does not hang on the
    // transform: known before it is reset.)
    const auto reachOnDevice = [&] {
        QRect r = reachOf(p, b->device);
        if (const QPaintEngine* e = p.paintEngine())
            if (const QPaintDevice* d = e->paintDevice()) r &= QRect(0, 0, d->width(), d->height());
        return r;
    };
    const bool clipped = p.hasClipping();
    QRect reach = clipped ? QRect() : reachOnDevice();
    // All of it drawn over whole (a running text's picture composed over its
    // rows, at each of its steps): nothing to fill, and no state of the
    // painter to set for it.
    if (!clipped && (reach.isEmpty() || (!skip.isEmpty() && skip.contains(reach)))) return;
    p.save();
    p.resetTransform();
    p.setOpacity(1);
    p.setRenderHint(QPainter::Antialiasing, false);  // (whole pixels: the same fills)
    if (clipped) reach = reachOnDevice();
    const QRect s = skip & reach;
    if (s.isEmpty()) {
        fillRows(p, *b, reach);
    } else {
        for (const QRect& r : QRegion(reach).subtracted(QRegion(s))) fillRows(p, *b, r);
    }
    p.restore();
}

int g_readsIntoDevice = 0;
qint64 g_pixelsCopied = 0;  // see picturePixelsCopied

// The picture being drawn: what opaque artwork drawn after it hides on the
// device, asked of the paint's options when a read from its file needs it.
struct HiddenAfter {
    const std::function<QRegion(const Control&)>* of = nullptr;
    const Control* control = nullptr;
    bool known = false;
    QRegion region;
    const QRegion& get() {
        if (!known) {
            known = true;
            if (of && *of && control) region = (*of)(*control);
        }
        return region;
    }
};
HiddenAfter* g_hiddenAfter = nullptr;

// Reads area of a fully opaque raster read back from the disk cache (kept
// without an alpha channel) from its file straight into the rows of the
// device at at, where drawing it there would copy its pixels as they stand:
// a raster engine's picture of 32-bit pixels, shifted from the painter by
// whole pixels, no opacity; only the pixels the clips leave of it, each
// rectangle of them read on its own (a paint's clip holds the holes of the
// widgets over it). False (the device left as it was, or to be drawn over)
// otherwise.
bool readIntoDevice(QPainter& p, const QPoint& at, const QImage& img, const QRect& area) {
    if (img.format() != QImage::Format_RGB32 || p.opacity() < 1) return false;
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver &&
        p.compositionMode() != QPainter::CompositionMode_Source)
        return false;
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return false;
    QPaintDevice* pd = engine->paintDevice();
    if (!pd || pd->devType() != QInternal::Image) return false;
    const QImage& device = *static_cast<const QImage*>(pd);
    if (device.format() != QImage::Format_RGB32 && device.format() != QImage::Format_ARGB32_Premultiplied) return false;
    const QTransform& t = p.deviceTransform();
    const double dx = std::round(t.dx()), dy = std::round(t.dy());
    if (t.type() > QTransform::TxTranslate || dx != t.dx() || dy != t.dy()) return false;
    const QRect drawn(at, area.size());
    const QRect onDevice = drawn.translated(static_cast<int>(dx), static_cast<int>(dy));
    if (!device.rect().contains(onDevice)) return false;
    QRegion reach(onDevice);
    if (p.hasClipping()) reach &= p.clipRegion().translated(static_cast<int>(dx), static_cast<int>(dy));
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) reach &= system;
    constexpr int kRectanglesRead = 32;  // (more: drawn, through the clip)
    // (Where what is drawn later puts opaque pixels over all it reads; not
    // where that cuts it into more rectangles than are read.)
    if (g_hiddenAfter && !reach.isEmpty()) {
        const QRegion& hidden = g_hiddenAfter->get();
        const QRegion shown = hidden.isEmpty() ? reach : reach - hidden;
        if (shown.isEmpty()) {
            ++g_readsIntoDevice;
            return true;
        }
        if (shown.rectCount() <= kRectanglesRead) reach = shown;
    }
    if (reach.rectCount() > kRectanglesRead) return false;
    // (The engine draws into the same rows, at once: what it drew before is there.)
    uchar* const bits = const_cast<uchar*>(device.constBits());
    for (const QRect& r : reach) {
        uchar* to = bits + qsizetype(r.top()) * device.bytesPerLine() + qsizetype(r.left()) * 4;
        if (!art::readPixels(img, r.translated(area.topLeft() - onDevice.topLeft()), to, device.bytesPerLine()))
            return false;
    }
    ++g_readsIntoDevice;
    return true;
}

// The parts of area of a picture drawn at at that opaque artwork drawn
// after it leaves in sight (the painter moved by whole pixels; else all):
// the few rectangles of them (a frame round a panel's face: its four
// sides), or the one round them all.
std::vector<QRect> shownParts(QPainter& p, const QPoint& at, const QRect& area) {
    if (!g_hiddenAfter) return {area};
    const QTransform& t = p.deviceTransform();
    const double dx = std::round(t.dx()), dy = std::round(t.dy());
    if (t.type() > QTransform::TxTranslate || dx != t.dx() || dy != t.dy()) return {area};
    const QRegion& hidden = g_hiddenAfter->get();
    if (hidden.isEmpty()) return {area};
    const QRect onDevice = QRect(at, area.size()).translated(static_cast<int>(dx), static_cast<int>(dy));
    const QRegion shown = QRegion(onDevice) - hidden;
    constexpr int kPartsDrawn = 8;  // (more: the one round them)
    std::vector<QRect> parts;
    const auto inArea = [&](const QRect& r) {
        return QRect(area.topLeft() + (r.topLeft() - onDevice.topLeft()), r.size());
    };
    if (shown.rectCount() > kPartsDrawn) {
        parts.push_back(inArea(shown.boundingRect()));
    } else {
        for (const QRect& r : shown) parts.push_back(inArea(r));
    }
    return parts;
}

// Draws area of a raster read back from the disk cache at at, from its file
// (straight into the device where it can, else a few rows at a time through
// a small buffer: the same pixels drawn the same way), so that none of the
// file's pages stay in the process's memory: the login screen's background
// alone is 3.6 MB of them. False for a raster made in memory.
bool drawFromFile(QPainter& p, const QPoint& at, const QImage& img, const QRect& whole) {
    if (!art::onDisk(img) || whole.isEmpty()) return false;
    const QImage* copy = art::keptPixels(img);
    if (!copy && readIntoDevice(p, at, img, whole)) return true;
    // Only what opaque artwork drawn later leaves in sight (a picture under
    // a panel: none; a page's backdrop round its panel: the frame round it).
    bool drawn = false;
    for (const QRect& area : shownParts(p, at, whole)) {
        const QPoint to = at + (area.topLeft() - whole.topLeft());
        // (Read into memory ahead: drawn from there.)
        if (copy) {
            p.drawImage(to, *copy, area);
            g_pixelsCopied += qint64(area.width()) * area.height();
            continue;
        }
        constexpr qsizetype kBufferBytes = 128 * 1024;
        const qsizetype rowBytes = qsizetype(area.width()) * 4;
        const int rows = static_cast<int>(std::clamp<qsizetype>(kBufferBytes / rowBytes, 1, area.height()));
        thread_local std::vector<uchar> buffer;
        buffer.resize(static_cast<std::size_t>(rows * rowBytes));
        for (int y = 0; y < area.height(); y += rows) {
            const QRect part(area.left(), area.top() + y, area.width(), std::min(rows, area.height() - y));
            if (!art::readPixels(img, part, buffer.data(), rowBytes)) {
                // (Nothing drawn yet: the caller draws it all.)
                if (y == 0 && !drawn) return false;
                p.drawImage(to + QPoint(0, y), img, QRect(part.topLeft(), area.bottomRight()));
                break;
            }
            p.drawImage(to + QPoint(0, y), QImage(buffer.data(), part.width(), part.height(), rowBytes, img.format()));
        }
        drawn = true;
    }
    return true;
}

// A picture copied pixel for pixel (the painter's transform reset), at at,
// in bands of 64 rows: where the painter's clip is not one rectangle the
// copy goes through its rows' spans, and the painter hands more than about a
// hundred of them to the application's thread pool and waits for it there
// (the other thread's wake-up comes late on a busy machine).
void copyImage(QPainter& p, const QPoint& from, const QImage& img, const QRect& whole) {
    // Only the rows and columns the paint may reach (a small area of a
    // screen-sized picture: a band or two, not a call for every band).
    const QRect shown = reachOf(p, QRect(from, whole.size()));
    if (shown.isEmpty()) return;
    const QRect part(whole.topLeft() + (shown.topLeft() - from), shown.size());
    const QPoint at = shown.topLeft();
    constexpr int kBand = 64;
    for (int y = part.top(); y <= part.bottom(); y += kBand) {
        const QRect band(part.left(), y, part.width(), std::min(kBand, part.bottom() + 1 - y));
        const QPoint bandAt = at + QPoint(0, y - part.top());
        if (drawFromFile(p, bandAt, img, band)) continue;
        // (Only what opaque artwork drawn later leaves in sight.)
        for (const QRect& r : shownParts(p, bandAt, band)) {
            p.drawImage(bandAt + (r.topLeft() - band.topLeft()), img, r);
            g_pixelsCopied += qint64(r.width()) * r.height();
        }
    }
}
void copyImage(QPainter& p, const QPoint& at, const QImage& img) { copyImage(p, at, img, img.rect()); }

// A picture drawn through a turn, in bands of a few rows: the painter hands
// a fill of more than about a hundred spans (a row each, more where its
// edges are smoothed) to the application's thread pool and waits for it
// there, and the other thread's wake-up comes late on a busy machine.
void drawInBands(QPainter& p, const QImage& img, const QRectF& rect, int rows) {
    const QTransform world = p.transform();
    const QRect box = world.mapRect(rect).toAlignedRect();
    if (box.height() <= rows) {
        p.drawImage(rect, img);
        return;
    }
    for (int y = box.top(); y <= box.bottom(); y += rows) {
        p.save();
        p.resetTransform();
        p.setClipRect(QRect(box.left(), y, box.width(), rows), Qt::IntersectClip);
        p.setTransform(world);
        p.drawImage(rect, img);
        p.restore();
    }
}

// A picture whose outermost pixels are clear (a wheel in its square) looks
// the same with its turned frame's edges left unsmoothed, and is drawn at
// half the cost.
void drawImageTurned(QPainter& p, const QImage& img, const QRectF& rect) {
    if (clearEdges(img) && p.testRenderHint(QPainter::Antialiasing)) {
        p.setRenderHint(QPainter::Antialiasing, false);
        drawInBands(p, img, rect, 64);
        p.setRenderHint(QPainter::Antialiasing, true);
    } else {
        drawInBands(p, img, rect, p.testRenderHint(QPainter::Antialiasing) ? 16 : 64);
    }
}

// A picture drawn through a turn takes the colours of each row of its turned
// frame from where that row's run of pixels starts and ends: a clip that
// cuts into the frame from a side starts or ends the runs there, and a few
// pixels come out other than the whole frame drawn gives them (a part of the
// screen painted again against all of it). Where the paint reaches only a
// part of the frame's width, the rows it reaches are drawn whole into a
// picture of their own, which is copied.
void drawTurnedAsWhole(QPainter& p, const QImage& img, const QRectF& rect) {
    const QTransform t = p.deviceTransform();
    const QRect box = t.mapRect(rect).toAlignedRect();
    p.save();
    p.resetTransform();
    QRect reach = reachOf(p, box);
    if (const QPaintEngine* engine = p.paintEngine(); engine && !engine->systemClip().isEmpty())
        reach &= engine->systemClip().boundingRect();
    p.restore();
    if (reach.isEmpty()) return;
    const bool cut = reach.left() > box.left() || reach.right() < box.right();
    if (!cut || p.opacity() < 1 || p.compositionMode() != QPainter::CompositionMode_SourceOver) {
        drawImageTurned(p, img, rect);
        return;
    }
    const QRect rows(box.left(), reach.top(), box.width(), reach.height());
    thread_local std::vector<uchar> buffer;
    const qsizetype rowBytes = qsizetype(rows.width()) * 4;
    buffer.assign(static_cast<std::size_t>(rowBytes * rows.height()), 0);
    QImage part(buffer.data(), rows.width(), rows.height(), rowBytes, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter ip(&part);
        ip.setRenderHints(p.renderHints());
        ip.setTransform(t * QTransform::fromTranslate(-rows.left(), -rows.top()));
        drawImageTurned(ip, img, rect);
    }
    const OnDevice onDevice(p);
    copyImage(p, rows.topLeft(), part);
}

// A turned picture is drawn through its transform frame by frame while it
// turns. It is also turned ahead, into a picture of its own, between frames
// and never inside one: the next turn foreseen while it turns in a steady
// way (a spin: its angles at the same or an evenly changing step), its place
// as it stands once it stopped so (a wheel come to rest), or once it has
// stood still for kStillMs or been drawn again as it was; and where its
// control's turn is known to end. A paint at a transform turned ahead copies
// that picture, pixel for pixel the same as the turned draw.
constexpr int kStillMs = 100;
constexpr int kPauseMs = 2;

// A picture turned ahead, for one transform; made row by row.
struct Ahead {
    QTransform turn;
    QImage image;
    int rows = 0;
    bool made = false;
    QPoint at;
};

struct Turned {
    QRectF rect;
    QImage source;  // the raster (shared, not copied)
    QPainter::RenderHints hints;
    // Drawn last: at this transform, then.
    QTransform transform;
    qint64 drawnAt = 0;
    // Its control's last angles drawn one after another (the latest last),
    // turned within the same parent transform.
    QTransform parent;
    double angles[3] = {0, 0, 0};
    int count = 0;
    bool foreseenLast = false;  // the latest was the turn foreseen
    int guesses = 0;            // turns foreseen in a row that did not come
    // Turned ahead for the next paint.
    bool ahead = false;
    bool foreseen = false;  // for a turn to come (not the place it stands at)
    Ahead next;
    // The one turned ahead before it (drawn again at the same turn: copied).
    Ahead last;
    // Turned ahead for where the turn ends.
    bool ending = false;
    Ahead end;
    // The turn its control told its next frame gives it, and since when.
    double told = std::numeric_limits<double>::quiet_NaN();
    qint64 toldAt = 0;
};

int g_turnsInPaints = 0;

std::map<const QImage*, Turned>& turnedPictures() {
    static std::map<const QImage*, Turned> pictures;
    return pictures;
}

QElapsedTimer& turnClock() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock;
}

// Close enough that no pixel of a picture drawn through one differs from
// the other's (sample places a ten-thousandth of a pixel apart at most).
bool nearly(const QTransform& a, const QTransform& b) {
    const auto close = [](double x, double y, double by) { return std::abs(x - y) <= by; };
    return a.type() == b.type() && close(a.m11(), b.m11(), 1e-7) && close(a.m12(), b.m12(), 1e-7) &&
           close(a.m21(), b.m21(), 1e-7) && close(a.m22(), b.m22(), 1e-7) && close(a.dx(), b.dx(), 1e-4) &&
           close(a.dy(), b.dy(), 1e-4) && a.m13() == b.m13() && a.m23() == b.m23() && a.m33() == b.m33();
}

// The picture to turn ahead for the next paint is the one for this
// transform from now on.
void turnAheadFor(Turned& k, const QTransform& t, bool foreseen) {
    k.foreseen = foreseen;
    if (k.ahead && nearly(k.next.turn, t)) return;
    k.ahead = true;
    // (The one kept of before is the picture drawn last, where it is one of
    // the two: the same frame painted again copies it.)
    if (k.next.made && !(k.last.made && nearly(k.last.turn, k.transform))) k.last = k.next;
    if (k.ending && k.end.made && nearly(k.end.turn, t)) {
        k.next = k.end;  // (the turn came to its end: made already)
        return;
    }
    k.next = Ahead{};
    k.next.turn = t;
}

// One more of its control's angles drawn one after another (the last three kept).
void noteAngle(Turned& k, double angle) {
    if (k.count == 3) {
        k.angles[0] = k.angles[1];
        k.angles[1] = k.angles[2];
        k.count = 2;
    }
    k.angles[k.count++] = angle;
}

// The next strip of a picture made a strip at a time (rows from row on, at
// most rows of them), cleared, with ip clipped to it.
QRect beginStrip(QPainter& ip, const QImage& img, int row, int rows, QPainter::RenderHints hints,
                 const QColor& under = QColor()) {
    const QRect strip(0, row, img.width(), std::min(rows, img.height() - row));
    ip.setCompositionMode(QPainter::CompositionMode_Source);
    ip.fillRect(strip, under.isValid() ? under : QColor(Qt::transparent));
    ip.setCompositionMode(QPainter::CompositionMode_SourceOver);
    ip.setClipRect(strip);
    ip.setRenderHints(hints);
    return strip;
}

// Makes the next rows of a picture of k turned ahead (a few at a time, so
// that no turn of the loop takes long); made once the last are.
void keepSome(const Turned& k, Ahead& a) {
    constexpr int kRows = 128;  // a few tenths of a millisecond each for a wheel
    if (a.image.isNull()) {
        const QRect box = a.turn.mapRect(k.rect).toAlignedRect();
        a.at = box.topLeft();
        a.image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        a.rows = 0;
    }
    QPainter ip(&a.image);
    const QRect strip = beginStrip(ip, a.image, a.rows, kRows, k.hints);
    ip.setTransform(a.turn * QTransform::fromTranslate(-a.at.x(), -a.at.y()));
    drawImageTurned(ip, k.source, k.rect);
    a.rows += strip.height();
    a.made = a.rows >= a.image.height();
}

// A raster that a control's next turn, as it tells it, or the end of its
// turn needs at another size than the one it is drawn from now: a picture
// drawn straight is rastered at the whole pixels nearest to its area, one
// drawn turned at its transform's largest stretch both ways, and the two
// round apart (a wheel that stands square and starts to turn, or that comes
// to rest square); or the picture of a hidden control that shows soon
// (Control::showsSoon). Made between frames (the latter a strip at a time),
// not inside the frame that first draws it.
struct RasterAhead {
    std::string skin;
    int pose = 1;
    QSize size;
    bool tinted = false;
    QRgb tint = 0;
    // The control that shows soon, for such a picture: it is dropped once
    // the control is gone, shows, or no longer shows soon.
    std::weak_ptr<const Control> shows;
    bool forShowing = false;
    bool operator==(const RasterAhead& o) const {
        return skin == o.skin && pose == o.pose && size == o.size && tinted == o.tinted && tint == o.tint;
    }
};

std::vector<RasterAhead>& rastersAhead() {
    static std::vector<RasterAhead> due;
    return due;
}

// Whether a raster due is needed still.
bool stillDue(const RasterAhead& r) {
    if (!r.forShowing) return true;
    const std::shared_ptr<const Control> c = r.shows.lock();
    return c && c->showsSoon && !c->visible;
}

// Makes the next strip of the first raster due; false when none is.
bool rasterSome() {
    constexpr int kRows = 96;  // a few tenths of a millisecond for a wheel's light
    auto& due = rastersAhead();
    while (!due.empty()) {
        const RasterAhead& r = due.front();
        const art::Ref a = art::resolve(r.skin, r.pose);
        const QColor tint = QColor::fromRgba(r.tint);
        const QColor* tinted = r.tinted ? &tint : nullptr;
        if (!a || !stillDue(r)) {
            art::dropRows(a, r.size.width(), r.size.height(), tinted);
            due.erase(due.begin());
            continue;
        }
        if (art::kept(a, r.size.width(), r.size.height(), tinted)) {
            due.erase(due.begin());
            continue;
        }
        // A turn's raster is made whole: its first frame comes soon after
        // it is asked for, the stop a shown picture waits for comes later.
        if (!r.forShowing) {
            art::raster(a, r.size.width(), r.size.height(), tinted);
            due.erase(due.begin());
        } else if (art::rasterRows(a, r.size.width(), r.size.height(), tinted, kRows)) {
            due.erase(due.begin());
        }
        return true;
    }
    return false;
}

// Asks for a raster ahead (the oldest of many dropped).
void askAhead(RasterAhead r);

void betweenFrames(int ms);

// Asks for the rasters that c's next turn and the end of its turn need,
// where they are of another size than size (c's artwork in rect, drawn
// through parent, its parent's transform onto the device).
void rasterAheadOfTurns(const Control& c, const QTransform& parent, const art::Ref& a, const QRectF& rect,
                        const QSize& size, const QColor* tint) {
    for (const double angle : {c.turnNext, c.turnEndsAt}) {
        if (!std::isfinite(angle)) continue;
        const QSize other = rasterSize(localTransformAt(c, angle) * parent, rect);
        if (other == size || other.isEmpty() || art::kept(a, other.width(), other.height(), tint)) continue;
        askAhead(RasterAhead{c.skin, c.pose(), other, tint != nullptr, tint ? tint->rgba() : 0, {}, false});
    }
}

void askAhead(RasterAhead r) {
    auto& due = rastersAhead();
    if (std::find(due.begin(), due.end(), r) != due.end()) return;
    if (due.size() >= 16) due.erase(due.begin());
    due.push_back(std::move(r));
    betweenFrames(kPauseMs);
}

// After a pause, makes what is to be ready for the next frames, a little at
// a time: the rasters that turns to come need, the layers under a turning
// picture, then the pictures turned ahead; pictures that turn with no turn
// foreseen are looked at again once they may have stood still.
QPointer<QTimer>& betweenFramesTimer() {
    static QPointer<QTimer> timer;
    return timer;
}

void betweenFrames(int ms) {
    if (!QCoreApplication::instance()) return;  // (no event loop: drawn turned each time)
    QPointer<QTimer>& timer = betweenFramesTimer();
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QTimer* t = timer;
        QObject::connect(timer, &QTimer::timeout, [t] {
            // The next part after a pause, so that the loop is seen idle
            // between them (what runs without a break counts as one frame).
            // First the pictures turned ahead for the turns foreseen (a spin's
            // next frame, which comes in a frame's time: a wheel drawn
            // through its turn costs that frame more than the layers under
            // it drawn as they are), then those layers.
            if (rasterSome()) {
                t->start(kPauseMs);
                return;
            }
            const qint64 now = turnClock().elapsed();
            for (auto& [key, k] : turnedPictures()) {
                if (!k.ahead || !k.foreseen || k.next.made || now - k.drawnAt >= 10 * kStillMs) continue;
                keepSome(k, k.next);
                t->start(kPauseMs);
                return;
            }
            if (layersSome()) {
                t->start(kPauseMs);
                return;
            }
            qint64 lookAgain = -1;
            for (auto& [key, k] : turnedPictures()) {
                if (now - k.drawnAt >= 10 * kStillMs) continue;  // most likely gone from the screen
                if (!k.ahead) {
                    if (now - k.drawnAt < kStillMs / 2) {  // turning still
                        const qint64 at = k.drawnAt + kStillMs - now;
                        if (lookAgain < 0 || at < lookAgain) lookAgain = at;
                        continue;
                    }
                    turnAheadFor(k, k.transform, false);  // it stood still
                }
                if (k.next.made) continue;
                keepSome(k, k.next);
                t->start(kPauseMs);
                return;
            }
            // Where turns end, early between two paints (then the loop is
            // idle for long).
            for (auto& [key, k] : turnedPictures()) {
                if (!k.ending || k.end.made) continue;
                if (now - k.drawnAt >= 20) continue;  // (the next paint asks again)
                keepSome(k, k.end);
                t->start(kPauseMs);
                return;
            }
            if (lookAgain >= 0) t->start(static_cast<int>(std::max<qint64>(kPauseMs, lookAgain)));
        });
    }
    if (!timer->isActive() || timer->remainingTime() > ms) timer->start(ms);
}

// Draws img in rect turned through the painter's transform (as it stands
// when straight: only moved and scaled), from the picture turned ahead when
// that was for it. c: the control it draws, parent: its parent's transform
// onto the device (both null: nothing of its turn is foreseen).
void drawTurned(QPainter& p, const QImage& img, const QRectF& rect, bool straightNow, const Control* c,
                const QTransform* parent, const QPoint& from) {
    auto& turned = turnedPictures();
    const QTransform& t = p.deviceTransform();
    auto found = turned.find(&img);
    const bool known = found != turned.end() && found->second.rect == rect &&
                       found->second.source.cacheKey() == img.cacheKey() && found->second.hints == p.renderHints();
    if (!known) {
        if (turned.size() > 64) turned.clear();  // pictures gone from the raster cache
        Turned& k = turned[&img];
        k = Turned{};
        k.rect = rect;
        k.source = img;
        k.hints = p.renderHints();
        k.transform = t;
        found = turned.find(&img);
    }
    Turned& k = found->second;
    const bool same = known && k.transform == t;
    if (straightNow) {
        const OnDevice onDevice(p);
        copyImage(p, from, img);
    } else if (const Ahead* a = k.next.made && nearly(k.next.turn, t)   ? &k.next
                                : k.last.made && nearly(k.last.turn, t)   ? &k.last
                                : k.ending && k.end.made && nearly(k.end.turn, t) ? &k.end
                                                                                   : nullptr) {
        const OnDevice onDevice(p);
        copyImage(p, a->at, a->image);
    } else {
        ++g_turnsInPaints;
        drawTurnedAsWhole(p, img, rect);
    }
    k.drawnAt = turnClock().elapsed();
    if (c && parent && std::isfinite(c->turnEndsAt)) {
        const QTransform e = localTransformAt(*c, c->turnEndsAt) * *parent;
        if (!k.ending || !nearly(k.end.turn, e)) {
            k.ending = true;
            k.end = Ahead{};
            k.end.turn = e;
        }
    } else {
        k.ending = false;
    }
    // Where its next frame turns it, as its control tells (a spin's frames
    // come far more often than once in kStillMs: an older word is stale).
    QTransform toldTurn;
    bool toldNext = false;
    if (c && parent && std::isfinite(c->turnNext)) {
        if (c->turnNext != k.told) {
            k.told = c->turnNext;
            k.toldAt = k.drawnAt;
        }
        if (k.drawnAt - k.toldAt < kStillMs) {
            toldTurn = localTransformAt(*c, c->turnNext) * *parent;
            toldNext = !nearly(toldTurn, t);
        }
    } else if (k.ending && c->rotation != c->turnEndsAt && std::isfinite(k.told) && k.drawnAt - k.toldAt < kStillMs) {
        // It told each next frame of its turn and tells none now, short of
        // where the turn ends: the next frame puts it there (a spin's stop).
        toldTurn = k.end.turn;
        toldNext = !nearly(toldTurn, t);
    }
    if (same && toldNext) {
        turnAheadFor(k, toldTurn, true);
        betweenFrames(kPauseMs);
        return;
    }
    if (same) {
        // Drawn again as it was (a wheel at rest under an animation round
        // it): it stands still, and is kept from the next pause on.
        k.guesses = 0;
        turnAheadFor(k, t, false);
        betweenFrames(kPauseMs);
        return;
    }
    const bool cameAsForeseen = k.ahead && k.foreseen && nearly(k.next.turn, t);
    k.transform = t;
    if (!c || !parent || (k.count > 0 && k.parent != *parent)) k.count = 0;
    if (parent) k.parent = *parent;
    const bool stopped = k.foreseenLast && !cameAsForeseen;
    k.foreseenLast = cameAsForeseen;
    if (!c || !parent) {
        k.ahead = false;
        betweenFrames(kStillMs);
        return;
    }
    if (toldNext) {
        noteAngle(k, c->rotation);
        k.guesses = 0;
        turnAheadFor(k, toldTurn, true);
        betweenFrames(kPauseMs);
        return;
    }
    if (stopped) {
        // A steady turn broke off (a spin come to its place): most likely it
        // stands there now.
        k.count = 0;
        k.angles[k.count++] = c->rotation;
        turnAheadFor(k, t, false);
        betweenFrames(kPauseMs);
        return;
    }
    noteAngle(k, c->rotation);
    if (cameAsForeseen) k.guesses = 0;
    if (k.count == 3 && k.guesses < 2) {
        // The next angle of a turn whose step changes evenly (or not at all).
        if (!cameAsForeseen) ++k.guesses;
        const double next = 3 * k.angles[2] - 3 * k.angles[1] + k.angles[0];
        turnAheadFor(k, localTransformAt(*c, next) * *parent, true);
        betweenFrames(kPauseMs);
        return;
    }
    k.ahead = false;
    betweenFrames(kStillMs);
}

// The artwork in rect. Where the painter only moves and scales, it is drawn
// pixel for pixel at the whole-pixel rectangle nearest to rect (its raster
// made at that size); turned or flipped, its raster is drawn transformed.
// c and parent as for drawTurned.
void drawArt(QPainter& p, const art::Ref& a, const QRectF& rect, const QColor* tint, const Control* c = nullptr,
             const QTransform* parent = nullptr, Backdrop* later = nullptr) {
    if (rect.isEmpty()) return;
    const QTransform& t = p.deviceTransform();
    QPoint from;
    const QSize size = rasterSize(t, rect, &from);
    const QImage* img = art::raster(a, size.width(), size.height(), tint);
    if (!img) return;
    if (c && parent) rasterAheadOfTurns(*c, *parent, a, rect, size, tint);
    const bool straightNow = straight(t);
    // (A turning picture that passes a quarter turn counts in its turn, as
    // does one that comes round to a whole turn with its next turn told:
    // that turn is made ahead from this frame as from any other.)
    if (straightNow && !(c && (c->rotation != 0 || std::isfinite(c->turnNext)) && turnedPictures().count(img))) {
        if (const std::vector<QRgb>* rows = later && p.opacity() >= 1 ? rowColours(*img) : nullptr) {
            *later = Backdrop{true, *rows, QRect(from, img->size()), img->cacheKey()};
            return;  // drawn once what goes over it first is known
        }
        const OnDevice onDevice(p);
        copyImage(p, from, *img);
        return;
    }
    drawTurned(p, *img, rect, straightNow, c, parent, from);
}

// Where a control's text goes and how: the rectangle and flags given to its layout.
std::pair<QRectF, int> textPlace(const QRectF& r, const stage::TextStyle& style, int vAlign) {
    const int h = style.centred ? Qt::AlignHCenter : Qt::AlignLeft;
    if (r.isEmpty()) return {QRectF(2, 2, 0, 0), h | Qt::AlignTop | Qt::TextDontClip};
    return {r.adjusted(2, 2, -2, -2), h | vAlign | Qt::TextWordWrap | Qt::TextDontClip};
}

TextBlock& textOf(const Control& owner, const QRectF& r, const QString& text, const stage::TextStyle& style,
                  int vAlign) {
    const auto [place, flags] = textPlace(r, style, vAlign);
    return textBlock(owner, vAlign, text, cachedFont(style), place, flags);
}

// A text the live view draws at another place time after time is drawn from
// a picture of its glyphs (made at the device's scale and the text's colour,
// again when either changes, and when the text, its font or its box change),
// put at the whole pixel nearest to its place: a copy, not every glyph
// placed and blended anew. False: its glyphs are to be drawn.
// under: a backdrop not drawn yet under the text, whose rows the picture is
// composed over where it lies on them, so that it is copied there and the
// backdrop filled only around it.
bool drawMoving(QPainter& p, TextBlock& b, const QColor& colour, Backdrop* under) {
    const QTransform& t = p.deviceTransform();
    if (!straight(t) || b.lines.empty()) return false;
    const QPointF at(t.dx(), t.dy());
    if (t.m11() != b.sx || t.m22() != b.sy) {
        dropPicture(b);
        b.sx = t.m11();
        b.sy = t.m22();
        b.lastAt = at;
        return false;
    }
    if (at != b.lastAt) {
        b.lastAt = at;
        if (b.moves < 2) ++b.moves;
    }
    if (b.moves < 2) return false;
    if (b.picture.isNull() || b.pictureColour != colour) {
        // What the text draws (drawnRect's area of it), in device pixels from its origin.
        const QRect d = QTransform::fromScale(b.sx, b.sy).mapRect(b.bounds.adjusted(-2, -2, 2, 2)).toAlignedRect();
        const qint64 bytes = 4LL * d.width() * d.height();
        g_pictureBytes -= b.picture.sizeInBytes() + b.composed.sizeInBytes();
        b.picture = QImage();
        b.composed = QImage();
        if (d.isEmpty() || d.width() > 4096 || d.height() > 4096 || g_pictureBytes + bytes > kPictureBytes) return false;
        QImage img(d.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter ip(&img);
        ip.setRenderHints(p.renderHints());
        ip.translate(-d.left(), -d.top());
        ip.scale(b.sx, b.sy);
        ip.setPen(colour);
        for (const auto& [lineAt, runs] : b.lines)
            for (const QGlyphRun& run : runs) ip.drawGlyphRun(lineAt, run);
        ip.end();
        b.picture = std::move(img);
        b.pictureColour = colour;
        b.pictureFrom = d.topLeft();
        g_pictureBytes += b.picture.sizeInBytes();
    }
    const QRect to(QPoint(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y()))) + b.pictureFrom,
                   b.picture.size());
    const QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const QRect shown = device ? to & QRect(0, 0, device->width(), device->height()) : QRect();
    // On the backdrop's rows all that shows of it (what lies off them is
    // off the device), blended as the device would blend it.
    if (under && under->pending && !shown.isEmpty() && under->device.contains(shown) && p.opacity() >= 1 &&
        p.compositionMode() == QPainter::CompositionMode_SourceOver && to.top() >= under->device.top() &&
        to.bottom() <= under->device.bottom()) {
        // All the backdrop's rows, and a margin of them each side, so that
        // what the last step uncovered comes with it.
        constexpr int kMargin = 16;
        const int row = to.top() - under->device.top();
        const QRect with(to.left() - kMargin, under->device.top(), to.width() + 2 * kMargin, under->device.height());
        if (b.composed.isNull() || b.composedOf != b.picture.cacheKey() || b.composedOver != under->key ||
            b.composedRow != row) {
            g_pictureBytes -= b.composed.sizeInBytes();
            b.composed = QImage();
            if (g_pictureBytes + 4LL * with.width() * with.height() <= kPictureBytes) {
                QImage img(with.size(), QImage::Format_RGB32);
                for (int y = 0; y < img.height(); ++y) {
                    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                    std::fill(line, line + img.width(), under->rows[y]);
                }
                QPainter ip(&img);
                ip.drawImage(QPoint(kMargin, row), b.picture);
                ip.end();
                b.composed = std::move(img);
                b.composedOf = b.picture.cacheKey();
                b.composedOver = under->key;
                b.composedRow = row;
                g_pictureBytes += b.composed.sizeInBytes();
            }
        }
        if (!b.composed.isNull()) {
            const QRect part = with & under->device & QRect(0, 0, device->width(), device->height());
            drawBackdrop(p, under, part);
            const OnDevice onDevice(p);
            copyImage(p, part.topLeft(), b.composed, part.translated(-with.topLeft()));
            return true;
        }
    }
    drawBackdrop(p, under);
    const OnDevice onDevice(p);
    p.drawImage(to.topLeft(), b.picture);
    return true;
}

// How a text or a button lays out what it reads: a button centred across
// it and in its middle, a text from its top.
struct LabelLayout {
    stage::TextStyle style;
    int vAlign;
};
LabelLayout labelLayout(const Control& c) {
    LabelLayout l{c.style, Qt::AlignTop};
    if (c.kind() == Kind::Button) {
        l.style.centred = true;
        l.vAlign = Qt::AlignVCenter;
    }
    return l;
}

void drawTextBlock(QPainter& p, const Control& owner, const QRectF& r, const QString& text,
                   const stage::TextStyle& style, const QColor& colour, int vAlign, bool moving = false,
                   Backdrop* under = nullptr) {
    if (text.isEmpty()) {
        drawBackdrop(p, under);
        return;
    }
    TextBlock& b = textOf(owner, r, text, style, vAlign);
    if (moving && drawMoving(p, b, colour, under)) return;
    drawBackdrop(p, under);
    p.setPen(colour);
    for (const auto& [at, runs] : b.lines)
        for (const QGlyphRun& run : runs) p.drawGlyphRun(at, run);
}

void drawPanel(QPainter& p, const QRectF& r, const QColor& fill, const QColor& edge, double radius) {
    if (r.isEmpty()) return;
    p.setPen(QPen(edge, 2));
    p.setBrush(fill);
    const double rr = std::min({radius, r.width() / 2, r.height() / 2});
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), rr, rr);
}

void drawBox(QPainter& p, const QRectF& r, const Control& c) {
    if (!c.skin.empty() && art::resolve(c)) return;  // the artwork is the box
    const QColor fill = fieldFill(c);
    drawPanel(p, r, c.takesInput() ? fill : fill.darker(115), kGold, 4);
}

void drawInput(QPainter& p, const Control& c, const QRectF& r, const Ctx& ctx) {
    drawBox(p, r, c);
    drawTextBlock(p, c, r.adjusted(4, 0, -4, 0), shownText(c), c.style, textColour(c, ctx), Qt::AlignVCenter);
}

void drawArrow(QPainter& p, const QRectF& box, bool up) {
    QPainterPath path;
    const QPointF m = box.center();
    const double w = std::min(box.width(), box.height()) * 0.3;
    if (up) {
        path.moveTo(m.x() - w, m.y() + w / 2);
        path.lineTo(m.x() + w, m.y() + w / 2);
        path.lineTo(m.x(), m.y() - w / 2);
    } else {
        path.moveTo(m.x() - w, m.y() - w / 2);
        path.lineTo(m.x() + w, m.y() - w / 2);
        path.lineTo(m.x(), m.y() + w / 2);
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawPath(path);
}

void drawDropdown(QPainter& p, const Control& c, const QRectF& r, const Ctx& ctx) {
    drawBox(p, r, c);
    QString t;
    if (c.selectedItem >= 0 && c.selectedItem < static_cast<int>(c.items.size()))
        t = QString::fromStdString(c.items[c.selectedItem]);
    const double aw = std::min(r.height(), r.width() / 3);
    drawTextBlock(p, c, QRectF(r.x() + 4, r.y(), r.width() - aw - 8, r.height()), t, c.style, textColour(c, ctx),
                  Qt::AlignVCenter);
    drawArrow(p, QRectF(r.right() - aw, r.y(), aw, r.height()), false);
}

void drawStepper(QPainter& p, const Control& c, const QRectF& r, const Ctx& ctx) {
    drawBox(p, r, c);
    const double aw = std::min(r.height(), r.width() / 3);
    drawTextBlock(p, c, QRectF(r.x() + 4, r.y(), r.width() - aw - 8, r.height()), stepperText(c), c.style,
                  textColour(c, ctx), Qt::AlignVCenter);
    drawArrow(p, QRectF(r.right() - aw, r.y(), aw, r.height() / 2), true);
    drawArrow(p, QRectF(r.right() - aw, r.y() + r.height() / 2, aw, r.height() / 2), false);
}

// A grid's cell text, drawn as QPainter::drawText draws it in the cell's
// rectangle with those flags (clipped to it where it reaches out of it),
// from its lines laid out once and kept while its text, font and rectangle
// stay: the grid drawn again, or first drawn after its texts were drawn
// ahead, lays none of them out. slot: which of the grid's texts.
void drawCellText(QPainter& p, const Control& grid, int slot, const QRectF& cell, int flags, const QString& text) {
    if (text.isEmpty()) return;
    // (Past the slots of the grid's own texts, those of textOf.)
    constexpr int kCellSlots = 1 << 20;
    TextBlock& b = textBlock(grid, kCellSlots + slot, text, p.font(), cell, flags);
    const bool clip = !cell.contains(b.bounds);
    if (clip) {
        p.save();
        p.setClipRect(cell, Qt::IntersectClip);
    }
    for (const auto& [at, runs] : b.lines)
        for (const QGlyphRun& run : runs) p.drawGlyphRun(at, run);
    if (clip) p.restore();
}

// The grid's lines drawn: its header and the rows that fit in r.
int gridLinesIn(const Control& c, const QRectF& r) {
    const double rh = c.rowHeight > 0 ? c.rowHeight : 30;
    const int fit = static_cast<int>(std::ceil((r.height() - rh) / rh));
    return 1 + std::max(0, std::min<int>(fit, static_cast<int>(c.rows.size())));
}

// Lines [from, to) of the grid: 0 its header, then its rows (all of them
// by default).
void drawGrid(QPainter& p, const Control& c, const QRectF& r, const Ctx& ctx, int from = 0,
              int to = std::numeric_limits<int>::max()) {
    if (r.isEmpty()) return;
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.fillRect(r, kNightBlue);
    const auto widths = columnWidths(c, r.width());
    const double rh = c.rowHeight > 0 ? c.rowHeight : 30;
    const QColor text = textColour(c, ctx);
    // Header row.
    double x = r.x();
    p.fillRect(QRectF(r.x(), r.y(), r.width(), rh), kPanelBlue);
    const stage::TextStyle& hs = c.headerStyle;
    p.setFont(fontOf(hs));
    p.setPen(kGold);
    for (std::size_t i = 0; from == 0 && i < c.columns.size(); ++i) {
        QRectF cell(x, r.y(), widths[i], rh);
        drawCellText(p, c, static_cast<int>(i), cell.adjusted(4, 0, -4, 0),
                     (hs.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                     QString::fromStdString(c.columns[i].header));
        x += widths[i];
    }
    // Only the rows that fit are drawn.
    const int n = std::min(gridLinesIn(c, r), to) - 1;
    p.setFont(fontOf(c.style));
    const bool light = isDarkText(c.color);
    const QColor even = light ? kWhite : kNightBlue.lighter(125);
    const QColor odd = light ? QColor(0xE6, 0xEC, 0xF4) : kPanelBlue.darker(115);
    for (int row = std::max(0, from - 1); row < n; ++row) {
        QRectF line(r.x(), r.y() + rh * (row + 1), r.width(), rh);
        const bool sel = row == c.selectedRow;
        p.fillRect(line, sel ? kGold : (row % 2 ? odd : even));
        p.setPen(sel ? kNightBlue : text);
        x = r.x();
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            QRectF cell(x, line.y(), widths[i], rh);
            drawCellText(p, c, static_cast<int>((row + 1) * c.columns.size() + i), cell.adjusted(4, 0, -4, 0),
                         (c.style.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                         gridCellText(c.rows[row], c.columns[i].key));
            x += widths[i];
        }
    }
    p.setPen(QPen(kGold, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    p.restore();
}

// ------------------------------------------------------------------ layers of lines
//
// A layer's lines are round-capped strokes drawn one over another at the
// layer's opacity; a clock's face of some 360 of them is drawn again each
// second with a few fewer. Rasterising a stroke costs far more than putting
// its pixels down, and the raster engine hands the pixels of a translucent
// stroke to its threads, which wakes them for each line. So the coverage
// each line's stroke gives each pixel, as the engine rasterises it (on its
// own, opaque, onto a clear picture: the same spans, one pixel each), is
// kept for the line and for where it lands on the device; a paint then puts
// every line's pixels down itself, over the device's pixels as they stand,
// line after line as the engine would (the engine's arithmetic for a solid
// colour over premultiplied pixels, with the engine's own colour for the
// pen at the painter's opacity), and copies the result onto the device
// through the painter's clip. The result is the engine's pixel for pixel,
// which is checked once against the engine itself before it is trusted.
int g_linesStroked = 0;
bool g_layersFromCoverage = true;
int g_layersRedrawnInPlace = 0;
int g_layersCopied = 0;

// The engine's product of a premultiplied pixel's four channels by a / 255.
inline quint32 byteMul(quint32 x, quint32 a) {
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// A solid colour at each coverage (S, and what it lets through of the
// pixel under it), worked out once for all the pixels of a colour: S at
// coverage cov over pixel d is s[cov] + byteMul(d, through[cov]).
struct SolidAtCoverage {
    std::array<quint32, 256> s;
    std::array<quint32, 256> through;
    quint32 colour = 0;
    bool set = false;
    void of(quint32 c) {
        if (set && c == colour) return;
        colour = c;
        set = true;
        for (quint32 cov = 0; cov < 256; ++cov) {
            s[cov] = cov == 255 ? c : byteMul(c, cov);
            through[cov] = qAlpha(~s[cov]);
        }
    }
};

QPen linePen(const QColor& colour, double thickness) {
    QPen pen(colour, std::max(0.0, thickness));
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Where a line's stroke may put pixels on the device: its ends' box, out by
// half its thickness as the transform stretches it, and a pixel or two.
QRect strokeBox(const stage::Line& l, const QTransform& onDevice) {
    const QRectF ends(QPointF(std::min(l.x1, l.x2), std::min(l.y1, l.y2)),
                      QPointF(std::max(l.x1, l.x2), std::max(l.y1, l.y2)));
    const double w = std::max(0.0, l.thickness) / 2 * largestStretch(onDevice) + 2;
    return onDevice.mapRect(ends).adjusted(-w, -w, w, w).toAlignedRect();
}

// One line's coverage on the device: for each row it reaches, the run of
// pixels from its first to its last covered one, the top row's first.
struct Coverage {
    struct Run {
        int y, x, n;
        std::uint32_t at;  // its first pixel's coverage in cover
    };
    std::vector<Run> runs;
    std::vector<uchar> cover;
    QRect box;  // the runs' bounds
};

struct LineKey {
    double x1, y1, x2, y2, thickness;
    bool operator==(const LineKey& o) const {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && thickness == o.thickness;
    }
};
struct LineKeyHash {
    std::size_t operator()(const LineKey& k) const {
        std::uint64_t h = 1469598103934665603ULL;
        for (double d : {k.x1, k.y1, k.x2, k.y2, k.thickness}) {
            std::uint64_t v;
            std::memcpy(&v, &d, sizeof v);
            h = (h ^ v) * 1099511628211ULL;
        }
        return h;
    }
};

// The coverage of lines drawn through one device transform, with or without
// antialiasing.
struct Coverages {
    std::array<double, 9> onDevice{};
    bool antialiased = true;
    std::unordered_map<LineKey, Coverage, LineKeyHash> lines;
};

std::array<double, 9> entriesOf(const QTransform& t) {
    return {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
}

// The last few transforms' coverages, the latest last; each set and all
// together bounded.
constexpr std::size_t kCoverageSets = 4;
constexpr std::size_t kCoveredLines = 4096;

std::vector<std::unique_ptr<Coverages>>& coverageSets() {
    static std::vector<std::unique_ptr<Coverages>> sets;
    return sets;
}

Coverages& coveragesFor(const QTransform& onDevice, bool antialiased) {
    auto& sets = coverageSets();
    const auto entries = entriesOf(onDevice);
    for (std::size_t i = sets.size(); i-- > 0;) {
        if (sets[i]->onDevice != entries || sets[i]->antialiased != antialiased) continue;
        if (i + 1 != sets.size()) std::rotate(sets.begin() + i, sets.begin() + i + 1, sets.end());
        return *sets.back();
    }
    if (sets.size() >= kCoverageSets) sets.erase(sets.begin());
    auto made = std::make_unique<Coverages>();
    made->onDevice = entries;
    made->antialiased = antialiased;
    sets.push_back(std::move(made));
    return *sets.back();
}

// Rasterises lines [from, to) of lines, each on its own onto a clear
// picture that reaches from the device's origin past them all (the lines
// land where they land on the device, through the same transform), and
// takes each one's coverage from its pixels' alpha into out. A picture and
// painter of its own: it runs on any thread.
void coverRange(const std::vector<const stage::Line*>& lines, std::size_t from, std::size_t to, bool antialiased,
                const QTransform& onDevice, const QRect& deviceRect, std::vector<Coverage>& out) {
    QRect all;
    for (std::size_t i = from; i < to; ++i) all |= strokeBox(*lines[i], onDevice);
    all &= deviceRect;
    if (all.isEmpty() || all.right() < 0 || all.bottom() < 0) return;
    QImage scratch(all.right() + 1, all.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(0);
    QPainter q(&scratch);
    q.setRenderHint(QPainter::Antialiasing, antialiased);
    q.setTransform(onDevice);
    double thickness = -1;
    for (std::size_t i = from; i < to; ++i) {
        const stage::Line& l = *lines[i];
        if (l.thickness != thickness) {
            thickness = l.thickness;
            q.setPen(linePen(Qt::white, thickness));
        }
        q.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
        Coverage& cov = out[i];
        const QRect box = strokeBox(l, onDevice) & scratch.rect();
        for (int y = box.top(); y <= box.bottom(); ++y) {
            // (The picture is this function's own: its rows are written in
            // place, not detached.)
            auto* row = reinterpret_cast<quint32*>(const_cast<uchar*>(scratch.constScanLine(y)));
            int x0 = box.left(), x1 = box.right();
            while (x0 <= x1 && !row[x0]) ++x0;
            while (x1 >= x0 && !row[x1]) --x1;
            if (x0 > x1) continue;
            cov.runs.push_back({y, x0, x1 - x0 + 1, static_cast<std::uint32_t>(cov.cover.size())});
            cov.box |= QRect(x0, y, x1 - x0 + 1, 1);
            for (int x = x0; x <= x1; ++x) {
                cov.cover.push_back(static_cast<uchar>(qAlpha(row[x])));
                row[x] = 0;
            }
        }
    }
}

// Finds the coverage of the lines not covered yet. Many at once (a face
// first seen, or fuller than ever before) are shared out in runs between
// the calling thread and the idle threads of a pool of the painter's own
// (the application's pool is kept to one thread), each run on its own
// picture: a line's coverage is the same whichever thread finds it.
constexpr std::size_t kLinesPerRun = 48;
constexpr int kRuns = 4;

QThreadPool& coveragePool() {
    // (Kept to the end: its threads end by themselves once idle.)
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, std::min(kRuns - 1, QThread::idealThreadCount() - 1)));
        return p;
    }();
    return *pool;
}

void coverLines(Coverages& set, const std::vector<const stage::Line*>& missing, const QTransform& onDevice,
                const QRect& deviceRect) {
    std::vector<Coverage> found(missing.size());
    const int runs = static_cast<int>(std::min<std::size_t>(kRuns, std::max<std::size_t>(1, missing.size() / kLinesPerRun)));
    const std::size_t per = (missing.size() + runs - 1) / runs;
    QSemaphore done;
    int started = 0;
    std::vector<int> left;  // the runs no idle thread took
    for (int r = 1; r < runs; ++r) {
        const std::size_t from = r * per, to = std::min(missing.size(), from + per);
        const bool took = coveragePool().tryStart([&, from, to] {
            coverRange(missing, from, to, set.antialiased, onDevice, deviceRect, found);
            done.release();
        });
        if (took) ++started;
        else left.push_back(r);
    }
    coverRange(missing, 0, std::min(missing.size(), per), set.antialiased, onDevice, deviceRect, found);
    for (int r : left)
        coverRange(missing, r * per, std::min(missing.size(), r * per + per), set.antialiased, onDevice, deviceRect,
                   found);
    done.acquire(started);
    for (std::size_t i = 0; i < missing.size(); ++i) {
        const stage::Line& l = *missing[i];
        set.lines[{l.x1, l.y1, l.x2, l.y2, l.thickness}] = std::move(found[i]);
    }
    g_linesStroked += static_cast<int>(missing.size());
}

// The engine's own colour of a pen at an opacity: a fully covered pixel of
// its stroke over a clear one.
quint32 solidColour(const QColor& colour, double opacity) {
    static std::map<std::pair<QRgb, double>, quint32> known;
    const auto key = std::make_pair(colour.rgba(), opacity);
    auto it = known.find(key);
    if (it != known.end()) return it->second;
    if (known.size() > 64) known.clear();
    QImage one(8, 8, QImage::Format_ARGB32_Premultiplied);
    one.fill(0);
    {
        QPainter q(&one);
        q.setOpacity(opacity);
        q.setPen(linePen(colour, 6));
        q.drawLine(QPointF(0, 4), QPointF(8, 4));
    }
    const quint32 s = reinterpret_cast<const quint32*>(one.constScanLine(4))[4];
    known.emplace(key, s);
    return s;
}

#if defined(__SSE2__)
// byteMul of each 16-bit lane of v (a channel widened) by the lane's own
// factor, rounded as byteMul rounds.
inline __m128i byteMulLanes(__m128i v, __m128i factors) {
    const __m128i t = _mm_mullo_epi16(v, factors);  // (at most 255 x 255: no lane overflows)
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// Four pixels of a line's run put down at once, each at its own coverage:
// the very arithmetic of the pixel at a time (a pixel of no coverage comes
// out as it was: S is 0 there and lets all of it through).
inline void putFour(quint32* px, const uchar* cov, const SolidAtCoverage& solid) {
    std::uint32_t four;
    std::memcpy(&four, cov, sizeof four);
    if (!four) return;
    const uchar a0 = cov[0], a1 = cov[1], a2 = cov[2], a3 = cov[3];
    const auto t = [&](uchar a) { return static_cast<short>(solid.through[a]); };
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = byteMulLanes(_mm_unpacklo_epi8(d, zero),
                                     _mm_set_epi16(t(a1), t(a1), t(a1), t(a1), t(a0), t(a0), t(a0), t(a0)));
    const __m128i high = byteMulLanes(_mm_unpackhi_epi8(d, zero),
                                      _mm_set_epi16(t(a3), t(a3), t(a3), t(a3), t(a2), t(a2), t(a2), t(a2)));
    const __m128i s = _mm_set_epi32(static_cast<int>(solid.s[a3]), static_cast<int>(solid.s[a2]),
                                    static_cast<int>(solid.s[a1]), static_cast<int>(solid.s[a0]));
    // (Added as whole pixels, as the pixel at a time adds them.)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_add_epi32(s, _mm_packus_epi16(low, high)));
}
#endif

// Puts the lines' pixels over pixels d of the device's area `area` (rows of
// area.width()); what of a run lies outside the area is left out (each
// pixel comes out the same whatever is composed beside it).
void composeLines(std::vector<quint32>& d, const QRect& area, const std::vector<const Coverage*>& covers,
                  const std::vector<quint32>& colours) {
    SolidAtCoverage solid;
    for (std::size_t i = 0; i < covers.size(); ++i) {
        solid.of(colours[i]);
        const Coverage& c = *covers[i];
        if (!c.box.intersects(area)) continue;
        // (Its runs go down row by row: those from the area's top row on,
        // till the first below it.)
        const auto top = std::lower_bound(c.runs.begin(), c.runs.end(), area.top(),
                                          [](const Coverage::Run& r, int y) { return r.y < y; });
        for (auto run = top; run != c.runs.end() && run->y <= area.bottom(); ++run) {
            const Coverage::Run& r = *run;
            const int from = std::max(r.x, area.left()), to = std::min(r.x + r.n, area.right() + 1);
            if (from >= to) continue;
            quint32* px = d.data() + static_cast<std::size_t>(r.y - area.y()) * area.width() + (from - area.x());
            const uchar* cov = c.cover.data() + r.at + (from - r.x);
            const int n = to - from;
            int k = 0;
#if defined(__SSE2__)
            for (; k + 4 <= n; k += 4) putFour(px + k, cov + k, solid);
#endif
            for (; k < n; ++k)
                if (const uchar a = cov[k]) px[k] = solid.s[a] + byteMul(px[k], solid.through[a]);
        }
    }
}

// Whether the composition above gives the engine's pixels here: a few
// translucent crossing strokes over a graded picture, both ways, once.
bool coverageMatchesEngine() {
    static const bool same = [] {
        const QSize size(24, 24);
        QImage under(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                under.setPixel(x, y, qRgba(10 * x, 255 - 9 * y, 7 * (x + y), 255));
        const std::vector<stage::Line> lines = {{12, 12, 2, 3, 0x00FF00, 3}, {12, 12, 21, 6, 0xC81E5A, 3},
                                                {12, 12, 13, 22, 0x00FF00, 2.5}, {3, 20, 20, 19, 0x3050FF, 4}};
        const double opacity = 0.4;
        QImage engine = under.copy();
        {
            QPainter q(&engine);
            q.setRenderHint(QPainter::Antialiasing);
            q.setOpacity(opacity);
            for (const auto& l : lines) {
                q.setPen(linePen(rgb(l.color), l.thickness));
                q.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
            }
        }
        Coverages set;
        std::vector<const stage::Line*> all;
        for (const auto& l : lines) all.push_back(&l);
        coverLines(set, all, QTransform(), QRect(QPoint(0, 0), size));
        std::vector<const Coverage*> covers;
        std::vector<quint32> colours;
        for (const auto& l : lines) {
            covers.push_back(&set.lines.at({l.x1, l.y1, l.x2, l.y2, l.thickness}));
            colours.push_back(solidColour(rgb(l.color), opacity));
        }
        const QRect area(QPoint(0, 0), size);
        std::vector<quint32> d(static_cast<std::size_t>(size.width() * size.height()));
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(&d[static_cast<std::size_t>(y * size.width())], under.constScanLine(y), size.width() * 4);
        composeLines(d, area, covers, colours);
        for (int y = 0; y < size.height(); ++y)
            if (std::memcmp(&d[static_cast<std::size_t>(y * size.width())], engine.constScanLine(y), size.width() * 4))
                return false;
        return true;
    }();
    return same;
}

// Whether a line is drawn from its coverage: a width, and every number
// finite (else the engine draws it, its own way).
bool coverable(const stage::Line& l) {
    return l.thickness > 0 && std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.x2) &&
           std::isfinite(l.y2) && std::isfinite(l.thickness);
}

// Draws the layer from its lines' kept coverage; false when the painter's
// device or state is not one this is made for (nothing drawn then).
bool drawLayerFromCoverage(QPainter& p, const Control& c, const Ctx& ctx) {
    if (!g_layersFromCoverage || c.lines.empty()) return false;
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
        p.viewTransformEnabled())
        return false;
    QPaintDevice* pd = engine->paintDevice();
    if (!pd || pd->devType() != QInternal::Image) return false;
    const QImage& device = *static_cast<const QImage*>(pd);
    if (device.format() != QImage::Format_RGB32 && device.format() != QImage::Format_ARGB32_Premultiplied) return false;
    for (const auto& l : c.lines)
        if (!coverable(l)) return false;  // (no width: the engine's one-pixel pen, drawn its own way)
    // What lies between the painter's transform and the device: a shift by
    // whole pixels, or this is left to the engine.
    const QTransform onDevice = p.deviceTransform();
    const QTransform between = p.combinedTransform().inverted() * onDevice;
    const double bx = std::round(between.dx()), by = std::round(between.dy());
    if (between.type() > QTransform::TxTranslate || std::abs(between.dx() - bx) > 1e-9 ||
        std::abs(between.dy() - by) > 1e-9 || !coverageMatchesEngine())
        return false;
    const QRect deviceRect = device.rect();
    Coverages& set = coveragesFor(onDevice, p.testRenderHint(QPainter::Antialiasing));
    std::vector<const stage::Line*> missing;
    // Each line's coverage as it was found kept (null: not kept; all are
    // looked up again below once any kept was let go).
    std::vector<const Coverage*> found;
    found.reserve(c.lines.size());
    bool letGo = false;
    for (const auto& l : c.lines) {
        auto kept = set.lines.find({l.x1, l.y1, l.x2, l.y2, l.thickness});
        if (kept == set.lines.end()) {
            missing.push_back(&l);
            found.push_back(nullptr);
        } else if (!kept->second.runs.empty() && !deviceRect.contains(kept->second.box)) {
            // Found ahead for a larger device than this one: found again,
            // to what this one holds.
            set.lines.erase(kept);
            missing.push_back(&l);
            found.push_back(nullptr);
            letGo = true;
        } else {
            found.push_back(&kept->second);
        }
    }
    if (set.lines.size() + missing.size() > kCoveredLines) {
        if (c.lines.size() > kCoveredLines) return false;
        set.lines.clear();
        missing.clear();
        for (const auto& l : c.lines) missing.push_back(&l);
        letGo = true;
    }
    if (letGo) std::fill(found.begin(), found.end(), nullptr);
    if (!missing.empty()) coverLines(set, missing, onDevice, deviceRect);
    std::vector<const Coverage*> covers;
    std::vector<quint32> colours;
    covers.reserve(c.lines.size());
    colours.reserve(c.lines.size());
    QRect area;
    const double opacity = p.opacity();
    std::uint32_t lastColour = 0;
    quint32 lastSolid = 0;
    bool known = false;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const stage::Line& l = c.lines[i];
        const Coverage& cov = found[i] ? *found[i] : set.lines.at({l.x1, l.y1, l.x2, l.y2, l.thickness});
        if (cov.runs.empty()) continue;
        covers.push_back(&cov);
        const std::uint32_t rgbOf = ctx.tint ? ctx.tint->rgb() & 0xFFFFFF : l.color;
        if (!known || rgbOf != lastColour) {
            lastColour = rgbOf;
            lastSolid = solidColour(ctx.tint ? *ctx.tint : rgb(l.color), opacity);
            known = true;
        }
        colours.push_back(lastSolid);
        area |= cov.box;
    }
    area &= deviceRect;
    // Only what the paint may reach (the device's pixels): a face that a
    // small area beside it reaches is composed there alone.
    if (!engine->systemClip().isEmpty()) area &= engine->systemClip().boundingRect();
    if (p.hasClipping()) area &= onDevice.mapRect(p.clipBoundingRect()).toAlignedRect();
    if (area.isEmpty()) return true;
    // The device's pixels as they stand, the lines put over them, and the
    // result copied back through the clip.
    std::vector<quint32> d(static_cast<std::size_t>(area.width()) * area.height());
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(&d[static_cast<std::size_t>(y) * area.width()],
                    device.constScanLine(area.y() + y) + static_cast<std::size_t>(area.x()) * 4,
                    static_cast<std::size_t>(area.width()) * 4);
    composeLines(d, area, covers, colours);
    const QImage composed(reinterpret_cast<const uchar*>(d.data()), area.width(), area.height(), area.width() * 4,
                          device.format());
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(area.x() - bx, area.y() - by));
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), composed);
    p.restore();
    return true;
}

void drawLayer(QPainter& p, const Control& c, const Ctx& ctx) {
    if (drawLayerFromCoverage(p, c, ctx)) return;
    // (The pen is set again only when a line's colour or thickness is not the last one's.)
    std::uint32_t colour = 0;
    double thickness = -1;
    for (const auto& l : c.lines) {
        if (thickness < 0 || l.color != colour || l.thickness != thickness) {
            colour = l.color;
            thickness = l.thickness;
            p.setPen(linePen(ctx.tint ? *ctx.tint : rgb(l.color), l.thickness));
        }
        p.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
        ++g_linesStroked;
    }
}

// The children's extent inside a scroll pane, in the pane's content coordinates.
QRectF contentExtent(const Control& pane) {
    QRectF all;
    for (const auto& ch : pane.children()) {
        if (!ch->visible) continue;
        const QTransform t = localTransform(*ch);
        QRectF r = t.mapRect(localRect(*ch));
        for (const auto& g : ch->children())
            if (g->visible) r |= t.mapRect(localTransform(*g).mapRect(localRect(*g)));
        all |= r;
    }
    return all;
}

void drawScrollBars(QPainter& p, const Control& c, const QRectF& r) {
    QRectF content = contentExtent(c);
    if (content.bottom() > r.height() + 0.5 && r.height() > 0) {
        const double total = std::max(content.bottom(), r.height());
        const double len = std::max(20.0, r.height() * r.height() / total);
        const double pos = (r.height() - len) * std::clamp(c.scrollY / (total - r.height()), 0.0, 1.0);
        p.setPen(Qt::NoPen);
        p.setBrush(kGold);
        p.drawRoundedRect(QRectF(r.right() - 6, r.y() + pos, 5, len), 2.5, 2.5);
    }
}

int g_controlsDrawn = 0;  // see controlsDrawn

// later: where a clip's artwork that is a backdrop (see Backdrop) is kept
// to be drawn once what goes over it first is known (null: drawn now).
void drawSelf(QPainter& p, const Control& c, const Ctx& ctx, Backdrop* later = nullptr) {
    ++g_controlsDrawn;
    const QRectF r = localRect(c);
    const art::Ref art = art::resolve(c);
    // A backdrop not drawn yet is drawn before anything over it, but a
    // running text that may come composed over it.
    const bool runningText = c.kind() == Kind::Text && !art && ctx.opt.movingTextPictures;
    if (!runningText && !(c.kind() == Kind::Clip && !art)) drawBackdrop(p, ctx.backdrop);
    if (art) {
        HiddenAfter hidden;
        hidden.of = &ctx.opt.hiddenAfter;
        hidden.control = &c;
        HiddenAfter* const was = std::exchange(g_hiddenAfter, ctx.opt.hiddenAfter ? &hidden : nullptr);
        drawArt(p, art, r, ctx.tint, &c, ctx.parentOnDevice, c.kind() == Kind::Clip ? later : nullptr);
        g_hiddenAfter = was;
    }
    // The live view's widgets draw the rest of these over their artwork.
    if (isWidgetKind(c.kind()) && !ctx.opt.drawWidgetKinds &&
        !(ctx.opt.drawnWidgets && ctx.opt.drawnWidgets->count(&c)))
        return;
    switch (c.kind()) {
        case Kind::Clip: break;
        case Kind::Text:
            drawTextBlock(p, c, r, shownText(c), c.style, textColour(c, ctx), Qt::AlignTop, ctx.opt.movingTextPictures,
                          runningText ? ctx.backdrop : nullptr);
            break;
        case Kind::Button: {
            if (!art)
                drawPanel(p, r, ctx.tint ? *ctx.tint : buttonFill(c), buttonEdge(c), std::min(r.height() / 4, 16.0));
            const LabelLayout l = labelLayout(c);
            drawTextBlock(p, c, r, shownText(c), l.style, textColour(c, ctx), l.vAlign, ctx.opt.movingTextPictures);
            break;
        }
        case Kind::Input: drawInput(p, c, r, ctx); break;
        case Kind::Grid: drawGrid(p, c, r, ctx); break;
        case Kind::Dropdown: drawDropdown(p, c, r, ctx); break;
        case Kind::Stepper: drawStepper(p, c, r, ctx); break;
        case Kind::ScrollPane: break;
        case Kind::Layer: drawLayer(p, c, ctx); break;
    }
}

// The areas on the stage of a screen's children (areaOf's), looked up once a paint.
using Areas = std::vector<const QRectF*>;

// areaOf's area of the i-th child of the screen root, by its place when the
// options can tell it so.
const QRectF* childArea(const PaintOptions& o, const Control& root, std::size_t i) {
    const Control& child = *root.children()[i];
    if (o.childAreas && i < o.childAreas->size() && (*o.childAreas)[i].first == &child)
        return (*o.childAreas)[i].second;
    return o.areaOf ? o.areaOf(child) : nullptr;
}

std::size_t drawnFromLayers(QPainter& p, const Control& root, const Ctx& ctx, bool drawOwn,
                            const QTransform& onDevice, const Areas* areas);

// known: the control's area as areaOf gives it, when looked up already.
void paintRec(QPainter& p, const Control& c, const Ctx& parent, const QRectF* const* known = nullptr) {
    if (!c.visible || c.alpha <= 0) return;
    bool drawOwn = true;
    if (parent.opt.exposed && parent.opt.areaOf) {
        const QRectF* area = known ? *known : parent.opt.areaOf(c);
        if (area && !rectsMeet(*area, *parent.opt.exposed)) return;
        if (parent.opt.hiddenBefore) {
            const PaintOptions::Hidden h = parent.opt.hiddenBefore(c);
            if (h == PaintOptions::Hidden::All) return;
            drawOwn = h == PaintOptions::Hidden::No;
        }
    }
    QColor own;
    Ctx ctx = parent;
    if (c.hasTint) {
        own = rgb(c.tint);
        ctx.tint = &own;
    }
    const QTransform onDevice = p.deviceTransform();
    p.save();
    p.setTransform(localTransform(c), true);
    if (c.alpha < 1) p.setOpacity(p.opacity() * c.alpha);
    // A screen's children: each one's area looked up once for all this
    // paint asks of it.
    Areas areas;
    const bool screen = !c.parent() && ctx.opt.exposed && ctx.opt.areaOf && c.kind() != Kind::ScrollPane;
    if (screen) {
        areas.reserve(c.children().size());
        for (std::size_t i = 0; i < c.children().size(); ++i) areas.push_back(childArea(ctx.opt, c, i));
    }
    // A screen's area under a turning picture: what lies under it may come
    // composed already, its own look and its first children's.
    std::size_t from = 0;
    if (!c.parent() && ctx.opt.exposed && c.kind() != Kind::ScrollPane && c.alpha >= 1)
        from = drawnFromLayers(p, c, ctx, drawOwn, onDevice, screen ? &areas : nullptr);
    ctx.parentOnDevice = &onDevice;
    // A clip's backdrop under its children: drawn once what goes over it
    // first is known.
    Backdrop later;
    const bool mayWait = ctx.opt.movingTextPictures && c.kind() == Kind::Clip && !c.children().empty();
    if (drawOwn && from == 0) drawSelf(p, c, ctx, mayWait ? &later : nullptr);
    if (c.kind() == Kind::ScrollPane) drawBackdrop(p, ctx.backdrop);  // (before its clip)
    if (later.pending) ctx.backdrop = &later;
    if (!c.children().empty()) {
        if (screen) {
            for (std::size_t i = from; i < c.children().size(); ++i) paintRec(p, *c.children()[i], ctx, &areas[i]);
        } else if (from > 0) {
            for (std::size_t i = from; i < c.children().size(); ++i) paintRec(p, *c.children()[i], ctx);
        } else if (c.kind() == Kind::ScrollPane) {
            const QRectF r = localRect(c);
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
            p.translate(-c.scrollX, -c.scrollY);
            for (const auto& ch : c.children()) paintRec(p, *ch, ctx);
            p.restore();
            if (drawOwn) drawScrollBars(p, c, r);
        } else {
            for (const auto& ch : c.children()) paintRec(p, *ch, ctx);
        }
    }
    drawBackdrop(p, &later);  // (nothing of its children was drawn over it)
    p.restore();
}

// Hit test in the control's parent coordinates.
using Accept = std::function<bool(const Control&)>;

Control* hitRec(const Control& c, QPointF inParent, bool inputOnly, const Accept* accept) {
    if (!c.visible) return nullptr;
    if (inputOnly && !c.armed) return nullptr;
    bool ok = false;
    const QTransform inv = localTransform(c).inverted(&ok);
    if (!ok) return nullptr;
    const QPointF local = inv.map(inParent);
    const QRectF r = localRect(c);
    const auto& kids = c.children();
    if (!kids.empty()) {
        const bool pane = c.kind() == Kind::ScrollPane;
        if (!pane || r.contains(local)) {
            const QPointF inner = pane ? local + QPointF(c.scrollX, c.scrollY) : local;
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (Control* h = hitRec(**it, inner, inputOnly, accept)) return h;
        }
    }
    if (c.parent() && !r.isEmpty() && r.contains(local) && (!accept || (*accept)(c)))
        return const_cast<Control*>(&c);
    return nullptr;
}

inline void mix(std::uint64_t& h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
}
inline void mixD(std::uint64_t& h, double d) {
    std::uint64_t v;
    static_assert(sizeof v == sizeof d);
    std::memcpy(&v, &d, sizeof v);
    mix(h, v);
}

void mixText(std::uint64_t& h, const std::string& t) { mix(h, std::hash<std::string>{}(t)); }

// What a control's own look is worked out from, without its children's,
// handed to sink in one order: words, numbers, texts and the pose (by the
// picture it shows where its poses may share one). Without its children:
// without their coming and going too. Without its touches: all it draws
// but a layer's lines (see signWithin).
template <class Sink>
void ownInputs(const Control& c, Sink& sink, bool children, bool touches = true) {
    sink.word(c.visible);
    if (!c.visible) {
        sink.word(c.showsSoon);  // (the view asks for its picture ahead)
        return;
    }
    // A clip's pose counts by the picture it shows: one whose poses share a
    // picture (a message box its poses only time) looks the same at each,
    // and the touches of its steps from pose to pose are left out with them.
    if (touches) sink.word(c.revision - c.poseSteps() - (children ? 0 : c.childSteps()));
    sink.number(c.x); sink.number(c.y); sink.number(c.width); sink.number(c.height);
    sink.number(c.originX); sink.number(c.originY); sink.number(c.rotation);
    sink.number(c.scaleX); sink.number(c.scaleY); sink.number(c.alpha);
    sink.pose(c, c.poseCount() > 1 && !c.skin.empty());
    sink.word(c.armed);
    sink.text(c.skin);
    sink.word(c.hasTint ? c.tint + 1 : 0);
    sink.text(c.text);
    sink.word(c.color);
    sink.text(c.style.font);
    sink.number(c.style.size);
    sink.word((c.style.bold ? 1 : 0) | (c.style.centred ? 2 : 0) | (c.password ? 4 : 0));
    switch (c.kind()) {
        case Kind::Grid:
            sink.word(c.rows.size());
            sink.word(c.columns.size());
            sink.word(static_cast<std::uint64_t>(c.selectedRow + 1));
            break;
        case Kind::Dropdown:
            sink.word(c.items.size());
            sink.word(static_cast<std::uint64_t>(c.selectedItem + 1));
            break;
        case Kind::Stepper: sink.number(c.value); break;
        case Kind::ScrollPane: sink.number(c.scrollX); sink.number(c.scrollY); break;
        case Kind::Layer:
            if (!touches) break;
            sink.word(c.lines.size());
            if (!c.lines.empty()) {
                sink.number(c.lines.back().x2);
                sink.number(c.lines.back().y2);
            }
            break;
        default: break;
    }
    if (children) sink.word(c.children().size());
}

// Mixes the inputs into a fingerprint.
struct Mixer {
    std::uint64_t& h;
    void word(std::uint64_t v) { mix(h, v); }
    void number(double d) { mixD(h, d); }
    void text(const std::string& t) { mixText(h, t); }
    void pose(const Control& c, bool byPicture) {
        if (byPicture) {
            const art::Ref shown = art::resolve(c);
            mix(h, reinterpret_cast<std::uintptr_t>(shown.file));
            mix(h, qHash(shown.element));
        } else {
            mix(h, static_cast<std::uint64_t>(c.pose()));
        }
    }
};

// a == b, the few bytes of a short text (a skin's name, a font's) compared
// in place, as a call to compare memory would.
inline bool sameText(const std::string& a, const std::string& b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n == 0) return true;
    const char* p = a.data();
    const char* q = b.data();
    const auto at = [](const char* s, std::size_t i, auto word) {
        std::memcpy(&word, s + i, sizeof word);
        return word;
    };
    if (n > 16) return std::memcmp(p, q, n) == 0;
    if (n >= 8)  // (the first and the last eight, overlapping)
        return at(p, 0, std::uint64_t()) == at(q, 0, std::uint64_t()) &&
               at(p, n - 8, std::uint64_t()) == at(q, n - 8, std::uint64_t());
    if (n >= 4)
        return at(p, 0, std::uint32_t()) == at(q, 0, std::uint32_t()) &&
               at(p, n - 4, std::uint32_t()) == at(q, n - 4, std::uint32_t());
    return p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1];
}

// Checks the inputs against those kept, and keeps them: same stays true
// while each is as kept.
struct Keeper {
    static bool equal(std::uint64_t a, std::uint64_t b) { return a == b; }
    static bool equal(const std::string& a, const std::string& b) { return sameText(a, b); }
    KeptLook& kept;
    std::size_t words = 0, texts = 0;
    bool same = kept.valid;
    bool fits = true;
    // The next of list (at: its place) checked against v, and v kept there.
    template <class List, class Value>
    void keep(List& list, std::size_t& at, const Value& v) {
        if (at == list.size()) {
            fits = false;
            return;
        }
        if (!equal(list[at], v)) {
            same = false;
            list[at] = v;
        }
        ++at;
    }
    void word(std::uint64_t v) { keep(kept.words, words, v); }
    void number(double d) {
        std::uint64_t v;
        std::memcpy(&v, &d, sizeof v);
        word(v);
    }
    void text(const std::string& t) { keep(kept.texts, texts, t); }
    // The picture a pose shows stays while the pose and what skins resolve to stay.
    void pose(const Control& c, bool byPicture) {
        word(static_cast<std::uint64_t>(c.pose()));
        word(byPicture ? art::resolvedClears() : 0);  // (never 0)
    }
    // True when every input was as kept.
    bool done() {
        same = same && fits && words == kept.count;
        kept.count = static_cast<std::uint8_t>(words);
        kept.valid = fits;
        return same;
    }
};

// The control's own look, without its children's (without its touches: see
// ownInputs).
void mixOwn(const Control& c, std::uint64_t& h, bool children = true, bool touches = true) {
    Mixer mixer{h};
    ownInputs(c, mixer, children, touches);
}

void signRec(const Control& c, std::uint64_t& h) {
    mix(h, reinterpret_cast<std::uintptr_t>(&c));
    mixOwn(c, h);
    if (!c.visible) return;
    for (const auto& ch : c.children()) signRec(*ch, h);
}

// What a turning picture is drawn over (a wheel's background and the still
// ornament round it) is drawn again at every frame of its turn, in much the
// same area: once it has looked the same at two paints running, it is
// composed into one picture of all the turning picture can reach at any
// angle (and of the areas painted), between frames and never inside one,
// which the next paints copy from. So is what a clip playing its poses is
// drawn over (a light or coins over a wheel at rest after its draw), in all
// the areas of the clips that play from it on. Made anew as soon as any of
// it changes (its look, the area or the scale); a change of a few of the
// pictures in it is drawn again in place, over their areas alone (a clock's
// face that loses a spoke each second).
struct Layers {
    const Control* rootAt = nullptr;
    std::weak_ptr<const Control> root;
    std::uint64_t look = 0;
    QRect device;  // the area it holds
    // What it is made of: the root's own look and its first children, those
    // of them that reach the area counted in the look.
    std::size_t count = 0;
    std::vector<const Control*> counted;
    // Each counted child's own look and its area on the device when it was
    // drawn into the picture, and the look of the rest (the root's own, how
    // it is drawn): a change of a few children is drawn again in place.
    std::vector<std::uint64_t> looks;
    std::vector<QRect> areas;
    std::uint64_t base = 0;
    QRect elsewhere;  // another area painted at the last paint, not held
    // What the device holds under it all (see PaintOptions::background),
    // when the device's pixels are opaque: the picture is made over it, as
    // opaque as they are (invalid: made over nothing, blended when not opaque).
    QColor background;
    bool drawOwn = true, widgetKinds = false, movingText = false, hasWidgets = false, hasTint = false;
    std::set<const Control*> widgets;
    QColor tint;
    QTransform onDevice;  // the root's parent's coordinates onto the device
    QPainter::RenderHints hints;
    // Made row by row, between frames.
    bool making = false, made = false, opaque = true;
    int rows = 0;
    QImage image;
};

Layers& layers() {
    static Layers l;
    return l;
}

void dropRounds();
void dropLayers() {
    layers() = Layers{};
    dropRounds();
}

bool turning(const Control& c) { return !c.skin.empty() && std::fmod(c.rotation, 90.0) != 0; }

// The look of the root's own drawing and of its first count children that
// counts holds for, as drawn through onDevice.
std::uint64_t layersLook(const Control& root, std::size_t count,
                         const std::function<bool(std::size_t, const Control&)>& counts,
                         bool drawOwn, bool widgetKinds, const QColor* tint, const QTransform& onDevice,
                         const std::set<const Control*>* widgets) {
    std::uint64_t h = 1469598103934665603ULL;
    mix(h, reinterpret_cast<std::uintptr_t>(&root));
    mixOwn(root, h);
    mix(h, (drawOwn ? 1 : 0) | (widgetKinds ? 2 : 0));
    mix(h, tint ? tint->rgba() + 1ULL : 0);
    for (const double m : {onDevice.m11(), onDevice.m22(), onDevice.dx(), onDevice.dy()}) mixD(h, m);
    if (widgets)
        for (const Control* w : *widgets) mix(h, reinterpret_cast<std::uintptr_t>(w));
    const auto& kids = root.children();
    for (std::size_t i = 0; i < count && i < kids.size(); ++i)
        if (counts(i, *kids[i])) signRec(*kids[i], h);
    return h;
}

// Whether a clip of several poses plays in what c shows.
bool playsIn(const Control& c) {
    if (!c.visible || c.alpha <= 0) return false;
    if (c.playing() && c.poseCount() > 1) return true;
    return std::any_of(c.children().begin(), c.children().end(), [](const auto& ch) { return playsIn(*ch); });
}

// All the turning picture c can cover on the device at any angle, through
// p set to its parent's coordinates.
QRect sweepOf(const QPainter& p, const Control& c) {
    const QRectF r = localRect(c);
    if (r.isEmpty()) return {};
    // Its painted pixels reach no farther than reach() (while not known: its
    // corners), its area straight no farther than its sides and a margin.
    const double k = art::reach(art::resolve(c));
    const double half = std::max(r.width(), r.height()) / 2 * std::max(1.0, k < 0 ? std::sqrt(2.0) : k) + 2;
    const QTransform t = localTransform(c) * p.deviceTransform();
    const QPointF m = t.map(r.center());
    const double reachOnDevice = half * largestStretch(t) + 2;
    return QRectF(m.x() - reachOnDevice, m.y() - reachOnDevice, 2 * reachOnDevice, 2 * reachOnDevice).toAlignedRect();
}

// Makes the next rows of the layers' picture; false when there are none to
// make. What changed since it was begun drops it.
bool layersSome() {
    Layers& l = layers();
    if (!l.making) return false;
    const std::shared_ptr<const Control> root = l.root.lock();
    const auto counts = [&l](std::size_t, const Control& ch) {
        return std::find(l.counted.begin(), l.counted.end(), &ch) != l.counted.end();
    };
    if (!root || layersLook(*root, l.count, counts, l.drawOwn, l.widgetKinds, l.hasTint ? &l.tint : nullptr,
                            l.onDevice, l.hasWidgets ? &l.widgets : nullptr) != l.look) {
        l = Layers{};
        return false;
    }
    constexpr int kRows = 128;
    const bool overBackground = l.background.isValid();
    if (l.image.isNull()) {
        l.image = QImage(l.device.size(), overBackground ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        l.rows = 0;
        l.opaque = true;
    }
    QPainter ip(&l.image);
    const QRect strip = beginStrip(ip, l.image, l.rows, kRows, l.hints, l.background);
    ip.setTransform(l.onDevice * QTransform::fromTranslate(-l.device.x(), -l.device.y()));
    ip.setTransform(localTransform(*root), true);
    // All of it, whatever is drawn over it later.
    PaintOptions all;
    all.drawWidgetKinds = l.widgetKinds;
    all.drawnWidgets = l.hasWidgets ? &l.widgets : nullptr;
    all.movingTextPictures = l.movingText;
    const Ctx inner{all, l.hasTint ? &l.tint : nullptr};
    if (l.drawOwn) drawSelf(ip, *root, inner);
    const auto& kids = root->children();
    for (std::size_t i = 0; i < l.count && i < kids.size(); ++i) paintRec(ip, *kids[i], inner);
    ip.end();
    // Opaque all over (most often): copied when drawn, not blended.
    for (int y = strip.top(); !overBackground && l.opaque && y <= strip.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(l.image.constScanLine(y));
        for (int x = 0; l.opaque && x < l.image.width(); ++x) l.opaque = qAlpha(line[x]) == 255;
    }
    l.rows += strip.height();
    if (l.rows >= l.image.height()) {
        l.making = false;
        l.made = true;
        if (l.opaque && !overBackground) l.image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    return true;
}

// The device's pixels, when they can be read and written in place (a
// device that shares its pixels would have them copied away).
QImage* deviceImage(QPainter& p) {
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
    return pictureOf(engine->paintDevice());
}

// Copies the part of an opaque picture whose top left lies at `at` on the
// device that falls in `area` (device pixels) straight into the device's
// pixels, through the paint's clip, as drawing it would put them there (a
// copy, the painter at full opacity); false when the device or the paint is
// not one this is made for (nothing copied then). The painter's own copy
// hands a large picture to the application's threads and waits on them.
bool copiedStraight(QPainter& p, const QRect& area, const QImage& img, const QPoint& at) {
    if (img.format() != QImage::Format_RGB32 || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
        p.opacity() < 1)
        return false;
    QImage* written = deviceImage(p);
    if (!written) return false;
    QImage& device = *written;
    QPaintEngine* engine = p.paintEngine();
    QRect all = area & device.rect() & QRect(at, img.size());
    if (p.hasClipping()) {
        if (p.clipRegion().rectCount() > 1) return false;
        all &= p.deviceTransform().mapRect(p.clipBoundingRect()).toAlignedRect();
    }
    const QRegion& system = engine->systemClip();
    const QRegion parts = system.isEmpty() ? QRegion(all) : system & all;
    uchar* bits = device.bits();
    const qsizetype line = device.bytesPerLine();
    for (const QRect& r : parts)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(bits + y * line + static_cast<qsizetype>(r.left()) * 4,
                        img.constScanLine(y - at.y()) + static_cast<qsizetype>(r.left() - at.x()) * 4,
                        static_cast<std::size_t>(r.width()) * 4);
    return true;
}

// Draws again in place, inside the layers' picture, the area on the device
// of the counted children whose looks changed (the area each had and the
// one it has now), when the rest is as it was and that area is a small part
// of the picture; false when it cannot (the picture is to be made anew).
bool layersRedrawnInPlace(Layers& l, const Control& root, const std::vector<const Control*>& counted,
                          std::uint64_t base, const std::function<const QRectF*(const Control&)>& areaOf) {
    if (!l.made || l.base != base || l.looks.size() != l.counted.size()) return false;
    std::vector<std::uint64_t> looks(counted.size());
    std::vector<QRect> areas(counted.size());
    QRect changed;
    // A child that comes to reach the picture (a pointer that shows over
    // it) drew nothing in it, and one that no longer reaches it is drawn
    // again where it lay.
    const auto before = [&](const Control* c) {
        return static_cast<std::size_t>(std::find(l.counted.begin(), l.counted.end(), c) - l.counted.begin());
    };
    for (std::size_t i = 0; i < counted.size(); ++i) {
        std::uint64_t h = 1469598103934665603ULL;
        signRec(*counted[i], h);
        looks[i] = h;
        const QRectF* a = areaOf(*counted[i]);
        if (!a) return false;
        areas[i] = l.onDevice.mapRect(*a).toAlignedRect().adjusted(-1, -1, 1, 1);
        const std::size_t j = before(counted[i]);
        if (j == l.counted.size()) changed |= areas[i];
        else if (h != l.looks[j]) changed |= areas[i] | l.areas[j];
    }
    for (std::size_t j = 0; j < l.counted.size(); ++j)
        if (std::find(counted.begin(), counted.end(), l.counted[j]) == counted.end()) changed |= l.areas[j];
    changed &= l.device;
    if (qint64(changed.width()) * changed.height() * 4 > qint64(l.device.width()) * l.device.height()) return false;
    if (!changed.isEmpty()) {
        // Drawn as the picture was made (cleared, all of it whatever is drawn
        // over it later, through the transform it was made through: a layer's
        // lines are drawn from the coverage found for it), there alone.
        const QRect in = changed.translated(-l.device.topLeft());
        {
            QPainter ip(&l.image);
            ip.setCompositionMode(QPainter::CompositionMode_Source);
            ip.fillRect(in, l.background.isValid() ? l.background : QColor(Qt::transparent));
            ip.setCompositionMode(QPainter::CompositionMode_SourceOver);
            ip.setClipRect(in);
            ip.setRenderHints(l.hints);
            ip.setTransform(l.onDevice * QTransform::fromTranslate(-l.device.x(), -l.device.y()));
            ip.setTransform(localTransform(root), true);
            PaintOptions all;
            all.drawWidgetKinds = l.widgetKinds;
            all.drawnWidgets = l.hasWidgets ? &l.widgets : nullptr;
            all.movingTextPictures = l.movingText;
            const Ctx inner{all, l.hasTint ? &l.tint : nullptr};
            if (l.drawOwn) drawSelf(ip, root, inner);
            // Only what reaches the change (a wheel far from a clock's face
            // losing spokes is neither drawn nor turned for it).
            const auto& kids = root.children();
            for (std::size_t i = 0; i < l.count && i < kids.size(); ++i) {
                const QRectF* a = areaOf(*kids[i]);
                if (a && !l.onDevice.mapRect(*a).toAlignedRect().adjusted(-1, -1, 1, 1).intersects(changed)) continue;
                paintRec(ip, *kids[i], inner);
            }
        }
        // (Copied, not blended, a see-through pixel would show wrongly: the
        // picture is dropped.)
        if (l.opaque && !l.background.isValid())
            for (int y = in.top(); y <= in.bottom(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(l.image.constScanLine(y));
                for (int x = in.left(); x <= in.right(); ++x)
                    if (qAlpha(line[x]) != 255) return false;
            }
    }
    l.counted = counted;
    l.looks = std::move(looks);
    l.areas = std::move(areas);
    ++g_layersRedrawnInPlace;
    return true;
}

// Draws, through p set to the root's coordinates, the root's own look and
// its children before the first turning picture or clip playing its poses
// that reaches the exposed area (past a picture turned at rest, to a clip
// that plays after it), from their composed picture once there is one;
// returns how many of the children it drew (0: none, nor the root's own
// look).
std::size_t drawnFromLayers(QPainter& p, const Control& root, const Ctx& ctx, bool drawOwn,
                            const QTransform& onDevice, const Areas* areas) {
    const PaintOptions& o = ctx.opt;
    if (!straight(onDevice) || p.opacity() < 1) return 0;
    const auto& kids = root.children();
    const auto areaOf = [&](std::size_t i) -> const QRectF* {
        return areas ? (*areas)[i] : childArea(o, root, i);
    };
    std::size_t k = 0, firstTurning = kids.size();
    for (; k < kids.size(); ++k) {
        const Control& ch = *kids[k];
        if (!ch.visible || ch.alpha <= 0) continue;
        const QRectF* a = areaOf(k);
        if (a && !rectsMeet(*a, *o.exposed)) continue;
        if (playsIn(ch)) break;
        if (turning(ch)) {
            if (std::isfinite(ch.turnNext)) break;  // turning on
            if (firstTurning == kids.size()) firstTurning = k;
        }
    }
    // Nothing plays: under the first turning picture, at rest or not. A clip
    // that plays over no picture turned at rest is drawn over what lies
    // under it as it is (a background alone comes as cheap as its copy).
    const bool plays = k < kids.size() && playsIn(*kids[k]);
    if (plays && firstTurning > k) return 0;
    if (!plays) k = std::min(k, firstTurning);
    if (k == 0 || k == kids.size()) return 0;
    // Opaque artwork drawn later hides it, and all under it, all over the
    // area painted (a page open over a wheel): the paint draws none of it
    // there, and the picture of them is neither made nor given up for it.
    if (o.hiddenBefore && o.hiddenBefore(*kids[k]) == PaintOptions::Hidden::All) return 0;
    const QRect device = onDevice.mapRect(*o.exposed).toAlignedRect();
    if (device.isEmpty()) return 0;
    Layers& l = layers();
    const bool known = l.rootAt == &root && !l.root.expired();
    // The area a picture of them holds: the one there is, or all the
    // turning picture may reach, or all the clips that play from the first
    // one on cover, and what was painted.
    QRect area = device;
    if (known && l.device.contains(device)) {
        area = l.device;
    } else {
        if (plays) {
            for (std::size_t i = k; i < kids.size(); ++i)
                if (const QRectF* a = areaOf(i); a && playsIn(*kids[i])) area |= onDevice.mapRect(*a).toAlignedRect();
        } else {
            area |= sweepOf(p, *kids[k]);
        }
        if (const QPaintDevice* d = p.device()) area &= QRect(0, 0, d->width(), d->height());
    }
    const QRectF onStage = onDevice.inverted().mapRect(QRectF(area));
    const auto counts = [&](std::size_t i, const Control&) {
        const QRectF* a = areaOf(i);
        return !a || rectsMeet(*a, onStage);
    };
    // A clip playing under the turning picture (a glow round a wheel at
    // rest) changes what lies under it at every frame: nothing to compose
    // while it plays, nor its look to work out.
    for (std::size_t i = 0; i < k; ++i)
        if (counts(i, *kids[i]) && playsIn(*kids[i])) {
            if (known) l = Layers{};
            return 0;
        }
    const std::uint64_t h =
        layersLook(root, k, counts, drawOwn, o.drawWidgetKinds, ctx.tint, onDevice, o.drawnWidgets);
    const auto countedNow = [&] {
        std::vector<const Control*> counted;
        for (std::size_t i = 0; i < k; ++i)
            if (counts(i, *kids[i])) counted.push_back(kids[i].get());
        return counted;
    };
    const auto never = [](std::size_t, const Control&) { return false; };
    const auto baseNow = [&] {
        return layersLook(root, 0, never, drawOwn, o.drawWidgetKinds, ctx.tint, onDevice, o.drawnWidgets);
    };
    // An area painted beside the clips that play (a clock's face next to
    // them, drawn again at its tick) leaves their picture as it is: it is
    // replaced only by an area painted at two paints running.
    if (plays && known && (l.made || l.making) && l.device != area) {
        if (l.elsewhere != area) {
            l.elsewhere = area;
            return 0;
        }
    } else {
        l.elsewhere = QRect();
    }
    if (known && l.device == area && l.look != h && l.count == k && o.areaOf &&
        layersRedrawnInPlace(l, root, countedNow(), baseNow(), o.areaOf))
        l.look = h;
    if (!known || l.device != area || l.look != h) {
        // Seen once: made only if it looks the same at the next paint, or
        // at once under a picture told where its next frame turns it (the
        // frames of a spin to come, which a wheel starts at rest, after the
        // changes that begin it).
        l = Layers{};
        l.rootAt = &root;
        l.root = root.weak_from_this();
        l.look = h;
        l.device = area;
        if (plays || !std::isfinite(kids[k]->turnNext)) return 0;
    }
    if (l.made) {
        {
            const OnDevice onDevice(p);
            if (!copiedStraight(p, device, l.image, area.topLeft()))
                copyImage(p, device.topLeft(), l.image, device.translated(-area.topLeft()));
        }
        g_layersCopied = static_cast<int>(k);
        return k;
    }
    if (!l.making && QCoreApplication::instance()) {
        l.making = true;
        l.count = k;
        l.counted = countedNow();
        l.base = baseNow();
        l.looks.clear();
        l.areas.clear();
        if (o.areaOf)
            for (const Control* c : l.counted) {
                std::uint64_t ch = 1469598103934665603ULL;
                signRec(*c, ch);
                const QRectF* a = o.areaOf(*c);
                if (!a) {
                    l.looks.clear();
                    l.areas.clear();
                    break;
                }
                l.looks.push_back(ch);
                l.areas.push_back(onDevice.mapRect(*a).toAlignedRect().adjusted(-1, -1, 1, 1));
            }
        l.drawOwn = drawOwn;
        l.widgetKinds = o.drawWidgetKinds;
        l.movingText = o.movingTextPictures;
        l.hasWidgets = o.drawnWidgets != nullptr;
        l.widgets = o.drawnWidgets ? *o.drawnWidgets : std::set<const Control*>();
        l.hasTint = ctx.tint != nullptr;
        l.tint = ctx.tint ? *ctx.tint : QColor();
        l.onDevice = onDevice;
        l.hints = p.renderHints();
        // (Blended onto opaque pixels, a picture's pixels come out otherwise
        // than on see-through ones.)
        const QPaintDevice* pd = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
        if (o.background.isValid() && pd && pd->devType() == QInternal::Image &&
            static_cast<const QImage*>(pd)->format() == QImage::Format_RGB32)
            l.background = o.background;
        betweenFrames(kPauseMs);
    }
    return 0;
}

// Clips that play round and round (a light round a wheel, its lamps, coins
// falling beside it, a blink) bring an area back to the looks it showed
// before, one after another in the same order. Once a paint of the area has
// found on the device the picture of one look and left there that of the
// next, the pixels in which the two differ are kept; when the area goes from
// the one look to the other again, the device holding the first, only those
// pixels are put down, and nothing is drawn. An area is followed with what
// of it its paints reach (all of it, or all but where a widget lies over
// it): what the device holds there is known from the look its last paint
// left there; a paint that may have drawn anything else over it (a widget,
// a paint of part of it) makes that unknown.
//
// A look is that of what plays there (the clips at their poses) and of what
// stands still (the rest). When something standing still changes (a clock's
// face beside the clips), each picture of the round differs from that of the
// same poses before only where it lies (the areas it had and has): a frame
// that goes from poses to poses known before its change puts down the pixels
// of that change outside those areas and draws only them, and keeps what
// changes for the new look. A paint of another area that reaches this one
// leaves it known when all that changed in it lies in what that paint drew.
struct Round {
    QRect area;  // device pixels
    QRegion reach;  // what of it the paints draw (the area but where a widget lies over it)
    bool known = false;  // the device holds the picture of look there
    std::uint64_t look = 0;
    std::uint64_t base = 0, still = 0, playing = 0;  // look's parts (see areaLook)
    struct Kid {
        const Control* kid;
        std::uint64_t look;
        QRect area;  // device pixels (null: not known)
        bool plays;
    };
    std::vector<Kid> kids;  // of look, those that reach the area
    std::vector<Kid> spareKids;  // (the list of the look before, its room kept for the next)
    // The part standing still before its last change, and the device pixels
    // in which that change may differ (empty: none known).
    std::uint64_t stillBefore = 0;
    QRect changedIn;
    std::deque<std::uint64_t> seen;  // the looks painted there lately
    // A run of pixels of a row of the area (an area is at most kRoundWidth
    // pixels wide).
    struct Span {
        std::int32_t y;
        std::uint16_t x, n;
    };
    // What a frame reads to put a change down, and no more: each run's
    // pixels, in the device's format, one after the other in the order of
    // the runs.
    struct Change {
        std::vector<Span> spans;  // rows and columns in the area
        std::vector<QRgb> pixels;
        std::uint64_t used = 0;  // the paint that last put it down
        std::size_t bytes() const { return pixels.size() * sizeof(QRgb) + spans.size() * sizeof(Span); }
    };
    std::map<std::pair<std::uint64_t, std::uint64_t>, Change> changes;
    std::size_t bytes = 0;
    std::uint64_t used = 0;  // the paint that last drew it
};

// What a paint works out of one of the root's children, for the looks of
// the areas it asks about (see LooksNow).
struct KidNow {
    bool placed = false, looked = false;
    const QRectF* at = nullptr;  // on the stage (null: not known)
    std::uint64_t look = 0;
    QRect area;  // device pixels (null: not known)
    bool plays = false;
    bool lines = false;  // linesAlone: its look is worked out for each area
};

// What a paint worked out of one of the root's children that held no clip
// playing, for the next paints of the same walk (see PaintOptions::stillSince).
struct KidKept {
    const Control* kid = nullptr;
    std::uint64_t look = 0;
    bool lines = false;
};

// Where one of the root's children stood on the stage at the first paint
// of a walk's frames, for the next paints of the same walk (see
// LooksNow::mayMeet): its edges held side by side with the others', where
// each of its areas in the look table lies apart in memory.
struct KidEdges {
    const Control* kid = nullptr;
    RectEdges edges{QRectF()};
    bool known = false;  // an area known (none: it is counted in every area)
    bool plays = false;  // a clip in it plays: its area is read at each paint
};

struct Rounds {
    const Control* rootAt = nullptr;
    std::weak_ptr<const Control> root;
    const uchar* device = nullptr;  // the device's pixels, its size and format
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
    std::vector<Round> areas;
    std::uint64_t paints = 0;
    int freshAreas = 0;  // paints running of an area not followed before them
    QImage before;  // an area's pixels as a paint that learns found them
    // The list of the root's children a paint works its looks out in, kept
    // from one paint to the next (a steady frame allocates none), and what
    // it was worked out for: the paint (see PaintOptions::paint), the root,
    // the device's transform and whether the areas were known.
    std::vector<KidNow> kidsNow;
    // The looks of the children in which none played, by their place, and
    // the walk and the artwork's generation they were worked out at.
    std::vector<KidKept> kidsKept;
    std::uint64_t kidsKeptSince = 0, kidsKeptArt = 0;
    // The children's areas the same (see KidEdges), with the walk, the root
    // and whether the areas were known.
    std::vector<KidEdges> kidEdges;
    std::uint64_t kidEdgesSince = 0;
    const Control* kidEdgesRoot = nullptr;
    bool kidEdgesAreas = false;
    std::uint64_t kidsNowPaint = 0;
    const Control* kidsNowRoot = nullptr;
    QTransform kidsNowOnDevice;
    bool kidsNowAreas = false;
};

Rounds& rounds() {
    static Rounds r;
    return r;
}

void dropRounds() { rounds() = Rounds{}; }

constexpr std::size_t kRoundAreas = 4;                   // areas followed at once
constexpr std::size_t kRoundSeen = 64;                   // looks remembered in each
constexpr std::size_t kRoundBytes = 12u * 1024 * 1024;  // changes kept in all
constexpr int kRoundFreshAreas = 30;                     // paints running of new areas past which none is looked at
constexpr int kRoundWidth = 65535;                       // pixels across an area at most (see Round::Span)
constexpr std::size_t kRunsAhead = 8;                    // runs put down ahead of which the device's rows are fetched
int g_paintsFromChanges = 0;
std::uint64_t g_pixelsFromChanges = 0;
int g_changesLearnt = 0;
int g_paintsRebuilt = 0;
int g_lookListsGrown = 0;
int g_screenChildrenWorkedOut = 0;
int g_screenChildLooksWorkedOut = 0;
int g_keptLooksAnew = 0;

// Past the bound on what the areas keep, the changes put down least lately go.
void keepWithinBound(Rounds& rs) {
    std::size_t bytes = 0;
    for (const Round& a : rs.areas) bytes += a.bytes;
    while (bytes > kRoundBytes) {
        Round* from = nullptr;
        decltype(Round::changes)::iterator oldest;
        for (Round& a : rs.areas)
            for (auto it = a.changes.begin(); it != a.changes.end(); ++it)
                if (!from || it->second.used < oldest->second.used) {
                    from = &a;
                    oldest = it;
                }
        if (!from) break;
        bytes -= oldest->second.bytes();
        from->bytes -= oldest->second.bytes();
        from->changes.erase(oldest);
    }
}

// The pixels of the area (device pixels) in which after differs from before
// (the area's pixels as they were), with after's there: row by row the runs
// of pixels that changed, each beginning and ending at a pixel that changed,
// runs fewer than kGap pixels apart taken as one (a frame's put-down costs
// more by its runs than by their pixels: each run waits on its row of the
// device). Rows are compared eight pixels at a time, pixel by pixel only in
// the groups that changed.
Round::Change changeOf(const QImage& before, const QImage& after, const QRect& area) {
    constexpr int kGroup = 8, kGap = 16;
    Round::Change ch;
    const int w = area.width();
    std::size_t count = 0;
    for (int y = 0; y < area.height(); ++y) {
        const QRgb* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const QRgb* now = reinterpret_cast<const QRgb*>(after.constScanLine(area.top() + y)) + area.left();
        if (std::memcmp(was, now, static_cast<std::size_t>(w) * 4) == 0) continue;
        int start = -1, end = 0;  // the run under way, [start, end)
        const auto run = [&] {
            ch.spans.push_back({y, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end - start)});
            count += static_cast<std::size_t>(end - start);
        };
        for (int g = 0; g < w; g += kGroup) {
            const int n = std::min(kGroup, w - g);
            if (std::memcmp(was + g, now + g, static_cast<std::size_t>(n) * 4) == 0) continue;
            for (int x = g; x < g + n; ++x) {
                if (was[x] == now[x]) continue;
                if (start >= 0 && x - end >= kGap) {
                    run();
                    start = -1;
                }
                if (start < 0) start = x;
                end = x + 1;
            }
        }
        if (start >= 0) run();
    }
    ch.pixels.resize(count);
    QRgb* to = ch.pixels.data();
    for (const Round::Span& s : ch.spans) {
        std::memcpy(to, reinterpret_cast<const QRgb*>(after.constScanLine(area.top() + s.y)) + area.left() + s.x,
                    static_cast<std::size_t>(s.n) * 4);
        to += s.n;
    }
    ch.spans.shrink_to_fit();
    return ch;
}

// The pixels of the device in the area, into the picture kept (made anew
// only for an area of another size).
const QImage& copyOf(const QImage& device, const QRect& area, QImage& kept) {
    if (kept.size() != area.size() || kept.format() != device.format()) kept = QImage(area.size(), device.format());
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(kept.scanLine(y), device.constScanLine(area.top() + y) + static_cast<qsizetype>(area.left()) * 4,
                    static_cast<std::size_t>(area.width()) * 4);
    return kept;
}

// A look of an area from its two parts.
std::uint64_t lookOf(std::uint64_t still, std::uint64_t playing) {
    std::uint64_t h = still;
    mix(h, playing);
    return h;
}

// The look of all that reaches the area (device pixels) as the paint draws
// it: how the screen is drawn and the root's own look, and each child that
// reaches it (in its place among them), standing still or playing.
// Its list of children is made in the round's spare list, and goes back
// there once the look is done with (the round's list before, once the look
// is the round's): a round's looks take no more room than they had.
struct AreaLook {
    std::uint64_t base = 0, still = 0, playing = 0, look = 0;
    std::vector<Round::Kid> kids;
    explicit AreaLook(Round& r) : kids(std::move(r.spareKids)), home(&r) { kids.clear(); }
    AreaLook(AreaLook&& o) noexcept
        : base(o.base), still(o.still), playing(o.playing), look(o.look), kids(std::move(o.kids)), home(o.home) {
        o.home = nullptr;
    }
    AreaLook& operator=(AreaLook&&) = delete;
    ~AreaLook() {
        if (home) home->spareKids = std::move(kids);
    }

private:
    Round* home;
};
// A child made of clips and drawing layers alone (a clock's face), with a
// layer among them: a pixel of a layer is drawn by the lines whose strokes
// reach it and by no other, so what the child shows in an area of the
// device is all it draws but its lines, and the lines that reach the area
// (see signWithin).
bool linesAlone(const Control& c, bool& layers) {
    if (c.kind() == Kind::Layer)
        layers = true;
    else if (c.kind() != Kind::Clip)
        return false;
    return std::all_of(c.children().begin(), c.children().end(),
                       [&](const auto& ch) { return linesAlone(*ch, layers); });
}

// The look of the lines of a layer drawn through onDevice that reach the
// area (device pixels), in their order. The last few are kept by what they
// were worked out for: a face that stands still is not looked over again
// at each frame.
std::uint64_t linesWithin(const Control& layer, const QTransform& onDevice, const QRect& area) {
    std::uint64_t key = 1469598103934665603ULL;
    mix(key, reinterpret_cast<std::uintptr_t>(&layer));
    mix(key, layer.revision);
    mix(key, reinterpret_cast<std::uintptr_t>(layer.lines.data()));
    mix(key, layer.lines.size());
    if (!layer.lines.empty())
        for (const stage::Line* l : {&layer.lines.front(), &layer.lines.back()})
            for (const double v : {l->x1, l->y1, l->x2, l->y2}) mixD(key, v);
    for (const double m : {onDevice.m11(), onDevice.m12(), onDevice.m21(), onDevice.m22(), onDevice.dx(), onDevice.dy()})
        mixD(key, m);
    for (const int v : {area.x(), area.y(), area.width(), area.height()}) mix(key, static_cast<std::uint64_t>(v));
    struct Kept {
        std::uint64_t key = 0, look = 0;
    };
    static std::array<Kept, 8> kept;
    static std::size_t next = 0;
    for (const Kept& k : kept)
        if (k.key == key) return k.look;
    std::uint64_t h = 1469598103934665603ULL;
    for (const stage::Line& l : layer.lines) {
        if (!strokeBox(l, onDevice).intersects(area)) continue;
        for (const double v : {l.x1, l.y1, l.x2, l.y2, l.thickness}) mixD(h, v);
        mix(h, l.color);
    }
    kept[next++ % kept.size()] = {key, h};
    return h;
}

// The look of such a child (linesAlone) from an area of the device: the
// look of each control in it but for its touches, and its layers' lines
// that reach the area.
void signWithin(const Control& c, const QTransform& parentOnDevice, const QRect& area, std::uint64_t& h) {
    mix(h, reinterpret_cast<std::uintptr_t>(&c));
    mixOwn(c, h, true, false);
    if (!c.visible) return;
    const QTransform onDevice = localTransform(c) * parentOnDevice;
    if (c.kind() == Kind::Layer) mix(h, linesWithin(c, onDevice, area));
    for (const auto& ch : c.children()) signWithin(*ch, onDevice, area, h);
}

// What the looks of the areas one paint asks about share, worked out once
// in it and only for the children that reach one of them: how the screen
// is drawn and the root's own look, and each child's look, area and play
// (the look of a child of lines alone is worked out for each area).
struct LooksNow {
    const Control& root;
    const PaintOptions& o;
    const QTransform& onDevice;
    bool haveBase = false;
    std::uint64_t base = 0;
    using One = KidNow;
    std::vector<One>& kids;  // (the one list of every paint: made anew for each, kept for its other areas)
    LooksNow(const Control& r, const PaintOptions& opts, const QTransform& t)
        : root(r), o(opts), onDevice(t), kids(rounds().kidsNow) {
        Rounds& rs = rounds();
        const bool areas = o.areaOf || o.childAreas;
        // (Another area of the same paint: what was worked out holds.)
        if (o.paint != 0 && rs.kidsNowPaint == o.paint && rs.kidsNowRoot == &r && rs.kidsNowOnDevice == t &&
            rs.kidsNowAreas == areas && kids.size() == r.children().size())
            return;
        if (kids.capacity() < r.children().size()) ++g_lookListsGrown;
        kids.assign(r.children().size(), One{});
        ++g_screenChildrenWorkedOut;
        rs.kidsNowPaint = o.paint;
        rs.kidsNowRoot = &r;
        rs.kidsNowOnDevice = t;
        rs.kidsNowAreas = areas;
    }
    // The child's area on the stage (null: not known).
    const QRectF* at(std::size_t i) {
        One& k = kids[i];
        if (!k.placed) {
            k.placed = true;
            k.at = childArea(o, root, i);
        }
        return k.at;
    }
    // Whether child i may reach the stage area (edges): not when its area
    // is known and meets it nowhere. In the frames of a walk, by the area
    // the first of their paints read, but for a child in which a clip plays
    // (nothing else moves till the next walk), read again at each paint.
    bool mayMeet(std::size_t i, const RectEdges& edges) {
        if (const KidEdges* e = keptEdges(i); e && !e->plays) return !e->known || e->edges.meets(edges);
        const QRectF* a = at(i);
        return !a || RectEdges(*a).meets(edges);
    }
    // The child's look, area on the device and play.
    const One& kid(std::size_t i) {
        One& k = kids[i];
        if (!k.looked) {
            const Control& ch = *root.children()[i];
            k.looked = true;
            KidKept* kept = keptOf(i);
            if (kept && kept->kid == &ch) {
                k.lines = kept->lines;
                k.look = kept->look;
                k.plays = false;
            } else {
                ++g_screenChildLooksWorkedOut;
                bool layers = false;
                k.lines = linesAlone(ch, layers) && layers;
                k.look = 1469598103934665603ULL;
                mix(k.look, i);
                if (!k.lines) signRec(ch, k.look);
                k.plays = playsIn(ch);
                if (kept) *kept = {k.plays ? nullptr : &ch, k.look, k.lines};
            }
            if (at(i)) k.area = onDevice.mapRect(*k.at).toAlignedRect().adjusted(-1, -1, 1, 1);
        }
        return k;
    }
    // Where the look of child i is kept for the paints of the walk this one
    // follows (null: it is no frame of the animation alone).
    KidKept* keptOf(std::size_t i) {
        if (o.stillSince == 0) return nullptr;
        Rounds& rs = rounds();
        if (rs.kidsKeptSince != o.stillSince || rs.kidsKeptArt != artGeneration_ ||
            rs.kidsKept.size() != root.children().size()) {
            rs.kidsKept.assign(root.children().size(), KidKept{});
            rs.kidsKeptSince = o.stillSince;
            rs.kidsKeptArt = artGeneration_;
        }
        return &rs.kidsKept[i];
    }
    // Where child i stood at the first paint of the walk's frames (null: it
    // is no frame of the animation alone, or the child is not the one there).
    const KidEdges* keptEdges(std::size_t i) {
        if (o.stillSince == 0) return nullptr;
        Rounds& rs = rounds();
        const auto& all = root.children();
        const bool areas = o.areaOf || o.childAreas;
        if (rs.kidEdgesSince != o.stillSince || rs.kidEdgesRoot != &root || rs.kidEdgesAreas != areas ||
            rs.kidEdges.size() != all.size()) {
            rs.kidEdges.resize(all.size());
            for (std::size_t j = 0; j < all.size(); ++j) {
                KidEdges& e = rs.kidEdges[j];
                const QRectF* a = at(j);
                e = {all[j].get(), RectEdges(a ? *a : QRectF()), a != nullptr, playsIn(*all[j])};
            }
            rs.kidEdgesSince = o.stillSince;
            rs.kidEdgesRoot = &root;
            rs.kidEdgesAreas = areas;
        }
        const KidEdges& e = rs.kidEdges[i];
        return e.kid == all[i].get() ? &e : nullptr;
    }
};
AreaLook areaLook(LooksNow& now, Round& round, const QRect& area) {
    AreaLook a(round);
    const QRectF onStage = now.onDevice.inverted().mapRect(QRectF(area));
    const RectEdges stageEdges(onStage);
    if (!now.haveBase) {
        const PaintOptions& o = now.o;
        const auto none = [](std::size_t, const Control&) { return false; };
        now.base = layersLook(now.root, 0, none, true, o.drawWidgetKinds, nullptr, now.onDevice, o.drawnWidgets);
        mix(now.base, artGeneration_);
        mix(now.base, (o.movingTextPictures ? 1 : 0) | (o.hiddenBefore ? 2 : 0));
        mix(now.base, o.background.isValid() ? o.background.rgba() + 1ULL : 0);
        now.haveBase = true;
    }
    a.base = now.base;
    a.still = a.base;
    a.playing = 1469598103934665603ULL;
    const auto& kids = now.root.children();
    const std::size_t had = a.kids.capacity();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if (!now.mayMeet(i, stageEdges)) continue;
        const LooksNow::One& k = now.kid(i);
        std::uint64_t look = k.look;
        if (k.lines) signWithin(*kids[i], localTransform(now.root) * now.onDevice, area, look);
        a.kids.push_back({kids[i].get(), look, k.area, k.plays});
        mix(k.plays ? a.playing : a.still, look);
    }
    if (a.kids.capacity() != had) ++g_lookListsGrown;
    a.look = lookOf(a.still, a.playing);
    return a;
}

// The device pixels of the area in which its picture at look `now` may
// differ from that at the round's look: the areas, had and have, of the
// children whose looks differ (the whole area where one is not known, or
// the root's own look or the screen's drawing changed); stillOnly: of those
// that stand still in either, as the pictures of the same poses differ.
QRegion differsIn(const Round& r, const AreaLook& now, bool stillOnly = false) {
    if (now.base != r.base) return QRegion(r.area);
    QRegion d;
    const auto add = [&](const QRect& a) { d += a.isNull() ? r.area : a & r.area; };
    for (const Round::Kid& k : now.kids) {
        const auto was = std::find_if(r.kids.begin(), r.kids.end(), [&](const Round::Kid& o) { return o.kid == k.kid; });
        if (was != r.kids.end() && was->look == k.look && was->area == k.area) continue;
        if (stillOnly && k.plays && was != r.kids.end() && was->plays) continue;
        add(k.area);
        if (was != r.kids.end()) add(was->area);
    }
    for (const Round::Kid& o : r.kids)
        if (std::none_of(now.kids.begin(), now.kids.end(), [&](const Round::Kid& k) { return k.kid == o.kid; }))
            add(o.area);
    return d;
}

// The round's look now that of `now`, its change of what stands still noted
// (in: where the pictures of the two may differ).
void nowAt(Round& r, AreaLook&& now, const QRect& in) {
    if (now.still != r.still) {
        r.stillBefore = r.still;
        r.changedIn = in;
    }
    r.look = now.look;
    r.base = now.base;
    r.still = now.still;
    r.playing = now.playing;
    std::swap(r.kids, now.kids);  // (the list of before given up with now)
}

// True when what is kept is of the root on the device.
bool roundsOf(const Rounds& rs, const Control& root, const QImage& device) {
    return rs.rootAt == &root && !rs.root.expired() && rs.device == device.constBits() && rs.size == device.size() &&
           rs.format == device.format();
}

// How a paint's area meets what the paint reaches of the device (see
// paintComingRound): whether it may be followed at all, all of it drawn or
// the part its clip leaves, and which areas followed it is or reaches.
struct AreaReach {
    const QRegion& clip;
    const QRect& area;
    QSize size;  // the device's
    bool allowed = false;
    // All of the area where one of the clip's rectangles holds it (the
    // region then made only where it is kept), else the part the clip leaves.
    bool whole = false;
    QRegion part;
    bool none = false;  // it reaches no pixel
    AreaReach(const PaintTarget& t, const PaintOptions& o, const QRect& a, QSize deviceSize)
        : clip(t.clip), area(a), size(deviceSize) {
        allowed = t.device && !area.isEmpty() && o.exposed && o.areaOf && straight(t.onDevice) && t.over &&
                  t.device->rect().contains(area) && area.width() <= kRoundWidth;
        whole = clip.isEmpty();
        for (auto c = clip.begin(); !whole && c != clip.end(); ++c) whole = c->contains(area);
        if (!whole) part = clip & area;
        none = area.isEmpty() || (!whole && part.isEmpty());
    }
    QRegion reach() const { return whole ? QRegion(area) : part; }
    bool asThis(const Round& a) const {
        return a.area == area && (whole ? a.reach.rectCount() == 1 && a.reach.boundingRect() == area : a.reach == part);
    }
    // What the paint may reach: the areas whose pixels known it meets are
    // no longer known (but its own, which it draws all of).
    bool reaches(const Round& a) const {
        return allowed ? a.reach.intersects(area)
               : clip.isEmpty() ? a.reach.intersects(QRect(QPoint(0, 0), size))
                                : a.reach.intersects(clip);
    }
};

// Puts down on the device the pixels in which the area's picture at the
// look of now differs from that at the round's look (ch, learnt), and
// takes now for the round's look.
void putDown(Rounds& rs, Round& r, Round::Change& ch, AreaLook&& now, QImage& device, const QRect& area) {
    uchar* bits = device.bits();
    const qsizetype line = device.bytesPerLine();
    const auto at = [&](int y, int x) {
        return bits + (area.top() + y) * line + static_cast<qsizetype>(area.left() + x) * 4;
    };
    const QRgb* from = ch.pixels.data();
    // (The rows of the runs a few ahead are asked of the memory while
    // these are copied: the device's rows lie far apart, and each run's
    // wait for its row is most of a frame's put-down.)
    const std::vector<Round::Span>& spans = ch.spans;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (i + kRunsAhead < spans.size()) {
            const Round::Span& a = spans[i + kRunsAhead];
            __builtin_prefetch(at(a.y, a.x), 1);
            __builtin_prefetch(at(a.y, a.x + a.n - 1), 1);
        }
        const Round::Span& s = spans[i];
        std::memcpy(at(s.y, s.x), from, static_cast<std::size_t>(s.n) * 4);
        from += s.n;
    }
    g_pixelsFromChanges += ch.pixels.size();
    ch.used = rs.paints;
    nowAt(r, std::move(now), {});
    ++g_paintsFromChanges;
}

// The areas of a paint found to put down only what they learnt, with their
// looks now, waiting to be put down all together (see knowsComingRound).
struct KnownArea {
    Round* round = nullptr;
    Round::Change* change = nullptr;
    QRect area;
    std::optional<AreaLook> now;
};
struct KnownAreas {
    std::array<KnownArea, kRoundAreas> at;
    std::size_t count = 0;
};
KnownAreas& knownAreas() {
    static KnownAreas k;
    return k;
}

}  // namespace

bool knowsComingRound(const PaintTarget& t, const Control& root, const PaintOptions& o, const QRect& area) {
    Rounds& rs = rounds();
    KnownAreas& known = knownAreas();
    if (!t.device || !roundsOf(rs, root, *t.device) || known.count == known.at.size()) return false;
    const AreaReach reach(t, o, area, rs.size);
    if (!reach.allowed || reach.none) return false;
    // Its own area followed and known, and no other known that it reaches
    // (the paint would look at whether it stays known).
    Round* r = nullptr;
    for (Round& a : rs.areas) {
        if (reach.asThis(a))
            r = &a;
        else if (a.known && reach.reaches(a))
            return false;
    }
    if (!r || !r->known) return false;
    LooksNow looks(root, o, t.onDevice);
    AreaLook now = areaLook(looks, *r, area);
    if (now.look == r->look) return false;
    const auto it = r->changes.find({r->look, now.look});
    if (it == r->changes.end()) return false;
    for (std::size_t i = 0; i < known.count; ++i)
        if (known.at[i].round == r) return false;
    KnownArea& k = known.at[known.count++];
    k.round = r;
    k.change = &it->second;
    k.area = area;
    k.now.emplace(std::move(now));
    return true;
}

bool knownAreasHold(const PaintTarget& t, const Control& root, const QRect& within) {
    const Rounds& rs = rounds();
    if (!t.device || !roundsOf(rs, root, *t.device)) return false;
    // (First the bounds of what it reaches within the stage against those
    // of the known areas that meet it, of a few rectangles: most often they
    // do not hold it, and no region is made.)
    QRect need;
    if (t.clip.isEmpty())
        need = t.device->rect() & within;
    else
        for (const QRect& r : t.clip) need |= r & within;
    if (need.isEmpty()) return true;
    QRect held;
    for (const Round& a : rs.areas)
        if (a.known && a.area.intersects(need)) held |= a.area;
    if (!held.contains(need)) return false;
    QRegion left = (t.clip.isEmpty() ? QRegion(t.device->rect()) : t.clip) & within;
    for (const Round& a : rs.areas)
        if (a.known) left -= a.area;
    return left.isEmpty();
}

void putDownKnown(const PaintTarget& t) {
    Rounds& rs = rounds();
    KnownAreas& known = knownAreas();
    for (std::size_t i = 0; i < known.count; ++i) {
        KnownArea& k = known.at[i];
        // (As its paint would: the area is followed, and painted now.)
        ++rs.paints;
        rs.freshAreas = 0;
        k.round->used = rs.paints;
        putDown(rs, *k.round, *k.change, std::move(*k.now), *t.device, k.area);
        k.now.reset();
    }
    known.count = 0;
}

void forgetKnown() {
    KnownAreas& known = knownAreas();
    for (std::size_t i = 0; i < known.count; ++i) known.at[i].now.reset();
    known.count = 0;
    rounds().kidsNowPaint = 0;  // (what the asking worked out is not taken for a paint's)
}

void paintComingRound(QPainter& p, const Control& root, const PaintOptions& o, const QRect& area,
                      const std::function<void()>& paint) {
    Rounds& rs = rounds();
    QImage* device = deviceImage(p);
    if (!device || !roundsOf(rs, root, *device)) {
        // Another screen or device: nothing of it is known (what was kept goes).
        rs = Rounds{};
        if (device) {
            rs.rootAt = &root;
            rs.root = root.weak_from_this();
            rs.device = device->constBits();
            rs.size = device->size();
            rs.format = device->format();
        }
    }
    ++rs.paints;
    const PaintTarget target{device, p.paintEngine() ? p.paintEngine()->systemClip() : QRegion(), p.deviceTransform(),
                             p.opacity() >= 1 && p.compositionMode() == QPainter::CompositionMode_SourceOver};
    const QTransform& onDevice = target.onDevice;
    const AreaReach reach(target, o, area, rs.size);
    const bool allowed = reach.allowed;
    const auto reachOf = [&] { return reach.reach(); };
    // Paints of an area not followed already, one after the other (a
    // running text that grows into its strip, each frame at another size):
    // past a bound, none is looked at until one paints an area again.
    const bool followed = std::any_of(rs.areas.begin(), rs.areas.end(), [&](const Round& a) { return reach.asThis(a); });
    if (allowed && !reach.none) rs.freshAreas = followed ? 0 : rs.freshAreas + 1;
    const bool drifting = rs.freshAreas > kRoundFreshAreas;
    LooksNow looks(root, o, onDevice);
    Round* r = nullptr;
    for (Round& a : rs.areas) {
        if (allowed && reach.asThis(a)) {
            r = &a;
        } else if (reach.reaches(a)) {
            // Drawn here, what changed in it leaves it known.
            bool still = false;
            if (allowed && a.known && !drifting) {
                AreaLook now = areaLook(looks, a, a.area);
                const QRegion d = differsIn(a, now);
                still = now.base == a.base && d.subtracted(reachOf()).isEmpty();
                if (still) {
                    const QRect in = differsIn(a, now, true).boundingRect();
                    nowAt(a, std::move(now), in);
                }
            }
            a.known = still;
        }
    }
    if (!allowed || reach.none) {
        paint();
        return;
    }
    if (!r) {
        // Past the areas followed, one goes: of those that learnt no change
        // (a clock's face and line, painted once a second at a size of
        // their own) before those whose rounds are known, the one painted
        // least lately.
        if (rs.areas.size() >= kRoundAreas)
            rs.areas.erase(std::min_element(rs.areas.begin(), rs.areas.end(), [](const Round& a, const Round& b) {
                return std::make_pair(!a.changes.empty(), a.used) < std::make_pair(!b.changes.empty(), b.used);
            }));
        rs.areas.push_back(Round{});
        r = &rs.areas.back();
        r->area = area;
        r->reach = reachOf();
    }
    r->used = rs.paints;
    if (drifting) {
        paint();
        r->known = false;
        return;
    }
    // The look of all that reaches the area, as drawn there.
    AreaLook now = areaLook(looks, *r, area);
    const std::uint64_t h = now.look;
    uchar* bits = device->bits();
    const qsizetype line = device->bytesPerLine();
    const auto at = [&](int y, int x) {
        return bits + (area.top() + y) * line + static_cast<qsizetype>(area.left() + x) * 4;
    };
    if (r->known && r->look != h) {
        const auto it = r->changes.find({r->look, h});
        if (it != r->changes.end()) {
            putDown(rs, *r, it->second, std::move(now), *device, area);
            return;
        }
        // From poses to poses whose change is known from before what
        // stands still last changed, or changes in this paint (a pointer
        // that lights up as the coins fall): put down outside where that
        // change lies, drawn there, and kept for the look of now.
        QRect changedIn = r->changedIn;
        auto was = r->changes.end();
        if (r->still == now.still) {
            if (!changedIn.isEmpty())
                was = r->changes.find({lookOf(r->stillBefore, r->playing), lookOf(r->stillBefore, now.playing)});
        } else if (now.playing != r->playing) {
            changedIn = differsIn(*r, now, true).boundingRect();
            if (!changedIn.isEmpty() && changedIn != r->area)
                was = r->changes.find({r->look, lookOf(r->still, now.playing)});
        }
        if (was != r->changes.end()) {
            const QRect in = changedIn.translated(-area.topLeft());
            // (From the look before a change of what stands still, a change
            // that does not come again: drawn, not kept.)
            const bool keep = r->still == now.still;
            std::vector<Round::Span> outside;  // (kept with it)
            const QRgb* from = was->second.pixels.data();
            const auto put = [&](int y, int x, int n, const QRgb* pixels) {
                if (keep) outside.push_back({y, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(n)});
                std::memcpy(at(y, x), pixels, static_cast<std::size_t>(n) * 4);
            };
            for (const Round::Span& s : was->second.spans) {
                const int x = s.x, n = s.n;
                if (s.y < in.top() || s.y > in.bottom()) {
                    put(s.y, x, n, from);
                } else {
                    if (x < in.left()) put(s.y, x, std::min(n, in.left() - x), from);
                    const int right = std::max(x, in.right() + 1);
                    if (right < x + n) put(s.y, right, x + n - right, from + (right - x));
                }
                from += n;
            }
            was->second.used = rs.paints;
            const QImage* before = keep ? &copyOf(*device, changedIn, rs.before) : nullptr;
            p.save();
            p.setClipRect(onDevice.inverted().mapRect(QRectF(changedIn)), Qt::IntersectClip);
            paint();
            p.restore();
            if (keep) {
                Round::Change drawn = changeOf(*before, *device, changedIn);
                // The spans of both, with the device's pixels now.
                Round::Change ch;
                ch.spans = std::move(outside);
                ch.spans.reserve(ch.spans.size() + drawn.spans.size());
                for (Round::Span s : drawn.spans) {
                    s.y += in.top();
                    s.x = static_cast<std::uint16_t>(s.x + in.left());
                    ch.spans.push_back(s);
                }
                std::size_t count = 0;
                for (const Round::Span& s : ch.spans) count += s.n;
                ch.pixels.resize(count);
                QRgb* to = ch.pixels.data();
                for (const Round::Span& s : ch.spans) {
                    std::memcpy(to, at(s.y, s.x), static_cast<std::size_t>(s.n) * 4);
                    to += s.n;
                }
                ch.used = rs.paints;
                r->bytes += ch.bytes();
                r->changes[{r->look, h}] = std::move(ch);
                keepWithinBound(rs);
            }
            nowAt(*r, std::move(now), changedIn);
            ++g_paintsRebuilt;
            if (std::find(r->seen.begin(), r->seen.end(), h) == r->seen.end()) {
                r->seen.push_back(h);
                if (r->seen.size() > kRoundSeen) r->seen.pop_front();
            }
            return;
        }
    }
    // Seen lately, and coming after a look known on the device: what changes
    // from the one to the other is learnt from this paint. Poses seen before
    // what stands still last changed count as seen (a picture that shows
    // over clips playing round and round leaves their round to come).
    const auto seen = [r](std::uint64_t look) { return std::find(r->seen.begin(), r->seen.end(), look) != r->seen.end(); };
    const bool learn = r->known && r->look != h &&
                       (seen(h) || (r->still == now.still && !r->changedIn.isEmpty() &&
                                    seen(lookOf(r->stillBefore, now.playing))));
    const QImage* before = learn ? &copyOf(*device, area, rs.before) : nullptr;
    paint();
    if (learn) {
        ++g_changesLearnt;
        Round::Change ch = changeOf(*before, *device, area);
        ch.used = rs.paints;
        r->bytes += ch.bytes();
        r->changes[{r->look, h}] = std::move(ch);
        keepWithinBound(rs);
    }
    // (What stands still changed in this paint: where, for the frames after it.)
    const QRect in = r->known && now.still != r->still ? differsIn(*r, now, true).boundingRect() : QRect();
    r->known = true;
    nowAt(*r, std::move(now), in);
    if (std::find(r->seen.begin(), r->seen.end(), h) == r->seen.end()) {
        r->seen.push_back(h);
        if (r->seen.size() > kRoundSeen) r->seen.pop_front();
    }
}

void roundsFollowed(std::vector<QRect>& areas) {
    areas.clear();
    for (const Round& a : rounds().areas)
        if (a.known && !a.changes.empty()) areas.push_back(a.area);
}

int paintsFromChanges() { return g_paintsFromChanges; }
std::uint64_t pixelsFromChanges() { return g_pixelsFromChanges; }
int changesLearnt() { return g_changesLearnt; }
int lookListsGrown() { return g_lookListsGrown; }
int screenChildrenWorkedOut() { return g_screenChildrenWorkedOut; }
int screenChildLooksWorkedOut() { return g_screenChildLooksWorkedOut; }
int paintsRebuiltInPart() { return g_paintsRebuilt; }

std::size_t roundChangeBytes() {
    std::size_t bytes = 0;
    for (const Round& a : rounds().areas) bytes += a.bytes;
    return bytes;
}

namespace {

struct Preparing {
    double startMs;
    double budgetMs;
    QRect device;       // the device's pixels
    bool left = false;  // something is left to make
    std::vector<QRect> panels;  // where the panels prepared while hidden would show, on the device
    bool over() const { return preparationNowMs() - startMs >= budgetMs; }
};

// The coverage of the lines a layer may come to draw (its lines ahead),
// found as its paint through onDevice would find it (antialiased, as a
// screen is drawn), a few at a time: those that lie wholly on the device.
constexpr std::size_t kLinesAheadAtOnce = 24;

void prepareLinesAhead(const Control& c, const QTransform& onDevice, Preparing& run) {
    if (!g_layersFromCoverage || c.linesAhead.empty() || run.device.isEmpty() || !coverageMatchesEngine()) return;
    for (const auto& l : c.linesAhead)
        if (!coverable(l)) return;  // (drawn by the engine, as drawLayerFromCoverage has it)
    Coverages& set = coveragesFor(onDevice, true);
    std::vector<const stage::Line*> missing;
    for (const auto& l : c.linesAhead)
        if (!set.lines.count({l.x1, l.y1, l.x2, l.y2, l.thickness}) && run.device.contains(strokeBox(l, onDevice)))
            missing.push_back(&l);
    if (missing.empty() || set.lines.size() + missing.size() > kCoveredLines) return;
    for (std::size_t from = 0; from < missing.size(); from += kLinesAheadAtOnce) {
        if (run.over()) {
            run.left = true;
            return;
        }
        const std::vector<const stage::Line*> some(missing.begin() + from,
                                                   missing.begin() + std::min(missing.size(), from + kLinesAheadAtOnce));
        coverLines(set, some, onDevice, run.device);
    }
}

// The pixels from which a panel's picture made ahead is made on a thread of
// its own.
constexpr qint64 kAsideFrom = 256 * 256;
// The looks of texts drawn ahead kept (a text's look and place each):
// past the bound the looks drawn least recently go, not all at once.
constexpr std::size_t kTextsDrawnAheadKept = 4096;
KeptByUse<std::uint64_t, bool>& textsDrawnAheadLooks() {
    static KeptByUse<std::uint64_t, bool> drawn(kTextsDrawnAheadKept);
    return drawn;
}
int g_textsDrawnAhead = 0;

// A panel's text drawn the first time lays out its lines and rasterises
// their glyphs (a tenth of a millisecond and more each, on the page's first
// paint): done ahead as it stands, through onDevice, into a picture of its
// own thrown away, so that the paint finds them made. Once for each look.
bool drawTextAhead(const Control& c, const QTransform& onDevice, Preparing& run) {
    if ((c.kind() != Kind::Text && c.kind() != Kind::Button) || !c.visible || c.alpha <= 0) return true;
    const QString& text = shownText(c);
    if (text.isEmpty()) return true;
    std::uint64_t key = ownLook(c);
    mix(key, reinterpret_cast<std::uintptr_t>(&c));
    for (const double m : {onDevice.m11(), onDevice.m12(), onDevice.m21(), onDevice.m22()}) mixD(key, m);
    bool& made = textsDrawnAheadLooks().take(key);
    if (made) return true;
    if (run.over()) return false;
    const QRectF r = localRect(c);
    const QRect box = onDevice.mapRect(r).toAlignedRect().adjusted(-2, -2, 2, 2);
    if (box.isEmpty() || qint64(box.width()) * box.height() > kAsideFrom) return true;
    made = true;
    ++g_textsDrawnAhead;
    QImage scratch(box.size(), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    QPainter sp(&scratch);
    sp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    sp.setTransform(onDevice * QTransform::fromTranslate(-box.x(), -box.y()));
    const LabelLayout l = labelLayout(c);
    drawTextBlock(sp, c, r, text, l.style, rgb(c.color), l.vAlign);
    return true;
}

}  // namespace

int gridLines(const Control& grid) {
    if (grid.columns.empty()) return 0;
    return gridLinesIn(grid, localRect(grid));
}

void drawGridLinesAhead(const Control& grid, const QTransform& onDevice, int from, int to, QImage::Format format) {
    const QRectF r = localRect(grid);
    to = std::min(to, gridLines(grid));
    if (from >= to || r.isEmpty()) return;
    const double rh = grid.rowHeight > 0 ? grid.rowHeight : 30;
    const QRectF lines(r.x(), r.y() + rh * from, r.width(), rh * (to - from));
    const QRect box = onDevice.mapRect(lines & r).toAlignedRect().adjusted(-2, -2, 2, 2);
    if (box.isEmpty()) return;
    // (In the device's format: the glyphs made for it are those its paint draws.)
    QImage scratch(box.size(), format);
    scratch.fill(Qt::transparent);
    QPainter sp(&scratch);
    sp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    sp.setTransform(onDevice * QTransform::fromTranslate(-box.x(), -box.y()));
    const PaintOptions options;
    drawGrid(sp, grid, r, Ctx{options, nullptr}, from, to);
}

namespace {

// What a control hands to those it holds in a pass: its children's
// parent coordinates onto the device; its tint, or an ancestor's (none:
// invalid); animated: it or an ancestor is a clip of several poses; panel:
// it or an ancestor is a panel prepared while hidden (whose pictures are
// made at the pose they hold).
struct PreparedFrom {
    QTransform onDevice;  // its own coordinates'
    QTransform inner;     // its children's parent coordinates'
    QColor tint;
    bool animated = false;
    bool panel = false;
};

PreparedFrom preparedFrom(const Control& c, const PreparedFrom& parent) {
    PreparedFrom mine;
    mine.tint = c.hasTint ? rgb(c.tint) : parent.tint;
    mine.onDevice = localTransform(c) * parent.inner;
    mine.animated = parent.animated || c.poseCount() > 1;
    // (A panel of a panel hidden itself waits for the one that holds it to show.)
    mine.panel = parent.panel;
    if (!mine.panel && c.preparedHidden) {
        mine.panel = true;
        for (const Control* a = c.parent(); a; a = a->parent()) mine.panel = mine.panel && a->visible;
    }
    mine.inner = c.kind() == Kind::ScrollPane ? QTransform::fromTranslate(-c.scrollX, -c.scrollY) * mine.onDevice
                                              : mine.onDevice;
    return mine;
}

// A control's own part of a pass, from its pose at step (counted from its
// first); false when the budget ran out first.
bool prepareOwn(const Control& c, const PreparedFrom& mine, Preparing& run, std::size_t& step) {
    const QColor* tint = mine.tint.isValid() ? &mine.tint : nullptr;
    const bool animated = mine.animated;
    const bool panel = mine.panel;
    const QTransform& t = mine.onDevice;
    if ((animated || panel) && !c.skin.empty()) {
        const int first = animated ? 1 : c.pose(), last = animated ? c.poseCount() : c.pose();
        for (int pose = first + static_cast<int>(step); pose <= last; ++pose) {
            // (Resolving a pose the first time reads and parses its file.)
            step = static_cast<std::size_t>(pose - first);
            if (run.over()) return false;
            const art::Ref a = art::resolve(c.skin, pose);
            const QRectF rect = areaWith(c, a);
            if (!a || rect.isEmpty()) continue;
            const QSize size = rasterSize(t, rect);
            // A panel's picture read back from the disk cache that is not
            // opaque (read from its file, it is then blended) is read into
            // memory now, not as the panel opens.
            const auto readAhead = [&] {
                if (!panel) return;
                const QImage* img = art::raster(a, size.width(), size.height(), tint);
                if (img && img->format() != QImage::Format_RGB32 && art::onDisk(*img)) art::keepPixels(*img);
            };
            if (art::kept(a, size.width(), size.height(), tint)) {
                readAhead();
                continue;
            }
            // A large picture of a panel (a page's rules, its backdrop:
            // several milliseconds each) is made off the loop, its opacity
            // with it; the rest in the pauses.
            if (panel && qint64(size.width()) * size.height() >= kAsideFrom) {
                if (art::rasterAside(a, size.width(), size.height(), tint)) readAhead();
                continue;
            }
            art::raster(a, size.width(), size.height(), tint);
            art::opaqueAreas(a);  // what it hides, worked out now rather than when it first shows
            readAhead();
        }
        step = static_cast<std::size_t>(std::max(0, last - first + 1));
    }
    // A picture read back from the disk cache under where a panel would show
    // (the lobby's background round its password panel) is read into
    // memory now: the panel's opening draws what shows of it round the
    // panel from there, not from its file.
    if (!animated && !panel && !run.panels.empty() && !c.skin.empty() && c.effectivelyVisible()) {
        const art::Ref a = art::resolve(c);
        const QRectF rect = areaWith(c, a);
        const QRect on = t.mapRect(rect).toAlignedRect();
        if (a && !rect.isEmpty() && std::any_of(run.panels.begin(), run.panels.end(), [&](const QRect& r) { return r.intersects(on); })) {
            const QSize size = rasterSize(t, rect);
            if (art::kept(a, size.width(), size.height(), tint)) {
                if (run.over()) return false;
                if (const QImage* img = art::raster(a, size.width(), size.height(), tint); img && art::onDisk(*img))
                    art::keepPixels(*img);
            }
        }
    }
    if (c.kind() == Kind::Layer) {
        prepareLinesAhead(c, t, run);
        if (run.left) return false;
    }
    // A font's first text loads it (a few tenths of a millisecond, more for
    // a face met first): a text that shows later (a wheel's result, the days
    // of a picker the control opens) is laid out without it.
    static std::set<const QFont*> loaded;
    auto load = [&](const stage::TextStyle& style) {
        const QFont& f = cachedFont(style);
        if (!loaded.insert(&f).second) return true;
        if (run.over()) {
            loaded.erase(&f);
            return false;
        }
        QTextLayout probe(QStringLiteral("0123456789"), f);
        probe.beginLayout();
        probe.createLine();
        probe.endLayout();
        return true;
    };
    if ((c.kind() == Kind::Text || c.kind() == Kind::Button) && !load(c.style)) return false;
    for (const auto& style : c.stylesAhead)
        if (!load(style)) return false;
    if (panel && !drawTextAhead(c, t, run)) return false;
    // What a panel makes when it is used (a picker's cells and card) is
    // prepared as it shows in it, at every pose, by this same part of a pass
    // (those made are found kept when a pass goes on here).
    if (panel)
        for (const auto& like : c.partsAhead) {
            PreparedFrom part = preparedFrom(*like, mine);
            part.animated = part.panel = true;
            std::size_t from = 0;
            if (!prepareOwn(*like, part, run, from)) return false;
        }
    return true;
}

std::function<double()> g_preparationClock;

}  // namespace

double preparationNowMs() {
    if (g_preparationClock) return g_preparationClock();
    static QElapsedTimer steady;
    if (!steady.isValid()) steady.start();
    return static_cast<double>(steady.nsecsElapsed()) / 1e6;
}

void setPreparationClock(std::function<double()> nowMs) { g_preparationClock = std::move(nowMs); }

bool isBetweenFramesTimer(const QObject* o) { return o && o == betweenFramesTimer().data(); }

bool prepareArt(const Control& root, const QTransform& view, double budgetMs, QSize device, stage::WalkPlace* place) {
    Preparing run;
    run.budgetMs = budgetMs;
    run.device = QRect(QPoint(0, 0), device);
    run.startMs = preparationNowMs();
    PreparedFrom top;
    top.inner = view;
    std::function<void(const Control&, const PreparedFrom&)> panels = [&](const Control& c, const PreparedFrom& parent) {
        const PreparedFrom mine = preparedFrom(c, parent);
        if (mine.panel) {
            // (One over all the screen, an information page, is taken to hide
            // all under it: nothing of that is read ahead for it.)
            const QRect on = mine.onDevice.mapRect(localRect(c)).toAlignedRect();
            if (!on.contains(run.device)) run.panels.push_back(on);
            return;
        }
        if (c.visible)
            for (const auto& k : c.children()) panels(*k, mine);
    };
    panels(root, top);
    stage::WalkPlace fromTop;
    return stage::walkOn(root, place ? *place : fromTop, top, preparedFrom,
                         [&](const Control& c, const PreparedFrom& mine, std::size_t& step) {
                             return prepareOwn(c, mine, run, step);
                         });
}

void rasterAheadOfShowing(const Control& c, const QTransform& parentOnDevice) {
    if (c.visible || !c.showsSoon || c.skin.empty()) return;
    const art::Ref a = art::resolve(c);
    const QRectF rect = areaWith(c, a);
    if (!a || rect.isEmpty()) return;
    // Tinted as drawn: by its own tint, else by its nearest ancestor's.
    const Control* tinted = &c;
    while (tinted && !tinted->hasTint) tinted = tinted->parent();
    const QColor tint = tinted ? rgb(tinted->tint) : QColor();
    const QSize size = rasterSize(localTransform(c) * parentOnDevice, rect);
    if (art::kept(a, size.width(), size.height(), tinted ? &tint : nullptr)) return;
    askAhead(RasterAhead{c.skin, c.pose(), size, tinted != nullptr, tinted ? tint.rgba() : 0, c.weak_from_this(), true});
}

void readShownArtAhead(const Control& root, const QTransform& view) {
    std::function<void(const Control&, const PreparedFrom&)> walk = [&](const Control& c, const PreparedFrom& parent) {
        if (!c.visible) return;
        const PreparedFrom mine = preparedFrom(c, parent);
        if (!c.skin.empty()) {
            const art::Ref a = art::resolve(c);
            const QRectF rect = areaWith(c, a);
            if (a && !rect.isEmpty()) {
                const QSize size = rasterSize(mine.onDevice, rect);
                const QColor* tint = mine.tint.isValid() ? &mine.tint : nullptr;
                // (An opaque one is read from its file straight into the
                // window's pixels: copied once either way, its pages not kept.)
                const QImage* img = art::raster(a, size.width(), size.height(), tint);
                if (img && img->format() != QImage::Format_RGB32 && art::onDisk(*img)) art::mapPixelsAhead(*img);
            }
        }
        for (const auto& k : c.children()) walk(*k, mine);
    };
    PreparedFrom top;
    top.inner = view;
    walk(root, top);
}

void paintControl(QPainter& p, const Control& c, const PaintOptions& options) {
    Ctx ctx{options, nullptr};
    paintRec(p, c, ctx);
}

void paintScreen(QPainter& p, const Control& root, const PaintOptions& options) {
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const Reach was = g_reach;
    if (options.exposed)
        g_reach = {&p, p.deviceTransform().mapRect(*options.exposed).toAlignedRect().adjusted(-1, -1, 1, 1)};
    else
        g_reach = {};
    paintControl(p, root, options);
    g_reach = was;
}

Control* hitTest(const Control& root, QPointF stagePoint) { return hitRec(root, stagePoint, true, nullptr); }

Control* topmostDrawnAt(const Control& root, QPointF stagePoint) { return hitRec(root, stagePoint, false, nullptr); }

Control* pickAt(const Control& root, QPointF stagePoint, const std::function<bool(const Control&)>& accept) {
    return hitRec(root, stagePoint, false, &accept);
}

double maxScrollY(const Control& pane) {
    return std::max(0.0, contentExtent(pane).bottom() - localRect(pane).height());
}

std::uint64_t lookSignature(const Control& root) {
    std::uint64_t h = 1469598103934665603ULL;
    signRec(root, h);
    return h;
}

std::uint64_t ownLook(const Control& c) {
    std::uint64_t h = 1469598103934665603ULL;
    mixOwn(c, h);
    return h;
}

std::uint64_t ownDrawing(const Control& c) {
    std::uint64_t h = 1469598103934665603ULL;
    mixOwn(c, h, false);
    return h;
}

std::uint64_t ownLook(const Control& c, KeptLook& kept) {
    Keeper keeper{kept};
    ownInputs(c, keeper, true);
    keeper.word(c.childSteps());  // (what ownDrawing leaves out besides)
    if (keeper.done()) return kept.own;
    ++g_keptLooksAnew;
    kept.drawingKnown = false;
    return kept.own = ownLook(c);
}

int keptLooksWorkedOutAnew() { return g_keptLooksAnew; }

std::uint64_t ownLookBesidesLines(const Control& c) {
    std::uint64_t h = 1469598103934665603ULL;
    mixOwn(c, h, true, false);
    return h;
}

std::uint64_t ownDrawing(const Control& c, KeptLook& kept) {
    if (!kept.valid || !kept.drawingKnown) {
        kept.drawing = ownDrawing(c);
        kept.drawingKnown = kept.valid;
    }
    return kept.drawing;
}

namespace {
// What lines reach in their coordinates: their ends' box, out by half their
// thickness.
QRectF linesReach(const stage::Line* from, const stage::Line* to) {
    QRectF r;
    for (const stage::Line* l = from; l < to; ++l) {
        const double w = std::max(0.0, l->thickness) / 2;
        r |= QRectF(QPointF(std::min(l->x1, l->x2) - w, std::min(l->y1, l->y2) - w),
                    QPointF(std::max(l->x1, l->x2) + w, std::max(l->y1, l->y2) + w));
    }
    return r;
}
// Antialiased edges and glyphs reach a little past.
QRectF withEdges(const QRectF& r) { return r.adjusted(-2, -2, 2, 2); }
}  // namespace

QRectF drawnRect(const Control& c) {
    if (!c.visible || c.alpha <= 0) return {};
    // A clip or a text draws its area only with artwork (a bare clip holds
    // its children, a bare text only its lines).
    const bool bare = (c.kind() == Kind::Clip || c.kind() == Kind::Text) && !(!c.skin.empty() && art::resolve(c));
    QRectF r = bare ? QRectF() : localRect(c);
    switch (c.kind()) {
        case Kind::Text:
        case Kind::Button: {
            const QString& t = shownText(c);
            if (t.isEmpty()) break;
            const LabelLayout l = labelLayout(c);
            r |= textOf(c, localRect(c), t, l.style, l.vAlign).bounds;
            break;
        }
        case Kind::Layer: r |= linesReach(c.lines.data(), c.lines.data() + c.lines.size()); break;
        default: break;
    }
    if (r.isNull()) return {};
    return withEdges(r);
}

QRectF linesChangedArea(const std::vector<stage::Line>& before, const std::vector<stage::Line>& now,
                        const QTransform& onStage) {
    const std::size_t shorter = std::min(before.size(), now.size());
    std::size_t first = 0;
    while (first < shorter && before[first] == now[first]) ++first;
    std::size_t last = 0;  // (how many the two share at their end, after the first run)
    while (last < shorter - first && before[before.size() - 1 - last] == now[now.size() - 1 - last]) ++last;
    const QRectF r = linesReach(before.data() + first, before.data() + before.size() - last) |
                     linesReach(now.data() + first, now.data() + now.size() - last);
    if (r.isNull()) return {};
    return onStage.mapRect(withEdges(r));
}

namespace {
// A turned picture's area: what its painted pixels reach at most (k halves
// of its area r from the centre), turned onto the stage, within its box.
QRectF turnedArea(const QRectF& box, const QRectF& r, double k, const QTransform& onStage) {
    // The ellipse of half axes a, b round the centre, turned: its bounds.
    const double a = k * r.width() / 2 + 2, b = k * r.height() / 2 + 2;
    const double hx = std::hypot(a * onStage.m11(), b * onStage.m21());
    const double hy = std::hypot(a * onStage.m12(), b * onStage.m22());
    const QPointF m = onStage.map(r.center());
    return box & QRectF(m.x() - hx, m.y() - hy, 2 * hx, 2 * hy);
}
}  // namespace

QRectF drawnArea(const Control& c, const QTransform& onStage) {
    if (onStage.type() <= QTransform::TxScale) return drawnArea(c, onStage, drawnShape(c));
    const QRectF box = onStage.mapRect(drawnRect(c));
    // Only a picture's own area counts (no text, lines or widget of its own).
    if (box.isEmpty() || c.kind() != Kind::Clip) return box;
    const double k = art::reach(art::resolve(c));
    if (k < 0) return box;
    return turnedArea(box, localRect(c), k, onStage);
}

DrawnShape drawnShape(const Control& c) {
    DrawnShape s;
    s.drawn = drawnRect(c);
    s.art = art::resolve(c);
    s.local = areaWith(c, s.art);
    return s;
}

QRectF drawnArea(const Control& c, const QTransform& onStage, const DrawnShape& shape, bool* exact) {
    if (exact) *exact = false;
    const QRectF box = onStage.mapRect(shape.drawn);
    if (box.isEmpty()) return box;
    if (onStage.type() <= QTransform::TxScale) {
        // A picture alone, neither turned nor flipped, is put down pixel for
        // pixel at the whole-pixel rectangle nearest to its area (see
        // drawArt), inside the pixels its area touches: nothing reaches past.
        const QRectF area = onStage.mapRect(shape.local);
        const bool alone = c.kind() == Kind::Clip && shape.art && c.rotation == 0 && onStage.m11() > 0 &&
                           onStage.m22() > 0 && shape.local == localRect(c) && area.width() >= 4 &&
                           area.height() >= 4;
        if (!alone) return box;
        if (exact) *exact = true;
        return area;
    }
    // Only a picture's own area counts (no text, lines or widget of its own).
    if (c.kind() != Kind::Clip || shape.reach < 0) return box;
    return turnedArea(box, shape.local, shape.reach, onStage);
}

std::uint64_t shapeLook(const Control& c) {
    std::uint64_t h = 1469598103934665603ULL;
    mix(h, static_cast<std::uint64_t>(c.kind()));
    mix(h, artGeneration_);
    mix(h, (c.visible ? 1 : 0) | (c.alpha > 0 ? 2 : 0) | (c.password ? 4 : 0) | (c.style.bold ? 8 : 0) |
               (c.style.centred ? 16 : 0));
    mixText(h, c.skin);
    mix(h, static_cast<std::uint64_t>(c.pose()));
    mixD(h, c.width);
    mixD(h, c.height);
    mixText(h, c.text);
    mixText(h, c.style.font);
    mixD(h, c.style.size);
    // (A layer's lines: all of them count, as its changes touch it.)
    if (c.kind() == Kind::Layer) mix(h, c.revision);
    return h;
}

int turnsDrawnInPaints() { return g_turnsInPaints; }
int controlsDrawn() { return g_controlsDrawn; }
int textsLaidOut() { return g_textsLaidOut; }
int textsDrawnAhead() { return g_textsDrawnAhead; }
std::size_t textsDrawnAheadKept() { return textsDrawnAheadLooks().size(); }
int readsIntoDevice() { return g_readsIntoDevice; }
qint64 picturePixelsCopied() { return g_pixelsCopied; }

void setLayersFromCoverage(bool on) { g_layersFromCoverage = on; }
int layerLinesStroked() { return g_linesStroked; }
void forgetLineCoverages() { coverageSets().clear(); }

int childrenCopiedFromLayers() { return g_layersCopied; }
int layersDrawnInPlace() { return g_layersRedrawnInPlace; }

}  // namespace ui::qt
