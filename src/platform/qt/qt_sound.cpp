#include "platform/qt/qt_sound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <iostream>

#include "core/build_config.h"

namespace platform::qt {

namespace {
constexpr std::size_t kMaxPerSound = 8;  // overlapping plays of one sound
constexpr int kLoadWaitMs = 2000;        // at the end, how long a sound still loading is waited for
}

QtSound::QtSound(std::string soundDir)
    : dir_(soundDir.empty() ? std::string(build::kAssetDir) + "/sounds" : std::move(soundDir)), owner_(std::make_unique<QObject>()) {}

QtSound::~QtSound() {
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

QSoundEffect* QtSound::effectFor(const std::string& name) {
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

SoundChannel QtSound::play(const std::string& librarySound) { return playLooped(librarySound, 1); }

SoundChannel QtSound::playLooped(const std::string& librarySound, int loops) {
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

void QtSound::stop(SoundChannel channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    it->second->stop();
    channels_.erase(it);
}

void QtSound::stopAll() {
    for (auto& [name, effects] : pool_)
        for (QSoundEffect* e : effects) e->stop();
    channels_.clear();
}

}  // namespace platform::qt
