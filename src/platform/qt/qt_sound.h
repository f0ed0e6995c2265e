#pragma once
// Sound over Qt Multimedia: assets/sounds/<library sound>.wav.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

class QSoundEffect;
class QObject;

namespace platform::qt {

// Each play gets an effect of its own (taken from a per-sound pool of idle
// ones), so plays of one sound overlap. A sound whose file is missing plays
// nothing and gives channel 0.
class QtSound final : public Sound {
public:
    explicit QtSound(std::string soundDir = {});  // default: <asset dir>/sounds
    ~QtSound() override;

    SoundChannel play(const std::string& librarySound) override;
    SoundChannel playLooped(const std::string& librarySound, int loops) override;
    void stop(SoundChannel channel) override;
    void stopAll() override;

private:
    QSoundEffect* effectFor(const std::string& name);

    std::string dir_;
    std::unique_ptr<QObject> owner_;
    std::map<std::string, std::vector<QSoundEffect*>> pool_;  // every effect made, by sound
    std::map<SoundChannel, QSoundEffect*> channels_;
    std::set<std::string> missing_;  // said once each
    SoundChannel last_ = 0;
};

}  // namespace platform::qt
