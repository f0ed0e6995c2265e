/*
 * Turns server replies and report values into printouts by pairing a fixed layout of literal
 * labels with values read from the reply. Each public function fetches its layout, lets the common
 * helpers extract the values and hands both to the common printer. The layouts are built on first
 * use and shared by later calls, so they must stay unchanged. Spaces, tabs and line ends in the
 * literals are part of the printed result.
 */
#include "games/sixteen_card/zi_print.h"

#include "games/sixteen_card/zi_rules.h"

namespace games::sixteen_card {

namespace {

const char* const kCasino = "    Velmor Casino \n";
// The space after the line end indents the line that follows, so the pieces depend on their order.
// The first line of the ticket brings its own four spaces instead.
const char* const kNotice = "For Amusement Only \n ";
const char* const kGameName = "Game Name : ace 16 \n ";

// Every ticket shares its casino, notice and game lines.
void ticketHead(common::TicketHeadLayout& l, const char* agent, const char* drawTime, const char* ticketTime) {
    // The three labels passed in differ between tickets in padding, so they cannot join the shared
    // constants.
    common::setTicketHead(l, kCasino, kNotice, agent, kGameName, drawTime, ticketTime);
}

// A local static is initialised once, even with several threads, and lives until the program ends,
// so the returned reference stays valid. The other layouts work the same way.
const common::PurchaseTicketLayout& purchaseLayout() {
    static const common::PurchaseTicketLayout layout = [] {
        common::PurchaseTicketLayout l;
        ticketHead(l, "Agent     : ", "Draw Time : ", "Ticket Time : ");
        l.drawNumber = "Game ID   : ";
        l.total = "Total Point : ";
        // No space follows this line end, because the item rows start with a tab.
        l.itemHeader = "Item \tPoint\tItem \tPoint\n";
        return l;
    }();
    return layout;
}

const common::CancelTicketLayout& cancelLayout() {
    static const common::CancelTicketLayout layout = [] {
        common::CancelTicketLayout l;
        ticketHead(l, "Agent : ", "Draw Time : ", "Ticket Time : ");
        l.total = "Total Point : ";
        l.cancelTime = "Cancel Time ";
        return l;
    }();
    return layout;
}

const common::ClaimTicketLayout& claimLayout() {
    static const common::ClaimTicketLayout layout = [] {
        common::ClaimTicketLayout l;
        // Without a space after the colon the time follows directly, as in "Ticket Time :t".
        ticketHead(l, "Agent     : ", "Draw Time : ", "Ticket Time :");
        l.win = "Win Point   : ";
        l.ticketIdBelow = true;
        return l;
    }();
    return layout;
}

// Filled in without ticketHead, since a report has no game, draw or ticket line. The labels are
// padded so that their colons line up.
const common::SalesReportLayout& reportLayout() {
    static const common::SalesReportLayout layout = [] {
        common::SalesReportLayout l;
        l.casino = kCasino;
        l.notice = kNotice;
        l.agent = "Agent       : ";
        l.from = "From Date   : ";
        l.to = "To Date     : ";
        l.sale = "Sale Point  : ";
        l.win = "Win Point   : ";
        l.commission = "Commi Point : ";
        l.ntp = "NTP Point   : ";
        return l;
    }();
    return layout;
}

}  // namespace

common::Printout ziPurchaseTicketOf(const core::Json& reply, const std::string& stakesKey, const std::string& agent,
                                    double drawNumber) {
    // The stakes form a single group with an empty heading. The position of a stake selects its
    // label, so slotLabels must keep the order in which the server lists the slots.
    return common::purchaseTicketPrintout(purchaseLayout(), common::purchaseTicketValues(reply, agent, drawNumber),
                                          {{"", common::stakeItems(reply, stakesKey, slotLabels())}});
}

common::Printout ziCancelTicketOf(const core::Json& reply, const std::string& agent) {
    return common::cancelTicketPrintout(cancelLayout(), common::cancelTicketValues(reply, agent));
}

common::Printout ziClaimTicketOf(const core::Json& reply, const std::string& agent) {
    return common::claimTicketPrintout(claimLayout(), common::claimTicketValues(reply, agent));
}

common::Printout ziSalesReport(const common::SalesReportValues& values) {
    return common::salesReportPrintout(reportLayout(), values);
}

}  // namespace games::sixteen_card
