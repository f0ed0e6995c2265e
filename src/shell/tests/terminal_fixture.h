/*
 * Runs a whole terminal app against the simulated platform and lets a test play both the server
 * and the operator. What the platform sends out is appended to one list; the request helpers
 * filter that list, and a reply given without an id answers the newest request in it. The operator
 * helpers look a control up by dotted path at each call, then read it, set its text or fire its
 * handlers. They need the app, which exists only once start has run.
 */
#pragma once
// A whole terminal on the simulated platform at virtual time, with the
// events it sends out collected for inspection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/form.h"
#include "core/json.h"
#include "core/runtime.h"
#include "games/all_games.h"
#include "platform/sim/sim_platform.h"
#include "shell/terminal_app.h"
#include "shell/tests/request_events.h"

namespace shell::testing {

using core::Json;

inline core::DateTime at(int y, int mo, int d, int h = 10, int mi = 0, int s = 0) {
    return core::DateTime{y, mo, d, h, mi, s};
}

// The event sink captures this, so a Terminal must stay at the address it was built at. Members
// die in reverse order: app goes first, while the runtime and platform it was given still exist.
struct Terminal {
    platform::sim::SimPlatform sim;
    core::Runtime rt;
    std::vector<Json> events;
    std::unique_ptr<TerminalApp> app;

    explicit Terminal(const std::string& storageDir = {}, core::DateTime now = at(2026, 3, 5, 18, 7, 30),
                      std::uint64_t seed = 7, bool startNow = true)
        : sim(storageDir), rt(now, seed) {
        // Set before the app starts, so that events sent during startup are collected too.
        sim.setEventSink([this](const Json& e) { events.push_back(e); });
        if (startNow) start();
    }

    void start() {
        app = std::make_unique<TerminalApp>(rt, sim.platform());
        games::registerAllGames(*app);
        app->start();
    }

    // ---- events
    std::vector<Json> ofKind(const std::string& kind) const {
        std::vector<Json> out;
        for (auto& e : events)
            if (e.value("event", "") == kind) out.push_back(e);
        return out;
    }
    std::vector<Json> requests() const { return ofKind("request"); }
    Json lastRequest() const {
        auto r = requests();
        return r.empty() ? Json() : r.back();
    }
    std::uint64_t lastId() const { return lastRequest().value("id", std::uint64_t{0}); }
    static std::string op(const Json& request) { return shell::testing::opOf(request); }
    static std::string fieldOf(const Json& request, const std::string& name) {
        return shell::testing::fieldOf(request, name);
    }
    std::size_t countOp(const std::string& name) const {
        std::size_t n = 0;
        for (auto& r : requests())
            if (op(r) == name) ++n;
        return n;
    }

    // ---- the server side
    void reply(const Json& body, int status = 200) { reply(lastId(), body.dump(), status); }
    // ASSERT_TRUE leaves only this helper when the id is not pending: the test is marked failed
    // but runs on after the call.
    void reply(std::uint64_t id, const std::string& body, int status = 200) {
        ASSERT_TRUE(sim.reply(id, body, status)) << "request " << id << " not pending";
    }
    void advance(std::int64_t ms) { rt.scheduler().advance(ms); }

    // ---- the operator
    stage::Control& control(const std::string& path) {
        stage::Control* c = app->stage.find(path);
        if (!c) throw std::runtime_error("no control " + path + " on screen " + std::to_string(screen()));
        return *c;
    }
    // Returns how many handlers ran over the three events. Whether the control takes input is
    // checked anew for each, so if the press handler disarms it, release and click add 0.
    int tap(const std::string& path) {
        stage::Control& c = control(path);
        int n = c.dispatch(stage::Event::Press);
        n += c.dispatch(stage::Event::Release);
        n += c.dispatch(stage::Event::Click);
        return n;
    }
    void type(const std::string& path, const std::string& text) {
        stage::Control& c = control(path);
        c.text = text;
        // Change reaches hidden and disarmed controls too, so typing works where a tap would
        // return 0.
        c.dispatch(stage::Event::Change);
    }
    std::string text(const std::string& path) { return control(path).text; }
    int screen() const { return app->currentScreen(); }
    Json field(const std::string& name) const {
        auto v = app->fields.get(name);
        if (!v) throw std::runtime_error("no field " + name);
        return *v;
    }

    // Logs in with a good reply and lands on the lobby.
    void login(const std::string& user = "op1", const std::string& password = "pw1", double uid = 17,
               double credit = 500, const std::string& token = "tok&en") {
        type("username_txt", user);
        type("password_txt", password);
        tap("submit_btn");
        // Answers the newest request, so the tap must already have put the login request at the
        // end of the list.
        reply(Json{{"status", true},
                   {"version", "4.0"},
                   {"uid", uid},
                   {"credit", credit},
                   {"api_token", token},
                   {"name", "agent7"},
                   {"stocke", "st9"},
                   {"welcome_message", "Welcome <b>all</b>"}});
    }
};

}  // namespace shell::testing
