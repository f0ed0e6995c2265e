#pragma once
// The strip of the last draws on a game screen: cell i shows entry i of the
// draw lists (the results, then the lists beside them: bonuses, times,
// ...). A cell whose result list has no entry i, or a null one, shows
// nothing. How a cell shows its entry is the game's render routine.
#include <functional>
#include <string>
#include <vector>

#include "core/json.h"
#include "stage/control.h"

namespace games::common {

class HistoryStrip {
public:
    // Entry i of each list, in the order the lists were given; null where a
    // list has no entry i (or a null one).
    using Entry = std::vector<const core::Json*>;
    // entry null: the cell shows nothing.
    using Render = std::function<void(int cell, const Entry* entry)>;

    HistoryStrip(int cells, Render render) : cells_(cells), render_(std::move(render)) {}

    // lists[0] is the results.
    void draw(const std::vector<const core::Json*>& lists) const;
    int cells() const { return cells_; }

private:
    int cells_;
    Render render_;
};

// Sets the text of a child of a cell (nothing when either is missing).
void setChildText(stage::Control* cell, const std::string& child, const std::string& text);

}  // namespace games::common
