#pragma once
// A whole terminal at virtual time, logged in and in the lobby, with
// helpers to launch Pakko Joker and to answer its requests.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/json.h"
#include "core/runtime.h"
#include "games/all_games.h"
#include "games/pakko_joker/pakko_joker.h"
#include "platform/sim/sim_platform.h"
#include "pj_replies.h"
#include "shell/terminal_app.h"
#include "shell/tests/request_events.h"
#include "shell/tests/start_reply.h"

namespace pj_test {

using core::Json;
using games::pakko_joker::PakkoJokerGame;

struct Request {
    std::uint64_t id = 0;
    std::string op;
    std::map<std::string, std::string> fields;
};

class Terminal {
public:
    Terminal() : rt(core::DateTime{2026, 3, 5, 10, 0, 0}, 7), app(rt, sim.platform()) {
        sim.setEventSink([this](const Json& e) { onEvent(e); });
        games::registerAllGames(app);
        app.start();
        auto& root = app.stage.screen(shell::kLoginScreen);
        root.at("username_txt").text = "counter1";
        root.at("password_txt").text = "secret";
        root.at("submit_btn").dispatch(stage::Event::Press);
        root.at("submit_btn").dispatch(stage::Event::Click);
        reply("login", shell::testing::goodLogin());
        if (count("credit")) reply("credit", Json{{"status", true}, {"credit", 1000}});
    }

    // ---- requests
    std::vector<Request> pending() const {
        std::vector<Request> out;
        for (auto id : sim.pendingRequests())
            if (auto it = requests.find(id); it != requests.end()) out.push_back(it->second);
        return out;
    }
    Request take(const std::string& op) {
        for (auto& r : pending())
            if (r.op == op) return r;
        ADD_FAILURE() << "no pending " << op << " request";
        return {};
    }
    int count(const std::string& op) const {
        int n = 0;
        for (auto& r : pending()) n += r.op == op;
        return n;
    }
    int sent(const std::string& op) const {
        int n = 0;
        for (auto& [id, r] : requests) n += r.op == op;
        return n;
    }
    void reply(const std::string& op, const Json& body) { sim.reply(take(op).id, body.dump()); }
    void replyText(const std::string& op, const std::string& body) { sim.reply(take(op).id, body); }
    void fail(const std::string& op, bool security = false) { sim.fail(take(op).id, security); }

    // ---- time
    void advance(std::int64_t ms) { rt.scheduler().advance(ms); }
    void seconds(int n) { advance(static_cast<std::int64_t>(n) * 1000); }

    // ---- controls
    stage::Control& c(const std::string& path) { return app.stage.screen(app.currentScreen()).at(path); }
    int tap(const std::string& path) {
        auto& ctl = c(path);
        return ctl.dispatch(stage::Event::Press) + ctl.dispatch(stage::Event::Release) +
               ctl.dispatch(stage::Event::Click);
    }
    int event(const std::string& path, stage::Event e) { return c(path).dispatch(e); }
    Json field(const std::string& name) const { return app.fields.get(name).value_or(Json()); }
    PakkoJokerGame& game() { return app.game<PakkoJokerGame>(); }

    void launch(const Json& reply) {
        ASSERT_EQ(app.currentScreen(), shell::kLobbyScreen);
        tap("Lobby_Pannel.Zorla_Pakkojoker");
        this->reply("start", reply);
    }
    void launchWithLeft(double left) { launch(startReply(90 - left)); }
    // Lets the wheel's 121 frames run out.
    void spinOut() { advance(core::frameOffsetMs(121) - core::frameOffsetMs(0) + 40); }

    core::Runtime rt;
    platform::sim::SimPlatform sim;
    shell::TerminalApp app;
    std::map<std::uint64_t, Request> requests;
    std::vector<Json> prints;  // the lines of each print job

private:
    void onEvent(const Json& e) {
        if (e.value("event", "") == "print") prints.push_back(e["lines"]);
        if (e.value("event", "") != "request") return;
        Request r;
        r.id = e["id"].get<std::uint64_t>();
        r.op = shell::testing::opOf(e);
        for (auto& f : e["fields"]) r.fields[f[0].get<std::string>()] = f[1].get<std::string>();
        requests[r.id] = r;
    }
};

}  // namespace pj_test
