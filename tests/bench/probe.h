#pragma once
// What the benchmark's programs measure inside themselves: the main thread's
// busy time in each event the loop delivers, the process's CPU time and peak
// memory, and the figures written as one line at the end.
#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bench {

using Json = nlohmann::json;

double monotonicMs();   // the system's monotonic clock
double processCpuMs();  // CPU time of every thread of this process
double peakMemoryMiB(); // the largest resident size so far (VmHWM)
// When the benchmark runner started this program, on the monotonic clock
// (it passes the time in BENCH_T0_NS); negative when unknown.
double launchedAtMs();

// One event delivered from the loop, on the monotonic clock; painted: it
// held a paint of the watched widget.
struct Span {
    double start = 0, end = 0;
    bool painted = false;
};

// BENCH_FRAMES set: each stretch recorded prints on stderr a line an event
// the loop delivered (its frames' account): when it began, its wall and
// thread CPU time, the process's CPU time spent since the event before it
// ended (the loop's wake and what ran outside its events), the time-stamp
// counter's ticks, the page faults, the instructions (where the machine
// counts them) and the counts given (each the change of its count over the
// event); then the stretch's sums.
struct EventCount {
    std::string name;
    std::function<std::int64_t()> now;
};

// A QApplication that times every event the loop hands to the main thread
// (the outermost delivery only: events sent from inside one are part of it).
class ProbeApp : public QApplication {
public:
    ProbeApp(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Runs after each outermost event, with its span.
    std::function<void(const Span&)> afterEvent;

    // Counts the paints of this widget; firstPaintEnd() is when the event
    // that held the first one ended. paintedBesides: a count of the paints
    // of its pixels made without a paint event of it (a view's frames put
    // straight on the window), each counted as one.
    void watchPaints(QWidget* w, std::function<std::uint64_t()> paintedBesides = {});
    int paints() const { return paints_; }
    // True when the event that ended last held a paint of the widget.
    bool lastEventPainted() const { return lastPainted_; }
    double firstPaintEnd() const { return firstPaintEnd_; }

    void startRecording();
    std::vector<Span> stopRecording();
    // The counts that BENCH_FRAMES's lines give for each event.
    void countInEvents(std::vector<EventCount> counts) { eventCountsGiven_ = std::move(counts); }

private:
    int depth_ = 0;
    QWidget* watched_ = nullptr;
    std::function<std::uint64_t()> paintedBesides_;
    int paints_ = 0;
    bool paintedInEvent_ = false;
    bool lastPainted_ = false;
    double firstPaintEnd_ = -1;
    bool recording_ = false;
    std::vector<Span> spans_;
    bool wakesWatched_ = false;
    std::map<std::string, int> eventCounts_;
    struct Account {
        double cpuMs = 0, outsideCpuMs = 0;  // (outsideCpuMs: the process's, since the event before ended)
        std::uint64_t tsc = 0;
        long faults = 0;
        std::int64_t instructions = 0;
        std::vector<std::int64_t> counts;
        std::string what;
        double cpuEnd = 0;  // the process's CPU time as it ended
    };
    std::vector<EventCount> eventCountsGiven_;
    std::vector<Account> accounts_;
};

// Frames: runs of events whose gaps are shorter than gapMs, each ended by
// the event that paints (the next event starts the next frame), with the
// busy time summed.
std::vector<double> frameCosts(const std::vector<Span>& spans, double gapMs = 1.0);
double busiest(const std::vector<double>& frames);

// Runs the event loop for ms; with until, stops early when it holds (checked
// every few ms, between naps of the loop).
void spin(int ms, const std::function<bool()>& until = {});

// What a stretch of time cost: CPU share of one core, and the busiest frame.
struct Idle {
    double cpuPercent = 0;
    double busiestMs = 0;
    int frames = 0;
};
Idle measureIdle(ProbeApp& app, int ms);

// Writes {"figures": figures} on one stdout line that starts with "BENCH ".
void report(const Json& figures);

// The 1280x720 offscreen screen the runner asks for must be what Qt gave.
bool screenIsDesignSize();

}  // namespace bench
