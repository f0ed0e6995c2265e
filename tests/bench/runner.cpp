// The benchmark: runs the bare Qt app and the terminal side by side, several
// times each, and prints every figure with its baseline, the ratio, the goal
// and the noise it measured (half the spread of the runs). Exits 1 when a
// goal is missed by more than that noise, 2 when a program failed.
//   bench_runner BUILD_DIR [--runs N] [--pairs N]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "own_temp.h"

namespace {

using Json = nlohmann::json;

// The clock the programs' own monotonicMs() reads, so a time passed through BENCH_T0_NS can be
// compared inside them.
double monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

std::string g_build;
std::string g_platform;  // QT_QPA_PLATFORM of every program

// Runs a program of the build with BENCH_T0_NS set just before it starts,
// and returns the figures of its "BENCH " line (null when it failed).
Json runProgram(const std::vector<std::string>& args, int timeoutS) {
    int out[2];
    if (pipe(out) != 0) return nullptr;
    // The pointers lead into args, which outlives the call; the null at the end is what tells
    // execv where the list stops.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return nullptr;
    if (pid == 0) {
        // Set after the fork, so the runner's own environment stays as it was; TMPDIR, set earlier
        // in main by ownTempFolder, is inherited.
        setenv("QT_QPA_PLATFORM", g_platform.c_str(), 1);
        char now[32];
        // Whole nanoseconds, read after the fork: the fork isn't part of the start-up time,
        // loading the program is.
        std::snprintf(now, sizeof now, "%.0f", monotonicNs());
        setenv("BENCH_T0_NS", now, 1);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        // Reached when execv fails; status 127 then counts as a failed program below. _exit leaves
        // the output buffers copied from the runner unflushed, which would otherwise be written
        // twice.
        _exit(127);
    }
    // Without this the runner would itself hold a writing end, and read would not report the end
    // of the output once the program is gone.
    close(out[1]);
    std::string text;
    const double deadline = monotonicNs() + timeoutS * 1e9;
    for (;;) {
        const double left = (deadline - monotonicNs()) / 1e6;
        if (left <= 0) {
            // The wait below reaps the killed program, whose status isn't a normal exit, so the
            // call returns null.
            kill(pid, SIGKILL);
            std::fprintf(stderr, "bench: %s took longer than %d s\n", args[0].c_str(), timeoutS);
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        // Woken at least once a second; a wait without output and an interrupted one both go back
        // to look at the deadline.
        if (poll(&p, 1, static_cast<int>(std::min(left, 1000.0))) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    // The last match, so that other lines printed earlier do not matter, even if they hold the
    // same word.
    const std::size_t at = text.rfind("BENCH ");
    // A figures line isn't enough: a program that wrote it and then died or returned another
    // status counts as failed.
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0 || at == std::string::npos) {
        std::fprintf(stderr, "bench: %s failed; it wrote:\n%s\n", args[0].c_str(), text.c_str());
        return nullptr;
    }
    const std::size_t end = text.find('\n', at);
    // Skips the six characters of the line's mark and parses to the line's end. With exceptions
    // off, bad JSON gives a discarded value, which is no object, so it ends as null like a line
    // without figures.
    Json j = Json::parse(text.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6), nullptr,
                         false);
    return j.is_object() ? j["figures"] : Json();
}

std::string bin(const std::string& rel) { return g_build + "/" + rel; }

// ---------------------------------------------------------------- statistics

struct Stat {
    // NAN stands for nothing measured: it prints as n/a and fails a goal.
    double median = NAN, noise = 0;
    int n = 0;
};

// 5, 4 and 6 give a median of 5 and a noise of 1; 4, 5, 7 and 8 give 6 and 2. A single value has a
// noise of 0, and an empty list leaves the median at NAN. Non-finite values go first, since NAN
// would break the sort's order.
Stat statOf(std::vector<double> v) {
    Stat s;
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return !std::isfinite(x); }), v.end());
    s.n = static_cast<int>(v.size());
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    s.median = v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
    s.noise = (v.back() - v.front()) / 2;
    return s;
}

// Null runs, missing keys and values that aren't numbers are skipped, so the list can be shorter
// than runs, down to empty. contains() has to come before the lookup: on a const object [] needs
// the key to exist.
std::vector<double> column(const std::vector<Json>& runs, const std::string& key) {
    std::vector<double> v;
    for (const auto& r : runs)
        if (r.is_object() && r.contains(key) && r[key].is_number()) v.push_back(r[key].get<double>());
    return v;
}

// ---------------------------------------------------------------- the table

struct Row {
    // The rows in main fill these fields by position, so a new one belongs at the end.
    std::string what;
    Stat value;
    std::string unit;
    std::optional<Stat> baseline;  // the bare app's figure, where there is one
    std::optional<Stat> ratio;     // value / baseline, pair by pair where paired
    double goal = NAN;             // the bound on the judged figure
    bool goalOnRatio = false;      // the goal bounds the ratio, not the value
    bool absolute = false;         // the goal bounds the value's magnitude
};

std::string num(double v, int decimals = 2) {
    if (!std::isfinite(v)) return "n/a";
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// About three significant digits: 123.4 prints as 123, 12.34 as 12.3, 1.234 as 1.23 and 0.0123 as
// 0.012.
int decimalsFor(double v) {
    const double a = std::fabs(v);
    return a >= 100 ? 0 : a >= 10 ? 1 : a >= 0.1 ? 2 : 3;
}

std::string withNoise(const Stat& s, const std::string& unit) {
    if (!std::isfinite(s.median)) return "n/a";
    const int d = decimalsFor(s.median);
    // The noise may take more decimals than the figure, so that a small one doesn't print as
    // nought: 12.3 with a noise of 0.04 becomes 12.3 and 0.040.
    return num(s.median, d) + unit + " ±" + num(s.noise, std::max(d, decimalsFor(s.noise)));
}

// Prints the table; returns the number of goals missed beyond the noise.
int printTable(const std::vector<Row>& rows) {
    std::printf("%-46s %-20s %-18s %-16s %-10s %s\n", "figure", "measured", "baseline (bare)", "ratio", "goal",
                "verdict");
    int missed = 0;
    for (const Row& r : rows) {
        const Stat& judged = r.goalOnRatio && r.ratio ? *r.ratio : r.value;
        std::string verdict = "-";
        // A row without a finite goal is there for information: its verdict stays a dash and it is
        // not counted.
        if (std::isfinite(r.goal)) {
            const double v = r.absolute ? std::fabs(judged.median) : judged.median;
            // Tested first because NAN fails both comparisons below; a figure that is lacking
            // counts as a miss, so a gap can't pass for a goal met.
            if (!std::isfinite(v)) {
                verdict = "NOT MEASURED";
                ++missed;
            } else if (v <= r.goal) {
                verdict = "met";
            } else if (v <= r.goal + judged.noise) {
                // With a goal of 1.0, a median of 1.2 passes here when the noise is 0.3 and is
                // missed when it is 0.1.
                verdict = "met within noise";
            } else {
                verdict = "MISSED";
                ++missed;
            }
        }
        std::string goal = "-";
        if (std::isfinite(r.goal))
            goal = (r.absolute ? "|x| <= " : "<= ") + num(r.goal, decimalsFor(r.goal)) + (r.goalOnRatio ? "x" : r.unit);
        std::printf("%-46s %-20s %-18s %-16s %-10s %s\n", r.what.c_str(), withNoise(r.value, r.unit).c_str(),
                    r.baseline ? withNoise(*r.baseline, r.unit).c_str() : "-",
                    r.ratio ? withNoise(*r.ratio, "x").c_str() : "-", goal.c_str(), verdict.c_str());
    }
    return missed;
}

// Divides by position and leaves out a baseline of 0 or less. Taking the median of such quotients
// lets a slow moment that hit both programs of a pair cancel out: 300 over 100 and 330 over 110
// are both 3.
std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (b[i] > 0) r.push_back(a[i] / b[i]);
    return r;
}

// The screen's configuration, in the folder given (the run's own).
std::string writeScreenConfig(const std::string& folder) {
    std::string pattern = folder + "/screen-XXXXXX";
    // mkstemp writes the chosen name over the Xs in place, so path, which points into pattern, is
    // the file's real name afterwards.
    char* path = pattern.data();
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    const std::string cfg =
        R"({"synchronousWindowSystemEvents":false,"windowFrameMargins":false,)"
        R"("screens":[{"name":"bench","x":0,"y":0,"width":1280,"height":720,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    const bool ok = write(fd, cfg.data(), cfg.size()) == static_cast<ssize_t>(cfg.size());
    close(fd);
    return ok ? path : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_runner BUILD_DIR [--runs N] [--pairs N]\n");
        return 2;
    }
    g_build = argv[1];
    int runs = 3, pairs = 9;
    // Options come in pairs: an unknown one is passed over with its value, and a last one without
    // a value is ignored. atoi gives 0 for words, which max raises to 1.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--pairs")) pairs = std::max(1, std::atoi(argv[i + 1]));
    }
    // The run's own temporary folder, the programs' own under it: nothing of
    // the run is left in the system's once it ends, however it ends.
    const std::string folder = bench::ownTempFolder("terminal-bench-run");
    if (folder.empty()) {
        std::fprintf(stderr, "bench: no temporary folder of the run's own\n");
        return 2;
    }
    const std::string screen = writeScreenConfig(folder);
    if (screen.empty()) return 2;
    // Has to be set before the first runProgram, whose child puts it in the program's environment.
    g_platform = "offscreen:configfile=" + screen;
    const std::string bare = bin("tests/bench/bench_bare_view");
    const std::string terminal = bin("tests/bench/bench_terminal");
    const std::string terminalStart = bin("tests/bench/bench_terminal_start");
    const std::string simDay = bin("tests/bench/bench_sim_day");
    const std::string sim = bin("tools/terminal-sim/terminal-sim");
    bool failed = false;
    // Notes a failure without stopping, so the remaining figures are still gathered and printed;
    // it is one of the things that make main return 2 at the end.
    auto need = [&](const Json& j) {
        if (j.is_null()) failed = true;
        return j;
    };

    // Start-up and memory, pair by pair, the order turning each pair.
    std::fprintf(stderr, "bench: start-up, %d pairs\n", pairs);
    std::vector<Json> barePaint, termPaint;
    for (int i = 0; i < pairs; ++i) {
        // Even turns start the bare app first and odd ones the terminal, so a warm cache or a
        // drifting machine doesn't favour one side. Nine pairs give five and four.
        if (i % 2) {
            termPaint.push_back(need(runProgram({terminalStart}, 60)));
            barePaint.push_back(need(runProgram({bare, "paint"}, 60)));
        } else {
            barePaint.push_back(need(runProgram({bare, "paint"}, 60)));
            termPaint.push_back(need(runProgram({terminalStart}, 60)));
        }
    }
    std::vector<Json> bareIdle, bareFrames, runsOut, days, spinsOut;
    // The clock faces' countdowns: a game's screen entered as its draw begins.
    std::vector<Json> jokerClock, izezClock;
    for (int i = 0; i < runs; ++i) {
        std::fprintf(stderr, "bench: run %d of %d (about 6 minutes)\n", i + 1, runs);
        bareIdle.push_back(need(runProgram({bare, "idle", "10000"}, 60)));
        bareFrames.push_back(need(runProgram({bare, "frames", "3000"}, 60)));
        runsOut.push_back(need(runProgram({terminal, "run"}, 600)));
        spinsOut.push_back(need(runProgram({terminal, "spins"}, 600)));
        days.push_back(need(runProgram({simDay, sim}, 300)));
        jokerClock.push_back(need(runProgram({terminal, "countdown", "Zorla_Pakkojoker", "86"}, 120)));
        izezClock.push_back(need(runProgram({terminal, "countdown", "Zorla_sixteenCard", "87"}, 120)));
    }
    // The wheel games' countdowns after a draw with a bonus, once (about
    // three minutes): what the stop leaves playing (lights, coins, glows).
    std::fprintf(stderr, "bench: the countdowns after a draw (about three minutes)\n");
    const Json afterDraw = need(runProgram(
        {terminal, "afterdraw", "3000", "single_chance", "double_chance", "pakko_joker", "sixteen_card"}, 400));
    // Their baseline: the bare app putting down as many pixels a frame, 30
    // times a second, from changes kept as the terminal's are (three runs
    // each, about forty seconds): what Qt, its loop and those pixels alone
    // cost.
    const std::vector<std::string> afterGames = {"single_chance", "double_chance", "pakko_joker", "sixteen_card"};
    // A game gets an entry here only when its baseline was run; the after-draw rows below tell by
    // that which baseline to use.
    std::map<std::string, std::vector<Json>> barePuts;
    for (const auto& key : afterGames) {
        const std::string k = "after_" + key + "_pixels";
        if (!afterDraw.is_object() || !afterDraw.contains(k) || !afterDraw[k].is_number()) continue;
        const long pixels = std::lround(afterDraw[k].get<double>());
        // A count that rounds to 0 runs nothing and, as barePuts[key] isn't touched, adds no
        // entry.
        for (int i = 0; i < 3 && pixels > 0; ++i)
            barePuts[key].push_back(need(runProgram({bare, "put", "3000", std::to_string(pixels)}, 60)));
    }
    // The other screens, once (about a minute): their worst frame and idle.
    std::fprintf(stderr, "bench: the other screens (about a minute)\n");
    const Json survey = need(runProgram({terminal, "survey"}, 300));
    for (const auto* set : {&barePaint, &termPaint, &bareIdle, &bareFrames, &runsOut})
        for (const Json& j : *set)
            if (j.is_object() && j.contains("screen_ok") && !j["screen_ok"].get<bool>()) {
                std::fprintf(stderr, "bench: the offscreen screen is not 1280x720\n");
                failed = true;
            }
    // Here a missing screen_ok counts as wrong, as a missing same_output does below.
    if (survey.is_object() && !survey.value("screen_ok", false)) {
        std::fprintf(stderr, "bench: the offscreen screen is not 1280x720\n");
        failed = true;
    }
    for (const Json& d : days)
        if (d.is_object() && !d.value("same_output", false)) {
            std::fprintf(stderr, "bench: terminal-sim wrote other lines when fed from a file\n");
            failed = true;
        }

    std::vector<Row> rows;
    auto col = [&](const std::vector<Json>& set, const std::string& k) { return column(set, k); };
    {
        const auto a = col(termPaint, "first_paint_ms"), b = col(barePaint, "first_paint_ms");
        // The goal of 1.5 bounds the ratio: the terminal may take half as long again as the bare
        // app.
        rows.push_back({"start to first paint of the login screen", statOf(a), " ms", statOf(b), statOf(ratios(a, b)),
                        1.5, true});
    }
    {
        const auto a = col(termPaint, "peak_mib"), b = col(barePaint, "peak_mib");
        rows.push_back({"peak memory at the login screen", statOf(a), " MiB", statOf(b), statOf(ratios(a, b)), 1.5,
                        true});
    }
    // Shared by the CPU rows as their baseline, for comparison alone: their goals bound the
    // percentage itself.
    const Stat bareCpu = statOf(col(bareIdle, "idle_cpu"));
    auto cpuRow = [&](const std::string& what, const std::string& key, double goal,
                      const std::vector<Json>* set = nullptr) {
        rows.push_back({what, statOf(col(set ? *set : runsOut, key)), " %", bareCpu, std::nullopt, goal});
    };
    cpuRow("idle CPU: login screen (caret blinking)", "login_cpu", NAN);
    cpuRow("idle CPU: lobby, strip scrolling (20 s)", "lobby_cpu", 1.0);
    cpuRow("idle CPU: game screen counting down", "countdown_cpu", 0.5);
    cpuRow("idle CPU: Pakko Joker counting down", "countdown_cpu", 0.5, &jokerClock);
    cpuRow("idle CPU: Zevivav Izez counting down", "countdown_cpu", 0.5, &izezClock);
    cpuRow("idle CPU: info page, no ticket", "info_0_cpu", 0.5);
    cpuRow("idle CPU: info page after 10,000 tickets", "info_10000_cpu", 0.5);
    const Stat bareFrame = statOf(col(bareFrames, "frame_ms"));
    auto frameRow = [&](const std::string& what, const std::string& key, const std::vector<Json>* set = nullptr) {
        const Stat v = statOf(col(set ? *set : runsOut, key));
        std::optional<Stat> ratio;
        // A ratio of medians, with the noise taken from the terminal's spread alone: 8 ms with a
        // noise of 1 over a bare 2 ms gives 4 and 0.5. The goal of 4.0 is in milliseconds and does
        // not bound this ratio. NAN fails the test too, so without a bare figure there is no
        // ratio.
        if (bareFrame.median > 0) ratio = Stat{v.median / bareFrame.median, v.noise / bareFrame.median, v.n};
        rows.push_back({what, v, " ms", bareFrame, ratio, 4.0});
    };
    frameRow("busiest frame: login screen", "login_frame_ms");
    frameRow("busiest frame: lobby", "lobby_frame_ms");
    frameRow("busiest frame: game counting down", "countdown_frame_ms");
    frameRow("busiest frame: game spinning", "spin_frame_ms");
    frameRow("busiest frame: info page, no ticket", "info_0_frame_ms");
    frameRow("busiest frame: info page, 10,000 rows", "info_10000_frame_ms");
    frameRow("busiest frame: info grid of 10,000 scrolled", "info_10000_scroll_frame_ms");
    frameRow("busiest frame: game counting down, 10,000", "countdown_10000_frame_ms");
    frameRow("busiest frame: game spinning, 10,000 rows", "spin_10000_frame_ms");
    frameRow("busiest frame: Pakko Joker counting down", "countdown_frame_ms", &jokerClock);
    frameRow("busiest frame: Zevivav Izez counting down", "countdown_frame_ms", &izezClock);
    frameRow("busiest frame: Double Chance spinning", "spin_double_chance_frame_ms", &spinsOut);
    frameRow("busiest frame: Pakko Joker spinning", "spin_pakko_joker_frame_ms", &spinsOut);
    frameRow("busiest frame: Zevivav Izez spinning", "spin_sixteen_card_frame_ms", &spinsOut);
    frameRow("busiest frame: Dizur-idi Zoza spinning", "spin_cards_52_frame_ms", &spinsOut);
    {
        // One survey: its figures come with no noise of their own.
        const std::vector<Json> once = {survey};
        // Puts the name of the screen behind the worst figure into the row's title, a question
        // mark when the survey gave none.
        auto worst = [&](const std::string& what, const std::string& key) {
            const std::string name = survey.is_object() && survey.contains(key) && survey[key].is_string()
                                         ? survey[key].get<std::string>()
                                         : std::string("?");
            return what + " (worst: " + name + ")";
        };
        const Stat frame = statOf(col(once, "survey_frame_ms"));
        std::optional<Stat> ratio;
        if (bareFrame.median > 0) ratio = Stat{frame.median / bareFrame.median, 0, frame.n};
        rows.push_back({worst("busiest frame: other screens", "survey_frame_name"), frame, " ms", bareFrame, ratio, 4.0});
        rows.push_back({worst("idle CPU: other screens", "survey_cpu_name"), statOf(col(once, "survey_cpu")), " %",
                        bareCpu, std::nullopt, 0.5});
        // (The lobby's strip runs on beside a panel over the lobby: the lobby's goal.)
        rows.push_back({worst("idle CPU: lobby panels", "survey_lobby_cpu_name"),
                        statOf(col(once, "survey_lobby_cpu")), " %", bareCpu, std::nullopt, 1.0});
    }
    {
        // One run: its figures come with no noise of their own.
        const std::vector<Json> once = {afterDraw};
        // The second of each pair has to match afterGames, from which barePuts takes its keys, and
        // the names of the figures in afterDraw.
        const std::pair<const char*, const char*> games[] = {{"Vidada Zuradi", "single_chance"},
                                                             {"Double Chance", "double_chance"},
                                                             {"Pakko Joker", "pakko_joker"},
                                                             {"Zevivav Izez", "sixteen_card"}};
        for (const auto& [name, key] : games) {
            const std::string k = std::string("after_") + key;
            // (Against the bare app putting down as many pixels a frame, where
            // the countdown put any down; else against its idle.)
            const auto put = barePuts.find(key);
            const Stat value = statOf(col(once, k + "_cpu"));
            // cpuRatio starts empty and stays so against the idle baseline; it is worked out just
            // where the bare app put down pixels.
            std::optional<Stat> base = bareCpu, cpuRatio;
            if (put != barePuts.end()) {
                base = statOf(col(put->second, "put_cpu"));
                if (base->median > 0) cpuRatio = Stat{value.median / base->median, 0, value.n};
            }
            rows.push_back({std::string("idle CPU: ") + name + " counting down after a draw", value, " %", base,
                            cpuRatio, 0.5});
            const Stat frame = statOf(col(once, k + "_frame_ms"));
            std::optional<Stat> ratio;
            if (bareFrame.median > 0) ratio = Stat{frame.median / bareFrame.median, 0, frame.n};
            rows.push_back({std::string("busiest frame: ") + name + " counting down after a draw", frame, " ms",
                            bareFrame, ratio, 4.0});
        }
    }
    rows.push_back({"view refresh, nothing changed, no row", statOf(col(runsOut, "refresh_0_ms")), " ms", std::nullopt,
                    std::nullopt, 0.05});
    rows.push_back({"view refresh, nothing changed, 10,000 rows", statOf(col(runsOut, "refresh_10000_ms")), " ms",
                    std::nullopt, std::nullopt, 0.05});
    {
        const auto a = col(runsOut, "history_10000_shown_ms"), b = col(runsOut, "history_10000_parse_ms");
        // Parsing alone is the baseline, so the goal leaves twice that time for showing the rows.
        rows.push_back({"10,000-ticket reply parsed and shown", statOf(a), " ms", statOf(b), statOf(ratios(a, b)), 3.0,
                        true});
        const auto c = col(runsOut, "history_1000_shown_ms"), d = col(runsOut, "history_1000_parse_ms");
        rows.push_back({"1,000-ticket reply parsed and shown", statOf(c), " ms", statOf(d), statOf(ratios(c, d))});
        // Linear: the cost of a ticket at 10,000 against its cost at 1,000.
        std::vector<double> perRow;
        // 120 ms for 10,000 and 10 ms for 1,000 make 0.012 over 0.010, a factor of 1.2, within the
        // goal of 1.5; a cost growing with the square would give about 10.
        for (std::size_t i = 0; i < std::min(a.size(), c.size()); ++i)
            if (c[i] > 0) perRow.push_back((a[i] / 10000) / (c[i] / 1000));
        rows.push_back({"  cost a ticket, 10,000 against 1,000", statOf(perRow), "x", std::nullopt, std::nullopt, 1.5});
    }
    {
        std::vector<double> file, line;
        for (double v : col(days, "from_file_ms")) file.push_back(v / 1000);
        for (double v : col(days, "line_by_line_ms")) line.push_back(v / 1000);
        rows.push_back({"a day of 960 draws via terminal-sim, from a file", statOf(file), " s", std::nullopt,
                        std::nullopt, 1.0});
        rows.push_back({"a day of 960 draws via terminal-sim, line by line", statOf(line), " s", std::nullopt,
                        std::nullopt, 3.0});
    }
    {
        // The error has a sign: a median of -12 misses the goal of 10 as 12 does, noise aside,
        // which is why absolute is set.
        Row r{"a draw's last tick against its due time", statOf(col(runsOut, "last_tick_error_ms")), " ms",
              std::nullopt, std::nullopt, 10.0};
        r.absolute = true;
        rows.push_back(r);
    }
    std::printf("offscreen 1280x720, software raster; %d start-up pairs, %d runs; noise: half the spread of the runs\n",
                pairs, runs);
    const int missed = printTable(rows);
    // A failure outranks the goals: status 2 even when the figures at hand all met theirs.
    if (failed) {
        std::printf("bench: a program failed (see above); the table is incomplete\n");
        return 2;
    }
    // The second format has no place for the number; printf ignores the extra argument.
    std::printf(missed ? "bench: %d goal(s) missed\n" : "bench: every goal met\n", missed);
    return missed ? 1 : 0;
}
