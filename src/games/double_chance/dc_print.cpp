/*
 * Turns server replies into Double Chance's printouts. A ticket function reads the common values
 * from the reply, adds the stake sections where the ticket lists stakes, and hands both to the
 * common print routine with one of the fixed layouts. The sales report skips the reply and takes
 * its totals as arguments. The layouts are built on first use and then shared.
 */
#include "games/double_chance/dc_print.h"

#include "core/dates.h"

namespace games::double_chance {

namespace {

const char* const kCasino = "    Velmor Casino \n";
// The space after the line break is printed too: it indents whatever text comes next, so trimming
// these literals shifts the ticket.
const char* const kNotice = "For Amusement Only \n ";
const char* const kGameName = "Game Name : Double Chance timer \n ";

// Labels are in index order, so entry 7 is "7", or "07" with two digits.
std::vector<std::string> labels(int count, bool twoDigits) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(twoDigits ? core::twoDigits(i) : std::to_string(i));
    return out;
}

void ticketHead(common::TicketHeadLayout& l, const char* casino, const char* drawTime, const char* ticketTime) {
    common::setTicketHead(l, casino, kNotice, "Agent : ", kGameName, drawTime, ticketTime);
}

}  // namespace

const common::PurchaseTicketLayout& dcPurchaseLayout() {
    // The lambda runs once, on the first call; later calls return the same object, so callers may
    // keep the reference.
    static const common::PurchaseTicketLayout layout = [] {
        common::PurchaseTicketLayout l;
        // The purchase ticket has its own casino line, without the leading spaces of kCasino, and
        // no space after its last colon. Replacing these with the shared literals would change the
        // print.
        ticketHead(l, "Velmor Casino \n", "Draw Time : ", "Ticket Time :");
        l.drawNumber = "Game ID : ";
        l.total = "Total Point : ";
        l.itemHeader = "Item\tPoint\tItem\tPoint\n";
        l.itemsPerLine = 2;
        l.closingNewline = true;
        return l;
    }();
    return layout;
}

const common::CancelTicketLayout& dcCancelLayout() {
    static const common::CancelTicketLayout layout = [] {
        common::CancelTicketLayout l;
        ticketHead(l, kCasino, "Draw Time : ", "Ticket Time : ");
        return l;
    }();
    return layout;
}

const common::ClaimTicketLayout& dcClaimLayout() {
    static const common::ClaimTicketLayout layout = [] {
        common::ClaimTicketLayout l;
        ticketHead(l, kCasino, "Draw Time:", "Ticket Time:");
        l.ticketIdBelow = false;
        return l;
    }();
    return layout;
}

const common::SalesReportLayout& dcReportLayout() {
    static const common::SalesReportLayout layout = [] {
        common::SalesReportLayout l;
        l.casino = kCasino;
        l.notice = kNotice;
        l.gameName = std::string("Game Name   : Double chance timer \n ");
        return l;
    }();
    return layout;
}

namespace {

// The three sections of a ticket's stakes: the andar and bahar digits, then
// the numbers with two digits.
std::vector<common::StakeSection> sections(const core::Json& reply, const char* andar, const char* bahar,
                                           const char* numbers) {
    // Static, so the 110 labels are built once and not for each ticket.
    static const std::vector<std::string> digits = labels(10, false);
    static const std::vector<std::string> pairs = labels(100, true);
    return {{"\nAndar \n", common::stakeItems(reply, andar, digits)},
            {"\nBahar \n", common::stakeItems(reply, bahar, digits)},
            {"\nDouble \n", common::stakeItems(reply, numbers, pairs)}};
}

}  // namespace

common::Printout dcPurchaseTicketOf(const core::Json& reply, const std::string& agent, double drawNumber) {
    return common::purchaseTicketPrintout(dcPurchaseLayout(), common::purchaseTicketValues(reply, agent, drawNumber),
                                          sections(reply, "bet_andar", "bet_bahar", "bet_double"));
}

// Differs from dcPurchaseTicketOf only in the three stake keys, so a reprint has the layout of the
// first print.
common::Printout dcReprintTicketOf(const core::Json& reply, const std::string& agent, double drawNumber) {
    return common::purchaseTicketPrintout(dcPurchaseLayout(), common::purchaseTicketValues(reply, agent, drawNumber),
                                          sections(reply, "single_bets_andar", "single_bets_bahar", "double_bets"));
}

common::Printout dcCancelTicketOf(const core::Json& reply, const std::string& agent) {
    return common::cancelTicketPrintout(dcCancelLayout(), common::cancelTicketValues(reply, agent));
}

common::Printout dcClaimTicketOf(const core::Json& reply, const std::string& agent) {
    return common::claimTicketPrintout(dcClaimLayout(), common::claimTicketValues(reply, agent));
}

common::Printout dcSalesReport(const std::string& agent, const std::string& from, const std::string& to,
                               double sale, double win, double commission, double ntp) {
    // Filled by position. The last four values are all doubles, so a swapped pair would compile
    // and print under the wrong headings.
    return common::salesReportPrintout(dcReportLayout(), {agent, from, to, sale, win, commission, ntp});
}

}  // namespace games::double_chance
