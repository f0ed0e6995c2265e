/*
 * Joins a card game's controls to the Board model and translates result codes to board indexes. A
 * press runs a handler added by bind, which calls a Board operation; the model reports each
 * changed card to draw, and the hooks then play sounds and refresh the totals. define installs
 * that report and bind finds the controls, so both come before play, and reset follows bind. The
 * handlers and the report hold this object's address, so it must stay in place while they can run.
 */
#include "games/common/card_board.h"

#include <cmath>

#include "core/dates.h"
#include "core/reply.h"

namespace games::common {

// ------------------------------------------------------------------ table

std::optional<int> CardTable::indexOf(double code) const {
    if (!std::isfinite(code)) return std::nullopt;
    for (std::size_t i = 0; i < codes_.size(); ++i)
        if (static_cast<double>(codes_[i]) == code) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> CardTable::indexOf(const core::Json& code) const {
    auto v = core::toNumber(code);
    return v ? indexOf(*v) : std::nullopt;
}

std::function<bool(const core::Json&)> CardTable::listCheck(std::size_t length) const {
    // The check carries its own copy of the table, so it stays valid after the table is gone.
    return [table = *this, length](const core::Json& list) {
        if (!list.is_array() || (length > 0 && list.size() != length)) return false;
        for (const auto& e : list)
            if (!table.indexOf(e)) return false;
        return true;
    };
}

ReplyMapping::Step CardTable::codeAt(const std::string& key, std::function<void(double)> write) const {
    // Reading and writing are separate: the code is read and tested now, while the returned
    // function does the write when it is run.
    return [table = *this, key, write = std::move(write)](core::ReplyReader& r) -> std::function<void()> {
        const double code = r.number(key);
        if (!table.indexOf(code)) r.refuse();
        return [write, code] { write(code); };
    };
}

ReplyMapping::Step CardTable::indexAt(const std::string& key, std::function<void(double)> write) const {
    return [table = *this, key, write = std::move(write)](core::ReplyReader& r) -> std::function<void()> {
        const auto index = table.indexOf(r.number(key));
        if (!index) r.refuse();
        // value_or gives the write a defined number even when no index was found.
        return [write, i = static_cast<double>(index.value_or(0))] { write(i); };
    };
}

// ------------------------------------------------------------------ board

CardBoard::CardBoard(Board& board, CardBoardRules rules) : board_(board), rules_(std::move(rules)) {}

void CardBoard::define() {
    // Each card takes the same cap, with no least chip and in group 0.
    board_.define(std::vector<Position>(rules_.cards.size(), Position{.cap = rules_.cap}));
    for (const auto& [name, covered] : rules_.lines) board_.defineLine(name, covered);
    board_.changed = [this](int i, BoardChange) { draw(i); };
}

// A card whose stake text is as it was looks as it did: it is not touched
// (emptying an empty board at each draw's end draws none of its cards anew).
void CardBoard::draw(int i) {
    // Before bind there are no controls, so changes of the model go undrawn until reset draws each
    // card.
    if (cards_.empty()) return;
    auto& c = card(i);
    const double stake = board_.stake(i);
    c.values["value"] = stake;
    c.values["rebet"] = board_.remembered(i);
    c.gotoAndStop(stake > 0 ? rules_.stakedPose : rules_.emptyPose);  // (touches it when the pose changes)
    auto* t = c.child(rules_.valueText);
    const std::string text = stake > 0 ? core::shortestDecimal(stake) : "";
    // The values and the pose are already up to date here, so only the redraw is saved. A card
    // without a text child is touched each time.
    if (t && t->text == text) return;
    if (t) t->text = text;
    c.touch();
}

void CardBoard::setCaps() {
    // This is the cap shown on the control; placing is tested against the cap given to the board
    // in define.
    for (auto* c : cards_) c->values["maxValue"] = rules_.cap;
}

void CardBoard::reset() {
    // Draws what the model holds and does not empty it, so stakes must be cleared beforehand for
    // the cards to show none.
    for (int i = 0; i < static_cast<int>(cards_.size()); ++i) draw(i);
    setCaps();
    coins_.unselect();
    board_.chip = coins_.select(rules_.entryChip);
}

// Looks up the controls before adding handlers that use them. The card list is replaced on a
// second call, but handlers are appended to the bindings, and none is attached here.
void CardBoard::bind(stage::Control& root, Bindings& b, CardBoardHooks hooks) {
    using stage::Event;
    hooks_ = std::move(hooks);
    cards_.clear();
    for (const auto& name : rules_.cards) cards_.push_back(&root.at(name));
    std::vector<stage::Control*> chips;
    std::vector<double> values;
    for (const auto& [name, value] : rules_.chips) {
        chips.push_back(&root.at(name));
        values.push_back(value);
    }
    coins_.bind(chips, values);

    for (int i = 0; i < static_cast<int>(cards_.size()); ++i) {
        b.add(card(i), Event::Press, rules_.placeKey, [this, i] {
            sound(rules_.cardPressSound);
            placeOn(i);
        });
        b.add(card(i), Event::Secondary, rules_.removeKey, [this, i] { removeCard(i); });
    }
    for (const auto& [name, covered] : rules_.lines) {
        auto& line = root.at(name);
        // Each handler owns a copy of the line's name and looks up its cards when pressed.
        b.add(line, Event::Press, rules_.lineKey, [this, n = name] { placeLine(n); });
        b.add(line, Event::Secondary, rules_.lineRemoveKey, [this, n = name] { removeLine(n); });
    }
    for (auto* c : coins_.chips())
        b.add(*c, Event::Press, rules_.chipKey, [this, c] {
            sound(rules_.chipPressSound);
            board_.chip = coins_.select(c->number("coinValue", 1));
            sound(rules_.chipSelectedSound);
        });
    for (const auto& [name, count] : rules_.randomPicks) {
        auto& button = root.at(name);
        button.values["randomValue"] = count;
        b.add(button, Event::Press, rules_.randomKey, [this, &button] {
            // The count is read from the button at the press, so a later change of randomValue
            // takes effect; the bound keeps it between 0 and the number of cards.
            randomPick(core::boundedInt(button.number("randomValue", 0), 0, board_.size()));
        });
    }
    // A button whose name is left empty in the rules is not looked up and gets no handler.
    if (!rules_.doubleUp.empty()) b.add(root.at(rules_.doubleUp), Event::Press, rules_.doubleKey, [this] { doubleUp(); });
    if (!rules_.clear.empty()) b.add(root.at(rules_.clear), Event::Press, rules_.clearKey, [this] { clearAll(); });
    if (!rules_.repeat.empty()) b.add(root.at(rules_.repeat), Event::Click, rules_.repeatKey, [this] { repeat(); });
    if (!rules_.buy.empty())
        b.add(root.at(rules_.buy), Event::Press, rules_.buyKey, [this] {
            sound(rules_.buttonSound);
            if (hooks_.buy) hooks_.buy();
        });
}

void CardBoard::sound(const std::string& soundField) const {
    if (!soundField.empty() && hooks_.sound) hooks_.sound(soundField);
}

void CardBoard::placeOn(int i) {
    // A refused chip ends here, with no sound and no hook run.
    if (!board_.place(i)) return;
    if (hooks_.sound) hooks_.sound(rules_.chipSound);
    if (hooks_.showTotals) hooks_.showTotals();
    if (hooks_.placed) hooks_.placed();
}

void CardBoard::placeLine(const std::string& line) {
    // A card refused (at its cap, or the balance short) does not stop the spread.
    for (int i : board_.line(line)) placeOn(i);
}

void CardBoard::removeCard(int i) {
    if (!board_.removeAll(i)) return;
    sound(rules_.removeSound);
    if (hooks_.showTotals) hooks_.showTotals();
}

void CardBoard::removeLine(const std::string& line) {
    bool any = false;
    // removeAll stands before any in the expression; the other way round, the first success would
    // short-circuit the rest and leave their stakes standing.
    for (int i : board_.line(line)) any = board_.removeAll(i) || any;
    if (any && hooks_.showTotals) hooks_.showTotals();
}

void CardBoard::randomPick(int count) {
    // Clearing first lets the returned stakes pay for the new chips: a balance of 3 with 10 on the
    // board gives 13 to spend.
    if (rules_.randomPickClears) board_.clear();
    std::vector<int> all;
    for (int i = 0; i < board_.size(); ++i) all.push_back(i);
    if (hooks_.random)
        for (int i : Board::draw(count, all, *hooks_.random)) placeOn(i);
    // Needed even though placeOn refreshes the totals, because the clear may have changed them
    // with no chip placed after it.
    if (hooks_.showTotals) hooks_.showTotals();
}

void CardBoard::doubleUp() {
    if (!rules_.doubleSoundsWhenActs) sound(rules_.buttonSound);
    // With a balance of 100, a total of 40 passes as 100 is above 80, while a total of 50 is
    // refused. A doubleLimit of 0 would leave only the cap as limit.
    if (!board_.multiply({.factor = 2, .mostStake = rules_.doubleLimit, .balanceAboveTotals = 2})) return;
    if (rules_.doubleSoundsWhenActs) sound(rules_.buttonSound);
    if (hooks_.showTotals) hooks_.showTotals();
}

void CardBoard::clearAll() {
    sound(rules_.buttonSound);
    board_.clear();
    if (hooks_.showTotals) hooks_.showTotals();
}

void CardBoard::repeat() {
    sound(rules_.buttonSound);
    // Without a clock hook the time counts as 0, so any repeatSeconds above 0 blocks the repeat.
    const double left = hooks_.secondsLeft ? hooks_.secondsLeft() : 0;
    // The time is tested first because restore changes the board when it succeeds. At the default
    // of 11, exactly 11 seconds left is still enough.
    if (left < rules_.repeatSeconds || !board_.restore()) return;
    if (hooks_.repeated) hooks_.repeated();
    if (hooks_.showTotals) hooks_.showTotals();
}

}  // namespace games::common
