#pragma once
// What the card games share: their card table (each card's result code in
// board order, and the lookup of a code) and their board of card spots with
// line buttons, chips, random picks, double-up, clear and repeat.
//
// The card board: a press on a card places one chip of the selected value
// when the balance covers it and the card stays within its cap (else
// nothing at all); a press on a line places one chip on each card it covers
// in its spread order, each tested as the balance falls; a secondary press
// (a long press on the touch screen) on a card, or on a line, gives the
// whole stakes of those cards back. A random pick gives the board back and
// places one chip on each of N distinct cards drawn uniformly. Double-up
// needs a balance above twice the total and doubles only the stakes within
// its limit; the repeat puts the last bought ticket back on an empty board
// while enough seconds are left and the balance covers it.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/random.h"
#include "games/common/bindings.h"
#include "games/common/board.h"
#include "games/common/board_view.h"
#include "games/common/reply_mapping.h"
#include "stage/control.h"

namespace games::common {

// The cards of a card game by their result codes, in board order.
class CardTable {
public:
    explicit CardTable(std::vector<int> codes) : codes_(std::move(codes)) {}
    int size() const { return static_cast<int>(codes_.size()); }
    const std::vector<int>& codes() const { return codes_; }
    // The board index of a code (the first card of that code); none for
    // any other value, a fraction or a text that is no number included.
    std::optional<int> indexOf(double code) const;
    std::optional<int> indexOf(const core::Json& code) const;
    // A reply list check: every entry a code of the table, and exactly
    // `length` entries when length is above 0.
    std::function<bool(const core::Json&)> listCheck(std::size_t length = 0) const;
    // Reply readings of the code at key: as it is, or as its board index;
    // a value that is no code of the table makes the reply unreadable.
    ReplyMapping::Step codeAt(const std::string& key, std::function<void(double code)> write) const;
    ReplyMapping::Step indexAt(const std::string& key, std::function<void(double index)> write) const;

private:
    std::vector<int> codes_;
};

// The controls of a card board by name, with their values.
struct CardBoardRules {
    std::vector<std::string> cards;                                  // card spots, board order
    std::vector<std::pair<std::string, std::vector<int>>> lines;    // line buttons and the cards they cover, spread order
    std::vector<std::pair<std::string, double>> chips;              // chip buttons and their values
    std::vector<std::pair<std::string, int>> randomPicks;           // random pick buttons and their counts
    std::string doubleUp, clear, repeat, buy;
    double cap = 10000;
    double entryChip = 2;
    double doubleLimit = 2500;       // the most a stake may hold and still double
    double repeatSeconds = 11;       // the repeat works with this many seconds or more left
    std::string chipSound = "bet_snd";
    // More sounds ("" none): a press on a card before its chip, a card's
    // stakes given back by its secondary press, a chip button's press
    // before and after the chip is selected, a press on double-up, clear,
    // repeat or buy before it acts.
    std::string cardPressSound{}, removeSound{}, chipPressSound{}, chipSelectedSound{}, buttonSound{};
    // Double-up sounds its button only when it acts (false: on every press).
    bool doubleSoundsWhenActs = false;
    // A random pick gives the board back before its chips (false: its
    // chips join the stakes standing, a card drawn may hold some already).
    bool randomPickClears = true;
    std::string valueText = "value_txt";  // a card's stake text
    int emptyPose = 1, stakedPose = 2;
    // Handler keys.
    std::string placeKey = "bettingStarts", removeKey = "betRemoving_fn", lineKey = "row_column_fn",
                lineRemoveKey = "row_column_betremoving_fn", chipKey = "coinSelect_fn", randomKey = "randomPick_fn",
                doubleKey = "doubleUp_fn", clearKey = "clearAll_fn", repeatKey = "rebet_fn", buyKey = "buy_ticket_fn";
};

struct CardBoardHooks {
    std::function<void(const std::string& soundField)> sound;
    std::function<void()> showTotals;              // the total's and the balance's texts
    std::function<void()> placed;                  // after a chip was placed (the info line emptied)
    std::function<double()> secondsLeft;           // for the repeat
    std::function<void()> buy;
    core::Random* random = nullptr;
    std::function<void()> repeated;                // after the repeat put a ticket back
};

class CardBoard {
public:
    CardBoard(Board& board, CardBoardRules rules);

    // The cards and lines into the board, its view on the board's changes.
    void define();
    // Finds the controls under root, gives the random picks their counts
    // (randomValue) and adds the board's handlers to `bindings` (armed with
    // the board).
    void bind(stage::Control& root, Bindings& bindings, CardBoardHooks hooks);
    // Every card at its cap, empty pose and no stake shown; the entry chip
    // selected.
    void reset();
    // Sets every card's cap again (each opening of the board).
    void setCaps();

    // The board's operations as the controls run them (public for tests).
    void placeOn(int card);
    void placeLine(const std::string& line);
    void removeCard(int card);
    void removeLine(const std::string& line);
    void randomPick(int count);
    void doubleUp();
    void clearAll();
    void repeat();

    stage::Control& card(int i) { return *cards_.at(static_cast<std::size_t>(i)); }
    const CardBoardRules& rules() const { return rules_; }
    CoinSelector& coins() { return coins_; }

private:
    void draw(int i);
    void sound(const std::string& soundField) const;
    Board& board_;
    CardBoardRules rules_;
    CardBoardHooks hooks_;
    std::vector<stage::Control*> cards_;
    CoinSelector coins_;
};

}  // namespace games::common
