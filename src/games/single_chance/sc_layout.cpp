// The controls of screen 3 and their artwork (assets/art/single_chance).
#include "games/common/screen_layout.h"
#include "games/single_chance/sc_table.h"
#include "games/single_chance/single_chance_game.h"

namespace games::single_chance {

namespace t = table;

namespace {

constexpr std::uint32_t kGold = common::kTextGold;
constexpr std::uint32_t kWhite = common::kTextWhite;
constexpr std::uint32_t kSoft = common::kTextSoft;

using common::centred;
using common::place;

// Size, bold and centred follow the box in that order, so "17, true, false" means size 17, bold,
// not centred. Inside this function the bool hides the imported function of the same name.
stage::Control& text(stage::Control& parent, const std::string& name, double x, double y, double w, double h,
                     double size, bool bold, bool centred, std::uint32_t color, const std::string& initial = {}) {
    return common::label(parent, name, x, y, w, h, size, bold, centred, color, initial);
}

}  // namespace

// Builds the control tree from back to front, since a control placed later lies over an earlier
// one. On the way it collects the popups, bet positions and chips into lists for the members that
// drive them. bindBoard runs last, when the whole tree exists. Control names serve as keys
// elsewhere, for instance in scTicketRules, so a rename has to be made in both places.
void SingleChanceGame::buildScreen(stage::Control& r) {
    const std::string a = "single_chance/";

    // ---- backdrop and header
    auto& bg = place(r, stage::Kind::Clip, "fortune_bg", 0, 0, 1280, 720, a + "background");
    bg.armed = false;
    text(r, "player_txt", 24, 8, 250, 24, 17, true, false, kGold);
    text(r, "unique_id_txt", 24, 36, 250, 22, 14, false, false, kWhite, "Game ID: 0");
    text(r, "balance_lbl", 300, 6, 180, 18, 11, true, false, kSoft, "BALANCE");
    text(r, "fortuneBalance_txt", 300, 24, 190, 32, 24, true, false, kWhite, "0.00");
    text(r, "next_lbl", 510, 6, 260, 18, 11, true, false, kSoft, "NEXT DRAW");
    text(r, "nextDraw_time", 510, 28, 300, 26, 17, false, false, kWhite);
    text(r, "time_lbl", 836, 6, 150, 18, 11, true, false, kSoft, "TIME LEFT");
    text(r, "fortune_time_txt", 836, 22, 150, 38, 28, true, false, kWhite, "01 : 30");
    place(r, stage::Kind::Clip, "time_blink", 994, 28, 18, 18, a + "blink", 2).armed = false;
    // Track and fill cover the same strip, from kMaskX 1022 to 1022 + 200 = 1222, which leaves 12
    // units before the exit button at 1234. A larger kMaskTravel would run into that button.
    place(r, stage::Kind::Clip, "qrz_timer_track", t::kMaskX, 28, t::kMaskTravel, 16, a + "timer_track").armed = false;
    place(r, stage::Kind::Clip, "qrz_timer_mask", t::kMaskX, 28, t::kMaskTravel, 16, a + "timer_fill").armed = false;
    auto& mask = place(r, stage::Kind::Clip, "qrz_timer_masktop", t::kMaskX, 24, 10, 24, a + "timer_marker");
    // Half of the marker's width of 10, so that its middle, not its left edge, marks the position
    // on the strip.
    mask.originX = 5;
    mask.armed = false;
    auto& exitBtn = place(r, stage::Kind::Button, "fortune_exit_btn", 1234, 14, 36, 36, a + "btn_close");
    exitBtn.text = "X";

    // ---- wheel (centre 320, 370)
    const double cx = 320, cy = 370;
    // The wheel's layers share one centre and shrink from 520 to 150, each placed over the one
    // before, so the order decides what stays visible.
    centred(r, stage::Kind::Clip, "qrz_wheel_glow", cx, cy, 520, 520, a + "glow", 6).armed = false;
    centred(r, stage::Kind::Clip, "wheel_ornament", cx, cy, 500, 500, a + "ornament", 6).armed = false;
    centred(r, stage::Kind::Clip, "fortune_wheel", cx, cy, 460, 460, a + "wheel").armed = false;
    // Spans y 120 to 178, while the wheel's upper edge is at 370 - 230 = 140, so the tip reaches
    // over the rim. The origin of 22 is half the width of 44 and keeps the pointer in line with
    // cx.
    auto& pointer = place(r, stage::Kind::Clip, "wheel_pointer", cx, cy - 250, 44, 58, a + "pointer");
    pointer.originX = 22;
    pointer.armed = false;
    auto& mid = centred(r, stage::Kind::Clip, "mid_singlewheel", cx, cy, 150, 150, a + "mid", 8);
    mid.armed = false;
    // Children of mid use coordinates inside its 150 by 150 box. The bonus clip is centred by
    // hand: (150 - 80) / 2 = 35.
    auto& winNo = place(mid, stage::Kind::Clip, "win_no_mc", 0, 0, 150, 150);
    text(winNo, "txt", 0, 26, 150, 80, 64, true, true, kWhite);
    place(mid, stage::Kind::Clip, "bonus", 35, 104, 80, 30, a + "bonus", t::kBonusPopups);

    // ---- win banner, popups, coin showers
    auto& banner = place(r, stage::Kind::Clip, "singlewin_popup", 170, 584, 300, 50, a + "win_banner");
    banner.armed = false;
    text(banner, "win_txt", 120, 8, 170, 34, 24, true, true, kGold, "0");
    // The coin showers fall behind the popups.
    for (int k = 1; k <= 4; ++k) {
        // The columns start at 70, 200, 330 and 460, each 110 wide with a gap of 20.
        auto& c = place(r, stage::Kind::Clip, "single_wincoin" + std::to_string(k), 70 + (k - 1) * 130, 110, 110, 420,
                        a + "coins", 8);
        c.armed = false;
    }
    std::vector<stage::Control*> popupList;
    for (int k = 1; k <= t::kBonusPopups; ++k) {
        // All popups lie on the same spot, one for each bonus factor. The 15 matches
        // kPopupHidePose, the highest popup pose, so a change to one needs the other.
        auto& p = centred(r, stage::Kind::Clip, "youwin_base" + std::to_string(k), cx, cy, 420, 300, a + "youwin", 15);
        p.values["bonus"] = k;
        p.armed = false;
        // Factor 1 means no bonus, so its label stays blank; the popup for 3 reads "BONUS x3".
        text(p, "bonus_lbl", 0, 70, 420, 40, 26, true, true, kGold, k > 1 ? "BONUS x" + std::to_string(k) : "");
        auto& inner = place(p, stage::Kind::Clip, "qrzpro_timer_youwon", 0, 0, 420, 300);
        text(inner, "youwon_txt", 30, 170, 170, 50, 30, true, true, kWhite);
        text(inner, "totwon_txt", 220, 170, 170, 50, 30, true, true, kGold);
        popupList.push_back(&p);
    }
    // The list starts with factor 1, so factor k is at index k - 1. It holds addresses of controls
    // in the tree, which must stay in place while popups_ uses them.
    popups_.bind(popupList);

    // ---- history strip
    text(r, "history_lbl", 20, 622, 300, 16, 11, true, false, kSoft, "LAST RESULTS");
    // The count has to agree with kHistoryCells. With a step of 60 the last cell ends at 560 + 56
    // = 616, just short of the board panel at 630.
    for (int i = 0; i < 10; ++i) {
        auto& cell = place(r, stage::Kind::Clip, "hst_" + std::to_string(i), 20 + i * 60, 640, 56, 50, a + "hst", 10);
        cell.armed = false;
        // Big_Num fills the whole cell, while Small_Num and bns share the same space side by side.
        // Text in all three at once would overlap.
        text(cell, "Big_Num", 0, 4, 56, 42, 30, true, true, kWhite);
        text(cell, "Small_Num", 2, 8, 28, 34, 22, true, true, kWhite);
        text(cell, "bns", 28, 14, 28, 24, 13, true, true, kGold);
        // The time label is a child of the screen, not of its cell, so it is found under r and
        // uses screen coordinates.
        text(r, "hst_t_" + std::to_string(i), 20 + i * 60, 693, 56, 20, 11, false, true, kSoft);
    }

    // ---- board
    place(r, stage::Kind::Clip, "board_panel", 630, 80, 632, 258, a + "board_panel").armed = false;
    std::vector<stage::Control*> positions;
    for (int d = 0; d < t::kPositions; ++d) {
        // Five digits to a row: digit 7 is in column 2, row 1, at x = 646 + 244 = 890 and y = 92 +
        // 122 = 214. The 6 matches kGlowPose, the highest pose of a position.
        auto& p = place(r, stage::Kind::Clip, "fortune_bet" + std::to_string(d), 646 + (d % 5) * 122,
                        92 + (d / 5) * 122, 112, 112, a + "position", 6);
        text(p, "digit_lbl", 4, 28, 58, 64, 48, true, true, kWhite, std::to_string(d));
        text(p, "bet_txt", 6, 4, 100, 22, 15, true, false, kGold);
        p.values["position"] = d;
        p.values["value"] = 0;
        p.values["rebet"] = 0;
        p.values["coins_array"] = core::Json::array();
        positions.push_back(&p);
    }
    // Index and digit are the same in this list, because the loop adds the positions in order from
    // 0.
    positions_ = positions;

    std::vector<stage::Control*> chips;
    for (std::size_t k = 0; k < t::kChips.size(); ++k) {
        // The cast to int is needed for the name: to_string on the double 20 would give
        // "20.000000" and match neither control nor artwork. A chip with a fraction would lose it
        // here.
        const std::string v = std::to_string(static_cast<int>(t::kChips[k]));
        chips.push_back(&place(r, stage::Kind::Clip, "fortune_coin_" + v, 646 + static_cast<double>(k) * 76, 346, 66,
                               66, a + "chip_" + v, 2));
    }
    // Controls and values are paired by index, so both lists must follow the order of kChips.
    coins_.bind(chips, std::vector<double>(t::kChips.begin(), t::kChips.end()));

    place(r, stage::Kind::Clip, "odd_btn", 646, 424, 96, 48, a + "btn_odd");
    place(r, stage::Kind::Clip, "even_btn", 748, 424, 96, 48, a + "btn_even");
    // Names and artwork come from the counts, qrz_rand2 to qrz_rand8. The fourth button ends at
    // 1084 + 70 = 1154, so a fifth would cover fortune_double_bet at 1160.
    for (std::size_t k = 0; k < t::kRandomCounts.size(); ++k) {
        const std::string n = std::to_string(t::kRandomCounts[k]);
        place(r, stage::Kind::Clip, "qrz_rand" + n, 856 + static_cast<double>(k) * 76, 424, 70, 48, a + "btn_rand" + n);
    }
    place(r, stage::Kind::Clip, "fortune_double_bet", 1160, 424, 94, 48, a + "btn_double");
    place(r, stage::Kind::Clip, "clear_btn", 646, 482, 140, 54, a + "btn_clear");
    place(r, stage::Kind::Clip, "fortune_previous_btn", 792, 482, 140, 54, a + "btn_prev");
    place(r, stage::Kind::Clip, "buy_btn", 938, 482, 316, 54, a + "btn_buy");

    text(r, "total_lbl", 646, 546, 200, 16, 11, true, false, kSoft, "TOTAL BET");
    text(r, "fortune_total_bet_txt", 646, 562, 200, 32, 24, true, false, kWhite, "0");
    text(r, "win_lbl", 860, 546, 200, 16, 11, true, false, kSoft, "WIN");
    text(r, "fortune_total_win_txt", 860, 562, 200, 32, 24, true, false, kGold, "0");
    text(r, "fortune_info_txt", 646, 602, 608, 30, 19, true, true, kGold);

    auto& claim = place(r, stage::Kind::Input, "claim_txt", 646, 650, 170, 42);
    claim.style.size = 18;  // any text: the id is claimed as typed
    claim.color = 0x0B1F3A;
    place(r, stage::Kind::Clip, "claim_btn", 822, 646, 90, 50, a + "btn_claim");
    place(r, stage::Kind::Clip, "fortune_info_btn", 920, 646, 90, 50, a + "btn_info");
    place(r, stage::Kind::Clip, "fortune_print_enable_btn", 1018, 646, 76, 50, a + "print", 2);
    place(r, stage::Kind::Clip, "qrz_autoclaim_enable_btn", 1100, 646, 76, 50, a + "autoclaim", 2);
    place(r, stage::Kind::Clip, "single_closeGame", 1182, 646, 72, 50, a + "btn_exit");

    // The information page and the bet-details window are the frame's.
    bindBoard();
}

}  // namespace games::single_chance
