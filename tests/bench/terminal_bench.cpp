// The terminal side of the benchmark: the real terminal built in this
// process, as the end-to-end tests build it, and driven by their driver
// against a game-server of its own (its start-up is bench_terminal_start's).
//   bench_terminal run [quick]  a shift: the login screen, the lobby, a draw of the
//                          0-9 wheel game, its information page with 1,000 and
//                          10,000 tickets, and another draw with them loaded
//   bench_terminal lobby MS  the lobby's idle alone, MS milliseconds of it (the
//                          figure of the run's lobby, measured as it measures it)
//   bench_terminal history  the 1,000- and 10,000-ticket replies alone, loaded one
//                          after the other in the 0-9 wheel game's information page
//                          as soon as its board opens (each measured as the run
//                          measures it)
//   bench_terminal info [ROWS]  the information page's idles alone, with no ticket and
//                          with 10,000 (or ROWS; 0: the second stretch with none
//                          loaded, named info_none), after a draw as in the run
//                          (each measured as the run measures it; a line on stderr
//                          as each begins, for a profiler to attach)
//   bench_terminal wheel BUTTON GAME WHEEL [DRAWS]  a wheel game's screen (its lobby
//                          button, its game id, the path of a control that turns
//                          in its spin) through DRAWS draws of 20 s (2): the
//                          busiest frame of all and of those in which the wheel
//                          turned, and each frame of 1.5 ms or more to stderr
//   bench_terminal countdown BUTTON GAME [MS [ROWS PREFIX NEEDLE]]  a game's screen (its
//                          lobby button, its game id) counting down, MS milliseconds
//                          (4,000) from a second after it shows, entered as a draw
//                          begins: the idle CPU and busiest frame of the seconds in
//                          which its clock's face is fullest; with ROWS, those of its
//                          next countdown once its information page (PREFIX_info_page)
//                          has loaded and closed a history of ROWS tickets (NEEDLE:
//                          the clip of its clock's face)
//   bench_terminal survey [SCALE [GAME]]  every other screen and panel the operator reaches:
//                          the six games that show their start-up state, counting
//                          down; the information pages of the other four ticket
//                          games with no ticket and with 10,000; the lobby's
//                          password panel; the date picker; a sales report; a
//                          message box; the login screen as the operator types. A line a screen on
//                          stdout: its busiest frame from the tap that opened it
//                          to its settling, its busiest idle frame and its idle
//                          CPU (idle stretches of 1.2 s, times SCALE); the message
//                          box's and the date picker's closings each a line of their
//                          own, their busiest frame to the screen under them shown
//                          again, counted as openings are; with GAME, of
//                          the games only those whose name holds it. Its worst
//                          frame counts the openings but the 10,000 tickets' load,
//                          its worst idle CPU the stretches without typing (those
//                          of the panels over the lobby, whose strip runs on
//                          beside them, apart).
//   bench_terminal pages GAME [TIMES]  one ticket game of the survey (the part of
//                          its name given) entered as the survey enters it, its
//                          information page opened and closed TIMES times (6), with
//                          the survey's idle between: each opening's busiest frame
//                          on stdout (a profiler may attach at the line on stderr)
//   bench_terminal spins [GAME ...]  the spins of Double Chance, Pakko Joker, Zevivav
//                          Izez and Dizur-idi Zoza (or of those named: double_chance,
//                          pakko_joker, sixteen_card, cards_52), one each, from the start
//                          to 2 s after the stop: the busiest frame of each, and each
//                          frame of 1.5 ms or more to stderr (about two minutes)
//   bench_terminal afterdraw MS [GAME ...]  the same spins, Vidada Zuradi's (single_chance)
//                          first, each draw with a bonus, and then MS milliseconds of
//                          the countdown that follows: its idle CPU and busiest frame
// With BENCH_EVENTS set, each stretch measured is followed on stderr by the
// events the loop delivered in it, by receiver and type, and its wake-ups.
// With BENCH_FRAMES set, by a line an event of what it cost (see probe.h): its
// pixels shown straight on the window, those put down from the changes of
// looks that came round (replayed: paints so), the paints rebuilt in part
// and those that learnt a change, the controls drawn, the texts laid out
// (those the stage draws, and the cells of the tables over grids).
#include <QAbstractItemModel>
#include <QDateTime>
#include <QKeyEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "e2e_harness.h"
#include "failed_check.h"
#include "own_temp.h"
#include "probe.h"
#include "ui/qt/stage_painter.h"
#include "ui/qt/stage_view.h"

namespace {

using bench::Json;
using bench::ProbeApp;

constexpr int kDraw = 30;  // seconds per draw of game 85 in the run

// The game-server of the run under way: a failure stops it before the
// process exits (std::exit runs no destructor of the run's).
e2e::ServerProcess* runningServer = nullptr;

// Tells why the run ends and stops its game-server.
void stopRun(const std::string& why) {
    std::fprintf(stderr, "bench_terminal: %s\n", why.c_str());
    if (runningServer) runningServer->stop();
}

[[noreturn]] void fail(const std::string& why) {
    stopRun(why);
    std::exit(1);
}

void require(bool ok, const std::string& why) {
    if (!ok) fail(why);
}

// A stop (an interrupt, a TERM, the terminal hung up) ends the run as a
// failure does, its game-server stopped, once the loop turns; a second one
// ends it at once.
int stopSignals[2] = {-1, -1};

void onStopSignal(int sig) {
    const char c = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = write(stopSignals[1], &c, 1);
}

void endRunOnStop(QObject* owner) {
    if (pipe2(stopSignals, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(stopSignals[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = read(stopSignals[0], &c, 1);
        fail("stopped by signal " + std::to_string(static_cast<int>(c)));
    });
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sa.sa_flags = SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// A history reply of n tickets, in the shape the server gives.
Json historyReply(int n) {
    Json ids = Json::array(), plays = Json::array(), play = Json::array(), wins = Json::array(),
         claims = Json::array(), results = Json::array(), bonuses = Json::array(), drawTimes = Json::array(),
         ticketTimes = Json::array();
    for (int i = 0; i < n; ++i) {
        ids.push_back(std::to_string(4000000000LL + 7919LL * i));
        plays.push_back(900000 + n - i);
        play.push_back(2 + i % 50);
        wins.push_back(i % 7 == 0 ? 18 * (1 + i % 3) : 0);
        claims.push_back(i % 7 == 0 ? (i % 2 ? "Yes" : "No") : i % 31 == 0 ? "Cancelled" : "No");
        results.push_back(std::to_string(i % 10));
        bonuses.push_back(std::to_string(1 + (i % 5 == 0 ? i % 9 : 0)));
        char t[32];
        std::snprintf(t, sizeof t, "2026-03-05 %02d:%02d:%02d", (i / 3600) % 24, (i / 60) % 60, i % 60);
        drawTimes.push_back(t);
        ticketTimes.push_back(t);
    }
    return Json{{"status", true},  {"game_id", ids},     {"game_play", plays}, {"play", play},
                {"win", wins},     {"claim", claims},    {"result", results},  {"double_bonus", bonuses},
                {"draw_time", drawTimes}, {"ticket_time", ticketTimes}};
}

// The same tickets as a list of records, the shape the other ticket games get.
Json recordsReply(int n) {
    const Json lists = historyReply(n);
    Json data = Json::array();
    for (int i = 0; i < n; ++i) {
        Json d = Json::object();
        for (const char* k : {"game_id", "game_play", "play", "win", "claim", "result", "double_bonus", "draw_time",
                              "ticket_time"})
            d[k] = lists[k][i];
        data.push_back(std::move(d));
    }
    return Json{{"status", true}, {"data", std::move(data)}};
}

// The same tickets as a list of records, the shape some games' servers give.
Json historyRecords(int n) {
    const Json lists = historyReply(n);
    Json data = Json::array();
    for (int i = 0; i < n; ++i) {
        Json record = Json::object();
        for (const auto& [k, v] : lists.items())
            if (v.is_array()) record[k] = v[static_cast<std::size_t>(i)];
        data.push_back(std::move(record));
    }
    return Json{{"status", true}, {"data", std::move(data)}};
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The survey's server: the draws of every game but Dizur-idi Zoza outlast
// it (that one keeps its own length, the one its terminal counts).
QStringList surveyServerArgs() {
    QStringList args = {"--seed", "5", "--draw-seconds"};
    for (const char* id : {"16", "37", "40", "42", "77", "86", "87", "88", "95"}) args << QString(id) + "=3600";
    return args;
}

// The four ticket games whose information pages the survey visits.
struct Ticketed {
    const char *name, *button, *exit, *info, *page;
};
constexpr Ticketed kTicketed[] = {
    {"Dizur-idi Zoza", "Zorla_52Cards", "close_card52", "card52_info_btn", "card52_info_page"},
    {"Double Chance", "Zorla_DoubleChance", "double_closeGame", "double_info_btn", "double_info_page"},
    {"Pakko Joker", "Zorla_Pakkojoker", "joker_closeGame", "joker_info_btn", "joker_info_page"},
    {"Zevivav Izez", "Zorla_sixteenCard", "close_ace", "ace_info_btn", "ace_info_page"}};

class Run {
public:
    // scale: of every stretch of time measured (a quick look: 0.1).
    Run(ProbeApp& app, double scale) : app_(app), scale_(scale) {
        runningServer = &server_;
        // An exception none catches ends the process as a failure does.
        previousTerminate_ = std::set_terminate([] {
            if (runningServer) runningServer->stop();
            std::abort();
        });
    }
    ~Run() {
        runningServer = nullptr;
        std::set_terminate(previousTerminate_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // (infoRows: the tickets of the information page's second idle.)
    Json go(int lobbyOnlyMs = 0, bool infoOnly = false, int infoRows = 10000) {
        infoOnly_ = infoOnly;
        require(server_.start({"--draw-seconds", "85=" + QString::number(kDraw), "--seed", "5"}), server_.error());
        driver_ = std::make_unique<e2e::TerminalDriver>(server_.port());
        watchViewPaints();
        app_.afterEvent = [this](const bench::Span& s) { watch(s); };
        require(driver_->waitScreen(1), "no login screen");
        f_["screen_ok"] = bench::screenIsDesignSize();

        // The login screen with the caret in the user field.
        driver_->type("username_txt", "demo");
        idle("login", 3000);
        driver_->type("password_txt", "demo1234");
        driver_->tap("submit_btn");
        require(driver_->waitScreen(2), "no lobby: " + driver_->text("error_txt"));
        bench::spin(1000);
        if (lobbyOnlyMs > 0) {
            idle("lobby", lobbyOnlyMs);
            app_.afterEvent = nullptr;
            return f_;
        }
        if (!infoOnly) idle("lobby", 20000);

        // A draw of the game, entered with most of it to go.
        require(server_.waitForSecondsLeft("85", kDraw, kDraw - 3), "the draw did not turn");
        watching_ = Watch::Entry;
        driver_->tap("Lobby_Pannel.Zorla_SingleChance");
        require(driver_->waitScreen(3), "no game screen: " + driver_->text("error_txt"));
        require(e2e::waitUntil([&] { return driver_->pressable("buy_btn"); }), "the board did not open");
        bench::spin(500);
        if (!infoOnly) idle("countdown", 8000);
        // Waited for in a running event loop, as the terminal's own loop
        // waits: a wait that naps 10 ms between turns (e2e::waitUntil)
        // delivers the tick's timer only at the end of a nap, up to 10 ms late.
        require(e2e::runLoopUntil([&] { return lastTick_ > 0; }, (kDraw + 5) * 1000), "no last tick");
        f_["last_tick_error_ms"] = lastTick_ - (entry_ + leftAtEntry_ * 1000);
        if (!infoOnly) idle("spin", 4500);
        require(e2e::waitUntil([&] { return driver_->text("fortune_time_txt") != "00 : 00"; }, 15000),
                "no next draw");
        require(e2e::waitUntil([&] { return driver_->pressable("buy_btn"); }, 15000), "the board did not reopen");

        // The information page: no ticket, then 1,000 and 10,000.
        driver_->tap("fortune_info_btn");
        require(e2e::waitUntil([&] { return visible("fortune_info_page"); }), "no information page");
        bench::spin(1000);
        idle("info_0", 5000);
        f_["refresh_0_ms"] = refreshCost();
        if (infoRows > 0) {
            history(1000);
            history(infoRows);
        }
        bench::spin(1000);
        const std::string loaded = infoRows > 0 ? std::to_string(infoRows) : "none";
        idle("info_" + loaded, 10000);
        f_["refresh_" + loaded + "_ms"] = refreshCost();
        if (infoOnly) {
            app_.afterEvent = nullptr;
            return f_;
        }
        scrollGrid();

        // The game screen again, the 10,000 rows still in the page's grid.
        driver_->tap("fortune_info_page.close_btn");
        require(e2e::waitUntil([&] { return !visible("fortune_info_page"); }), "the page did not close");
        bench::spin(500);
        lastTick_ = 0;
        watching_ = Watch::Tick;
        idle("countdown_10000", 3000);
        require(e2e::waitUntil([&] { return lastTick_ > 0; }, (kDraw + 10) * 1000), "no last tick");
        idle("spin_10000", 4500);
        app_.afterEvent = nullptr;
        return f_;
    }

    // The history replies of the run alone: the game's information page
    // opened as soon as its board opens, no draw and no idle before.
    Json histories() {
        require(server_.start({"--draw-seconds", "85=" + QString::number(kDraw), "--seed", "5"}), server_.error());
        logIn();
        app_.afterEvent = [this](const bench::Span& s) { watch(s); };
        driver_->tap("Lobby_Pannel.Zorla_SingleChance");
        require(driver_->waitScreen(3), "no game screen: " + driver_->text("error_txt"));
        // (Entered in the last seconds of a draw, the board opens with the next.)
        require(e2e::waitUntil([&] { return driver_->pressable("buy_btn"); }, 15000), "the board did not open");
        bench::spin(500);
        driver_->tap("fortune_info_btn");
        require(e2e::waitUntil([&] { return visible("fortune_info_page"); }), "no information page");
        bench::spin(1000);
        history(1000);
        history(10000);
        app_.afterEvent = nullptr;
        return f_;
    }

    // A wheel game's screen through draws of 20 s, from its entry on.
    Json wheel(const std::string& button, const std::string& game, const std::string& wheel, int draws) {
        constexpr int kSeconds = 20;
        const std::string inLobby = lobbyButton(game, kSeconds, button);
        driver_->tap(inLobby);
        require(e2e::waitUntil([&] { return driver_->terminal().app().stage.current() > 2; }), "no game screen");
        bench::spin(1500);
        require(driver_->find(wheel) != nullptr, "no control " + wheel);
        // Each event's span, and whether the wheel stood elsewhere after it.
        std::vector<bench::Span> spans;
        std::vector<bool> turnedAfter;
        double lastRotation = driver_->find(wheel)->rotation;
        app_.afterEvent = [&](const bench::Span& s) {
            stage::Control* c = driver_->find(wheel);
            const double r = c ? c->rotation : lastRotation;
            spans.push_back(s);
            turnedAfter.push_back(r != lastRotation);
            lastRotation = r;
        };
        const double cpu0 = bench::processCpuMs(), wall0 = bench::monotonicMs();
        bench::spin(draws * kSeconds * 1000);
        const double cpu1 = bench::processCpuMs(), wall1 = bench::monotonicMs();
        app_.afterEvent = nullptr;
        const auto marked = markedFrames(spans, turnedAfter, wall0);
        const auto& frames = marked.cost;
        double busiestTurning = 0;
        int turningFrames = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (marked.turning[i]) {
                ++turningFrames;
                busiestTurning = std::max(busiestTurning, frames[i]);
            }
            if (frames[i] >= 1.5)
                std::fprintf(stderr, "frame at %9.1f ms: %.2f ms%s\n", marked.startsAt[i], frames[i],
                             marked.turning[i] ? " (the wheel turned)" : "");
        }
        f_["frame_ms"] = bench::busiest(frames);
        f_["turning_frame_ms"] = busiestTurning;
        f_["turning_frames"] = turningFrames;
        f_["frames"] = static_cast<int>(frames.size());
        f_["cpu"] = 100.0 * (cpu1 - cpu0) / std::max(1.0, wall1 - wall0);
        return f_;
    }

    // A game's screen as its draw counts down, entered as a draw of it
    // begins (its length the one of 40 to 60 s whose next draw begins
    // soonest): the stretch of ms from a second after it shows, the seconds
    // of the draw in which the clock's face is fullest. With rows, the
    // game's information page (prefix + "_info_page") first loads a history
    // of that many tickets and closes, and the stretch is the one from a
    // second after the next countdown begins (its face, the layer "face" of
    // the clip needle, down to a spoke or none as the clock ended, and
    // drawn again).
    Json countdown(const std::string& button, const std::string& game, int ms, int rows = 0,
                   const std::string& prefix = {}, const std::string& needle = {}) {
        // Seconds from the server's start to the tap on the game's button.
        constexpr int kToButton = 5;
        const long long now = QDateTime::currentSecsSinceEpoch() + kToButton;
        int seconds = 40;
        for (int s = 40; s <= 60; ++s)
            if ((s - now % s) % s < (seconds - now % seconds) % seconds) seconds = s;
        const std::string path = lobbyButton(game, seconds, button);
        if (rows == 0) require(server_.waitForSecondsLeft(game, seconds, seconds - 1), "the draw did not turn");
        driver_->tap(path);
        require(e2e::waitUntil([&] { return driver_->terminal().app().stage.current() > 2; }), "no game screen");
        bench::spin(1000);
        if (rows > 0) {
            page_ = prefix + "_info_page";
            app_.afterEvent = [this](const bench::Span& s) { watch(s); };
            require(e2e::waitUntil([&] { return driver_->pressable(prefix + "_info_btn"); }, 15000), "no info button");
            driver_->tap(prefix + "_info_btn");
            require(e2e::waitUntil([&] { return visible(page_); }), "no information page");
            bench::spin(500);
            history(rows, true);
            driver_->tap(page_ + ".close_btn");
            require(e2e::waitUntil([&] { return !visible(page_); }), "the page did not close");
            app_.afterEvent = nullptr;
            auto faceLines = [&] {
                stage::Control* face = driver_->find(needle + ".face");
                return face ? face->lines.size() : 0;
            };
            require(e2e::waitUntil([&] { return faceLines() <= 1; }, (seconds + 5) * 1000), "the clock did not end");
            require(e2e::waitUntil([&] { return faceLines() > 1; }, 30000), "no next countdown");
            bench::spin(1000);
            f_["face_lines"] = static_cast<int>(faceLines());
        }
        f_["draw_seconds"] = seconds;
        f_["seconds_gone"] = server_.ledger()["games"][game]["seconds_gone"].get<int>();
        idle("countdown", ms);
        return f_;
    }

    // Every screen and panel of the survey, one after the other, on one
    // server whose draws outlast the survey (no draw turns in it).
    Json survey(double scale, const std::string& only) {
        auto wanted = [&](const std::string& name) { return only.empty() || name.find(only) != std::string::npos; };
        require(server_.start(surveyServerArgs()), server_.error());
        driver_ = std::make_unique<e2e::TerminalDriver>(server_.port());
        watchViewPaints();
        require(driver_->waitScreen(1), "no login screen");
        f_["screen_ok"] = bench::screenIsDesignSize();
        const int idleMs = std::max(300, static_cast<int>(1200 * scale));
        Json seen = Json::array();

        // The login screen as the operator types: a key every 150 ms.
        visit(seen, "login screen, typing", [&] { driver_->type("username_txt", ""); }, [] { return true; }, idleMs,
              [&] { typing("username_txt", idleMs); });
        driver_->type("username_txt", "demo");
        driver_->type("password_txt", "demo1234");
        driver_->tap("submit_btn");
        require(driver_->waitScreen(2), "no lobby: " + driver_->text("error_txt"));
        bench::spin(500);

        // The lobby's password panel, then typing in it (the lobby's strip
        // runs on beside and above the panel: their idle is the lobby's).
        const std::size_t lobbyFrom = seen.size();
        visit(seen, "lobby: password panel", [&] { driver_->tap("changePwd"); },
              [&] { return visible("changePwd_bg"); }, idleMs);
        visit(seen, "lobby: password panel, typing", [&] { driver_->type("changePwd_bg.crntpassword", ""); },
              [] { return true; }, idleMs, [&] { typing("changePwd_bg.crntpassword", idleMs); });
        driver_->tap("changePwd_bg.passwordClose");
        require(e2e::waitUntil([&] { return !visible("changePwd_bg"); }), "the password panel did not close");
        // Opened again: what its first showing made is there.
        visit(seen, "lobby: password panel, again", [&] { driver_->tap("changePwd"); },
              [&] { return visible("changePwd_bg"); }, idleMs);
        driver_->tap("changePwd_bg.passwordClose");
        require(e2e::waitUntil([&] { return !visible("changePwd_bg"); }), "the password panel did not close");
        for (std::size_t i = lobbyFrom; i < seen.size(); ++i) seen[i]["over_lobby"] = true;

        struct Game {
            const char *name, *button, *exit;
        };
        const Game counting[] = {{"Fun Roulette", "Zorla_FunRoulette", "roulette_exit_btn"},
                                 {"Horse Race", "Zorla_HorseRace", "hrse_btn_Close"},
                                 {"Verize Dovado", "Zorla_VerizeDovado", "close_triple"},
                                 {"Razize Zudoza Dorer", "Zorla_VerizeDovadoTimer", "close_triple"},
                                 {"Andar Bahar", "Zorla_AndarBahar", "ab_back_lobby"},
                                 {"Dazuvezu Dudurodo", "Zorla_American_Roulette", "close_roulette"}};
        for (const Game& g : counting) {
            if (!wanted(g.name)) continue;
            visit(seen, std::string(g.name) + ": counting down", [&] { enter(g.button); },
                  [&] { return driver_->terminal().app().stage.current() > 2; }, idleMs);
            leave(g.exit);
        }

        // Dizur-idi Zoza's draws keep their length (its terminal counts 120 s):
        // it is visited while a draw has enough left for the visit, first
        // when one has, else when one comes after the others.
        auto drawLeft = [&] { return 120 - server_.ledger()["games"]["96"]["seconds_gone"].get<int>(); };
        constexpr int kVisitSeconds = 30;
        std::vector<const Ticketed*> order;
        for (const Ticketed& g : kTicketed)
            if (wanted(g.name)) order.push_back(&g);
        bool panelsSeen = false;
        while (!order.empty()) {
            auto pick = order.begin();
            if (std::string((*pick)->button) == "Zorla_52Cards" && order.size() > 1 && drawLeft() < kVisitSeconds)
                ++pick;
            const Ticketed& g = **pick;
            order.erase(pick);
            if (std::string(g.button) == "Zorla_52Cards")
                require(server_.waitForSecondsLeft("96", 120, kVisitSeconds), "the draw of Dizur-idi Zoza did not turn");
            enter(g.button);
            require(e2e::waitUntil([&] { return driver_->pressable(g.info); }, 30000),
                    std::string("no information button in ") + g.name + ": " + driver_->whyNotPressable(g.info));
            const std::string page = g.page;
            visit(seen, std::string(g.name) + ": info page, no ticket", [&] { driver_->tap(g.info); },
                  [&] { return visible(page); }, idleMs);
            driver_->tap(page + ".history_btn");
            const std::string grid = page + ".info_gamehistory.history_grid";
            require(e2e::waitUntil([&] { return visible(grid); }), std::string("no history in ") + g.name);
            bench::spin(300);
            Json script = server_.admin(
                "script", {{"op", "gamesummary"}, {"replies", Json::array({{{"reply", recordsReply(10000)}}})}});
            require(script.value("status", false), "the server took no script: " + script.dump());
            visit(seen, std::string(g.name) + ": info page, 10,000 rows",
                  [&] { driver_->tap(page + ".info_gamehistory.view_result"); },
                  [&] {
                      stage::Control* c = driver_->find(grid);
                      return c && c->rows.size() == 10000;
                  },
                  idleMs, {}, false);
            if (std::string(g.button) == "Zorla_DoubleChance") {
                // A message box: the notice of a claim the server refuses (a
                // ticket of the reply it does not hold), as it plays.
                auto* table = qobject_cast<QTableView*>(
                    driver_->terminal().view().widgetOf(*driver_->find(grid)));
                require(table != nullptr, "no table over the history");
                table->selectRow(0);
                require(e2e::waitUntil([&] { return driver_->find(grid)->selectedRow == 0; }), "no row picked");
                const std::string notice = page + ".info";
                visit(seen, std::string(g.name) + ": message box",
                      [&] { driver_->tap(page + ".info_gamehistory.claim"); }, [&] { return visible(notice); },
                      idleMs);
                // It hides itself when it has played (the frames between that
                // change nothing shown are not drawn): its closing counts from
                // the end of its idle stretch.
                require(visible(notice), "the message box closed before its idle ended");
                closing(seen, std::string(g.name) + ": message box, closing", [] {}, [&] { return !visible(notice); });
            }
            if (!panelsSeen) {
                // The date picker and a report, on the first of these pages.
                panelsSeen = true;
                driver_->tap(page + ".result_btn");
                const std::string picker = page + ".info_result.resultCalendar";
                visit(seen, std::string(g.name) + ": date picker", [&] { driver_->tap(page + ".info_result.rsltCalendar"); },
                      [&] { return visible(picker); }, idleMs);
                // Its button again: the picker made anew.
                stage::Control* first = driver_->find(picker);
                visit(seen, std::string(g.name) + ": date picker, again",
                      [&] { driver_->tap(page + ".info_result.rsltCalendar"); },
                      [&] { return visible(picker) && driver_->find(picker) != first; }, idleMs);
                // A day picked: the picker goes.
                closing(seen, std::string(g.name) + ": date picker, closing",
                        [&] { driver_->tap(picker + ".dateCell_15"); }, [&] { return !visible(picker); });
                driver_->tap(page + ".report_btn");
                const std::string report = page + ".info_report.report_grid";
                visit(seen, std::string(g.name) + ": sales report",
                      [&] { driver_->tap(page + ".info_report.view_result"); },
                      [&] {
                          stage::Control* c = driver_->find(report);
                          return c && !c->rows.empty();
                      },
                      idleMs);
            }
            driver_->tap(page + ".close_btn");
            require(e2e::waitUntil([&] { return !visible(page); }), "the page did not close");
            leave(g.exit);
        }
        app_.afterEvent = nullptr;

        // The worst of them; the worst idle CPU of the panels over the lobby
        // apart.
        Json worstFrame, worstCpu, worstLobbyCpu;
        for (const Json& s : seen) {
            const double frame = std::max(s["opening_counts"].get<bool>() ? s["open_frame_ms"].get<double>() : 0.0,
                                          s["frame_ms"].get<double>());
            if (worstFrame.is_null() || frame > worstFrame["ms"].get<double>())
                worstFrame = {{"ms", frame}, {"name", s["name"]}};
            Json& worst = s.value("over_lobby", false) ? worstLobbyCpu : worstCpu;
            // (Typing is no idle.)
            if (s["idle"].get<bool>() && (worst.is_null() || s["cpu"].get<double>() > worst["cpu"].get<double>()))
                worst = {{"cpu", s["cpu"]}, {"name", s["name"]}};
        }
        f_["survey"] = seen;
        f_["survey_frame_ms"] = worstFrame["ms"];
        f_["survey_frame_name"] = worstFrame["name"];
        f_["survey_cpu"] = worstCpu["cpu"];
        f_["survey_cpu_name"] = worstCpu["name"];
        f_["survey_lobby_cpu"] = worstLobbyCpu["cpu"];
        f_["survey_lobby_cpu_name"] = worstLobbyCpu["name"];
        return f_;
    }

    // The information page of one ticket game of the survey opened and
    // closed again and again, each opening measured as the survey measures
    // its first.
    Json pages(const std::string& only, int times) {
        require(server_.start(surveyServerArgs()), server_.error());
        logIn();
        const Ticketed* g = nullptr;
        for (const Ticketed& t : kTicketed)
            if (std::string(t.name).find(only) != std::string::npos) g = &t;
        require(g != nullptr, "no ticket game " + only);
        // (Dizur-idi Zoza's draws keep their 120 s: entered in one with time for the visits.)
        if (std::string(g->button) == "Zorla_52Cards")
            require(server_.waitForSecondsLeft("96", 120, 20 + 3 * times), "the draw of Dizur-idi Zoza did not turn");
        enter(g->button);
        require(e2e::waitUntil([&] { return driver_->pressable(g->info); }, 30000),
                std::string("no information button: ") + driver_->whyNotPressable(g->info));
        const std::string page = g->page;
        const int idleMs = 1200;
        std::vector<double> openings;
        for (int i = 0; i < times; ++i) {
            bench::spin(idleMs);
            if (i == 0) std::fprintf(stderr, "bench_terminal: the openings begin\n");
            double tapped = 0;
            const double ms = busiestFrom(
                [&] {
                    tapped = bench::monotonicMs();
                    driver_->tap(g->info);
                },
                [&] { return visible(page); }, "no information page");
            openings.push_back(ms);
            std::printf("opening %d: %.2f ms, tapped at %.3f ms of the monotonic clock\n", i + 1, ms, tapped);
            std::fflush(stdout);
            bench::spin(idleMs);
            driver_->tap(page + ".close_btn");
            require(e2e::waitUntil([&] { return !visible(page); }), "the page did not close");
        }
        f_["first_opening_ms"] = openings.front();
        f_["opening_ms"] = median(openings);
        return f_;
    }

    // The spins of the wheel games, each entered shortly before its draw
    // ends and measured from its spin's start to 2 s after its stop: the
    // busiest frame of each, and each frame of 1.5 ms or more to stderr.
    // One server for all, the 20 s games visited while the 52 cards' draw
    // of its own length runs down.
    //
    // With afterMs, each draw is given a bonus (the stop's coin showers and
    // lights play on), the wheel games' first (Vidada Zuradi) among them by
    // default, and after those 2 s (what the stop starts having played its
    // opening) the countdown that follows is measured for afterMs: its idle
    // CPU and busiest frame.
    Json spins(const std::vector<std::string>& only, int afterMs = 0) {
        struct Game {
            std::string key, button, id, wheel, exit;
            int seconds;  // its draw's length; 0: the game's own (120 s), not set
            int result;   // a result of the game, given with a bonus after the draw
            bool spinsAlone = true;  // one of the spins measured without afterMs
        };
        const std::vector<Game> all = {
            {"single_chance", "Zorla_SingleChance", "85", "fortune_wheel", "single_closeGame", 20, 7, false},
            {"double_chance", "Zorla_DoubleChance", "88", "double_wheel1", "double_closeGame", 20, 47},
            {"pakko_joker", "Zorla_Pakkojoker", "86", "jokerWheel", "joker_closeGame", 20, 23},
            {"sixteen_card", "Zorla_sixteenCard", "87", "aceWheel", "close_ace", 20, 13},
            {"cards_52", "Zorla_52Cards", "96", "crd52_numWheel", "close_card52", 0, 45},
        };
        std::vector<Game> games;
        for (const Game& g : all)
            if (only.empty() ? g.spinsAlone || afterMs > 0 : std::find(only.begin(), only.end(), g.key) != only.end())
                games.push_back(g);
        require(!games.empty(), "no such game");
        QStringList args = {"--seed", "5"};
        for (const Game& g : games)
            if (g.seconds > 0) args << "--draw-seconds" << QString::fromStdString(g.id + "=" + std::to_string(g.seconds));
        require(server_.start(args), server_.error());
        logIn();
        auto gone = [this](const Game& g) { return server_.ledger()["games"][g.id]["seconds_gone"].get<int>(); };
        auto lengthOf = [](const Game& g) { return g.seconds > 0 ? g.seconds : 120; };
        while (!games.empty()) {
            // The game of the long draw first once the others could keep it past its end.
            auto next = games.begin();
            for (auto it = games.begin(); it != games.end(); ++it)
                if (it->seconds == 0 && (games.size() == 1 || gone(*it) > lengthOf(*it) - 45)) next = it;
            if (next->seconds == 0 && next == games.begin() && games.size() > 1) ++next;
            const Game g = *next;
            games.erase(next);
            const int length = lengthOf(g);
            // Entered with 8 to 11 s of the draw left.
            require(e2e::waitUntil(
                        [&] {
                            const int left = length - gone(g);
                            return left >= 8 && left <= 11;
                        },
                        (length + 5) * 1000),
                    "the draw of " + g.key + " did not come round");
            if (afterMs > 0) {
                Json forced = server_.admin("result", {{"game_id", g.id}, {"result", g.result}, {"bonus", 3}});
                require(forced.value("status", false), "the server took no result: " + forced.dump());
            }
            enter(g.button);
            bench::spin(1000);
            require(driver_->find(g.wheel) != nullptr, "no control " + g.wheel);
            std::vector<bench::Span> spans;
            std::vector<bool> turnedAfter;
            double lastRotation = driver_->find(g.wheel)->rotation, lastTurn = -1;
            app_.afterEvent = [&](const bench::Span& s) {
                stage::Control* c = driver_->find(g.wheel);
                const double r = c ? c->rotation : lastRotation;
                spans.push_back(s);
                turnedAfter.push_back(r != lastRotation);
                if (r != lastRotation) lastTurn = s.end;
                lastRotation = r;
            };
            const double wall0 = bench::monotonicMs();
            bench::spin(30000, [&] { return lastTurn > 0 && bench::monotonicMs() - lastTurn > 2500; });
            app_.afterEvent = nullptr;
            const auto marked = markedFrames(spans, turnedAfter, wall0);
            double first = -1, last = -1;
            int turningFrames = 0;
            for (std::size_t i = 0; i < marked.cost.size(); ++i)
                if (marked.turning[i]) {
                    if (first < 0) first = marked.startsAt[i];
                    last = marked.startsAt[i];
                    ++turningFrames;
                }
            require(turningFrames >= 10, "the wheel of " + g.key + " did not spin");
            double busiest = 0;
            for (std::size_t i = 0; i < marked.cost.size(); ++i) {
                const double at = marked.startsAt[i];
                if (at < first - 250 || at > last + 2000) continue;
                busiest = std::max(busiest, marked.cost[i]);
                if (marked.cost[i] >= 1.5)
                    std::fprintf(stderr, "%s: frame at %8.1f ms of the spin: %.2f ms%s\n", g.key.c_str(), at - first,
                                 marked.cost[i], marked.turning[i] ? " (the wheel turned)" : "");
            }
            std::fprintf(stderr, "%s: %d frames turned the wheel, over %.0f ms\n", g.key.c_str(), turningFrames,
                         last - first);
            f_["spin_" + g.key + "_frame_ms"] = busiest;
            if (afterMs > 0) {
                if (!qEnvironmentVariableIsEmpty("BENCH_EVENTS"))
                    std::fprintf(stderr, "bench_terminal: %s after its draw\n", g.key.c_str());
                const std::uint64_t putBefore = ui::qt::pixelsFromChanges();
                const auto r = bench::measureIdle(app_, afterMs);
                f_["after_" + g.key + "_cpu"] = r.cpuPercent;
                f_["after_" + g.key + "_frame_ms"] = r.busiestMs;
                f_["after_" + g.key + "_frames"] = r.frames;
                // The pixels a frame put down from the changes learnt (what
                // the bare app's put mode puts down, for its baseline).
                f_["after_" + g.key + "_pixels"] =
                    r.frames > 0 ? static_cast<double>(ui::qt::pixelsFromChanges() - putBefore) / r.frames : 0.0;
            }
            leave(g.exit);
        }
        return f_;
    }

private:
    enum class Watch { None, Entry, Tick, Rows, Model, Paint };

    // Logs in against a server whose draws of game last seconds, and
    // returns the path of the game's button, brought into view in the lobby.
    std::string lobbyButton(const std::string& game, int seconds, const std::string& button) {
        require(server_.start({"--draw-seconds", QString::fromStdString(game) + "=" + QString::number(seconds),
                               "--seed", "5"}),
                server_.error());
        logIn();
        // (The lobby's later pages hold the last games' buttons.)
        const std::string inLobby = "Lobby_Pannel." + button;
        for (int page = 0; page < 4 && !driver_->wholeInView(inLobby); ++page) {
            driver_->tap("Btn_Next");
            e2e::waitUntil([&] { return driver_->wholeInView(inLobby); }, 3000);
        }
        require(driver_->wholeInView(inLobby), "no button " + button);
        return inLobby;
    }

    // The paints of the terminal's view, its frames put straight on the
    // window among them.
    void watchViewPaints() {
        app_.watchPaints(driver_->terminal().view().viewport(), [] { return ui::qt::StageView::straightPaints(); });
        // (BENCH_FRAMES: what each event put on the screen, and how.)
        app_.countInEvents({
            {"shown", [] { return static_cast<std::int64_t>(ui::qt::StageView::straightPixels()); }},
            {"put", [] { return static_cast<std::int64_t>(ui::qt::pixelsFromChanges()); }},
            {"replayed", [] { return static_cast<std::int64_t>(ui::qt::paintsFromChanges()); }},
            {"rebuilt", [] { return static_cast<std::int64_t>(ui::qt::paintsRebuiltInPart()); }},
            {"learnt", [] { return static_cast<std::int64_t>(ui::qt::changesLearnt()); }},
            {"drawn", [] { return static_cast<std::int64_t>(ui::qt::controlsDrawn()); }},
            {"texts", [] { return static_cast<std::int64_t>(ui::qt::textsLaidOut()); }},
            {"cells", [] { return static_cast<std::int64_t>(ui::qt::StageView::cellTextsLaidOut()); }},
        });
    }

    // Logged in to the server started, the lobby showing.
    void logIn() {
        driver_ = std::make_unique<e2e::TerminalDriver>(server_.port());
        watchViewPaints();
        require(driver_->waitScreen(1), "no login screen");
        driver_->type("username_txt", "demo");
        driver_->type("password_txt", "demo1234");
        driver_->tap("submit_btn");
        require(driver_->waitScreen(2), "no lobby: " + driver_->text("error_txt"));
        bench::spin(1000);
    }

    // Frames as bench::frameCosts counts them, each marked when the wheel
    // turned in it, with its start after wall0.
    struct Marked {
        std::vector<double> cost, startsAt;
        std::vector<bool> turning;
    };
    static Marked markedFrames(const std::vector<bench::Span>& spans, const std::vector<bool>& turnedAfter,
                               double wall0) {
        Marked m;
        double lastEnd = -1e300;
        bool ended = true;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const bench::Span& s = spans[i];
            if (ended || s.start - lastEnd >= 1.0) {
                m.cost.push_back(0);
                m.turning.push_back(false);
                m.startsAt.push_back(s.start - wall0);
            }
            m.cost.back() += s.end - s.start;
            if (turnedAfter[i]) m.turning.back() = true;
            lastEnd = s.end;
            ended = s.painted;
        }
        return m;
    }

    stage::Control* grid() { return driver_->find(page_ + ".info_gamehistory.history_grid"); }
    bool visible(const std::string& path) {
        stage::Control* c = driver_->find(path);
        return c && c->effectivelyVisible();
    }

    // Runs after every event the loop delivers.
    void watch(const bench::Span& s) {
        auto& t = driver_->terminal();
        switch (watching_) {
            case Watch::None: break;
            case Watch::Entry:
                if (t.app().stage.current() == 3) {
                    entry_ = s.start;
                    auto left = t.app().fields.get("fortune_time_left");
                    leftAtEntry_ = left ? core::toNumber(*left).value_or(0) : 0;
                    watching_ = Watch::Tick;
                }
                break;
            case Watch::Tick: {
                stage::Control* clock = driver_->find("fortune_time_txt");
                if (clock && clock->text == "00 : 00") {
                    lastTick_ = s.start;
                    watching_ = Watch::None;
                }
                break;
            }
            case Watch::Rows:
                if (grid() && grid()->rows.size() == static_cast<std::size_t>(rowsWanted_)) {
                    shownFrom_ = s.start;
                    shownBusy_ = s.end - s.start;
                    watching_ = Watch::Model;
                }
                break;
            case Watch::Model: {
                shownBusy_ += s.end - s.start;
                auto* table = qobject_cast<QTableView*>(t.view().widgetOf(*grid()));
                if (table && table->model()->rowCount() == rowsWanted_) {
                    // A paint in the event that filled the table may be the one.
                    paintsSeen_ = app_.paints() - (app_.lastEventPainted() ? 1 : 0);
                    watching_ = Watch::Paint;
                    if (app_.paints() > paintsSeen_) shown(s.end);
                }
                break;
            }
            case Watch::Paint:
                shownBusy_ += s.end - s.start;
                if (app_.paints() > paintsSeen_) shown(s.end);
                break;
        }
    }

    void idle(const std::string& name, int ms) {
        if (infoOnly_ || !qEnvironmentVariableIsEmpty("BENCH_EVENTS"))
            std::fprintf(stderr, "bench_terminal: %s begins\n", name.c_str());
        const auto r = bench::measureIdle(app_, std::max(100, static_cast<int>(ms * scale_)));
        f_[name + "_cpu"] = r.cpuPercent;
        f_[name + "_frame_ms"] = r.busiestMs;
        f_[name + "_frames"] = r.frames;
    }

    // The busiest frame from act() to 400 ms after done() holds (what: the
    // failure's words when it does not).
    double busiestFrom(const std::function<void()>& act, const std::function<bool()>& done, const std::string& what) {
        app_.startRecording();
        act();
        require(e2e::waitUntil(done, 30000), what);
        bench::spin(400);
        return bench::busiest(bench::frameCosts(app_.stopRecording()));
    }

    // One screen or panel of the survey: open() taps what opens it, shown()
    // tells when it shows; the frames from the tap to 400 ms after it shows,
    // then an idle stretch of idleMs (during() runs through it, when given).
    // The worst frame counts the opening's unless it loads a reply that the
    // run measures on its own (the 10,000 tickets); the worst idle CPU counts
    // the stretches with nothing running through them.
    void visit(Json& seen, const std::string& name, const std::function<void()>& open,
               const std::function<bool()>& shown, int idleMs, const std::function<void()>& during = {},
               bool openingCounts = true) {
        const double opening = busiestFrom(open, shown, "not shown: " + name);
        if (!qEnvironmentVariableIsEmpty("BENCH_EVENTS")) std::fprintf(stderr, "bench_terminal: %s\n", name.c_str());
        bench::Idle r;
        if (during) {
            QTimer::singleShot(0, during);
        }
        r = bench::measureIdle(app_, idleMs);
        std::printf("%-44s opening %6.2f ms   idle: busiest %6.2f ms, cpu %5.2f %%\n", name.c_str(), opening,
                    r.busiestMs, r.cpuPercent);
        std::fflush(stdout);
        seen.push_back({{"name", name}, {"open_frame_ms", opening}, {"frame_ms", r.busiestMs}, {"cpu", r.cpuPercent},
                        {"opening_counts", openingCounts}, {"idle", !during}});
        bench::spin(during ? 300 : 0);
        // The typing's last round runs past the idle: the step after the
        // visit waits for its keys, and their delivery, before it types or
        // taps, or a late backspace would land in what that step typed.
        if (keys_) {
            bench::spin(5000, [&] { return !keys_ || !keys_->isActive(); });
            QCoreApplication::sendPostedEvents();
            keys_ = nullptr;
        }
    }

    // The closing of a panel, measured as an opening is: close() taps what
    // closes it (nothing, for one that closes itself), gone() tells when the
    // screen under it shows again; the busiest frame from the tap to 400 ms
    // after that. No idle stretch follows (the screen under it has its own).
    void closing(Json& seen, const std::string& name, const std::function<void()>& close,
                 const std::function<bool()>& gone) {
        const double frame = busiestFrom(close, gone, "not closed: " + name);
        if (!qEnvironmentVariableIsEmpty("BENCH_EVENTS")) std::fprintf(stderr, "bench_terminal: %s\n", name.c_str());
        std::printf("%-44s closing %6.2f ms\n", name.c_str(), frame);
        std::fflush(stdout);
        seen.push_back({{"name", name}, {"open_frame_ms", frame}, {"frame_ms", 0.0}, {"cpu", 0.0},
                        {"opening_counts", true}, {"idle", false}, {"closing", true}});
    }

    // A key typed into the input's widget every 150 ms, for about ms: six
    // letters, then six backspaces, and again.
    void typing(const std::string& input, int ms) {
        QPointer<QWidget> w = driver_->terminal().view().widgetOf(*driver_->find(input));
        require(w != nullptr, "no widget over " + input);
        auto* keys = new QTimer(&app_);
        keys_ = keys;
        auto n = std::make_shared<int>(0);
        QObject::connect(keys, &QTimer::timeout, [keys, n, ms, w] {
            if (w) {
                const bool back = (*n / 6) % 2 == 1;
                const int key = back ? Qt::Key_Backspace : Qt::Key_A + *n % 6;
                const QString text = back ? QString("\b") : QString(QChar('a' + *n % 6));
                QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
                QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
            }
            // Whole rounds only: the input is left as it was.
            if (++*n % 12 == 0 && *n * 150 >= ms - 12 * 150) {
                keys->stop();
                keys->deleteLater();
            }
        });
        keys->start(150);
    }

    // Into a game from the lobby, paging to its button: each page is waited
    // for till the button stands in view or the panel's slide has ended (a
    // page without it is left as it settles, not after the whole wait).
    void enter(const std::string& button) {
        const std::string inLobby = "Lobby_Pannel." + button;
        auto& app = driver_->terminal().app();
        for (int page = 0; page < 4 && !driver_->wholeInView(inLobby); ++page) {
            const double before = app.LobbyCount;
            driver_->tap("Btn_Next");
            const stage::Control* panel = driver_->find("Lobby_Pannel");
            e2e::waitUntil(
                [&] {
                    return driver_->wholeInView(inLobby) ||
                           (app.LobbyCount != before && !app.runtime.tweens().running(panel, "x"));
                },
                3000);
        }
        require(driver_->wholeInView(inLobby), "no button " + button);
        driver_->tap(inLobby);
        require(e2e::waitUntil([&] { return driver_->terminal().app().stage.current() > 2; }),
                "no game screen for " + button + ": " + driver_->text("error_txt"));
        bench::spin(500);
    }

    // Back to the lobby by the game's exit.
    void leave(const std::string& exit) {
        require(e2e::waitUntil([&] { return driver_->pressable(exit); }), exit + ": " + driver_->whyNotPressable(exit));
        driver_->tap(exit);
        require(driver_->waitScreen(2), "no lobby after " + exit);
        bench::spin(300);
    }

    // One view refresh with nothing changed, the median of many.
    double refreshCost() {
        auto& view = driver_->terminal().view();
        view.refresh();
        std::vector<double> each;
        for (int i = 0; i < 200; ++i) {
            const double t0 = bench::monotonicMs();
            view.refresh();
            each.push_back(bench::monotonicMs() - t0);
        }
        return median(each);
    }

    // The reply's tickets drawn (the event that ended at end held the
    // paint): the bare parse of its body follows at once, one parse as the
    // reply's own, made beside the reply's tree kept, so that it too takes
    // memory not touched before, in the same moment. Repeats of it, a moment
    // later, took back the memory the one before let go and met none of the
    // page faults the reply's parse meets, whose cost the machine's state
    // moves (up to 1.6 times the parse, in the full run).
    void shown(double end) {
        shownTo_ = end;
        watching_ = Watch::None;
        const double t0 = bench::monotonicMs();
        auto parsed = core::parseJson(*body_);
        bareParseMs_ = bench::monotonicMs() - t0;
        require(parsed.has_value(), "the body does not parse");
    }

    // The history reloaded with n tickets: from the reply reaching the
    // terminal to the grid drawn with them, beside the bare parse of its body
    // (see shown).
    void history(int n, bool records = false) {
        const Json reply = records ? historyRecords(n) : historyReply(n);
        const std::string body = reply.dump();
        body_ = &body;
        Json script = server_.admin("script", {{"op", "gamesummary"}, {"replies", Json::array({{{"reply", reply}}})}});
        require(script.value("status", false), "the server took no script: " + script.dump());
        rowsWanted_ = n;
        watching_ = Watch::Rows;
        driver_->tap(page_ + ".info_gamehistory.loadvalues_btn");
        if (!e2e::waitUntil([&] { return watching_ == Watch::None; }, 30000)) {
            auto* table = qobject_cast<QTableView*>(driver_->terminal().view().widgetOf(*grid()));
            fail("the " + std::to_string(n) + " tickets were not shown: " + std::to_string(grid()->rows.size()) +
                 " rows, " + std::to_string(table ? table->model()->rowCount() : -1) + " in the table, " + std::to_string(app_.paints()) + " paints (" + std::to_string(paintsSeen_) + " when set), stage " +
                 std::to_string(static_cast<int>(watching_)) + ", message " +
                 driver_->text(page_ + ".info_txt"));
        }
        body_ = nullptr;
        const std::string k = "history_" + std::to_string(n);
        f_[k + "_shown_ms"] = shownBusy_;
        f_[k + "_wall_ms"] = shownTo_ - shownFrom_;
        f_[k + "_parse_ms"] = bareParseMs_;
        f_[k + "_bytes"] = body.size();
    }

    // The grid scrolled by the wheel, a notch a frame.
    void scrollGrid() {
        auto& view = driver_->terminal().view();
        const QPoint at = view.viewportPointOf(*grid());
        QTimer wheel;
        int notches = 0;
        QObject::connect(&wheel, &QTimer::timeout, [&] {
            const int dir = (notches++ / 30) % 2 ? 120 : -120;
            auto* e = new QWheelEvent(QPointF(at), QPointF(view.viewport()->mapToGlobal(at)), QPoint(),
                                      QPoint(0, dir), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::postEvent(view.viewport(), e);
        });
        wheel.start(33);
        idle("info_10000_scroll", 4000);
    }

    ProbeApp& app_;
    double scale_;
    // The timer of the typing under way, if one is (see typing).
    QPointer<QTimer> keys_;
    bool infoOnly_ = false;
    std::terminate_handler previousTerminate_ = nullptr;
    std::string page_ = "fortune_info_page";  // the information page of the game measured
    e2e::ServerProcess server_;
    std::unique_ptr<e2e::TerminalDriver> driver_;
    Json f_;
    Watch watching_ = Watch::None;
    double entry_ = 0, leftAtEntry_ = 0, lastTick_ = 0;
    int rowsWanted_ = 0, paintsSeen_ = 0;
    double shownFrom_ = 0, shownTo_ = 0, shownBusy_ = 0;
    const std::string* body_ = nullptr;  // the body of the history reply under way
    double bareParseMs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "run";
    // What the run makes (its records, its game-servers' logs) is in its own
    // folder, gone with it however it ends.
    if (bench::ownTempFolder("terminal-bench").empty()) fail("no temporary folder of the run's own");
    bench::endRunOnFailedCheck(stopRun);
    // Stored records of this run only, as in the end-to-end tests.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    ProbeApp app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("terminal-bench"));
    endRunOnStop(&app);
    if (mode == "lobby") {
        Run run(app, 1.0);
        bench::report(run.go(argc > 2 ? std::max(100, std::atoi(argv[2])) : 20000));
        return 0;
    }
    if (mode == "history") {
        Run run(app, 1.0);
        bench::report(run.histories());
        return 0;
    }
    if (mode == "info") {
        Run run(app, 1.0);
        bench::report(run.go(0, true, argc > 2 ? std::max(0, std::atoi(argv[2])) : 10000));
        return 0;
    }
    if (mode == "wheel") {
        if (argc < 5) return 2;
        Run run(app, 1.0);
        bench::report(run.wheel(argv[2], argv[3], argv[4], argc > 5 ? std::max(1, std::atoi(argv[5])) : 2));
        return 0;
    }
    if (mode == "countdown") {
        if (argc < 4) return 2;
        Run run(app, 1.0);
        const int ms = argc > 4 ? std::max(100, std::atoi(argv[4])) : 4000;
        if (argc > 7) {
            bench::report(run.countdown(argv[2], argv[3], ms, std::max(1, std::atoi(argv[5])), argv[6], argv[7]));
        } else {
            bench::report(run.countdown(argv[2], argv[3], ms));
        }
        return 0;
    }
    if (mode == "survey") {
        Run run(app, 1.0);
        bench::report(run.survey(argc > 2 ? std::max(0.1, std::atof(argv[2])) : 1.0, argc > 3 ? argv[3] : ""));
        return 0;
    }
    if (mode == "pages") {
        if (argc < 3) return 2;
        Run run(app, 1.0);
        bench::report(run.pages(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 6));
        return 0;
    }
    if (mode == "spins") {
        Run run(app, 1.0);
        bench::report(run.spins(std::vector<std::string>(argv + 2, argv + argc)));
        return 0;
    }
    if (mode == "afterdraw") {
        if (argc < 3) return 2;
        Run run(app, 1.0);
        bench::report(run.spins(std::vector<std::string>(argv + 3, argv + argc), std::max(100, std::atoi(argv[2]))));
        return 0;
    }
    if (mode != "run") return 2;
    Run run(app, argc > 2 && std::string(argv[2]) == "quick" ? 0.1 : 1.0);
    bench::report(run.go());
    return 0;
}
