// The live card game's socket: zero-byte-ended JSON messages, a greeting
// answered with the running hand, "Start_game" to every greeted terminal at
// each hand start, the terminal's stakes, and each terminal's "win_values"
// 3 s before the hand's betting time ends.
#pragma once

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <map>

#include "server.h"

namespace gs {

class CardSocket {
 public:
  explicit CardSocket(GameServer& server);
  quint16 listen(const QHostAddress& address, quint16 port);

 private:
  struct Client {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    int64_t uid = 0;           // 0 until greeted
    int64_t resultSent = -1;   // the last hand whose result went out
  };
  void onConnection();
  void onData(QTcpSocket* socket);
  void onTick();
  void send(QTcpSocket* socket, const Json& message);

  GameServer& server_;
  QTcpServer tcp_;
  QTimer timer_;
  std::map<QTcpSocket*, Client> clients_;
  int64_t startedHand_ = -1;
};

}  // namespace gs
