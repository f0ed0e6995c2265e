/*
 * Ties a game to its start reply, its named fields and an optional round clock, and supplies a
 * plain screen that derived games can override. The start reply writes the balance and the seconds
 * left; replaceRoundClock then builds the countdown from those seconds and startRoundClock sets it
 * going, so the three must come in that order. Clock events return through virtual methods, which
 * lets a derived game change the reaction without touching the clock. Without clock rules the
 * clock calls do nothing.
 */
#include "games/common/draw_game.h"

#include "core/dates.h"
#include "shell/controls.h"

namespace games::common {

DrawGame::DrawGame(shell::TerminalApp& a, GameIdentity identity, std::optional<RoundClockRules> clock,
                   PlaceholderScreen placeholder)
    : shell::Game(a), id_(std::move(identity)), clockRules_(std::move(clock)), placeholder_(std::move(placeholder)) {
    // Mapped by address, so the reply writes straight into the terminal's balance.
    startReply_.number("credit", &app.game_balance);
    // From here on everything needs a clock; a game without one maps only the credit.
    if (!clockRules_) return;
    const auto& r = *clockRules_;
    clock_ = std::make_unique<DrawClock>(app.runtime, r.seconds,
                                         DrawClockHooks{
                                             .gameTime = [this] { return app.game_time; },
                                             .tick = [this](double remaining) { onTick(remaining); },
                                             .close = [this] { onCloseSecond(); },
                                             .askResult = [this] { onResultSecond(); },
                                             .timeFix = [this] { onTimeFixSecond(); },
                                             .complete = [this] { onClockComplete(); },
                                         },
                                         r.sharesTimesOf);
    // A length of 90 with 20 gone leaves 70 in both time fields. The countdown itself is not
    // rebuilt here.
    startReply_.drawTime(r.lengthKey, r.fixedLength, r.goneKey, [this](double length, double gone) {
        if (clockRules_->writesGameTime) app.game_time = length;
        clock_->timeLeft = clock_->timeRemaining = length - gone;
    });
    // A plain pointer is enough: clock_ owns the object and is not reassigned after this. With
    // shared times, the two addresses registered below are those of the other game's fields.
    DrawClock* c = clock_.get();
    if (!r.clockField.empty()) fields_.show(r.clockField, [c] { return timerJson(c->timer()); });
    if (!r.timeLeftField.empty()) fields_.add(r.timeLeftField, &c->timeLeft, 0);
    if (!r.timeRemainingField.empty()) fields_.add(r.timeRemainingField, &c->timeRemaining, 0);
    // Start-up leaves an idle clock that is never started, so that the
    // launch always finds one to stop.
    fields_.atStartUp([c] { c->idle(); });
}

void DrawGame::buildControls(stage::Control& screenRoot) {
    // Set before buildScreen, so an override can already look up controls through root_.
    root_ = &screenRoot;
    buildScreen(screenRoot);
}

void DrawGame::registerFields(shell::FieldRegistry& fields) { fields_.registerAll(fields); }

void DrawGame::replaceRoundClock() {
    if (clock_) clock_->newDraw(clock_->timeLeft);
}

void DrawGame::startRoundClock() {
    if (clock_) clock_->start();
}

void DrawGame::gameExit(const std::string& why) {
    // A late failure from a game no longer on screen must not silence the sounds of the current
    // one or pull the user back to the lobby.
    if (!showing()) return;
    if (clock_) clock_->stop();
    app.stopAllSound();
    app.showLobby(why);
}

// ------------------------------------------------------------------ the placeholder screen

void DrawGame::buildScreen(stage::Control& root) {
    using stage::Kind;
    const auto& p = placeholder_;
    if (!p.skin.empty()) shell::addArtwork(root, "game_bg", p.skin, 0, 0, stage::kDesignWidth, stage::kDesignHeight);
    auto addText = [&root](const std::string& name, double x, double y, double w, double h, double size, bool bold,
                           std::uint32_t color) -> stage::Control& {
        return shell::addStyled(root, Kind::Text, name, x, y, w, h, size, bold, true, color);
    };
    addText("game_title_txt", 240, 200, 800, 80, 56, true, 0xF2C14E).text = id_.title;
    if (!p.balanceText.empty()) addText(p.balanceText, 340, 320, 600, 50, 34, true, 0xFFFFFF);
    if (!p.timeText.empty()) addText(p.timeText, 340, 380, 600, 50, 34, false, 0xFFFFFF);
    if (!p.infoText.empty()) addText(p.infoText, 240, 440, 800, 44, 26, false, 0xF2C14E);
    // An empty name means the control is not built, as with the texts above.
    if (!p.exitButton.empty())
        shell::addStyled(root, Kind::Button, p.exitButton, 490, 540, 300, 84, 30, true, true).text = "LOBBY";
}

void DrawGame::setUpScreen() {
    if (auto* t = control("game_title_txt")) t->text = id_.title;
    showStatus();
    // Clears the waiting message that the previous draw may have left.
    showInfo("");
    if (auto* exit = control(placeholder_.exitButton))
        exit->on(stage::Event::Press, "game_exit", [this] { gameExit(); });
}

// The argument is not needed: the clock updates timeRemaining before it calls the tick hook, and
// showStatus reads it from there.
void DrawGame::onTick(double) { showStatus(); }

void DrawGame::onClockComplete() { showInfo("Waiting for the result"); }

void DrawGame::showStatus() {
    // Each text is looked up by name and skipped if absent, so a derived screen may leave either
    // out.
    if (auto* b = control(placeholder_.balanceText)) {
        b->text = "Balance: " + core::twoDecimals(app.game_balance);
        b->touch();
    }
    if (auto* t = control(placeholder_.timeText)) {
        // The format is a function pointer, by default the plain seconds; a game without a clock
        // shows an empty text.
        t->text = clock_ ? placeholder_.clockText(clock_->timeRemaining) : "";
        t->touch();
    }
}

void DrawGame::showInfo(const std::string& text) {
    if (auto* i = control(placeholder_.infoText)) {
        i->text = text;
        i->touch();
    }
}

}  // namespace games::common
