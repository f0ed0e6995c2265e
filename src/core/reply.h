#pragma once
// Reading the keys of one reply of the game server. A key is read in the
// form its field needs; a key that is missing or not of that form marks the
// whole reply unreadable (ok() false), so that callers read every key
// first and write their fields only when the reply was readable.
#include <functional>
#include <optional>
#include <string>

#include "core/json.h"

namespace core {

// The seconds a reply may name (a draw length, the seconds gone in a draw,
// a time fix): any other number makes the reply unreadable.
inline constexpr double kMaxReplySeconds = 86400;

class ReplyReader {
public:
    explicit ReplyReader(const Json& reply) : reply_(reply) {}

    // True when the key is there with a value (not null).
    bool given(const std::string& key) const;

    // A number (or text holding one).
    double number(const std::string& key);
    // A number the reply may leave out (or send as null): fallback then.
    double numberOr(const std::string& key, double fallback);
    // A whole number within lo..hi.
    int whole(const std::string& key, int lo, int hi);
    // Seconds within -kMaxReplySeconds..kMaxReplySeconds.
    double seconds(const std::string& key);
    // Text (a number as its decimal text); null reads as empty text.
    std::string text(const std::string& key);
    // A JSON array whose entries `check` accepts, when one is given.
    Json list(const std::string& key, const std::function<bool(const Json&)>& check = {});

    bool ok() const { return ok_; }
    void refuse() { ok_ = false; }

private:
    const Json& reply_;
    bool ok_ = true;
};

// A list check: every entry is null or a whole number within lo..hi.
std::function<bool(const Json&)> wholesWithin(int lo, int hi);

}  // namespace core
