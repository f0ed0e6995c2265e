// Small helpers of the simulated game server: form bodies, dates, HTML text
// and the masking of secrets in the request log.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gs {

using Json = nlohmann::json;
using Fields = std::map<std::string, std::string>;

// Decodes "%41+b" as "A b" ('+' is a blank in form bodies). Bad escapes are kept as written.
std::string percentDecode(const std::string& text);

// Parses "a=1&b=two+words" into fields; a later duplicate replaces an earlier one.
Fields parseForm(const std::string& body);

// Escapes &, <, >, " and ' for HTML text and attribute values.
std::string escapeHtml(const std::string& text);

// Local date-time of an epoch second as "YYYY-MM-DD HH:MM:SS".
std::string formatDateTime(int64_t epochSeconds);
// Local "YYYY-MM-DD".
std::string formatDate(int64_t epochSeconds);
// Local "HH:MM".
std::string formatHourMinute(int64_t epochSeconds);

// Parses "YYYY-MM-DD" or "YYYY/MM/DD" (the form the terminals send) into the
// epoch second of that local day's midnight; nothing for any other text.
std::optional<int64_t> parseDay(const std::string& text);
// The epoch second of the local midnight that starts the day holding t.
int64_t startOfDay(int64_t epochSeconds);
// The local midnight that ends the day starting at dayStart (a day of 23 or 25 hours too).
int64_t startOfNextDay(int64_t dayStart);

// True for field or key names that hold a secret: passwords and tokens.
bool isSecretName(const std::string& name);
// A copy of a JSON value in which every secret key's value is "***" (recursively).
Json maskSecrets(const Json& value);
// A copy of fields in which every secret field's value is "***".
Fields maskSecrets(const Fields& fields);

// A JSON value as one line of text. A text that is not valid UTF-8 (a form
// field as a client sent it) is written with replacement characters, never
// refused.
std::string jsonLine(const Json& value);

// The value of a JSON number or of text that is a number as a whole; nothing otherwise.
std::optional<double> numberOf(const Json& value);

}  // namespace gs
