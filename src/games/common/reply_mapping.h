#pragma once
// The one mapping of a reply onto a game's fields: the keys the game reads,
// each with the field it fills, in the order they are read. Every key in a
// mapping is required: a reply without it, or with it in another form than
// its field needs (or out of its range), is unreadable and writes nothing.
// A key the game does not read is never in its mapping, so it is never
// needed. A text key sent as null reads as empty text.
//
// apply() reads the whole reply before it writes anything.
#include <functional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/reply.h"
#include "games/common/clock_text.h"

namespace games::common {

class ReplyMapping {
public:
    // A reading of the game's own: reads its keys from the reader and
    // returns what writes them once the whole reply has been read.
    using Step = std::function<std::function<void()>(core::ReplyReader&)>;

    ReplyMapping& number(const std::string& key, double* field);
    ReplyMapping& number(const std::string& key, std::function<void(double)> write);
    // A number the game's rules let the reply leave out: fallback then.
    ReplyMapping& numberOr(const std::string& key, double fallback, std::function<void(double)> write);
    // A whole number within lo..hi (a digit, a card code, a pose).
    ReplyMapping& whole(const std::string& key, int lo, int hi, double* field);
    ReplyMapping& whole(const std::string& key, int lo, int hi, std::function<void(double)> write);
    // A list, whose entries `check` accepts when one is given.
    ReplyMapping& list(const std::string& key, core::Json* field, std::function<bool(const core::Json&)> check = {});
    ReplyMapping& text(const std::string& key, std::string* field);
    // The next draw's time text in the game's form (the text as sent, or
    // the time of day cut from it).
    ReplyMapping& nextDraw(const std::string& key, NextDrawForm form, std::string* field);
    // The draw's length at lengthKey (none read when fixedLength is above 0)
    // and the seconds already gone at goneKey, as seconds.
    ReplyMapping& drawTime(const std::string& lengthKey, double fixedLength, const std::string& goneKey,
                           std::function<void(double length, double gone)> write);
    ReplyMapping& step(Step read);

    // The writes of every key, read from r (check r.ok() before running them).
    std::vector<std::function<void()>> read(core::ReplyReader& r) const;
    // Reads the whole reply, then writes it; false (nothing written): it is
    // no object, or a key could not be read.
    bool apply(const core::Json& reply) const;

private:
    std::vector<Step> steps_;
};

}  // namespace games::common
