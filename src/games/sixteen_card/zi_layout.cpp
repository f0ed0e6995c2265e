// The controls of screen 7 and their artwork (assets/art/sixteen_card).
#include "games/common/screen_layout.h"
#include "games/sixteen_card/sixteen_card_game.h"
#include "games/sixteen_card/zi_rules.h"
#include "games/sixteen_card/zi_table.h"

namespace games::sixteen_card {

namespace t = table;
using common::centred;
using common::label;
using common::place;
using stage::Kind;

namespace {
constexpr std::uint32_t kGold = common::kTextGold;
constexpr std::uint32_t kWhite = common::kTextWhite;
constexpr std::uint32_t kSoft = common::kTextSoft;
// Hearts and diamonds are lettered in this red, spades and clubs in the dark kInk.
constexpr std::uint32_t kRed = 0xC8413B;
constexpr std::uint32_t kInk = 0x0B1F3A;

// Places a button without artwork, so its caption is what names it on screen. The control is
// returned for callers that want to adjust it further.
stage::Control& button(stage::Control& parent, const std::string& name, double x, double y, double w, double h,
                       const std::string& caption, int poses = 1) {
    auto& b = place(parent, Kind::Button, name, x, y, w, h, {}, poses);
    b.text = caption;
    return b;
}
}  // namespace

// Builds the controls first and binds the card board last, so that the board is handed a root that
// already holds its spots, lines, chips and buttons. Control names must agree with ziBoardRules
// and ziTicketRules: some are read from the rules here, others are written out twice. The
// callbacks given to bind capture this game. Placing a stake clears both the message and the win
// text, while a repeat clears the win text alone.
void SixteenCardGame::buildScreen(stage::Control& r) {
    const std::string a = "sixteen_card/";
    // Clips that merely show something are disarmed, here and below. Card spots, line buttons,
    // chips and the two switches keep their default, because they are there to be pressed.
    place(r, Kind::Clip, "ace_bg", 0, 0, 1280, 720, "common/background").armed = false;

    // ---- header
    label(r, "ace_player_txt", 24, 8, 240, 24, 17, true, false, kGold);
    label(r, "ace_unique_id_txt", 24, 36, 240, 22, 14, false, false, kWhite);
    label(r, "balance_lbl", 280, 6, 180, 18, 11, true, false, kSoft, "BALANCE");
    label(r, "ace_balance_txt", 280, 24, 190, 32, 24, true, false, kWhite, "0.00");
    label(r, "next_lbl", 490, 6, 200, 18, 11, true, false, kSoft, "NEXT DRAW");
    label(r, "aceDrawTime", 490, 26, 200, 28, 20, true, false, kWhite);
    label(r, "time_lbl", 700, 6, 150, 18, 11, true, false, kSoft, "TIME LEFT");
    label(r, "aceTimer_txt", 700, 22, 150, 38, 28, true, false, kWhite, "00:00");
    button(r, "close_ace", 1230, 12, 40, 40, "X");

    // ---- wheel (centre 300, 330), clock face beside it
    const double cx = 300, cy = 330;
    // Wheel, centre, light and win popup share one centre point, so moving cx and cy moves them
    // together. The needle, the bonus animations and the history strip have fixed places and would
    // stay behind.
    centred(r, Kind::Clip, "aceWheel", cx, cy, 440, 440, a + "wheel").armed = false;
    // Half its width left of the centre, the pointer spans y 94 to 130 and so overlaps the wheel's
    // top edge at 110 by 20.
    auto& pointer = place(r, Kind::Clip, "ace_pointer", cx - 14, cy - 236, 28, 36, a + "pointer");
    pointer.armed = false;
    // Uses the same number of poses as the history cells below; keep the two in step, as both show
    // cards by code.
    auto& centre = centred(r, Kind::Clip, "aceCenter", cx, cy, 130, 130, a + "centre", t::kCodes - 1);
    centre.armed = false;
    // Positions inside a clip count from its own corner: the label fills the 130 width, and the 80
    // wide bonus starts at 25 to sit in the middle.
    label(centre, "label", 0, 30, 130, 50, 40, true, true, kWhite);
    place(centre, Kind::Clip, "bonus", 25, 92, 80, 28, a + "bonus", t::kBonusPoses).armed = false;
    auto& needle = place(r, Kind::Clip, "aceTimer_needle", 610, 130, 0, 0);
    needle.armed = false;
    place(r, Kind::Clip, "blink_light", cx - 230, cy - 230, 460, 460, a + "light", 2).armed = false;
    // These names count from 1, whereas the history cells count from 0. The four stand 135 apart,
    // from x 40 to 445.
    for (int k = 1; k <= 4; ++k)
        place(r, Kind::Clip, "bonus_animation" + std::to_string(k), 40 + (k - 1) * 135, 90, 120, 400, a + "bonus_fx", 8)
            .armed = false;
    auto& popup = place(r, Kind::Clip, "acewin_popup", cx - 150, cy - 60, 300, 120, a + "win_popup");
    popup.armed = false;
    // The header for the win total further down is also called win_lbl. The two have different
    // parents, so the popup's must be reached through acewin_popup.
    label(popup, "win_lbl", 0, 14, 300, 30, 20, true, true, kWhite, "YOU WON");
    label(popup, "win_txt", 0, 50, 300, 54, 40, true, true, kGold);

    // ---- history strip: ten cells, the latest first
    label(r, "history_lbl", 20, 586, 300, 16, 11, true, false, kSoft, "LAST RESULTS");
    // A pitch of 60 with cells 56 wide leaves gaps of 4.
    for (int j = 0; j < t::kHistoryCells; ++j) {
        auto& cell = place(r, Kind::Clip, "aceHst" + std::to_string(j), 20 + j * 60, 604, 56, 70, a + "cell",
                           t::kCodes - 1);
        cell.armed = false;
        label(cell, "label", 0, 8, 56, 34, 22, true, true, kWhite);
        place(cell, Kind::Clip, "bonus", 6, 44, 44, 20, a + "bonus", t::kBonusPoses).armed = false;
        // The time belongs to the screen and not to the cell, so it is found by its own name, such
        // as hst_t_0, without the cell's path.
        label(r, "hst_t_" + std::to_string(j), 20 + j * 60, 676, 56, 18, 11, false, true, kSoft);
    }

    // ---- board: four suits of four cards, a line button for each suit and rank
    const auto& rules = cards_.rules();
    // The table order fills the board row by row. Card 14, the queen of clubs, gets column 2 and
    // row 3, hence x 924 and y 396.
    for (int i = 0; i < t::kCards; ++i) {
        const auto& card = t::kCardTable[static_cast<std::size_t>(i)];
        auto& spot = place(r, Kind::Clip, card.spot, 700 + (i % 4) * 112, 96 + (i / 4) * 100, 104, 92,
                           a + "card_" + card.label, 2);
        // The suit is read from the second character, which relies on labels with a rank of one
        // character, such as QD.
        const bool red = card.label[1] == 'H' || card.label[1] == 'D';
        label(spot, "card_lbl", 0, 18, 104, 40, 30, true, true, red ? kRed : kInk, card.label);
        label(spot, "value_txt", 4, 62, 96, 24, 16, true, true, kInk);
    }
    // The captions must follow the order of rules.lines: its first four entries are hearts,
    // spades, diamonds and clubs, the next four jacks, queens, kings and aces.
    const char* suitCaptions[] = {"♥", "♠", "♦", "♣"};
    const char* rankCaptions[] = {"J", "Q", "K", "A"};
    for (int s = 0; s < 4; ++s) {
        // The suit buttons stand at the right end of the card rows, although their names begin
        // with clm_. The names beginning with row_ belong to the buttons under the columns.
        auto& line = place(r, Kind::Clip, rules.lines[static_cast<std::size_t>(s)].first, 1152, 96 + s * 100, 90,
                           92, a + "line");
        label(line, "caption", 0, 26, 90, 40, 30, true, true, kWhite, suitCaptions[s]);
    }
    for (int k = 0; k < 4; ++k) {
        // Jacks, queens, kings, aces: under the jack, queen, king and ace columns.
        const int column = k == 3 ? 0 : k + 1;
        // The ace comes last in the rules but first on the board: k 3 goes to x 700, while the
        // kings' k 2 goes to column 3 at x 1036.
        auto& line = place(r, Kind::Clip, rules.lines[static_cast<std::size_t>(4 + k)].first, 700 + column * 112,
                           498, 104, 40, a + "line");
        label(line, "caption", 0, 6, 104, 28, 20, true, true, kWhite, rankCaptions[k]);
    }
    for (std::size_t k = 0; k < rules.chips.size(); ++k) {
        // The chip's value becomes part of the picture's name, so a new chip value also needs a
        // picture of that name.
        const std::string v = core::shortestDecimal(rules.chips[k].second);
        place(r, Kind::Clip, rules.chips[k].first, 700 + static_cast<double>(k) * 66, 548, 60, 60,
              "single_chance/chip_" + v, 2);
    }
    for (std::size_t k = 0; k < rules.randomPicks.size(); ++k)
        button(r, rules.randomPicks[k].first, 700 + static_cast<double>(k) * 80, 616, 74, 40,
               "RND " + std::to_string(rules.randomPicks[k].second));
    // These four names are repeated in ziBoardRules as doubleUp, clear, repeat and buy; rename
    // them in both places.
    button(r, "ace_DoubleUp", 1020, 616, 74, 40, "x2");
    button(r, "ace_Clear", 1100, 616, 74, 40, "CLEAR");
    button(r, "ace_Repeat", 1180, 616, 74, 40, "REBET");
    button(r, "ace_Buy_btn", 1180, 548, 74, 60, "BUY");

    label(r, "total_lbl", 700, 662, 120, 14, 11, true, false, kSoft, "TOTAL BET");
    label(r, "ace_total_bet_txt", 700, 676, 120, 30, 22, true, false, kWhite, "0");
    label(r, "win_lbl", 830, 662, 120, 14, 11, true, false, kSoft, "WIN");
    label(r, "ace_total_win_txt", 830, 676, 120, 30, 22, true, false, kGold);
    label(r, "ace_info_txt", 640, 60, 620, 30, 19, true, true, kGold);

    // The claim field and its button are named again in the claimBox of ziTicketRules, which ties
    // them together.
    auto& claim = place(r, Kind::Input, "aceClaim_txt", 960, 668, 120, 38);
    claim.style.size = 16;
    claim.color = 0x0B1F3A;
    button(r, "ace_Claim_btn", 1084, 668, 64, 38, "CLAIM");
    button(r, "ace_info_btn", 1152, 668, 44, 38, "i");
    // The switches for printing and automatic claiming have two poses each and are looked up by
    // the control names in ziTicketRules.
    place(r, Kind::Clip, "ace_print_enable_btn", 880, 6, 60, 44, "single_chance/print", 2);
    place(r, Kind::Clip, "card16_autoclaim_enable_btn", 946, 6, 60, 44, "single_chance/autoclaim", 2);
    // Along with close_ace in the header, close_ace1 and close_ace2 are listed as exits in
    // ziTicketRules, so the three act alike.
    button(r, "close_ace1", 1200, 668, 70, 38, "EXIT");
    button(r, "close_ace2", 1140, 12, 84, 40, "LOBBY");

    // The information page and the bet-details window are the frame's.
    cards_.bind(r, boardBindings_,
                {.sound = [this](const std::string& s) { playSound(s); },
                 .showTotals = [this] { showTotals(); },
                 .placed = [this] { setInfo(""); emptyWinText(); },
                 .secondsLeft = [this] { return clock().timeRemaining; },
                 .buy = [this] { buyTicket(); },
                 .random = &app.runtime.random(),
                 .repeated = [this] { emptyWinText(); }});
}

}  // namespace games::sixteen_card
