// The lines the headless terminal writes: the leading key first, the others
// in the object's order, each key and value exactly as the JSON library
// writes them (invalid UTF-8 replaced).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol.h"

using core::Json;

namespace {

std::string dumped(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

TEST(OutputLine, KeysAndValuesAreWrittenAsTheLibraryWritesThem) {
    const std::vector<std::string> keys = {"plain", "with \"quote\"", "back\\slash", "tab\there", "line\nend",
                                           "caf\xc3\xa9", "bad \xff byte", "del\x7f", " ", ""};
    for (const std::string& key : keys) {
        Json line{{"event", "x"}, {key, "v\xfe"}, {"z", 1.5}};
        std::string rest;
        for (auto it = line.begin(); it != line.end(); ++it) {
            if (it.key() == "event") continue;
            rest += "," + dumped(Json(it.key())) + ":" + dumped(it.value());
        }
        EXPECT_EQ(terminal_sim::outputLine(line), "{\"event\":\"x\"" + rest + "}") << dumped(Json(key));
    }
}

TEST(OutputLine, LeadingKeysComeFirst) {
    EXPECT_EQ(terminal_sim::outputLine(Json{{"a", 1}, {"error", "e"}, {"ok", false}}), R"({"ok":false,"error":"e","a":1})");
    EXPECT_EQ(terminal_sim::outputLine(Json{{"b", true}, {"a", nullptr}}), R"({"a":null,"b":true})");
    EXPECT_EQ(terminal_sim::outputLine(Json::array({1, "x"})), R"([1,"x"])");
}
