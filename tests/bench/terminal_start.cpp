// The terminal's start-up side of the benchmark, beside bench_bare_view's
// paint mode: the terminal built in this process as its executable builds
// it (app::loadFontsAhead, then app::Terminal), with nothing of the
// end-to-end tests' driver linked, so that the libraries the driver needs
// for itself (Qt Test, Qt Network) are neither loaded nor counted as the
// terminal's.
//   bench_terminal_start   start to the first paint of the login screen, peak memory
#include <QTemporaryDir>

#include <cstdio>

#include "probe.h"
#include "terminal_main.h"

int main(int argc, char** argv) {
    // Stored records of this run only, as in the end-to-end tests: set
    // before the font configuration's thread starts, which reads the
    // environment meanwhile (a change of it then is a race).
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    app::loadFontsAhead();  // as the terminal's main does, first of its own
    bench::ProbeApp app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("terminal-bench"));
    // No server: the login screen asks nothing of it.
    app::Terminal terminal(9);
    app.watchPaints(terminal.view().viewport());
    terminal.start();
    bench::spin(10000, [&] { return app.paints() > 0; });
    if (app.paints() == 0) {
        std::fprintf(stderr, "bench_terminal_start: the login screen was never drawn\n");
        return 1;
    }
    bench::Json f;
    f["first_paint_ms"] = app.firstPaintEnd() - bench::launchedAtMs();
    bench::spin(500);
    f["peak_mib"] = bench::peakMemoryMiB();
    f["screen_ok"] = bench::screenIsDesignSize();
    bench::report(f);
    return 0;
}
