#pragma once
// The purchase of the whole board as one ticket: a minimum total, one
// purchase in flight, the bet request and its reply (accepted, expired
// session, any other refusal or failure). The automatic purchase at the
// close of betting is the same purchase behind a game's own condition.
//
// While a purchase is in flight the game's exit waits for its outcome (the
// game disarms its exit controls, and a failure that closes the game runs
// after the outcome): a sale the server accepts is always shown and printed.
// A purchase answered after its draw has ended acts on that draw only: its
// sale is shown and printed, and the board of the later draw is left alone.
#include <cstdint>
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
    // status true; sameDraw false when the draw the ticket was sent in has
    // ended since. An exception thrown here leaves the game.
    std::function<void(const core::Json&, bool sameDraw)> accepted;
    std::function<void()> expired;               // the session has expired
    // Any other refusal, failure or unreadable reply, with what the operator
    // is told of it.
    std::function<void(const std::string& why)> exit;
    // The automatic purchase runs only while this says so (empty: always).
    std::function<bool()> autoBuyAllowed;
    // A purchase went out (true) or has its outcome (false), within the
    // visit that sent it: the game's exit controls wait for it.
    std::function<void(bool inFlight)> inFlightChanged;
    // The game's count of ended draws: a reply is of the draw it was sent in
    // while the count has not moved.
    std::function<std::uint64_t()> drawsEnded;
};

class TicketPurchase {
public:
    TicketPurchase(shell::TerminalApp& app, TicketPurchaseConfig config, TicketPurchaseHooks hooks);

    // The buy button and the automatic purchase: true when a request went out.
    bool buy();
    bool autoBuy();

    // The screen's set-up: no purchase in flight, nothing waiting for one.
    void reset();
    // Runs `then` at once when no purchase is in flight, else right after
    // the purchase's outcome has been handled (while the visit that asked is
    // still showing).
    void afterOutcome(std::function<void()> then);

    void onReply(const std::string& body, bool sameDraw = true);
    void onFailure();

    bool inFlight = false;

private:
    void settled(core::VisitId visit);

    shell::TerminalApp& app_;
    TicketPurchaseConfig cfg_;
    TicketPurchaseHooks hooks_;
    std::uint64_t serial_ = 0;  // of the purchase sent last
    std::vector<std::pair<core::VisitId, std::function<void()>>> waiting_;
};

// The auto-claim flag of a ticket: "2" when on, "1" when off.
std::string autoClaimFlag(bool on);

}  // namespace games::common
