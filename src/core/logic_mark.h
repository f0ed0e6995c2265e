#pragma once
// Where the terminal's logic may have run. Every way into shell or game code
// counts here: a scheduler task (a timer's tick, a delay, a reply handed over
// through the loop), a frame handler, a tween's update, a stage event's
// handlers, and whatever the platform delivers from outside. The animation
// frames' own work (clip poses advanced by the stage) does not count.
//
// The renderer walks the whole screen for changes only when the count moved
// since its last walk; otherwise nothing but the stage's own animation can
// have changed anything, and it looks at the controls that animation moved.
// Counting too often costs a walk; counting too little would leave a change
// unseen, so a path in doubt counts.
#include <cstdint>

namespace core {

// How many times logic may have run so far (only ever grows).
std::uint64_t logicRuns();
// Logic is about to run (or may have run).
void logicRan();

}  // namespace core
