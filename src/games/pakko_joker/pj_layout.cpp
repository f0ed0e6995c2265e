// The controls of screen 6 and their artwork (assets/art/pakko_joker).
#include "games/common/screen_layout.h"
#include "games/pakko_joker/pakko_joker.h"
#include "games/pakko_joker/pj_rules.h"
#include "games/pakko_joker/pj_table.h"

namespace games::pakko_joker {

namespace t = table;

namespace {

constexpr std::uint32_t kGold = common::kTextGold;
constexpr std::uint32_t kWhite = common::kTextWhite;
constexpr std::uint32_t kSoft = common::kTextSoft;
// Prefix of this screen's artwork names; place() adds it, so the calls below give bare names.
const std::string kArt = "pakko_joker/";

// An empty skin is passed on as it is. With the prefix added it would become the bare folder name
// and no longer mean "no artwork".
stage::Control& place(stage::Control& parent, stage::Kind kind, const std::string& name, double x, double y,
                      double w, double h, const std::string& skin = {}, int poses = 1) {
    return common::place(parent, kind, name, x, y, w, h, skin.empty() ? skin : kArt + skin, poses);
}

// Artwork that lets presses through.
stage::Control& art(stage::Control& parent, const std::string& name, double x, double y, double w, double h,
                    const std::string& skin, int poses = 1) {
    auto& c = place(parent, stage::Kind::Clip, name, x, y, w, h, skin, poses);
    c.armed = false;
    return c;
}

stage::Control& button(stage::Control& parent, const std::string& name, double x, double y, double w, double h,
                       const std::string& label, const std::string& skin = "button", int poses = 1) {
    auto& c = place(parent, stage::Kind::Clip, name, x, y, w, h, skin, poses);
    // The text size follows the height: the 50-high buy button gets 17, a 44-high one 14.
    common::label(c, "label", 0, 0, w, h, h > 44 ? 17 : 14, true, true, kWhite, label);
    return c;
}

// A card as the result clip and the strip cells show it: pose k + 1 the
// card of board index k, with its bonus part (pose n a bonus of n).
stage::Control& cardFace(stage::Control& parent, const std::string& name, double x, double y, double w, double h) {
    auto& c = art(parent, name, x, y, w, h, "card", t::kCards);
    // The bonus part scales with the card: on the 110 by 150 result it starts at 11, 108 and
    // measures 88 by 36, which keeps it inside the lower edge.
    art(c, "bonus", w * 0.1, h * 0.72, w * 0.8, h * 0.24, "bonus", t::kMaxBonus);
    return c;
}

}  // namespace

// Places every control before cards_.bind at the end, which works on the finished tree. The names
// are the link to the rest of the game: its methods look controls up by these strings, so a
// renamed control must be renamed there too. The callbacks given to bind read the clock and the
// totals when called, not now, and the random source is lent by pointer from the runtime.
void PakkoJokerGame::buildScreen(stage::Control& r) {
    // ---- backdrop and header
    art(r, "joker_bg", 0, 0, 1280, 720, "background");
    common::label(r, "joker_player_txt", 24, 8, 250, 24, 17, true, false, kGold);
    common::label(r, "joker_unique_id_txt", 24, 36, 250, 22, 14, false, false, kWhite, "Game ID: 0");
    common::label(r, "balance_lbl", 300, 6, 180, 18, 11, true, false, kSoft, "BALANCE");
    common::label(r, "joker_balance_txt", 300, 24, 190, 32, 24, true, false, kWhite, "0.00");
    common::label(r, "next_lbl", 510, 6, 200, 18, 11, true, false, kSoft, "NEXT DRAW");
    common::label(r, "jokerDrawTime", 510, 26, 200, 30, 22, true, false, kWhite);
    button(r, "joker_closeGame", 1226, 10, 44, 40, "X");

    // ---- wheel (centre 300, 330) and the clock face beside it
    const double cx = 300, cy = 330;
    // The wheel is placed by its origin, not its corner: 220 is half of 440, so it turns about
    // 300, 330 and covers 80 to 520 across and 110 to 550 down.
    auto& wheel = art(r, "jokerWheel", cx, cy, 440, 440, "wheel");
    wheel.originX = 220;
    wheel.originY = 220;
    // Centred on the wheel's axis, from 80 to 130 down, so its tip overlaps the rim by 20. It
    // stays hidden until a spin stops.
    auto& pointer = art(r, "joker_wheel_pointer", cx - 20, cy - 250, 40, 50, "pointer");
    pointer.visible = false;
    // Half its width and height are taken off, which centres the card on the wheel's hub.
    auto& result = cardFace(r, "joker_inner_result", cx - 55, cy - 75, 110, 150);
    result.visible = false;
    art(r, "joker_clock_bg", 560, 70, 150, 150, "clock");
    // Has no size or artwork because drawClockFace draws it. Its point is the middle of the clock:
    // 560 + 75 and 70 + 75.
    auto& needle = art(r, "jokerTimer_needle", 635, 145, 0, 0, "");
    needle.visible = false;
    common::label(r, "jokerTimer_txt", 585, 120, 100, 50, 36, true, true, kWhite);

    // ---- win popup and coin showers
    for (int k = 1; k <= 4; ++k) {
        // Columns start 130 apart, at 60, 190, 320 and 450. The eight poses are the frames that
        // gotoAndPlay runs through.
        auto& c = art(r, "joker_wincoin" + std::to_string(k), 60 + (k - 1) * 130, 90, 110, 420, "coins", 8);
        c.visible = false;
    }
    auto& popup = art(r, "jokerwin_popup", cx - 160, cy + 60, 320, 90, "win_popup");
    popup.visible = false;
    // As a child of the popup it is reached as jokerwin_popup.win_txt and is hidden along with it.
    common::label(popup, "win_txt", 0, 36, 320, 46, 32, true, true, kGold, "0");

    // ---- history strip: the large cell, then nine small ones
    common::label(r, "history_lbl", 20, 570, 120, 16, 11, true, false, kSoft, "LAST RESULTS");
    cardFace(r, "BHst", 20, 588, 72, 98);
    common::label(r, "BHst_t", 20, 690, 72, 20, 11, false, true, kSoft);
    // Cells step by 54, so the ninth starts at 532 and ends at 580. The time label is 6 wider than
    // its cell and starts 3 earlier, which keeps it centred.
    for (int k = 1; k < t::kHistoryCells; ++k) {
        const double x = 100 + (k - 1) * 54;
        cardFace(r, "SHst" + std::to_string(k), x, 616, 48, 66);
        common::label(r, "hst_t_" + std::to_string(k), x - 3, 690, 54, 20, 10, false, true, kSoft);
    }

    // ---- board: the suit lines on the left of each row, the rank lines
    // above the columns
    art(r, "board_panel", 730, 64, 530, 370, "board_panel");
    const char* ranks[] = {"jacks", "queens", "kings"};
    const char* rankLabels[] = {"JACKS", "QUEENS", "KINGS"};
    for (int k = 0; k < 3; ++k) button(r, ranks[k], 850 + k * 134, 74, 124, 40, rankLabels[k], "line");
    const char* suits[] = {"hearts", "spades", "diamonds", "clubs"};
    const char* suitLabels[] = {"HEARTS", "SPADES", "DIAMONDS", "CLUBS"};
    const char* rankLetters[] = {"J", "Q", "K"};
    // Rows start at 122, 198, 274 and 350; the last ends at 420, inside the panel's lower edge at
    // 434.
    for (int s = 0; s < 4; ++s) {
        const double y = 122 + s * 76;
        // The 8 units above and below centre the 54-high line button on its 70-high row.
        button(r, suits[s], 742, y + 8, 100, 54, suitLabels[s], "line");
        for (int k = 0; k < 3; ++k) {
            // Board indexes run along each row, three to a suit: the queen of diamonds is 2 * 3 +
            // 1 = 7. kSpots is read by this index, so its order must match the rows and columns
            // drawn here.
            const int i = s * 3 + k;
            auto& spot = place(r, stage::Kind::Clip, t::kSpots[static_cast<std::size_t>(i)], 850 + k * 134, y, 124,
                               70, "spot", 2);
            common::label(spot, "card_lbl", 8, 8, 60, 54, 30, true, false, kWhite, std::string(rankLetters[k]));
            art(spot, "suit", 60, 14, 40, 40, "suit_" + std::to_string(s + 1));
            common::label(spot, "value_txt", 60, 46, 60, 20, 14, true, false, kGold);
            // Every spot begins empty with the full cap as its limit; onBoardOpen has cards_ set
            // the caps again.
            spot.values["value"] = 0;
            spot.values["rebet"] = 0;
            spot.values["maxValue"] = t::kCap;
        }
    }

    for (std::size_t k = 0; k < t::kChips.size(); ++k) {
        // The cast drops the decimals: a chip of 2 gives jokerCoin_2 and chip_2, where to_string
        // on the double would give 2.000000.
        const std::string v = std::to_string(static_cast<int>(t::kChips[k]));
        place(r, stage::Kind::Clip, "jokerCoin_" + v, 736 + static_cast<double>(k) * 74, 444, 64, 64, "chip_" + v, 2);
    }
    for (std::size_t k = 0; k < t::kRandomCounts.size(); ++k) {
        // The count is part of the control's name and of its label, so a new entry in
        // kRandomCounts brings its own button.
        const std::string n = std::to_string(t::kRandomCounts[k]);
        button(r, "random" + n, 736 + static_cast<double>(k) * 76, 518, 70, 44, "R" + n);
    }
    button(r, "jokerDoubleUp", 1044, 518, 104, 44, "DOUBLE");
    button(r, "jokerClear", 1154, 518, 104, 44, "CLEAR");
    button(r, "jokerRepeat", 736, 570, 140, 50, "REPEAT");
    button(r, "jokerBuy_btn", 882, 570, 376, 50, "BUY TICKET", "buy");

    common::label(r, "total_lbl", 736, 626, 120, 16, 11, true, false, kSoft, "TOTAL BET");
    common::label(r, "joker_total_bet_txt", 736, 642, 120, 28, 22, true, false, kWhite, "0");
    common::label(r, "win_lbl", 860, 626, 120, 16, 11, true, false, kSoft, "WIN");
    common::label(r, "joker_total_win_txt", 860, 642, 120, 28, 22, true, false, kGold);
    common::label(r, "joker_info_txt", 150, 556, 430, 28, 16, true, true, kGold);

    // The only control here that takes typed text; the darker colour replaces the default one for
    // it.
    auto& claim = place(r, stage::Kind::Input, "jokerClaim_txt", 560, 250, 150, 40);
    claim.style.size = 18;  // any text: the id is claimed as typed
    claim.color = 0x0B1F3A;
    button(r, "jokerClaim_btn", 560, 296, 150, 44, "CLAIM");
    button(r, "joker_info_btn", 984, 640, 70, 44, "INFO");
    place(r, stage::Kind::Clip, "joker_print_enable_btn", 1060, 640, 64, 44, "print", 2);
    place(r, stage::Kind::Clip, "card12_autoclaim_enable_btn", 1130, 640, 64, 44, "autoclaim", 2);
    button(r, "joker_closeGame1", 1200, 640, 60, 44, "EXIT");
    button(r, "joker_closeGame2", 560, 470, 150, 44, "LOBBY");

    // The information page and the bet-details window are the frame's.
    cards_.bind(r, boardBindings_,
                {.sound = [this](const std::string& s) { playSound(s); },
                 .showTotals = [this] { showTotals(); },
                 .placed = [this] { setInfo(""); },
                 .secondsLeft = [this] { return clock().timeRemaining; },
                 .buy = [this] { buyTicket(); },
                 .random = &app.runtime.random(),
                 .repeated = {}});
}

}  // namespace games::pakko_joker
