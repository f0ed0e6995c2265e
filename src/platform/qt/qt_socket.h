#pragma once
// Text sockets over QTcpSocket: zero-byte-terminated messages.
#include "platform/platform.h"

namespace platform::qt {

// Every callback comes from the event loop, never inside open() or send().
// After closed, ioError or securityError the socket has ended and nothing
// more is reported; close() ends it with no callback.
class QtSocketFactory final : public SocketFactory {
public:
    std::unique_ptr<Socket> open(const std::string& host, int port, SocketHandlers handlers) override;
};

}  // namespace platform::qt
