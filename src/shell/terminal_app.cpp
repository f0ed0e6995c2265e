/*
 * Wires the terminal together and moves it from screen to screen. Construction builds the login
 * and lobby controls, registers their set-ups and publishes the session, settings and scratch
 * fields in one registry; addGame then hooks each game into the same stage, registry and set-up
 * table. From start() on, screen changes made here go through showScreen, which ends the old
 * visit, switches the stage and runs the set-up stored for that screen number. Sound, log and quit
 * requests are passed on to the platform.
 */
#include "shell/terminal_app.h"

#include "shell/lobby_screen.h"
#include "shell/login_screen.h"

namespace shell {

// Both screens get *this while setups_ and games_, declared after them, do not exist yet. Their
// constructors may keep the reference but must not register a set-up or a game; that has to wait
// for the body.
TerminalApp::TerminalApp(core::Runtime& rt, platform::Platform& pf)
    : runtime(rt), platform(pf), login_(std::make_unique<LoginScreen>(*this)),
      lobby_(std::make_unique<LobbyScreen>(*this)) {
    // The clips that play on the shown screen advance on the animation
    // frames (the tweens run after them).
    stage.bindFrames(runtime);

    login_->build(stage.screen(kLoginScreen));
    lobby_->build(stage.screen(kLobbyScreen));
    setScreenSetup(kLoginScreen, [this] { login_->setup(); });
    setScreenSetup(kLobbyScreen, [this] { lobby_->setup(); });

    // Session.
    fields.add("uid", &uid);
    fields.add("api", &api);
    fields.add("game_balance", &game_balance);
    fields.add("user_name", &user_name);
    fields.add("agent_id", &agent_id);
    fields.add("stock_id", &stock_id);
    fields.add("admin_message", &admin_message);
    fields.add("autoClaim_enabled", &autoClaim_enabled);
    fields.add("print_enabled", &print_enabled);
    // Settings.
    fields.add("dev", &dev);
    fields.add("version_no", &version_no);
    fields.add("server_ip", &server_ip);
    fields.add("http_port", &http_port);
    fields.add("andar_bahar_server_port", &andar_bahar_server_port);
    fields.add("store_id", &store_id);
    // Shared scratch fields.
    fields.add("game_time", &game_time);
    fields.add("game_count", &game_count);
    fields.add("next_draw_time", &next_draw_time);
    fields.add("next_draw_time1", &next_draw_time1);
    fields.add("next_draw_time2", &next_draw_time2);
    fields.add("next_draw_time3", &next_draw_time3);
    fields.add("rotationtime_setter", &rotationtime_setter);
    fields.add("uniqid", &uniqid);
    fields.add("server_value_recieved", &server_value_recieved);
    fields.add("socket_value_recieved", &socket_value_recieved);
    fields.add("rprt_fromDate", &rprt_fromDate);
    fields.add("rprt_toDate", &rprt_toDate);
    fields.add("rprt_salePoint", &rprt_salePoint);
    fields.add("rprt_winPoint", &rprt_winPoint);
    fields.add("rprt_comnPoint", &rprt_comnPoint);
    fields.add("rprt_ntpPoint", &rprt_ntpPoint);
    // Dates are registered as a callable that gives their ISO text, not by address like the plain
    // members.
    fields.add("rprt_toDateay", [this] { return core::Json(rprt_toDateay.iso()); });
    fields.add("today", [this] { return core::Json(today.iso()); });
    fields.add("currentDay", &currentDay);
    fields.add("currentMonth", &currentMonth);
    auto style = [](const TextFormat& f) {
        return core::Json{{"font", f.font}, {"size", f.size}, {"bold", f.bold}, {"centred", f.centred}};
    };
    // The style lambda is captured by copy because it is a local that is gone once the constructor
    // returns.
    fields.add("textFormat1", [this, style] { return style(textFormat1); });
    fields.add("textFormat2", [this, style] { return style(textFormat2); });
    fields.add("LobbyCount", &LobbyCount);
    fields.add("soundBank", [this] { return core::Json(soundBank); });
    // A picker slot is reported only as true or false: false while the slot is null.
    auto picker = [](const std::shared_ptr<Calendar>& c) { return core::Json(c != nullptr); };
    fields.add("resultCalendar", [this, picker] { return picker(resultCalendar); });
    fields.add("historyFromCalendar", [this, picker] { return picker(historyFromCalendar); });
    fields.add("historyToCalendar", [this, picker] { return picker(historyToCalendar); });
    fields.add("reportFromCalendar", [this, picker] { return picker(reportFromCalendar); });
    fields.add("reportToCalendar", [this, picker] { return picker(reportToCalendar); });
}

// Defined here, where LoginScreen and LobbyScreen are complete types; the header only
// forward-declares them, and unique_ptr cannot delete an incomplete type.
TerminalApp::~TerminalApp() = default;

void TerminalApp::start() { showScreen(kLoginScreen); }

void TerminalApp::showScreen(int n) {
    // A number out of range leaves the current visit running. Slot 0 of setups_ exists but is
    // never used, so screen numbers index it directly.
    if (n < 1 || n > stage::kScreenCount) return;
    // Ends the visit that was showing: its timers, frame handlers and
    // tweens stop, and its replies and socket events are dropped from now on.
    runtime.visits().begin();
    stage.setCurrent(n);
    // Runs last, so what the set-up starts belongs to the new visit and currentScreen() already
    // gives n. Showing the same screen again runs it again. A screen with no set-up is just shown,
    // as calling an empty function would throw.
    if (setups_[n]) setups_[n]();
}

void TerminalApp::showLobby(const std::string& why) {
    showScreen(kLobbyScreen);
    // Told after the lobby's set-up has run, so the set-up cannot overwrite the reason.
    if (!why.empty()) lobby_->tell(why);
}

void TerminalApp::setScreenSetup(int screen, std::function<void()> setup) {
    if (screen < 1 || screen > stage::kScreenCount) return;
    // A later registration for the same screen replaces the earlier one.
    setups_[screen] = std::move(setup);
}

void TerminalApp::addGame(std::unique_ptr<Game> game) {
    // Taken before the move empties game. It stays valid when games_ grows, since the vector then
    // moves the owning pointers and not the games, so the lambdas below can hold it.
    Game* g = game.get();
    const int screen = g->screen();
    games_.push_back(std::move(game));
    // A game's controls are made when its screen is first asked for (most
    // often when the game is first entered), not at start-up.
    stage.buildOnFirstUse(screen, [g](stage::Control& root) { g->buildControls(root); });
    g->registerFields(fields);
    setScreenSetup(screen, [g] { g->screenSetup(); });
}

Game* TerminalApp::gameForScreen(int screen) const {
    for (auto& g : games_)
        if (g->screen() == screen) return g.get();
    return nullptr;
}

Game* TerminalApp::gameForButton(const std::string& lobbyButton) const {
    for (auto& g : games_)
        if (g->lobbyButton() == lobbyButton) return g.get();
    return nullptr;
}

platform::SoundChannel TerminalApp::play(const std::string& soundField) {
    // Uses find, as operator[] would add an empty entry for an unknown name. An unknown name is
    // logged and gives channel 0.
    auto it = soundBank.find(soundField);
    if (it == soundBank.end()) {
        debug("no sound " + soundField);
        return 0;
    }
    return platform.sound.play(it->second);
}

void TerminalApp::stopAllSound() { platform.sound.stopAll(); }

// An empty string is found in every line, so without the api.empty() test nothing would be logged
// while there is no token.
void TerminalApp::debug(const std::string& line) {
    // Callers never pass a token or a password; as a last guard, a line
    // that contains the session token is not written.
    if (!api.empty() && line.find(api) != std::string::npos) return;
    platform.log.line(line);
}

void TerminalApp::quit() { platform.host.quit(); }

void TerminalApp::passwordChanged(const std::string& password) { login_->passwordChanged(password); }

}  // namespace shell
