#pragma once
// The betting board shared by the chip games: positions that carry their
// stake, digit and repeat value as named values, the chip in use, chip
// stacks drawn on each position, and the board operations (place, remove,
// double, clear, repeat, random pick). Stakes are taken off the shown
// balance as they are placed.
#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "stage/control.h"

namespace games::common {

struct ChipKind {
    double value;
    std::string clip;  // library clip name of one stacked chip ("...Coin500")
    std::string skin;  // its artwork
};

struct BetBoardConfig {
    double cap = 5000;         // the most one position takes
    int restPose = 1;
    int doublePose = 5;
    int glowPose = 6;
    std::string textChild = "bet_txt";
    // Chip stack: the stake broken down greedily, largest chip first; a
    // remainder with no chip is shown by the text alone.
    std::vector<ChipKind> stackChips;
    double stackScale = 0.28;
    double stackUnit = 1;      // vertical distance between two stacked chips
    double stackX = 0, stackY = 0;  // where the bottom chip sits in the position
    double chipWidth = 0, chipHeight = 0;
};

class BetBoard {
public:
    BetBoard(double& balance, BetBoardConfig config);

    // The positions in board order; each gets `position` = its index.
    void bind(std::vector<stage::Control*> positions);
    const std::vector<stage::Control*>& positions() const { return pos_; }
    int size() const { return static_cast<int>(pos_.size()); }

    double stake(int i) const;
    std::vector<double> stakes() const;
    int indexOf(const stage::Control* c) const;

    // A chip of `amount` fits position i: the balance covers it and the
    // stake stays within the cap.
    bool fits(int i, double amount) const;
    // One chip of the chip in use on position i when it fits; false when not.
    bool place(int i);
    // Gives the stake of position i back; false when it was empty.
    bool remove(int i);
    // Doubles every stake that stays within the cap, when the balance covers
    // the whole total; false when nothing was tried.
    bool doubleUp();
    // Every stake back to the balance; false when the board was empty.
    bool clear();
    // Empties the board without giving the stakes back.
    void reset();
    // One chip on each of these positions that it fits, in order.
    void placeOnEach(const std::vector<int>& indices);
    // Stakes back, then one chip on n of the candidates drawn without
    // repetition (index = whole part of fraction * candidates left);
    // placeOne places a chip (with its sound).
    void randomPick(int n, core::Random& random, const std::function<void(int)>& placeOne);
    void randomPick(int n, const std::vector<int>& candidates, core::Random& random,
                    const std::function<void(int)>& placeOne);

    // The repeat memory: the board as it was bought.
    void snapshot();
    // Puts the repeat memory back on an empty board when the balance covers
    // it and the caller allows it (betting time); false otherwise.
    bool rebet(bool allowed);

    // Redraws the text and chip stack of position i.
    void redraw(int i);

    double total = 0;          // the sum of the stakes
    double previousTotal = 0;  // the total of the repeat memory
    double coinValue = 1;      // the chip in use

private:
    void setStake(int i, double v);
    void clearStack(stage::Control& p);

    double& balance_;
    BetBoardConfig cfg_;
    std::vector<stage::Control*> pos_;
};

// The row of chip buttons: pose 1 normal, pose 2 selected; each carries its
// value as `coinValue`.
class CoinSelector {
public:
    void bind(std::vector<stage::Control*> chips, const std::vector<double>& values);
    // Every chip to pose 1, the chip of this value to pose 2; returns the value.
    double select(double value);
    const std::vector<stage::Control*>& chips() const { return chips_; }

private:
    std::vector<stage::Control*> chips_;
};

}  // namespace games::common
