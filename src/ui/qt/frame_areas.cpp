#include "ui/qt/frame_areas.h"

#include <algorithm>

namespace ui::qt {

std::vector<QRect> areasOf(const QRegion& region) {
    std::vector<QRect> areas;
    for (const QRect& r : region) {
        auto above = std::find_if(areas.begin(), areas.end(), [&](const QRect& a) {
            return a.left() == r.left() && a.right() == r.right() && a.bottom() + 1 == r.top();
        });
        if (above != areas.end()) above->setBottom(r.bottom());
        else areas.push_back(r);
    }
    return areas;
}

std::vector<QRect> joined(const std::vector<QRect>& given, const std::vector<QRect>& followed) {
    std::vector<QRect> areas;
    std::vector<QRect> within;  // the followed area each lies in (null: none)
    for (const QRect& a : given) {
        const auto f = std::find_if(followed.begin(), followed.end(), [&](const QRect& r) { return r.intersects(a); });
        if (f == followed.end() || f->contains(a)) {
            areas.push_back(a);
            within.push_back(f == followed.end() ? QRect() : *f);
            continue;
        }
        const QRect in = a & *f;
        areas.push_back(in);
        within.push_back(*f);
        for (const QRect& part : {QRect(a.left(), a.top(), a.width(), in.top() - a.top()),
                                  QRect(a.left(), in.bottom() + 1, a.width(), a.bottom() - in.bottom()),
                                  QRect(a.left(), in.top(), in.left() - a.left(), in.height()),
                                  QRect(in.right() + 1, in.top(), a.right() - in.right(), in.height())})
            if (!part.isEmpty()) {
                areas.push_back(part);
                within.emplace_back();
            }
    }
    std::vector<qint64> pixels;
    for (const QRect& a : areas) pixels.push_back(qint64(a.width()) * a.height());
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < areas.size() && !again; ++i)
            for (std::size_t j = i + 1; j < areas.size() && !again; ++j) {
                const QRect both = areas[i] | areas[j];
                const qint64 held = pixels[i] + pixels[j];
                if (qint64(both.width()) * both.height() * 10 > held * 11) continue;
                if ((!within[i].isNull() && !within[i].contains(both)) ||
                    (!within[j].isNull() && !within[j].contains(both)))
                    continue;
                bool overlaps = false;  // (no pixel is drawn twice)
                for (std::size_t k = 0; k < areas.size() && !overlaps; ++k)
                    overlaps = k != i && k != j && both.intersects(areas[k]);
                if (overlaps) continue;
                areas[i] = both;
                pixels[i] = held;
                if (within[i].isNull()) within[i] = within[j];
                areas.erase(areas.begin() + j);
                pixels.erase(pixels.begin() + j);
                within.erase(within.begin() + j);
                again = true;
            }
    }
    return areas;
}

QRegion drawnWhole(const QRegion& region, bool* settled, const std::vector<QRect>& followed) {
    QRegion whole = region;
    // Till the paint would join no more of them: areas joined may join
    // again (two pairs of columns into one area), and what changed is put
    // down only in an area asked for whole. (Each way out but the last
    // round's leaves a region that a paint joins no further.)
    bool done = whole.rectCount() <= 1;
    for (int round = 0; round < 8 && !done; ++round) {
        const std::vector<QRect> areas = areasOf(whole);
        if (areas.size() < 2 || areas.size() > 24) {
            done = true;
            break;
        }
        const std::vector<QRect> join = joined(areas, followed);
        QRegion next;
        for (const QRect& r : join) next += r;
        // (None joined: the same region, though areas cut at the edges of
        // one followed may make more of them.)
        if (next == whole) {
            done = true;
            break;
        }
        whole = next;
        done = whole.rectCount() <= 1;
    }
    if (settled) *settled = done;
    return whole;
}

const QRegion& WholeAreasKept::of(const std::vector<QRect>& rects, bool* settled,
                                  const std::vector<QRect>& followed) {
    if (rects.size() <= 1) {
        // (One area is whole as it is: a text running along its strip marks
        // another at each frame, nothing to keep.)
        one_ = rects.empty() ? QRegion() : QRegion(rects.front());
        if (settled) *settled = true;
        return one_;
    }
    ++uses_;
    for (Kept& k : kept_)
        if (k.rects == rects && k.followed == followed) {
            k.used = uses_;
            if (settled) *settled = k.settled;
            return k.whole;
        }
    ++workedOut_;
    QRegion marked;
    for (const QRect& r : rects) marked += r;
    Kept* into = nullptr;
    if (kept_.size() < kKept) {
        into = &kept_.emplace_back();
    } else {
        into = &*std::min_element(kept_.begin(), kept_.end(),
                                  [](const Kept& a, const Kept& b) { return a.used < b.used; });
    }
    into->rects = rects;
    into->followed = followed;
    into->whole = drawnWhole(marked, &into->settled, followed);
    into->used = uses_;
    if (settled) *settled = into->settled;
    return into->whole;
}

}  // namespace ui::qt
