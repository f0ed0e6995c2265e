/*
 * Resolves functions from shared libraries at run time: moduleSymbol loads the library and looks
 * the symbol up in a table of modules kept between calls, and moduleSymbolOrSay adds the report on
 * failure.
 */
#include "platform/qt/qt_module.h"

#include <QLibrary>
#include <QString>
#include <iostream>
#include <map>
#include <memory>

#include "core/build_config.h"

namespace platform::qt {

void* moduleSymbol(const std::string& module, const char* symbol, std::string* why) {
    // Loaded once each and never unloaded: objects made by a module live
    // until the end of the program.
    static std::map<std::string, std::unique_ptr<QLibrary>> loaded;
    auto& lib = loaded[module];
    // A library that failed to load keeps its entry too, so the load is not tried again: later
    // calls for that module go straight to the isLoaded test.
    if (!lib) {
        lib = std::make_unique<QLibrary>(QString::fromStdString(std::string(build::kModuleDir) + "/lib" + module));
        lib->load();
    }
    if (!lib->isLoaded()) {
        if (why) *why = lib->errorString().toStdString();
        return nullptr;
    }
    void* fn = reinterpret_cast<void*>(lib->resolve(symbol));
    if (!fn && why) *why = lib->errorString().toStdString();
    return fn;
}

void* moduleSymbolOrSay(const std::string& module, const char* symbol, const char* failure) {
    std::string why;
    void* fn = moduleSymbol(module, symbol, &why);
    if (!fn) std::cerr << failure << " (" << why << ")" << std::endl;
    return fn;
}

}  // namespace platform::qt
