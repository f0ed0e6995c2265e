// terminal-sim: the whole terminal on the simulation platform, driven by
// JSON Lines on standard input; events and replies on standard output.
#include <poll.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "line_reader.h"
#include "protocol.h"

namespace {

std::FILE* g_out = nullptr;

// Lines are written into the stream's buffer; it goes out whenever the
// program is about to wait for input (so a driver always has every reply to
// what it sent) and at the end.
void writeLine(const core::Json& j) {
    const std::string line = terminal_sim::outputLine(j);
    std::fwrite(line.data(), 1, line.size(), g_out);
    std::fputc('\n', g_out);
}

std::int64_t monotonicMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Waits until the input can be read. A driver that sends its next command
// as soon as it has read a reply finds the terminal still awake: the input
// is looked at without sleeping for a short while before the terminal
// sleeps on it, so that such a driver's every command is not a wake-up
// across cores (on a loaded machine that wake-up costs more than the
// command). A driver that takes longer (a person, a test that waits) turns
// the looking off until its commands come quickly again, so an idle
// terminal burns nothing.
class InputWait {
public:
    explicit InputWait(int fd) : fd_(fd) {}

    void wait() {
        if (looking_) {
            const std::int64_t until = monotonicMicros() + kLookMicros;
            do {
                if (ready(0)) return;
                // On a machine with more to run than cores, whatever waits
                // (the driver among them) goes first.
                sched_yield();
            } while (monotonicMicros() < until);
            looking_ = false;
        }
        const std::int64_t start = monotonicMicros();
        while (!ready(-1)) {
        }
        looking_ = monotonicMicros() - start < kLookMicros;
    }

private:
    static constexpr std::int64_t kLookMicros = 100;

    // True when a read will not block (input, its end, or an error to read).
    bool ready(int timeoutMs) const {
        pollfd p{fd_, POLLIN, 0};
        const int n = poll(&p, 1, timeoutMs);
        if (n < 0) return errno != EINTR;
        return n > 0;
    }

    int fd_;
    bool looking_ = true;
};

}  // namespace

int main(int argc, char** argv) {
    // The protocol owns standard output; anything else that writes there
    // (a library's stray print) goes to standard error instead.
    const int protocolFd = dup(STDOUT_FILENO);
    if (protocolFd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("terminal-sim");
        return 2;
    }
    g_out = fdopen(protocolFd, "w");
    if (!g_out) {
        std::perror("terminal-sim");
        return 2;
    }
    std::setvbuf(g_out, nullptr, _IOFBF, 1 << 16);

    terminal_sim::Options options;
    std::string error;
    if (!terminal_sim::parseArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "terminal-sim: %s\nusage: terminal-sim [--now 2026-03-05T18:07:30] [--seed 7] [--storage DIR]\n",
                     error.c_str());
        return 2;
    }

    {
        terminal_sim::Session session(options, writeLine);
        session.start();
        terminal_sim::LineReader input(STDIN_FILENO);
        InputWait waiting(STDIN_FILENO);
        std::string line;
        for (;;) {
            if (!input.lineWaiting()) {
                std::fflush(g_out);
                if (!session.finished() && !input.ended()) waiting.wait();
            }
            if (session.finished() || !input.next(line)) break;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            writeLine(session.handleLine(line));
        }
    }
    std::fflush(g_out);
    return 0;
}
