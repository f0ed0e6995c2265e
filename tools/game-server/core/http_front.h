// The HTTP side of the simulated game server: one QHttpServer on the event
// thread that turns each request into a gs::Request, lets GameServer answer,
// and writes the reply (late, or not at all, when a scripted fault says so).
#pragma once

#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QTimer>

#include "server.h"

namespace gs {

class HttpFront {
 public:
  // logPath empty: no request log.
  HttpFront(GameServer& server, const QString& logPath);
  // Starts listening; returns the port (0 when it failed).
  quint16 listen(const QHostAddress& address, quint16 port);
  QString logError() const { return logError_; }

 private:
  void onRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder);
  void writeLog(const Json& entry);

  GameServer& server_;
  QHttpServer http_;
  QFile log_;
  QString logError_;
  QTimer settleTimer_;
};

}  // namespace gs
