/*
 * Records 16-bit mono samples from Qt's default audio input. Start checks the device and the
 * format, starts a QAudioSource, and appends whatever its device offers on each readyRead. Stop
 * collects the rest, tears the source down and returns the raw bytes. Start calls Stop first, so a
 * recording in progress is ended and its samples are dropped.
 */
#include "platform/sound/qt_sound_recorder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

namespace platform {

QtSoundRecorder::QtSoundRecorder() = default;

QtSoundRecorder::~QtSoundRecorder() {
    Stop();
}

bool QtSoundRecorder::Available() const {
    return !QMediaDevices::defaultAudioInput().isNull();
}

bool QtSoundRecorder::Start(int sampleRate) {
    Stop();
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull()) {
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!input.isFormatSupported(format)) {
        return false;
    }
    samples_.clear();
    source_ = std::make_unique<QAudioSource>(input, format);
    device_ = source_->start();
    if (device_ == nullptr) {
        source_.reset();
        return false;
    }
    // The lambda captures `this`; the connection belongs to device_.
    QObject::connect(device_, &QIODevice::readyRead, device_, [this] { samples_ += device_->readAll(); });
    return true;
}

std::string QtSoundRecorder::Stop() {
    if (!source_) {
        return {};
    }
    if (device_ != nullptr) {
        // This picks up samples that came in since the last readyRead.
        samples_ += device_->readAll();
    }
    source_->stop();
    source_.reset();
    device_ = nullptr;
    std::string samples(samples_.constData(), static_cast<size_t>(samples_.size()));
    samples_.clear();
    return samples;
}

} // namespace platform
