// Pakko Joker's printouts: the literal layouts of its purchase, cancel and
// claim tickets and of its sales report.
#include "games/pakko_joker/pj_rules.h"
#include "games/pakko_joker/pj_table.h"

namespace games::pakko_joker {

namespace {

// Indented for the cancel and claim tickets and the report; the purchase ticket passes its own
// line without the indent.
const char* const kCasino = "    Velmor Casino \n";
const char* const kNotice = "For Amusement Only \n ";
const char* const kGameName = "Game Name : Pakko Joker \n ";

// The lines every ticket of the game shares; only their labels differ.
void ticketHead(common::TicketHeadLayout& l, const char* casino, const char* agent, const char* drawTime,
                const char* ticketTime) {
    // The notice and the game name are fixed here, so a change reaches all three ticket kinds but
    // not the report, which sets its own.
    common::setTicketHead(l, casino, kNotice, agent, kGameName, drawTime, ticketTime);
}

const common::PurchaseTicketLayout& purchaseLayout() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The other layouts work the same way.
    static const common::PurchaseTicketLayout layout = [] {
        common::PurchaseTicketLayout l;
        ticketHead(l, "Velmor Casino \n", "Agent     : ", "Draw Time :", "Ticket Time : ");
        l.drawNumber = "Game ID   : ";
        l.total = "Total Point : ";
        // The header names two Item and Point pairs because itemsPerLine is 2; change both
        // together or the columns no longer line up.
        l.itemHeader = "Item\tPoint\tItem\tPoint\n";
        l.itemsPerLine = 2;
        l.closingNewline = true;
        return l;
    }();
    return layout;
}

const common::CancelTicketLayout& cancelLayout() {
    static const common::CancelTicketLayout layout = [] {
        common::CancelTicketLayout l;
        ticketHead(l, kCasino, "Agent : ", "Draw Time : ", "Ticket Time : ");
        return l;
    }();
    return layout;
}

// Differs from the cancel layout only in the two time labels, which have no space around the
// colon.
const common::ClaimTicketLayout& claimLayout() {
    static const common::ClaimTicketLayout layout = [] {
        common::ClaimTicketLayout l;
        ticketHead(l, kCasino, "Agent : ", "Draw Time:", "Ticket Time:");
        return l;
    }();
    return layout;
}

const common::SalesReportLayout& reportLayout() {
    static const common::SalesReportLayout layout = [] {
        common::SalesReportLayout l;
        // Filled directly instead of through ticketHead, since a report has no draw or ticket
        // time.
        l.casino = kCasino;
        l.notice = kNotice;
        l.gameName = std::string("Game Name   : Pakko Joker \n ");
        return l;
    }();
    return layout;
}

}  // namespace

// stakesKey names the reply's list of stakes, which differs between purchase and reprint. The
// labels are matched by slot, so pjSlotLabels must follow the slot order that betFields sends.
common::Printout pjPurchaseTicket(const core::Json& reply, const std::string& stakesKey, const std::string& agent,
                                  double drawNumber) {
    return common::purchaseTicketPrintout(purchaseLayout(), common::purchaseTicketValues(reply, agent, drawNumber),
                                          {{"", common::stakeItems(reply, stakesKey, pjSlotLabels())}});
}

common::Printout pjCancelTicket(const core::Json& reply, const std::string& agent) {
    return common::cancelTicketPrintout(cancelLayout(), common::cancelTicketValues(reply, agent));
}

common::Printout pjClaimTicket(const core::Json& reply, const std::string& agent) {
    return common::claimTicketPrintout(claimLayout(), common::claimTicketValues(reply, agent));
}

// The last four arguments are all doubles, so a swapped pair would still compile; keep the order
// sale, win, commission, ntp.
common::Printout pjSalesReport(const std::string& agent, const std::string& from, const std::string& to, double sale,
                               double win, double commission, double ntp) {
    common::SalesReportValues v;
    v.agent = agent;
    v.from = from;
    v.to = to;
    v.sale = sale;
    v.win = win;
    v.commission = commission;
    v.ntp = ntp;
    return common::salesReportPrintout(reportLayout(), v);
}

}  // namespace games::pakko_joker
