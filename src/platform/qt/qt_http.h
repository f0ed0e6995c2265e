#pragma once
// HTTP over QNetworkAccessManager: form-encoded POSTs, replies as text.
#include <QObject>
#include <map>
#include <memory>

#include "platform/platform.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace platform::qt {

// A reply with any HTTP status is Completed with that status (the request
// envelope decides what a non-2xx status means). Without a status: TLS
// failures and refused access are SecurityError, everything else IoError.
class QtHttp final : public Http {
public:
    QtHttp();
    ~QtHttp() override;

    std::uint64_t post(const HttpRequest& request, std::function<void(const HttpResult&)> done) override;
    void abandon(std::uint64_t id) override;

    std::size_t inFlight() const { return pending_.size(); }

private:
    struct Pending {
        QNetworkReply* reply = nullptr;
        std::function<void(const HttpResult&)> done;
        bool sslErrors = false;
    };
    void finished(std::uint64_t id);

    std::unique_ptr<QObject> context_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    std::uint64_t last_ = 0;
    std::map<std::uint64_t, Pending> pending_;
};

}  // namespace platform::qt
