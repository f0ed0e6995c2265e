// The socket's frame splitter: any bytes, in any cut, give back exactly the
// messages they hold (an empty one is no message), and the rest waits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/frame_splitter.h"
#include "fuzz_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets the cuts: chunks of 1 to 16 bytes, or one piece.
    const std::size_t chunk = data[0] % 17;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::string> expected;
    std::size_t from = 0;
    for (std::size_t zero; (zero = bytes.find('\0', from)) != std::string::npos; from = zero + 1)
        if (zero > from) expected.push_back(bytes.substr(from, zero - from));
    const std::string rest = bytes.substr(from);

    core::FrameSplitter splitter;
    std::vector<std::string> got;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = chunk == 0 ? bytes.size() : chunk;
        for (auto& m : splitter.feed(bytes.substr(at, n))) got.push_back(std::move(m));
        at += n;
    }
    if (got != expected) fuzz::finding("the messages are not those the bytes hold");
    if (splitter.partial() != rest) fuzz::finding("what waits is not the bytes after the last zero");
    return 0;
}
