/*
 * Runs the live card game's connections on Qt's event loop. Incoming bytes gather in a per-client
 * buffer until a zero byte completes a message; the first must be a greeting that yields a uid,
 * and stakes count only after it. A timer separately watches the server's hand and pushes starts
 * and results to greeted clients.
 */
#include "card_socket.h"

namespace gs {

CardSocket::CardSocket(GameServer& server) : server_(server) {
  QObject::connect(&tcp_, &QTcpServer::newConnection, [this] { onConnection(); });
  QObject::connect(&timer_, &QTimer::timeout, [this] { onTick(); });
  GameServer::CardHand h = server_.cardHand();
  // A hand already running counts as announced. If hand 12 is still to start, 11 is stored, so the
  // first tick that finds 12 running announces it.
  startedHand_ = h.running ? h.number : h.number - 1;
  timer_.start(200);
}

// Returns 0 on failure, otherwise the port really bound, which matters when port 0 lets the system
// choose.
quint16 CardSocket::listen(const QHostAddress& address, quint16 port) {
  if (!tcp_.listen(address, port)) return 0;
  return tcp_.serverPort();
}

void CardSocket::send(QTcpSocket* socket, const Json& message) {
  QByteArray data = QByteArray::fromStdString(jsonLine(message));
  data.append('\0');
  socket->write(data);
}

void CardSocket::onConnection() {
  // One signal can stand for several waiting connections, so the queue is emptied.
  while (QTcpSocket* socket = tcp_.nextPendingConnection()) {
    clients_[socket].socket = socket;
    QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { onData(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
      clients_.erase(socket);
      socket->deleteLater();
    });
  }
}

void CardSocket::onData(QTcpSocket* socket) {
  auto it = clients_.find(socket);
  if (it == clients_.end()) return;
  Client& c = it->second;
  c.buffer += socket->readAll();
  for (int end = c.buffer.indexOf('\0'); end >= 0; end = c.buffer.indexOf('\0')) {
    Json message = Json::parse(c.buffer.left(end).toStdString(), nullptr, false);
    c.buffer.remove(0, end + 1);
    server_.settle();
    std::string action = message.is_object() ? message.value("action", std::string()) : std::string();
    if (c.uid == 0) {
      int64_t uid = 0;
      auto answer = server_.cardGreeting(message, uid);
      if (!answer) {  // not a greeting of a live session: no game for this connection
        // Disconnecting can erase this client at once, leaving c dangling, hence the immediate
        // return.
        socket->disconnectFromHost();
        return;
      }
      c.uid = uid;
      send(socket, *answer);
    } else if (action == "bet_values") {
      if (auto refusal = server_.cardStakes(c.uid, message)) send(socket, *refusal);
    }
  }
  if (c.buffer.size() > 1 << 20) socket->abort();  // no message is that long
}

void CardSocket::onTick() {
  GameServer::CardHand h = server_.cardHand();
  if (h.running && h.number != startedHand_) {
    startedHand_ = h.number;
    Json start = server_.cardStartMessage();
    for (auto& [socket, c] : clients_)
      if (c.uid && c.socket) send(socket, start);
  }
  if (h.running && h.secondsLeft <= 3) {
    for (auto& [socket, c] : clients_) {
      // Marking the hand per client lets a terminal greeted in the last seconds still get its
      // result, once.
      if (!c.uid || !c.socket || c.resultSent == h.number) continue;
      c.resultSent = h.number;
      send(socket, server_.cardResult(c.uid, h.number));
    }
  }
}

}  // namespace gs
