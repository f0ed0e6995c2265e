#pragma once
// The view side of a betting board: the row of chip buttons, and the chip
// stack that shows a stake on its position.
#include <string>
#include <vector>

#include "stage/control.h"

namespace games::common {

// The row of chip buttons: pose 1 normal, pose 2 selected; each carries its
// value as `coinValue`.
class CoinSelector {
public:
    void bind(std::vector<stage::Control*> chips, const std::vector<double>& values);
    // Every chip to pose 1, the chip of this value to pose 2; returns the value.
    double select(double value);
    // Every chip to pose 1.
    void unselect();
    const std::vector<stage::Control*>& chips() const { return chips_; }

private:
    std::vector<stage::Control*> chips_;
};

struct StackChip {
    double value;
    std::string clip;  // library clip name of one stacked chip ("...Coin500")
    std::string skin;  // its artwork
};

// How a position stacks its chips: the stake broken down greedily, largest
// chip first; a remainder with no chip is shown by the text alone.
struct ChipStackLook {
    std::vector<StackChip> chips;
    double scale = 1;
    double unit = 1;         // vertical distance between two stacked chips
    double x = 0, y = 0;     // where the bottom chip sits in the position
    double width = 0, height = 0;
};

// Redraws the chip stack of a position for its stake: the chips it shows
// are removed, then the stack is added bottom first and its clip names are
// kept in the position's `coins_array`. A stake of 0 leaves no chip.
void drawChipStack(stage::Control& position, double stake, const ChipStackLook& look);
// Removes the chips a position shows and empties its `coins_array`; true
// when it showed any (a position that showed none is left to look as it did).
bool clearChipStack(stage::Control& position);

}  // namespace games::common
