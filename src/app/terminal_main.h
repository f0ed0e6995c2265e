#pragma once
// The composition of the terminal: the Qt platform, the event loop driver,
// the root object with every game, and the full-screen stage view.
//
// The shipped terminal talks to the game server of the build constants
// (core/build_config.h) and takes no options of any kind. End-to-end tests
// make a Terminal in their own process with the HTTP port of a server they
// started; that port, and a monotonic clock of their own (to let an idle
// spell pass without waiting it out), are the only things they can change.
#include <QApplication>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <pthread.h>
#include <sched.h>

#include "core/runtime.h"
#include "platform/platform.h"
#include "shell/terminal_app.h"
#include "port_redirect.h"
#include "ui/qt/stage_view.h"

namespace platform::qt {
class QtPlatform;
}

struct _FcConfig;  // fontconfig's FcConfig

namespace app {

class Terminal {
public:
    // Make it after the QApplication. httpPort: where the HTTP requests for
    // the build's server host go (build::kHttpPort for the shipped terminal).
    explicit Terminal(int httpPort);
    // monotonicMs: milliseconds of a clock that never goes back, read by the
    // event loop driver (the steady clock when empty).
    explicit Terminal(const ServerPorts& ports, std::function<std::int64_t()> monotonicMs = {});
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Shows screen 1; its start-up puts the view full screen.
    void start();

    core::Runtime& runtime();
    shell::TerminalApp& app();
    ui::qt::StageView& view();
    platform::qt::QtPlatform& qtPlatform();
    // True once the terminal asked to quit.
    bool quitRequested() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The system's font configuration (fontconfig's, from its configuration
// file and the files that includes) with its fonts listed: the one
// fontconfig's own start-up (FcInit) makes, without the descriptions of the
// configuration files the system offers but does not use (only a listing
// of them reads those; they take fontconfig a third of its start). A new
// configuration for the caller to destroy, or null when it cannot be read
// so (fontconfig's start-up then makes its own, with its fallbacks).
_FcConfig* readFontConfiguration();

// A thread made off a processor (its starter's, read as it starts it), on
// the others it may use from its start, so that the two run side by side:
// on a busy machine a new thread is put on its starter's processor, and the
// two then take turns there until it ends. Where no other is allowed (or
// cpu is not one of those allowed) it may use all those allowed. Once it is
// waited for, it may use all those allowed again: the waiter's processor,
// which the wait leaves free, among them (on a busy machine the others may
// all be taken). Joined when destroyed.
class ThreadOffProcessor {
public:
    // Runs fn on the thread (at once, on the caller's, when none can be made).
    ThreadOffProcessor(int cpu, std::function<void()> fn);
    ~ThreadOffProcessor();
    ThreadOffProcessor(const ThreadOffProcessor&) = delete;
    ThreadOffProcessor& operator=(const ThreadOffProcessor&) = delete;
    // Waits until fn has run.
    void join();

private:
    std::function<void()> fn_;
    pthread_t thread_{};
    bool running_ = false;
    bool kept_ = false;    // kept off a processor it was allowed
    cpu_set_t allowed_{};  // what it was allowed before (when kept_)
    // The thread ends only once its waiter let it (it is still there to be
    // given its processors back).
    std::mutex endMutex_;
    std::condition_variable endAllowed_;
    bool mayEnd_ = false;
};

// Finds the artwork of a screen's shown controls and reads its rasters at
// the size a viewport of that size draws them, as the view's layout and
// first paint find and read them, so that the layout reads no file for
// them, nor the paint for those it blends (their pages in the disk cache
// are mapped into memory till the paint is over: ui::qt::readShownArtAhead):
// the terminal does it for its login screen while the font configuration
// is still being read.
void findShownArt(const stage::Control& root, QSize viewport);

// Starts reading the system's font configuration on a thread of its own,
// so that it is ready by the time the login screen's first text is laid out
// (a Terminal waits for it there: its view and window are made before, not
// laid out). Called first
// thing in main, before the QApplication is made; at most once.
void loadFontsAhead();
// Waits until the configuration read ahead is the current one (at once when
// none is being read).
void waitForFontsAhead();

// Keeps the memory the terminal frees for its next use rather than handing
// it back to the system: the pictures made in a frame (a table's rows drawn
// again into a picture as large as it, a screen's picture) are each a block
// of a megabyte or more, which the allocator otherwise maps afresh or gives
// back once freed, so that the next frame's block has every page faulted
// in again (a millisecond or more for a table's, inside the frame). Blocks
// below kKeptBlockBytes come from the heap and are used again; up to
// kKeptFreeBytes of it freed at its top is kept. A Terminal sets it as it is
// made; more calls change nothing.
inline constexpr int kKeptBlockBytes = 16 << 20;
inline constexpr int kKeptFreeBytes = 64 << 20;
void keepFreedMemory();

// Builds the terminal, starts it and runs the event loop until it quits;
// returns the loop's exit status.
int runTerminal(QApplication& qapp, int httpPort);

}  // namespace app
