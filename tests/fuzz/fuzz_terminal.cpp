/*
 * Drives the terminal app through its stage controls and answers its simulated requests in virtual
 * time, so a fuzz target can put its bytes in place of one chosen reply. The event sink records
 * each request's operation and fields by id, and the simulator's pending list tells which of them
 * are still open. Input and replies are followed by a scheduler run up to the present moment, so
 * work already due finishes without the clock moving. Controls must exist on the current screen
 * when they are used, so login and game entry come before game input.
 */
#include "fuzz_terminal.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "games/all_games.h"
#include "games/single_chance/tests/sc_replies.h"
#include "shell/tests/request_events.h"
#include "shell/tests/start_reply.h"
#include "stage/control.h"

namespace fuzz {

namespace {

constexpr std::int64_t kSliceMs = 100;  // a good server answers within this
const char* const kSingleChanceButton = "Lobby_Pannel.Zorla_SingleChance";

}  // namespace

// Aborting makes the fuzzer record the input as a crash; the message goes to stderr first.
void finding(const std::string& what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
    std::abort();
}

Picked pick(const std::uint8_t* data, std::size_t size, int count) {
    Picked p;
    if (size == 0 || count <= 0) return p;
    // Counted from the digit 0, so that seeds can name their variant in text.
    p.variant = static_cast<std::uint8_t>(data[0] - '0') % count;
    p.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    return p;
}

Terminal::Terminal() : rt_(core::DateTime{2026, 3, 5, 10, 0, 0}, 7) {
    // The sink goes in before the app exists, so that requests sent during start are recorded too.
    sim_.setEventSink([this](const Json& e) { onEvent(e); });
    app_ = std::make_unique<shell::TerminalApp>(rt_, sim_.platform());
    games::registerAllGames(*app_);
    app_->start();
    rt_.scheduler().runUntil(rt_.nowMs());
}

Terminal::~Terminal() {
    // The app goes first, while the simulator and runtime it uses still exist; clearing the sink
    // then stops later events from reaching this object.
    app_.reset();
    sim_.setEventSink(nullptr);
}

void Terminal::onEvent(const Json& e) {
    if (e.value("event", "") != "request") return;
    sent_[e.value("id", std::uint64_t{0})] = Sent{shell::testing::opOf(e), e.value("fields", Json::array())};
}

stage::Control& Terminal::control(const std::string& path) {
    stage::Control* c = app_->stage.find(path);
    if (!c) finding("no control " + path + " on screen " + std::to_string(screen()));
    return *c;
}

int Terminal::tap(const std::string& path) {
    // The hold keeps the control alive if a handler removes it from the stage.
    stage::ControlPtr c = stage::hold(&control(path));
    int n = 0;
    for (stage::Event e : {stage::Event::Press, stage::Event::Release, stage::Event::Click})
        if (c->takesInput()) n += c->dispatchUp(e);
    rt_.scheduler().runUntil(rt_.nowMs());
    return n;
}

void Terminal::type(const std::string& path, const std::string& text) {
    stage::ControlPtr c = stage::hold(&control(path));
    if (!c->takesInput() || !c->editable) return;
    c->text = text;
    c->touch();
    c->dispatch(stage::Event::Change);
    rt_.scheduler().runUntil(rt_.nowMs());
}

void Terminal::select(const std::string& path, int index) {
    stage::ControlPtr c = stage::hold(&control(path));
    if (!c->takesInput()) return;
    if (c->kind() == stage::Kind::Grid) {
        if (index >= static_cast<int>(c->rows.size())) return;
        c->selectedRow = index;
    } else if (c->kind() == stage::Kind::Dropdown) {
        if (index >= static_cast<int>(c->items.size())) return;
        c->selectedItem = index;
    } else {
        return;
    }
    c->touch();
    c->dispatch(stage::Event::Change);
    rt_.scheduler().runUntil(rt_.nowMs());
}

Json Terminal::field(const std::string& name) const { return app_->fields.get(name).value_or(Json()); }

std::string Terminal::text(const std::string& path) { return control(path).text; }

int Terminal::screen() const { return app_->currentScreen(); }

std::optional<std::uint64_t> Terminal::pending(const std::string& op) const {
    std::optional<std::uint64_t> found;
    for (std::uint64_t id : sim_.pendingRequests()) {
        // Ids stay in the map after their reply, so the search starts from the pending list; its
        // last match wins.
        auto it = sent_.find(id);
        if (it != sent_.end() && it->second.op == op) found = id;
    }
    return found;
}

bool Terminal::answer(const std::string& op, const std::string& body, int httpStatus) {
    auto id = pending(op);
    if (!id) return false;
    sim_.reply(*id, body, httpStatus);
    rt_.scheduler().runUntil(rt_.nowMs());
    return true;
}

void Terminal::advance(std::int64_t ms) { rt_.scheduler().advance(ms); }

std::string Terminal::goodReply(const std::string& op, const Json& fields) const {
    std::string game;
    // A game_id must hold a string here, as another JSON type would make get throw.
    for (const auto& f : fields)
        if (f.size() == 2 && f[0] == "game_id") game = f[1].get<std::string>();
    if (op == "login") return shell::testing::goodLogin().dump();
    if (op == "credit") return R"({"status":true,"credit":1000})";
    if (op == "start") return (game == "85" ? sc_test::startReply(0) : shell::testing::startReply()).dump();
    if (op == "win") return sc_test::winReply(4, 18, 2, 1018).dump();
    if (op == "time") {
        const Json remaining = field("fortune_time_remaining");
        // A 90-second draw with 65 seconds left is answered as 25 seconds gone. If a fuzzed reply
        // left no number in the field, 60 is assumed, giving 30.
        const double left = remaining.is_number() ? remaining.get<double>() : 60;
        return Json{{"status", true}, {"seconds", 90 - left}}.dump();
    }
    if (op == "bet")
        return Json{{"status", true},
                    {"unique_id", "4411000001"},
                    {"play_details", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
                    {"draw_time", "2026-03-05 10:01:30"},
                    {"bet_time", "2026-03-05 10:01:10"},
                    {"total_bet", 2}}
            .dump();
    return R"({"status":false,"msg":"No data found","message":"No data found"})";
}

void Terminal::runOn(std::int64_t ms) {
    const std::int64_t until = rt_.nowMs() + ms;
    while (rt_.nowMs() < until) {
        // The last slice is cut to fit: 250 ms runs as 100, 100 and 50.
        advance(std::min(kSliceMs, until - rt_.nowMs()));
        for (std::uint64_t id : sim_.pendingRequests()) {
            auto it = sent_.find(id);
            if (it == sent_.end()) continue;
            sim_.reply(id, goodReply(it->second.op, it->second.fields));
            rt_.scheduler().runUntil(rt_.nowMs());
        }
    }
}

void Terminal::login() {
    type("username_txt", "counter1");
    type("password_txt", "secret");
    tap("submit_btn");
    answer("login", shell::testing::goodLogin());
    answer("credit", R"({"status":true,"credit":1000})");
    if (screen() != shell::kLobbyScreen) finding("a good login did not reach the lobby");
}

void Terminal::enterGame(double secondsGone) {
    login();
    tap(kSingleChanceButton);
    answer("start", sc_test::startReply(secondsGone));
    if (screen() != 3) finding("a good start reply did not open Vidada Zuradi");
}

bool Terminal::runToRestart() {
    // The limit is 2000 slices of 100 ms, or 200 virtual seconds, so a draw that never restarts
    // ends in false instead of a hang.
    for (int i = 0; i < 2000 && !pending("start"); ++i) {
        advance(kSliceMs);
        for (const char* op : {"time", "win", "bet"})
            if (pending(op)) answer(op, goodReply(op, Json::array()));
    }
    return pending("start").has_value();
}

void Terminal::expectMoving(std::int64_t ms) {
    // Leaving the game screen, before or during the run, is an accepted outcome.
    if (screen() != 3) return;
    // The game count is compared as well, so a new draw that happens to show the same remaining
    // time still counts as movement.
    const Json before{field("fortune_time_remaining"), field("game_count")};
    runOn(ms);
    if (screen() != 3) return;
    const Json after{field("fortune_time_remaining"), field("game_count")};
    if (before == after) finding("the game's clock stood still for " + std::to_string(ms) + " ms at " + after.dump());
}

}  // namespace fuzz
