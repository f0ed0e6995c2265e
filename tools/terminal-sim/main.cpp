// terminal-sim: the whole terminal on the simulation platform, driven by
// JSON Lines on standard input; events and replies on standard output.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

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

// Standard input read in blocks and cut into lines.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    // True when a whole line waits in the buffer: next() will not block.
    bool lineWaiting() const { return buf_.find('\n', pos_) != std::string::npos; }

    // The next line without its end; the last one may lack it. False at
    // the end of input.
    bool next(std::string& line) {
        for (;;) {
            const std::size_t nl = buf_.find('\n', pos_);
            if (nl != std::string::npos) {
                line.assign(buf_, pos_, nl - pos_);
                pos_ = nl + 1;
                return true;
            }
            if (eof_) {
                if (pos_ >= buf_.size()) return false;
                line.assign(buf_, pos_, std::string::npos);
                pos_ = buf_.size();
                return true;
            }
            buf_.erase(0, pos_);
            pos_ = 0;
            char block[65536];
            const ssize_t n = read(fd_, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) eof_ = true;
            else buf_.append(block, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
    std::string buf_;
    std::size_t pos_ = 0;
    bool eof_ = false;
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
        LineReader input(STDIN_FILENO);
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
