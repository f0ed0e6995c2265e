/*
 * Draws each cell by gathering the values at one index of the lists and handing them to the render
 * routine. The pointers aim into the caller's lists and the entry lives for one call, so a
 * renderer must not keep them.
 */
#include "games/common/history_strip.h"

#include "games/common/screen_layout.h"

namespace games::common {

namespace {
const core::Json* entryOf(const core::Json* list, int i) {
    if (!list || !list->is_array() || i >= static_cast<int>(list->size())) return nullptr;
    const auto& e = (*list)[static_cast<std::size_t>(i)];
    return e.is_null() ? nullptr : &e;
}
}  // namespace

void HistoryStrip::draw(const std::vector<const core::Json*>& lists) const {
    for (int i = 0; i < cells_; ++i) {
        Entry entry;
        entry.reserve(lists.size());
        for (const auto* l : lists) entry.push_back(entryOf(l, i));
        // A null from a later list still reaches the renderer.
        const bool shown = !entry.empty() && entry[0] != nullptr;
        if (render_) render_(i, shown ? &entry : nullptr);
    }
}

void setChildText(stage::Control* cell, const std::string& child, const std::string& text) {
    if (!cell) return;
    if (auto* t = cell->child(child)) setText(*t, text);
}

}  // namespace games::common
