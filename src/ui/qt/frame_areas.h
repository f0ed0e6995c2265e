#pragma once
// The areas a paint of a region draws each on its own: a region's
// rectangles joined again into the areas that made it, and those close
// together joined into one.
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <vector>

namespace ui::qt {

// A region's rectangles as the areas that made it: the bands a region cuts
// a rectangle into (where others start or end beside it) joined again.
std::vector<QRect> areasOf(const QRegion& region);

// Areas close together (a row of like cells) joined where the rectangle
// round them is little larger than they are: each area costs a walk of the
// screen, and the painter's clip keeps what is drawn to the region.
// followed: areas whose paints put down what changed there from what they
// learnt (coins falling round and round, see roundsFollowed): each is kept,
// an area that reaches into one and out of it cut at its edges, and what
// lies inside one joins nothing outside it (a strip beside it, the margin
// of a pointer that lights up over the coins, is an area of its own).
std::vector<QRect> joined(const std::vector<QRect>& areas, const std::vector<QRect>& followed = {});

// The areas a paint of the region draws each on its own, as one region: an
// animation's frame asks for them whole (coins falling in columns side by
// side come as the one area round them, and a paint that draws all of an
// area may put down only what changed there). settled: set true when the
// result is its own drawnWhole (joined as far as it goes), false when it
// may join further. followed: as joined's.
QRegion drawnWhole(const QRegion& region, bool* settled = nullptr, const std::vector<QRect>& followed = {});

// drawnWhole of the region a list of rectangles makes, kept for the last
// few lists asked for: an animation that plays round and round marks the
// same rectangles again and again. Keyed on the whole list, in its order,
// and the areas followed (the things the result is worked out from).
class WholeAreasKept {
public:
    static constexpr std::size_t kKept = 32;
    // settled, followed: as drawnWhole's.
    const QRegion& of(const std::vector<QRect>& rects, bool* settled = nullptr,
                      const std::vector<QRect>& followed = {});
    // How many lists of several areas were worked out, not found kept.
    std::uint64_t workedOut() const { return workedOut_; }

private:
    struct Kept {
        std::vector<QRect> rects, followed;
        QRegion whole;
        bool settled = false;
        std::uint64_t used = 0;
    };
    std::vector<Kept> kept_;
    QRegion one_;  // the region of a list of one area (or none)
    std::uint64_t uses_ = 0, workedOut_ = 0;
};

}  // namespace ui::qt
