/*
 * Stands in front of the module's own Sound object, which effects() creates on first need and the
 * other methods forward to. Playing and prepare() may load the module; stopping only uses what is
 * already there.
 */
#include "platform/qt/qt_sound.h"

#include <iostream>

#include "core/build_config.h"
#include "platform/qt/qt_module.h"
#include "platform/qt/modules/sound_effects.h"

namespace platform::qt {

QtSound::QtSound(std::string soundDir)
    : dir_(soundDir.empty() ? std::string(build::kAssetDir) + "/sounds" : std::move(soundDir)) {}

QtSound::~QtSound() = default;

Sound* QtSound::effects() {
    // A failure is remembered, so later plays neither try the load again nor repeat the message.
    if (effects_ || failed_) return effects_.get();
    std::string why;
    auto make = reinterpret_cast<MakeSoundEffects>(moduleSymbol(kSoundModule, kMakeSoundEffects, &why));
    if (make) effects_.reset(make(dir_.c_str()));
    // Covers both a missing factory function and one that returned null.
    if (!effects_) {
        failed_ = true;
        std::cerr << "sound: the sound module is not loaded, nothing plays (" << why << ")\n";
    }
    return effects_.get();
}

SoundChannel QtSound::play(const std::string& librarySound) { return playLooped(librarySound, 1); }

SoundChannel QtSound::playLooped(const std::string& librarySound, int loops) {
    Sound* s = effects();
    return s ? s->playLooped(librarySound, loops) : 0;
}

// Nothing plays before the first play: nothing to stop (and nothing loaded for it).
void QtSound::stop(SoundChannel channel) {
    if (effects_) effects_->stop(channel);
}

void QtSound::stopAll() {
    if (effects_) effects_->stopAll();
}

// The result is dropped: calling this early spares the first play the wait for the load.
void QtSound::prepare() { effects(); }

}  // namespace platform::qt
