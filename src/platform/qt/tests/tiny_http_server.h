#pragma once
// A local HTTP server for the Qt tests.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <string>
#include <vector>

namespace qt_test {

// Answers each HTTP request on 127.0.0.1 with a fixed status and body once
// the whole request (headers and Content-Length bytes) has come, and keeps
// each request as it came. Make it after the application object.
class TinyHttpServer {
public:
    TinyHttpServer(int status, std::string body) : status_(status), body_(std::move(body)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                auto buf = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
                    buf->append(s->readAll());
                    const qsizetype end = buf->indexOf("\r\n\r\n");
                    if (end < 0) return;
                    qsizetype length = 0;
                    for (const QByteArray& line : buf->left(end).split('\n'))
                        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
                    if (buf->size() < end + 4 + length) return;
                    requests.push_back(buf->toStdString());
                    QByteArray out = "HTTP/1.1 " + QByteArray::number(status_) + " X\r\nContent-Length: " +
                                     QByteArray::number(static_cast<qsizetype>(body_.size())) + "\r\nConnection: close\r\n\r\n" +
                                     QByteArray::fromStdString(body_);
                    s->write(out);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    bool listening() const { return server_.isListening(); }
    int port() const { return server_.serverPort(); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path; }
    std::vector<std::string> requests;

private:
    QTcpServer server_;
    int status_;
    std::string body_;
};

}  // namespace qt_test
