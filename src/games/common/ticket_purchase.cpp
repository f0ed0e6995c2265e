/*
 * Sends a game's ticket to the server and turns its outcome into calls on the game's hooks. buy()
 * checks the stake total, marks the purchase in flight and posts; a reply then goes through
 * onReply() and an I/O error through onFailure(). After either, settled() runs the work that
 * afterOutcome() queued meanwhile, such as an exit that had to wait.
 */
#include "games/common/ticket_purchase.h"

#include <exception>

#include "core/dates.h"
#include "shell/terminal_app.h"

namespace games::common {

TicketPurchase::TicketPurchase(shell::TerminalApp& app, TicketPurchaseConfig config, TicketPurchaseHooks hooks)
    : app_(app), cfg_(std::move(config)), hooks_(std::move(hooks)) {}

// True means only that the ticket was sent; acceptance comes later through the hooks. A total
// equal to the minimum passes: with a minimum of 1, 1 is sent and 0.99 is refused with the text.
bool TicketPurchase::buy() {
    if (inFlight) return false;
    const double total = hooks_.total ? hooks_.total() : 0;
    if (total < cfg_.minimum) {
        if (hooks_.say) hooks_.say(cfg_.minimumText);
        return false;
    }
    // Runs before the form fields are collected, so what it changes is still sent.
    if (hooks_.beforeSend) hooks_.beforeSend();
    inFlight = true;
    const std::uint64_t serial = ++serial_;
    const std::uint64_t draw = hooks_.drawsEnded ? hooks_.drawsEnded() : 0;
    const core::VisitId visit = app_.visit();
    // The in-flight flag is cleared whatever screen shows (unless a later
    // purchase has gone out since); the rest only within the visit that
    // sent the ticket.
    auto current = [this, serial] { return serial == serial_; };
    shell::ApiHandlers h;
    h.completed = [this, visit, draw, current](const std::string& body) {
        if (!current()) return;
        inFlight = false;
        if (!app_.guard(visit)) return;
        if (hooks_.inFlightChanged) hooks_.inFlightChanged(false);
        // If the count was 4 at sending and is 5 now, the draw ended meanwhile and sameDraw is
        // false. Without the hook it is true.
        onReply(body, !hooks_.drawsEnded || hooks_.drawsEnded() == draw);
        settled(visit);
    };
    h.ioError = [this, visit, current] {
        if (!current()) return;
        inFlight = false;
        if (!app_.guard(visit)) return;
        if (hooks_.inFlightChanged) hooks_.inFlightChanged(false);
        onFailure();
        settled(visit);
    };
    app_.server.post(cfg_.op, core::QueryForm::Token, hooks_.fields ? hooks_.fields() : core::FormFields{},
                     std::move(h), /*guarded=*/false);
    if (hooks_.inFlightChanged) hooks_.inFlightChanged(true);
    return true;
}

bool TicketPurchase::autoBuy() {
    if (hooks_.autoBuyAllowed && !hooks_.autoBuyAllowed()) return false;
    return buy();
}

// Drops queued callbacks without running them.
void TicketPurchase::reset() {
    inFlight = false;
    waiting_.clear();
}

void TicketPurchase::afterOutcome(std::function<void()> then) {
    if (!inFlight) {
        if (then) then();
        return;
    }
    waiting_.emplace_back(app_.visit(), std::move(then));
}

void TicketPurchase::settled(core::VisitId visit) {
    // The list is emptied first, so a callback that queues more does not alter the list being
    // walked.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    // The visit is checked again before each callback, since an earlier one may have ended it.
    for (auto& [v, then] : waiting)
        if (v == visit && app_.guard(v) && then) then();
}

void TicketPurchase::onReply(const std::string& body, bool sameDraw) {
    inFlight = false;
    auto json = core::parseJson(body);
    if (!json || !json->is_object()) {
        if (hooks_.exit) hooks_.exit(shell::kNetworkErrorText);
        return;
    }
    if (core::statusIsTrue(*json)) {
        // An exception from the accepted hook, as from a malformed reply, closes the game like a
        // network error.
        try {
            if (hooks_.accepted) hooks_.accepted(*json, sameDraw);
        } catch (const std::exception&) {
            if (hooks_.exit) hooks_.exit(shell::kNetworkErrorText);
        }
        return;
    }
    if (core::statusIsFalse(*json)) {
        auto msg = core::textAt(*json, cfg_.msgKey);
        // Only this word with a false status means expiry; other refusals exit with the reason
        // taken from the body.
        if (msg && *msg == cfg_.expiredWord) {
            if (hooks_.expired) hooks_.expired();
            return;
        }
    }
    if (hooks_.exit) hooks_.exit(shell::failureReason(body));
}

void TicketPurchase::onFailure() {
    inFlight = false;
    if (hooks_.exit) hooks_.exit(shell::kNetworkErrorText);
}

std::string autoClaimFlag(bool on) { return on ? "2" : "1"; }

}  // namespace games::common
