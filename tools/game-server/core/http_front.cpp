/*
 * Turns each HTTP request into a plain Request, has GameServer answer it at once, logs the pair
 * and then sends, delays or drops the reply. Game state changes before a scripted delay begins, so
 * a late reply shows the balance of the moment the request ran. A repeating timer also settles
 * finished draws between requests.
 */
#include "http_front.h"

#include <memory>

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace gs {

HttpFront::HttpFront(GameServer& server, const QString& logPath) : server_(server) {
  if (!logPath.isEmpty()) {
    log_.setFileName(logPath);
    if (!log_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
      logError_ = log_.errorString();
  }
  // With no routes registered, this fallback receives every request and GameServer::handle() picks
  // the route from the path.
  http_.setMissingHandler(
      [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        onRequest(request, std::move(responder));
      });
  // Wins of automatic claims are credited when the draw ends, not at the next request.
  QObject::connect(&settleTimer_, &QTimer::timeout, [this] { server_.settle(); });
  settleTimer_.start(250);
}

quint16 HttpFront::listen(const QHostAddress& address, quint16 port) { return http_.listen(address, port); }

void HttpFront::writeLog(const Json& entry) {
  if (!log_.isOpen()) return;
  log_.write(QByteArray::fromStdString(jsonLine(entry) + "\n"));
  log_.flush();
}

void HttpFront::onRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
  Request r;
  r.method = request.method() == QHttpServerRequest::Method::Get ? "GET" : "POST";
  r.path = request.url().path().toStdString();
  // The query stays percent-encoded here, so an encoded & or = inside a value is not taken for a
  // separator.
  r.query = parseForm(request.url().query(QUrl::FullyEncoded).toStdString());
  r.body = request.body().toStdString();
  // Bodies under /sim/ are JSON and stay in r.body for admin() to parse.
  if (r.path.rfind("/api/", 0) == 0) r.fields = parseForm(r.body);
  r.fromLoopback = request.remoteAddress().isLoopback();

  Reply reply = server_.handle(r);
  writeLog(server_.logEntry(r, reply));

  QPointer<QTcpSocket> socket = responder.socket();
  if (reply.drop) {
    // Close without a reply, after the HTTP server has finished with this request.
    QTimer::singleShot(0, [socket] {
      if (socket) socket->abort();
    });
    return;
  }
  QByteArray body = QByteArray::fromStdString(reply.body);
  QByteArray mime = QByteArray::fromStdString(reply.contentType);
  auto status = static_cast<QHttpServerResponder::StatusCode>(reply.httpStatus);
  if (reply.delayMs <= 0) {
    responder.write(body, mime, status);
    return;
  }
  // A responder can only be moved, so the shared pointer lets the timer's lambda keep it until the
  // delay is over.
  auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
  QTimer::singleShot(reply.delayMs, [held, socket, body, mime, status] {
    if (socket && socket->state() == QAbstractSocket::ConnectedState) held->write(body, mime, status);
  });
}

}  // namespace gs
