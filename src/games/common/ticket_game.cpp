/*
 * Runs a draw game that sells tickets, from entering its screen to leaving for the lobby or the
 * login. The constructor builds helpers for time fixes, results, purchases and printing, and ties
 * them to the game through hooks that call back into it. On entry the time left decides whether
 * the board opens; the clock then closes betting and asks for the result, and the draw animation
 * starts once both the clock's end and the result are in. The animation's end posts a restart,
 * whose reply sets up the next draw. leaving_ is shared by these paths: once an exit begins, late
 * time fixes, results and restart replies change nothing.
 */
#include "games/common/ticket_game.h"

#include "core/dates.h"
#include "shell/api.h"

namespace games::common {

// The information page of the game: its panels (the shared clips), the
// page's behaviour and the after-sale operations behind its buttons.
struct TicketGame::Info {
    Info(shell::TerminalApp& app, const InfoRules& rules) : panels(app, rules.layout) {}
    // The order of these members matters: the page is built from the panels and the after-sale
    // part from the page. Members are destroyed in reverse, so each one goes before what it was
    // built from. The page and the sale stay null until buildInfo makes them.
    shell::InfoPage panels;
    std::unique_ptr<InfoPage> page;
    std::unique_ptr<AfterSale> sale;
};

namespace {
std::string num(double v) { return core::shortestDecimal(v); }
}  // namespace

TicketGame::TicketGame(shell::TerminalApp& a, GameIdentity identity, RoundClockRules clock, TicketRules rules)
    : DrawGame(a, std::move(identity), std::move(clock)), rules_(std::move(rules)), board_(a.game_balance) {
    // An accepted result writes the server's credit straight into the session's balance.
    resultReply_.number("credit", &app.game_balance);
    timeFix_ = std::make_unique<TimeFix>(
        app, TimeFixConfig{},
        TimeFixHooks{
            .fields = [this] { return core::FormFields{{"game_id", id_.serverGameId}}; },
            .clockRuns = [this] { return this->clock().running(); },
            .remaining = [this] { return this->clock().timeRemaining; },
            .gameTime = [this] { return app.game_time; },
            .adopt =
                [this](double left) {
                    // A time fix answered during an exit must not give the stopped clock a new
                    // time.
                    if (leaving_) return;
                    this->clock().adopt(left);
                    onClockResynced();
                },
            .exit = [this](const std::string& why) { gameExit(why); },
        });
    // During an exit the result hook returns true without storing anything, so a late result
    // counts as taken and is not treated as a bad reply.
    fetch_ = std::make_unique<ResultFetch>(
        app, rules_.result,
        ResultFetchHooks{
            .fields =
                [this] {
                    return core::FormFields{{"uid", num(app.uid)}, {"game_id", id_.serverGameId}, {"dev", app.dev}};
                },
            .result = [this](const core::Json& r) { return leaving_ || storeResult(r); },
            .exit = [this](const std::string& why) { gameExit(why); },
        });
    purchase_ = std::make_unique<TicketPurchase>(
        app, rules_.purchase,
        TicketPurchaseHooks{
            .total = [this] { return board_.total(); },
            .beforeSend =
                [this] {
                    // The board closes as the purchase is sent, so the stakes in the request
                    // cannot be changed while it is under way. onAccepted opens it again if the
                    // draw still allows.
                    setInfo("");
                    boardClose();
                },
            .fields =
                [this] {
                    // The form is built in a fixed order: the identity, the game's own bet fields,
                    // then the balance, the total and the flag.
                    core::FormFields f{{"uid", num(app.uid)}, {"game_id", id_.serverGameId}, {"dev", app.dev}};
                    for (auto& field : betFields()) f.push_back(std::move(field));
                    f.push_back({"current_balance", num(app.game_balance)});
                    f.push_back({"total_bet", num(board_.total())});
                    // Despite its key, print_stat carries the auto-claim switch and not the print
                    // toggle.
                    f.push_back({"print_stat", autoClaimFlag(app.autoClaim_enabled)});
                    return f;
                },
            .say = [this](const std::string& text) { setInfo(text); },
            .accepted = [this](const core::Json& r, bool sameDraw) { onAccepted(r, sameDraw); },
            .expired = [this] { sessionExpiry(); },
            .exit = [this](const std::string& why) { gameExit(why); },
            .autoBuyAllowed = [this] { return autoBuyAllowed(); },
            .inFlightChanged = [this](bool inFlight) { armExit(!inFlight); },
            .drawsEnded = [this] { return drawsEnded_; },
        });
    printer_ = std::make_unique<PrintEngine>(app.platform.printer);
    // Has to come last, since it registers the addresses of fetch_->attemptsLeft and
    // purchase_->inFlight, which exist only once both helpers are made.
    registerFrameFields();
}

// Defaulted here and not in the class, because Info is a complete type only in this file and
// deleting it through its owner needs that.
TicketGame::~TicketGame() = default;

// A name left empty in the rules leaves its field out. The list names are built from one prefix:
// with "desk" the first is "desk_result_time". Without a prefix no list is registered.
void TicketGame::registerFrameFields() {
    const auto& n = rules_.names;
    if (!n.winReceived.empty()) fields_.add(n.winReceived, &winReceived, false);
    if (!n.rotationWait.empty()) fields_.add(n.rotationWait, &rotationWait, false);
    if (!n.fetchBudget.empty()) fields_.keep(n.fetchBudget, &fetch_->attemptsLeft);
    if (!n.waitTimer.empty()) fields_.show(n.waitTimer, [this] { return timerJson(fetch_->waitTimer()); });
    if (!n.buyInFlight.empty()) fields_.keep(n.buyInFlight, &purchase_->inFlight);
    if (!n.bettingOpen.empty()) fields_.show(n.bettingOpen, [this] { return core::Json(bettingOpen_); });
    // The page's lists by name.
    const std::string p = rules_.info.listPrefix;
    if (p.empty()) return;
    // Wraps a picker in a getter that runs each time the field is read. It gives an empty array as
    // long as there is no page. The picker is held by value because the getter outlives this call.
    auto list = [this](auto pick) {
        return [this, pick]() {
            core::Json out = core::Json::array();
            if (info_ && info_->page) pick(*info_->page, out);
            return out;
        };
    };
    auto results = [&](const std::string& name, std::string ResultRow::*m) {
        fields_.show(name, list([m](InfoPage& page, core::Json& out) {
                         for (auto& r : page.resultRows()) out.push_back(r.*m);
                     }));
    };
    results(p + "_result_time", &ResultRow::drawTime);
    results(p + "_result_result", &ResultRow::result);
    auto summary = [&](const std::string& name, auto m) {
        fields_.show(name, list([m](InfoPage& page, core::Json& out) {
                         for (auto& r : page.summaryRows()) out.push_back(r.*m);
                     }));
    };
    summary(p + "_history_id", &SummaryRow::ticketId);
    summary(p + "_game_play", &SummaryRow::drawNumber);
    summary(p + "_history_play", &SummaryRow::play);
    summary(p + "_history_win", &SummaryRow::win);
    summary(p + "_history_claim", &SummaryRow::claim);
    summary(p + "_history_result", &SummaryRow::result);
    summary(p + "_history_ticket_time", &SummaryRow::ticketTime);
    summary(p + "_history_draw_time", &SummaryRow::drawTime);
}

// Draw number and next draw are read from both the start and the result reply under the same keys,
// so whichever comes last sets them. A null field is skipped. Lists have a key for each reply, and
// an empty key leaves the list out of that reply.
void TicketGame::readDrawNews(const DrawNews& news) {
    for (ReplyMapping* m : {&startReply_, &resultReply_}) {
        if (news.drawNumber.field) m->number(news.drawNumber.key, news.drawNumber.field);
        if (news.nextDraw.field) m->nextDraw(news.nextDraw.key, news.nextDraw.form, news.nextDraw.field);
    }
    for (const auto& l : news.lists) {
        if (!l.startKey.empty()) startReply_.list(l.startKey, l.field, l.check);
        if (!l.resultKey.empty()) resultReply_.list(l.resultKey, l.field, l.check);
    }
}

// Both accessors need the page to be built: info_ is null before buildControls, and stays null in
// a game whose layout names no page.
InfoPage& TicketGame::infoPage() { return *info_->page; }
AfterSale& TicketGame::afterSale() { return *info_->sale; }

// ------------------------------------------------------------------ build

void TicketGame::buildControls(stage::Control& screenRoot) {
    DrawGame::buildControls(screenRoot);
    buildInfo(screenRoot);
}

void TicketGame::buildInfo(stage::Control& root) {
    // A layout without a page name means a game without an information page. info_ then stays
    // null, which is why its other uses here test it first.
    if (rules_.info.layout.page.empty()) return;
    info_ = std::make_unique<Info>(app, rules_.info);
    info_->panels.build(root);
    InfoPageLink pageLink;
    pageLink.post = [this](const std::string& op, const core::FormFields& f, shell::ApiHandlers h) {
        app.server.post(op, core::QueryForm::Token, f, std::move(h));
    };
    pageLink.startupDate = [this] { return shell::startupDateText(app); };
    pageLink.gameMessage = [this](const std::string& t) { setInfo(t); };
    pageLink.playSound = [this](const std::string& sound) { playSound(sound); };
    pageLink.totals = SalesTotalsRef::of(app);
    pageLink.openPage = [this](const std::string& path) { app.platform.browser.open(app.server.pageUrl(path)); };
    info_->page = std::make_unique<InfoPage>(info_->panels, rules_.info.page, pageLink);

    AfterSaleLink saleLink;
    saleLink.post = pageLink.post;
    saleLink.uid = [this] { return num(app.uid); };
    saleLink.dev = app.dev;
    saleLink.balance = &app.game_balance;
    saleLink.boardTotal = [this] { return board_.total(); };
    saleLink.showBalance = [this] { showBalance(); };
    saleLink.gameMessage = [this](const std::string& t) { setInfo(t); };
    saleLink.printOn = [this] { return printOn(); };
    saleLink.playSound = [this](const std::string& sound) { playSound(sound); };
    saleLink.exitGame = [this](const std::string& why) { gameExit(why); };
    saleLink.purchaseInFlight = [this] { return purchase_->inFlight; };
    // The three ticket printers hand back the print result, so the after-sale part can decide for
    // each operation what a failure means.
    saleLink.printClaim = [this](const core::Json& r) { return print(claimPrintout(r)); };
    saleLink.printCancel = [this](const core::Json& r) { return print(cancelPrintout(r)); };
    saleLink.printReprint = [this](const core::Json& r) { return print(reprintPrintout(r)); };
    saleLink.detailRows = [this](const core::Json& r) { return detailRows(r); };
    saleLink.onTakeAccepted = [this](const core::Json& r) { onTakeAccepted(r); };
    saleLink.betDetailsWindow = info_->panels.betDetails();
    info_->sale = std::make_unique<AfterSale>(*info_->page, rules_.info.afterSale, saleLink);
    // A report that fails to print is reported nowhere.
    info_->page->actions.printReport = [this] {
        // Without reportPrintNeedsToggle a report prints whatever the toggle shows; with it, only
        // while the toggle stands at pose 2.
        if (!rules_.info.reportPrintNeedsToggle || printOn()) print(reportPrintout());
    };
}

// ------------------------------------------------------------------ helpers

// (A message set again as it stands, "No more bets." at each second of
// the close, is not drawn again.)
void TicketGame::setInfo(const std::string& text) {
    if (auto* c = control(rules_.messageLine); c && c->text != text) {
        c->text = text;
        c->touch();
    }
}

// The toggle's pose is what counts, not app.print_enabled, which only a session toggle keeps in
// step. Before the screen is built, or without such a control, printing counts as off.
bool TicketGame::printOn() const {
    auto* t = root_ ? root_->find(rules_.printToggle.control) : nullptr;
    return t && t->pose() == 2;
}

platform::PrintResult TicketGame::print(const Printout& printout) {
    // The time fix is handed over as a callback, which the printer runs once a job has started; a
    // job that never starts asks for none.
    if (rules_.timeFixAfterPrint) return printer_->print(printout, [this] { timeFix(); });
    return printer_->print(printout);
}

// Drops the stakes without returning them, as after an accepted sale, where they are spent.
// gameExit uses board_.clear() instead, because there they have to go back.
void TicketGame::resetBoard() {
    board_.empty();
    showTotals();
}

// With openSeconds and closeSecond both 11, a ticket accepted at 11 s passes the time test, and
// only closed() keeps the board from opening again in the second that closed it.
bool TicketGame::canOpen() {
    // Once the close second has closed the draw's betting, only the next
    // draw's restart (or entry) opens the board.
    return !leaving_ && clock().timeRemaining >= clock().config().openSeconds && !clock().closed();
}

// ------------------------------------------------------------------ screen set-up and entry

void TicketGame::screenSetup() {
    // Everything the last visit left behind is cleared before gameEntry, which may already open
    // the board or ask for a result. leaving_ in particular is still true after an exit and would
    // make the game drop its replies.
    winReceived = false;
    rotationWait = false;
    purchase_->reset();
    leaving_ = false;
    fetch_->idleWaitTimer();
    board_.forget();
    resetBoard();
    // The info button's openers are attached afresh in the visit's own
    // order: the board's (when the entry opens it), then the set-up's.
    attachOpener(rules_.infoButton.atSetUp, rules_.infoButton.atSetUpKey, false);
    prepareScreen();
    gameEntry();
    afterEntry();
    fetch_->resetBudget();
    // Runs after gameEntry, so that bettingOpen_ is settled when the page is told of it and the
    // set-up's opener is attached behind the board's.
    setUpInfo();
    setUpToggles();
    armExit(true);
    root_->touch();
}

void TicketGame::gameEntry() {
    showEntry();
    // Three cases by the time left. With openSeconds 11 and resultSecond 5, entering at 30 s opens
    // the board, at 8 s closes it and waits for the clock, and at 4 s also asks for the result at
    // once, since the clock has already passed that second.
    if (clock().timeRemaining >= clock().config().openSeconds) {
        boardOpen();
        playSound(rules_.placeBetsSound);
    } else {
        boardClose();
        if (clock().timeRemaining <= clock().config().resultSecond) askResult();
    }
}

void TicketGame::setUpInfo() {
    if (info_) {
        info_->page->setup();
        info_->panels.setColumns(app);
        info_->sale->setup();
        // boardOpen or boardClose has already passed this on, but before the page's setup ran, so
        // it is told again.
        info_->page->setBettingOpen(bettingOpen_);
    }
    const auto& box = rules_.claimBox;
    if (box.armed == Armed::Visit) {
        if (auto* b = control(box.button))
            b->on(stage::Event::Press, box.handlerKey, [this] {
                claimBoxPressed();
            });
    }
    // On an entry with the board open, the board's opener is already attached and this one runs
    // after it. With the history tab for the board and the result tab here, one press asks for the
    // history list and ends on the result tab.
    attachOpener(rules_.infoButton.atSetUp, rules_.infoButton.atSetUpKey, true);
}

void TicketGame::claimBoxPressed() {
    // The sound comes before the field is looked at, so a press with an empty box is heard too.
    if (!rules_.claimBox.sound.empty()) playSound(rules_.claimBox.sound);
    if (auto* field = control(rules_.claimBox.field); field && info_) info_->sale->claimBox(*field);
}

// With attach false the handler under this key is taken off. Nothing happens when the button, the
// opener or the information page is missing.
void TicketGame::attachOpener(InfoOpener opener, const std::string& key, bool attach) {
    auto* b = control(rules_.infoButton.control);
    if (!b || opener == InfoOpener::None || !info_) return;
    if (!attach) {
        b->off(stage::Event::Press, key);
        return;
    }
    b->on(stage::Event::Press, key, [this, opener] {
        switch (opener) {
            case InfoOpener::HistoryTab: info_->page->openHistory(); break;
            case InfoOpener::HistoryAsLeft: info_->page->openHistoryAsLeft(); break;
            case InfoOpener::ResultTab: info_->page->openOnResult(); break;
            case InfoOpener::None: break;
        }
    });
}

void TicketGame::setUpToggles() {
    // Pose 2 is on and pose 1 is off. Returns the state after the flip.
    auto flip = [](stage::Control& t) {
        const bool on = t.pose() != 2;
        t.gotoAndStop(on ? 2 : 1);
        return on;
    };
    const auto& print = rules_.printToggle;
    if (auto* t = control(print.control)) {
        // A toggle that is not bound to the session starts each visit switched off; a session
        // toggle starts as print_enabled says.
        t->gotoAndStop(print.session && app.print_enabled ? 2 : 1);
        if (print.armed == Armed::Visit)
            t->on(stage::Event::Press, print.handlerKey, [this, t, flip] {
                const bool on = flip(*t);
                if (rules_.printToggle.session) app.print_enabled = on;
            });
    }
    const auto& claim = rules_.autoClaimToggle;
    if (auto* t = control(claim.control)) {
        t->gotoAndStop(app.autoClaim_enabled ? 2 : 1);
        t->on(stage::Event::Press, claim.handlerKey, [this, t, flip] { app.autoClaim_enabled = flip(*t); });
    }
}

// The purchase calls this through its inFlightChanged hook, so the exit controls are dead while a
// sale is unanswered and live again after it. Exits caused by errors do not pass here; gameExit
// waits for the sale itself.
void TicketGame::armExit(bool armed) {
    for (const auto& e : rules_.exits) {
        auto* c = control(e.control);
        if (!c) continue;
        if (armed) c->on(e.event, rules_.exitKey, [this] { gameExit(); });
        else c->off(e.event, rules_.exitKey);
    }
}

// ------------------------------------------------------------------ the board

void TicketGame::boardOpen() {
    boardBindings_.attach();
    armWithBoard(true);
    bettingOpen_ = true;
    onBoardOpen();
}

void TicketGame::boardClose() {
    // The game's own step comes first and still sees bettingOpen_ as it was. It must bear being
    // called with the board already closed, since a purchase, the close second and an exit each
    // close it without checking.
    onBoardClose();
    boardBindings_.detach();
    armWithBoard(false);
    bettingOpen_ = false;
}

// The frame's controls that are armed with the board.
void TicketGame::armWithBoard(bool open) {
    const auto& print = rules_.printToggle;
    if (print.armed == Armed::WithBoard) {
        if (auto* t = control(print.control)) {
            if (open)
                t->on(stage::Event::Press, print.handlerKey, [this, t] {
                    t->gotoAndStop(t->pose() == 2 ? 1 : 2);
                    if (rules_.printToggle.session) app.print_enabled = t->pose() == 2;
                });
            else
                t->off(stage::Event::Press, print.handlerKey);
        }
    }
    const auto& box = rules_.claimBox;
    if (box.armed == Armed::WithBoard) {
        if (auto* b = control(box.button)) {
            if (open)
                b->on(stage::Event::Press, box.handlerKey, [this] {
                    claimBoxPressed();
                });
            else
                b->off(stage::Event::Press, box.handlerKey);
        }
    }
    attachOpener(rules_.infoButton.withBoard, rules_.infoButton.withBoardKey, open);
    if (info_) info_->page->setBettingOpen(open);
}

// ------------------------------------------------------------------ the clock

void TicketGame::onTick(double remaining) {
    if (!showing()) return;
    // The flag is false while the ended clock waits for its result, and also until the time has
    // dropped below the full draw: with game_time 90 it is false at 90 and true from 89.
    showTick(remaining, !rotationWait && remaining < app.game_time);
}

void TicketGame::onCloseSecond() {
    // The order comes from the rules. With AutoBuy first, sending the purchase already closes the
    // board and CloseBoard closes it a second time. With CloseBoard first, the stakes are still
    // there for the purchase, because closing does not empty the board.
    for (CloseStep step : rules_.closeOrder) {
        switch (step) {
            case CloseStep::AutoBuy: purchase_->autoBuy(); break;
            case CloseStep::CloseBoard: boardClose(); break;
            case CloseStep::Announce: announceClose(); break;
        }
    }
}

void TicketGame::onClockComplete() {
    // One half of a meeting with storeResult. If the result is in, the animation starts here; if
    // not, rotationWait leaves the start to the result. Only one of the two finds the other done,
    // so the animation starts once a draw.
    if (winReceived) startDrawAnimation();
    else rotationWait = true;
    onClockEnded();
}

void TicketGame::askResult() { fetch_->ask(); }

void TicketGame::timeFix() { timeFix_->send(); }

bool TicketGame::storeResult(const core::Json& reply) {
    // Everything is checked before anything is stored.
    if (!resultReply_.apply(reply)) return false;
    winReceived = true;
    if (rotationWait) {
        rotationWait = false;
        startDrawAnimation();
    }
    return true;
}

void TicketGame::drawAnimationEnded() {
    // Purchases read this count through their drawsEnded hook, so a sale answered after its draw
    // ended can be told from one of the current draw. It has to rise before the restart is sent.
    ++drawsEnded_;
    // Cleared so that the next clock's end waits for its own result and does not start on this
    // one.
    winReceived = false;
    restart();
}

// ------------------------------------------------------------------ restart

void TicketGame::restart() {
    shell::ApiHandlers h;
    h.completed = [this](const std::string& body) { onRestartReply(body); };
    h.ioError = [this] { gameExit(shell::kNetworkErrorText); };
    app.server.post("start", core::QueryForm::Token, {{"uid", num(app.uid)}, {"game_id", id_.serverGameId}},
                    std::move(h));
}

void TicketGame::onRestartReply(const std::string& body) {
    if (leaving_) return;
    auto json = core::parseJson(body);
    // Two kinds of failure leave the game: a refused or unreadable reply gives the reason found in
    // its body, while an accepted one whose fields do not fit gives the network error text.
    if (!json || !json->is_object() || !core::statusIsTrue(*json)) {
        gameExit(shell::failureReason(body));
        return;
    }
    if (!applyStartReply(*json)) {
        gameExit(shell::kNetworkErrorText);
        return;
    }
    auto& c = clock();
    // Has to come before the comparisons below, which read timeRemaining. A reply with game_time
    // 90 and time 10 gives a draw with 80 s to go, and betting opens.
    c.newDraw(c.timeLeft);
    showRestart();
    // Unlike gameEntry, a draw with too little time left closes nothing here; the board stays as
    // the last draw left it.
    if (c.timeRemaining >= c.config().openSeconds) {
        boardOpen();
        if (!rules_.restartOpenText.empty()) setInfo(rules_.restartOpenText);
        playSound(rules_.placeBetsSound);
    }
    if (c.timeRemaining <= c.config().resultSecond) askResult();
    // Started last, so the first tick finds the board and any result request already in place.
    c.start();
}

// ------------------------------------------------------------------ purchase

void TicketGame::buyTicket() { purchase_->buy(); }

void TicketGame::onAccepted(const core::Json& reply, bool sameDraw) {
    playSound(rules_.ticketSound);
    // A ticket of a draw that has ended since is only shown and printed: the
    // board, its repeat memory and the balance are the later draw's.
    if (sameDraw) {
        // The snapshot has to come before the reset, which empties the stakes: after a ticket of 5
        // the board's total is 0 and its previous total 5.
        board_.snapshot();
        resetBoard();
        if (canOpen()) boardOpen();
    }
    // "Accepted " and T-7 give "Accepted T-7"; a reply without an id shows the rule's text alone.
    const std::string text = rules_.acceptedText + core::textAt(reply, "unique_id").value_or("");
    setInfo(text);
    if (leaving_) soldWhileLeaving_ = text;
    // A printer that fails outright leaves the game; the purchase stands.
    if (printOn() && print(purchasePrintout(reply)) == platform::PrintResult::OtherError)
        gameExit(shell::kNetworkErrorText);
}

// ------------------------------------------------------------------ leaving

void TicketGame::gameExit(const std::string& why) {
    // Makes a repeated exit harmless: once the lobby is up, a later call does nothing.
    if (!showing()) return;
    // The draw stops where it is: no tick, animation, resync, result or
    // restart acts any more.
    leaving_ = true;
    clock().stop();
    stopDrawAnimation();
    fetch_->idleWaitTimer();
    rotationWait = false;
    boardClose();
    if (purchase_->inFlight) {
        // The sale's outcome first, so that an accepted ticket is shown and
        // printed; the game leaves right after it, so the lobby names the
        // ticket before the reason (its line here shows for no time).
        soldWhileLeaving_.clear();
        // The exit is put off, not finished: this call returns, and the callback runs gameExit
        // again from the top. By then inFlight has to be false, or the exit would be put off once
        // more.
        purchase_->afterOutcome([this, why] {
            const std::string sold = soldWhileLeaving_;
            // Joins what there is: "Accepted T-7" and a reason become "Accepted T-7. " followed by
            // the reason; with only one of them, that one stands alone.
            gameExit(sold.empty() ? why : why.empty() ? sold : sold + ". " + why);
        });
        return;
    }
    if (info_) info_->page->teardownPickers();
    teardown();
    app.stopAllSound();
    // Stakes still on the board were never the server's: they go back, so
    // that the lobby shows the server's balance until its refresh lands.
    if (board_.clear()) showTotals();
    app.showLobby(why);
}

// Reached from the purchase's expired hook, so the sale already has its outcome and, unlike in
// gameExit, there is none to wait for. Leads to the login screen and gives no reason text.
void TicketGame::sessionExpiry() {
    leaving_ = true;
    clock().stop();
    stopDrawAnimation();
    fetch_->idleWaitTimer();
    boardClose();
    if (info_) info_->page->teardownPickers();
    teardown();
    app.showScreen(shell::kLoginScreen);
}

}  // namespace games::common
