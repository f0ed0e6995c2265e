#pragma once
// A file descriptor read in blocks and cut into lines: the headless
// terminal's standard input, and what a driver reads back from it.
#include <unistd.h>

#include <cerrno>
#include <string>

namespace terminal_sim {

class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    // True when a whole line waits in the buffer: next() will not block.
    bool lineWaiting() const { return buf_.find('\n', pos_) != std::string::npos; }
    // True once the input has ended: next() reads no more.
    bool ended() const { return eof_; }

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

}  // namespace terminal_sim
