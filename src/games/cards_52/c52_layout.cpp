// The controls of screen 13 and their artwork (assets/art/cards_52).
#include "games/cards_52/c52_table.h"
#include "games/cards_52/cards_52_game.h"
#include "games/common/screen_layout.h"

namespace games::cards_52 {

namespace t = table;

namespace {

using common::label;
using common::place;

// Short names for the shared text colours, so a change in the common layout reaches this screen
// too; kInk is set here alone.
constexpr std::uint32_t kGold = common::kTextGold;
constexpr std::uint32_t kWhite = common::kTextWhite;
constexpr std::uint32_t kSoft = common::kTextSoft;
constexpr std::uint32_t kInk = 0x1B1B2F;

// A picture turned about its centre (cx, cy) that lets presses through.
stage::Control& centred(stage::Control& parent, const std::string& name, double cx, double cy, double w, double h,
                        const std::string& skin, int poses = 1) {
    auto& c = common::centred(parent, stage::Kind::Clip, name, cx, cy, w, h, skin, poses);
    c.armed = false;
    return c;
}

}  // namespace

// Places the controls at fixed pixel positions on the 1280 by 720 backdrop. bindBoard() comes
// last, when all the controls placed here exist. Children of a control are placed relative to it,
// not to the screen.
void Cards52Game::buildScreen(stage::Control& r) {
    const std::string a = "cards_52/";

    // ---- backdrop and header
    place(r, stage::Kind::Clip, "card52_bg", 0, 0, 1280, 720, a + "background").armed = false;
    label(r, "card52_player_txt", 16, 8, 300, 24, 17, true, false, kGold, t::kWelcome);
    label(r, "draw_lbl", 16, 38, 60, 20, 12, true, false, kSoft, "DRAW");
    label(r, "card52_unique_id_txt", 70, 36, 240, 24, 15, false, false, kWhite, "0");
    label(r, "balance_lbl", 340, 6, 180, 18, 11, true, false, kSoft, "BALANCE");
    label(r, "card52_balance_txt", 340, 24, 200, 32, 24, true, false, kWhite, "0.00");
    label(r, "next_lbl", 580, 6, 200, 18, 11, true, false, kSoft, "NEXT DRAW");
    label(r, "card52DrawTime", 580, 26, 200, 30, 20, true, false, kWhite);
    label(r, "time_lbl", 820, 6, 150, 18, 11, true, false, kSoft, "TIME LEFT");
    label(r, "card52Timer_txt", 820, 20, 150, 40, 30, true, false, t::kClockColor, "120");
    place(r, stage::Kind::Clip, "close_card52", 1234, 14, 36, 36, a + "btn_close");

    // ---- the wheels (centre 249, 339), the centre card, the result light
    const double cx = 249, cy = 339;
    // The light, both wheels and the card share one centre, so their sizes decide what shows: the
    // light stands out 15 pixels around the rank wheel, which leaves a ring of (430 - 286) / 2 =
    // 72 pixels around the suit wheel.
    centred(r, "blink_light", cx, cy, 460, 460, a + "light");
    centred(r, "crd52_numWheel", cx, cy, 430, 430, a + "wheel_rank");
    centred(r, "crd52_symbWheel", cx, cy, 286, 286, a + "wheel_suit");
    // Centred by hand, 20 being half its width. It spans y 99 to 151 and the rank wheel begins at
    // 339 - 215 = 124, so the tip reaches 27 pixels over the rim.
    auto& pointer = place(r, stage::Kind::Clip, "wheel_pointer", cx - 20, cy - 240, 40, 52, a + "pointer");
    pointer.armed = false;
    auto& card = centred(r, "card52_bonus", cx, cy, 100, 136, a + "card", t::kCards);
    place(card, stage::Kind::Clip, "bonus", 20, 108, 60, 24, a + "bonus", t::kBonusMost).armed = false;
    label(r, "card52_info_txt", 16, 564, 466, 36, 19, true, true, kGold);

    // ---- the win popup and the coin showers
    for (int k = 1; k <= t::kShowers; ++k)
        place(r, stage::Kind::Clip, "card52_bnsAnimation" + std::to_string(k), 30 + (k - 1) * 112, 110, 100, 420,
              a + "coins", 8)
            .armed = false;
    auto& popup = centred(r, "card52_popup", cx, cy, 320, 150, a + "win_popup");
    // 60 + 200 + 60 fills the popup's width of 320, which keeps the amount in the middle.
    label(popup, "win_txt", 60, 72, 200, 56, 34, true, true, kGold, "0");

    // ---- the board: rank columns above, suit rows at the left, 52 cards
    const double spotX = 566, spotY = 114, spotW = 50, spotH = 68, stepX = 53, stepY = 70;
    for (int code = 0; code < t::kCards; ++code) {
        // Codes run through the ranks of one suit before the next suit: with 13 ranks, code 15 is
        // suit 1, rank 2, and its spot lies at x = 566 + 2 * 53 = 672, y = 114 + 70 = 184.
        const int suit = code / t::kRanks, rank = code % t::kRanks;
        auto& s = place(r, stage::Kind::Clip, t::spotName(code), spotX + rank * stepX, spotY + suit * stepY, spotW,
                        spotH, a + "spot_" + t::cardLabel(code), 2);
        label(s, "value_txt", 0, 46, spotW, 20, 13, true, true, kInk);
        // Each spot carries its own amounts under string keys, so a key renamed here has to be
        // renamed wherever it is read.
        s.values["value"] = 0;
        s.values["rebet"] = 0;
        s.values["maxValue"] = t::kCap;
    }
    // Both lists are indexed by suit, in the order of code / kRanks above; reordering one alone
    // would put the wrong picture or name beside a row of spots.
    const char* rows[t::kSuits] = {"row_hrt", "row_spd", "row_dce", "row_clb"};
    const char* rowArt[t::kSuits] = {"row_hearts", "row_spades", "row_diamonds", "row_clubs"};
    for (int suit = 0; suit < t::kSuits; ++suit)
        place(r, stage::Kind::Clip, rows[suit], 504, spotY + suit * stepY, 56, 68, a + rowArt[suit]);
    for (int rank = 0; rank < t::kRanks; ++rank) {
        // The rank's name serves both control and artwork, and the x formula is that of the spots,
        // so each heading stays above its column.
        const std::string n = t::kRankNames[static_cast<std::size_t>(rank)];
        place(r, stage::Kind::Clip, "clm_" + n, spotX + rank * stepX, 80, 50, 30, a + "clm_" + n);
    }

    // ---- chips, lucky point, totals
    for (std::size_t k = 0; k < t::kChips.size(); ++k) {
        // The cast keeps the name whole: std::to_string of a double 5 would give "5.000000". A
        // chip with a fraction would lose it in its name.
        const std::string v = std::to_string(static_cast<int>(t::kChips[k]));
        // Chips are 62 apart, so seven fit before the button at 944: the seventh ends at 932,
        // while an eighth would cover 938 to 994.
        place(r, stage::Kind::Clip, "card52Coin_" + v, 504 + static_cast<double>(k) * 62, 414, 56, 56,
              a + "chip_" + v, 2);
    }
    place(r, stage::Kind::Clip, "LP_btn", 944, 414, 150, 56, a + "btn_lucky");
    label(r, "total_lbl", 1106, 412, 80, 16, 11, true, false, kSoft, "TOTAL BET");
    label(r, "card52_total_bet_txt", 1106, 430, 80, 32, 22, true, false, kWhite, "0");
    label(r, "win_lbl", 1190, 412, 76, 16, 11, true, false, kSoft, "WIN");
    label(r, "card52_total_win_txt", 1190, 430, 76, 32, 22, true, false, kGold);

    // ---- the board's buttons
    place(r, stage::Kind::Clip, "card52_DoubleUp", 504, 480, 130, 50, a + "btn_double");
    place(r, stage::Kind::Clip, "card52_Clear", 640, 480, 130, 50, a + "btn_clear");
    place(r, stage::Kind::Clip, "card52_Repeat", 776, 480, 130, 50, a + "btn_repeat");
    // Ends at 912 + 346 = 1258, in line with the small exit button in the row below.
    place(r, stage::Kind::Clip, "card52_Buy_btn", 912, 480, 346, 50, a + "btn_buy");

    // ---- claim box, info, toggles, exit
    auto& claim = place(r, stage::Kind::Input, "card52Claim_txt", 504, 546, 170, 44);
    claim.style.size = 18;  // any text: the id is claimed as typed
    claim.color = 0x0B1F3A;
    place(r, stage::Kind::Clip, "card52_Claim_btn", 680, 545, 90, 46, a + "btn_claim");
    place(r, stage::Kind::Clip, "card52_info_btn", 776, 545, 90, 46, a + "btn_info");
    // This toggle and the next ask for two poses, as the spots and chips do; the plain buttons
    // beside them leave the count at its default.
    place(r, stage::Kind::Clip, "card52_print_enable_btn", 872, 545, 84, 46, a + "print", 2);
    place(r, stage::Kind::Clip, "card52_autoclaim_enable_btn", 962, 545, 84, 46, a + "autoclaim", 2);
    place(r, stage::Kind::Clip, "close_card52_small", 1186, 545, 72, 46, a + "btn_exit");

    // ---- the history strip: a card per cell, its time below
    label(r, "history_lbl", 20, 612, 300, 14, 10, true, false, kSoft, "LAST RESULTS");
    for (int i = 0; i < t::kHistoryCells; ++i) {
        // Cells are named from 0, unlike the coin showers, which count from 1. They use the same
        // artwork and pose count as the centre card, so a change to that picture affects both.
        auto& cell = place(r, stage::Kind::Clip, "card52Hst" + std::to_string(i), 20 + i * 62, 626, 46, 62,
                           a + "card", t::kCards);
        cell.armed = false;
        label(cell, "bonus", 22, 2, 24, 14, 10, true, true, 0xC8413B);
        // Sits below the 62 pixel high cell and 6 pixels wider on either side; with cells 62
        // apart, neighbouring times still keep a gap of 4.
        label(cell, "tme", -6, 63, 58, 16, 10, false, true, kSoft);
    }

    // The information page and the bet-details window are the frame's.
    bindBoard();
}

}  // namespace games::cards_52
