#pragma once
// The login screen (screen 1): its set-up is the start-up and the reset of
// the whole terminal; its form signs the operator in, remembers the user on
// request and carries the terminal id.
#include <optional>
#include <string>
#include <utility>

#include "shell/api.h"

namespace stage { class Control; }

namespace shell {

class TerminalApp;

inline constexpr const char* kRememberRecord = "velmor_remember";
inline constexpr const char* kTerminalIdRecord = "tamsk_lastlogin_remember001";
inline constexpr const char* kDownloadPath = "/downloads/tamskvelmor.apk";

// Texts of the form's message line.
inline constexpr const char* kLoadingText = "Loading ... ";
inline constexpr const char* kUpdateText = "Update the Software.";

class LoginScreen {
public:
    explicit LoginScreen(TerminalApp& app) : app_(app) {}

    void build(stage::Control& root);
    // The set-up of screen 1, run at every showing.
    void setup();

    // A new terminal id: a letter, the clock in ms, a letter, 0-999.
    std::string makeTerminalId();

    // The signed-in user's password was changed: the remembered password,
    // when it is that user's, becomes the new one.
    void passwordChanged(const std::string& password);

private:
    void loginPress();
    void loginReply(const std::string& body);
    void loginFailed();
    void downloadNewVersion();
    void flipRemember();
    void armSubmit();
    void disarmSubmit();

    void saveLoginDetails(const std::string& user, const std::string& password);
    void clearLoginDetails();
    void readLoginDetails();
    void readLastLogin();

    void findCurrentDate();
    void makeSoundBank();

    TerminalApp& app_;
    stage::Control* root_ = nullptr;
    bool quitScheduled_ = false;
    // The name and password typed at a press with the switch on, remembered
    // when that login succeeds.
    std::optional<std::pair<std::string, std::string>> pendingRemember_;
};

}  // namespace shell
