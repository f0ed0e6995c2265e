/*
 * Cuts the buffered stream at zero bytes and keeps the unended tail for the next feed.
 */
#include "core/frame_splitter.h"

namespace core {

std::vector<std::string> FrameSplitter::feed(const std::string& bytes) {
    std::vector<std::string> out;
    buffer_ += bytes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t zero = buffer_.find('\0', start);
        if (zero == std::string::npos) break;
        // Back-to-back zero bytes give no empty message.
        if (zero > start) out.push_back(buffer_.substr(start, zero - start));
        start = zero + 1;
    }
    buffer_.erase(0, start);
    return out;
}

}  // namespace core
