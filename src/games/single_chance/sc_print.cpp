/*
 * Produces the game's printouts by joining a fixed layout with the values of one ticket or report.
 * Each layout is built on first use and then shared by reference for the rest of the run. The
 * values arrive either as separate arguments or, in the functions ending in Of, are read from a
 * reply by the common helpers. Both ways use the same layout, so a change to it alters both.
 * Purchase tickets also carry the stakes, labelled by digit.
 */
#include "games/single_chance/sc_print.h"

#include "core/dates.h"

namespace games::single_chance {

namespace {

// Blanks and line breaks are part of the printed text. The space after the newline in the next two
// literals lands at the start of whatever is printed after them.
const char* const kCasino = "    Velmor Casino \n";
const char* const kNotice = "For Amusement Only \n ";
const char* const kGameName = "Game Name : Marlix timer \n ";


// Label i belongs to the stake at place i, so the order must stay 0 to 9.
const std::vector<std::string>& digitLabels() {
    static const std::vector<std::string> labels = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return labels;
}

}  // namespace

namespace {

// The lines every ticket of the game shares; only their labels differ.
void ticketHead(common::TicketHeadLayout& l, const char* casino, const char* agent, const char* drawTime,
                const char* ticketTime) {
    common::setTicketHead(l, casino, kNotice, agent, kGameName, drawTime, ticketTime);
}

}  // namespace

// The lambda runs once, on the first call, and the language makes that initialisation thread-safe.
// Callers get a reference to the one shared object.
const common::PurchaseTicketLayout& scPurchaseLayout() {
    static const common::PurchaseTicketLayout layout = [] {
        common::PurchaseTicketLayout l;
        // This casino line has no indent and is separate from kCasino, so a new name must be
        // entered in both.
        ticketHead(l, "Velmor Casino \n", "Agent     : ", "Draw Time :", "Ticket Time : ");
        l.drawNumber = "Game ID   : ";
        l.total = "Total Point : ";
        l.itemHeader = "Item\tPoint\tItem\tPoint\n";
        // Must agree with the header above, which repeats its Item and Point columns twice.
        l.itemsPerLine = 2;
        l.closingNewline = true;
        return l;
    }();
    return layout;
}

const common::CancelTicketLayout& scCancelLayout() {
    static const common::CancelTicketLayout layout = [] {
        common::CancelTicketLayout l;
        ticketHead(l, kCasino, "Agent : ", "Draw Time :", "Ticket Time : ");
        return l;
    }();
    return layout;
}

const common::ClaimTicketLayout& scClaimLayout() {
    static const common::ClaimTicketLayout layout = [] {
        common::ClaimTicketLayout l;
        // The colons are spaced differently from the cancel ticket, which is why ticketHead takes
        // the labels as arguments.
        ticketHead(l, kCasino, "Agent : ", "Draw Time:", "Ticket Time:");
        l.ticketIdBelow = false;
        return l;
    }();
    return layout;
}

const common::SalesReportLayout& scReportLayout() {
    static const common::SalesReportLayout layout = [] {
        common::SalesReportLayout l;
        l.casino = kCasino;
        l.notice = kNotice;
        // The report has its own wider-spaced literal, so editing kGameName does not change it.
        l.gameName = std::string("Game Name   : Marlix timer \n ");
        return l;
    }();
    return layout;
}

common::Printout scPurchaseTicket(const std::string& agent, double drawNumber, const core::Json& stakes,
                                  const std::string& drawTime, const std::string& ticketTime, double total) {
    common::PurchaseTicketValues v;
    v.agent = agent;
    v.drawNumber = core::shortestDecimal(drawNumber);
    v.drawTime = drawTime;
    v.ticketTime = ticketTime;
    v.total = total;
    return common::purchaseTicketPrintout(scPurchaseLayout(), v,
                                          {common::StakeSection{"", common::stakeItems(stakes, digitLabels())}});
}

common::Printout scCancelTicket(const std::string& agent, const std::string& drawTime,
                                const std::string& cancelTime, const std::string& ticketTime, double total) {
    // The braces fill the values by position. Four of them are strings, so swapped times would
    // still compile and print under the wrong labels.
    return common::cancelTicketPrintout(scCancelLayout(), {agent, drawTime, cancelTime, ticketTime, total});
}

common::Printout scClaimTicket(const std::string& agent, const std::string& ticketId, double win,
                               const std::string& drawTime, const std::string& ticketTime) {
    // The order differs from the parameters: win comes third in the call but last in the values.
    return common::claimTicketPrintout(scClaimLayout(), {agent, ticketId, drawTime, ticketTime, win});
}

common::Printout scSalesReport(const std::string& agent, const std::string& from, const std::string& to,
                               double sale, double win, double commission, double ntp) {
    common::SalesReportValues v;
    v.agent = agent;
    v.from = from;
    v.to = to;
    v.sale = sale;
    v.win = win;
    v.commission = commission;
    v.ntp = ntp;
    return common::salesReportPrintout(scReportLayout(), v);
}

// Agent and draw number come from the caller; the stakes are looked up in the reply under
// play_details.
common::Printout scPurchaseTicketOf(const core::Json& reply, const std::string& agent, double drawNumber) {
    return common::purchaseTicketPrintout(scPurchaseLayout(), common::purchaseTicketValues(reply, agent, drawNumber),
                                          {{"", common::stakeItems(reply, "play_details", digitLabels())}});
}

common::Printout scCancelTicketOf(const core::Json& reply, const std::string& agent) {
    return common::cancelTicketPrintout(scCancelLayout(), common::cancelTicketValues(reply, agent));
}

common::Printout scClaimTicketOf(const core::Json& reply, const std::string& agent) {
    return common::claimTicketPrintout(scClaimLayout(), common::claimTicketValues(reply, agent));
}

}  // namespace games::single_chance
