#pragma once
// Splits a text stream into zero-byte-terminated messages: partial messages
// wait for the rest, joined ones come out one by one.
#include <string>
#include <vector>

namespace core {

class FrameSplitter {
public:
    std::vector<std::string> feed(const std::string& bytes);
    void clear() { buffer_.clear(); }
    const std::string& partial() const { return buffer_; }

private:
    std::string buffer_;
};

}  // namespace core
