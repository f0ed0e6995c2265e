#pragma once
// A whole terminal at virtual time for the tests of one game: the simulated
// platform, the shell with every game, logged in and in the lobby; the
// game's requests as they go out, helpers to answer them, to press its
// controls and to launch it from its lobby button.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/json.h"
#include "core/runtime.h"
#include "games/all_games.h"
#include "platform/sim/sim_platform.h"
#include "shell/terminal_app.h"
#include "shell/tests/request_events.h"
#include "shell/tests/start_reply.h"

namespace games_test {

using core::Json;

struct Request {
    std::uint64_t id = 0;
    std::string op;  // "win", "bet", ...
    std::map<std::string, std::string> fields;
};

class GameTerminal {
public:
    explicit GameTerminal(std::string lobbyButton)
        : rt(core::DateTime{2026, 3, 5, 10, 0, 0}, 7), app(rt, sim.platform()), button_(std::move(lobbyButton)) {
        sim.setEventSink([this](const Json& e) { onEvent(e); });
        games::registerAllGames(app);
        app.start();
        login();
    }

    // ---- requests
    std::vector<Request> pending() const {
        std::vector<Request> out;
        for (auto id : sim.pendingRequests()) {
            auto it = requests.find(id);
            if (it != requests.end()) out.push_back(it->second);
        }
        return out;
    }
    // The oldest pending request of op; fails the test when there is none.
    Request take(const std::string& op) {
        for (auto& r : pending())
            if (r.op == op) return r;
        ADD_FAILURE() << "no pending " << op << " request";
        return {};
    }
    int count(const std::string& op) const {
        int n = 0;
        for (auto& r : pending())
            if (r.op == op) ++n;
        return n;
    }
    int sent(const std::string& op) const {
        int n = 0;
        for (auto& [id, r] : requests)
            if (r.op == op) ++n;
        return n;
    }
    void reply(const std::string& op, const Json& body) { sim.reply(take(op).id, body.dump()); }
    void replyText(const std::string& op, const std::string& body) { sim.reply(take(op).id, body); }
    void fail(const std::string& op, bool security = false) { sim.fail(take(op).id, security); }

    // ---- time
    void advance(std::int64_t ms) { rt.scheduler().advance(ms); }
    void seconds(int n) { advance(static_cast<std::int64_t>(n) * 1000); }
    // Advances ms a millisecond at a time, expecting every turn of these
    // controls to put them where they told the frame before it would
    // (Control::turnNext), but for the last (the stop, which puts them at
    // rest where they told, as the turns began, that their turn ends:
    // Control::turnEndsAt), none to tell of a turn once they stopped, and the
    // screen's root to ask for no redraw of all it holds. Returns how many
    // times they turned.
    int advanceTurning(const std::vector<std::string>& wheels, std::int64_t ms) {
        const auto& screen = app.stage.screen(app.currentScreen());
        const std::uint64_t screenRevision = screen.revision;
        std::vector<std::pair<double, double>> was;  // rotation, turnNext
        for (const auto& w : wheels) was.emplace_back(c(w).rotation, c(w).turnNext);
        std::vector<int> turns(wheels.size(), 0), untold(wheels.size(), 0);
        std::vector<bool> lastUntold(wheels.size(), false);
        std::vector<double> endsAt(wheels.size(), std::numeric_limits<double>::quiet_NaN());
        for (std::int64_t i = 0; i < ms; ++i) {
            advance(1);
            for (std::size_t k = 0; k < wheels.size(); ++k) {
                const stage::Control& w = c(wheels[k]);
                if (w.rotation != was[k].first) {
                    if (turns[k] == 0) endsAt[k] = w.turnEndsAt;
                    ++turns[k];
                    lastUntold[k] = w.rotation != was[k].second;
                    if (lastUntold[k]) ++untold[k];
                }
                was[k] = {w.rotation, w.turnNext};
            }
        }
        int all = 0;
        for (std::size_t k = 0; k < wheels.size(); ++k) {
            EXPECT_LE(untold[k], 1) << wheels[k] << ": turns not where told, of " << turns[k];
            if (untold[k] == 1) {
                EXPECT_TRUE(lastUntold[k]) << wheels[k] << ": a turn not told before its last";
            }
            EXPECT_TRUE(std::isnan(c(wheels[k]).turnNext)) << wheels[k] << " tells of a turn once it stopped";
            EXPECT_EQ(c(wheels[k]).rotation, endsAt[k]) << wheels[k] << ": stopped elsewhere than it told its turn ends";
            all += turns[k];
        }
        EXPECT_EQ(screen.revision, screenRevision) << "the whole screen was asked to be drawn again";
        return all;
    }

    // ---- controls
    stage::Control& c(const std::string& path) { return app.stage.screen(app.currentScreen()).at(path); }
    int tap(const std::string& path) {
        auto& ctl = c(path);
        return ctl.dispatch(stage::Event::Press) + ctl.dispatch(stage::Event::Release) +
               ctl.dispatch(stage::Event::Click);
    }
    int event(const std::string& path, stage::Event e) { return c(path).dispatch(e); }
    Json field(const std::string& name) const { return app.fields.get(name).value_or(Json()); }

    // ---- the game
    // Presses the game's lobby button and answers the start request.
    void launch(const Json& reply) {
        ASSERT_EQ(app.currentScreen(), shell::kLobbyScreen);
        tap("Lobby_Pannel." + button_);
        this->reply("start", reply);
    }

    core::Runtime rt;
    platform::sim::SimPlatform sim;
    shell::TerminalApp app;
    std::map<std::uint64_t, Request> requests;
    std::vector<Json> events;

private:
    std::string button_;
    void onEvent(const Json& e) {
        events.push_back(e);
        if (e.value("event", "") != "request") return;
        Request r;
        r.id = e["id"].get<std::uint64_t>();
        r.op = shell::testing::opOf(e);
        for (auto& f : e["fields"]) r.fields[f[0].get<std::string>()] = f[1].get<std::string>();
        requests[r.id] = r;
    }
    void login() {
        auto& root = app.stage.screen(shell::kLoginScreen);
        root.at("username_txt").text = "counter1";
        root.at("password_txt").text = "secret";
        root.at("submit_btn").dispatch(stage::Event::Press);
        root.at("submit_btn").dispatch(stage::Event::Release);
        root.at("submit_btn").dispatch(stage::Event::Click);
        reply("login", shell::testing::goodLogin());
        if (count("credit")) reply("credit", Json{{"status", true}, {"credit", 1000}});
    }
};

}  // namespace games_test
