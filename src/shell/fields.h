#pragma once
// Root fields by name, for the headless terminal's `field` command and for
// tests: every session, settings, shared and game field registers itself
// under its own name.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"

namespace shell {

class FieldRegistry {
public:
    void add(const std::string& name, double* v);
    void add(const std::string& name, int* v);
    void add(const std::string& name, std::string* v);
    void add(const std::string& name, bool* v);
    void add(const std::string& name, core::Json* v);
    void add(const std::string& name, std::vector<double>* v);
    void add(const std::string& name, std::vector<std::string>* v);
    // Anything else: a reader that turns the field into JSON.
    void add(const std::string& name, std::function<core::Json()> reader);

    std::optional<core::Json> get(const std::string& name) const;
    bool has(const std::string& name) const { return readers_.count(name) != 0; }
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::function<core::Json()>> readers_;
};

}  // namespace shell
