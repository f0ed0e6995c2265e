/*
 * Moves money between the caller's balance and the board's total, while the stakes, chips and
 * repeat memory are kept in vectors that share the index of the positions. define sizes those
 * vectors, so it comes before any placing. A placement is tested by fits, booked by debit, written
 * to the stake and chips, and then reported, so a view already reads the new stake. snapshot
 * copies the stakes for a later restore, which needs a board with no total standing.
 */
#include "games/common/board.h"

#include <algorithm>

#include "core/dates.h"
#include "core/json.h"

namespace games::common {

namespace {
// Shared empty results, because chips and line return references and need something that outlives
// the call when nothing is found.
const std::vector<double> kNoChips;
const std::vector<int> kNoLine;
}  // namespace

// Starts the board afresh: stakes still standing are dropped without a credit and no change is
// reported. Named lines and the chip in use are kept.
void Board::define(std::vector<Position> positions) {
    pos_ = std::move(positions);
    chips_.assign(pos_.size(), {});
    stakes_.assign(pos_.size(), 0);
    rebet_.assign(pos_.size(), 0);
    total_ = 0;
    previousTotal_ = 0;
}

void Board::defineLine(const std::string& name, std::vector<int> positions) { lines_[name] = std::move(positions); }

const std::vector<int>& Board::line(const std::string& name) const {
    auto it = lines_.find(name);
    return it == lines_.end() ? kNoLine : it->second;
}

std::vector<int> Board::group(int g) const {
    std::vector<int> out;
    for (int i = 0; i < size(); ++i)
        if (pos_[static_cast<std::size_t>(i)].group == g) out.push_back(i);
    return out;
}

double Board::stake(int i) const {
    if (i < 0 || i >= size()) return 0;
    return stakes_[static_cast<std::size_t>(i)];
}

const std::vector<double>& Board::chips(int i) const {
    if (i < 0 || i >= size()) return kNoChips;
    return chips_[static_cast<std::size_t>(i)];
}

std::vector<double> Board::stakes() const { return stakes_; }

std::vector<double> Board::stakes(int g) const {
    std::vector<double> out;
    for (int i : group(g)) out.push_back(stake(i));
    return out;
}

double Board::total(int g) const {
    double t = 0;
    for (int i : group(g)) t += stake(i);
    return core::cents(t);
}

double Board::remembered(int i) const {
    if (i < 0 || i >= size()) return 0;
    return rebet_[static_cast<std::size_t>(i)];
}

void Board::report(int i, BoardChange c) const {
    if (changed) changed(i, c);
}

void Board::debit(double amount) {
    balance_ = core::cents(balance_ - amount);
    total_ = core::cents(total_ + amount);
}

// Undoes a debit of the same amount: the balance rises as the total falls.
void Board::credit(double amount) {
    balance_ = core::cents(balance_ + amount);
    total_ = core::cents(total_ - amount);
}

void Board::setStake(int i, double v) { stakes_[static_cast<std::size_t>(i)] = core::cents(v); }

bool Board::fits(int i, double amount) const {
    // The negated comparison also turns away a NaN amount. The index test comes first because pos_
    // is read unchecked below.
    if (i < 0 || i >= size() || !(amount > 0)) return false;
    const auto& p = pos_[static_cast<std::size_t>(i)];
    return balance_ >= amount && amount >= p.minimum && stake(i) + amount <= p.cap;
}

bool Board::place(int i) { return place(i, chip); }

bool Board::place(int i, double amount) {
    if (!fits(i, amount)) return false;
    debit(amount);
    setStake(i, stake(i) + amount);
    chips_[static_cast<std::size_t>(i)].push_back(amount);
    report(i, BoardChange::Placed);
    return true;
}

int Board::placeOnEach(const std::vector<int>& positions) {
    int n = 0;
    // With a balance of 5 and a chip of 2, three open positions get two chips; the third is
    // refused at a balance of 1, and the result is 2.
    for (int i : positions)
        if (place(i)) ++n;
    return n;
}

bool Board::removeLast(int i) {
    // An index off the board has stake 0, so it leaves here before chips_ is indexed. For chips 2
    // and 5 doubled to a stake of 14, successive calls give back 5, then 2, then the remaining 7.
    if (!(stake(i) > 0)) return false;
    auto& c = chips_[static_cast<std::size_t>(i)];
    // A stake raised by a multiply has no chip of its own for the raise: the
    // last chip given back is the whole rest once the chips run out.
    const double back = c.empty() ? stake(i) : std::min(c.back(), stake(i));
    if (!c.empty()) c.pop_back();
    credit(back);
    setStake(i, stake(i) - back);
    if (!(stake(i) > 0)) c.clear();
    report(i, BoardChange::Removed);
    return true;
}

bool Board::removeAll(int i) {
    const double s = stake(i);
    if (!(s > 0)) return false;
    credit(s);
    setStake(i, 0);
    chips_[static_cast<std::size_t>(i)].clear();
    report(i, BoardChange::Removed);
    return true;
}

bool Board::clear() {
    if (!(total_ > 0)) return false;
    // The refund must come before empty, which sets total_ to 0.
    balance_ = core::cents(balance_ + total_);
    empty();
    return true;
}

bool Board::clear(int g) {
    bool any = false;
    for (int i : group(g)) {
        const double s = stake(i);
        if (!(s > 0)) continue;
        any = true;
        credit(s);
        setStake(i, 0);
        chips_[static_cast<std::size_t>(i)].clear();
        report(i, BoardChange::Emptied);
    }
    return any;
}

void Board::empty() {
    for (int i = 0; i < size(); ++i) {
        setStake(i, 0);
        chips_[static_cast<std::size_t>(i)].clear();
        report(i, BoardChange::Emptied);
    }
    total_ = 0;
}

// Tests the conditions on the whole board first, then visits the stakes one by one, paying for
// each raise at once so that later ones meet a smaller balance. Tripling a stake of 30 costs 60
// and needs a cap of at least 90. The chip list is left alone, which removeLast allows for.
bool Board::multiply(const MultiplyRule& rule) {
    const double raise = rule.factor - 1;
    if (!(raise > 0)) return false;
    if (rule.wholeTotalCovered && (!(total_ > 0) || balance_ < raise * total_)) return false;
    const bool aboveTotals = rule.balanceAboveTotals > 0;
    if (aboveTotals && (!(total_ > 0) || !(balance_ > rule.balanceAboveTotals * total_))) return false;
    std::vector<int> order = rule.order;
    if (order.empty())
        for (int i = 0; i < size(); ++i) order.push_back(i);
    bool any = false;
    for (int i : order) {
        const double v = stake(i);
        // An index in the order that is off the board reads as stake 0 and is skipped here, before
        // position would throw on it.
        if (!(v > 0) || v < rule.leastStake || (rule.mostStake > 0 && v > rule.mostStake)) continue;
        if (rule.factor * v > position(i).cap || raise * v > balance_) continue;
        debit(raise * v);
        setStake(i, rule.factor * v);
        report(i, BoardChange::Multiplied);
        any = true;
    }
    // Once a condition on the whole total was set and met, the result is true even if each stake
    // was skipped; without one, it tells whether a stake was raised.
    return any || rule.wholeTotalCovered || aboveTotals;
}

std::vector<int> Board::draw(int n, std::vector<int> candidates, core::Random& random) {
    std::vector<int> drawn;
    for (int k = 0; k < n && !candidates.empty(); ++k) {
        // With 5 candidates left, a fraction of 0.5 gives 2.5 and so index 2. The min keeps the
        // index valid if the product reaches the size.
        const auto at = std::min(static_cast<std::size_t>(random.fraction() * static_cast<double>(candidates.size())),
                                 candidates.size() - 1);
        drawn.push_back(candidates[at]);
        // Erasing the drawn entry prevents a second draw of it; when the candidates run out before
        // n, the result is shorter.
        candidates.erase(candidates.begin() + static_cast<long>(at));
    }
    return drawn;
}

void Board::snapshot() {
    previousTotal_ = total_;
    rebet_ = stakes_;
}

void Board::forget() {
    previousTotal_ = 0;
    rebet_.assign(pos_.size(), 0);
}

bool Board::restore() {
    // The total must be exactly 0, as the stakes are overwritten below and anything standing would
    // be lost without a refund.
    if (!(previousTotal_ > 0) || previousTotal_ > balance_ || total_ != 0) return false;
    balance_ = core::cents(balance_ - previousTotal_);
    total_ = previousTotal_;
    for (int i = 0; i < size(); ++i) {
        const double r = rebet_[static_cast<std::size_t>(i)];
        setStake(i, r);
        chips_[static_cast<std::size_t>(i)].clear();
        // The stake returns as a single chip however it was built up, so one removeLast then gives
        // all of it back.
        if (r > 0) chips_[static_cast<std::size_t>(i)].push_back(r);
        report(i, BoardChange::Restored);
    }
    return true;
}

namespace {
std::string joined(const std::vector<double>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) s += ",";
        s += core::shortestDecimal(v[i]);
    }
    return s;
}
}  // namespace

std::string jsonArrayText(const std::vector<double>& stakes) { return "[" + joined(stakes) + "]"; }

std::string commaList(const std::vector<double>& stakes) { return joined(stakes); }

std::string jsonObjectOfLists(const std::vector<std::pair<std::string, std::vector<double>>>& lists) {
    std::string s = "{";
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (i) s += ",";
        // Dumping the name through Json adds its quotes and escapes characters that need it.
        s += core::Json(lists[i].first).dump() + ":" + jsonArrayText(lists[i].second);
    }
    return s + "}";
}

}  // namespace games::common
