#pragma once
// The root of the terminal: owns the session, the settings, the shared
// fields, the sound bank, every game and the controls of all thirteen
// screens, and shows one screen at a time. Showing a screen ends the visit
// of the screen that was showing (its timers, frame handlers and tweens
// stop) and runs the new screen's set-up.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/json.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "shell/api.h"
#include "shell/fields.h"
#include "shell/game.h"
#include "stage/stage.h"

namespace shell {

class Calendar;
class LoginScreen;
class LobbyScreen;

enum Screen : int {
    kLoginScreen = 1,
    kLobbyScreen = 2,
    kSingleChanceScreen = 3,
    kFunRouletteScreen = 4,
    kDoubleChanceScreen = 5,
    kPakkoJokerScreen = 6,
    kSixteenCardScreen = 7,
    kHorseRaceScreen = 8,
    kTripleChanceScreen = 9,
    kTripleChanceTimerScreen = 10,
    kAndarBaharScreen = 11,
    kAmericanRouletteScreen = 12,
    kCards52Screen = 13,
};

// A text style of the grids.
struct TextFormat {
    std::string font;
    double size = 0;
    bool bold = false;
    bool centred = false;
};

class TerminalApp {
public:
    TerminalApp(core::Runtime& runtime, platform::Platform& platform);
    ~TerminalApp();
    TerminalApp(const TerminalApp&) = delete;
    TerminalApp& operator=(const TerminalApp&) = delete;

    // Shows screen 1 (the start-up).
    void start();

    // ---------------------------------------------------------------- screens
    void showScreen(int n);
    // Shows the lobby; a game that closes on a failure says why in the
    // lobby's message line.
    void showLobby(const std::string& why = {});
    int currentScreen() const { return stage.current(); }
    core::VisitId visit() const { return runtime.visits().current(); }
    // True while the visit v is the one showing (the screen guard).
    bool guard(core::VisitId v) const { return runtime.visits().isCurrent(v); }
    stage::Control& screenRoot(int n) { return stage.screen(n); }

    // ---------------------------------------------------------------- services
    core::Runtime& runtime;
    platform::Platform& platform;
    stage::Stage stage;
    Api server{*this};  // the request envelope
    FieldRegistry fields;

    // Plays a sound bank field ("bet_snd") and returns its channel.
    platform::SoundChannel play(const std::string& soundField);
    void stopAllSound();
    void debug(const std::string& line);  // never with a token or a password

    // ---------------------------------------------------------------- session
    double uid = 0;
    std::string api;  // the session token
    double game_balance = 0;
    std::string user_name;
    std::string agent_id = "aaa";
    std::string stock_id = "bbb";
    std::string admin_message;
    bool autoClaim_enabled = true;
    bool print_enabled = false;

    // ---------------------------------------------------------------- settings
    std::string dev = "2";
    std::string version_no = "4.0";
    std::string server_ip;
    int http_port = 8080;
    double andar_bahar_server_port = 10101;
    std::string store_id;

    // ---------------------------------------------------------------- shared scratch fields
    double game_time = 90;
    double game_count = 0;
    std::string next_draw_time;
    std::string next_draw_time1;
    std::string next_draw_time2;
    std::string next_draw_time3;
    double rotationtime_setter = 0;
    double uniqid = 0;
    bool server_value_recieved = false;
    bool socket_value_recieved = false;
    std::string rprt_fromDate, rprt_toDate;
    double rprt_salePoint = 0, rprt_winPoint = 0, rprt_comnPoint = 0, rprt_ntpPoint = 0;
    core::DateTime rprt_toDateay;
    std::string currentDay, currentMonth;
    core::DateTime today;
    TextFormat textFormat1, textFormat2;
    double LobbyCount = 1;

    // The five date-picker slots of the information pages.
    std::shared_ptr<Calendar> resultCalendar, historyFromCalendar, historyToCalendar, reportFromCalendar,
        reportToCalendar;

    // Sound bank: field name -> library sound name (made at each showing
    // of the login screen).
    std::map<std::string, std::string> soundBank;

    // ---------------------------------------------------------------- games
    void addGame(std::unique_ptr<Game> game);
    Game* gameForScreen(int screen) const;
    Game* gameForButton(const std::string& lobbyButton) const;
    const std::vector<std::unique_ptr<Game>>& games() const { return games_; }
    template <typename T>
    T& game() const {
        for (auto& g : games_)
            if (auto* t = dynamic_cast<T*>(g.get())) return *t;
        throw std::logic_error("game not registered");
    }

    // The login screen's set-up, the lobby's, ... registered per screen.
    void setScreenSetup(int screen, std::function<void()> setup);

    // Quits the app at once.
    void quit();

    // The signed-in user's password has been changed on the server: the
    // remembered password follows it.
    void passwordChanged(const std::string& password);

private:
    std::unique_ptr<LoginScreen> login_;
    std::unique_ptr<LobbyScreen> lobby_;
    std::array<std::function<void()>, stage::kScreenCount + 1> setups_;
    std::vector<std::unique_ptr<Game>> games_;
};

}  // namespace shell
