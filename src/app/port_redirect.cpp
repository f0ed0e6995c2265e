/*
 * Carries a changed choice of server ports into outgoing posts and sockets by wrapping another
 * implementation of each. The constructors compare the given ports with the build's once and keep
 * those that differ in moves_; later calls search that list and pass on, redirected or as they
 * came. The wrapped objects are held by reference and must outlive the wrappers.
 */
#include "port_redirect.h"

#include "core/build_config.h"
#include "core/form.h"

namespace app {

ServerPorts ServerPorts::ofBuild() {
    return {build::kHttpPort, build::kLiveWheelPort, build::kLiveWheelPostPort, build::kCardGamePort};
}

ServerPorts ServerPorts::withHttp(int httpPort) {
    ServerPorts p = ofBuild();
    p.http = httpPort;
    return p;
}

PortRedirectHttp::PortRedirectHttp(platform::Http& inner, const ServerPorts& ports) : inner_(inner) {
    add(build::kHttpPort, ports.http);
    add(build::kLiveWheelPostPort, ports.liveWheelPost);
}

void PortRedirectHttp::add(int buildPort, int port) {
    if (buildPort == port) return;
    // Both prefixes end in "/", which closes the port number: without it a move of port 80 would
    // also catch URLs for port 8080.
    moves_.emplace_back(core::hostUrl(build::kServerHost, buildPort, "/"), core::hostUrl(build::kServerHost, port, "/"));
}

std::uint64_t PortRedirectHttp::post(const platform::HttpRequest& request,
                                     std::function<void(const platform::HttpResult&)> done) {
    for (const auto& [from, to] : moves_) {
        if (request.url.compare(0, from.size(), from) != 0) continue;
        platform::HttpRequest moved = request;
        moved.url = to + request.url.substr(from.size());
        // The id is the inner object's own, so abandon can hand it on untranslated.
        return inner_.post(moved, std::move(done));
    }
    return inner_.post(request, std::move(done));
}

PortRedirectSockets::PortRedirectSockets(platform::SocketFactory& inner, const ServerPorts& ports) : inner_(inner) {
    if (ports.liveWheel != build::kLiveWheelPort) moves_.emplace_back(build::kLiveWheelPort, ports.liveWheel);
    if (ports.cardGame != build::kCardGamePort) moves_.emplace_back(build::kCardGamePort, ports.cardGame);
}

std::unique_ptr<platform::Socket> PortRedirectSockets::open(const std::string& host, int port,
                                                            platform::SocketHandlers handlers) {
    // The host must match exactly; another spelling of it is not moved.
    if (host == build::kServerHost)
        for (const auto& [from, to] : moves_)
            if (port == from) return inner_.open(host, to, std::move(handlers));
    return inner_.open(host, port, std::move(handlers));
}

}  // namespace app
