// The baseline of the benchmark: a bare Qt Widgets app with one full-screen
// QGraphicsView and nothing on its scene.
//   bench_bare_view paint        start to the first paint, peak memory
//   bench_bare_view idle MS      CPU share while it sits, MS milliseconds
//   bench_bare_view frames MS    the view repainted whole 30 times a second
//   bench_bare_view spot MS      a square 16 pixels wide of it repainted 30 times a
//                                second: what a frame that changes a few pixels
//                                costs Qt and its loop alone (its idle CPU)
//   bench_bare_view wake MS      the loop woken 30 times a second, nothing painted:
//                                the part of that which is the wake-up alone
// The floors of other ways to put the same square on the screen 30 times a
// second, each with the same timer as spot (their idle CPU as spot_cpu):
//   bench_bare_view widget-update MS   a plain full-screen widget, update() of the square
//   bench_bare_view widget-repaint MS  the same, repaint() of the square
//   bench_bare_view raster MS          a QRasterWindow, update() of the square (its
//                                      paint comes with the window's update request)
//   bench_bare_view store MS           a QWindow and its QBackingStore: the square
//                                      painted and flushed alone, no paint event
//   bench_bare_view put MS PIXELS [LOOKS [RUN]]  as store, and besides PIXELS
//                                      pixels put down each frame in runs of RUN
//                                      (64) from one of LOOKS (30) changes kept,
//                                      in turn, over an area 640 wide, whose
//                                      rectangle is flushed:
//                                      what a frame that replays a learnt round
//                                      costs Qt, its loop and the pixels alone
//                                      (as put_cpu)
// and of the wake-up alone (as wake, the view shown; as wake_cpu):
//   bench_bare_view wake-coarse MS     a repeating coarse timer (what wake uses)
//   bench_bare_view wake-precise MS    a repeating precise timer
//   bench_bare_view wake-single MS     a single-shot precise timer started again at
//                                      each timeout, as the terminal's loop arms its own
//   bench_bare_view wake-timerfd MS    a periodic timerfd read through a socket notifier
#include <QBackingStore>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "probe.h"

namespace {

const QColor kBackground(0x0B, 0x1F, 0x3A);
const QRect kSpot(600, 300, 16, 16);

// The pixels of a round's changes, each put down in its turn as runs of
// `run` pixels `run` apart across the area, row after row from its top left.
struct KeptChanges {
    static constexpr int kWidth = 640;
    KeptChanges(int pixels, int looks, int runPixels)
        : run(std::clamp(runPixels, 1, kWidth / 2)),
          runs(kWidth / (2 * run)),
          rows((pixels + run * runs - 1) / (run * runs)),
          area(320, 100, kWidth, std::max(1, rows)),
          changes(static_cast<std::size_t>(std::max(1, looks))) {
        for (std::size_t i = 0; i < changes.size(); ++i)
            changes[i].assign(static_cast<std::size_t>(rows) * run * runs, 0xff000000u | static_cast<QRgb>(i * 0x010305));
    }
    void putOn(QImage& image) {
        const std::vector<QRgb>& from = changes[next++ % changes.size()];
        const QRgb* pixel = from.data();
        for (int y = 0; y < rows && area.top() + y < image.height(); ++y)
            for (int k = 0; k < runs; ++k, pixel += run) {
                const int x = area.left() + 2 * k * run;
                if (x + run <= image.width()) std::memcpy(image.scanLine(area.top() + y) + x * 4, pixel, run * 4);
            }
    }
    int pixels() const { return rows * run * runs; }
    int run, runs, rows;
    QRect area;
    std::vector<std::vector<QRgb>> changes;
    std::size_t next = 0;
};

class PlainWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), kBackground);
    }
};

class PlainRasterWindow : public QRasterWindow {
public:
    std::uint64_t paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), kBackground);
        ++paints;
    }
};

// A window with a backing store of its own, painted only when told.
class StoreWindow : public QWindow {
public:
    StoreWindow() : store(this) { setSurfaceType(QSurface::RasterSurface); }
    QBackingStore store;
    std::uint64_t paints = 0;

    void paint(const QRegion& region) {
        if (!isExposed()) return;
        if (store.size() != size()) store.resize(size());
        store.beginPaint(region);
        {
            QPainter p(store.paintDevice());
            for (const QRect& r : region) p.fillRect(r, kBackground);
        }
        store.endPaint();
        store.flush(region);
        ++paints;
    }

    // As paint, the kept changes' pixels put down over their area.
    void put(KeptChanges& kept) {
        if (!isExposed()) return;
        if (store.size() != size()) store.resize(size());
        store.beginPaint(kept.area);
        {
            QPainter p(store.paintDevice());
            if (auto* image = dynamic_cast<QImage*>(store.paintDevice())) kept.putOn(*image);
        }
        store.endPaint();
        store.flush(kept.area);
        ++paints;
    }

protected:
    void exposeEvent(QExposeEvent*) override { paint(QRect(QPoint(), size())); }
    void resizeEvent(QResizeEvent*) override { store.resize(size()); }
};

// The figures of 30 frames a second with tick run at each.
template <class Tick>
bench::Json frames30(bench::ProbeApp& app, int ms, const char* cpuName, Tick tick) {
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, tick);
    t.start(33);
    const auto idle = bench::measureIdle(app, ms);
    bench::Json f;
    f["screen_ok"] = bench::screenIsDesignSize();
    f["frame_ms"] = idle.busiestMs;
    f["frames"] = idle.frames;
    f[cpuName] = idle.cpuPercent;
    return f;
}

// A window that counts its paints shown full screen till its first, then
// the square put on it by tick 30 times a second.
template <class Window, class Tick>
int spotsOn(bench::ProbeApp& app, int ms, Window& w, Tick tick) {
    app.watchPaints(nullptr, [&] { return w.paints; });
    w.showFullScreen();
    bench::spin(10000, [&] { return w.paints > 0; });
    bench::report(frames30(app, ms, "spot_cpu", tick));
    return 0;
}

// The surfaces other than the graphics view; -1 for another mode.
int otherSurface(bench::ProbeApp& app, const std::string& mode, int ms) {
    if (mode == "widget-update" || mode == "widget-repaint") {
        PlainWidget w;
        w.setAttribute(Qt::WA_OpaquePaintEvent);
        app.watchPaints(&w);
        w.showFullScreen();
        bench::spin(10000, [&] { return app.paints() > 0; });
        const bool repaint = mode == "widget-repaint";
        bench::report(frames30(app, ms, "spot_cpu", [&] {
            if (repaint) w.repaint(kSpot);
            else w.update(kSpot);
        }));
        return 0;
    }
    if (mode == "raster") {
        PlainRasterWindow w;
        return spotsOn(app, ms, w, [&] { w.update(kSpot); });
    }
    if (mode == "store") {
        StoreWindow w;
        return spotsOn(app, ms, w, [&] { w.paint(kSpot); });
    }
    if (mode == "put") {
        const int pixels = app.arguments().size() > 3 ? app.arguments()[3].toInt() : 20000;
        const int looks = app.arguments().size() > 4 ? app.arguments()[4].toInt() : 30;
        const int run = app.arguments().size() > 5 ? app.arguments()[5].toInt() : 64;
        KeptChanges kept(pixels, looks, run);
        StoreWindow w;
        app.watchPaints(nullptr, [&] { return w.paints; });
        w.showFullScreen();
        bench::spin(10000, [&] { return w.paints > 0; });
        bench::Json f = frames30(app, ms, "put_cpu", [&] { w.put(kept); });
        f["put_pixels"] = kept.pixels();
        f["put_runs"] = kept.rows * kept.runs;
        bench::report(f);
        return 0;
    }
    return -1;
}

// The wake-ups alone with another timer than wake's; -1 for another mode.
int otherWake(bench::ProbeApp& app, const std::string& mode, int ms) {
    bench::Json f;
    f["screen_ok"] = bench::screenIsDesignSize();
    bench::Idle idle;
    if (mode == "wake-coarse" || mode == "wake-precise") {
        QTimer t;
        t.setTimerType(mode == "wake-coarse" ? Qt::CoarseTimer : Qt::PreciseTimer);
        QObject::connect(&t, &QTimer::timeout, [] {});
        t.start(33);
        idle = bench::measureIdle(app, ms);
    } else if (mode == "wake-single") {
        QTimer t;
        t.setTimerType(Qt::PreciseTimer);
        t.setSingleShot(true);
        QObject::connect(&t, &QTimer::timeout, [&] { t.start(33); });
        t.start(33);
        idle = bench::measureIdle(app, ms);
    } else if (mode == "wake-timerfd") {
        const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0) return 1;
        itimerspec every33ms{};
        every33ms.it_interval.tv_nsec = 33'000'000;
        every33ms.it_value.tv_nsec = 33'000'000;
        timerfd_settime(fd, 0, &every33ms, nullptr);
        QSocketNotifier n(fd, QSocketNotifier::Read);
        QObject::connect(&n, &QSocketNotifier::activated, [fd] {
            std::uint64_t expired = 0;
            [[maybe_unused]] const auto got = ::read(fd, &expired, sizeof expired);
        });
        idle = bench::measureIdle(app, ms);
        n.setEnabled(false);
        ::close(fd);
    } else {
        return -1;
    }
    f["frame_ms"] = idle.busiestMs;
    f["frames"] = idle.frames;
    f["wake_cpu"] = idle.cpuPercent;
    bench::report(f);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "paint";
    const int ms = argc > 2 ? std::atoi(argv[2]) : 5000;
    bench::ProbeApp app(argc, argv);
    if (const int rc = otherSurface(app, mode, ms); rc >= 0) return rc;
    QGraphicsScene scene(0, 0, 1280, 720);
    QGraphicsView view(&scene);
    view.setBackgroundBrush(kBackground);
    app.watchPaints(view.viewport());
    view.showFullScreen();
    bench::spin(10000, [&] { return app.paints() > 0; });
    bench::Json f;
    f["screen_ok"] = bench::screenIsDesignSize();
    if (mode == "paint") {
        f["first_paint_ms"] = app.firstPaintEnd() - bench::launchedAtMs();
        bench::spin(500);
        f["peak_mib"] = bench::peakMemoryMiB();
    } else if (mode == "idle") {
        bench::spin(500);
        f["idle_cpu"] = bench::measureIdle(app, ms).cpuPercent;
    } else if (mode == "frames" || mode == "spot" || mode == "wake") {
        QTimer t;
        const bool spot = mode == "spot", wake = mode == "wake";
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (wake) return;
            if (spot) view.viewport()->repaint(QRect(600, 300, 16, 16));
            else view.viewport()->update();
        });
        t.start(33);
        const auto idle = bench::measureIdle(app, ms);
        f["frame_ms"] = idle.busiestMs;
        f["frames"] = idle.frames;
        if (spot) f["spot_cpu"] = idle.cpuPercent;
        if (wake) f["wake_cpu"] = idle.cpuPercent;
    } else if (const int rc = otherWake(app, mode, ms); rc >= 0) {
        return rc;
    } else {
        return 2;
    }
    bench::report(f);
    return 0;
}
