#include "platform/qt/qt_socket.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

#include "core/frame_splitter.h"
#include "platform/qt/qt_gate.h"

namespace platform::qt {

namespace {

struct State {
    SocketHandlers handlers;
    core::FrameSplitter splitter;
    bool ended = false;
};

class QtSocket final : public Socket {
public:
    QtSocket(const std::string& host, int port, SocketHandlers handlers)
        : socket_(new QTcpSocket), context_(new QObject), state_(std::make_shared<State>()) {
        state_->handlers = std::move(handlers);
        auto st = state_;
        QTcpSocket* s = socket_;
        QObject::connect(s, &QTcpSocket::connected, context_, [st] {
            EventGate::deliver([st] {
                if (st->ended) return;
                auto fn = st->handlers.connected;
                if (fn) fn();
            });
        }, Qt::QueuedConnection);
        QObject::connect(s, &QTcpSocket::readyRead, context_, [st, s] { readAvailable(st, s); }, Qt::QueuedConnection);
        QObject::connect(s, &QTcpSocket::errorOccurred, context_, [st, s](QAbstractSocket::SocketError e) {
            readAvailable(st, s);  // what came before the end is still delivered
            if (e == QAbstractSocket::RemoteHostClosedError) end(st, &SocketHandlers::closed);
            else if (e == QAbstractSocket::SslHandshakeFailedError || e == QAbstractSocket::SocketAccessError ||
                     e == QAbstractSocket::SslInvalidUserDataError || e == QAbstractSocket::SslInternalError)
                end(st, &SocketHandlers::securityError);
            else end(st, &SocketHandlers::ioError);
        }, Qt::QueuedConnection);
        QObject::connect(s, &QTcpSocket::disconnected, context_, [st, s] {
            readAvailable(st, s);
            end(st, &SocketHandlers::closed);
        }, Qt::QueuedConnection);
        s->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    }

    ~QtSocket() override {
        close();
        delete context_;
        // Let a closing socket finish sending what was written, then go.
        QTcpSocket* s = socket_;
        if (s->state() == QAbstractSocket::UnconnectedState) {
            s->deleteLater();
        } else {
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QTimer::singleShot(5000, s, [s] { s->abort(); s->deleteLater(); });
        }
    }

    void send(const std::string& message) override {
        if (state_->ended) return;
        QByteArray bytes(message.data(), static_cast<qsizetype>(message.size()));
        bytes.append('\0');
        socket_->write(bytes);
    }

    void close() override {
        if (state_->ended) return;
        state_->ended = true;
        state_->handlers = {};
        QObject::disconnect(socket_, nullptr, context_, nullptr);
        socket_->disconnectFromHost();  // what was written still goes out
    }

    bool connected() const override {
        return !state_->ended && socket_->state() == QAbstractSocket::ConnectedState;
    }

private:
    static void readAvailable(const std::shared_ptr<State>& st, QTcpSocket* s) {
        if (st->ended) return;
        const QByteArray bytes = s->readAll();
        if (bytes.isEmpty()) return;
        for (std::string& m : st->splitter.feed(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
            EventGate::deliver([st, m = std::move(m)] {
                if (st->ended) return;
                auto fn = st->handlers.message;
                if (fn) fn(m);
            });
        }
    }

    static void end(const std::shared_ptr<State>& st, std::function<void()> SocketHandlers::*which) {
        EventGate::deliver([st, which] {
            if (st->ended) return;
            auto fn = st->handlers.*which;
            st->ended = true;
            st->handlers = {};
            if (fn) fn();
        });
    }

    QTcpSocket* socket_;
    QObject* context_;
    std::shared_ptr<State> state_;
};

}  // namespace

std::unique_ptr<Socket> QtSocketFactory::open(const std::string& host, int port, SocketHandlers handlers) {
    return std::make_unique<QtSocket>(host, port, std::move(handlers));
}

}  // namespace platform::qt
