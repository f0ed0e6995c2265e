/*
 * Encodes form fields and posts them through a transport that the first request loads. If loading
 * fails, a request still gets an id and a queued failure, so callers see the same order either
 * way: post() returns, then done runs through EventGate. failing_ holds the ids of such requests
 * until they are told or abandoned.
 */
#include "platform/qt/qt_http.h"

#include "core/form.h"
#include "platform/qt/modules/network.h"
#include "platform/qt/qt_gate.h"
#include "platform/qt/qt_module.h"

namespace platform::qt {

namespace {
// Ids of requests that fail without a transport: apart from the transport's
// own, which count up from 1.
constexpr std::uint64_t kFailedIds = std::uint64_t(1) << 62;
}  // namespace

QtHttp::QtHttp() : context_(std::make_unique<QObject>()) {}

QtHttp::~QtHttp() = default;

HttpTransport* QtHttp::transport() {
    if (transport_ || failed_) return transport_.get();
    auto make = moduleFunction<MakeHttpTransport>(kNetworkModule, kMakeHttpTransport,
                                                  "http: the network module is not loaded, no request goes out");
    if (make) transport_.reset(make());
    // A failed load is remembered and not tried again.
    failed_ = !transport_;
    return transport_.get();
}

std::uint64_t QtHttp::post(const HttpRequest& request, std::function<void(const HttpResult&)> done) {
    const std::string body = core::formEncode(request.fields);
    if (HttpTransport* t = transport()) {
        return t->post(request.url, body, [done = std::move(done)](const HttpResult& result) {
            // The result is copied, since the gate may queue the callback beyond this call.
            EventGate::deliver([done, result] {
                if (done) done(result);
            });
        });
    }
    const std::uint64_t id = kFailedIds + ++lastFailed_;
    failing_.insert(id);
    // Bound to context_, so that deleting this object drops the failures still queued.
    QMetaObject::invokeMethod(context_.get(), [this, id, done = std::move(done)] {
        if (!failing_.erase(id)) return;  // abandoned
        EventGate::deliver([done] {
            if (done) done(HttpResult{});
        });
    }, Qt::QueuedConnection);
    return id;
}

void QtHttp::abandon(std::uint64_t id) {
    if (failing_.erase(id)) return;
    if (transport_) transport_->abandon(id);
}

std::size_t QtHttp::inFlight() const { return failing_.size() + (transport_ ? transport_->inFlight() : 0); }

}  // namespace platform::qt
