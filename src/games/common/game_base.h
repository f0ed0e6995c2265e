#pragma once
// Small pieces every draw game uses: the win popups with their timed
// removal, and readers that check a reply's keys before anything of it is
// applied.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/runtime.h"
#include "stage/control.h"

namespace games::common {

// ---------------------------------------------------------------- win popups
struct WinPopupConfig {
    int openPose = 2;       // played from here: the opening animation
    int holdPose = 10;      // where the opening stops
    int closePose = 11;     // played from here: the closing animation
    int hidePose = 15;      // where the closing hides the popup
    std::int64_t removalMs = 5000;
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

// ---------------------------------------------------------------- reply readers
// A number (JSON number or decimal text) at key; nullopt when absent or not a number.
std::optional<double> readNumber(const core::Json& obj, const std::string& key);
// A whole number within lo..hi; nullopt for any other number.
std::optional<int> wholeWithin(double v, int lo, int hi);
// A whole number within lo..hi at key.
std::optional<int> readWhole(const core::Json& obj, const std::string& key, int lo, int hi);
// A list at key; nullopt when absent or not a list.
std::optional<core::Json> readList(const core::Json& obj, const std::string& key);
// Text at key (a number turned into text); nullopt when absent or neither.
std::optional<std::string> readText(const core::Json& obj, const std::string& key);
// status is the JSON boolean false (a refusal).
bool statusIsFalse(const core::Json& reply);

}  // namespace games::common
