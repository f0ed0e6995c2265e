#pragma once
// Sound over Qt Multimedia: assets/sounds/<library sound>.wav.
#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform::qt {

// Each play gets an effect of its own (taken from a per-sound pool of idle
// ones), so plays of one sound overlap. A sound whose file is missing plays
// nothing and gives channel 0.
//
// The effects live in the sound module (Qt Multimedia and its audio back
// end), loaded at the first play or prepare(): a terminal that has played
// nothing has loaded none of it. A module that cannot be loaded is reported once and
// every play gives channel 0.
class QtSound final : public Sound {
public:
    explicit QtSound(std::string soundDir = {});  // default: <asset dir>/sounds
    ~QtSound() override;

    SoundChannel play(const std::string& librarySound) override;
    SoundChannel playLooped(const std::string& librarySound, int loops) override;
    void stop(SoundChannel channel) override;
    void stopAll() override;
    void prepare() override;  // loads the module

private:
    Sound* effects();  // loads the module on the first call

    std::string dir_;
    std::unique_ptr<Sound> effects_;
    bool failed_ = false;
};

}  // namespace platform::qt
