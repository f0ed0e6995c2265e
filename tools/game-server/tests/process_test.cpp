// Tests of the game-server program itself: its command line, the listening
// line, real HTTP on loopback, held-back and dropped replies, the request log.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Runs the built game-server as a child process and talks to it over real sockets, so the command
// line, the wire format and the log file are tested together. A ProcessTest calls start() first,
// which launches the server on free ports and takes the HTTP port from its first output line;
// post() then sends one request per connection. The waiting is done with blocking waitFor calls,
// so no Qt event loop runs in the test. Each test has its own temporary directory and log, and
// TearDown ends the child.
struct HttpResult {
  int status = 0;  // 0: the connection closed without a reply
  std::string body;
  qint64 ms = 0;
};

// Writes the request by hand and reads until the body announced by Content-Length is complete, the
// peer closes or 8 seconds have passed. A reply dropped by the server thus comes back as status 0
// instead of an error.
HttpResult post(quint16 port, const std::string& path, const std::string& body) {
  QElapsedTimer clock;
  clock.start();
  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", port);
  if (!socket.waitForConnected(3000)) return {};
  std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n"
                        "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  socket.write(request.data(), static_cast<qint64>(request.size()));
  QByteArray data;
  while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 8000) {
    // Waiting in short slices lets the loop look again at the connection state and the total time.
    socket.waitForReadyRead(200);
    data += socket.readAll();
    int headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd >= 0) {
      // Header names are case-insensitive, so the search runs on a lower-case copy; the offsets
      // are the same in the original data. The 15 below is the length of "content-length:".
      int lenAt = data.toLower().indexOf("content-length:");
      if (lenAt >= 0) {
        int len = data.mid(lenAt + 15, data.indexOf("\r\n", lenAt) - lenAt - 15).trimmed().toInt();
        // The 4 skips the blank line that ends the headers. Without this break the loop would wait
        // for the peer to close.
        if (data.size() >= headerEnd + 4 + len) break;
      }
    }
  }
  // Fetches bytes that arrived together with the close, after the loop's last read.
  data += socket.readAll();
  HttpResult r;
  r.ms = clock.elapsed();
  if (!data.startsWith("HTTP/1.1 ")) return r;
  // In "HTTP/1.1 200 OK" the status code is the three characters from offset 9.
  r.status = data.mid(9, 3).toInt();
  int headerEnd = data.indexOf("\r\n\r\n");
  r.body = data.mid(headerEnd + 4).toStdString();
  return r;
}

class ProcessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QCoreApplication keeps references to argc and argv, so they must outlive this function and
    // are static.
    static int argc = 1;
    static char name[] = "game_server_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  // Port 0 for both sockets keeps parallel runs from colliding, and the fixed seed makes the draws
  // repeatable. A failed ASSERT in here leaves start() but not the test that called it.
  void start(QStringList extra = {}) {
    QStringList args = {"--http-port", "0", "--card-port", "0", "--accounts", DEMO_ACCOUNTS, "--seed", "5",
                        "--log", logPath()};
    process_.start(GAME_SERVER_BIN, args + extra);
    ASSERT_TRUE(process_.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    while (!process_.canReadLine() && t.elapsed() < 5000) process_.waitForReadyRead(100);
    // Reads just the first line. The card socket's line stays in the process buffer for the test
    // that needs it.
    QString line = QString::fromUtf8(process_.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith("listening on 127.0.0.1:")) << line.toStdString();
    port_ = line.section(':', -1).toUShort();
    ASSERT_NE(port_, 0);
  }
  // Asks the child to end and kills it if it is still there after 3 seconds, so that it is gone
  // before dir_ is removed.
  void TearDown() override {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(3000)) process_.kill();
      process_.waitForFinished(1000);
    }
  }
  QString logPath() const { return dir_.filePath("requests.log"); }

  QTemporaryDir dir_;
  QProcess process_;
  quint16 port_ = 0;
};

TEST_F(ProcessTest, ServesLoginOnAFreePortAndLogsWithoutSecrets) {
  start();
  HttpResult bad = post(port_, "/api/login?0.5", "username=demo&password=nope&store_id=a1&dev=2");
  // A refused login is an ordinary HTTP 200; the refusal is in the JSON status.
  EXPECT_EQ(bad.status, 200);
  EXPECT_EQ(Json::parse(bad.body)["status"], false);
  HttpResult good = post(port_, "/api/login?0.5", "username=demo&password=demo1234&store_id=a1&dev=2");
  Json j = Json::parse(good.body);
  ASSERT_EQ(j["status"], true);
  std::string token = j["api_token"];
  HttpResult credit = post(port_, "/api/credit?api_token=" + token + "&cookie=0.7", "");
  EXPECT_EQ(Json::parse(credit.body)["credit"], 5000);

  QFile log(logPath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  QByteArray text = log.readAll();
  // Three requests were posted, one line each. The server is still running, so the entries must
  // have reached the file without waiting for its exit.
  EXPECT_EQ(text.count('\n'), 3);
  EXPECT_FALSE(text.contains("demo1234"));
  EXPECT_FALSE(text.contains("nope"));
  // The token was in the login reply and in the URL of the credit request, so both places must be
  // masked.
  EXPECT_FALSE(text.contains(QByteArray::fromStdString(token)));
}

TEST_F(ProcessTest, AFieldThatIsNotUtf8IsLoggedWithReplacementCharacters) {
  start();
  // Bytes FF and C3 28 are no UTF-8: a login refused, a ticket id the server echoes.
  HttpResult odd = post(port_, "/api/login?0.5", "username=op%FF&password=x%C3%28&store_id=a1&dev=2");
  EXPECT_EQ(odd.status, 200);
  EXPECT_EQ(Json::parse(odd.body)["status"], false);
  std::string token = Json::parse(post(port_, "/api/login?0.5", "username=demo&password=demo1234").body)["api_token"];
  HttpResult take = post(port_, "/api/take?api_token=" + token, "uid=1&game_id=85&dev=2&unique_id=T%FF1");
  EXPECT_EQ(take.status, 200) << "the server answers on";
  // accept checks the syntax without throwing: an echoed ticket id must not break the reply's
  // JSON.
  EXPECT_TRUE(Json::accept(take.body)) << take.body;
  ASSERT_EQ(process_.state(), QProcess::Running);

  QFile log(logPath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = log.readAll().split('\n');
  ASSERT_GE(lines.size(), 3);
  Json first = Json::parse(lines[0].toStdString());
  // The single bad byte FF becomes one replacement character, U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(first["fields"]["username"], "op\xEF\xBF\xBD");
  EXPECT_EQ(first["fields"]["password"], "***");
  Json third = Json::parse(lines[2].toStdString());
  // The literal is split in two because a hex escape takes in all hex digits that follow, so
  // "\xBD1" would be read as one escape.
  EXPECT_EQ(third["fields"]["unique_id"], "T\xEF\xBF\xBD" "1");
}

TEST_F(ProcessTest, ScriptedRepliesAreHeldBackOrDroppedOnTheWire) {
  start();
  // The credit requests below use up one entry each in this order: delayed, dropped, status 500.
  // The fourth finds the script empty and is answered normally.
  HttpResult s = post(port_, "/sim/script",
                      R"({"op":"credit","replies":[{"delay_ms":700},{"drop":true},{"http_status":500}]})");
  ASSERT_EQ(s.status, 200) << s.body;
  std::string token = Json::parse(post(port_, "/api/login?0.1", "username=demo&password=demo1234").body)["api_token"];
  HttpResult slow = post(port_, "/api/credit?api_token=" + token, "");
  EXPECT_EQ(slow.status, 200);
  // The bound lies a little under the scripted 700 ms to allow for timer tolerance.
  EXPECT_GE(slow.ms, 650);
  HttpResult dropped = post(port_, "/api/credit?api_token=" + token, "");
  EXPECT_EQ(dropped.status, 0);
  EXPECT_EQ(post(port_, "/api/credit?api_token=" + token, "").status, 500);
  EXPECT_EQ(Json::parse(post(port_, "/api/credit?api_token=" + token, "").body)["status"], true);
}

TEST_F(ProcessTest, RefusesABadCommandLine) {
  // The faults in order: no accounts, a missing accounts file, 5 seconds where 20 is the least, an
  // unknown game, 60 seconds where game 77 needs 70, a bad second length, and a stray word after
  // --seed has taken its value.
  const std::vector<QStringList> cases = {
      {"--http-port", "0", "--card-port", "0"},
      {"--http-port", "0", "--card-port", "0", "--accounts", "/nonexistent/accounts.json"},
      {"--http-port", "0", "--card-port", "0", "--accounts", DEMO_ACCOUNTS, "--draw-seconds", "85=5"},
      {"--http-port", "0", "--card-port", "0", "--accounts", DEMO_ACCOUNTS, "--draw-seconds", "99=30"},
      {"--http-port", "0", "--card-port", "0", "--accounts", DEMO_ACCOUNTS, "--draw-seconds", "77=60"},
      // Several lengths after one option are each read: the second one here is too short.
      {"--http-port", "0", "--card-port", "0", "--accounts", DEMO_ACCOUNTS, "--draw-seconds", "85=30", "88=5"},
      {"--http-port", "0", "--card-port", "0", "--accounts", DEMO_ACCOUNTS, "--seed", "5", "stray"},
  };
  for (const auto& args : cases) {
    QProcess p;
    p.start(GAME_SERVER_BIN, args);
    // A server that accepted the arguments would keep running, so the timeout is what catches a
    // missing refusal.
    ASSERT_TRUE(p.waitForFinished(5000)) << args.join(' ').toStdString();
    EXPECT_NE(p.exitCode(), 0) << args.join(' ').toStdString();
    EXPECT_FALSE(p.readAllStandardError().isEmpty());
  }
}

TEST_F(ProcessTest, OneDrawSecondsOptionTakesSeveralGames) {
  // Mixes both forms: two lengths after one option, then the option given again.
  start({"--draw-seconds", "85=30", "88=40", "--draw-seconds", "40=50"});
  Json games = Json::parse(post(port_, "/sim/ledger", "").body)["games"];
  EXPECT_EQ(games["85"]["draw_seconds"], 30);
  EXPECT_EQ(games["88"]["draw_seconds"], 40);
  EXPECT_EQ(games["40"]["draw_seconds"], 50);
}

}  // namespace

namespace {

TEST_F(ProcessTest, CardGameSocketAnswersAGreetingOfALiveSession) {
  start();
  QString line;
  QElapsedTimer t;
  t.start();
  while (!process_.canReadLine() && t.elapsed() < 3000) process_.waitForReadyRead(100);
  // start() has already taken the HTTP line, so the next line is the card socket's.
  line = QString::fromUtf8(process_.readLine()).trimmed();
  ASSERT_TRUE(line.startsWith("card game socket on 127.0.0.1:")) << line.toStdString();
  quint16 cardPort = line.section(':', -1).toUShort();
  Json login = Json::parse(post(port_, "/api/login?0.1", "username=demo&password=demo1234").body);

  QTcpSocket stranger;
  stranger.connectToHost("127.0.0.1", cardPort);
  ASSERT_TRUE(stranger.waitForConnected(3000));
  QByteArray bad = QByteArray::fromStdString(Json{{"action", "Initial_start"}, {"user_id", 17}, {"api", "x"}}.dump());
  // Messages on this socket are JSON texts ended by a zero byte, in both directions.
  stranger.write(bad + '\0');
  // The state is tested first because waitForDisconnected returns false on a socket that is
  // already closed.
  EXPECT_TRUE(stranger.state() == QAbstractSocket::UnconnectedState || stranger.waitForDisconnected(3000));

  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", cardPort);
  ASSERT_TRUE(socket.waitForConnected(3000));
  Json hello{{"action", "Initial_start"}, {"user_id", login["uid"]}, {"agent_id", "a"}, {"stock_id", "b"},
             {"current_balance", 5000}, {"dev", "2"}, {"phpsessid", nullptr}, {"api", login["api_token"]}};
  socket.write(QByteArray::fromStdString(hello.dump()) + '\0');
  QByteArray data;
  t.restart();
  while (!data.contains('\0') && t.elapsed() < 3000) {
    socket.waitForReadyRead(100);
    data += socket.readAll();
  }
  ASSERT_TRUE(data.contains('\0'));
  // Parses up to the first zero byte, since more messages may already follow it in the buffer.
  Json answer = Json::parse(data.left(data.indexOf('\0')).toStdString());
  EXPECT_EQ(answer["message"], "Initial_start");
  EXPECT_TRUE(answer["time"].is_number());
  EXPECT_EQ(answer["abhistory"].size(), 5u);
}

}  // namespace
