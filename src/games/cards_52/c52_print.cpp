/*
 * Builds the 52-card game's four printouts from two halves: a constant layout with the literal
 * captions, and values read from a server reply or handed in by the caller. Each layout is made on
 * the first call and then shared by const reference. The three tickets take their common head from
 * one helper, while the sales report sets its own. The shared printout routines join layout and
 * values.
 */
#include "games/cards_52/c52_print.h"

#include "games/cards_52/c52_table.h"

namespace games::cards_52 {

namespace {

const char* const kCasino = "    Velmor Casino \n";
const char* const kNotice = "For Amusement Only \n ";
const char* const kGameName = "Game Name : 52 Card \n ";

// Fills only the head; the caller adds the totals, times or win captions of its own ticket
// afterwards.
void ticketHead(common::TicketHeadLayout& l, const char* agent, const char* ticketTime) {
    l.casino = kCasino;
    l.notice = kNotice;
    l.agent = agent;
    l.gameName = kGameName;
    l.drawTime = "Draw Time : ";
    l.ticketTime = ticketTime;
}

}  // namespace

const common::PurchaseTicketLayout& c52PurchaseLayout() {
    // The lambda runs once, at the first call, and the static keeps its result until the program
    // ends, so the returned reference stays valid.
    static const common::PurchaseTicketLayout layout = [] {
        common::PurchaseTicketLayout l;
        ticketHead(l, "Agent     : ", "Ticket Time : ");
        l.drawNumber = "Game ID   : ";
        l.total = "Total Point : ";
        // The header names its Item and Point pair twice to match the two items per line set
        // below; change both together.
        l.itemHeader = "Item \tPoint\tItem \tPoint\n";
        l.itemsPerLine = 2;
        l.closingNewline = false;
        return l;
    }();
    return layout;
}

const common::CancelTicketLayout& c52CancelLayout() {
    static const common::CancelTicketLayout layout = [] {
        common::CancelTicketLayout l;
        ticketHead(l, "Agent : ", "Ticket Time : ");
        l.total = "Total Point : ";
        l.cancelTime = "Cancel Time ";
        return l;
    }();
    return layout;
}

const common::ClaimTicketLayout& c52ClaimLayout() {
    static const common::ClaimTicketLayout layout = [] {
        common::ClaimTicketLayout l;
        ticketHead(l, "Agent     : ", "Ticket Time :");
        l.win = "Win Point   : ";
        l.ticketIdBelow = true;
        return l;
    }();
    return layout;
}

const common::SalesReportLayout& c52ReportLayout() {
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
        l.ntp = "NTP Point   :";
        return l;
    }();
    return layout;
}

common::Printout c52PurchaseTicketOf(const core::Json& reply, const std::string& stakesKey,
                                     const std::string& agent, double drawNumber) {
    // The labels go in by card code, from AH at 0 to KC at 51, so the stakes under stakesKey have
    // to be in that order too.
    return common::purchaseTicketPrintout(c52PurchaseLayout(), common::purchaseTicketValues(reply, agent, drawNumber),
                                          {{"", common::stakeItems(reply, stakesKey, table::cardLabels())}});
}

common::Printout c52CancelTicketOf(const core::Json& reply, const std::string& agent) {
    return common::cancelTicketPrintout(c52CancelLayout(), common::cancelTicketValues(reply, agent));
}

common::Printout c52ClaimTicketOf(const core::Json& reply, const std::string& agent) {
    return common::claimTicketPrintout(c52ClaimLayout(), common::claimTicketValues(reply, agent));
}

common::Printout c52SalesReport(const common::SalesReportValues& values) {
    return common::salesReportPrintout(c52ReportLayout(), values);
}

}  // namespace games::cards_52
