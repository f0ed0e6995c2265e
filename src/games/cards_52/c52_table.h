#pragma once
// Dizur-idi Zoza's own numbers, texts, keys and labels.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace games::cards_52::table {

inline const std::string kGameId = "96";
inline const std::string kLobbyButton = "Zorla_52Cards";
inline const std::string kTitle = "Dizur-idi Zoza";

// Draw clock: every draw lasts 120 s, whatever the server says.
inline constexpr double kDrawLength = 120;
inline constexpr int kOpenSeconds = 11;
inline constexpr int kCloseSecond = 10;
inline constexpr int kResultSecond = 5;
inline constexpr int kTimeFixSecond = 30;  // and every whole minute left
inline constexpr int kResultBudget = 5;
inline constexpr std::uint32_t kClockColor = 0x00FF00;
inline constexpr std::uint32_t kClockLateColor = 0xFF0000;

// Cards: code = suit x 13 + rank; suits hearts, spades, diamonds, clubs;
// ranks A, 2 .. 10, J, Q, K.
inline constexpr int kCards = 52;
inline constexpr int kRanks = 13;
inline constexpr int kSuits = 4;
inline const std::array<std::string, kRanks> kRankNames{"A", "2", "3", "4", "5", "6", "7",
                                                        "8", "9", "10", "J", "Q", "K"};
inline const std::array<std::string, kSuits> kSuitLetters{"H", "S", "D", "C"};
inline const std::array<std::string, kSuits> kSpotPrefixes{"hrt", "spd", "dce", "clb"};
// The label of a card ("AH", "10D", "KC"); every list of the game is indexed by code.
inline std::string cardLabel(int code) { return kRankNames[code % kRanks] + kSuitLetters[code / kRanks]; }
// The spot of a card on the board ("hrt_A", "dce_10").
inline std::string spotName(int code) { return kSpotPrefixes[code / kRanks] + "_" + kRankNames[code % kRanks]; }
std::vector<std::string> cardLabels();

// Rest angles of the rank wheel by rank and of the suit wheel by suit.
inline constexpr std::array<double, kRanks> kRankRest{29, 86, 252, 170, 0, 278, 142, 225, 58, 332, 197, 304, 114};
inline constexpr std::array<double, kSuits> kSuitRest{0, 30, 58, 86};

// The spin: 130 frames of 10 degrees each way, then the end step.
inline constexpr int kSpinFrames = 130;
inline constexpr double kSpinStep = 10;

// Board.
inline constexpr double kCap = 10000;
inline constexpr double kDoubleMost = 2500;  // stakes above a quarter of the cap are not doubled
inline constexpr double kMinimumTicket = 2;
inline constexpr std::array<double, 7> kChips{1, 2, 5, 10, 50, 100, 500};
inline constexpr double kEntryChip = 2;
inline constexpr int kHistoryCells = 20;
inline constexpr int kBonusMost = 10;
inline constexpr int kShowers = 4;

// Texts.
inline const std::string kWelcome = "Welcome, ";
inline const std::string kPlaceBets = "place your bets.";
inline const std::string kNoMoreBets = "No more bets.";
inline const std::string kMinimumBet = "Bet must be 2 or more !";
inline const std::string kAccepted = "Your Bet has been Accepted. Id: ";
inline const std::string kFailWord = "fail";
inline const std::string kExpired = "Expired";
inline const std::string kRefusal = "Could Not Connect To Server";
inline const std::string kResultPage = "/resulthistory";

// Sounds (sound bank fields, and the library sound of the wheels).
inline const std::string kChipSound = "bet_snd";
inline const std::string kCoinSound = "coin_snd";
inline const std::string kCoinClickSound = "coin_clickSnd";
inline const std::string kClearSound = "clear_sound";
inline const std::string kClickSound = "click_sound";
inline const std::string kSelectSound = "selectSnd";
inline const std::string kPlaceBetsSound = "place_your_bets";
inline const std::string kNoMoreBetsSound = "no_more_bets";
inline const std::string kTickSound = "fortune_timer_snd";
inline const std::string kStopSound = "cling_snd";
inline const std::string kTicketSound = "ticket1";
inline const std::string kWheelLibrarySound = "all_wheel_sound";

}  // namespace games::cards_52::table
