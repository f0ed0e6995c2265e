#pragma once
// The stage's artwork: SVG files, the element a skin and pose resolve to, and
// rasters of them at the size they are drawn. A file is read once; what its
// SVG reader says of it (whether it is valid, its size, which pose elements
// it has) and every raster made of it are kept in memory and, once a cache
// directory is set, on disk too, keyed by the file's content, the element,
// the size in pixels and the tint. A later start then draws its artwork from
// the disk without parsing or rasterising an SVG, and parses a file only
// when something it needs is not stored yet.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "stage/control.h"

class QObject;

namespace ui::qt::art {

struct File;

// What a control's skin and pose resolve to: a file and the element drawn
// (empty: the whole file). False when the skin has no artwork.
struct Ref {
    File* file = nullptr;
    QString element;
    explicit operator bool() const { return file != nullptr; }
};

// The skin's element for the control's pose: the element pose<k> of
// <skin>.svg when it has one, else <skin>_<k>.svg when it exists, else the
// whole <skin>.svg. Remembered per skin and pose.
Ref resolve(const stage::Control& c);
// The same for a skin and a pose of one's choice.
Ref resolve(const std::string& skin, int pose);
// Counts the times what was resolved was dropped (clear, setDirectory): a
// skin and pose resolve as they did while it stays.
std::uint64_t resolvedClears();
// Counts the times a control's skin and pose were not found as resolved for
// it already (resolve(const stage::Control&) worked them out again).
std::uint64_t controlsResolvedAnew();
// Counts the times a skin and pose were looked for in the artwork's files
// (not resolved before since the last clear).
std::uint64_t skinsResolvedAnew();

// The artwork's own size: its view box, else its default size.
QSizeF naturalSize(const Ref& r);

// A raster of the artwork (the element in its place in the document's
// frame) at w x h pixels, tinted when tint is given; null when it cannot be
// made. Valid until the next call. One made goes to the disk cache too
// while its writes are on.
const QImage* raster(const Ref& r, int w, int h, const QColor* tint);

// Copies area (in the raster's own pixels) of a raster that raster() read
// back from the disk cache into to (rows stride bytes apart, the raster's
// format), read from its file rather than through its mapping, so that none
// of the file's pages stay in the process's memory for it. False, and to left
// as it was, for a raster made in memory (or when the file cannot be read).
bool readPixels(const QImage& raster, const QRect& area, uchar* to, qsizetype stride);
// Reads a raster that raster() read back from the disk cache into memory
// once (a panel's picture, ahead of its showing), so that drawing it reads
// no file; the copies hold at most 8 MB (those made longest ago go first)
// and each goes with its raster. True when the raster has a copy.
bool keepPixels(const QImage& raster);
// That copy of a raster, or the raster itself while its pages are mapped
// ahead (null: neither; valid while the raster is kept).
const QImage* keptPixels(const QImage& raster);
// Maps the pages of a raster that raster() read back from the disk cache
// into the process ahead of its drawing (a first paint's pictures, while the
// font configuration is still being read): its file's pages read now, none
// copied, so that drawing it reads no file (keptPixels gives the raster
// itself) till unmapPixelsAhead. True when they are mapped.
bool mapPixelsAhead(const QImage& raster);
// Lets go of the pages mapped ahead: none of them stays in the process's
// memory, and the rasters are read from their files again.
void unmapPixelsAhead();
// How many reads of the disk cache's files readPixels has made so far (for
// the tests of reading them).
int pixelReads();
// The bytes of the pixels readPixels was asked for so far.
qint64 pixelBytesRead();
// Whether a raster is one raster() read back from the disk cache (which
// readPixels reads from its file).
bool onDisk(const QImage& raster);

// Whether that raster is kept in memory already (raster() then makes nothing).
bool kept(const Ref& r, int w, int h, const QColor* tint);

// Makes that raster ahead of its first use a strip at a time, so that no
// call takes long: each call draws its next rows (at most rows of them),
// and the one that draws the last keeps it as raster() does (pixel for
// pixel the raster raster() makes whole). True once it is kept: at once
// when it was, or when the disk cache has it. One raster is made so at a
// time: a call for another drops what was made of the one before, and
// raster() asked for this one meanwhile makes only the rows left.
bool rasterRows(const Ref& r, int w, int h, const QColor* tint, int rows);
// Makes that raster ahead of its first use on a thread of its own, so that
// the loop's turns take nothing of it: true when it is kept already (or was
// read back from the disk cache now), false while it is being made. Once
// made it is kept as raster() keeps it (pixel for pixel the same raster),
// a turn of the loop later; raster() asked for it meanwhile makes it itself.
// Made at once where no event loop runs.
bool rasterAside(const Ref& r, int w, int h, const QColor* tint);
// Whether that raster is being made aside, and how many rasters made aside
// were kept so far (for the tests of making ahead).
bool makingAside(const Ref& r, int w, int h, const QColor* tint);
int rastersMadeAside();
// Whether any raster is being made aside and not kept yet.
bool makingAside();
// True for the object a raster made aside is handed back to, on the loop
// thread: its calls keep the raster (what draws it meanwhile made its own)
// and change neither the stage nor anything the terminal's logic holds.
bool isHandBack(const QObject* o);
// Drops what rasterRows made of that raster (no longer needed ahead).
void dropRows(const Ref& r, int w, int h, const QColor* tint);
// Whether rasterRows has made part of that raster, not all of it yet.
bool rowsMade(const Ref& r, int w, int h, const QColor* tint);

// Where the artwork is fully opaque, as rectangles in fractions of its
// drawn area (0..1 both ways), worked out from the last raster of it made or
// read (none for one under 64 x 64 pixels), or kept by the disk cache with
// what it knows of the file (from the first raster of the element it made
// or read back); null while there is none.
const std::vector<QRectF>* opaqueAreas(const Ref& r);
// The same worked out from a raster (premultiplied ARGB32 or RGB32): its fully
// opaque 16-pixel tiles, merged along rows and down columns of equal runs.
std::vector<QRectF> opaqueAreasOf(const QImage& raster);

// How far from its centre the artwork's painted pixels reach, in halves of
// its drawn area's width and height (1: to the middle of each side, the
// square root of 2: to the corners; 0 for artwork with nothing painted),
// worked out from the last raster of it made or read; negative while there
// is none. The painted pixels lie inside the ellipse of these half axes
// round the centre, whatever the artwork is turned by.
double reach(const Ref& r);

// Where skins are read from; drops everything resolved and kept in memory.
void setDirectory(const QString& dir);
QString directory();
// Keeps what is learnt of the artwork and its rasters under dir as well
// (empty: in memory only). Made when first written.
void setDiskCache(const QString& dir);
// Whether rasters made from now on are written to the disk cache as well
// (true by default; those already there are read either way).
void setDiskWrites(bool on);
// Drops everything kept in memory (after artwork changed).
void clear();

}  // namespace ui::qt::art
