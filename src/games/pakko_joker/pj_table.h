#pragma once
// Pakko Joker's own numbers, texts, keys and sounds.
#include <array>
#include <string>

namespace games::pakko_joker::table {

inline constexpr int kScreen = 6;
inline const std::string kGameId = "86";
inline const std::string kLobbyButton = "Zorla_Pakkojoker";
inline const std::string kTitle = "Pakko Joker";

// Draw clock.
inline constexpr int kOpenSeconds = 11;
inline constexpr int kCloseSecond = 10;
inline constexpr int kResultSecond = 5;
inline constexpr int kTimeFixSecond = 30;
inline constexpr int kResultBudget = 5;

// Cards in board order: hearts, spades, diamonds, clubs; jack, queen, king.
// A result code is suit x 10 + rank.
inline constexpr int kCards = 12;
inline constexpr std::array<int, kCards> kCodes{11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 42, 43};
inline const std::array<std::string, kCards> kSpots{
    "hearts_jack",   "hearts_queen",   "hearts_king",   "spades_jack", "spades_queen", "spades_king",
    "diamonds_jack", "diamonds_queen", "diamonds_king", "clubs_jack",  "clubs_queen",  "clubs_king"};
// The ticket: seven line slots (always 0), then the twelve cards.
inline constexpr int kLineSlots = 7;
inline const std::array<std::string, kLineSlots + kCards> kSlotLabels{
    "Hrt",   "Spd",   "Dmd",   "Clb",   "Jacks", "Queen", "Kings", "Hrt J", "Hrt Q", "Hrt K",
    "Spd J", "Spd Q", "Spd K", "Dmd J", "Dmd Q", "Dmd K", "Clb J", "Clb Q", "Clb K"};

// Wheel: start angle of the spin and rest angle, by board index.
inline constexpr std::array<double, kCards> kWheelStart{440, 200, 320, 170, 288, 50, -100, 380, 140, 351, 113, 230};
inline constexpr std::array<double, kCards> kWheelRest{90, -148, -30, 181, -60, 61, -89, 31, 151, 0, 121, -119};
inline constexpr int kHistoryCells = 10;
inline constexpr int kMaxBonus = 10;

// Board.
inline constexpr double kCap = 10000;
inline constexpr double kMinimumTicket = 2;
inline constexpr std::array<double, 7> kChips{1, 2, 5, 10, 50, 100, 500};
inline constexpr double kEntryChip = 2;
inline constexpr std::array<int, 4> kRandomCounts{4, 6, 8, 10};
inline constexpr double kDoubleLimit = 2500;

// Texts.
inline const std::string kPlaceBets = "Place your bets.";
inline const std::string kNoMoreBets = "No more bets.";
inline const std::string kMinimumBet = "Bet must be 2 or more !";
inline const std::string kAccepted = "Your Bet has been Accepted and id is : ";
inline const std::string kGameIdPrefix = "Game ID: ";
inline const std::string kFailWord = "fail";
inline const std::string kExpired = "Expired";

// Sounds (sound bank fields, and the library sound of the wheel).
inline const std::string kChipSound = "bet_snd";
inline const std::string kPlaceBetsSound = "place_your_bets";
inline const std::string kNoMoreBetsSound = "no_more_bets";
inline const std::string kTickSound = "fortune_timer_snd";
inline const std::string kWheelStopSound = "for_wheel_end_snd";
inline const std::string kTicketSound = "ticket1";
inline const std::string kWheelLibrarySound = "tripple_wheel";

}  // namespace games::pakko_joker::table
