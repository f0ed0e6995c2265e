#pragma once
// What the terminal asks of the network module (libterminal_network.so):
// HTTP requests and TCP connections over Qt Network, which the module alone
// links, so that the terminal loads Qt Network (and the Kerberos and proxy
// libraries it needs) with its first request or connection, not before its
// login screen is drawn. Every callback comes from the event loop, never
// inside a call; the platform (qt_http, qt_socket) hands them on to the
// terminal.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"

namespace platform::qt {

class HttpTransport {
public:
    virtual ~HttpTransport() = default;  // what is in flight is dropped, silently
    // POSTs the form-encoded body to url; done gets the result, unless the
    // request is abandoned first. A reply with any HTTP status is Completed
    // with that status. Without one: TLS failures and refused access are
    // SecurityError, everything else IoError.
    virtual std::uint64_t post(const std::string& url, const std::string& body,
                               std::function<void(const HttpResult&)> done) = 0;
    virtual void abandon(std::uint64_t id) = 0;
    virtual std::size_t inFlight() const = 0;
};

enum class ConnectionEnd { Closed, IoError, SecurityError };

struct ConnectionEvents {
    std::function<void()> connected;
    std::function<void(std::string bytes)> received;
    // What was received before an end comes first. An end may be told more
    // than once (an error, then the disconnection).
    std::function<void(ConnectionEnd)> ended;
};

class Connection {
public:
    // Ends it with no more events; what was sent still goes out.
    virtual ~Connection() = default;
    virtual void send(const std::string& bytes) = 0;
    virtual bool connected() const = 0;
};

inline constexpr const char* kNetworkModule = "terminal_network";
// HttpTransport* terminal_network_http(): the caller owns it.
inline constexpr const char* kMakeHttpTransport = "terminal_network_http";
using MakeHttpTransport = HttpTransport* (*)();
// Connection* terminal_network_connect(host, port, events): connecting; the
// caller owns it.
inline constexpr const char* kOpenConnection = "terminal_network_connect";
using OpenConnection = Connection* (*)(const std::string& host, int port, ConnectionEvents events);

}  // namespace platform::qt
