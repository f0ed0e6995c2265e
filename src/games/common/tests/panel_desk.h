#pragma once
// The information page's panels as the 0-9 wheel lays them out, built on a
// bare screen with no terminal behind them: calendars left empty, the
// clock fixed at 5 March 2026 18:00, and every request the page or the
// after-sale operations post kept in order, unanswered.
#include <memory>
#include <string>
#include <vector>

#include "core/form.h"
#include "games/single_chance/sc_info.h"
#include "shell/api.h"
#include "shell/calendar.h"
#include "shell/info_panels.h"
#include "stage/control.h"

namespace games::common::desk {

struct Sent {
    std::string op;
    core::FormFields fields;
    shell::ApiHandlers handlers;
};

struct PanelDesk {
    stage::ControlPtr root = stage::Control::make(stage::Kind::Clip, "screen");
    std::shared_ptr<shell::Calendar> c0, c1, c2, c3, c4;
    shell::CalendarSlots slots{c0, c1, c2, c3, c4, nullptr};
    shell::InfoPage panels{games::single_chance::scInfoLayout(), slots,
                           [] { return core::DateTime{2026, 3, 5, 18, 0, 0, 0}; }};
    std::vector<Sent> sent;

    PanelDesk() { panels.build(*root); }

    // A post that only keeps the request.
    auto recorder() {
        return [this](const std::string& op, const core::FormFields& f, shell::ApiHandlers h) {
            sent.push_back({op, f, std::move(h)});
        };
    }
    stage::Control& history(const std::string& n) { return panels.historyPanel().at(n); }
};

}  // namespace games::common::desk
