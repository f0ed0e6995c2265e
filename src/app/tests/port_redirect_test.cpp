// The test hook that moves the server's ports: only the build's host and
// the moved ports change, everything else goes out as it came.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/build_config.h"
#include "core/form.h"
#include "port_redirect.h"

namespace {

// Records the URL of each post and never calls the callback, which is why the tests can pass an
// empty one. The id it returns is the count so far.
struct FakeHttp : platform::Http {
    std::vector<std::string> urls;
    std::uint64_t post(const platform::HttpRequest& r, std::function<void(const platform::HttpResult&)>) override {
        urls.push_back(r.url);
        return urls.size();
    }
    void abandon(std::uint64_t) override {}
};

// Opens nothing: a null socket is enough, as the test looks only at the address that reached this
// factory.
struct FakeSockets : platform::SocketFactory {
    std::vector<std::pair<std::string, int>> opened;
    std::unique_ptr<platform::Socket> open(const std::string& host, int port, platform::SocketHandlers) override {
        opened.emplace_back(host, port);
        return nullptr;
    }
};

// A std::string, so that it joins to literals with + and make_pair gives the same pair type as the
// recorded one.
const std::string kHost = build::kServerHost;

}  // namespace

TEST(PortRedirect, MovesOnlyTheGivenPortsOfTheBuildsHost) {
    // liveWheel keeps the build's value, so one set of ports covers both a moved and an unmoved
    // socket.
    app::ServerPorts ports = app::ServerPorts::ofBuild();
    ports.http = 18080;
    ports.liveWheelPost = 19052;
    ports.cardGame = 20101;
    FakeHttp http;
    app::PortRedirectHttp redirect(http, ports);
    const std::string api = "api/login?0.5";
    redirect.post({core::hostUrl(kHost, build::kHttpPort, "/" + api), {}}, {});
    redirect.post({core::hostUrl(kHost, build::kLiveWheelPostPort, "/index"), {}}, {});
    redirect.post({core::hostUrl("other.example", build::kHttpPort, "/" + api), {}}, {});
    // The extra digit makes a URL that begins with the same characters as one for the build's
    // port, as 800 begins with 80. It must come out unchanged, which holds because the prefix
    // compared ends in a slash.
    redirect.post({"http://" + kHost + ":" + std::to_string(build::kHttpPort) + "0/x", {}}, {});  // another port
    ASSERT_EQ(http.urls.size(), 4u);
    EXPECT_EQ(http.urls[0], core::hostUrl(kHost, 18080, "/" + api));
    EXPECT_EQ(http.urls[1], core::hostUrl(kHost, 19052, "/index"));
    EXPECT_EQ(http.urls[2], core::hostUrl("other.example", build::kHttpPort, "/" + api));
    EXPECT_EQ(http.urls[3], "http://" + kHost + ":" + std::to_string(build::kHttpPort) + "0/x");

    FakeSockets sockets;
    app::PortRedirectSockets sredirect(sockets, ports);
    sredirect.open(kHost, build::kCardGamePort, {});
    sredirect.open(kHost, build::kLiveWheelPort, {});
    sredirect.open("other.example", build::kCardGamePort, {});
    ASSERT_EQ(sockets.opened.size(), 3u);
    EXPECT_EQ(sockets.opened[0], std::make_pair(kHost, 20101));
    EXPECT_EQ(sockets.opened[1], std::make_pair(kHost, build::kLiveWheelPort));
    EXPECT_EQ(sockets.opened[2], std::make_pair(std::string("other.example"), build::kCardGamePort));
}

// Equal ports leave the list of moves empty, so the URL, query included, reaches the inner object
// as given.
TEST(PortRedirect, TheBuildsPortsMoveNothing) {
    FakeHttp http;
    app::PortRedirectHttp redirect(http, app::ServerPorts::ofBuild());
    const std::string url = core::hostUrl(kHost, build::kHttpPort, "/api/start?api_token=t");
    redirect.post({url, {}}, {});
    EXPECT_EQ(http.urls, std::vector<std::string>{url});
}
