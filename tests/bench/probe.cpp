/*
 * Times the main thread by overriding the application's event delivery: an outermost delivery
 * makes one span, while deliveries nested in it raise a depth count and may mark it as painted.
 * startRecording clears what the last stretch left, notify appends to it, and stopRecording prints
 * the tallies asked for and moves the spans out. frameCosts folds those into frames, and
 * measureIdle ties the steps together around an event loop of its own.
 */
#include "probe.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <linux/perf_event.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace bench {

namespace {
double clockMs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
}  // namespace

double monotonicMs() { return clockMs(CLOCK_MONOTONIC); }
double processCpuMs() { return clockMs(CLOCK_PROCESS_CPUTIME_ID); }

// The kernel writes the line as a number in kB: atof skips the blanks after the colon and stops at
// the unit, so 204800 kB gives 200 MiB. Without such a line the result is -1.
double peakMemoryMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

double launchedAtMs() {
    const char* t0 = std::getenv("BENCH_T0_NS");
    if (!t0 || !*t0) return -1;
    return std::strtod(t0, nullptr) / 1e6;
}

ProbeApp::ProbeApp(int& argc, char** argv) : QApplication(argc, argv) {}

namespace {
// BENCH_EVENTS set: each stretch recorded prints on stderr the events of the
// main thread by receiver's class and type (those sent from inside another
// event apart) and the loop's wake-ups, to tell where a frame's turns go.
const bool kCountEvents = !qEnvironmentVariableIsEmpty("BENCH_EVENTS");
int g_wakes = 0;

const bool kAccountFrames = !qEnvironmentVariableIsEmpty("BENCH_FRAMES");

std::uint64_t tscNow() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return 0;
#endif
}

long faultsNow() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
}

// The main thread's instructions retired, where the machine counts them
// (-1 where it does not: a virtual machine without the counters).
std::int64_t instructionsNow() {
    // Opened at the first call and kept for the process's life: pid 0 and CPU -1 bind the counter
    // to the thread making that call, on whatever CPU it runs, so the first call has to come from
    // the main thread, as notify's check ensures. Kernel and hypervisor instructions are left out.
    static const int fd = [] {
        perf_event_attr a{};
        a.type = PERF_TYPE_HARDWARE;
        a.size = sizeof a;
        a.config = PERF_COUNT_HW_INSTRUCTIONS;
        a.exclude_kernel = 1;
        a.exclude_hv = 1;
        return static_cast<int>(syscall(SYS_perf_event_open, &a, 0, -1, -1, 0));
    }();
    std::int64_t n = -1;
    if (fd < 0 || read(fd, &n, sizeof n) != sizeof n) return -1;
    return n;
}
}  // namespace


bool ProbeApp::notify(QObject* receiver, QEvent* event) {
    // Only the main thread's events are the program's frames (Qt's network
    // and pool threads deliver theirs through here too).
    if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
    // Counted ahead of the depth check, so that events sent from inside another are tallied too,
    // under a key of their own.
    if (kCountEvents && recording_)
        ++eventCounts_[std::string(depth_ > 0 ? "  (sent inside) " : "") + receiver->metaObject()->className() + " " +
                       std::to_string(static_cast<int>(event->type()))];
    // A nested delivery adds no span, for its time already lies inside the outermost one; a paint
    // of the watched widget found here marks that outer event instead.
    if (depth_ > 0) {
        if (receiver == watched_ && event->type() == QEvent::Paint) paintedInEvent_ = true;
        ++depth_;
        // Lowers the depth on an exception as well; a depth left too high would make later loop
        // events look nested, and they would go unrecorded.
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth_};
        return QApplication::notify(receiver, event);
    }
    const bool account = kAccountFrames && recording_;
    Account a;
    double thread0 = 0;
    std::uint64_t tsc0 = 0;
    std::int64_t instructions0 = 0;
    if (account) {
        const double cpu = processCpuMs();
        a.outsideCpuMs = accounts_.empty() ? 0 : cpu - accounts_.back().cpuEnd;
        // Taken before the delivery, as a receiver handling its deferred delete is gone
        // afterwards.
        a.what = std::string(receiver->metaObject()->className()) + " " + std::to_string(static_cast<int>(event->type()));
        for (const EventCount& c : eventCountsGiven_) a.counts.push_back(c.now());
        a.faults = faultsNow();
        instructions0 = instructionsNow();
        // Read last before the delivery and first after it, so that the probe's own readings weigh
        // as little as possible on these two.
        thread0 = clockMs(CLOCK_THREAD_CPUTIME_ID);
        tsc0 = tscNow();
    }
    Span s;
    s.start = monotonicMs();
    paintedInEvent_ = receiver == watched_ && event->type() == QEvent::Paint;
    const std::uint64_t besides = paintedBesides_ ? paintedBesides_() : 0;
    bool handled = false;
    {
        ++depth_;
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth_};
        handled = QApplication::notify(receiver, event);
    }
    if (paintedBesides_ && paintedBesides_() != besides) paintedInEvent_ = true;
    s.end = monotonicMs();
    if (account) {
        a.tsc = tscNow() - tsc0;
        a.cpuMs = clockMs(CLOCK_THREAD_CPUTIME_ID) - thread0;
        const std::int64_t instructions = instructionsNow();
        a.instructions = instructions < 0 || instructions0 < 0 ? -1 : instructions - instructions0;
        a.faults = faultsNow() - a.faults;
        for (std::size_t i = 0; i < eventCountsGiven_.size(); ++i) a.counts[i] = eventCountsGiven_[i].now() - a.counts[i];
        a.cpuEnd = processCpuMs();
        accounts_.push_back(std::move(a));
    }
    s.painted = paintedInEvent_;
    lastPainted_ = paintedInEvent_;
    if (paintedInEvent_) {
        if (paints_++ == 0) firstPaintEnd_ = s.end;
        paintedInEvent_ = false;
    }
    if (recording_) spans_.push_back(s);
    // The depth is back at its outer value here, so an event sent by this callback is timed as an
    // outermost one and calls it again.
    if (afterEvent) afterEvent(s);
    return handled;
}

void ProbeApp::watchPaints(QWidget* w, std::function<std::uint64_t()> paintedBesides) {
    watched_ = w;
    paintedBesides_ = std::move(paintedBesides);
}

void ProbeApp::startRecording() {
    // The connection outlasts the stretch, so it is made once: a second one would count a wake-up
    // twice.
    if (kCountEvents && !wakesWatched_) {
        wakesWatched_ = true;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [] { ++g_wakes; });
    }
    g_wakes = 0;
    eventCounts_.clear();
    accounts_.clear();
    spans_.clear();
    recording_ = true;
}

std::vector<Span> ProbeApp::stopRecording() {
    recording_ = false;
    if (kAccountFrames && !spans_.empty()) {
        double cpu = 0, outside = 0;
        std::int64_t instructions = 0;
        std::vector<std::int64_t> sums(eventCountsGiven_.size());
        for (std::size_t i = 0; i < spans_.size() && i < accounts_.size(); ++i) {
            const Span& s = spans_[i];
            const Account& a = accounts_[i];
            std::string counts;
            for (std::size_t k = 0; k < a.counts.size(); ++k) {
                counts += " " + eventCountsGiven_[k].name + " " + std::to_string(a.counts[k]);
                sums[k] += a.counts[k];
            }
            std::fprintf(stderr,
                         "frame %8.1f ms  wall %6.3f  cpu %6.3f  outside %6.3f  tsc %8llu  faults %3ld  instructions %lld%s  %s\n",
                         s.start - spans_.front().start, s.end - s.start, a.cpuMs, a.outsideCpuMs,
                         static_cast<unsigned long long>(a.tsc), a.faults, static_cast<long long>(a.instructions),
                         counts.c_str(), a.what.c_str());
            cpu += a.cpuMs;
            outside += a.outsideCpuMs;
            // One event without a reading makes the whole sum -1, rather than a total that leaves
            // it out.
            instructions = a.instructions < 0 || instructions < 0 ? -1 : instructions + a.instructions;
        }
        std::string counts;
        for (std::size_t k = 0; k < sums.size(); ++k) counts += " " + eventCountsGiven_[k].name + " " + std::to_string(sums[k]);
        std::fprintf(stderr, "frames: %zu events, cpu %.3f ms in them, %.3f ms outside, instructions %lld%s\n", spans_.size(),
                     cpu, outside, static_cast<long long>(instructions), counts.c_str());
    }
    if (kCountEvents) {
        std::fprintf(stderr, "bench events: %zu delivered from the loop, %d wake-ups\n", spans_.size(), g_wakes);
        for (const auto& [what, n] : eventCounts_) std::fprintf(stderr, "  %7d %s\n", n, what.c_str());
    }
    return std::move(spans_);
}

// With gapMs 1, spans 0-2, 2.5-3 (painted) and 3.1-4 give frames of 2.5 and 0.9: the half
// millisecond between the first two is too short to part them and isn't counted as busy, and the
// paint parts the third.
std::vector<double> frameCosts(const std::vector<Span>& spans, double gapMs) {
    std::vector<double> frames;
    double lastEnd = -1e300;
    bool ended = true;
    for (const Span& s : spans) {
        if (ended || s.start - lastEnd >= gapMs) frames.push_back(0);
        frames.back() += s.end - s.start;
        lastEnd = s.end;
        ended = s.painted;
    }
    return frames;
}

double busiest(const std::vector<double>& frames) {
    return frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
}

void spin(int ms, const std::function<bool()>& until) {
    if (!until) {
        // The loop left to run till the time is up, as the terminal's own
        // runs: no turn between its events that only looks and naps.
        if (ms <= 0) return;
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        return;
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (until && until()) return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (QCoreApplication::closingDown()) return;
        QThread::usleep(200);
    }
}

// To be called outside any event: run within one, this loop's events would count as nested and
// give no spans.
Idle measureIdle(ProbeApp& app, int ms) {
    Idle r;
    app.startRecording();
    const double cpu0 = processCpuMs(), wall0 = monotonicMs();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu1 = processCpuMs(), wall1 = monotonicMs();
    // Stopped after the clocks are read, so that printing the accounts isn't charged to the idle
    // time.
    const auto frames = frameCosts(app.stopRecording());
    // 50 ms of CPU over 10000 ms of wall time give 0.5; several busy threads together can pass
    // 100.
    r.cpuPercent = 100.0 * (cpu1 - cpu0) / std::max(1.0, wall1 - wall0);
    r.busiestMs = busiest(frames);
    r.frames = static_cast<int>(frames.size());
    return r;
}

// dump() without an indent stays on one line, which the runner cuts at the newline, and endl
// flushes it.
void report(const Json& figures) {
    std::cout << "BENCH " << Json{{"figures", figures}}.dump() << std::endl;
}

bool screenIsDesignSize() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s && s->geometry().size() == QSize(1280, 720);
}

}  // namespace bench
