#include "games/common/ticket_purchase.h"

#include <exception>

#include "core/dates.h"
#include "games/common/game_base.h"
#include "shell/terminal_app.h"

namespace games::common {

TicketPurchase::TicketPurchase(shell::TerminalApp& app, TicketPurchaseConfig config, TicketPurchaseHooks hooks)
    : app_(app), cfg_(std::move(config)), hooks_(std::move(hooks)) {}

bool TicketPurchase::buy() {
    if (inFlight) return false;
    const double total = hooks_.total ? hooks_.total() : 0;
    if (total < cfg_.minimum) {
        if (hooks_.say) hooks_.say(cfg_.minimumText);
        return false;
    }
    if (hooks_.beforeSend) hooks_.beforeSend();
    inFlight = true;
    const core::VisitId visit = app_.visit();
    shell::ApiHandlers h;
    // The in-flight flag is cleared whatever screen shows; the rest only
    // within the visit that sent the ticket.
    h.completed = [this, visit](const std::string& body) {
        inFlight = false;
        if (app_.guard(visit)) onReply(body);
    };
    h.ioError = [this, visit] {
        inFlight = false;
        if (app_.guard(visit)) onFailure();
    };
    app_.server.post(cfg_.op, core::QueryForm::Token, hooks_.fields ? hooks_.fields() : core::FormFields{},
                     std::move(h), /*guarded=*/false);
    return true;
}

bool TicketPurchase::autoBuy() {
    if (hooks_.autoBuyAllowed && !hooks_.autoBuyAllowed()) return false;
    return buy();
}

void TicketPurchase::onReply(const std::string& body) {
    inFlight = false;
    auto json = core::parseJson(body);
    if (!json || !json->is_object()) {
        if (hooks_.exit) hooks_.exit();
        return;
    }
    if (core::statusIsTrue(*json)) {
        try {
            if (hooks_.accepted) hooks_.accepted(*json);
        } catch (const std::exception&) {
            if (hooks_.exit) hooks_.exit();
        }
        return;
    }
    if (statusIsFalse(*json)) {
        auto msg = core::textAt(*json, cfg_.msgKey);
        if (msg && *msg == cfg_.expiredWord) {
            if (hooks_.expired) hooks_.expired();
            return;
        }
    }
    if (hooks_.exit) hooks_.exit();
}

void TicketPurchase::onFailure() {
    inFlight = false;
    if (hooks_.exit) hooks_.exit();
}

std::string betVector(const std::vector<double>& stakes) {
    std::string s = "[";
    for (std::size_t i = 0; i < stakes.size(); ++i) {
        if (i) s += ",";
        s += core::shortestDecimal(stakes[i]);
    }
    return s + "]";
}

std::string autoClaimFlag(bool on) { return on ? "2" : "1"; }

}  // namespace games::common
