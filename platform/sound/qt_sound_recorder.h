/*
 * The recorder owns the QAudioSource. device_ is the device the source hands out on start and is
 * not owned here. samples_ gathers the bytes between Start and Stop, and Recording() is true
 * exactly while a source exists.
 */
#pragma once
// SoundRecorder over Qt Multimedia's audio source on the default input device.

#include "platform/sound/sound_recorder.h"

#include <QByteArray>

#include <memory>

class QAudioSource;
class QIODevice;

namespace platform {

class QtSoundRecorder : public SoundRecorder {
public:
    QtSoundRecorder();
    ~QtSoundRecorder() override;
    QtSoundRecorder(const QtSoundRecorder&) = delete;
    QtSoundRecorder& operator=(const QtSoundRecorder&) = delete;

    bool Available() const override;
    bool Start(int sampleRate) override;
    std::string Stop() override;
    bool Recording() const override { return source_ != nullptr; }

private:
    std::unique_ptr<QAudioSource> source_;
    QIODevice* device_ = nullptr;
    QByteArray samples_;
};

} // namespace platform
