#pragma once
// Reading the server's JSON replies: a value as a number or as text, and
// the reply's status. core/reply.h reads a reply's keys on these.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace core {

using Json = nlohmann::json;

// Parses one JSON value; nullopt when the text is not JSON.
std::optional<Json> parseJson(const std::string& text);

// A number may come as a JSON number or as text holding a decimal number
// (blanks around it allowed); anything else is nullopt.
std::optional<double> toNumber(const Json& v);
std::optional<double> numberAt(const Json& obj, const std::string& key);
// A number as a whole number within lo..hi: cut towards zero, then held
// within the bounds (NaN gives lo). The cast never sees a value it cannot
// hold.
int boundedInt(double v, int lo, int hi);

// Text as sent; a number is turned into its shortest decimal text.
std::optional<std::string> toText(const Json& v);
std::optional<std::string> textAt(const Json& obj, const std::string& key);

// status is a success only as the JSON boolean true.
bool statusIsTrue(const Json& reply);
// status is a refusal: the JSON boolean false.
bool statusIsFalse(const Json& reply);
// status given as the text "wait" (the result fetch).
bool statusIsWait(const Json& reply);

}  // namespace core
