#include "shell/login_screen.h"

#include <cmath>
#include <utility>

#include "core/build_config.h"
#include "shell/controls.h"
#include "shell/terminal_app.h"

namespace shell {

namespace {

using stage::Control;
using stage::Event;
using stage::Kind;

constexpr const char* kLetters = "aqwertyuiopsdfghjklzxcvbnm";

}  // namespace

void LoginScreen::build(Control& root) {
    root_ = &root;
    addArtwork(root, "login_bg", "login/background", 0, 0, 1280, 720);
    addArtwork(root, "login_panel", "login/panel", 370, 110, 540, 540);
    addArtwork(root, "login_logo", "login/logo", 440, 24, 400, 96);

    addStyled(root, Kind::Text, "login_title", 370, 136, 540, 44, 30, true, true, 0xF2C14E).text = "OPERATOR LOGIN";
    addStyled(root, Kind::Text, "username_label", 420, 196, 440, 30, 20).text = "User Name";
    Control& user = addStyled(root, Kind::Input, "username_txt", 420, 228, 440, 60, 26, false, false, 0x0B1F3A);
    user.skin = "login/field";
    addStyled(root, Kind::Text, "password_label", 420, 300, 440, 30, 20).text = "Password";
    Control& pass = addStyled(root, Kind::Input, "password_txt", 420, 332, 440, 60, 26, false, false, 0x0B1F3A);
    pass.skin = "login/field";
    pass.password = true;  // shown masked

    addSkinned(root, Kind::Clip, "remember_btn", "login/remember", 420, 410, 56, 56).setPoseCount(2);
    addStyled(root, Kind::Text, "remember_label", 488, 420, 300, 36, 22).text = "Remember me";

    Control& submit = addStyled(root, Kind::Button, "submit_btn", 420, 486, 440, 76, 30, true, true, 0x0B1F3A);
    submit.skin = "login/submit";
    submit.text = "LOGIN";

    addStyled(root, Kind::Text, "error_txt", 370, 580, 540, 40, 22, true, true, 0xF2C14E);

    Control& update = addStyled(root, Kind::Button, "version_available", 420, 620, 440, 70, 24, true, true, 0x0B1F3A);
    update.skin = "login/update";
    update.text = "DOWNLOAD UPDATE";
    update.visible = false;

    addSkinned(root, Kind::Clip, "exitFromGame1", "login/exit", 1180, 20, 80, 80);
}

void LoginScreen::setup() {
    TerminalApp& a = app_;
    Control& root = *root_;
    // Whatever played on the screen that was left stops (its timers,
    // frame handlers and tweens ended with its visit).
    a.stopAllSound();

    // 2-6: the draw length, the start-up date, auto-claim, the report totals.
    a.game_time = 90;
    a.rprt_toDateay = a.runtime.wallNow();
    a.currentMonth.clear();
    a.currentDay.clear();
    a.today = a.runtime.wallNow();
    a.autoClaim_enabled = true;
    findCurrentDate();
    a.rprt_fromDate.clear();
    a.rprt_toDate.clear();
    a.rprt_salePoint = a.rprt_winPoint = a.rprt_comnPoint = a.rprt_ntpPoint = 0;

    // 7: the login form from the remember-me record.
    root.at("error_txt").text.clear();
    readLoginDetails();

    // 8: the session.
    a.game_balance = 0;
    a.agent_id = "aaa";
    a.stock_id = "bbb";
    a.api.clear();
    a.admin_message.clear();
    a.game_count = 0;
    a.next_draw_time.clear();
    a.print_enabled = false;

    // 9: the settings.
    a.dev = build::kDeviceCode;
    a.store_id.clear();
    root.at("version_available").visible = false;
    a.version_no = build::kVersion;
    a.server_value_recieved = false;
    a.socket_value_recieved = false;
    a.server_ip = build::kServerHost;
    a.http_port = build::kHttpPort;
    a.andar_bahar_server_port = build::kCardGamePort;

    // 10: the remember switch and the submit button.
    root.at("remember_btn").on(Event::Click, "remember_password_fn", [this] { flipRemember(); });
    armSubmit();

    // 11: the terminal id (after store_id was emptied).
    readLastLogin();

    // 12: the update button.
    root.at("version_available").on(Event::Click, "downloadnewversion", [this] { downloadNewVersion(); });

    // 13: kiosk lock-down; no key and no right press does anything.
    a.platform.host.lockDown();

    // 14: the sound bank.
    makeSoundBank();

    // 15: every game's initial values, tables and idle clock, in the game order.
    for (auto& g : a.games()) g->initialValues();

    // 16: the grid text styles.
    a.textFormat2 = TextFormat{"Arial", 15, false, false};
    a.textFormat1 = TextFormat{"Arial", 17, true, true};

    // 17-20: exit, screen fit, keep awake, background.
    root.at("exitFromGame1").on(Event::Press, "exitFromGamefN1", [&a] { a.quit(); });
    a.platform.host.fullScreenExactFit();
    a.platform.host.keepAwake(true);
    a.platform.host.onBackground([&a] { a.stopAllSound(); });
    a.platform.host.onForeground([] {});
}

void LoginScreen::findCurrentDate() {
    app_.currentMonth = core::twoDigits(app_.rprt_toDateay.month);
    app_.currentDay = core::twoDigits(app_.rprt_toDateay.day);
}

void LoginScreen::makeSoundBank() {
    auto& b = app_.soundBank;
    b.clear();
    b["place_your_bets"] = "place_bet_sound";
    b["no_more_bets"] = "no_more_sound";
    b["fortune_timer_snd"] = "tic_sound";
    b["tripple_snd"] = "tripple_sound";
    b["timer_snd"] = "tripple_sound";
    b["for_wheel_end_snd"] = "for_wheel_end";
    b["cling_snd"] = "cling_sound";
    b["bet_snd"] = "clicksnd";
    b["tripple_coin_snd"] = "clicksnd";
    b["coin_snd"] = "clicksnd";
    b["click_sound"] = "clicksnd";
    b["coin_clickSnd"] = "coin_click_snd";
    b["table_click"] = "coin_click_snd";
    b["selectSnd"] = "selectSound";
    b["clear_sound"] = "clearsnd";
    b["ticket1"] = "got_my_ticket";
    b["exit_snd"] = "exit_sound";
    b["button_snd"] = "Button_sound";
    b["lose_snd"] = "lose_sound";
    b["take_snd"] = "take_sound";
    b["win_snd"] = "win_sound";
    b["roul_wheel_start_snd"] = "roul_wheel_start";
    b["roul_wheel_end_snd"] = "roul_wheel_end";
    b["winsnd"] = "winSound";
    b["coinwinsound"] = "coinWinSnd";
    b["triple_final_bell"] = "finalbell";
    b["you_winsound"] = "youwin";
    for (int n = 0; n <= 37; ++n) b["sound" + std::to_string(n)] = "sound_" + std::to_string(n);
}

// ------------------------------------------------------------------ the form

void LoginScreen::flipRemember() {
    Control& r = root_->at("remember_btn");
    r.gotoAndStop(r.pose() == 2 ? 1 : 2);
    r.touch();
}

void LoginScreen::armSubmit() {
    root_->at("submit_btn").on(Event::Click, "login_fn", [this] { loginPress(); });
}

void LoginScreen::disarmSubmit() { root_->at("submit_btn").off(Event::Click, "login_fn"); }

void LoginScreen::loginPress() {
    TerminalApp& a = app_;
    Control& root = *root_;
    Control& error = root.at("error_txt");
    const std::string user = root.at("username_txt").text;
    const std::string password = root.at("password_txt").text;

    error.text.clear();
    ApiHandlers h;
    h.completed = [this](const std::string& body) { loginReply(body); };
    h.ioError = [this] { loginFailed(); };
    a.server.post("login", core::QueryForm::Login,
                  {{"username", user}, {"password", password}, {"store_id", a.store_id}, {"dev", a.dev}},
                  std::move(h));
    // The sounds are got ready while the login is out, so that the first
    // sound of the lobby or a game starts at once.
    a.platform.sound.prepare();
    // With the switch on, the name and password are remembered once the
    // login has succeeded (a refused password is never kept); with it off,
    // the record is forgotten at once.
    pendingRemember_.reset();
    if (root.at("remember_btn").pose() == 2) pendingRemember_ = std::make_pair(user, password);
    else clearLoginDetails();
    error.text = kLoadingText;
    error.touch();
    a.user_name = user;
    root.at("password_txt").text.clear();
    root.at("password_txt").touch();
    disarmSubmit();
}

void LoginScreen::loginFailed() {
    pendingRemember_.reset();
    Control& error = root_->at("error_txt");
    error.text = kNetworkErrorText;
    error.touch();
    armSubmit();
}

void LoginScreen::loginReply(const std::string& body) {
    TerminalApp& a = app_;
    auto reply = core::parseJson(body);
    // A reply that cannot be read is this login's network failure: the
    // operator can try again.
    if (!reply || !reply->is_object()) {
        a.debug("login reply unreadable");
        loginFailed();
        return;
    }
    Control& error = root_->at("error_txt");
    // What the press asked to remember, kept only if this login succeeds.
    const auto remember = std::exchange(pendingRemember_, std::nullopt);
    if (!core::statusIsTrue(*reply)) {
        auto message = core::textAt(*reply, "message");
        error.text = message ? *message : "Login failed.";
        error.touch();
        armSubmit();
        return;
    }

    // A good reply names its version, the user and the session: without any
    // of them it cannot be read, and the operator can try again.
    const auto version = reply->find("version");
    const bool hasVersion = version != reply->end() && (version->is_string() || version->is_number());
    auto uid = core::numberAt(*reply, "uid");
    auto credit = core::numberAt(*reply, "credit");
    auto token = core::textAt(*reply, "api_token");
    if (!hasVersion || !uid || !credit || !token) {
        a.debug("login reply lacks version, uid, credit or api_token");
        loginFailed();
        return;
    }
    bool versionOk = false;
    if (version->is_string()) {
        versionOk = version->get<std::string>() == a.version_no;
    } else {
        const auto own = core::toNumber(core::Json(a.version_no));
        versionOk = own && version->get<double>() == *own;
    }
    if (!versionOk) {
        root_->at("version_available").visible = true;
        root_->at("version_available").touch();
        error.text = kUpdateText;
        error.touch();
        return;  // the submit button stays disarmed
    }

    a.uid = *uid;
    a.game_balance = *credit;
    a.api = *token;
    if (auto name = core::textAt(*reply, "name")) a.agent_id = *name;
    if (auto stock = core::textAt(*reply, "stocke")) a.stock_id = *stock;
    a.admin_message = core::textAt(*reply, "welcome_message").value_or("");
    if (remember) saveLoginDetails(remember->first, remember->second);
    a.showScreen(kLobbyScreen);
}

void LoginScreen::passwordChanged(const std::string& password) {
    auto& st = app_.platform.storage;
    // Only the password of the user remembered at the last login is replaced.
    if (st.get(kRememberRecord, "remember").value_or("") != "true") return;
    if (st.get(kRememberRecord, "username").value_or("") != app_.user_name) return;
    saveLoginDetails(app_.user_name, password);
}

void LoginScreen::downloadNewVersion() {
    TerminalApp& a = app_;
    a.platform.browser.open(a.server.pageUrl(kDownloadPath));
    if (quitScheduled_) return;
    quitScheduled_ = true;
    a.runtime.scheduler().after(1000, [&a] { a.quit(); });
}

// ------------------------------------------------------------------ records

void LoginScreen::saveLoginDetails(const std::string& user, const std::string& password) {
    auto& st = app_.platform.storage;
    st.set(kRememberRecord, "username", user);
    st.set(kRememberRecord, "remember", "true");
    st.remove(kRememberRecord, "password");
    // The password lives only in protected storage; without it, it is
    // simply not remembered.
    if (!app_.platform.secrets.available() || !app_.platform.secrets.write(kRememberRecord, password))
        app_.platform.secrets.remove(kRememberRecord);
    st.flush(kRememberRecord);
}

void LoginScreen::clearLoginDetails() {
    auto& st = app_.platform.storage;
    st.set(kRememberRecord, "remember", "false");
    st.set(kRememberRecord, "username", " ");
    st.remove(kRememberRecord, "password");
    app_.platform.secrets.remove(kRememberRecord);
    st.flush(kRememberRecord);
}

void LoginScreen::readLoginDetails() {
    auto& st = app_.platform.storage;
    auto& secrets = app_.platform.secrets;
    Control& user = root_->at("username_txt");
    Control& pass = root_->at("password_txt");
    Control& remember = root_->at("remember_btn");
    const bool on = st.get(kRememberRecord, "remember").value_or("") == "true";
    const auto legacy = st.get(kRememberRecord, "password");

    if (on) {
        user.text = st.get(kRememberRecord, "username").value_or("");
        pass.text = secrets.available() ? secrets.read(kRememberRecord).value_or("") : "";
        if (legacy) {
            pass.text = *legacy;
            if (secrets.available()) secrets.write(kRememberRecord, *legacy);
        }
        remember.gotoAndStop(2);
    } else {
        user.text.clear();
        pass.text.clear();
        remember.gotoAndStop(1);
    }
    // A clear-text password of an earlier build never stays on disk.
    if (legacy) {
        st.remove(kRememberRecord, "password");
        st.flush(kRememberRecord);
    }
    user.touch();
    pass.touch();
    remember.touch();
}

std::string LoginScreen::makeTerminalId() {
    auto& rnd = app_.runtime.random();
    std::string id;
    id += kLetters[static_cast<int>(std::floor(rnd.fraction() * 26))];
    id += std::to_string(app_.runtime.wallNowEpochMs());
    id += kLetters[static_cast<int>(std::floor(rnd.fraction() * 26))];
    id += std::to_string(static_cast<int>(std::floor(rnd.fraction() * 1000)));
    return id;
}

void LoginScreen::readLastLogin() {
    auto& st = app_.platform.storage;
    const bool made = st.get(kTerminalIdRecord, "zorla_lastlogin_remember").value_or("") == "true";
    const auto stored = st.get(kTerminalIdRecord, "store_id");
    if (made && stored && !stored->empty()) {
        app_.store_id = *stored;
        return;
    }
    app_.store_id = makeTerminalId();
    st.set(kTerminalIdRecord, "zorla_lastlogin_remember", "true");
    st.set(kTerminalIdRecord, "store_id", app_.store_id);
    st.flush(kTerminalIdRecord);
}

}  // namespace shell
