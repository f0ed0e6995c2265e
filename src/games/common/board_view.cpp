/*
 * Shows the chip choice and the stakes on controls, keeping what it needs later in the controls'
 * own values. A button's coinValue, written by bind, is what select compares. The names written to
 * coins_array by drawChipStack let the next clearChipStack find and remove those clips.
 */
#include "games/common/board_view.h"

#include "core/json.h"

namespace games::common {

void CoinSelector::bind(std::vector<stage::Control*> chips, const std::vector<double>& values) {
    chips_ = std::move(chips);
    for (std::size_t i = 0; i < chips_.size() && i < values.size(); ++i) chips_[i]->values["coinValue"] = values[i];
}

double CoinSelector::select(double value) {
    // Buttons of equal value are all selected; a value that no button carries selects none, yet is
    // still returned.
    for (auto* c : chips_) c->gotoAndStop(c->number("coinValue", 0) == value ? 2 : 1);
    return value;
}

void CoinSelector::unselect() {
    for (auto* c : chips_) c->gotoAndStop(1);
}

bool clearChipStack(stage::Control& p) {
    bool removed = false;
    auto it = p.values.find("coins_array");
    if (it != p.values.end() && it->second.is_array())
        for (auto& name : it->second)
            if (name.is_string() && p.remove(name.get<std::string>())) removed = true;
    p.values["coins_array"] = core::Json::array();
    if (removed) p.touch();
    return removed;
}

void drawChipStack(stage::Control& p, double stake, const ChipStackLook& look) {
    clearChipStack(p);
    double left = stake;
    core::Json names = core::Json::array();
    int k = 0;
    for (const auto& chip : look.chips) {
        // The value test prevents an endless loop on a chip of 0. A stake of 8 with chips 5 and 2
        // shows one of each and leaves 1 undrawn.
        while (chip.value > 0 && left >= chip.value) {
            left -= chip.value;
            // k runs on across chip values, so names stay distinct within the stack.
            const std::string name = chip.clip + "_" + std::to_string(k);
            auto c = stage::Control::make(stage::Kind::Clip, name);
            c->skin = chip.skin;
            c->scaleX = c->scaleY = look.scale;
            c->width = look.width;
            c->height = look.height;
            c->originX = look.width / 2;
            c->originY = look.height / 2;
            c->x = look.x;
            c->y = look.y - (k + 0.01) * look.unit;
            c->armed = false;  // presses go to the position below
            c->values["chip"] = chip.value;
            p.add(c);
            names.push_back(name);
            ++k;
        }
    }
    p.values["coins_array"] = names;
    p.touch();
}

}  // namespace games::common
