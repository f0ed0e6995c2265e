#pragma once
// The request envelope of every exchange with the game server: a form POST
// to /api/<op> on the server host, answered by one JSON object. Exactly one
// of the three handlers runs for each request. A reply that has not come
// after 30 s ends as the I/O failure; a reply with an HTTP status outside
// 2xx is the I/O failure; a security failure runs securityError, or ioError
// when no securityError is given. A guarded request's outcome is dropped
// when the visit that sent it has ended.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/form.h"

namespace shell {

class TerminalApp;

struct ApiHandlers {
    std::function<void(const std::string& body)> completed;
    std::function<void()> ioError;
    std::function<void()> securityError;  // empty: ioError
};

inline constexpr std::int64_t kRequestTimeoutMs = 30000;

// What the operator is told of a failure that has no reason of its own.
inline constexpr const char* kNetworkErrorText = "Network Error!!!";

// Why a reply failed, as the operator is told: its `msg`, else its
// `message`, else (no reason given, or a body that cannot be read)
// "Network Error!!!".
std::string failureReason(const std::string& body);

// Requests sent by presses: while the request of one kind is out, another
// press of that kind sends nothing.
class PressGuard {
public:
    // False while a request of this kind is out (send nothing); otherwise
    // marks the kind out and wraps the handlers so that any outcome of the
    // request frees it.
    bool admit(const std::string& kind, ApiHandlers& handlers);
    bool out(const std::string& kind) const { return out_.count(kind) != 0; }
    // A new visit of the screen: nothing is out (the replies of the visit
    // that ended are dropped).
    void reset() { out_.clear(); }

private:
    std::map<std::string, std::uint64_t> out_;
    std::uint64_t serial_ = 0;
};

class Api {
public:
    explicit Api(TerminalApp& app) : app_(app) {}

    // Sends one request; returns at once.
    void post(const std::string& op, core::QueryForm form, const core::FormFields& fields, ApiHandlers handlers,
              bool guarded = true);

    // The address of a page on the server host ("/downloads/...").
    std::string pageUrl(const std::string& path) const;

private:
    TerminalApp& app_;
};

}  // namespace shell
