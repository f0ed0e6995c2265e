#pragma once
// The strip of the last draw results on a game screen: one cell per entry,
// the cell's pose chosen by the result, a big or a small number with its
// bonus, and the draw time below.
#include <string>

#include "core/json.h"
#include "stage/control.h"

namespace games::common {

struct HistoryStripConfig {
    std::string cellStem = "hst_";     // cells cellStem + i
    std::string timeStem = "hst_t_";   // time texts timeStem + i
    int cells = 10;
    int poseOffset = 1;                // pose = result + poseOffset
    int lowest = 0, highest = 9;       // the results a cell can show
    std::string bigText = "Big_Num";
    std::string smallText = "Small_Num";
    std::string bonusText = "bns";
    std::string bonusSuffix = "x";
};

class HistoryStrip {
public:
    explicit HistoryStrip(HistoryStripConfig config) : cfg_(std::move(config)) {}

    void draw(stage::Control& root, const core::Json& results, const core::Json& bonuses,
              const core::Json& times) const;

    // A result list the strip can show: a list whose entries are null or
    // whole numbers from lowest to highest.
    bool readable(const core::Json& results) const;

    const HistoryStripConfig& config() const { return cfg_; }

private:
    HistoryStripConfig cfg_;
};

}  // namespace games::common
