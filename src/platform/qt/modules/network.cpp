// The network module: HTTP over QNetworkAccessManager and TCP connections
// over QTcpSocket.
#include "platform/qt/modules/network.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <map>
#include <memory>

namespace platform::qt {

namespace {

// Consulted by finished() only when no HTTP status came back. A 401 that did arrive therefore
// counts as Completed with status 401, although Qt also reports AuthenticationRequiredError for
// it.
bool isSecurityError(QNetworkReply::NetworkError e) {
    switch (e) {
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::InsecureRedirectError:
        case QNetworkReply::ContentAccessDenied:
        case QNetworkReply::AuthenticationRequiredError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
            return true;
        default:
            return false;
    }
}

// Each request lives in pending_ under its id from post() until finished() or abandon() takes it
// out. The handlers capture the id and look it up again, so an outcome that arrives after its
// entry has gone finds nothing and is dropped.
class QtHttpTransport final : public HttpTransport {
public:
    QtHttpTransport() : context_(std::make_unique<QObject>()), manager_(std::make_unique<QNetworkAccessManager>()) {}

    ~QtHttpTransport() override {
        for (auto& [id, p] : pending_) {
            if (!p.reply) continue;
            // Disconnected first because abort() itself emits finished. Callbacks still pending
            // here are dropped without being called.
            QObject::disconnect(p.reply, nullptr, context_.get(), nullptr);
            p.reply->abort();
            p.reply->deleteLater();
        }
        pending_.clear();
    }

    std::uint64_t post(const std::string& url, const std::string& body,
                       std::function<void(const HttpResult&)> done) override {
        // Counts up from 1, so an id is not reused for a later request and 0 never names one.
        const std::uint64_t id = ++last_;
        QNetworkRequest req(QUrl(QString::fromStdString(url)));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        QNetworkReply* reply = manager_->post(req, QByteArray(body.data(), static_cast<qsizetype>(body.size())));
        pending_[id] = Pending{reply, std::move(done), false};
        // A direct connection, unlike the one below: the flag is already set when the queued
        // finished() runs. Nothing here ignores the errors, so Qt lets the handshake fail.
        QObject::connect(reply, &QNetworkReply::sslErrors, context_.get(), [this, id](const QList<QSslError>&) {
            auto it = pending_.find(id);
            if (it != pending_.end()) it->second.sslErrors = true;
        });
        // Queued: the outcome never arrives inside post(), even when the
        // request fails at once (a bad address).
        QObject::connect(reply, &QNetworkReply::finished, context_.get(), [this, id] { finished(id); },
                         Qt::QueuedConnection);
        return id;
    }

    void abandon(std::uint64_t id) override {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;
        // The pointer is copied out before the erase, which destroys the entry and its callback
        // with it.
        QNetworkReply* reply = it->second.reply;
        pending_.erase(it);
        if (reply) {
            QObject::disconnect(reply, nullptr, context_.get(), nullptr);
            reply->abort();
            reply->deleteLater();
        }
    }

    std::size_t inFlight() const override { return pending_.size(); }

private:
    struct Pending {
        QNetworkReply* reply = nullptr;
        std::function<void(const HttpResult&)> done;
        bool sslErrors = false;
    };

    void finished(std::uint64_t id) {
        auto it = pending_.find(id);
        // Disconnecting does not withdraw a queued call that was already posted, so one can still
        // arrive for an abandoned id. This lookup is what keeps its callback from running.
        if (it == pending_.end()) return;
        // Taken out of the map before the callback runs, so done may post or abandon other
        // requests, and inFlight() no longer counts this one.
        Pending p = std::move(it->second);
        pending_.erase(it);
        QNetworkReply* reply = p.reply;
        HttpResult result;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Any HTTP status makes the request Completed, a 404 or 500 included, whatever
        // reply->error() says. Only without a status is the failure sorted into security or I/O.
        if (status.isValid() && status.toInt() > 0) {
            result.outcome = HttpOutcome::Completed;
            result.status = status.toInt();
            const QByteArray bytes = reply->readAll();
            result.body.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        } else if (p.sslErrors || isSecurityError(reply->error())) {
            result.outcome = HttpOutcome::SecurityError;
        } else {
            result.outcome = HttpOutcome::IoError;
        }
        reply->deleteLater();
        if (p.done) p.done(result);
    }

    std::unique_ptr<QObject> context_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    std::uint64_t last_ = 0;
    std::map<std::uint64_t, Pending> pending_;
};

// The socket has no parent and can outlive this object, to finish sending. context_ is the
// receiver of every handler, so deleting it cuts the callbacks while the socket lives on. The
// handlers share ownership of the events instead of reaching them through this object.
class TcpConnection final : public Connection {
public:
    TcpConnection(const std::string& host, int port, ConnectionEvents events)
        : socket_(new QTcpSocket), context_(new QObject), events_(std::make_shared<ConnectionEvents>(std::move(events))) {
        auto ev = events_;
        QTcpSocket* s = socket_;
        // This and the connections below are queued, so no event reaches the caller from inside
        // the constructor, even if connecting fails at once.
        QObject::connect(s, &QTcpSocket::connected, context_, [ev] {
            if (ev->connected) ev->connected();
        }, Qt::QueuedConnection);
        QObject::connect(s, &QTcpSocket::readyRead, context_, [ev, s] { readAvailable(*ev, s); }, Qt::QueuedConnection);
        QObject::connect(s, &QTcpSocket::errorOccurred, context_, [ev, s](QAbstractSocket::SocketError e) {
            readAvailable(*ev, s);  // what came before the end is still told
            if (e == QAbstractSocket::RemoteHostClosedError) end(*ev, ConnectionEnd::Closed);
            else if (e == QAbstractSocket::SslHandshakeFailedError || e == QAbstractSocket::SocketAccessError ||
                     e == QAbstractSocket::SslInvalidUserDataError || e == QAbstractSocket::SslInternalError)
                end(*ev, ConnectionEnd::SecurityError);
            else end(*ev, ConnectionEnd::IoError);
        }, Qt::QueuedConnection);
        QObject::connect(s, &QTcpSocket::disconnected, context_, [ev, s] {
            readAvailable(*ev, s);
            end(*ev, ConnectionEnd::Closed);
        }, Qt::QueuedConnection);
        s->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    }

    ~TcpConnection() override {
        // Must come before disconnectFromHost(), which can emit disconnected at once.
        delete context_;
        QTcpSocket* s = socket_;
        s->disconnectFromHost();  // what was written still goes out
        // Let a closing socket finish sending what was written, then go.
        if (s->state() == QAbstractSocket::UnconnectedState) {
            s->deleteLater();
        } else {
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            // (The socket's own: it goes with the socket, and never fires
            // once the socket closed sooner.)
            auto* abort = new QTimer(s);
            abort->setSingleShot(true);
            // Bounds the wait to 5 seconds when the peer never lets the close finish.
            // deleteLater() is called here as well because abort() emits no disconnected for a
            // socket that never connected; a second call on the same object does no harm.
            QObject::connect(abort, &QTimer::timeout, s, [s] {
                s->abort();
                s->deleteLater();
            });
            abort->start(5000);
        }
    }

    void send(const std::string& bytes) override {
        socket_->write(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }

    bool connected() const override { return socket_->state() == QAbstractSocket::ConnectedState; }

private:
    // Hands over raw chunks as TCP delivers them: one may hold part of a message or several. An
    // empty read is normal, since an earlier queued handler may already have drained the buffer.
    // Without a received handler the bytes are read and dropped.
    static void readAvailable(ConnectionEvents& ev, QTcpSocket* s) {
        const QByteArray bytes = s->readAll();
        if (bytes.isEmpty() || !ev.received) return;
        ev.received(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }

    static void end(ConnectionEvents& ev, ConnectionEnd how) {
        if (ev.ended) ev.ended(how);
    }

    QTcpSocket* socket_;
    QObject* context_;
    std::shared_ptr<ConnectionEvents> events_;
};

}  // namespace

}  // namespace platform::qt

// Exported under its plain C name so that it can be looked up at run time. The caller owns the
// returned object.
extern "C" Q_DECL_EXPORT platform::qt::HttpTransport* terminal_network_http() {
    return new platform::qt::QtHttpTransport();
}

// Connecting has already begun when this returns, and the events follow from the event loop. The
// caller owns the connection; deleting it ends the callbacks, while bytes already written may
// still go out.
extern "C" Q_DECL_EXPORT platform::qt::Connection* terminal_network_connect(const std::string& host, int port,
                                                                            platform::qt::ConnectionEvents events) {
    return new platform::qt::TcpConnection(host, port, std::move(events));
}
