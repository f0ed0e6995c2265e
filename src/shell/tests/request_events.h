#pragma once
// The request events of the simulated platform, read the way the server
// would: the operation named in the URL and the form fields sent. Shared by
// the in-process fixtures and the terminal-sim scenarios.
#include <string>

#include "core/json.h"

namespace shell::testing {

// The operation of a request event: "login" for .../api/login?0.42.
inline std::string opOf(const core::Json& request) {
    const std::string url = request.value("url", "");
    const auto at = url.find("/api/");
    if (at == std::string::npos) return {};
    const auto end = url.find('?', at);
    return url.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
}

// A form field of a request event; "<absent>" when it was not sent.
inline std::string fieldOf(const core::Json& request, const std::string& name) {
    for (const auto& f : request.value("fields", core::Json::array()))
        if (f.size() == 2 && f[0] == name) return f[1].get<std::string>();
    return "<absent>";
}

}  // namespace shell::testing
