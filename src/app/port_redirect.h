#pragma once
// Test hook of the composition: the ports of the build's server host moved
// to where a test's own server listens. The shipped terminal uses
// ServerPorts::ofBuild(), which moves nothing.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace app {

// The ports of the build's server host that the terminal talks to. The
// shipped terminal uses the build constants; a test may move any of them
// (the host stays the build's).
struct ServerPorts {
    int http;           // the HTTP API (build::kHttpPort)
    int liveWheel;      // the three-wheel live socket (build::kLiveWheelPort)
    int liveWheelPost;  // its stake post (build::kLiveWheelPostPort)
    int cardGame;       // the live card game socket (build::kCardGamePort)

    static ServerPorts ofBuild();
    static ServerPorts withHttp(int httpPort);  // the build's, with another HTTP port
};

// Sends the requests meant for a moved port of the build's server host to
// its new port; every other address goes out unchanged.
class PortRedirectHttp final : public platform::Http {
public:
    PortRedirectHttp(platform::Http& inner, const ServerPorts& ports);
    std::uint64_t post(const platform::HttpRequest& request,
                       std::function<void(const platform::HttpResult&)> done) override;
    void abandon(std::uint64_t id) override { inner_.abandon(id); }

private:
    void add(int buildPort, int port);
    platform::Http& inner_;
    std::vector<std::pair<std::string, std::string>> moves_;
};

// Opens the sockets meant for a moved port of the build's server host on
// its new port.
class PortRedirectSockets final : public platform::SocketFactory {
public:
    PortRedirectSockets(platform::SocketFactory& inner, const ServerPorts& ports);
    std::unique_ptr<platform::Socket> open(const std::string& host, int port, platform::SocketHandlers handlers) override;

private:
    platform::SocketFactory& inner_;
    std::vector<std::pair<int, int>> moves_;
};

}  // namespace app
