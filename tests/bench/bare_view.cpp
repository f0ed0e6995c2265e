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
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "probe.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "paint";
    const int ms = argc > 2 ? std::atoi(argv[2]) : 5000;
    bench::ProbeApp app(argc, argv);
    QGraphicsScene scene(0, 0, 1280, 720);
    QGraphicsView view(&scene);
    view.setBackgroundBrush(QColor(0x0B, 0x1F, 0x3A));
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
    } else {
        return 2;
    }
    bench::report(f);
    return 0;
}
