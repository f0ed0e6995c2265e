// terminal-sim: the whole terminal on the simulation platform, driven by
// JSON Lines on standard input; events and replies on standard output.
#include <unistd.h>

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
        std::string line;
        for (;;) {
            if (!input.lineWaiting()) std::fflush(g_out);
            if (session.finished() || !input.next(line)) break;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            writeLine(session.handleLine(line));
        }
    }
    std::fflush(g_out);
    return 0;
}
