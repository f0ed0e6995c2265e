#pragma once
// The after-sale operations of the ticket games, run beside the draw cycle
// from the information page and the claim box: claim one ticket (take),
// claim every win (claimall), cancel a ticket (cancelbet), reprint a ticket
// and show its stakes (both the reprint request). Each game states its reply
// keys, texts, the message lines each outcome writes and its printouts; the
// flow is written once here.
//
// Balance: an accepted take, claim-all or cancel sets the balance to the
// server's figure minus the stakes still standing on the board (they were
// taken off the shown balance as they were placed, and the server has not
// had them yet), then redraws it. While a ticket purchase is in flight the
// server may already have booked the board, so no take or claim-all is sent.
//
// A cancel, a bet-details or a reprint press whose request is out sends
// nothing. A cancel that fails tells its refusal's texts, so the operator
// knows the ticket was not cancelled; a reprint whose print job did not
// start tells the reprint's failure text.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/form.h"
#include "core/json.h"
#include "games/common/info_page.h"
#include "games/common/print_engine.h"
#include "platform/platform.h"
#include "shell/api.h"

namespace games::common {

// Where one outcome writes, and what: the game screen's message line, the
// page's message line, the page's notice. An empty optional leaves it.
// The sound the outcome plays, when the game gives one.
struct Tell {
    std::optional<std::string> game, page, notice;
    std::string sound{};
    static Tell everywhere(const std::string& text) { return {text, text, text}; }
    static Tell onPage(const std::string& text) { return {std::nullopt, text, text}; }
};

// Where a refusal's server msg goes, and the sound it plays.
struct Places {
    bool game = false, page = false, notice = false;
    std::string sound{};
};

struct AfterSaleRules {
    std::string gameId;
    // The balance keys of the accepted replies.
    std::string takeBalanceKey = "balance";
    std::string claimAllBalanceKey = "credit";
    std::string cancelBalanceKey = "balance";
    // take fields: uid, game_id, dev, unique_id; or uid, game_id, unique_id, dev.
    bool takeIdBeforeDev = false;

    // The texts are each game's own; none is written unless stated.
    Tell claimOk;
    Places claimRefused{true, true, true};
    Tell claimAllOk;
    Places claimAllRefused{true, true, true};
    Tell cancelOk;
    Tell cancelFailed;
    Tell reprintOk;
    Tell reprintFailed;
    std::string noTicketText;

    // Fields a reprint and a bet-details request send beside the ticket's.
    core::FormFields reprintFields, detailsFields;
    // A cancel makes the claim buttons unpressable until its reply, as a
    // claim does.
    bool cancelLocksClaims = false;

    bool reprintPrintsAlways = false;       // a reprint prints whatever the print toggle
    bool reprintClearsMessage = false;      // the reprint request empties the page's message line
    bool detailsClearsMessage = false;      // so does the bet-details request
    // A claim whose printout lost a page ends there: its claim buttons stay
    // disarmed until the history tab is opened again.
    bool claimPageErrorEndsHandling = false;
    // Played by the details button when a row is selected ("" none).
    std::string detailsSound;
    // The bet-details window's grid keys.
    std::string betPositionKey, betAmountKey;
};

struct AfterSaleLink {
    std::function<void(const std::string& op, const core::FormFields& fields, shell::ApiHandlers handlers)> post;
    std::function<std::string()> uid;   // the session's user id as sent
    std::string dev = "2";
    double* balance = nullptr;           // game_balance
    std::function<double()> boardTotal;  // stakes on the board not yet bought
    std::function<void()> showBalance;
    std::function<void(const std::string&)> gameMessage;
    std::function<bool()> printOn;
    std::function<void(const std::string& soundField)> playSound;
    // The game's exit to the lobby on a failure, with what the operator is told.
    std::function<void(const std::string& why)> exitGame;
    // A ticket purchase of the game is in flight.
    std::function<bool()> purchaseInFlight;
    // The printouts, from the accepted replies.
    std::function<platform::PrintResult(const core::Json& takeReply)> printClaim;
    std::function<platform::PrintResult(const core::Json& cancelReply)> printCancel;
    std::function<platform::PrintResult(const core::Json& reprintReply)> printReprint;
    // The bet-details rows (position, amount) of a reprint reply.
    std::function<std::vector<std::pair<std::string, std::string>>(const core::Json& reply)> detailRows;
    // Optional: more of an accepted take reply (a game's draw counter).
    std::function<void(const core::Json& takeReply)> onTakeAccepted;
    stage::Control* betDetailsWindow = nullptr;
};

class AfterSale {
public:
    // Binds the page's ticket buttons to these operations.
    AfterSale(InfoPage& page, AfterSaleRules rules, AfterSaleLink link);

    // The screen's set-up: the bet-details window hidden, its close button
    // attached, no request of the last visit counted as out.
    void setup();

    void claim(const std::string& ticketId);   // take
    void claimAll();
    void cancel(const std::string& ticketId);
    void reprint(const std::string& ticketId);
    void details();                             // the details button: the selected row's ticket
    void viewDetails(const std::string& ticketId);
    void closeDetails();
    // The claim box: claims the typed text as it stands and empties the
    // field; an empty field only tells the game's message line.
    void claimBox(stage::Control& field);

    const AfterSaleRules& rules() const { return rules_; }

private:
    void tell(const Tell& t);
    void tellMsg(const Places& where, const core::Json& reply);
    // An accepted take, claim-all or cancel: tells ok and sets the balance
    // from the server's figure at balanceKey; false when there is none.
    bool credited(const core::Json& reply, const std::string& balanceKey, const Tell& ok);
    void exitGame(const std::string& why = shell::kNetworkErrorText);
    core::FormFields ticketFields(const std::string& ticketId) const;
    // A take or claim-all request: both failures exit the game and the claim
    // buttons take no presses until the reply.
    void postClaim(const std::string& op, const core::FormFields& fields,
                   void (AfterSale::*onReply)(const std::string&));
    // A take or claim-all reply: accepted, it is credited and `accepted`
    // runs (false: the handling ends there); refused, its msg is told; then
    // the claim buttons take presses again. A reply that is not an object,
    // an accepted one without the balance figure, or a throw exits the game.
    void onClaimReply(const std::string& body, const std::string& balanceKey, const Tell& ok, const Places& refused,
                      const std::function<bool(const core::Json&)>& accepted);
    void onTake(const std::string& body);
    void onClaimAll(const std::string& body);
    void onCancel(const std::string& body);
    void onReprint(const std::string& body);
    void onDetails(const std::string& body);

    bool purchasing() const { return link_.purchaseInFlight && link_.purchaseInFlight(); }

    InfoPage& page_;
    AfterSaleRules rules_;
    AfterSaleLink link_;
    shell::PressGuard presses_;  // cancel, bet details, and take and claim all
};

}  // namespace games::common
