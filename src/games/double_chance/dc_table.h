#pragma once
// Double Chance's own numbers, texts, keys and sounds.
#include <array>
#include <cstdint>
#include <string>

namespace games::double_chance::table {

inline constexpr int kScreen = 5;
inline const std::string kGameId = "88";
inline const std::string kLobbyButton = "Zorla_DoubleChance";
inline const std::string kTitle = "Double Chance";

// Draw clock: betting is open with 11 s or more left and closes at the
// first tick at or below 11.
inline constexpr int kOpenSeconds = 11;
inline constexpr int kCloseSecond = 11;
inline constexpr int kResultSecond = 5;
inline constexpr int kTimeFixSecond = 30;
inline constexpr int kBlinkFrom = 15, kBlinkTo = 12;
inline constexpr int kTickSoundBelow = 10;  // the tick sound plays with fewer seconds left
inline constexpr int kResultBudget = 5;
inline constexpr std::uint32_t kClockYellow = 0xF3F509;
inline constexpr std::uint32_t kClockRed = 0xFF0000;
inline constexpr std::uint32_t kClockGreen = 0x00FF00;
inline constexpr double kTimerLineWidth = 254.2;

// Boards: the andar digits (the drawn number's units digit), the bahar
// digits (its tens digit), the numbers 00-99. Positions in board order.
inline constexpr int kAndar = 0, kBahar = 1, kNumbers = 2;  // groups
inline constexpr int kAndarFirst = 0, kBaharFirst = 10, kNumberFirst = 20, kPositions = 120;
inline constexpr double kDigitCap = 10000;
inline constexpr double kNumberCap = 1000;
inline constexpr double kMinimumTicket = 1;
inline constexpr std::array<double, 9> kChips{1, 2, 5, 10, 20, 50, 100, 500, 1000};
inline constexpr double kEntryChip = 1;
inline constexpr double kRemoveMode = 0;  // the chip value of remove mode
inline constexpr std::array<int, 7> kRandomCounts{5, 10, 15, 20, 25, 50, 75};
inline constexpr int kPlainPose = 1, kMarkedPose = 2, kWonPose = 3;

// Wheels: the start and the rest angle of each wheel, by digit (wheel 1
// the tens digit, turning up; wheel 2 the units digit, turning down).
inline constexpr std::array<double, 10> kWheel1Start{27, 99, 171, 243, 315, 63, 351, 279, 207, 135};
inline constexpr std::array<double, 10> kWheel1Rest{1116, 1188, 1260, 1332, 1404, 1152, 1440, 1368, 1296, 1224};
inline constexpr std::array<double, 10> kWheel2Start{45, 117, 189, 261, 333, 81, 9, 297, 225, 153};
inline constexpr std::array<double, 10> kWheel2Rest{-1044, -972, -900, -828, -756, -1008, -1080, -792, -864, -936};
inline constexpr double kSpinStartStep = 15, kSpinDecrement = 0.1, kSpinStopBelow = 3;
inline constexpr std::int64_t kArrowDelayMs = 500;
inline constexpr int kBonusPoses = 10;
inline constexpr int kCoinShowers = 4;

// Windows and bars: x closed and open, y of both, the slide's length.
inline constexpr double kSingleClosedX = -363, kSingleOpenX = 180;
inline constexpr double kDoubleClosedX = -626, kDoubleOpenX = 500;
inline constexpr double kWindowY = 385.75;
inline constexpr std::int64_t kSlideMs = 1000;

// The history strip.
inline constexpr int kHistoryRows = 6;

// Texts.
inline const std::string kPlaceBets = "Place your bets.";
inline const std::string kNoMoreBets = "No more bets.";
inline const std::string kAmusement = "For Amusement Only No Cash Value";
inline const std::string kMinimumBet = "Bet must be 1 or more !";
inline const std::string kAccepted = "Bet Accepted with id : ";
inline const std::string kGameIdPrefix = "Game ID: ";
inline const std::string kFailWord = "fail";
inline const std::string kExpired = "Expired";
inline const std::string kCloseText = "Place Your Bets";

// Sounds (sound bank fields, and the library sound of the wheel drum).
inline const std::string kChipSound = "tripple_coin_snd";
inline const std::string kPlaceBetsSound = "place_your_bets";
inline const std::string kNoMoreBetsSound = "no_more_bets";
inline const std::string kTickSound = "tripple_snd";
inline const std::string kWheelStopSound = "for_wheel_end_snd";
inline const std::string kTicketSound = "ticket1";
inline const std::string kDrumLibrarySound = "tripple_wheel";

}  // namespace games::double_chance::table
