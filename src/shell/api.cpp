/*
 * Sends form POSTs to the server and settles each of them once, by the platform's reply or by a
 * timer, whichever comes first. In post() both callbacks share one Pending record: the first to
 * run sets done, stops the other side, and runs a handler if the request is unguarded or its visit
 * is still current. PressGuard::admit() has to wrap the handlers before they go to post(), since
 * the wrappers are what frees the press kind.
 */
#include "shell/api.h"

#include <memory>

#include "shell/terminal_app.h"

namespace shell {

namespace {

// Both callbacks hold a pointer to this record, not a copy, because the ids are filled in only
// after the callbacks have been created.
struct Pending {
    bool done = false;
    std::uint64_t httpId = 0;
    core::TaskId timeout = 0;
};

}  // namespace

void Api::post(const std::string& op, core::QueryForm form, const core::FormFields& fields, ApiHandlers handlers,
               bool guarded) {
    TerminalApp& app = app_;
    const core::VisitId visit = app.visit();
    const std::string url =
        core::apiUrl(app.server_ip, app.http_port, op, form, app.api, app.runtime.random().fraction());

    // The debug line names the operation and the field names only: no
    // address (it holds the token), no value (passwords travel here).
    std::string line = "POST /api/" + op + " [";
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i].first;
    line += "]";
    app.debug(line);

    auto pending = std::make_shared<Pending>();
    auto shared = std::make_shared<ApiHandlers>(std::move(handlers));

    auto live = [&app, visit, guarded] { return !guarded || app.guard(visit); };
    auto runIo = [shared] {
        if (shared->ioError) shared->ioError();
    };

    platform::HttpRequest request{url, fields};
    pending->httpId = app.platform.http.post(
        request, [&app, op, pending, shared, live, runIo](const platform::HttpResult& result) {
            if (pending->done) return;
            pending->done = true;
            app.runtime.scheduler().cancel(pending->timeout);
            if (!live()) {
                app.debug("reply of /api/" + op + " dropped: its screen was left");
                return;
            }
            switch (result.outcome) {
                case platform::HttpOutcome::Completed:
                    if (result.status < 200 || result.status > 299) {
                        app.debug("/api/" + op + " answered HTTP " + std::to_string(result.status));
                        runIo();
                    } else if (shared->completed) {
                        shared->completed(result.body);
                    }
                    break;
                case platform::HttpOutcome::IoError:
                    app.debug("/api/" + op + " I/O failure");
                    runIo();
                    break;
                case platform::HttpOutcome::SecurityError:
                    app.debug("/api/" + op + " security failure");
                    if (shared->securityError) shared->securityError();
                    else runIo();
                    break;
            }
        });

    // Not bound to the visit: the time-out must end the platform request
    // even after the screen was left.
    pending->timeout = app.runtime.scheduler().after(kRequestTimeoutMs, [&app, op, pending, live, runIo] {
        if (pending->done) return;
        // Set before abandon(), so a reply callback that still arrives returns at its first check.
        pending->done = true;
        app.platform.http.abandon(pending->httpId);
        app.debug("/api/" + op + " timed out");
        if (live()) runIo();
    });
}

std::string failureReason(const std::string& body) {
    auto reply = core::parseJson(body);
    if (reply && reply->is_object()) {
        for (const char* key : {"msg", "message"}) {
            // An empty text does not count: {"msg":"","message":"Closed"} gives "Closed".
            auto text = core::textAt(*reply, key);
            if (text && !text->empty()) return *text;
        }
    }
    return kNetworkErrorText;
}

// A guarded request whose visit has ended runs no handler, so its kind stays out until reset().
// The wrappers hold a raw pointer to this guard, which must outlive them.
bool PressGuard::admit(const std::string& kind, ApiHandlers& handlers) {
    if (out(kind)) return false;
    // Tells requests of one kind apart: if reset() lets request 2 out while request 1 is pending,
    // the late release of 1 finds serial 2 and leaves the mark alone.
    const std::uint64_t serial = ++serial_;
    out_[kind] = serial;
    auto release = [this, kind, serial] {
        auto it = out_.find(kind);
        if (it != out_.end() && it->second == serial) out_.erase(it);
    };
    auto wrap = [release](std::function<void()> inner) {
        return [release, inner = std::move(inner)] {
            release();
            if (inner) inner();
        };
    };
    // An empty securityError stays empty, because post() tests it to decide on the fallback to
    // ioError, whose wrapper then frees the kind.
    if (handlers.securityError) handlers.securityError = wrap(std::move(handlers.securityError));
    handlers.ioError = wrap(std::move(handlers.ioError));
    handlers.completed = [release, inner = std::move(handlers.completed)](const std::string& body) {
        release();
        if (inner) inner(body);
    };
    return true;
}

std::string Api::pageUrl(const std::string& path) const {
    return core::hostUrl(app_.server_ip, app_.http_port, path);
}

}  // namespace shell
