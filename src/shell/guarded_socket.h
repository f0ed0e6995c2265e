#pragma once
// A text socket for the games played live over the server's socket: its
// handlers run only while the visit that opened it is showing, and a socket
// that does not connect in time is reported as its I/O failure.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace shell {

class TerminalApp;

// Opens a text socket whose handlers run only while the visit that opened
// it is showing; a socket that has not connected after connectTimeoutMs is
// closed and reported as its I/O failure.
inline constexpr std::int64_t kSocketConnectTimeoutMs = 10000;
std::unique_ptr<platform::Socket> openGuardedSocket(TerminalApp& app, const std::string& host, int port,
                                                    platform::SocketHandlers handlers,
                                                    std::int64_t connectTimeoutMs = kSocketConnectTimeoutMs);

}  // namespace shell
