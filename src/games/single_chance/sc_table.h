#pragma once
// Vidada Zuradi's own numbers, texts and keys.
#include <array>
#include <cstdint>
#include <string>

namespace games::single_chance::table {

inline constexpr int kScreen = 3;
inline const std::string kGameId = "85";
inline const std::string kLobbyButton = "Zorla_SingleChance";
inline const std::string kTitle = "Vidada Zuradi";

// Draw clock.
inline constexpr int kOpenSeconds = 11;     // betting is open with this many seconds or more left
inline constexpr int kCloseSecond = 10;     // the automatic purchase, then the close
inline constexpr int kResultSecond = 5;
inline constexpr int kTimeFixSecond = 30;
inline constexpr int kBlinkFrom = 15, kBlinkTo = 11;
inline constexpr int kResultBudget = 5;
inline constexpr std::uint32_t kClockLateColor = 0x0FFFF0;
inline constexpr std::uint32_t kClockColor = 0xFFFFFF;
inline constexpr double kMaskX = 1022;      // the progress mask at the start of a draw
inline constexpr double kMaskTravel = 200;  // and how far it moves by the end

// Board.
inline constexpr int kPositions = 10;
inline constexpr double kCap = 5000;
inline constexpr double kMinimumTicket = 2;
inline constexpr std::array<double, 8> kChips{1, 2, 5, 10, 20, 50, 100, 500};
inline constexpr double kEntryChip = 2;
inline constexpr std::array<int, 4> kRandomCounts{2, 4, 6, 8};
inline constexpr int kRestPose = 1, kDoublePose = 5, kGlowPose = 6;

// Wheel: start angle of the spin and rest angle, by digit.
inline constexpr std::array<double, 10> kWheelStart{27, 351, 315, 279, 243, 207, 171, 135, 99, 63};
inline constexpr std::array<double, 10> kWheelRest{39, 3, -33, -69, -105, -141, -177, 147, 111, 75};
inline constexpr int kBonusPopups = 10;
inline constexpr int kHistoryCells = 10;
// A popup opens from pose 2 and holds at 10, closes from 11 and hides at 15,
// and goes 5 s after it opened.
inline constexpr int kPopupOpenPose = 2, kPopupHoldPose = 10, kPopupClosePose = 11, kPopupHidePose = 15;
inline constexpr std::int64_t kPopupRemovalMs = 5000;

// Texts.
inline const std::string kPlaceBets = "Place your bets.";
inline const std::string kNoMoreBets = "No More Bets.";
inline const std::string kGameOver = "Game Over Press Prev Bet Button Or Make bet.";
inline const std::string kMinimumBet = "Bet must be 2 or more !";
inline const std::string kAccepted = "Your Bet has been Accepted and id is : ";
inline const std::string kGameIdPrefix = "Game ID: ";
inline const std::string kFailWord = "fail";
inline const std::string kExpired = "Expired";

// Sounds (sound bank fields, and the library sound of the wheel drum).
inline const std::string kChipSound = "bet_snd";
inline const std::string kPlaceBetsSound = "place_your_bets";
inline const std::string kNoMoreBetsSound = "no_more_bets";
inline const std::string kTickSound = "fortune_timer_snd";
inline const std::string kWheelStopSound = "for_wheel_end_snd";
inline const std::string kTicketSound = "ticket1";
inline const std::string kDrumLibrarySound = "tripple_wheel";

}  // namespace games::single_chance::table
