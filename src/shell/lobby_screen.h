#pragma once
// The lobby (screen 2): user name, balance, the message strip, the four
// pages of game buttons, the balance refresh, the change-password panel,
// the exit and the launch of each game.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/api.h"

namespace stage { class Control; }

namespace shell {

class TerminalApp;
class Game;

// The panel's x on each page: going forward and going back (page 2 has
// two places).
inline constexpr double kPanelForward[5] = {0, 213, -745, -1225, -1675};
inline constexpr double kPanelBack[5] = {0, 213, -265, -1225, -1675};
inline constexpr std::int64_t kSlideMs = 1000;

// The lobby buttons in the order the launch tests them.
extern const std::vector<std::string> kLobbyButtons;

inline constexpr const char* kAllFieldsText = "All fields are required!";
inline constexpr const char* kNotMatchingText = "Password Not Matching!";
inline constexpr const char* kChangedText = "PassWord Changed Successfully";
inline constexpr const char* kChangeErrorText = "Error!!!!";

class LobbyScreen {
public:
    explicit LobbyScreen(TerminalApp& app) : app_(app) {}

    void build(stage::Control& root);
    void setup();
    void launch(Game& game);
    // The message line (why a game was closed, a refused launch).
    void tell(const std::string& text);

private:
    void moveForward();
    void moveBackward();
    void slideTo(double x);
    void balanceCheck();
    void startStrip();

    void openChangePassword();
    void closeChangePassword();
    void changePassword();
    void armChange();

    void startReply(Game& game, const std::string& body);

    TerminalApp& app_;
    stage::Control* root_ = nullptr;
    PressGuard starts_;  // one start request out per game button
};

}  // namespace shell
