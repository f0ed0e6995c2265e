#pragma once
// The purchase of the whole board as one ticket: a minimum total, one
// purchase in flight, the bet request and its reply (accepted, expired
// session, any other refusal or failure). The automatic purchase at the
// close of betting is the same purchase behind a game's own condition.
#include <functional>
#include <string>
#include <vector>

#include "core/form.h"
#include "core/json.h"
#include "core/visit.h"

namespace shell { class TerminalApp; }

namespace games::common {

struct TicketPurchaseConfig {
    std::string op = "bet";
    double minimum = 2;
    std::string minimumText;            // said when the board is below the minimum
    std::string msgKey = "msg";
    std::string expiredWord = "Expired";
};

struct TicketPurchaseHooks {
    std::function<double()> total;
    std::function<void()> beforeSend;            // message line emptied, board closed
    std::function<core::FormFields()> fields;
    std::function<void(const std::string&)> say;  // the game's message line
    // status true. An exception thrown here leaves the game.
    std::function<void(const core::Json&)> accepted;
    std::function<void()> expired;               // the session has expired
    std::function<void()> exit;                  // any other refusal, failure or unreadable reply
    // The automatic purchase runs only while this says so (empty: always).
    std::function<bool()> autoBuyAllowed;
};

class TicketPurchase {
public:
    TicketPurchase(shell::TerminalApp& app, TicketPurchaseConfig config, TicketPurchaseHooks hooks);

    // The buy button and the automatic purchase: true when a request went out.
    bool buy();
    bool autoBuy();

    void onReply(const std::string& body);
    void onFailure();

    bool inFlight = false;

private:
    shell::TerminalApp& app_;
    TicketPurchaseConfig cfg_;
    TicketPurchaseHooks hooks_;
};

// The stakes as the server takes them: a JSON array of whole numbers without
// blanks, zeros included ([0,2,0,0,0,0,0,0,0,5]).
std::string betVector(const std::vector<double>& stakes);
// The auto-claim flag of a ticket: "2" when on, "1" when off.
std::string autoClaimFlag(bool on);

}  // namespace games::common
