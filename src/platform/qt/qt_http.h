#pragma once
// HTTP over Qt Network (the network module, loaded with the first request):
// form-encoded POSTs, replies as text.
#include <QObject>
#include <map>
#include <memory>
#include <set>

#include "platform/platform.h"

namespace platform::qt {

class HttpTransport;

// A reply with any HTTP status is Completed with that status (the request
// envelope decides what a non-2xx status means). Without a status: TLS
// failures and refused access are SecurityError, everything else IoError
// (also when the network module cannot be loaded). The outcome always comes
// from the event loop, never inside post().
class QtHttp final : public Http {
public:
    QtHttp();
    ~QtHttp() override;

    std::uint64_t post(const HttpRequest& request, std::function<void(const HttpResult&)> done) override;
    void abandon(std::uint64_t id) override;

    std::size_t inFlight() const;

private:
    HttpTransport* transport();

    std::unique_ptr<QObject> context_;
    std::unique_ptr<HttpTransport> transport_;
    bool failed_ = false;
    // Requests made without a transport, failing from the loop; by id.
    std::uint64_t lastFailed_ = 0;
    std::set<std::uint64_t> failing_;
};

}  // namespace platform::qt
