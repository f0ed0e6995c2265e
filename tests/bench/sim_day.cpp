// A day of the 0-9 wheel game through terminal-sim: the login, the game, and
// draws of 90 s (a ticket bought at each close, the time fixes, the result,
// the spin and the restart answered as the server would), first driven line
// by line, each command sent when the reply to the one before has come, and
// then the same commands fed from a file in one go. The two runs must write
// the same lines.
//   bench_sim_day TERMINAL_SIM [DRAWS (960)] [FILE: where to keep the commands]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "line_reader.h"
#include "own_temp.h"
#include "games/single_chance/tests/sc_replies.h"
#include "shell/tests/request_events.h"
#include "shell/tests/start_reply.h"

namespace {

using core::Json;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_sim_day: %s\n", why.c_str());
    std::exit(1);
}

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// terminal-sim as a child: stdin from inFd (or a pipe of ours), stdout to a pipe of ours.
class Child {
public:
    Child(const char* program, int inFd) {
        int out[2], in[2] = {-1, -1};
        if (pipe(out) != 0 || (inFd < 0 && pipe(in) != 0)) fail("no pipe");
        pid_ = fork();
        if (pid_ < 0) fail("no fork");
        if (pid_ == 0) {
            dup2(inFd >= 0 ? inFd : in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, STDERR_FILENO);
            for (int fd : {out[0], out[1], in[0], in[1], inFd})
                if (fd > STDERR_FILENO) close(fd);
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
        output_ = std::make_unique<terminal_sim::LineReader>(out_);
        if (inFd < 0) {
            close(in[0]);
            in_ = in[1];
        }
    }
    ~Child() { finish(); }

    void send(const std::string& line) {
        std::string l = line + '\n';
        const char* p = l.data();
        std::size_t left = l.size();
        while (left) {
            const ssize_t n = write(in_, p, left);
            if (n <= 0) fail("terminal-sim took no input");
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // The next line of its output; false at the end.
    bool line(std::string& l) { return output_->next(l); }
    int finish() {
        if (in_ >= 0) close(in_);
        in_ = -1;
        if (pid_ <= 0) return status_;
        int st = 0;
        waitpid(pid_, &st, 0);
        pid_ = -1;
        if (out_ >= 0) close(out_);
        out_ = -1;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return status_;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    int status_ = -1;
    std::unique_ptr<terminal_sim::LineReader> output_;
};

// The driver of the line-by-line run: every command and every line written
// are kept.
class Day {
public:
    // The start-up's events, written before the first command is read, are
    // read with the first command's.
    explicit Day(const char* program) : sim_(program, -1) {}

    // Sends one command and reads to its reply; the requests it made are
    // returned.
    std::vector<Json> send(const Json& cmd) {
        const std::string line = cmd.dump();
        commands_ += line + '\n';
        sim_.send(line);
        std::vector<Json> requests;
        std::string l;
        for (;;) {
            if (!sim_.line(l)) fail("no reply to " + line);
            output_ += l + '\n';
            if (l.rfind("{\"event\":\"request\"", 0) == 0) {
                auto j = core::parseJson(l);
                if (!j) fail("unreadable event " + l);
                requests.push_back(*j);
            } else if (l.rfind("{\"ok\":", 0) == 0) {
                if (l.rfind("{\"ok\":true", 0) != 0) fail(line + " -> " + l);
                if (l.find("\"now_ms\":") != std::string::npos) nowMs_ = core::parseJson(l)->value("now_ms", nowMs_);
                return requests;
            }
        }
    }

    void answer(const Json& request, const Json& body) {
        pending_.push_back(Json{{"cmd", "reply"}, {"id", request["id"]}, {"body", body.dump()}});
    }

    // Sends the answers queued by the last command's requests, and answers
    // what they ask in turn.
    void flushAnswers(const std::function<void(const std::vector<Json>&)>& onRequests) {
        while (!pending_.empty()) {
            Json next = pending_.front();
            pending_.erase(pending_.begin());
            onRequests(send(next));
        }
    }

    std::int64_t now() const { return nowMs_; }
    int finish() {
        send(Json{{"cmd", "quit"}});
        return sim_.finish();
    }
    const std::string& commands() const { return commands_; }
    std::string& output() { return output_; }

private:
    Child sim_;
    std::string commands_, output_;
    std::vector<Json> pending_;
    std::int64_t nowMs_ = 0;
};

constexpr int kDrawSeconds = 90;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) fail("usage: bench_sim_day TERMINAL_SIM [DRAWS]");
    const char* program = argv[1];
    const int draws = argc > 2 ? std::atoi(argv[2]) : 960;
    signal(SIGPIPE, SIG_IGN);
    // The commands' file is in the run's own folder, gone with it.
    const std::string folder = bench::ownTempFolder("bench-sim-day");
    if (folder.empty()) fail("no temporary folder of the run's own");

    // ---- line by line
    const double lineStart = nowMs();
    Day day(program);
    std::int64_t entryMs = 0;
    int restarts = 0, tickets = 0;
    auto secondsGone = [&] { return static_cast<int>(((day.now() - entryMs) / 1000) % kDrawSeconds); };
    std::function<void(const std::vector<Json>&)> serve = [&](const std::vector<Json>& requests) {
        for (const Json& r : requests) {
            const std::string op = shell::testing::opOf(r);
            if (op == "login") {
                day.answer(r, shell::testing::goodLogin("4.0", 17, 1000));
            } else if (op == "credit") {
                day.answer(r, Json{{"status", true}, {"credit", 1000}});
            } else if (op == "start") {
                Json s = sc_test::startReply(restarts == 0 ? 0 : secondsGone());
                s["game_play"] = 4411 + restarts;
                ++restarts;
                day.answer(r, s);
            } else if (op == "time") {
                day.answer(r, Json{{"status", true}, {"seconds", secondsGone()}});
            } else if (op == "bet") {
                ++tickets;
                day.answer(r, Json{{"status", true},
                                   {"unique_id", "T-" + std::to_string(tickets)},
                                   {"play_details", {0, 0, 0, 2, 0, 0, 0, 0, 0, 0}},
                                   {"draw_time", "2026-03-05 10:01:30"},
                                   {"bet_time", "2026-03-05 10:01:20"},
                                   {"total_bet", 2}});
            } else if (op == "win") {
                Json w = sc_test::winReply(restarts % 10, 0, 1, 1000);
                w["game_play"] = 4411 + restarts;
                day.answer(r, w);
            } else {
                fail("unexpected request " + r.dump());
            }
        }
    };
    auto run = [&](const Json& cmd) {
        serve(day.send(cmd));
        day.flushAnswers(serve);
    };
    run(Json{{"cmd", "type"}, {"target", "username_txt"}, {"text", "counter1"}});
    run(Json{{"cmd", "type"}, {"target", "password_txt"}, {"text", "secret"}});
    run(Json{{"cmd", "tap"}, {"target", "submit_btn"}});
    entryMs = day.now();
    run(Json{{"cmd", "tap"}, {"target", "Lobby_Pannel.Zorla_SingleChance"}});
    if (restarts != 1) fail("the game did not start");
    int placed = 0;
    while (restarts <= draws) {
        if (placed < restarts) {
            // A stake of the chip in use on 3: the close second buys it.
            run(Json{{"cmd", "tap"}, {"target", "fortune_bet3"}});
            placed = restarts;
        }
        run(Json{{"cmd", "advance"}, {"ms", 1000}});
        if (day.now() - entryMs > static_cast<std::int64_t>(draws + 2) * kDrawSeconds * 1000)
            fail("the draws did not restart");
    }
    if (day.finish() != 0) fail("terminal-sim failed");
    const double lineMs = nowMs() - lineStart;

    // ---- the same commands from a file
    std::string pattern = folder + "/commands-XXXXXX";
    char* path = pattern.data();
    const int fd = mkstemp(path);
    if (fd < 0) fail("no temporary file");
    const std::string& cmds = day.commands();
    if (write(fd, cmds.data(), cmds.size()) != static_cast<ssize_t>(cmds.size())) fail("cannot write the commands");
    lseek(fd, 0, SEEK_SET);
    const double fileStart = nowMs();
    std::string replay;
    {
        Child fed(program, fd);
        std::string l;
        while (fed.line(l)) replay += l + '\n';
        if (fed.finish() != 0) fail("terminal-sim failed on the file");
    }
    const double fileMs = nowMs() - fileStart;
    close(fd);
    if (argc > 3) {
        if (std::rename(path, argv[3]) != 0) fail(std::string("cannot keep the commands in ") + argv[3]);
    } else {
        unlink(path);
    }

    std::size_t lines = 0;
    for (char c : cmds) lines += c == '\n';
    const Json f{{"line_by_line_ms", lineMs}, {"from_file_ms", fileMs},   {"commands", lines},
                 {"draws", restarts - 1},     {"tickets", tickets},       {"same_output", replay == day.output()}};
    std::cout << "BENCH " << Json{{"figures", f}}.dump() << std::endl;
    return replay == day.output() ? 0 : 1;
}
