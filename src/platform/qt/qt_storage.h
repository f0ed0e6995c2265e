#pragma once
// Local storage over QSettings and protected storage over the system keyring.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/platform.h"

class QSettings;
class QObject;

namespace platform::qt {

// One settings group per record.
class QtLocalStorage final : public LocalStorage {
public:
    QtLocalStorage();                                // the user's settings of the terminal
    explicit QtLocalStorage(const std::string& iniFile);  // an INI file (tests)
    ~QtLocalStorage() override;

    std::optional<std::string> get(const std::string& record, const std::string& key) const override;
    void set(const std::string& record, const std::string& key, const std::string& value) override;
    void remove(const std::string& record, const std::string& key) override;
    void flush(const std::string& record) override;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> dump() const override;

    // While held, the file is not written (neither a flush nor the settings'
    // own write from the event loop): reads see every change at once, and
    // release() has them written off the loop, at once. The destructor
    // writes them too.
    void hold();
    void release();

private:
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<QObject> holder_;  // the settings' event filter while held
    bool changedWhileHeld_ = false;
    std::thread writer_;  // the write of what changed while held
};

// Secrets in the system keyring (Secret Service, KWallet ...) under the
// service "draw-terminal", never in a plain-text fallback. The interface is
// synchronous: each call waits for the keyring's answer for at most
// timeoutMs. A keyring that does not answer or reports an error other than
// "no such entry" makes available() false for the rest of the run; then
// reads give nothing and writes store nothing, and the log is told so once
// (the terminal then remembers the user name only).
class QtProtectedStorage final : public ProtectedStorage {
public:
    static constexpr const char* kService = "draw-terminal";
    explicit QtProtectedStorage(int timeoutMs = 3000, Log* log = nullptr);

    bool available() override;
    std::optional<std::string> read(const std::string& name) override;
    bool write(const std::string& name, const std::string& secret) override;
    void remove(const std::string& name) override;
    // The names known to hold a secret in this run (the keyring cannot be
    // listed).
    std::vector<std::string> names() const override;

private:
    void unavailable();

    int timeoutMs_;
    Log* log_;
    bool told_ = false;
    std::optional<bool> available_;
    std::set<std::string> known_;
};

}  // namespace platform::qt
