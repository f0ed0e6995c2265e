/*
 * Exercises the HTTP client and the socket factory over real loopback connections, with a small
 * server on the other end. Outcomes come back through callbacks that write into locals, so each
 * test starts a request or a connection and then turns the event loop with waitFor or spin until
 * the effect shows. Silence is tested the same way, by turning the loop for a fixed time and
 * finding nothing changed. Ports are picked by the system, so no test depends on a particular one
 * being free.
 */
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "core/form.h"
#include "platform/qt/qt_http.h"
#include "platform/qt/qt_socket.h"
#include "qt_test_support.h"
#include "tiny_http_server.h"

namespace {

using platform::HttpOutcome;
using platform::HttpResult;

using qt_test::TinyHttpServer;

TEST(QtHttp, PostsTheFormAndCompletesWithAnyStatus) {
    qt_test::app();
    // The outcome says only that an HTTP answer arrived; whether the server liked the request is
    // left to the status. So 404 and 500 are Completed here just like 200, with their body intact.
    for (int status : {200, 404, 500}) {
        TinyHttpServer server(status, "{\"status\":true,\"name\":\"Zoë\"}");
        platform::qt::QtHttp http;
        std::optional<HttpResult> got;
        // The space, the & and the = in "a b&c=d" would break up the form if they were sent
        // unencoded.
        const core::FormFields fields = {{"uid", "17"}, {"pass", "a b&c=d"}};
        http.post({server.url("/api/login?0.25"), fields}, [&](const HttpResult& r) { got = r; });
        EXPECT_FALSE(got) << "never inside post";
        ASSERT_TRUE(qt_test::waitFor([&] { return got.has_value(); }));
        EXPECT_EQ(got->outcome, HttpOutcome::Completed);
        EXPECT_EQ(got->status, status);
        EXPECT_EQ(got->body, "{\"status\":true,\"name\":\"Zoë\"}");
        ASSERT_EQ(server.requests.size(), 1u);
        const std::string& req = server.requests[0];
        // rfind from position 0 can match only at the very start, so this pins the request line,
        // query included.
        EXPECT_EQ(req.rfind("POST /api/login?0.25 HTTP/1.1\r\n", 0), 0u) << req;
        EXPECT_NE(req.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << req;
        // The body begins four characters past the start of the blank line's "\r\n\r\n".
        EXPECT_EQ(req.substr(req.find("\r\n\r\n") + 4), core::formEncode(fields));
        EXPECT_EQ(http.inFlight(), 0u);
    }
}

TEST(QtHttp, RefusedConnectionIsAnIoErrorAndAbandonedRequestsStaySilent) {
    qt_test::app();
    // Port 0 lets the system choose a free port; closing the probe at the end of the block leaves
    // a port number that refuses connections.
    quint16 port;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }  // nothing listens there now
    platform::qt::QtHttp http;
    std::optional<HttpResult> got;
    http.post({"http://127.0.0.1:" + std::to_string(port) + "/api/credit", {}}, [&](const HttpResult& r) { got = r; });
    ASSERT_TRUE(qt_test::waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->outcome, HttpOutcome::IoError);

    TinyHttpServer server(200, "{}");
    int calls = 0;
    auto id = http.post({server.url("/api/bet"), {}}, [&](const HttpResult&) { ++calls; });
    http.abandon(id);
    // An id that post did not hand out must be ignored. The spin then gives the server's reply
    // time to arrive, so that zero calls means it was dropped and not merely late.
    http.abandon(id + 100);
    qt_test::spin(300);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(http.inFlight(), 0u);
}

// ---------------------------------------------------------------- sockets
struct PeerServer {
    PeerServer() {
        qt_test::app();
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // The lambdas hold this, so the struct has to stay where it was built. The socket
            // stays owned by the server, and received gathers the bytes however the network splits
            // them.
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [this] { received += peer->readAll().toStdString(); });
        });
    }
    QTcpServer server;
    // Null until the server has accepted. The client may report "connected" before that, which is
    // why the tests wait for both.
    QTcpSocket* peer = nullptr;
    std::string received;
};

TEST(QtSocket, FramesMessagesBothWaysAndReportsThePeerClosing) {
    PeerServer srv;
    platform::qt::QtSocketFactory factory;
    std::vector<std::string> log;
    platform::SocketHandlers h;
    h.connected = [&] { log.push_back("connected"); };
    h.message = [&](const std::string& m) { log.push_back("msg:" + m); };
    h.closed = [&] { log.push_back("closed"); };
    h.ioError = [&] { log.push_back("io"); };
    auto sock = factory.open("127.0.0.1", srv.server.serverPort(), h);
    EXPECT_TRUE(log.empty()) << "never inside open";
    ASSERT_TRUE(qt_test::waitFor([&] { return !log.empty() && srv.peer; }));
    EXPECT_EQ(log[0], "connected");
    EXPECT_TRUE(sock->connected());

    sock->send("{\"type\":\"hello\"}");
    sock->send("two");
    // 16 characters of JSON, a NUL, "two" and a NUL make 21 bytes. The expected string needs its
    // length given, or it would end at the first NUL.
    ASSERT_TRUE(qt_test::waitFor([&] { return srv.received.size() >= 21; }));
    EXPECT_EQ(srv.received, std::string("{\"type\":\"hello\"}\0two\0", 21));

    // Message "two" is cut in the middle: "one", NUL and "tw" go first, "o", NUL, "three" and NUL
    // after a pause, so that the pieces arrive apart. A reader that took each arrival for a
    // message would log "tw".
    srv.peer->write(QByteArray("one\0tw", 6));
    srv.peer->flush();
    qt_test::spin(100);
    srv.peer->write(QByteArray("o\0three\0", 8));
    srv.peer->flush();
    ASSERT_TRUE(qt_test::waitFor([&] { return log.size() >= 4; }));
    srv.peer->disconnectFromHost();
    ASSERT_TRUE(qt_test::waitFor([&] { return log.size() >= 5; }));
    // Time for a second "closed" or a stray "io" to turn up before the log is compared as a whole.
    qt_test::spin(100);
    EXPECT_EQ(log, (std::vector<std::string>{"connected", "msg:one", "msg:two", "msg:three", "closed"}));
    EXPECT_FALSE(sock->connected());
}

TEST(QtSocket, CloseIsSilentAndARefusedConnectIsAnIoError) {
    PeerServer srv;
    platform::qt::QtSocketFactory factory;
    int calls = 0;
    platform::SocketHandlers h;
    h.connected = [&] { ++calls; };
    h.message = [&](const std::string&) { ++calls; };
    h.closed = [&] { ++calls; };
    auto sock = factory.open("127.0.0.1", srv.server.serverPort(), h);
    // The one call is "connected"; any callback after close() would raise the count above 1.
    ASSERT_TRUE(qt_test::waitFor([&] { return calls == 1 && srv.peer; }));
    sock->send("bye");
    sock->close();
    srv.peer->write(QByteArray("late\0", 5));
    ASSERT_TRUE(qt_test::waitFor([&] { return srv.received == std::string("bye\0", 4); })) << "what was sent before close still goes";
    qt_test::spin(200);
    EXPECT_EQ(calls, 1);
    // The socket closed once what was written went out, long before the 5 s
    // it is given for it: that time-out went with it.
    EXPECT_EQ(qt_test::timerEventsWithin(5500), 0);

    quint16 port;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    std::string seen;
    platform::SocketHandlers h2;
    h2.connected = [&] { seen += "connected"; };
    h2.ioError = [&] { seen += "io"; };
    h2.closed = [&] { seen += "closed"; };
    auto refused = factory.open("127.0.0.1", port, h2);
    ASSERT_TRUE(qt_test::waitFor([&] { return !seen.empty(); }));
    qt_test::spin(100);
    // Equality with the whole string shows that a refused connect gives one ioError, with neither
    // connected before it nor closed after it.
    EXPECT_EQ(seen, "io");
}

}  // namespace
