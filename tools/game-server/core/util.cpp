/*
 * Text, calendar and JSON helpers for the server's requests, replies and log. Form text is split
 * into fields and percent-decoded, and text bound for HTML is escaped. Times are epoch seconds
 * read in the process's local time zone, so formatting, day parsing and day boundaries agree with
 * each other. Masking replaces values by field name before they are written out. The functions
 * share no state; unparsable days and numbers come back as an empty optional.
 */
#include "util.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace gs {

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::tm localTm(int64_t epochSeconds) {
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}
}  // namespace

// A '%' without two hex digits after it stays as it is: "%41" gives "A", while "%4" and "%zz" come
// out unchanged.
std::string percentDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size()) {
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

// Splits before decoding, so an encoded "%26" or "%3D" stays inside its value. A name without '='
// gets an empty value, and a repeated name keeps its last one.
Fields parseForm(const std::string& body) {
  Fields fields;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    std::string pair = body.substr(start, end - start);
    if (!pair.empty()) {
      size_t eq = pair.find('=');
      std::string name = percentDecode(eq == std::string::npos ? pair : pair.substr(0, eq));
      std::string value = eq == std::string::npos ? std::string() : percentDecode(pair.substr(eq + 1));
      fields[name] = value;
    }
    start = end + 1;
  }
  return fields;
}

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string formatDateTime(int64_t epochSeconds) {
  std::tm tm = localTm(epochSeconds);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// The cuts rely on the fixed layout "2024-03-05 07:08:09": characters 0-9 are the date, 11-15 the
// hour and minute.
std::string formatDate(int64_t epochSeconds) { return formatDateTime(epochSeconds).substr(0, 10); }

std::string formatHourMinute(int64_t epochSeconds) { return formatDateTime(epochSeconds).substr(11, 5); }

// Takes YYYY-MM-DD or YYYY/MM/DD, with the same separator twice, and returns that day's local
// midnight.
std::optional<int64_t> parseDay(const std::string& text) {
  if (text.size() != 10) return std::nullopt;
  char sep = text[4];
  if ((sep != '-' && sep != '/') || text[7] != sep) return std::nullopt;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  int year = std::stoi(text.substr(0, 4));
  int month = std::stoi(text.substr(5, 2));
  int day = std::stoi(text.substr(8, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // Lets mktime work out whether daylight saving applies on that date; a fixed 0 could shift the
  // result by an hour.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  if (tm.tm_mday != day) return std::nullopt;  // 31 of a 30-day month rolled over
  return static_cast<int64_t>(t);
}

int64_t startOfDay(int64_t epochSeconds) {
  std::tm tm = localTm(epochSeconds);
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

// Expects a local midnight. 36 hours later is about noon of the next day, even when a clock change
// makes the day 23 or 25 hours long, and startOfDay cuts that back to midnight.
int64_t startOfNextDay(int64_t dayStart) { return startOfDay(dayStart + 36 * 3600); }

bool isSecretName(const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("password") != std::string::npos || lower.find("token") != std::string::npos;
}

// Recurses through objects and arrays; a secret name hides its whole value, even a nested object.
Json maskSecrets(const Json& value) {
  if (value.is_object()) {
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it)
      out[it.key()] = isSecretName(it.key()) ? Json("***") : maskSecrets(it.value());
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& v : value) out.push_back(maskSecrets(v));
    return out;
  }
  return value;
}

Fields maskSecrets(const Fields& fields) {
  Fields out;
  for (const auto& [k, v] : fields) out[k] = isSecretName(k) ? "***" : v;
  return out;
}

// Invalid UTF-8 is replaced, since dump would otherwise throw on it.
std::string jsonLine(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::optional<double> numberOf(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    // strtod on an empty string stops at the terminator, which the check below would accept as 0.
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The whole string must be consumed: "2.5" gives 2.5, "12a" gives nothing.
    if (end && *end == '\0') return d;
  }
  return std::nullopt;
}

}  // namespace gs
