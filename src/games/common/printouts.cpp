/*
 * Builds the text of each ticket and report from a layout's labels and a set of values, and counts
 * its lines on the way. Reply readers such as purchaseTicketValues and stakeItems first turn the
 * server's JSON into plain values; a builder then starts with begin(), appends its parts through
 * valueLine and wholePart, and stores the count in lineCount. Text and count must advance
 * together, because PrintEngine lays out only the counted lines and drops the rest. A text usually
 * ends with a break, so splitting it gives a last piece that the count leaves out on purpose.
 */
#include "games/common/printouts.h"

#include <utility>

#include "core/dates.h"

namespace games::common {

void setTicketHead(TicketHeadLayout& l, std::string casino, std::string notice, std::string agent,
                   std::string gameName, std::string drawTime, std::string ticketTime) {
    // Sets only these six texts; the tab stops and a derived layout's own labels keep their
    // values.
    l.casino = std::move(casino);
    l.notice = std::move(notice);
    l.agent = std::move(agent);
    l.gameName = std::move(gameName);
    l.drawTime = std::move(drawTime);
    l.ticketTime = std::move(ticketTime);
}

namespace {

// The closing "\n " ends this line and puts the blank at the start of the next one, so a text
// ending here splits into one more line than was counted.
void valueLine(std::string& text, int& count, const std::string& label, const std::string& value) {
    text += label;
    text += value;
    text += kHeadEnd;
    ++count;
}

// Counts one line whatever the part holds, so the part must bring exactly one "\n" of its own.
// With none or two, lineCount would no longer match the text.
void wholePart(std::string& text, int& count, const std::string& part) {
    text += part;
    ++count;
}

// The casino line, the notice and the agent line.
Printout begin(const PrintoutHeadLayout& layout, const std::string& agent, int& count) {
    Printout p;
    p.tabStops = layout.tabStops;
    wholePart(p.text, count, layout.casino);
    wholePart(p.text, count, layout.notice);
    valueLine(p.text, count, layout.agent, agent);
    return p;
}

// The game's name, the draw time and the ticket time.
void ticketTimes(std::string& text, int& count, const TicketHeadLayout& layout, const std::string& drawTime,
                 const std::string& ticketTime) {
    wholePart(text, count, layout.gameName);
    valueLine(text, count, layout.drawTime, drawTime);
    valueLine(text, count, layout.ticketTime, ticketTime);
}

std::string textOf(const core::Json& reply, const std::string& key) {
    return core::textAt(reply, key).value_or(std::string());
}
double numberOf(const core::Json& reply, const std::string& key) { return core::numberAt(reply, key).value_or(0); }

int newlines(const std::string& s) {
    int n = 0;
    for (char c : s)
        if (c == '\n') ++n;
    return n;
}

}  // namespace

// A stake that yields no number still counts unless it is null, so it is printed rather than
// silently dropped.
bool stakeCounts(const core::Json& stake) {
    auto n = core::toNumber(stake);
    if (n) return *n != 0;
    return !stake.is_null();
}

std::string stakeText(const core::Json& stake) { return core::toText(stake).value_or(std::string()); }

std::vector<StakeItem> stakeItems(const core::Json& stakes, const std::vector<std::string>& labels) {
    std::vector<StakeItem> items;
    if (!stakes.is_array()) return items;
    // Pairing stops at the shorter list: three stakes with five labels give three items. Zero
    // stakes stay in and are filtered out later by the ticket builder.
    for (std::size_t i = 0; i < stakes.size() && i < labels.size(); ++i) items.push_back({labels[i], stakes[i]});
    return items;
}

std::vector<StakeItem> stakeItems(const core::Json& reply, const std::string& key,
                                  const std::vector<std::string>& labels) {
    if (!reply.is_object()) return {};
    auto it = reply.find(key);
    return it == reply.end() ? std::vector<StakeItem>{} : stakeItems(*it, labels);
}

// The lines before the items number seven, or eight with a draw number: three from begin(), three
// from ticketTimes and the total. The item header adds one more, and the headings and item lines
// are counted as they are appended.
Printout purchaseTicketPrintout(const PurchaseTicketLayout& layout, const PurchaseTicketValues& values,
                                const std::vector<StakeSection>& sections) {
    int count = 0;
    Printout p = begin(layout, values.agent, count);
    std::string& text = p.text;
    if (layout.drawNumber) valueLine(text, count, *layout.drawNumber, values.drawNumber);
    ticketTimes(text, count, layout, values.drawTime, values.ticketTime);
    valueLine(text, count, layout.total, core::shortestDecimal(values.total));

    // onLine is compared after it has been raised to at least 1, so a limit of zero would never
    // match and all items would run on in one line.
    const int perLine = layout.itemsPerLine > 0 ? layout.itemsPerLine : 1;
    int onLine = 0;
    bool headerDone = false;
    // May be called repeatedly but appends once. The call in the loop puts the header after the
    // first section's heading; the call after the loop covers a ticket with no sections.
    auto header = [&] {
        if (headerDone) return;
        text += layout.itemHeader;
        ++count;
        headerDone = true;
    };
    for (const auto& section : sections) {
        bool staked = false;
        for (const auto& item : section.items)
            if (stakeCounts(item.stake)) { staked = true; break; }
        if (staked && !section.heading.empty()) {
            text += section.heading;
            // "\nAndar \n" adds two. After a full item line these are an empty line and the
            // heading. After a half-full line the first "\n" ends that line, already counted, and
            // the second count stands for the item line after the heading, since onLine is not
            // reset and the next item does not count itself.
            count += newlines(section.heading);
        }
        header();
        for (const auto& item : section.items) {
            if (!stakeCounts(item.stake)) continue;
            text += '\t';
            text += item.label;
            text += '\t';
            text += stakeText(item.stake);
            ++onLine;
            // With two items a line, three stakes raise the count at the first and the third,
            // giving two lines.
            if (onLine == 1) ++count;  // this item began a line
            if (onLine == perLine) {
                text += '\n';
                onLine = 0;
            }
        }
    }
    header();
    // Not counted, since it only ends the last item line or adds an empty one that the engine
    // drops.
    if (layout.closingNewline) text += '\n';
    // With a draw number, no headings and three stakes at two a line, this is 8 + 1 + 2 = 11.
    p.lineCount = count;
    return p;
}

Printout cancelTicketPrintout(const CancelTicketLayout& layout, const CancelTicketValues& values) {
    int count = 0;
    Printout p = begin(layout, values.agent, count);
    ticketTimes(p.text, count, layout, values.drawTime, values.ticketTime);
    valueLine(p.text, count, layout.total, core::shortestDecimal(values.total));
    valueLine(p.text, count, layout.cancelTime, values.cancelTime);
    // The eight counted lines end in "\n ", so splitting gives a ninth line holding just the
    // blank, and the extra one keeps it in the layout.
    p.lineCount = count + 1;  // the lone blank after the cancel time
    return p;
}

PurchaseTicketValues purchaseTicketValues(const core::Json& reply, const std::string& agent, double drawNumber) {
    // The values fill the struct by position, and neighbouring strings could be swapped without a
    // compile error. The reply's bet_time lands in ticketTime.
    return {agent, core::shortestDecimal(drawNumber), textOf(reply, "draw_time"), textOf(reply, "bet_time"),
            numberOf(reply, "total_bet")};
}

CancelTicketValues cancelTicketValues(const core::Json& reply, const std::string& agent) {
    // The cancel time comes before the ticket time here, following the struct's field order and
    // not the printed order.
    return {agent, textOf(reply, "draw_time"), textOf(reply, "cancel_time"), textOf(reply, "ticket_time"),
            numberOf(reply, "total_bet")};
}

ClaimTicketValues claimTicketValues(const core::Json& reply, const std::string& agent) {
    return {agent, textOf(reply, "unique_id"), textOf(reply, "draw_time"), textOf(reply, "bet_time"),
            numberOf(reply, "total_won")};
}

Printout claimTicketPrintout(const ClaimTicketLayout& layout, const ClaimTicketValues& values) {
    int count = 0;
    Printout p = begin(layout, values.agent, count);
    ticketTimes(p.text, count, layout, values.drawTime, values.ticketTime);
    valueLine(p.text, count, layout.win, core::shortestDecimal(values.win));
    p.lineCount = count;
    // The box takes the place after the seven counted lines, where the uncounted blank would
    // otherwise stand.
    if (layout.ticketIdBelow) p.trailing = values.ticketId;
    return p;
}

// Gives nine lines, and one more for each of the two optional labels that is set, so at most
// eleven.
Printout salesReportPrintout(const SalesReportLayout& layout, const SalesReportValues& values) {
    int count = 0;
    Printout p = begin(layout, values.agent, count);
    if (layout.gameName) wholePart(p.text, count, *layout.gameName);
    valueLine(p.text, count, layout.from, values.from);
    valueLine(p.text, count, layout.to, values.to);
    valueLine(p.text, count, layout.sale, core::shortestDecimal(values.sale));
    valueLine(p.text, count, layout.win, core::shortestDecimal(values.win));
    valueLine(p.text, count, layout.commission, core::shortestDecimal(values.commission));
    valueLine(p.text, count, layout.ntp, core::shortestDecimal(values.ntp));
    if (layout.operatorPoints)
        valueLine(p.text, count, *layout.operatorPoints, core::shortestDecimal(values.operatorPoints));
    p.lineCount = count;
    return p;
}

}  // namespace games::common
