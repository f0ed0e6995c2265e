// The sound module: the terminal's sounds over Qt Multimedia (see
// platform/qt/qt_sound.h), loaded by the terminal at its first play.
#include "platform/qt/modules/sound_effects.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::qt {

namespace {

constexpr std::size_t kMaxPerSound = 8;  // overlapping plays of one sound
constexpr int kLoadWaitMs = 2000;        // at the end, how long a sound still loading is waited for

// Each play gets an effect of its own (taken from a per-sound pool of idle
// ones), so plays of one sound overlap. A sound whose file is missing plays
// nothing and gives channel 0.
class SoundEffects final : public Sound {
public:
    explicit SoundEffects(std::string soundDir) : dir_(std::move(soundDir)), owner_(std::make_unique<QObject>()) {}
    ~SoundEffects() override;

    SoundChannel play(const std::string& librarySound) override { return playLooped(librarySound, 1); }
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

SoundEffects::~SoundEffects() {
    stopAll();
    // A sound file is read on a loader thread of Qt Multimedia; an effect
    // deleted while its file is still being read, or a program that ends
    // then, can corrupt memory. The files are small: let them finish.
    auto loading = [this] {
        for (auto& [name, effects] : pool_)
            for (QSoundEffect* e : effects)
                if (e->status() == QSoundEffect::Loading) return true;
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    while (QCoreApplication::instance() && loading() && waited.elapsed() < kLoadWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QSoundEffect* SoundEffects::effectFor(const std::string& name) {
    auto& effects = pool_[name];
    for (QSoundEffect* e : effects) {
        bool held = false;  // a play started on it that has not ended (or is still loading)
        for (const auto& entry : channels_)
            if (entry.second == e) held = e->isPlaying() || e->status() == QSoundEffect::Loading;
        if (!held) return e;
    }
    if (effects.size() >= kMaxPerSound) return effects.front();  // the oldest starts again
    const QString path = QString::fromStdString(dir_ + "/" + name + ".wav");
    if (!QFileInfo::exists(path)) {
        if (missing_.insert(name).second) std::cerr << "sound: no file for " << name << "\n";
        return nullptr;
    }
    auto* e = new QSoundEffect(owner_.get());
    e->setSource(QUrl::fromLocalFile(path));
    effects.push_back(e);
    return e;
}

SoundChannel SoundEffects::playLooped(const std::string& librarySound, int loops) {
    QSoundEffect* e = effectFor(librarySound);
    if (!e) return 0;
    for (auto it = channels_.begin(); it != channels_.end();)
        it = it->second == e ? channels_.erase(it) : std::next(it);
    e->stop();
    e->setLoopCount(std::max(1, loops));
    e->play();  // a sound still loading starts once it is loaded
    const SoundChannel channel = ++last_;
    channels_[channel] = e;
    return channel;
}

void SoundEffects::stop(SoundChannel channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    it->second->stop();
    channels_.erase(it);
}

void SoundEffects::stopAll() {
    for (auto& [name, effects] : pool_)
        for (QSoundEffect* e : effects) e->stop();
    channels_.clear();
}

}  // namespace

}  // namespace platform::qt

extern "C" Q_DECL_EXPORT platform::Sound* terminal_sound_make(const char* soundDir) {
    return new platform::qt::SoundEffects(soundDir ? soundDir : "");
}
