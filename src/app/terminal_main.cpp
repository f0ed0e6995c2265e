#include "terminal_main.h"

#include <QDateTime>

#include <random>
#include <string>

#include "core/build_config.h"
#include "core/form.h"
#include "games/all_games.h"
#include "platform/qt/qt_loop.h"
#include "platform/qt/qt_platform.h"

namespace app {

namespace {

// Sends the requests meant for the build's server to the same host on
// another port; every other address goes out unchanged.
class PortRedirectHttp final : public platform::Http {
public:
    PortRedirectHttp(platform::Http& inner, int port)
        : inner_(inner),
          from_(core::hostUrl(build::kServerHost, build::kHttpPort, "/")),
          to_(core::hostUrl(build::kServerHost, port, "/")) {}

    std::uint64_t post(const platform::HttpRequest& request,
                       std::function<void(const platform::HttpResult&)> done) override {
        if (from_ == to_ || request.url.compare(0, from_.size(), from_) != 0) return inner_.post(request, std::move(done));
        platform::HttpRequest moved = request;
        moved.url = to_ + request.url.substr(from_.size());
        return inner_.post(moved, std::move(done));
    }
    void abandon(std::uint64_t id) override { inner_.abandon(id); }

private:
    platform::Http& inner_;
    std::string from_, to_;
};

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

}  // namespace

struct Terminal::Parts {
    platform::qt::QtPlatform qt;
    PortRedirectHttp http;
    platform::Platform bundle;
    core::Runtime runtime;
    platform::qt::QtLoopDriver loop;
    shell::TerminalApp app;
    ui::qt::StageView view;

    explicit Parts(int httpPort)
        : http(qt.platform().http, httpPort),
          bundle{http,
                 qt.platform().sockets,
                 qt.platform().storage,
                 qt.platform().secrets,
                 qt.platform().printer,
                 qt.platform().sound,
                 qt.platform().browser,
                 qt.platform().host,
                 qt.platform().log},
          runtime(localNow(), systemSeed(), 0),
          loop(runtime.scheduler()),
          app(runtime, bundle),
          view(app.stage) {
        view.setWindowTitle(QStringLiteral("Terminal"));
        games::registerAllGames(app);
        qt.host().setFullScreenHandler([this] { view.showFullScreen(); });
    }
};

Terminal::Terminal(int httpPort) : parts_(std::make_unique<Parts>(httpPort)) {}

Terminal::~Terminal() = default;

void Terminal::start() {
    parts_->app.start();
    // The start-up asks for the full screen; a terminal never stays hidden.
    if (!parts_->view.isVisible()) parts_->view.showFullScreen();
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
