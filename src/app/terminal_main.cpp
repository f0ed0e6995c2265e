#include "terminal_main.h"

#include <QBackingStore>
#include <QDateTime>
#include <QFont>
#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include "games/all_games.h"
#include "platform/qt/qt_loop.h"
#include "platform/qt/qt_platform.h"
#include "port_redirect.h"
#include "ui/qt/art_cache.h"
#include "ui/qt/stage_painter.h"
#include "ui/qt/stage_view.h"

namespace app {

namespace {

core::DateTime localNow() {
    const QDateTime now = QDateTime::currentDateTime();
    core::DateTime t;
    t.year = now.date().year();
    t.month = now.date().month();
    t.day = now.date().day();
    t.hour = now.time().hour();
    t.minute = now.time().minute();
    t.second = now.time().second();
    t.millisecond = now.time().msec();
    return t;
}

std::uint64_t systemSeed() {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

// The login screen's artwork is drawn from rasters kept on disk (by the
// artwork's content and size) from the second start on: what the first
// start rasterises while the login screen is all it has shown (what it
// draws, and the poses of its animations made ahead) is kept there, and
// nothing after it (the rest is rasterised on first use, in memory only). A
// later start then parses no SVG file for the login screen.
class StartUpArt final : public QObject {
public:
    StartUpArt() {
        // The painter splits large transformed pictures (a turning wheel)
        // over the application's thread pool: with one thread the frame
        // takes as long and wakes no other core for it.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        ui::qt::setArtDiskCache(dir.isEmpty() ? QString() : dir + QStringLiteral("/art"));
        ui::qt::setArtDiskWrites(true);
    }
    // onLogin: whether the stage shows the login screen.
    void watch(QWidget* viewport, std::function<bool()> onLogin) {
        viewport_ = viewport;
        onLogin_ = std::move(onLogin);
        viewport->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == viewport_ && e->type() == QEvent::Paint && !onLogin_()) {
            // The first paint of another screen: what it draws is not kept.
            viewport_->removeEventFilter(this);
            ui::qt::setArtDiskWrites(false);
        }
        return false;
    }

private:
    QWidget* viewport_ = nullptr;
    std::function<bool()> onLogin_;
};

// Runs a call once the first paint of a widget is over (from the loop's
// next turn), and never more.
class AfterFirstPaint final : public QObject {
public:
    void watch(QWidget* w, std::function<void()> fn) {
        widget_ = w;
        fn_ = std::move(fn);
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == widget_ && e->type() == QEvent::Paint) {
            widget_->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { fn_(); });
        }
        return false;
    }

private:
    QWidget* widget_ = nullptr;
    std::function<void()> fn_;
};

// The platform's start-up work that the login screen does not show (the
// settings file written, keep-awake asked of the session bus) waits until
// the screen is first drawn.
struct HeldUntilShown {
    explicit HeldUntilShown(platform::qt::QtPlatform& qt) { qt.hold(); }
};

}  // namespace

namespace {

// The font configuration read ahead (loadFontsAhead), joined when a
// Terminal's view is about to be made, or at the end of the program.
struct FontsAhead {
    std::unique_ptr<ThreadOffProcessor> reading;
    ~FontsAhead() { ready(); }
    void ready() {
        if (reading) reading->join();
    }
};

FontsAhead& fontsAhead() {
    static FontsAhead f;
    return f;
}

// The full-screen window's memory for its pixels, mapped in one go before
// the login screen is laid out, while the font configuration may still be
// read: the window made at the size of its screen and each page of its
// backing store mapped as written (its contents kept). Otherwise the first
// paint meets the pages one by one, a fault for each, which takes it longer
// than all it draws. That paint then draws into it as it would have; a
// window shown at another size has its backing store made again at that
// size, as always. (Nothing to map where the kernel takes no such advice.)
// The screen it fills (null: none).
const QScreen* mapWindowPixels(QWidget& window) {
    QScreen* screen = window.screen();
    if (!screen) return nullptr;
    window.winId();  // (makes the window, not shown)
    QBackingStore* store = window.backingStore();
    if (!store) return screen;
    store->resize(screen->geometry().size());
#ifdef MADV_POPULATE_WRITE
    const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
    if (!image || image->isNull()) return screen;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(image->constBits());
    const std::uintptr_t begin = (from + page - 1) / page * page;
    const std::uintptr_t end = (from + static_cast<std::uintptr_t>(image->sizeInBytes())) / page * page;
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
    return screen;
}

// The terminal's logic, all set before its view is made (meanwhile the font
// configuration may still be read): the dates it takes (the start-up day,
// the info pages' today) follow the device's clock, also when it is set
// right later; no exception leaves a handler (a timer or frame task that
// throws is reported and the loop goes on with the next task); every game.
struct LogicSet {
    LogicSet(core::Runtime& runtime, shell::TerminalApp& app, platform::Log& log) {
        runtime.setWallClock(localNow);
        runtime.scheduler().setErrorHook([&log](const std::string& what) { log.line("task failed: " + what); });
        games::registerAllGames(app);
    }
};

}  // namespace

void waitForFontsAhead() { fontsAhead().ready(); }

FcConfig* readFontConfiguration() {
    FcConfig* config = FcConfigCreate();
    if (!config) return nullptr;
    bool ok = FcConfigParseAndLoad(config, nullptr, FcTrue);
    if (ok) {
        // A configuration that names no cache folder would have one added
        // by fontconfig's own start-up: left to it.
        FcStrList* caches = FcConfigGetCacheDirs(config);
        ok = caches && FcStrListNext(caches);
        if (caches) FcStrListDone(caches);
    }
    if (ok) ok = FcConfigBuildFonts(config);
    if (!ok) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

ThreadOffProcessor::ThreadOffProcessor(int cpu, std::function<void()> fn) : fn_(std::move(fn)) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        fn_();
        return;
    }
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (cpu >= 0 && cpu < CPU_SETSIZE && pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) == 0 &&
        CPU_ISSET(cpu, &allowed) && CPU_COUNT(&allowed) > 1) {
        allowed_ = allowed;
        CPU_CLR(cpu, &allowed);
        kept_ = pthread_attr_setaffinity_np(&attr, sizeof allowed, &allowed) == 0;
    }
    running_ = pthread_create(
                   &thread_, &attr,
                   [](void* self) -> void* {
                       auto& t = *static_cast<ThreadOffProcessor*>(self);
                       t.fn_();
                       std::unique_lock<std::mutex> lock(t.endMutex_);
                       t.endAllowed_.wait(lock, [&t] { return t.mayEnd_; });
                       return nullptr;
                   },
                   this) == 0;
    pthread_attr_destroy(&attr);
    if (!running_) fn_();
}

ThreadOffProcessor::~ThreadOffProcessor() { join(); }

void ThreadOffProcessor::join() {
    if (!running_) return;
    if (kept_) pthread_setaffinity_np(thread_, sizeof allowed_, &allowed_);
    kept_ = false;
    {
        std::lock_guard<std::mutex> lock(endMutex_);
        mayEnd_ = true;
    }
    endAllowed_.notify_one();
    pthread_join(thread_, nullptr);
    running_ = false;
}

void findShownArt(const stage::Control& root, QSize viewport) {
    ui::qt::readShownArtAhead(root, ui::qt::StageView::stageOnViewport(viewport));
}

void loadFontsAhead() {
    auto& f = fontsAhead();
    // The configuration fontconfig keeps as its current one, which the
    // font database of Qt's platform then uses as it stands.
    if (!f.reading) {
        // (Beside the main thread, which meanwhile makes the application
        // and the terminal's logic.)
        f.reading = std::make_unique<ThreadOffProcessor>(sched_getcpu(), [] {
            FcConfig* config = readFontConfiguration();
            if (config) {
                const bool current = FcConfigSetCurrent(config);
                FcConfigDestroy(config);  // (the current one is kept by fontconfig)
                if (current) return;
            }
            FcInit();
        });
    }
}

void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, kKeptBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
}

// The widgets' own font, which a field's widget lays out with when it is
// made (before its control's font is given), is the login fields' font: no
// other family is looked up or loaded for it. Set before the view is made.
struct WidgetFont {
    WidgetFont() {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(26);
        QApplication::setFont(font);
    }
};

struct KeptFreedMemory {
    KeptFreedMemory() { keepFreedMemory(); }
};

struct Terminal::Parts {
    KeptFreedMemory keptFreedMemory;  // (first: what the rest makes is kept so too)
    WidgetFont widgetFont;
    StartUpArt startUpArt;
    platform::qt::QtPlatform qt;
    HeldUntilShown held{qt};
    AfterFirstPaint afterFirstPaint;
    PortRedirectHttp http;
    PortRedirectSockets sockets;
    platform::Platform bundle;
    core::Runtime runtime;
    platform::qt::QtLoopDriver loop;
    shell::TerminalApp app;
    LogicSet logicSet;
    ui::qt::StageView view;  // (laid out once the fonts are ready)

    Parts(const ServerPorts& ports, std::function<std::int64_t()> monotonicMs)
        : http(qt.platform().http, ports),
          sockets(qt.platform().sockets, ports),
          bundle{http,
                 sockets,
                 qt.platform().storage,
                 qt.platform().secrets,
                 qt.platform().printer,
                 qt.platform().sound,
                 qt.platform().browser,
                 qt.platform().host,
                 qt.platform().log},
          runtime(localNow(), systemSeed(), 0),
          loop(runtime.scheduler(), std::move(monotonicMs)),
          app(runtime, bundle),
          logicSet(runtime, app, qt.platform().log),
          view(app.stage, nullptr, ui::qt::StageView::FirstLayout::AtFirstRefresh) {
        view.setWindowTitle(QStringLiteral("Terminal"));
        startUpArt.watch(view.viewport(), [this] { return app.stage.current() == 1; });
        afterFirstPaint.watch(view.viewport(), [this] {
            ui::qt::art::unmapPixelsAhead();  // (what the login screen read ahead: drawn)
            qt.shown();
        });
        qt.host().setFullScreenHandler([this] { view.fillScreen(); });
        // What a turn of the terminal's tasks changed (an animation's frame)
        // is drawn within that turn: one wake-up of the loop a frame.
        view.refreshAfterEventsOf(loop.taskTimer());
        // Frames that move only what cannot show wake the loop no more: they
        // run late, all at once, before whatever may see the stage next.
        loop.setAfterTasks([this] {
            view.refreshNow();
            // (Those that change nothing shown till a later one does, a
            // message box's that only time it, wait no longer than it.)
            const int unseen = view.framesUnseen();
            if (unseen == 0 || runtime.tweens().busy()) return;
            if (unseen == ui::qt::StageView::kEveryFrame) loop.holdQuietTasks();
            else if (const auto shows = runtime.frames().dueAhead(unseen + 1)) loop.holdQuietTasks(*shows);
        });
        view.setBeforeOutsideEvents([this] { loop.releaseQuietTasks(); });
        // The window's pixels and the login screen's artwork, while the
        // font configuration may still be read; then the first look, which
        // lays out text once it is.
        if (const QScreen* screen = mapWindowPixels(view)) findShownArt(app.stage.shown(), screen->geometry().size());
        waitForFontsAhead();
        view.refresh();
    }
    ~Parts() {  // the view goes first
        view.setBeforeOutsideEvents(nullptr);
        loop.setAfterTasks(nullptr);
    }
};

Terminal::Terminal(int httpPort) : Terminal(ServerPorts::withHttp(httpPort)) {}

Terminal::Terminal(const ServerPorts& ports, std::function<std::int64_t()> monotonicMs)
    : parts_(std::make_unique<Parts>(ports, std::move(monotonicMs))) {}

Terminal::~Terminal() = default;

void Terminal::start() {
    parts_->app.start();
    // The start-up asks for the full screen; a terminal never stays hidden.
    if (!parts_->view.isVisible()) parts_->view.fillScreen();
    parts_->view.refresh();
}

core::Runtime& Terminal::runtime() { return parts_->runtime; }
shell::TerminalApp& Terminal::app() { return parts_->app; }
ui::qt::StageView& Terminal::view() { return parts_->view; }
platform::qt::QtPlatform& Terminal::qtPlatform() { return parts_->qt; }
bool Terminal::quitRequested() const { return parts_->qt.host().quitRequested(); }

int runTerminal(QApplication& qapp, int httpPort) {
    Terminal terminal(httpPort);
    terminal.start();
    if (terminal.quitRequested()) return 0;
    return qapp.exec();
}

}  // namespace app
