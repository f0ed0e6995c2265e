#pragma once
// The four printouts of the ticket games: the purchase ticket (also the
// reprint), the cancel ticket, the claim ticket and the sales report. The
// layouts are literal tables that each printing game fills with its own
// texts; the builders here put them together in the fixed order, with the
// values, and count the lines for the PrintEngine.
//
// A text is made of parts appended in order. The first line ends with a
// plain "\n"; every later heading part ends with "\n " so the line after it
// begins with one blank. Numbers go in as their shortest decimal text (20,
// 20.5); texts (agent, server times, report dates) as they are.
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/print_engine.h"

namespace games::common {

inline constexpr const char* kHeadEnd = "\n ";

// ------------------------------------------------------------------ heads

// What every printout begins with: the casino line, the notice, the agent.
struct PrintoutHeadLayout {
    std::string casino;   // whole first part, with its "\n"
    std::string notice;   // whole part ("For Amusement Only \n ")
    std::string agent;    // label before the agent
    std::vector<double> tabStops{1, 31, 61, 91};
};

// And what every ticket goes on with: the game's name, the draw and ticket
// times.
struct TicketHeadLayout : PrintoutHeadLayout {
    std::string gameName;    // whole part, with its "\n "
    std::string drawTime;    // label
    std::string ticketTime;  // label
};

// Fills a ticket's head in one call.
void setTicketHead(TicketHeadLayout& layout, std::string casino, std::string notice, std::string agent,
                   std::string gameName, std::string drawTime, std::string ticketTime);

// ------------------------------------------------------------------ purchase ticket

struct PurchaseTicketLayout : TicketHeadLayout {
    std::optional<std::string> drawNumber;  // label before the current draw number, after the agent; none: no such line
    std::string total;                      // label
    std::string itemHeader;                 // whole part ("Item\tPoint\tItem\tPoint\n")
    int itemsPerLine = 2;
    bool closingNewline = true;             // one "\n" after the items
};

// One staked position: its label and its stake as the reply gives it.
struct StakeItem {
    std::string label;
    core::Json stake;
};

// A run of items; a section with a heading (a whole part such as
// "\nAndar \n") shows it only when one of its stakes is not zero. The item
// header follows the first section's heading; the items of all sections
// share one line counter, so a section may begin on a line left half full.
struct StakeSection {
    std::string heading;
    std::vector<StakeItem> items;
};

struct PurchaseTicketValues {
    std::string agent;
    std::string drawNumber;  // the draw open now (shortest decimal of game_count)
    std::string drawTime, ticketTime;
    double total = 0;
};

// A stake counts when it is not zero as a number (the text "0" is zero).
bool stakeCounts(const core::Json& stake);
// A stake as the list gives it: text as sent, a number as its shortest decimal.
std::string stakeText(const core::Json& stake);

Printout purchaseTicketPrintout(const PurchaseTicketLayout& layout, const PurchaseTicketValues& values,
                                const std::vector<StakeSection>& sections);
// What a purchase ticket shows beside its stakes, from a bet or reprint
// reply (draw_time, bet_time, total_bet), with the draw on screen; a
// missing key reads as empty text or 0.
PurchaseTicketValues purchaseTicketValues(const core::Json& reply, const std::string& agent, double drawNumber);

// Items 0..n-1 of a stakes list with a label each (labels[i] for place i; a
// list shorter than labels gives fewer items). A list that is not an array
// gives none.
std::vector<StakeItem> stakeItems(const core::Json& stakes, const std::vector<std::string>& labels);
// The same of the stakes list at key of a reply (none when it has no list there).
std::vector<StakeItem> stakeItems(const core::Json& reply, const std::string& key,
                                  const std::vector<std::string>& labels);

// ------------------------------------------------------------------ cancel ticket

struct CancelTicketLayout : TicketHeadLayout {
    std::string total = "Total Point : ", cancelTime = "Cancel Time ";  // labels
};

struct CancelTicketValues {
    std::string agent, drawTime, cancelTime, ticketTime;
    double total = 0;
};

// Nine lines, the ninth the lone blank after the cancel time.
Printout cancelTicketPrintout(const CancelTicketLayout& layout, const CancelTicketValues& values);
// What a cancel ticket shows, from a cancelbet reply (draw_time,
// cancel_time, ticket_time, total_bet); a missing key reads as empty text or 0.
CancelTicketValues cancelTicketValues(const core::Json& cancelReply, const std::string& agent);

// ------------------------------------------------------------------ claim ticket

struct ClaimTicketLayout : TicketHeadLayout {
    std::string win = "Win Point";  // label
    bool ticketIdBelow = false;  // the ticket id in a text box under the lines
};

struct ClaimTicketValues {
    std::string agent, ticketId, drawTime, ticketTime;
    double win = 0;
};

// Seven lines.
Printout claimTicketPrintout(const ClaimTicketLayout& layout, const ClaimTicketValues& values);
// What a claim ticket shows, from a take reply (unique_id, total_won,
// draw_time, bet_time); a missing key reads as empty text or 0.
ClaimTicketValues claimTicketValues(const core::Json& takeReply, const std::string& agent);

// ------------------------------------------------------------------ sales report

// The labels of the model game's report stand by default.
struct SalesReportLayout : PrintoutHeadLayout {
    SalesReportLayout() { agent = "Agent       : "; }
    std::optional<std::string> gameName;   // whole part; none: no game line
    std::string from = "From Date        : ", to = "To Date        : ", sale = "Sale Point  : ",
                win = "Win Point   : ", commission = "Commi Point : ", ntp = "NTP Point   :";  // labels
    std::optional<std::string> operatorPoints;          // label; none: no such line
};

struct SalesReportValues {
    std::string agent, from, to;
    double sale = 0, win = 0, commission = 0, ntp = 0, operatorPoints = 0;
};

// Every line built is printed; the lone blank after the last is not.
Printout salesReportPrintout(const SalesReportLayout& layout, const SalesReportValues& values);

}  // namespace games::common
