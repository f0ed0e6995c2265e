#include "platform/qt/qt_http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "core/form.h"
#include "platform/qt/qt_gate.h"

namespace platform::qt {

namespace {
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
}  // namespace

// The manager is made with the first request: the terminal starts without
// the network stack (its proxy look-up, its threads), which the login screen
// does not need.
QtHttp::QtHttp() : context_(std::make_unique<QObject>()) {}

QtHttp::~QtHttp() {
    for (auto& [id, p] : pending_) {
        if (!p.reply) continue;
        QObject::disconnect(p.reply, nullptr, context_.get(), nullptr);
        p.reply->abort();
        p.reply->deleteLater();
    }
    pending_.clear();
}

std::uint64_t QtHttp::post(const HttpRequest& request, std::function<void(const HttpResult&)> done) {
    const std::uint64_t id = ++last_;
    QNetworkRequest req(QUrl(QString::fromStdString(request.url)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const std::string body = core::formEncode(request.fields);
    if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();
    QNetworkReply* reply = manager_->post(req, QByteArray(body.data(), static_cast<qsizetype>(body.size())));
    pending_[id] = Pending{reply, std::move(done), false};
    QObject::connect(reply, &QNetworkReply::sslErrors, context_.get(), [this, id](const QList<QSslError>&) {
        auto it = pending_.find(id);
        if (it != pending_.end()) it->second.sslErrors = true;
    });
    // Queued: the outcome never arrives inside post(), even when the
    // request fails at once (a bad address).
    QObject::connect(reply, &QNetworkReply::finished, context_.get(), [this, id] { finished(id); }, Qt::QueuedConnection);
    return id;
}

void QtHttp::abandon(std::uint64_t id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    QNetworkReply* reply = it->second.reply;
    pending_.erase(it);
    if (reply) {
        QObject::disconnect(reply, nullptr, context_.get(), nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void QtHttp::finished(std::uint64_t id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending p = std::move(it->second);
    pending_.erase(it);
    QNetworkReply* reply = p.reply;

    HttpResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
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
    EventGate::deliver([done = std::move(p.done), result] {
        if (done) done(result);
    });
}

}  // namespace platform::qt
