/*
 * Opens a platform socket and filters its events before the caller's handlers see them.
 * openGuardedSocket wraps the handlers, starts a connect timer and returns a GuardedSocket around
 * the inner socket. The wrapped handlers, the timer and the GuardedSocket share one SocketWatch,
 * which lives as long as one of them still holds it. An end event, the timer, close() or
 * destruction sets ended; after that only the end handler already allowed by that same event may
 * still run.
 */
#include "shell/guarded_socket.h"

#include "shell/terminal_app.h"

namespace shell {

// ------------------------------------------------------------------ sockets

namespace {

struct SocketWatch {
    bool connected = false;
    bool ended = false;
    core::TaskId timeout = 0;
    platform::Socket* socket = nullptr;
};

// Owns the platform socket; when it goes, the connect watch forgets it.
class GuardedSocket : public platform::Socket {
public:
    GuardedSocket(std::unique_ptr<platform::Socket> inner, std::shared_ptr<SocketWatch> watch, core::Scheduler& sched)
        : inner_(std::move(inner)), watch_(std::move(watch)), sched_(sched) {}
    ~GuardedSocket() override {
        // Runs before inner_ is destroyed, so an event raised by that destruction finds ended set
        // and is dropped.
        watch_->socket = nullptr;
        watch_->ended = true;
        sched_.cancel(watch_->timeout);
    }
    void send(const std::string& message) override { inner_->send(message); }
    void close() override {
        // Set before the inner close, so a closed event that it raises does not reach the caller.
        watch_->ended = true;
        sched_.cancel(watch_->timeout);
        inner_->close();
    }
    bool connected() const override { return inner_->connected(); }

private:
    std::unique_ptr<platform::Socket> inner_;
    std::shared_ptr<SocketWatch> watch_;
    core::Scheduler& sched_;
};

}  // namespace

std::unique_ptr<platform::Socket> openGuardedSocket(TerminalApp& app, const std::string& host, int port,
                                                    platform::SocketHandlers handlers,
                                                    std::int64_t connectTimeoutMs) {
    const core::VisitId visit = app.visit();
    auto watch = std::make_shared<SocketWatch>();
    auto h = std::make_shared<platform::SocketHandlers>(std::move(handlers));
    auto live = [&app, visit, watch] { return !watch->ended && app.guard(visit); };

    platform::SocketHandlers wrapped;
    wrapped.connected = [&app, watch, h, live] {
        watch->connected = true;
        app.runtime.scheduler().cancel(watch->timeout);
        if (live() && h->connected) h->connected();
    };
    wrapped.message = [watch, h, live](const std::string& m) {
        if (live() && h->message) h->message(m);
    };
    // The socket has ended: the time-out goes, and whether its handler may
    // still run is settled before the watch closes.
    auto end = [&app, watch, live] {
        app.runtime.scheduler().cancel(watch->timeout);
        const bool run = live();
        watch->ended = true;
        return run;
    };
    wrapped.closed = [end, h] {
        if (end() && h->closed) h->closed();
    };
    wrapped.ioError = [end, h] {
        if (end() && h->ioError) h->ioError();
    };
    wrapped.securityError = [end, h] {
        if (!end()) return;
        // A caller without a securityError handler gets the failure through ioError instead.
        if (h->securityError) h->securityError();
        else if (h->ioError) h->ioError();
    };

    auto inner = app.platform.sockets.open(host, port, std::move(wrapped));
    watch->socket = inner.get();
    // A connect reported inside open() comes before this timer exists and cannot cancel it; the
    // check of connected makes the timer do nothing then.
    watch->timeout = app.runtime.scheduler().after(connectTimeoutMs, [&app, watch, h, live] {
        if (watch->connected || watch->ended || !watch->socket) return;
        // live() reads ended, so it is asked first; ended then mutes a closed event raised by
        // close(), and the caller gets ioError alone.
        const bool run = live();
        watch->ended = true;
        watch->socket->close();
        app.debug("socket not connected after the time-out");
        if (run && h->ioError) h->ioError();
    });
    return std::make_unique<GuardedSocket>(std::move(inner), watch, app.runtime.scheduler());
}

}  // namespace shell
