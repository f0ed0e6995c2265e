#include "games/common/history_strip.h"

#include "core/dates.h"
#include "core/reply.h"

namespace games::common {

namespace {
void setText(stage::Control* cell, const std::string& child, const std::string& text) {
    if (!cell) return;
    if (auto* t = cell->child(child)) {
        t->text = text;
        t->touch();
    }
}
const core::Json* entry(const core::Json& list, int i) {
    if (!list.is_array() || i >= static_cast<int>(list.size())) return nullptr;
    const auto& e = list[static_cast<std::size_t>(i)];
    return e.is_null() ? nullptr : &e;
}
}  // namespace

bool HistoryStrip::readable(const core::Json& results) const {
    return core::wholesWithin(cfg_.lowest, cfg_.highest)(results);
}

void HistoryStrip::draw(stage::Control& root, const core::Json& results, const core::Json& bonuses,
                        const core::Json& times) const {
    for (int i = 0; i < cfg_.cells; ++i) {
        auto* cell = root.find(cfg_.cellStem + std::to_string(i));
        auto* time = root.find(cfg_.timeStem + std::to_string(i));
        const core::Json* r = entry(results, i);
        auto value = r ? core::toNumber(*r) : std::nullopt;
        if (value) {
            const std::string digit = core::shortestDecimal(*value);
            if (cell) cell->gotoAndStop(static_cast<int>(*value) + cfg_.poseOffset);
            const core::Json* b = entry(bonuses, i);
            auto bonus = b ? core::toNumber(*b) : std::nullopt;
            if (bonus && *bonus > 1) {
                setText(cell, cfg_.bigText, "");
                setText(cell, cfg_.smallText, digit);
                setText(cell, cfg_.bonusText, core::shortestDecimal(*bonus) + cfg_.bonusSuffix);
            } else {
                setText(cell, cfg_.bigText, digit);
                setText(cell, cfg_.smallText, "");
                setText(cell, cfg_.bonusText, "");
            }
            const core::Json* t = entry(times, i);
            auto text = t ? core::toText(*t) : std::nullopt;
            if (time) {
                time->text = text ? *text : "";
                time->touch();
            }
        } else {
            setText(cell, cfg_.bigText, "");
            setText(cell, cfg_.smallText, "");
            setText(cell, cfg_.bonusText, "");
            if (time) {
                time->text.clear();
                time->touch();
            }
        }
    }
}

}  // namespace games::common
