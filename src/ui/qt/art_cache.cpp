#include "ui/qt/art_cache.h"

#include <QCache>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QPainter>
#include <QSaveFile>
#include <QThreadPool>

#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "core/build_config.h"
#include "platform/qt/qt_module.h"
#include "ui/qt/modules/svg_document.h"

namespace ui::qt::art {

// One SVG file: its content's hash, and what its SVG reader says of it,
// learnt from a parse or from the disk cache.
struct File {
    QString path;
    bool exists = false;
    QByteArray hash;  // hex SHA-1 of the content
    std::unique_ptr<SvgDocument> renderer;
    bool parsed = false;
    // What the reader says: known once parsed or read back from the disk.
    bool known = false;
    bool valid = false;
    QSizeF natural;
    std::map<QString, bool> elements;  // pose element ids asked about
    std::map<QString, std::vector<QRectF>> opaque;  // by element, worked out when first asked
    std::map<QString, QByteArray> lastRaster;       // by element: the key of the last raster made or read
    std::map<QString, double> reach;                // by element, worked out when first asked
};

namespace {

constexpr char kRasterMagic[8] = {'A', 'R', 'T', 'R', 'G', 'B', '2', '\n'};

struct Cache {
    QString dir = QString::fromUtf8(build::kAssetDir) + QStringLiteral("/art");
    QString diskDir;
    bool diskWrites = true;
    std::map<QString, std::unique_ptr<File>> files;
    // A skin's pose looked up by the name it is asked by (no copy of it made).
    struct ByNameAndPose {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const int c = std::string_view(a.first).compare(std::string_view(b.first));
            return c < 0 || (c == 0 && a.second < b.second);
        }
    };
    std::map<std::pair<std::string, int>, Ref, ByNameAndPose> resolved;
    // Rasters by content, element, size and tint; cost in bytes.
    QCache<QByteArray, QImage> images{256 * 1024 * 1024};
    // Counts every change of images that can delete one (an insert, which
    // may evict others, and a clear): a raster remembered at one count is
    // alive while the count stays.
    std::uint64_t imagesChanged = 0;
    std::set<std::string> warned;
    // The rasters being made on the thread of their own (rasterAside), and
    // the clears of the cache (a raster made aside before one is dropped).
    std::set<QByteArray> aside;
    std::uint64_t clears = 0;
    // The raster made a strip at a time (rasterRows), while it is not whole.
    struct Part {
        QByteArray key;
        std::unique_ptr<QImage> image;
        int rows = 0;  // made from the top
    } part;
};

Cache& cache() {
    static Cache c;
    return c;
}

QString metaPath(const File& f) { return cache().diskDir + QLatin1Char('/') + QString::fromLatin1(f.hash) + ".json"; }

void saveMeta(const File& f) {
    if (cache().diskDir.isEmpty() || !f.known) return;
    QJsonObject elements;
    for (const auto& [id, has] : f.elements) elements.insert(id, has);
    QJsonObject opaque;
    for (const auto& [id, tiles] : f.opaque) {
        QJsonArray list;
        for (const QRectF& t : tiles) list.append(QJsonArray{t.x(), t.y(), t.width(), t.height()});
        opaque.insert(id, list);
    }
    const QJsonObject o{{"valid", f.valid},
                        {"width", f.natural.width()},
                        {"height", f.natural.height()},
                        {"elements", elements},
                        {"opaque", opaque}};
    QDir().mkpath(cache().diskDir);
    QSaveFile out(metaPath(f));
    if (!out.open(QIODevice::WriteOnly)) return;
    out.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    out.commit();
}

void loadMeta(File& f) {
    if (cache().diskDir.isEmpty()) return;
    QFile in(metaPath(f));
    if (!in.open(QIODevice::ReadOnly)) return;
    const QJsonObject o = QJsonDocument::fromJson(in.readAll()).object();
    if (!o.contains("valid")) return;
    f.known = true;
    f.valid = o.value("valid").toBool();
    f.natural = QSizeF(o.value("width").toDouble(), o.value("height").toDouble());
    const QJsonObject elements = o.value("elements").toObject();
    for (auto it = elements.begin(); it != elements.end(); ++it) f.elements[it.key()] = it.value().toBool();
    // Where its rasters are opaque, as the first one made of each element
    // found (known before one is read back: what a first paint need not fill).
    const QJsonObject opaque = o.value("opaque").toObject();
    for (auto it = opaque.begin(); it != opaque.end(); ++it) {
        std::vector<QRectF> tiles;
        for (const QJsonValue& t : it.value().toArray()) {
            const QJsonArray r = t.toArray();
            if (r.size() == 4) tiles.emplace_back(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble());
        }
        f.opaque.emplace(it.key(), std::move(tiles));
    }
}

File& file(const QString& path) {
    auto& c = cache();
    auto it = c.files.find(path);
    if (it != c.files.end()) return *it->second;
    auto f = std::make_unique<File>();
    f->path = path;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        f->exists = true;
        f->hash = QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha1).toHex();
        loadMeta(*f);
    }
    return *c.files.emplace(path, std::move(f)).first->second;
}

// The SVG module's reader, loaded with the first file parsed; null (and
// said once) when the module cannot be loaded.
OpenSvg svgReader() {
    static const OpenSvg open = platform::qt::moduleFunction<OpenSvg>(
        kSvgModule, kOpenSvg, "artwork: the SVG module is not loaded, no artwork is drawn");
    return open;
}

// The parsed document; null when the file is missing or not a valid SVG.
SvgDocument* parse(File& f) {
    if (!f.parsed) {
        f.parsed = true;
        if (f.exists) {
            if (OpenSvg open = svgReader()) f.renderer.reset(open(f.path));
        }
        const bool wasKnown = f.known;
        f.known = true;
        f.valid = f.renderer != nullptr;
        if (f.renderer) {
            const QRectF vb = f.renderer->viewBox();
            f.natural = vb.isValid() && !vb.isEmpty() ? vb.size() : QSizeF(f.renderer->defaultSize());
        }
        if (!wasKnown) saveMeta(f);
    }
    return f.renderer.get();
}

bool valid(File& f) {
    if (!f.exists) return false;
    if (!f.known) parse(f);
    return f.valid;
}

bool hasElement(File& f, const QString& id) {
    if (!valid(f)) return false;
    auto it = f.elements.find(id);
    if (it != f.elements.end()) return it->second;
    SvgDocument* r = parse(f);
    const bool has = r && r->hasElement(id);
    f.elements[id] = has;
    saveMeta(f);
    return has;
}

Ref find(const std::string& skin, int pose) {
    auto& c = cache();
    const QString base = c.dir + QLatin1Char('/') + QString::fromStdString(skin);
    File& whole = file(base + QStringLiteral(".svg"));
    const QString poseId = QStringLiteral("pose%1").arg(pose);
    if (hasElement(whole, poseId)) return {&whole, poseId};
    File& poseFile = file(base + QStringLiteral("_%1.svg").arg(pose));
    if (valid(poseFile)) return {&poseFile, {}};
    if (valid(whole)) return {&whole, {}};
    if (c.warned.insert(skin).second) qWarning("no artwork for skin %s", skin.c_str());
    return {};
}

// The bits set in every one of n pixels: its alpha is 255 when all of them
// are fully opaque. (No branch a pixel: the loop runs as wide as the
// processor goes.)
QRgb common(const QRgb* p, int n) {
    QRgb all = ~QRgb(0);
    for (int i = 0; i < n; ++i) all &= p[i];
    return all;
}

bool opaque(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        if (qAlpha(common(reinterpret_cast<const QRgb*>(img.constScanLine(y)), img.width())) != 255) return false;
    return true;
}

QByteArray rasterKey(const Ref& r, int w, int h, const QColor* tint) {
    // (Made in one buffer: a pass that prepares a screen asks for the key of
    // every picture it holds.)
    const QByteArray element = r.element.toUtf8();
    char size[32];
    const int sized = std::snprintf(size, sizeof size, "@%dx%d", w, h);
    QByteArray k;
    k.reserve(r.file->hash.size() + 1 + element.size() + sized + (tint ? 8 : 0));
    k.append(r.file->hash).append('#').append(element).append(size, sized);
    if (tint) k.append('~').append(tint->name().toLatin1());
    return k;
}

QString rasterPath(const QByteArray& key) {
    return cache().diskDir + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) + ".argb";
}

// The fully opaque 16-pixel tiles of a raster, merged along rows and down
// columns of equal runs, in fractions of its size; a fully opaque raster of
// at least 64 x 64 pixels' area (a strip as well as a panel) hides all of
// its area; none for a smaller one (small artwork hides too little to be
// worth the scan), nor tiles for one under 64 pixels either way.
std::vector<QRectF> opaqueTiles(const QImage& img);

// What the disk keeps beside a raster's pixels, so that a start that reads
// it back need not scan them: whether it is fully opaque, and its opaque tiles.
struct Opacity {
    bool whole = false;
    std::vector<QRectF> tiles;
};

Opacity opacityOf(const QImage& img) { return {opaque(img), opaqueTiles(img)}; }

// The raster stored on disk: a header (magic, width, height), the rows of
// premultiplied ARGB32 pixels, then its opacity (fully opaque or not, the
// count of opaque tiles and each tile's x, y, width and height). It is drawn
// straight from the mapped file.
struct DiskRaster {
    std::unique_ptr<QImage> image;
    Opacity opacity;
};

// The rasters drawn from their mapped files, by the first byte of their
// pixels: the file (open while the raster lives) and where its pixels start.
struct MappedPixels {
    std::unique_ptr<QFile> file;
    const uchar* pixels = nullptr;
    qint64 offset = 0;
    std::unique_ptr<QImage> copy;  // its pixels read into memory ahead (keepPixels)
    qint64 bytes = 0;              // of its pixels
    bool mappedAhead = false;      // its pages mapped ahead (mapPixelsAhead)
};
std::map<const uchar*, MappedPixels*>& mappedPixels() {
    // (Never destroyed: rasters kept to the end let go of theirs after it.)
    static auto* m = new std::map<const uchar*, MappedPixels*>;
    return *m;
}
// Those with a copy, the oldest first, and the bytes of their copies.
std::deque<MappedPixels*>& copied() {
    static auto* d = new std::deque<MappedPixels*>;
    return *d;
}
qint64 g_copiedBytes = 0;
constexpr qint64 kCopiedBytes = 8 << 20;  // (a panel's picture is 1.2 MB)
// Those whose pages are mapped ahead.
std::vector<MappedPixels*>& mappedAhead() {
    static auto* v = new std::vector<MappedPixels*>;
    return *v;
}
// The pages holding a raster's pixels (from the page its first byte is on,
// the first of its file's mapping, to the end of the one its last is on).
std::pair<void*, std::size_t> pagesOf(const MappedPixels& m) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(m.pixels);
    const std::uintptr_t begin = from / page * page;
    const std::uintptr_t end = (from + static_cast<std::uintptr_t>(m.bytes) + page - 1) / page * page;
    return {reinterpret_cast<void*>(begin), end - begin};
}
void unmapAhead(MappedPixels* m) {
    if (!m->mappedAhead) return;
    m->mappedAhead = false;
    const auto [at, length] = pagesOf(*m);
    madvise(at, length, MADV_DONTNEED);  // (a shared mapping of a file: its pages stay in the file)
    auto& v = mappedAhead();
    v.erase(std::remove(v.begin(), v.end(), m), v.end());
}
void dropCopy(MappedPixels* m) {
    if (!m->copy) return;
    g_copiedBytes -= m->copy->sizeInBytes();
    m->copy.reset();
    auto& d = copied();
    d.erase(std::remove(d.begin(), d.end(), m), d.end());
}

DiskRaster readRaster(const QByteArray& key, int w, int h) {
    if (cache().diskDir.isEmpty()) return {};
    auto in = std::make_unique<QFile>(rasterPath(key));
    if (!in->open(QIODevice::ReadOnly)) return {};
    constexpr qint64 header = sizeof kRasterMagic + 2 * sizeof(qint32);
    const qint64 pixels = static_cast<qint64>(w) * h * 4;
    constexpr qint64 tile = 4 * sizeof(double);
    const qint64 bytes = in->size();
    if (bytes < header + pixels + 2 * qint64(sizeof(qint32))) return {};
    const uchar* data = in->map(0, bytes);
    if (!data) return {};
    qint32 size[2], trailer[2];
    std::memcpy(size, data + sizeof kRasterMagic, sizeof size);
    std::memcpy(trailer, data + header + pixels, sizeof trailer);
    if (std::memcmp(data, kRasterMagic, sizeof kRasterMagic) != 0 || size[0] != w || size[1] != h ||
        trailer[1] < 0 || bytes != header + pixels + qint64(sizeof trailer) + trailer[1] * tile)
        return {};
    DiskRaster out;
    out.opacity.whole = trailer[0] != 0;
    const uchar* t = data + header + pixels + sizeof trailer;
    for (qint32 i = 0; i < trailer[1]; ++i, t += tile) {
        double r[4];
        std::memcpy(r, t, sizeof r);
        out.opacity.tiles.emplace_back(r[0], r[1], r[2], r[3]);
    }
    // The image owns the file (and with it the mapping) from here on.
    auto* owner = new MappedPixels{std::move(in), data + header, header, nullptr, pixels};
    mappedPixels()[owner->pixels] = owner;
    out.image = std::make_unique<QImage>(
        data + header, w, h, w * 4, QImage::Format_ARGB32_Premultiplied,
        [](void* m) {
            auto* owner = static_cast<MappedPixels*>(m);
            mappedPixels().erase(owner->pixels);
            dropCopy(owner);
            unmapAhead(owner);
            delete owner;
        },
        owner);
    return out;
}

// Writes a raster to its file (path) in the disk cache's folder (dir).
void writeRasterTo(const QString& dir, const QString& path, const QImage& img, const Opacity& opacity) {
    QDir().mkpath(dir);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return;
    const qint32 size[2] = {img.width(), img.height()};
    out.write(kRasterMagic, sizeof kRasterMagic);
    out.write(reinterpret_cast<const char*>(size), sizeof size);
    for (int y = 0; y < img.height(); ++y) out.write(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 4);
    const qint32 trailer[2] = {opacity.whole ? 1 : 0, static_cast<qint32>(opacity.tiles.size())};
    out.write(reinterpret_cast<const char*>(trailer), sizeof trailer);
    for (const QRectF& r : opacity.tiles) {
        const double t[4] = {r.x(), r.y(), r.width(), r.height()};
        out.write(reinterpret_cast<const char*>(t), sizeof t);
    }
    out.commit();
}

}  // namespace

bool onDisk(const QImage& raster) { return mappedPixels().count(raster.constBits()) > 0; }

namespace {
std::atomic<int> g_pixelReads{0};
std::atomic<qint64> g_pixelBytesRead{0};
}  // namespace

int pixelReads() { return g_pixelReads.load(); }
qint64 pixelBytesRead() { return g_pixelBytesRead.load(); }

bool keepPixels(const QImage& raster) {
    const auto it = mappedPixels().find(raster.constBits());
    if (it == mappedPixels().end()) return false;
    MappedPixels* m = it->second;
    if (m->copy) return true;
    const qint64 bytes = raster.sizeInBytes();
    if (bytes > kCopiedBytes) return false;
    auto copy = std::make_unique<QImage>(raster.size(), raster.format());
    if (copy->isNull() || copy->bytesPerLine() != raster.bytesPerLine() ||
        !readPixels(raster, raster.rect(), copy->bits(), copy->bytesPerLine()))
        return false;
    while (!copied().empty() && g_copiedBytes + bytes > kCopiedBytes) dropCopy(copied().front());
    m->copy = std::move(copy);
    g_copiedBytes += bytes;
    copied().push_back(m);
    return true;
}

const QImage* keptPixels(const QImage& raster) {
    const auto it = mappedPixels().find(raster.constBits());
    if (it == mappedPixels().end()) return nullptr;
    if (it->second->copy) return it->second->copy.get();
    return it->second->mappedAhead ? &raster : nullptr;
}

bool mapPixelsAhead(const QImage& raster) {
    const auto it = mappedPixels().find(raster.constBits());
    if (it == mappedPixels().end()) return false;
    MappedPixels* m = it->second;
    if (m->mappedAhead) return true;
#ifdef MADV_POPULATE_READ
    const auto [at, length] = pagesOf(*m);
    if (madvise(at, length, MADV_POPULATE_READ) != 0) return false;
    m->mappedAhead = true;
    mappedAhead().push_back(m);
    return true;
#else
    return false;  // (the kernel's advice is not known: read from the file as it is drawn)
#endif
}

void unmapPixelsAhead() {
    while (!mappedAhead().empty()) unmapAhead(mappedAhead().back());
}

bool readPixels(const QImage& raster, const QRect& area, uchar* to, qsizetype stride) {
    const auto& mapped = mappedPixels();
    const auto it = mapped.find(raster.constBits());
    if (it == mapped.end() || area.isEmpty() || !raster.rect().contains(area)) return false;
    const int fd = it->second->file->handle();
    const qsizetype rowBytes = raster.bytesPerLine();
    const qsizetype bytes = qsizetype(area.width()) * 4;
    qint64 at = it->second->offset + area.top() * rowBytes + qsizetype(area.left()) * 4;
    g_pixelBytesRead += bytes * area.height();
    auto readRun = [fd](uchar* into, qsizetype runBytes, qint64 from) {
        for (qsizetype done = 0; done < runBytes;) {
            ++g_pixelReads;
            const ssize_t n = ::pread(fd, into + done, static_cast<size_t>(runBytes - done), from + done);
            if (n <= 0) return false;
            done += n;
        }
        return true;
    };
    // Whole rows lie one after another in the file as they do in a buffer
    // of the same stride: one read for them all.
    if (bytes == rowBytes && stride == rowBytes) return readRun(to, bytes * area.height(), at);
    // Else the rows' parts are read a few hundred at a time, each call one
    // run of the file: each part into its row, what lies between two parts
    // into a scrap row (a call a row costs more than the copy of the bytes
    // between: a panel's narrow band of a tall picture, a row at a time,
    // took half a millisecond).
    const qsizetype gap = rowBytes - bytes;
    thread_local std::vector<uchar> scrap;
    if (scrap.size() < static_cast<std::size_t>(gap)) scrap.resize(static_cast<std::size_t>(gap));
    constexpr int kRowsACall = 256;  // (two pieces a row, well under the kernel's bound of 1,024)
    iovec pieces[2 * kRowsACall];
    for (int row = 0; row < area.height(); row += kRowsACall) {
        const int rows = std::min(kRowsACall, area.height() - row);
        int n = 0;
        for (int i = 0; i < rows; ++i) {
            pieces[n++] = {to + qsizetype(row + i) * stride, static_cast<size_t>(bytes)};
            if (i + 1 < rows && gap > 0) pieces[n++] = {scrap.data(), static_cast<size_t>(gap)};
        }
        const qint64 from = at + qint64(row) * rowBytes;
        const ssize_t total = static_cast<ssize_t>(qsizetype(rows) * bytes + qsizetype(rows - 1) * gap);
        ++g_pixelReads;
        if (::preadv(fd, pieces, n, from) == total) continue;
        // (A read cut short: these rows again, one at a time.)
        for (int i = 0; i < rows; ++i)
            if (!readRun(to + qsizetype(row + i) * stride, bytes, from + qint64(i) * rowBytes)) return false;
    }
    return true;
}

namespace {

void writeRaster(const QByteArray& key, const QImage& img, const Opacity& opacity) {
    if (cache().diskDir.isEmpty() || !cache().diskWrites) return;
    writeRasterTo(cache().diskDir, rasterPath(key), img, opacity);
}

// Draws rows [row, row + rows) of the raster into img (w x h, cleared there
// first); the rows above and below are left as they are. Drawn in strips,
// a raster is the same pixel for pixel as one drawn whole.
void renderRows(SvgDocument* r, const QString& element, QImage& img, const QColor* tint, int row, int rows) {
    const int w = img.width(), h = img.height();
    const QRect strip(0, row, w, std::min(rows, h - row));
    const bool whole = strip == img.rect();
    if (whole) img.fill(Qt::transparent);
    QPainter ip(&img);
    if (!whole) {
        ip.setCompositionMode(QPainter::CompositionMode_Source);
        ip.fillRect(strip, Qt::transparent);
        ip.setCompositionMode(QPainter::CompositionMode_SourceOver);
        ip.setClipRect(strip);
    }
    ip.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    if (element.isEmpty()) {
        r->render(&ip, {}, QRectF(0, 0, w, h));
    } else {
        // The element keeps its place in the document's frame.
        QRectF vb = r->viewBox();
        if (!vb.isValid() || vb.isEmpty()) vb = QRectF(QPointF(0, 0), QSizeF(r->defaultSize()));
        const QRectF eb = r->elementBounds(element);
        const double kx = w / vb.width(), ky = h / vb.height();
        r->render(&ip, element, QRectF((eb.x() - vb.x()) * kx, (eb.y() - vb.y()) * ky, eb.width() * kx, eb.height() * ky));
    }
    if (tint) {
        ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
        ip.fillRect(strip, *tint);
    }
}

bool renderRows(File& f, const QString& element, QImage& img, const QColor* tint, int row, int rows) {
    SvgDocument* r = parse(f);
    if (!r) return false;
    renderRows(r, element, img, tint, row, rows);
    return true;
}

std::unique_ptr<QImage> render(File& f, const QString& element, int w, int h, const QColor* tint) {
    if (!parse(f)) return nullptr;
    auto img = std::make_unique<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
    renderRows(f, element, *img, tint, 0, h);
    return img;
}

std::vector<QRectF> opaqueTiles(const QImage& img) {
    if (qint64(img.width()) * img.height() < 64 * 64) return {};
    if (opaque(img)) return {QRectF(0, 0, 1, 1)};
    if (img.width() < 64 || img.height() < 64) return {};
    constexpr int kTile = 16;
    const int cols = img.width() / kTile, rows = img.height() / kTile;
    std::vector<QRect> runs;  // in tiles
    // A row of tiles at a time: the bits common to each tile's pixels, its
    // rows taken in turn (each read once, front to back).
    std::vector<QRgb> band(static_cast<std::size_t>(cols));
    for (int ty = 0; ty < rows; ++ty) {
        std::fill(band.begin(), band.end(), ~QRgb(0));
        for (int y = ty * kTile; y < (ty + 1) * kTile; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int tx = 0; tx < cols; ++tx) band[static_cast<std::size_t>(tx)] &= common(line + tx * kTile, kTile);
        }
        int start = -1;
        for (int tx = 0; tx <= cols; ++tx) {
            const bool solid = tx < cols && qAlpha(band[static_cast<std::size_t>(tx)]) == 255;
            if (solid && start < 0) start = tx;
            if (!solid && start >= 0) {
                const QRect run(start, ty, tx - start, 1);
                // The same run on the row above grows down.
                auto above = std::find_if(runs.begin(), runs.end(), [&](const QRect& r) {
                    return r.left() == run.left() && r.width() == run.width() && r.bottom() == ty - 1;
                });
                if (above != runs.end()) above->setBottom(ty);
                else runs.push_back(run);
                start = -1;
            }
        }
    }
    std::vector<QRectF> out;
    for (const QRect& r : runs)
        out.emplace_back(double(r.x() * kTile) / img.width(), double(r.y() * kTile) / img.height(),
                         double(r.width() * kTile) / img.width(), double(r.height() * kTile) / img.height());
    return out;
}

// The farthest a painted (not fully transparent) pixel's corner lies from the
// raster's centre, in halves of its width and height.
double paintedReach(const QImage& img) {
    const double w = img.width(), h = img.height();
    double most = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int first = 0, last = img.width() - 1;
        while (first <= last && qAlpha(line[first]) == 0) ++first;
        if (first > last) continue;
        while (qAlpha(line[last]) == 0) --last;
        // The row's farthest corners: its outermost painted pixels', on the
        // edge of the row away from the centre.
        const double v = (y + (y + 0.5 < h / 2 ? 0 : 1)) / h * 2 - 1;
        for (const double x : {double(first), double(last + 1)}) {
            const double u = x / w * 2 - 1;
            most = std::max(most, u * u + v * v);
        }
    }
    return std::sqrt(most);
}

}  // namespace

double reach(const Ref& r) {
    if (!r) return -1;
    File& f = *r.file;
    if (auto it = f.reach.find(r.element); it != f.reach.end()) return it->second;
    auto last = f.lastRaster.find(r.element);
    if (last == f.lastRaster.end()) return -1;
    const QImage* img = cache().images.object(last->second);
    if (!img) return -1;
    const double k = img->hasAlphaChannel() ? paintedReach(*img) : std::sqrt(2.0);
    return f.reach.emplace(r.element, k).first->second;
}

std::vector<QRectF> opaqueAreasOf(const QImage& raster) { return opaqueTiles(raster); }

const std::vector<QRectF>* opaqueAreas(const Ref& r) {
    if (!r) return nullptr;
    File& f = *r.file;
    auto it = f.opaque.find(r.element);
    if (it != f.opaque.end()) return &it->second;
    auto last = f.lastRaster.find(r.element);
    if (last == f.lastRaster.end()) return nullptr;
    const QImage* img = cache().images.object(last->second);
    if (!img) return nullptr;
    return &f.opaque.emplace(r.element, opaqueTiles(*img)).first->second;
}

namespace {

// The lookups asked for over and over (the same controls at every frame),
// remembered in slots picked by who asks, each checked against all its
// inputs before use: a slot taken by another lookup is only a miss.
template <typename Entry, std::size_t N = 1024>
Entry& slotFor(const void* by, std::size_t salt = 0) {
    static Entry kept[N];
    const auto at = (reinterpret_cast<std::uintptr_t>(by) >> 4) * 0x9E3779B97F4A7C15ULL + salt * 0xC2B2AE3D27D4EB4FULL;
    return kept[(at >> 40) % N];
}

// Counts the clears of what was resolved: a slot filled before one is stale.
std::uint64_t g_resolvedClears = 1;
std::uint64_t g_resolvedAnew = 0;

struct ResolvedSlot {
    std::uint64_t clears = 0;
    const stage::Control* control = nullptr;
    int pose = 0;
    std::string skin;
    Ref ref;
};

struct RasterSlot {
    std::uint64_t changed = ~0ULL;
    const File* file = nullptr;
    QString element;
    int w = 0, h = 0;
    bool tinted = false;
    QRgb tint = 0;
    QImage* image = nullptr;
};

}  // namespace

Ref resolve(const stage::Control& c) {
    if (c.skin.empty()) return {};
    // A slot for each of its poses: a clip playing its poses round finds
    // each of them there at every round.
    ResolvedSlot& s = slotFor<ResolvedSlot>(&c, static_cast<std::size_t>(c.pose()));
    if (s.clears == g_resolvedClears && s.control == &c && s.pose == c.pose() && s.skin == c.skin) return s.ref;
    ++g_resolvedAnew;
    s.ref = resolve(c.skin, c.pose());
    s.clears = g_resolvedClears;
    s.control = &c;
    s.pose = c.pose();
    s.skin = c.skin;
    return s.ref;
}

std::uint64_t resolvedClears() { return g_resolvedClears; }
std::uint64_t controlsResolvedAnew() { return g_resolvedAnew; }

namespace {
std::uint64_t g_skinsResolvedAnew = 0;
}  // namespace

std::uint64_t skinsResolvedAnew() { return g_skinsResolvedAnew; }

Ref resolve(const std::string& skin, int pose) {
    if (skin.empty()) return {};
    auto& ac = cache();
    auto it = ac.resolved.find(std::pair<std::string_view, int>(skin, pose));
    if (it == ac.resolved.end()) {
        ++g_skinsResolvedAnew;
        it = ac.resolved.emplace(std::make_pair(skin, pose), find(skin, pose)).first;
    }
    return it->second;
}

bool kept(const Ref& r, int w, int h, const QColor* tint) {
    return r && w > 0 && h > 0 && cache().images.contains(rasterKey(r, w, h, tint));
}

QSizeF naturalSize(const Ref& r) {
    if (!r || !valid(*r.file)) return {};
    return r.file->natural;
}

namespace {

// Keeps a raster made or read back (with its opacity when known) in memory;
// null when it cannot be kept.
QImage* keep(const Ref& r, const QByteArray& key, std::unique_ptr<QImage> made, std::optional<Opacity> opacity,
             bool fromDisk) {
    auto& ac = cache();
    if (!fromDisk && !ac.diskDir.isEmpty() && ac.diskWrites) {
        opacity = opacityOf(*made);
        writeRaster(key, *made, *opacity);
    }
    r.file->lastRaster[r.element] = key;
    // (Kept with what is learnt of the file, for a later start's layout.)
    if (opacity && r.file->opaque.emplace(r.element, opacity->tiles).second && ac.diskWrites) saveMeta(*r.file);
    // Fully opaque artwork (a background) is kept without an alpha channel:
    // drawn as it stands, it is copied rather than blended.
    if (made->format() == QImage::Format_ARGB32_Premultiplied && (opacity ? opacity->whole : opaque(*made))) {
        if (!made->reinterpretAsFormat(QImage::Format_RGB32))
            made = std::make_unique<QImage>(made->convertToFormat(QImage::Format_RGB32));
    }
    const qsizetype cost = std::max<qsizetype>(1, made->sizeInBytes());
    // Larger than the whole cache: insert() deletes it and nothing is drawn.
    ++ac.imagesChanged;
    if (!ac.images.insert(key, made.release(), cost)) return nullptr;
    return ac.images.object(key);
}

}  // namespace

const QImage* raster(const Ref& r, int w, int h, const QColor* tint) {
    if (!r || w <= 0 || h <= 0) return nullptr;
    auto& ac = cache();
    // The same raster asked for again (every frame of a screen): no key made.
    RasterSlot& slot = slotFor<RasterSlot>(r.file, static_cast<std::size_t>(qHash(r.element)) ^ (std::size_t(w) << 20) ^ h);
    const QRgb tintRgb = tint ? tint->rgba() : 0;
    if (slot.changed == ac.imagesChanged && slot.file == r.file && slot.w == w && slot.h == h &&
        slot.tinted == (tint != nullptr) && slot.tint == tintRgb && slot.element == r.element)
        return slot.image;
    const auto remember = [&](QImage* img) {
        slot.changed = ac.imagesChanged;
        slot.file = r.file;
        slot.element = r.element;
        slot.w = w;
        slot.h = h;
        slot.tinted = tint != nullptr;
        slot.tint = tintRgb;
        slot.image = img;
        return img;
    };
    const QByteArray key = rasterKey(r, w, h, tint);
    if (QImage* img = ac.images.object(key)) return remember(img);
    // Read back from the disk with its opacity, or made (the rest of it
    // when part was made ahead), its opacity worked out when it goes to the
    // disk, else when first asked for.
    DiskRaster read = readRaster(key, w, h);
    if (read.image) {
        QImage* img = keep(r, key, std::move(read.image), std::move(read.opacity), true);
        return img ? remember(img) : nullptr;
    }
    std::unique_ptr<QImage> made;
    if (ac.part.key == key && ac.part.image) {
        made = std::move(ac.part.image);
        renderRows(*r.file, r.element, *made, tint, ac.part.rows, h - ac.part.rows);
        ac.part = {};
    } else {
        made = render(*r.file, r.element, w, h, tint);
    }
    if (!made) return nullptr;
    QImage* img = keep(r, key, std::move(made), std::nullopt, false);
    return img ? remember(img) : nullptr;
}

bool rasterRows(const Ref& r, int w, int h, const QColor* tint, int rows) {
    if (!r || w <= 0 || h <= 0) return true;
    auto& ac = cache();
    const QByteArray key = rasterKey(r, w, h, tint);
    if (ac.images.contains(key)) return true;
    if (ac.part.key != key || !ac.part.image) {
        ac.part = {};
        if (DiskRaster read = readRaster(key, w, h); read.image) {
            keep(r, key, std::move(read.image), std::move(read.opacity), true);
            return true;
        }
        if (!parse(*r.file)) return true;  // (nothing to make)
        ac.part.key = key;
        ac.part.image = std::make_unique<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
    }
    const int row = ac.part.rows;
    if (row + rows < h) {
        renderRows(*r.file, r.element, *ac.part.image, tint, row, std::max(1, rows));
        ac.part.rows += std::max(1, rows);
        return false;
    }
    // The last rows: kept whole from here on.
    raster(r, w, h, tint);
    return true;
}

namespace {

// The thread the rasters made aside are made on, one at a time. (Kept to the
// end: the one under way is waited for as the application or the process
// ends, before what it draws with is gone.)
std::atomic<bool> g_appEnding{false};

QThreadPool& asideThread() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        qAddPostRoutine([] {
            g_appEnding = true;  // (nothing is handed to the application that ends)
            asideThread().waitForDone();
        });
        std::atexit([] { asideThread().waitForDone(); });
        return p;
    }();
    return *pool;
}

int g_madeAside = 0;

// What the rasters made aside are handed back to on the loop thread: made
// with the first of them and kept to the end, of no parent (made a child of
// the application, it would come to the application as an event of its own).
QObject* g_handBack = nullptr;

}  // namespace

bool rasterAside(const Ref& r, int w, int h, const QColor* tint) {
    if (!r || w <= 0 || h <= 0) return true;
    auto& ac = cache();
    const QByteArray key = rasterKey(r, w, h, tint);
    if (ac.images.contains(key)) return true;
    if (ac.aside.count(key)) return false;
    QCoreApplication* app = QCoreApplication::instance();
    const OpenSvg open = app ? svgReader() : nullptr;
    if (!open) {  // (no loop to hand it back to, or nothing to make it with)
        raster(r, w, h, tint);
        return true;
    }
    if (DiskRaster read = readRaster(key, w, h); read.image) {
        keep(r, key, std::move(read.image), std::move(read.opacity), true);
        return true;
    }
    if (!r.file->exists || (r.file->known && !r.file->valid)) return true;  // (nothing to make)
    ac.aside.insert(key);
    if (!g_handBack) g_handBack = new QObject;
    QObject* to = g_handBack;
    // Made from a document of its own (the loop thread's draws on), with its
    // opacity and its file on the disk; kept on the loop thread.
    const bool toDisk = !ac.diskDir.isEmpty() && ac.diskWrites;
    const QString dir = ac.diskDir, path = r.file->path, element = r.element, diskPath = toDisk ? rasterPath(key) : QString();
    const std::optional<QColor> tinted = tint ? std::optional<QColor>(*tint) : std::nullopt;
    const std::uint64_t clears = ac.clears;
    File* file = r.file;
    asideThread().start([=] {
        std::unique_ptr<SvgDocument> doc(open(path));
        auto made = std::make_shared<std::unique_ptr<QImage>>();
        auto opacity = std::make_shared<Opacity>();
        if (doc) {
            *made = std::make_unique<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
            renderRows(doc.get(), element, **made, tinted ? &*tinted : nullptr, 0, h);
            *opacity = opacityOf(**made);
            if (!diskPath.isEmpty()) writeRasterTo(dir, diskPath, **made, *opacity);
        }
        if (g_appEnding) return;
        QMetaObject::invokeMethod(to, [=] {
            auto& c = cache();
            if (c.clears != clears) return;  // (what it was made for is gone)
            c.aside.erase(key);
            if (!*made || c.images.contains(key)) return;
            ++g_madeAside;
            keep(Ref{file, element}, key, std::move(*made), std::move(*opacity), true);
        }, Qt::QueuedConnection);
    });
    return false;
}

bool makingAside(const Ref& r, int w, int h, const QColor* tint) {
    return r && cache().aside.count(rasterKey(r, w, h, tint)) > 0;
}

int rastersMadeAside() { return g_madeAside; }

bool isHandBack(const QObject* o) { return o && o == g_handBack; }

bool makingAside() { return !cache().aside.empty(); }

void dropRows(const Ref& r, int w, int h, const QColor* tint) {
    auto& ac = cache();
    if (r && ac.part.image && ac.part.key == rasterKey(r, w, h, tint)) ac.part = {};
}

bool rowsMade(const Ref& r, int w, int h, const QColor* tint) {
    const auto& ac = cache();
    return r && ac.part.image && ac.part.key == rasterKey(r, w, h, tint) ? ac.part.rows > 0 : false;
}

void setDirectory(const QString& dir) {
    cache().dir = dir;
    clear();
}

QString directory() { return cache().dir; }

void setDiskCache(const QString& dir) {
    // Rasters are the SVG reader's: one folder per Qt version.
    cache().diskDir = dir.isEmpty() ? QString() : dir + QStringLiteral("/qt") + QStringLiteral(QT_VERSION_STR);
}

void setDiskWrites(bool on) { cache().diskWrites = on; }

void clear() {
    auto& c = cache();
    c.resolved.clear();
    ++g_resolvedClears;
    c.images.clear();
    c.part = {};
    c.aside.clear();
    ++c.clears;
    ++c.imagesChanged;
    c.files.clear();  // with what was learnt of their opacity
}

}  // namespace ui::qt::art
