#pragma once
// What the terminal asks of the sound module (libterminal_sound.so).
#include "platform/platform.h"

namespace platform::qt {

inline constexpr const char* kSoundModule = "terminal_sound";
// platform::Sound* terminal_sound_make(const char* soundDir): the effects
// playing <soundDir>/<library sound>.wav; the caller owns them.
inline constexpr const char* kMakeSoundEffects = "terminal_sound_make";
using MakeSoundEffects = Sound* (*)(const char* soundDir);

}  // namespace platform::qt
