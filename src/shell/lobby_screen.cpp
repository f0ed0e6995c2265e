/*
 * Builds the lobby's controls and runs a visit to it: paging the game buttons, scrolling the
 * message, refreshing the balance, changing the password and starting a game. The build step keeps
 * the root control, and setup, which needs it, fills in the visit's values and binds the handlers.
 * After that, control comes in through button events, tween steps and server replies. The balance
 * and the current page live in TerminalApp, so handlers update them there as well as on the
 * screen. A launch that needs the server is finished in startReply, which picks the next screen or
 * a message.
 */
#include "shell/lobby_screen.h"

#include <algorithm>

#include "shell/controls.h"
#include "shell/terminal_app.h"

namespace shell {

// Each name is used three ways: as the control's name in the panel, as the end of its "lobby/"
// artwork path, and as the key that finds its game. The order here is also the order from left to
// right.
const std::vector<std::string> kLobbyButtons = {
    "Zorla_SingleChance", "Zorla_DoubleChance",     "Zorla_VerizeDovado", "Zorla_VerizeDovadoTimer",
    "Zorla_Pakkojoker",   "Zorla_sixteenCard",      "Zorla_FunRoulette",  "Zorla_AndarBahar",
    "Zorla_American_Roulette", "Zorla_HorseRace",   "Zorla_52Cards",
};

namespace {

using stage::Control;
using stage::Event;
using stage::Kind;

constexpr double kButtonWidth = 210;
constexpr double kButtonHeight = 300;
// Distance between the left edges of neighbouring buttons; with a width of 210 it leaves a gap of
// 30.
constexpr double kButtonStep = 240;
constexpr double kStripWidth = 1280;
constexpr double kStripSpeed = 110;  // design units a second

void setText(Control& c, const std::string& t) {
    c.text = t;
    c.touch();
}

}  // namespace

// Must run before setup, which reads root_. The names given here, joined by dots for nested
// controls, are the paths that the rest of the class looks up, so a rename has to be made in both
// places.
void LobbyScreen::build(Control& root) {
    root_ = &root;
    addArtwork(root, "lobby_bg", "lobby/background", 0, 0, 1280, 720);
    addArtwork(root, "lobby_topbar", "lobby/topbar", 0, 0, 1280, 76);
    addStyled(root, Kind::Text, "user_label", 24, 8, 200, 24, 16, false, false, 0xF2C14E).text = "OPERATOR";
    addStyled(root, Kind::Text, "user_name_txt", 24, 30, 400, 40, 28, true);
    addStyled(root, Kind::Text, "balance_label", 760, 8, 300, 24, 16, false, false, 0xF2C14E).text = "BALANCE (POINTS)";
    addStyled(root, Kind::Text, "balance_txt", 760, 30, 300, 40, 30, true, false, 0xF2C14E);

    Control& strip = addArtwork(root, "mainmarkup", "lobby/strip", 0, 84, kStripWidth, 52);
    // Starts at the strip's right edge, so no text shows until startStrip moves it.
    Control& markup = addArtwork(strip, "markup", "", kStripWidth, 0, 2400, 52);
    addStyled(markup, Kind::Text, "admin_message_txt", 0, 8, 2400, 40, 26, true, false, 0xFFFFFF);

    Control& panel = root.add(Kind::Clip, "Lobby_Pannel").setBounds(kPanelForward[1], 190, 2600, kButtonHeight);
    for (std::size_t i = 0; i < kLobbyButtons.size(); ++i) {
        // Button i stands at 240 * i inside the panel. The third one (i = 2) is at 480, which is
        // 693 on the screen while the panel rests at 213 on page 1.
        addSkinned(panel, Kind::Button, kLobbyButtons[i], "lobby/" + kLobbyButtons[i], kButtonStep * i, 0,
                   kButtonWidth, kButtonHeight);
    }

    // The strip shows between the two paging buttons.
    for (auto [name, x] : {std::pair{"lobby_side_left", 0.0}, std::pair{"lobby_side_right", 1168.0}})
        addArtwork(root, name, std::string("lobby/") + (x == 0 ? "side_left" : "side_right"), x, 180, 112, 320);

    addSkinned(root, Kind::Button, "Btn_Back", "lobby/arrow_back", 16, 290, 84, 110);
    addSkinned(root, Kind::Button, "Btn_Next", "lobby/arrow_next", 1180, 290, 84, 110);

    addStyled(root, Kind::Text, "error_txt", 140, 506, 1000, 40, 26, true, true, 0xF2C14E);

    addSkinned(root, Kind::Clip, "changePwd", "lobby/change_password", 140, 600, 300, 84);
    addSkinned(root, Kind::Clip, "exitFromGame", "lobby/exit", 1000, 600, 240, 84);

    Control& pwd = addSkinned(root, Kind::Clip, "changePwd_bg", "lobby/password_panel", 340, 110, 600, 520);
    pwd.visible = false;
    pwd.preparedHidden = true;  // (its artwork and inputs made while the lobby idles)
    addStyled(pwd, Kind::Text, "password_title", 0, 20, 600, 44, 30, true, true, 0xF2C14E).text = "CHANGE PASSWORD";
    const char* inputs[3] = {"crntpassword", "newpassword", "confirmpassword"};
    const char* labels[3] = {"Current Password", "New Password", "Confirm New Password"};
    // Rows are 100 apart: the last field (i = 2) runs from y 310 to 366, which leaves room for the
    // message line at 390.
    for (int i = 0; i < 3; ++i) {
        addStyled(pwd, Kind::Text, std::string(inputs[i]) + "_label", 60, 80 + i * 100, 480, 28, 20).text = labels[i];
        Control& in = addStyled(pwd, Kind::Input, inputs[i], 60, 110 + i * 100, 480, 56, 24, false, false, 0x0B1F3A);
        in.skin = "login/field";
        in.password = true;
    }
    addStyled(pwd, Kind::Text, "passwordmessage", 30, 390, 540, 36, 22, true, true, 0xF2C14E);
    Control& ok = addStyled(pwd, Kind::Button, "changepassword_btn", 60, 436, 220, 66, 24, true, true, 0x0B1F3A);
    ok.skin = "lobby/button_go";
    ok.text = "CHANGE";
    Control& cancel = addStyled(pwd, Kind::Button, "cancelpassword_btn", 320, 436, 220, 66, 24, true, true);
    cancel.skin = "lobby/button_stop";
    cancel.text = "CANCEL";
    addSkinned(pwd, Kind::Button, "passwordClose", "lobby/close", 536, 12, 52, 52);
}

void LobbyScreen::setup() {
    TerminalApp& a = app_;
    Control& root = *root_;

    // 1: name, balance, message.
    setText(root.at("user_name_txt"), a.user_name);
    setText(root.at("balance_txt"), core::shortestDecimal(a.game_balance));
    setText(root.at("mainmarkup.markup.admin_message_txt"), a.admin_message);
    setText(root.at("error_txt"), "");

    // 2 and 4: nothing of one game visit carries into the next.
    for (auto& g : a.games()) g->lobbyEntry();

    // 3: the change-password panel is hidden.
    root.at("changePwd_bg").visible = false;
    root.at("changePwd_bg").touch();

    // 5: page 1 at once.
    a.LobbyCount = 1;
    Control& panel = root.at("Lobby_Pannel");
    // Stopped before x is set, since a slide still running would go on writing its own x over the
    // page 1 position.
    a.runtime.tweens().stop(&panel, "x");
    panel.x = kPanelForward[1];
    panel.touch();

    // 6: the game buttons (no start request of the last visit is out).
    starts_.reset();
    for (const auto& name : kLobbyButtons) {
        Control& b = panel.at(name);
        // Looked up once for the visit and captured as a pointer; a button that has no game gets a
        // null here, and its press does nothing.
        Game* g = a.gameForButton(name);
        b.on(Event::Press, "game_selection_fn", [this, g] {
            if (g) launch(*g);
        });
    }

    // 7: paging.
    root.at("Btn_Back").on(Event::Click, "Lobby_MoveBackward", [this] { moveBackward(); });
    root.at("Btn_Next").on(Event::Click, "Lobby_MoveForward", [this] { moveForward(); });

    // 8: the balance refresh.
    balanceCheck();

    // 9: change password.
    root.at("changePwd").on(Event::Click, "changePwd_function", [this] { openChangePassword(); });
    // Needed on each entry, because a successful change or an unreadable reply leaves the button
    // without its handler.
    armChange();
    root.at("changePwd_bg.passwordClose").on(Event::Click, "cancelpassword_function", [this] { closeChangePassword(); });
    root.at("changePwd_bg.cancelpassword_btn")
        .on(Event::Click, "cancelpassword_function", [this] { closeChangePassword(); });

    // 10: exit.
    root.at("exitFromGame").on(Event::Press, "exitFromGamefN1", [&a] { a.quit(); });

    startStrip();
}

// ------------------------------------------------------------------ strip

void LobbyScreen::startStrip() {
    Control& markup = root_->at("mainmarkup.markup");
    // The width is estimated at 15 units per byte of the message, not measured, and is never taken
    // as less than 200.
    const double textWidth = std::max<double>(200, 15.0 * static_cast<double>(app_.admin_message.size()));
    const double from = kStripWidth;
    const double to = -textWidth;
    markup.x = from;
    markup.touch();
    // The text has already been parked off the right edge; with no message no tween starts, and so
    // no further round is scheduled.
    if (app_.admin_message.empty()) return;
    // For a 40-byte message the text counts as 600 wide, so it travels from 1280 to -600: 1880
    // units at 110 a second, or 17090 ms. A longer message takes longer but moves at the same
    // speed.
    const auto duration = static_cast<std::int64_t>((from - to) / kStripSpeed * 1000);
    auto apply = [&markup](double v) {
        markup.x = v;
        markup.touch();
    };
    // Round and round for the whole visit (the visit's end stops it). Its
    // steps move the strip's text alone: plain (the view looks at it alone).
    auto again = [this] { app_.runtime.delay(0, [this] { startStrip(); }); };
    // The next round is started through a zero delay, not from inside the tween's own callback. It
    // enters startStrip afresh, so the distance and time are worked out again from the current
    // message.
    app_.runtime.tweens().start({&markup, "x", from, to, duration, core::Ease::Linear, apply, again, 0, true});
}

// ------------------------------------------------------------------ paging

void LobbyScreen::slideTo(double x) {
    Control& panel = root_->at("Lobby_Pannel");
    auto apply = [&panel](double v) {
        panel.x = v;
        panel.touch();
    };
    // The slide begins at the panel's present x, not at the old page's resting place, so a press
    // in the middle of a slide does not make it jump.
    app_.runtime.tweens().start({&panel, "x", panel.x, x, kSlideMs, core::Ease::StrongOut, apply, nullptr});
}

// The guard keeps page + 1 within 2 to 4, the valid entries of the table. The page number changes
// before the slide ends, so quick presses count one page each.
void LobbyScreen::moveForward() {
    int page = static_cast<int>(app_.LobbyCount);
    if (page < 1 || page >= 4) return;
    app_.LobbyCount = page + 1;
    slideTo(kPanelForward[page + 1]);
}

// Uses its own table because page 2 rests elsewhere on the way back: from page 3 the panel goes to
// -265, which puts the third button at 215, while going forward it stops at -745, with the fifth
// button there.
void LobbyScreen::moveBackward() {
    int page = static_cast<int>(app_.LobbyCount);
    if (page <= 1 || page > 4) return;
    app_.LobbyCount = page - 1;
    slideTo(kPanelBack[page - 1]);
}

// ------------------------------------------------------------------ balance

void LobbyScreen::balanceCheck() {
    ApiHandlers h;
    // The balance changes only if the reply is an object with a true status and a numeric credit;
    // otherwise the value that setup showed stays.
    h.completed = [this](const std::string& body) {
        auto reply = core::parseJson(body);
        if (!reply || !reply->is_object() || !core::statusIsTrue(*reply)) return;
        auto credit = core::numberAt(*reply, "credit");
        if (!credit) return;
        app_.game_balance = *credit;
        setText(root_->at("balance_txt"), core::shortestDecimal(*credit));
    };
    h.ioError = [] {};
    app_.server.post("credit", core::QueryForm::TokenCacheBreaker, {}, std::move(h));
}

// ------------------------------------------------------------------ change password

void LobbyScreen::armChange() {
    // The handler name must match the one changePassword takes off, since that pair is what blocks
    // a second request.
    root_->at("changePwd_bg.changepassword_btn").on(Event::Press, "change_password", [this] { changePassword(); });
}

void LobbyScreen::openChangePassword() {
    Control& pwd = root_->at("changePwd_bg");
    pwd.visible = true;
    pwd.touch();
    // The message is emptied here and not on closing, so an old result is gone whenever the panel
    // opens.
    for (const char* n : {"crntpassword", "newpassword", "confirmpassword", "passwordmessage"}) setText(pwd.at(n), "");
}

void LobbyScreen::closeChangePassword() {
    Control& pwd = root_->at("changePwd_bg");
    pwd.visible = false;
    pwd.touch();
    for (const char* n : {"crntpassword", "newpassword", "confirmpassword"}) setText(pwd.at(n), "");
}

// Both local checks return before the button is disarmed, so the user can correct the entry and
// press again. An empty field leaves the typed text alone; a mismatch clears all three fields.
void LobbyScreen::changePassword() {
    Control& pwd = root_->at("changePwd_bg");
    Control& current = pwd.at("crntpassword");
    Control& fresh = pwd.at("newpassword");
    Control& confirm = pwd.at("confirmpassword");
    Control& message = pwd.at("passwordmessage");
    if (fresh.text.empty() || confirm.text.empty() || current.text.empty()) {
        setText(message, kAllFieldsText);
        return;
    }
    if (fresh.text != confirm.text) {
        setText(message, kNotMatchingText);
        setText(current, "");
        setText(fresh, "");
        setText(confirm, "");
        return;
    }
    Control& button = pwd.at("changepassword_btn");
    // Disarmed before the request goes out, so further presses send nothing until a refusal or a
    // network error arms it again.
    button.off(Event::Press, "change_password");
    ApiHandlers h;
    // The new password is copied into the callback because closing the panel empties the field,
    // possibly before the reply comes.
    h.completed = [this, newPassword = fresh.text](const std::string& body) {
        Control& p = root_->at("changePwd_bg");
        auto reply = core::parseJson(body);
        if (!reply || !reply->is_object()) return;  // dropped; the button stays disarmed
        if (core::statusIsTrue(*reply)) {
            app_.passwordChanged(newPassword);
            setText(p.at("passwordmessage"), kChangedText);
            for (const char* n : {"crntpassword", "newpassword", "confirmpassword"}) setText(p.at(n), "");
            return;  // a further change needs a new lobby entry
        }
        // This reply carries its text under "msg", while the start reply uses "message"; if it is
        // missing, the line is emptied.
        setText(p.at("passwordmessage"), core::textAt(*reply, "msg").value_or(""));
        armChange();
    };
    h.ioError = [this] {
        setText(root_->at("changePwd_bg.passwordmessage"), kChangeErrorText);
        armChange();
    };
    app_.server.post("changepassword", core::QueryForm::Token,
                     {{"new_password", fresh.text}, {"old_password", current.text}}, std::move(h));
}

// ------------------------------------------------------------------ launch

void LobbyScreen::launch(Game& game) {
    // The game's controls are made now, before its start request goes out,
    // so that its start reply shows the screen as soon as it comes.
    app_.stage.screen(game.screen());
    // Such a game is shown at once and never reaches startReply, so the round clock calls made
    // there do not happen for it.
    if (!game.hasStartRequest()) {
        app_.showScreen(game.screen());
        return;
    }
    core::FormFields fields{{"uid", core::shortestDecimal(app_.uid)}, {"game_id", game.serverGameId()}};
    for (auto& f : game.extraStartFields()) fields.push_back(f);
    ApiHandlers h;
    // The game is captured by reference and has to outlive the request.
    h.completed = [this, &game](const std::string& body) { startReply(game, body); };
    h.ioError = [] {};  // nothing shown; a new press sends a new request
    // A press of a button whose start request is out sends nothing.
    if (!starts_.admit(game.lobbyButton(), h)) return;
    // The handlers are moved away only here, after the press guard has been given them; the other
    // order would hand it an emptied object.
    app_.server.post("start", core::QueryForm::Token, fields, std::move(h));
}

void LobbyScreen::tell(const std::string& text) { setText(root_->at("error_txt"), text); }

// An unreadable reply leads to the login screen, as does one the game cannot apply, whereas a
// missing or non-boolean status leaves the lobby as it is.
void LobbyScreen::startReply(Game& game, const std::string& body) {
    TerminalApp& a = app_;
    auto reply = core::parseJson(body);
    if (!reply || !reply->is_object()) {
        a.debug("start reply unreadable");
        a.showScreen(kLoginScreen);
        return;
    }
    auto status = reply->find("status");
    if (status == reply->end() || !status->is_boolean()) return;  // ignored
    if (status->get<bool>()) {
        if (!game.applyStartReply(*reply)) {
            a.debug("start reply of game " + game.serverGameId() + " unreadable");
            a.showScreen(kLoginScreen);
            return;
        }
        // The clock is replaced after the reply has been applied and before the screen shows, and
        // is started only once the game's screen has been asked for.
        game.replaceRoundClock();
        a.showScreen(game.screen());
        game.startRoundClock();
        return;
    }
    // The two texts are matched exactly. A blocked game shows its own refusal text, a blocked user
    // goes to the login screen, and anything else is shown as sent; a missing message empties the
    // line.
    const std::string message = core::textAt(*reply, "message").value_or("");
    if (message == "Game blocked") {
        tell(game.refusalText());
    } else if (message == "User blocked") {
        a.showScreen(kLoginScreen);
    } else {
        tell(message);
    }
}

}  // namespace shell
