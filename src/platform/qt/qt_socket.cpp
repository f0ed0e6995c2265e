/*
 * Turns a byte connection from the network module into a socket of zero-terminated messages.
 * Incoming bytes pass through the splitter, and each message then goes through EventGate to its
 * handler. The callbacks and the socket share one State, whose ended flag silences whatever
 * arrives after the end.
 */
#include "platform/qt/qt_socket.h"

#include <QCoreApplication>
#include <memory>

#include "core/frame_splitter.h"
#include "platform/qt/modules/network.h"
#include "platform/qt/qt_gate.h"
#include "platform/qt/qt_module.h"

namespace platform::qt {

namespace {

// Looked up once: a failure is said once, and every later socket gets the same null.
OpenConnection connector() {
    static const OpenConnection open = moduleFunction<OpenConnection>(
        kNetworkModule, kOpenConnection, "socket: the network module is not loaded, no connection is made");
    return open;
}

// Held by shared_ptr, as a queued callback may run after its socket is destroyed.
struct State {
    SocketHandlers handlers;
    core::FrameSplitter splitter;
    bool ended = false;
};

class QtSocket final : public Socket {
public:
    QtSocket(const std::string& host, int port, SocketHandlers handlers) : state_(std::make_shared<State>()) {
        state_->handlers = std::move(handlers);
        auto st = state_;
        OpenConnection open = connector();
        if (!open) {
            // Queued, so that the caller has its socket before ioError arrives.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [st] { end(st, &SocketHandlers::ioError); },
                                      Qt::QueuedConnection);
            return;
        }
        ConnectionEvents events;
        events.connected = [st] {
            EventGate::deliver([st] {
                if (st->ended) return;
                // A copy, because the handler may call close(), which clears the handlers while
                // this one is still running.
                auto fn = st->handlers.connected;
                if (fn) fn();
            });
        };
        events.received = [st](std::string bytes) {
            if (st->ended) return;
            // One read may complete several messages or none. Each is delivered by itself and
            // checks ended again, so if the first one's handler closes the socket, the rest are
            // dropped.
            for (std::string& m : st->splitter.feed(std::move(bytes))) {
                EventGate::deliver([st, m = std::move(m)] {
                    if (st->ended) return;
                    auto fn = st->handlers.message;
                    if (fn) fn(m);
                });
            }
        };
        events.ended = [st](ConnectionEnd how) {
            end(st, how == ConnectionEnd::Closed          ? &SocketHandlers::closed
                    : how == ConnectionEnd::SecurityError ? &SocketHandlers::securityError
                                                          : &SocketHandlers::ioError);
        };
        connection_.reset(open(host, port, std::move(events)));
    }

    ~QtSocket() override { close(); }

    void send(const std::string& message) override {
        if (state_->ended || !connection_) return;
        std::string bytes = message;
        // The terminator the framing needs: "ab" goes out as three bytes.
        bytes.push_back('\0');
        connection_->send(bytes);
    }

    void close() override {
        if (state_->ended) return;
        // Set before the connection is dropped, so an end reported during the reset reaches no
        // handler.
        state_->ended = true;
        state_->handlers = {};
        connection_.reset();  // what was written still goes out
    }

    bool connected() const override { return !state_->ended && connection_ && connection_->connected(); }

private:
    static void end(const std::shared_ptr<State>& st, std::function<void()> SocketHandlers::*which) {
        EventGate::deliver([st, which] {
            if (st->ended) return;
            auto fn = st->handlers.*which;
            // Marked ended before the handler runs: it already finds connected() false, and a
            // second end report does nothing.
            st->ended = true;
            st->handlers = {};
            if (fn) fn();
        });
    }

    std::shared_ptr<State> state_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace

std::unique_ptr<Socket> QtSocketFactory::open(const std::string& host, int port, SocketHandlers handlers) {
    return std::make_unique<QtSocket>(host, port, std::move(handlers));
}

}  // namespace platform::qt
