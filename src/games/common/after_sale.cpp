/*
 * Runs what an operator can do with a ticket after buying it, each as one request and one reply
 * handler. A press is checked against what is already out, the form fields are built and posted
 * through the link, and the reply is parsed, told, credited and, where the game prints, printed.
 * The claims share one reply path; cancel, reprint and bet details have their own. Failures differ
 * by operation: an unreadable reply exits the game, except for the bet details, which stay silent.
 * The page, the rules and the link supply everything specific to a game, and most link callbacks
 * may be left empty.
 */
#include "games/common/after_sale.h"

#include "core/dates.h"


namespace games::common {

namespace {

// Valid JSON that is an array or a bare value counts as unreadable too, so the handlers can look
// up keys without checking the type again.
std::optional<core::Json> readObject(const std::string& body) {
    auto j = core::parseJson(body);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

// The extra fields go after the ticket's own, and both groups keep their order.
core::FormFields withFields(core::FormFields fields, const core::FormFields& more) {
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

}  // namespace

// The page stores callbacks that capture this object, so it has to stay alive and at the same
// address for as long as the page can fire them.
AfterSale::AfterSale(InfoPage& page, AfterSaleRules rules, AfterSaleLink link)
    : page_(page), rules_(std::move(rules)), link_(std::move(link)) {
    page_.actions.claim = [this](const std::string& id) { claim(id); };
    page_.actions.cancel = [this](const std::string& id) { cancel(id); };
    page_.actions.reprint = [this](const std::string& id) { reprint(id); };
    page_.actions.details = [this] { details(); };
    page_.actions.claimAll = [this] { claimAll(); };
}

void AfterSale::setup() {
    // A request left open by the last visit would otherwise keep its button blocked on this one.
    presses_.reset();
    if (auto* w = link_.betDetailsWindow) {
        w->visible = false;
        w->touch();
        if (auto* close = w->child("close_btn"))
            close->on(stage::Event::Press, "close_betdetails_window_fn", [this] { closeDetails(); });
    }
}

// A place is skipped when its optional is empty. An optional holding an empty text is still
// written and so clears the line.
void AfterSale::tell(const Tell& t) {
    if (t.game && link_.gameMessage) link_.gameMessage(*t.game);
    if (t.page) page_.setMessage(*t.page);
    if (t.notice) page_.notify(*t.notice);
    if (!t.sound.empty() && link_.playSound) link_.playSound(t.sound);
}

void AfterSale::tellMsg(const Places& where, const core::Json& reply) {
    // A refusal without a msg gives an empty text, which still goes to the chosen places and
    // replaces what stood there.
    std::string msg = core::textAt(reply, "msg").value_or(std::string());
    tell({where.game ? std::optional<std::string>(msg) : std::nullopt,
          where.page ? std::optional<std::string>(msg) : std::nullopt,
          where.notice ? std::optional<std::string>(msg) : std::nullopt, where.sound});
}

bool AfterSale::credited(const core::Json& reply, const std::string& balanceKey, const Tell& ok) {
    // The figure is looked up before anything is told, so a reply without it leaves the texts and
    // the balance untouched and the caller can exit.
    auto serverFigure = core::numberAt(reply, balanceKey);
    if (!serverFigure) return false;
    tell(ok);
    const double onBoard = link_.boardTotal ? link_.boardTotal() : 0;
    // With 1100 from the server and 10 standing on the board, the shown balance becomes 1090.
    if (link_.balance) *link_.balance = core::cents(*serverFigure - onBoard);
    if (link_.showBalance) link_.showBalance();
    return true;
}

void AfterSale::exitGame(const std::string& why) {
    if (link_.exitGame) link_.exitGame(why);
}

// The order matters to callers: claim swaps the third and fourth entries by index, so a field
// added or moved here changes what it swaps.
core::FormFields AfterSale::ticketFields(const std::string& ticketId) const {
    return {{"uid", link_.uid ? link_.uid() : std::string()},
            {"game_id", rules_.gameId},
            {"dev", link_.dev},
            {"unique_id", ticketId}};
}

// ------------------------------------------------------------------ take

void AfterSale::postClaim(const std::string& op, const core::FormFields& fields,
                          void (AfterSale::*onReply)(const std::string&)) {
    shell::ApiHandlers h{[this, onReply](const std::string& body) { (this->*onReply)(body); },
                         [this] { exitGame(); }, [this] { exitGame(); }};
    // One take or claim all out at a time, whichever button or the claim box
    // sent it: the claim box stays armed while one is out.
    if (!presses_.admit("claim", h)) return;
    link_.post(op, fields, std::move(h));
    // Disarming comes after the post and relies on the reply handlers running later, not inside
    // that call; otherwise their arming would be undone here. The reprint button below works the
    // same way.
    page_.setClaimButtonsArmed(false);
}

void AfterSale::onClaimReply(const std::string& body, const std::string& balanceKey, const Tell& ok,
                             const Places& refused, const std::function<bool(const core::Json&)>& accepted) {
    try {
        auto reply = readObject(body);
        if (!reply) return exitGame();
        if (core::statusIsTrue(*reply)) {
            if (!credited(*reply, balanceKey, ok)) return exitGame();
            // The accepted step ended the handling, so the claim buttons are deliberately left
            // disarmed.
            if (!accepted(*reply)) return;
        } else if (core::statusIsFalse(*reply)) {
            tellMsg(refused, *reply);
        }
        // Reached after an accepted and a refused reply, and also when the status is neither true
        // nor false, in which case nothing is told.
        page_.setClaimButtonsArmed(true);
    } catch (...) {
        // A throw may come after the balance was already set, for example from a printout; the
        // exit does not take that back.
        exitGame();
    }
}

void AfterSale::claim(const std::string& ticketId) {
    if (purchasing()) return;
    core::FormFields fields = ticketFields(ticketId);
    // Turns uid, game_id, dev, unique_id into uid, game_id, unique_id, dev.
    if (rules_.takeIdBeforeDev) std::swap(fields[2], fields[3]);
    postClaim("take", fields, &AfterSale::onTake);
}

void AfterSale::onTake(const std::string& body) {
    // By the time this runs the success text and the balance are already in place. The printout
    // comes last, so a print failure cannot keep the unclaimed list from being reloaded.
    onClaimReply(body, rules_.takeBalanceKey, rules_.claimOk, rules_.claimRefused, [this](const core::Json& reply) {
        if (link_.onTakeAccepted) link_.onTakeAccepted(reply);
        page_.reloadUnclaimed();
        if (link_.printOn && link_.printOn() && link_.printClaim) {
            auto r = link_.printClaim(reply);
            if (printFailed(r, false)) {
                exitGame();
                return false;
            }
            // A lost page does not exit the game; under this rule it only skips the arming of the
            // claim buttons.
            if (r == platform::PrintResult::PageError && rules_.claimPageErrorEndsHandling) return false;
        }
        return true;
    });
}

// ------------------------------------------------------------------ claim all

void AfterSale::claimAll() {
    if (purchasing()) return;
    // No ticket id is sent, and the reply handler neither prints nor calls the take hook.
    postClaim("claimall",
              {{"uid", link_.uid ? link_.uid() : std::string()}, {"game_id", rules_.gameId}, {"dev", link_.dev}},
              &AfterSale::onClaimAll);
}

void AfterSale::onClaimAll(const std::string& body) {
    onClaimReply(body, rules_.claimAllBalanceKey, rules_.claimAllOk, rules_.claimAllRefused,
                 [this](const core::Json&) {
                     page_.reloadUnclaimed();
                     return true;
                 });
}

// ------------------------------------------------------------------ cancel

void AfterSale::cancel(const std::string& ticketId) {
    // A cancel that fails tells what a refused one tells: the ticket stands.
    shell::ApiHandlers h{[this](const std::string& body) {
                             // onCancel deals with its own exceptions, so the arming after it is
                             // also reached when the reply ended in an exit.
                             onCancel(body);
                             if (rules_.cancelLocksClaims) page_.setClaimButtonsArmed(true);
                         },
                         [this] {
                             tell(rules_.cancelFailed);
                             if (rules_.cancelLocksClaims) page_.setClaimButtonsArmed(true);
                         },
                         nullptr};
    // The key differs from the claims' one, so a cancel and a claim can be out together unless
    // cancelLocksClaims is set.
    if (!presses_.admit("cancelbet", h)) return;
    link_.post("cancelbet", ticketFields(ticketId), std::move(h));
    if (rules_.cancelLocksClaims) page_.setClaimButtonsArmed(false);
}

void AfterSale::onCancel(const std::string& body) {
    try {
        auto reply = readObject(body);
        if (!reply) return exitGame();
        if (core::statusIsTrue(*reply)) {
            if (!credited(*reply, rules_.cancelBalanceKey, rules_.cancelOk)) return exitGame();
            page_.reloadHistory();
            if (link_.printOn && link_.printOn() && link_.printCancel) {
                if (printFailed(link_.printCancel(*reply), false)) return exitGame();
            }
        } else {
            // Any status other than true ends here, with the game's fixed text; the server's msg
            // is not shown, unlike a refused claim.
            tell(rules_.cancelFailed);
        }
    } catch (...) {
        exitGame();
    }
}

// ------------------------------------------------------------------ reprint

void AfterSale::reprint(const std::string& ticketId) {
    if (rules_.reprintClearsMessage) page_.setMessage("");
    // There is no press guard here; the disabled button is what holds back a second reprint. Both
    // failures only enable it again and tell nothing.
    link_.post("reprint", withFields(ticketFields(ticketId), rules_.reprintFields),
               {[this](const std::string& body) { onReprint(body); }, [this] { page_.setReprintEnabled(true); },
                [this] { page_.setReprintEnabled(true); }});
    page_.setReprintEnabled(false);
}

void AfterSale::onReprint(const std::string& body) {
    // Done before the reply is read, so no outcome below, an exit included, can leave the button
    // disabled.
    page_.setReprintEnabled(true);
    try {
        auto reply = readObject(body);
        if (!reply) return exitGame();
        if (core::statusIsTrue(*reply)) {
            bool print = rules_.reprintPrintsAlways || (link_.printOn && link_.printOn());
            // This starting value also stands for a printout that was never asked for: with the
            // toggle off, or no reprint printout linked, the failure text is told.
            auto result = platform::PrintResult::NotStarted;
            if (print && link_.printReprint) {
                result = link_.printReprint(*reply);
                if (printFailed(result, true)) return exitGame();
            }
            // Success only when the job started; nothing printed is the failure.
            tell(result == platform::PrintResult::NotStarted ? rules_.reprintFailed : rules_.reprintOk);
        } else {
            tell(rules_.reprintFailed);
        }
    } catch (...) {
        exitGame();
    }
}

// ------------------------------------------------------------------ bet details

void AfterSale::details() {
    if (!page_.hasSelection()) return;
    if (!rules_.detailsSound.empty() && link_.playSound) link_.playSound(rules_.detailsSound);
    viewDetails(page_.selectedTicketId());
}

void AfterSale::viewDetails(const std::string& ticketId) {
    shell::ApiHandlers h{[this](const std::string& body) { onDetails(body); }, [] {}, nullptr};
    // Checked before the message is cleared, so a press that sends nothing leaves the line as it
    // is. The key is separate from the reprint button's state, although both send the same
    // request.
    if (!presses_.admit("details", h)) return;
    if (rules_.detailsClearsMessage) page_.setMessage("");
    link_.post("reprint", withFields(ticketFields(ticketId), rules_.detailsFields), std::move(h));
}

void AfterSale::onDetails(const std::string& body) {
    try {
        auto reply = readObject(body);
        // A refused or unreadable reply changes nothing on screen, and a window already open keeps
        // its rows.
        if (!reply || !core::statusIsTrue(*reply)) return;
        // The rows are built before the window is touched, so a throw while reading the stakes
        // does not leave it half filled.
        auto rows = link_.detailRows ? link_.detailRows(*reply)
                                     : std::vector<std::pair<std::string, std::string>>{};
        auto* w = link_.betDetailsWindow;
        if (!w) return;
        w->visible = true;
        w->touch();
        if (auto* grid = w->child("result_grid")) {
            grid->rows.clear();
            // The old selection would point into the rows of another ticket.
            grid->selectedRow = -1;
            for (auto& [position, amount] : rows)
                grid->rows.push_back({{rules_.betPositionKey, position}, {rules_.betAmountKey, amount}});
            grid->touch();
        }
    } catch (...) {
        // the details are only a look: nothing shown, the game goes on
    }
}

void AfterSale::closeDetails() {
    if (auto* w = link_.betDetailsWindow) {
        // Only hides the window; its rows stay until the next details reply replaces them.
        w->visible = false;
        w->touch();
    }
}

// ------------------------------------------------------------------ claim box

void AfterSale::claimBox(stage::Control& field) {
    // The typed id stays for a press after the purchase or the claim out.
    if (purchasing() || presses_.out("claim")) return;
    if (field.text.empty()) {
        if (link_.gameMessage) link_.gameMessage(rules_.noTicketText);
        return;
    }
    // Copied first, because the field is emptied before the claim is sent. The conditions that
    // make claim send nothing were checked above, so the id is not lost by clearing it.
    std::string id = field.text;
    field.text.clear();
    field.touch();
    claim(id);
}

}  // namespace games::common
