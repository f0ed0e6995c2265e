/*
 * Builds request URLs and converts name/value fields to and from form text. One encoder serves
 * both uses and differs only in how it writes a blank: "%20" in URLs, "+" in forms. decode
 * reverses either style, and apiUrl takes its number text from shortestDecimal.
 */
#include "core/form.h"

#include "core/dates.h"

namespace core {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

constexpr char kHex[] = "0123456789ABCDEF";

std::string encode(const std::string& text, bool plusForSpace) {
    std::string out;
    out.reserve(text.size() * 3);
    // Bytes are read as unsigned so that the shift below gives an index of 0..15; each byte of a
    // UTF-8 character is escaped by itself, é becoming "%C3%A9".
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else if (plusForSpace && c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A real plus sign arrives as "%2B", because encode escapes it, so a bare one can only
        // mean a blank in text made here.
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;  // a stray '%' stays as it is
        }
    }
    return out;
}

std::string origin(const std::string& host, int port) {
    std::string s = "http://" + host;
    // 80 is the default port for http and is left out.
    if (port != 80) s += ":" + std::to_string(port);
    return s;
}

}  // namespace

std::string percentEncode(const std::string& text) { return encode(text, false); }

std::string formEncode(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // After the first field out holds at least "=", even when name and value are empty, so
        // this test places the separators correctly.
        if (!out.empty()) out += '&';
        out += encode(name, true);
        out += '=';
        out += encode(value, true);
    }
    return out;
}

FormFields formDecode(const std::string& body) {
    FormFields fields;
    std::size_t start = 0;
    if (!body.empty() && body[0] == '?') start = 1;
    // Splitting comes before decoding, so an escaped "&" or "=" stays inside its name or value.
    // Empty pieces are skipped, a piece without "=" gets an empty value, and "a=b=c" splits at the
    // first "=" into "a" and "b=c". When no "&" is left, start moves past the size and ends the
    // loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string piece = body.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t eq = piece.find('=');
            if (eq == std::string::npos)
                fields.emplace_back(decode(piece), "");
            else
                fields.emplace_back(decode(piece.substr(0, eq)), decode(piece.substr(eq + 1)));
        }
        start = end + 1;
    }
    return fields;
}

std::string apiUrl(const std::string& host, int port, const std::string& op, QueryForm form,
                   const std::string& token, double fraction) {
    std::string url = origin(host, port) + "/api/" + op;
    switch (form) {
    case QueryForm::Token: url += "?api_token=" + percentEncode(token); break;
    // The bare number is the whole query, with no name and no token; 0.5 gives "?0.5".
    case QueryForm::Login: url += "?" + shortestDecimal(fraction); break;
    case QueryForm::TokenCacheBreaker:
        url += "?api_token=" + percentEncode(token) + "&cookie=" + shortestDecimal(fraction);
        break;
    }
    return url;
}

// path is appended unescaped and must bring its own leading slash.
std::string hostUrl(const std::string& host, int port, const std::string& path) { return origin(host, port) + path; }

}  // namespace core
