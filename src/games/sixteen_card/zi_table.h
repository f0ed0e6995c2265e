#pragma once
// Zevivav Izez's own numbers, texts, keys and its card table.
#include <array>
#include <cstdint>
#include <string>

namespace games::sixteen_card::table {

inline constexpr int kScreen = 7;
inline const std::string kGameId = "87";
inline const std::string kLobbyButton = "Zorla_sixteenCard";
inline const std::string kTitle = "Zevivav Izez";

// Draw clock.
inline constexpr int kOpenSeconds = 11;
inline constexpr int kCloseSecond = 10;
inline constexpr int kResultSecond = 5;
inline constexpr int kTimeFixSecond = 30;
inline constexpr int kResultBudget = 5;
inline constexpr int kRedBelow = 10;
inline constexpr std::uint32_t kClockRed = 0xFF0000;
inline constexpr std::uint32_t kClockWhite = 0xFFFFFF;

// The sixteen cards in board order: spot, label, result code (13 x suit +
// rank: hearts 0, spades 1, diamonds 2, clubs 3; ace 1, jack 11, queen 12,
// king 13), and the wheel's start and rest angles of the code.
struct Card {
    const char* spot;
    const char* label;
    int code;
    double start, rest;
};
inline constexpr int kCards = 16;
inline constexpr std::array<Card, kCards> kCardTable{{
    {"hearts_Aace", "AH", 1, 120.5, 168.75},      {"hearts_Ajack", "JH", 11, 53.5, 101.25},
    {"hearts_Aqueen", "QH", 12, 165.5, 213.75},   {"hearts_Aking", "KH", 13, 278, 326.25},
    {"spades_Aace", "AS", 14, 210.5, 258.75},     {"spades_Ajack", "JS", 24, 143, 191.25},
    {"spades_Aqueen", "QS", 25, 255.5, 303.75},   {"spades_Aking", "KS", 26, 8, 56.25},
    {"diamonds_Aace", "AD", 27, 300.5, 348.75},   {"diamonds_Ajack", "JD", 37, 233, 281.25},
    {"diamonds_Aqueen", "QD", 38, 345.5, 33.75},  {"diamonds_Aking", "KD", 39, 98, 146.25},
    {"clubs_Aace", "AC", 40, 30.5, 78.75},        {"clubs_Ajack", "JC", 50, 323, 11.25},
    {"clubs_Aqueen", "QC", 51, 75.5, 123.75},     {"clubs_Aking", "KC", 52, 188, 236.25},
}};
inline constexpr int kCodes = 53;  // the angle tables and the labels by code: 0..52

// Board.
inline constexpr double kCap = 10000;
inline constexpr double kMinimumTicket = 2;
inline constexpr std::array<double, 7> kChips{1, 2, 5, 10, 50, 100, 500};
inline constexpr double kEntryChip = 2;
inline constexpr std::array<int, 4> kRandomCounts{4, 8, 10, 12};
inline constexpr double kDoubleLimit = 2500;

// Wheel: 96 frames of 15 degrees, then 15 less 0.1 a frame down to 1.
inline constexpr int kLeadFrames = 96;
inline constexpr double kStep = 15;
inline constexpr int kHistoryCells = 10;
inline constexpr int kBonusPoses = 10;  // the bonus part's pose n: a bonus of n

// Texts.
inline const std::string kPlaceBets = "Place your bets.";
inline const std::string kNoMoreBets = "No more bets.";
inline const std::string kMinimumBet = "Bet must be 2 or more !";
inline const std::string kAccepted = "Your Bet has been Accepted. Id: ";
inline const std::string kFailWord = "fail";
inline const std::string kExpired = "Expired";

// Sounds (sound bank fields, and the library sound of the wheel).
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

}  // namespace games::sixteen_card::table
