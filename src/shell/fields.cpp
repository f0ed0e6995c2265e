/*
 * Keeps a map from field name to a closure that makes JSON on demand. The typed add overloads
 * capture the field's pointer, not its value, so get shows what the field holds at the moment of
 * the call, and the field must live as long as it can be read. Adding a name again replaces its
 * earlier reader.
 */
#include "shell/fields.h"

namespace shell {

void FieldRegistry::add(const std::string& name, double* v) {
    readers_[name] = [v] { return core::Json(*v); };
}
void FieldRegistry::add(const std::string& name, int* v) {
    readers_[name] = [v] { return core::Json(*v); };
}
void FieldRegistry::add(const std::string& name, std::string* v) {
    readers_[name] = [v] { return core::Json(*v); };
}
void FieldRegistry::add(const std::string& name, bool* v) {
    readers_[name] = [v] { return core::Json(*v); };
}
void FieldRegistry::add(const std::string& name, core::Json* v) {
    readers_[name] = [v] { return *v; };
}
void FieldRegistry::add(const std::string& name, std::vector<double>* v) {
    readers_[name] = [v] { return core::Json(*v); };
}
void FieldRegistry::add(const std::string& name, std::vector<std::string>* v) {
    readers_[name] = [v] { return core::Json(*v); };
}
void FieldRegistry::add(const std::string& name, std::function<core::Json()> reader) {
    readers_[name] = std::move(reader);
}

std::optional<core::Json> FieldRegistry::get(const std::string& name) const {
    auto it = readers_.find(name);
    // An unknown name gives nullopt, while a known field holding JSON null still comes back as a
    // value.
    if (it == readers_.end()) return std::nullopt;
    return it->second();
}

std::vector<std::string> FieldRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(readers_.size());
    for (auto& [k, _] : readers_) out.push_back(k);
    return out;
}

}  // namespace shell
