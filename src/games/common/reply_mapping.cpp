/*
 * Copies fields of a server reply into a game's state, all or nothing. Each builder call adds a
 * step that reads and checks its key through a ReplyReader and returns a write for later. apply()
 * runs the steps first and the writes only if the reader is still ok, so a bad reply leaves the
 * targets untouched. Target pointers are kept in the steps and must stay valid for as long as the
 * mapping is applied.
 */
#include "games/common/reply_mapping.h"

#include <memory>

namespace games::common {

namespace {
// Binds a value already read to its write, so that running the result touches the target but no
// longer the reply.
template <typename T, typename Write>
std::function<void()> writeOf(T v, Write write) {
    return [write = std::move(write), v = std::move(v)] { write(v); };
}
}  // namespace

ReplyMapping& ReplyMapping::number(const std::string& key, double* field) {
    return number(key, [field](double v) { *field = v; });
}

ReplyMapping& ReplyMapping::number(const std::string& key, std::function<void(double)> write) {
    return step([key, write = std::move(write)](core::ReplyReader& r) { return writeOf(r.number(key), write); });
}

ReplyMapping& ReplyMapping::numberOr(const std::string& key, double fallback, std::function<void(double)> write) {
    return step([key, fallback, write = std::move(write)](core::ReplyReader& r) {
        return writeOf(r.numberOr(key, fallback), write);
    });
}

ReplyMapping& ReplyMapping::whole(const std::string& key, int lo, int hi, double* field) {
    return whole(key, lo, hi, [field](double v) { *field = v; });
}

ReplyMapping& ReplyMapping::whole(const std::string& key, int lo, int hi, std::function<void(double)> write) {
    return step([key, lo, hi, write = std::move(write)](core::ReplyReader& r) {
        return writeOf(static_cast<double>(r.whole(key, lo, hi)), write);
    });
}

ReplyMapping& ReplyMapping::list(const std::string& key, core::Json* field,
                                 std::function<bool(const core::Json&)> check) {
    return step([key, field, check = std::move(check)](core::ReplyReader& r) -> std::function<void()> {
        // The shared pointer lets the write move the list out instead of copying it, although the
        // lambda's own captures are const. Such a write is good for one run; a second would store
        // a moved-from value.
        auto v = std::make_shared<core::Json>(r.list(key, check));
        return [field, v] { *field = std::move(*v); };
    });
}

ReplyMapping& ReplyMapping::text(const std::string& key, std::string* field) {
    return step([key, field](core::ReplyReader& r) {
        return writeOf(r.text(key), [field](const std::string& v) { *field = v; });
    });
}

ReplyMapping& ReplyMapping::nextDraw(const std::string& key, NextDrawForm form, std::string* field) {
    return step([key, form, field](core::ReplyReader& r) {
        // The conversion happens while reading, so the write only stores the finished text.
        return writeOf(nextDrawText(r.text(key), form), [field](const std::string& v) { *field = v; });
    });
}

ReplyMapping& ReplyMapping::drawTime(const std::string& lengthKey, double fixedLength, const std::string& goneKey,
                                     std::function<void(double, double)> write) {
    // Captures copies of the keys, since the step outlives this call's arguments.
    return step([=](core::ReplyReader& r) -> std::function<void()> {
        // With a fixed length above zero lengthKey is not read, so the reply may lack it; zero or
        // less takes the length from the reply.
        const double length = fixedLength > 0 ? fixedLength : r.seconds(lengthKey);
        const double gone = r.seconds(goneKey);
        return [write, length, gone] { write(length, gone); };
    });
}

ReplyMapping& ReplyMapping::step(Step read) {
    steps_.push_back(std::move(read));
    return *this;
}

// Steps go on after a failed one, so the returned writes may hold unusable values. Check r.ok()
// before running them.
std::vector<std::function<void()>> ReplyMapping::read(core::ReplyReader& r) const {
    std::vector<std::function<void()>> writes;
    writes.reserve(steps_.size());
    for (const auto& s : steps_) writes.push_back(s(r));
    return writes;
}

bool ReplyMapping::apply(const core::Json& reply) const {
    if (!reply.is_object()) return false;
    core::ReplyReader r(reply);
    auto writes = read(r);
    // If the third of ten steps fails, the other nine write nothing either.
    if (!r.ok()) return false;
    // Writes run in the order the steps were added, so the later of two on one field wins. A step
    // may return an empty function, which is skipped because calling it would throw.
    for (auto& w : writes)
        if (w) w();
    return true;
}

}  // namespace games::common
