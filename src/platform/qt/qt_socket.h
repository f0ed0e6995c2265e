#pragma once
// Text sockets over TCP (the network module, loaded with the first
// connection): zero-byte-terminated messages.
#include "platform/platform.h"

namespace platform::qt {

// Every callback comes from the event loop, never inside open() or send().
// After closed, ioError or securityError the socket has ended and nothing
// more is reported; close() ends it with no callback. Without the network
// module a socket ends at once with ioError.
class QtSocketFactory final : public SocketFactory {
public:
    std::unique_ptr<Socket> open(const std::string& host, int port, SocketHandlers handlers) override;
};

}  // namespace platform::qt
