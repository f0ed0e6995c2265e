// The controls of screen 5 and their artwork (assets/art/double_chance).
#include "games/common/screen_layout.h"
#include "games/double_chance/dc_table.h"
#include "games/double_chance/double_chance_game.h"
#include "shell/info_panels.h"

namespace games::double_chance {

namespace t = table;

namespace {

constexpr std::uint32_t kGold = common::kTextGold;
constexpr std::uint32_t kWhite = common::kTextWhite;
constexpr std::uint32_t kSoft = common::kTextSoft;

using common::centred;
using common::label;
using common::place;

const std::string kArt = "double_chance/";

// A window bar: pose 1 its window closed, pose 2 open; its stake and win.
stage::Control& windowBar(stage::Control& parent, const std::string& name, double x, double y,
                          const std::string& skin) {
    // The two texts are children of the bar and are placed from its corner, so several bars can
    // reuse the names bet_txt and win_txt.
    auto& bar = place(parent, stage::Kind::Clip, name, x, y, 170, 130, kArt + skin, 2);
    label(bar, "bet_txt", 56, 40, 100, 28, 18, true, false, kWhite, "0.00");
    label(bar, "win_txt", 56, 82, 100, 28, 18, true, false, kGold, "0.00");
    return bar;
}

}  // namespace

// Creates the controls under r, collects the board cells in cells_ and binds the chips, then calls
// bindBoard last, once both are in place. The control names are a contract: dcTicketRules refers
// to double_info_txt, double_closeGame, double_claim_txt and others by the same strings, so a
// rename has to be made in both places.
void DoubleChanceGame::buildScreen(stage::Control& r) {
    const std::string& a = kArt;

    // ---- backdrop and header
    place(r, stage::Kind::Clip, "double_bg", 0, 0, 1280, 720, a + "background").armed = false;
    label(r, "player_txt", 24, 8, 250, 24, 17, true, false, kGold);
    label(r, "double_unique_id_txt", 24, 36, 250, 22, 14, false, false, kWhite, "Game ID: 0");
    label(r, "balance_lbl", 300, 6, 180, 18, 11, true, false, kSoft, "BALANCE");
    label(r, "double_balance_txt", 300, 24, 190, 32, 24, true, false, kWhite, "0");
    label(r, "total_lbl", 300, 58, 90, 16, 11, true, false, kSoft, "TOTAL BET");
    label(r, "double_total_bet_txt", 300, 74, 110, 26, 18, true, false, kWhite, "0");
    label(r, "win_lbl", 420, 58, 90, 16, 11, true, false, kSoft, "WIN");
    label(r, "double_total_win_txt", 420, 74, 110, 26, 18, true, false, kGold, "0");
    label(r, "next_lbl", 540, 6, 200, 18, 11, true, false, kSoft, "NEXT DRAW");
    label(r, "double_nextDraw_time1", 540, 28, 200, 26, 17, false, false, kWhite);
    label(r, "time_lbl", 800, 6, 150, 18, 11, true, false, kSoft, "TIME LEFT");
    label(r, "double_time_txt", 800, 22, 120, 38, 28, true, false, t::kClockYellow, "90");
    place(r, stage::Kind::Clip, "time_blink", 930, 30, 18, 18, a + "blink", 2).armed = false;
    place(r, stage::Kind::Clip, "timer_track", 958, 28, 258, 14, a + "timer_track").armed = false;
    // Starts 2 to the right of the track and 2 below its top (960 against 958, 30 against 28), so
    // the track shows as a border; move the two together.
    place(r, stage::Kind::Clip, "timerLine", 960, 30, t::kTimerLineWidth, 10, a + "timer_line").armed = false;
    auto& exitBtn = place(r, stage::Kind::Button, "double_closeGame", 1234, 14, 36, 36, a + "btn_exit");
    exitBtn.text = "X";

    // ---- the history strip: six rows of andar, bahar, number, bonus, time
    place(r, stage::Kind::Clip, "history_panel", 20, 104, 296, 210, a + "history_panel").armed = false;
    const char* heads[] = {"A", "B", "No", "X", "Time"};
    const double cols[] = {26, 66, 106, 156, 196};
    // The heading text is also the end of the control's name (hst_head_No, for example), so
    // changing a heading renames its label.
    for (int k = 0; k < 5; ++k) label(r, std::string("hst_head_") + heads[k], cols[k], 108, 40, 18, 11, true, true, kSoft, heads[k]);
    for (int n = 0; n < t::kHistoryRows; ++n) {
        // Rows are 30 apart: row 0 starts at 130 and row 5 at 280, ending at 306, inside the
        // panel's lower edge at 104 + 210 = 314. A seventh row would run past it.
        const double y = 130 + n * 30;
        const std::string row = std::to_string(n);
        label(r, "Asingle_hst_" + row, cols[0], y, 40, 26, 17, true, true, kWhite);
        label(r, "Bsingle_hst_" + row, cols[1], y, 40, 26, 17, true, true, kWhite);
        label(r, "double_hst_" + row, cols[2], y, 46, 26, 17, true, true, kGold);
        label(r, "double_hstB_" + row, cols[3], y, 36, 26, 15, false, true, kSoft);
        label(r, "hst_t_" + row, cols[4], y, 110, 26, 14, false, true, kSoft);
    }

    // ---- the two wheels (centre 860, 340), the centre box and the pointer
    const double cx = 860, cy = 340;
    // The wheels and the centre box share one centre point. Their sizes of 300, 206 and 112 leave
    // two rings of equal width, (300 - 206) / 2 = 47 and (206 - 112) / 2 = 47.
    centred(r, stage::Kind::Clip, "double_wheel1", cx, cy, 300, 300, a + "wheel_outer").armed = false;
    centred(r, stage::Kind::Clip, "double_wheel2", cx, cy, 206, 206, a + "wheel_inner").armed = false;
    auto& centre = centred(r, stage::Kind::Clip, "doubleCenter", cx, cy, 112, 112, a + "center", 8);
    centre.armed = false;
    // Placed inside the centre box, not on the screen: 14 + 84 + 14 fills its width of 112, which
    // keeps the number in the middle. The bonus below does the same with 26 + 60 + 26.
    auto& box = place(centre, stage::Kind::Clip, "box", 14, 20, 84, 50, a + "box");
    label(box, "txt", 0, 4, 84, 42, 32, true, true, kWhite);
    place(centre, stage::Kind::Clip, "bonus", 26, 76, 60, 24, a + "bonus", t::kBonusPoses);
    // Half its width of 120 is taken from cx to keep it over the wheel's axis. It spans 110 to 172
    // downwards, which leaves 18 above the outer wheel's top edge at 340 - 150 = 190.
    auto& arrow = place(r, stage::Kind::Clip, "wheel_arrow", cx - 60, cy - 230, 120, 62, a + "arrow");
    arrow.armed = false;
    label(arrow, "wheel_1_txt", 8, 8, 50, 40, 28, true, true, kWhite);
    label(arrow, "wheel_2_txt", 62, 8, 50, 40, 28, true, true, kWhite);
    // The names count from 1 but the positions from 0, so the first shower stands at 680 and the
    // second at 775, with 15 between their widths of 80.
    for (int k = 1; k <= t::kCoinShowers; ++k)
        place(r, stage::Kind::Clip, "double_wincoin" + std::to_string(k), 680 + (k - 1) * 95, 120, 80, 420,
              a + "coins", 8)
            .armed = false;
    auto& popup = place(r, stage::Kind::Clip, "doublewin_popup", cx - 150, 520, 300, 64, a + "win_popup");
    popup.armed = false;
    label(popup, "win_txt", 140, 10, 150, 44, 26, true, true, kGold, "0");

    // ---- the bars of the two windows
    windowBar(r, "singleBar", 20, 330, "single_bar");
    windowBar(r, "doubleBar", 20, 470, "double_bar");

    // ---- the digit window: andar and bahar, and its own double bar
    auto& single = place(r, stage::Kind::Clip, "single_window", t::kSingleClosedX, t::kWindowY, 363, 560,
                         a + "single_window");
    // Half the window's height of 560, so the vertical origin is its middle; a new height needs a
    // new origin. The number window follows the same rule.
    single.originY = 280;
    // The order in which the loops fill cells_ is fixed: the ten andar digits, the ten bahar
    // digits, then the hundred numbers. Starting from an empty list, andar 4 is at index 4, bahar
    // 4 at 14 and number 37 at 57.
    for (int d = 0; d < 10; ++d) {
        const double y = 44 + d * 50;
        cells_.push_back(&shell::buildBoardCell(single, "Asingle_" + std::to_string(d), std::to_string(d), 14, y, 160, 46));
    }
    for (int d = 0; d < 10; ++d) {
        const double y = 44 + d * 50;
        cells_.push_back(
            &shell::buildBoardCell(single, "Bsingle_" + std::to_string(d), std::to_string(d), 189, y, 160, 46));
    }
    // Has the same name as the bar placed directly on the screen and differs from it by its
    // parent, so which one is meant depends on where a search starts. It begins hidden.
    windowBar(single, "doubleBar", 368, 150, "double_bar").visible = false;

    // ---- the number window: 00-99, the row and column buttons, the random picks
    auto& numbers = place(r, stage::Kind::Clip, "double_window", t::kDoubleClosedX, t::kWindowY, 626, 560,
                          a + "double_window");
    numbers.originY = 280;
    // The units digit chooses the column and the tens digit the row: 37 goes to x = 66 + 7 * 54 =
    // 444 and y = 50 + 3 * 44 = 182. The text comes from labels_, which must be filled before the
    // screen is built.
    for (int n = 0; n < 100; ++n)
        cells_.push_back(&shell::buildBoardCell(numbers, "point_" + std::to_string(n), labels_[number(n)],
                                                66 + (n % 10) * 54, 50 + (n / 10) * 44, 50, 42));
    // The buttons repeat the grid's offsets and spacing, 54 across and 44 down, so button 3 stands
    // above the column of 3, 13 to 93, or beside the row of 30 to 39. Change the grid and these
    // together.
    for (int d = 0; d < 10; ++d) {
        place(numbers, stage::Kind::Clip, "double_column_" + std::to_string(d), 66 + d * 54, 10, 50, 34,
              a + "col_btn", 2);
        place(numbers, stage::Kind::Clip, "double_row_" + std::to_string(d), 10, 50 + d * 44, 50, 42, a + "row_btn",
              2);
    }
    // The count itself goes into both the control name and the artwork name, so a new entry in
    // kRandomCounts also needs its own rand_ picture.
    for (std::size_t k = 0; k < t::kRandomCounts.size(); ++k) {
        const std::string n = std::to_string(t::kRandomCounts[k]);
        place(numbers, stage::Kind::Clip, "doublRand_" + n, 10 + static_cast<double>(k) * 86, 506, 74, 38,
              a + "rand_" + n);
    }

    // ---- the chips
    std::vector<stage::Control*> chips;
    for (std::size_t k = 0; k < t::kChips.size(); ++k) {
        // The cast drops any fraction, so two chip values with the same whole part would end up
        // with the same name and artwork.
        const std::string v = std::to_string(static_cast<int>(t::kChips[k]));
        chips.push_back(&place(r, stage::Kind::Clip, "double_fun_coin_" + v, 200 + static_cast<double>(k) * 54, 668,
                               46, 46, a + "chip_" + v, 2));
    }
    // Controls and values are matched by position: both follow the order of kChips, so neither
    // list may be sorted or filtered alone.
    coins_.bind(chips, std::vector<double>(t::kChips.begin(), t::kChips.end()));
    label(r, "double_info_txt", 700, 674, 410, 34, 19, true, true, kGold);

    // ---- switches, info, claim box and the action buttons
    place(r, stage::Kind::Clip, "triple_print_enable_btn", 1122, 110, 76, 46, a + "print", 2);
    place(r, stage::Kind::Clip, "dbl_autoclaim_enable_btn", 1198, 110, 76, 46, a + "autoclaim", 2);
    place(r, stage::Kind::Clip, "double_info_btn", 1122, 162, 76, 46, a + "btn_info", 2);
    place(r, stage::Kind::Clip, "double_claim_btn", 1198, 162, 76, 46, a + "btn_claim");
    auto& claim = place(r, stage::Kind::Input, "double_claim_txt", 1122, 214, 152, 36);
    claim.style.size = 18;  // any text: the id is claimed as typed
    claim.color = 0x0B1F3A;
    place(r, stage::Kind::Clip, "double_buy_btn", 1130, 262, 142, 56, a + "btn_buy", 2);
    place(r, stage::Kind::Clip, "double_previous_btn", 1130, 326, 142, 50, a + "btn_prev", 2);
    // Covers exactly the rectangle of double_previous_btn and starts hidden, so the code that
    // shows one of the two has to hide the other.
    place(r, stage::Kind::Clip, "double_double_btn", 1130, 326, 142, 50, a + "btn_double", 2).visible = false;
    place(r, stage::Kind::Clip, "double_tripple_btn", 1130, 384, 142, 50, a + "btn_triple");
    place(r, stage::Kind::Clip, "double_clear_btn", 1130, 442, 142, 50, a + "btn_clear", 2);
    place(r, stage::Kind::Clip, "double_remove_btn", 1130, 500, 142, 50, a + "btn_remove", 2);

    // The information page and the bet-details window are the frame's.
    bindBoard();
}

}  // namespace games::double_chance
