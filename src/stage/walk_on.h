#pragma once
// A walk over a tree of controls, in drawing order (each control before
// what it holds), that may stop at any control and go on from there at the
// next call: work done a little at a time between other work (what the view
// prepares in the pauses) goes through the tree once, not from the top at
// each turn.
#include <cstddef>
#include <vector>

#include "stage/control.h"

namespace stage {

// Where a walk stopped: the places among their parents' children of the
// controls down to the one it stopped at (empty: the top), and how far its
// own work went (the work's own count). A walk that went through to the end
// leaves the top.
struct WalkPlace {
    std::vector<std::size_t> path;
    std::size_t step = 0;
    bool atTop() const { return path.empty() && step == 0; }
};

// Walks the tree under root from place on. down(c, held) gives what c hands
// to its children from what its parent handed it (held; top for root); it
// runs for every control on the way, those the last walk went by included,
// and must be cheap. work(c, mine, step) does c's own work with what down
// gave it, false to stop there; step counts how far it went, as work keeps
// it (0 at first): the next walk does c's work again from the step it
// stopped at, then goes on. A
// control added or taken away between two walks moves the places of those
// after it among its parent's children: the walk goes on from the place it
// held. True when the walk went through to the end.
template <class Held, class Down, class Work>
bool walkOn(const Control& root, WalkPlace& place, const Held& top, Down&& down, Work&& work) {
    struct Walk {
        const std::vector<std::size_t> from;
        std::size_t step;
        std::vector<std::size_t> at;
        Down& down;
        Work& work;
        // onWay: c holds the control the last walk stopped at, or is it.
        bool go(const Control& c, const Held& held, bool onWay) {
            const Held mine = down(c, held);
            const std::size_t depth = at.size();
            const bool above = onWay && depth < from.size();  // its own work done by the last walk
            if (!above) {
                if (!(onWay && depth == from.size())) step = 0;
                if (!work(c, mine, step)) return false;
            }
            const auto& kids = c.children();
            for (std::size_t i = above ? from[depth] : 0; i < kids.size(); ++i) {
                at.push_back(i);
                if (!go(*kids[i], mine, above && i == from[depth])) return false;
                at.pop_back();
            }
            return true;
        }
    } walk{place.path, place.step, {}, down, work};
    const bool through = walk.go(root, top, true);
    place.path = through ? std::vector<std::size_t>() : std::move(walk.at);
    place.step = through ? 0 : walk.step;
    return through;
}

}  // namespace stage
