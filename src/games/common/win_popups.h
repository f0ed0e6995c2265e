#pragma once
// The win popups of a draw, one per bonus, with their timed removal.
#include <cstdint>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "stage/control.h"

namespace games::common {

struct WinPopupConfig {
    int openPose = 0;       // played from here: the opening animation
    int holdPose = 0;       // where the opening stops
    int closePose = 0;      // played from here: the closing animation
    int hidePose = 0;       // where the closing hides the popup
    std::int64_t removalMs = 0;
};

class WinPopups {
public:
    WinPopups(core::Runtime& runtime, WinPopupConfig config);

    // popups[k] is the popup of bonus k + 1.
    void bind(std::vector<stage::Control*> popups);
    void hideAll();
    // Shows and opens the popup of this bonus (1..count) and starts the timed
    // removal; false when there is no popup for it.
    bool show(int bonus);
    // Cancels the pending removal and closes every popup that shows.
    void remove();
    bool removalPending() const;
    stage::Control* popup(int bonus) const;

private:
    core::Runtime& rt_;
    WinPopupConfig cfg_;
    std::vector<stage::Control*> popups_;
    core::TaskId removal_ = 0;
};

}  // namespace games::common
