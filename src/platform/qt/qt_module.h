#pragma once
// The parts of the Qt platform that pull in large libraries of their own
// (Qt Multimedia with its audio back end, Qt Print Support) are modules the
// terminal loads on first use, so that none of it is loaded, relocated or
// kept in memory before the login screen is drawn.
#include <string>

namespace platform::qt {

// The address of symbol in the module of that name (the shared library
// lib<module>.so in the build's module folder), loaded on the first call and
// kept until the program ends; nullptr when it cannot be loaded or lacks the
// symbol (why is then set).
void* moduleSymbol(const std::string& module, const char* symbol, std::string* why = nullptr);

// The same as a function of type Fn; when it is null, "<failure> (<why>)"
// is said on the error stream.
void* moduleSymbolOrSay(const std::string& module, const char* symbol, const char* failure);
template <typename Fn>
Fn moduleFunction(const std::string& module, const char* symbol, const char* failure) {
    return reinterpret_cast<Fn>(moduleSymbolOrSay(module, symbol, failure));
}

}  // namespace platform::qt
