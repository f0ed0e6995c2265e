#pragma once
// Form bodies and request addresses.
#include <string>
#include <utility>
#include <vector>

namespace core {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// RFC 3986 percent-encoding of everything but unreserved characters.
std::string percentEncode(const std::string& text);
// application/x-www-form-urlencoded body (UTF-8), fields in the given order.
std::string formEncode(const FormFields& fields);
// Parses a form body or query (used by the simulated server and tests).
FormFields formDecode(const std::string& body);

enum class QueryForm {
    Token,               // ?api_token=<token>
    Login,               // ?<random fraction>
    TokenCacheBreaker,   // ?api_token=<token>&cookie=<random fraction>
};

// "http://" + host [":" port unless 80] + "/api/" + op + query. The token is
// percent-encoded.
std::string apiUrl(const std::string& host, int port, const std::string& op, QueryForm form,
                   const std::string& token, double fraction);
// "http://" + host [":" port unless 80] + path
std::string hostUrl(const std::string& host, int port, const std::string& path);

}  // namespace core
