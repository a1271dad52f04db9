#include "platform/sound/qt_sound_service.h"

#include "platform/sound/looping_pcm_device.h"
#include "platform/sound/wav_pcm.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace platform {

namespace {

bool SystemHasAudioOutput() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

void LogNotice(const QString& text) {
    qWarning("%s", qUtf8Printable(text));
}

// The sink's format for PCM samples, or an invalid format when the sink cannot take them.
QAudioFormat SinkFormat(const WavPcm& pcm) {
    QAudioFormat format;
    format.setSampleRate(pcm.sampleRate);
    format.setChannelCount(pcm.channels);
    if (pcm.isFloat) {
        format.setSampleFormat(QAudioFormat::Float);
    } else if (pcm.bitsPerSample == 8) {
        format.setSampleFormat(QAudioFormat::UInt8);
    } else if (pcm.bitsPerSample == 16) {
        format.setSampleFormat(QAudioFormat::Int16);
    } else if (pcm.bitsPerSample == 32) {
        format.setSampleFormat(QAudioFormat::Int32);
    }
    return format;
}

} // namespace

QtSoundService::QtSoundService() : QtSoundService(SystemHasAudioOutput, LogNotice) {}

QtSoundService::QtSoundService(std::function<bool()> outputPresent,
                               std::function<void(const QString&)> notice)
    : outputPresent_(std::move(outputPresent)), notice_(std::move(notice)) {}

// The media players are made on first use: making one loads the multimedia backend (hundreds of
// milliseconds), which an animation without sound never needs.
QMediaPlayer& QtSoundService::FilePlayer() {
    if (filePlayer_ == nullptr) {
        fileOutput_ = std::make_unique<QAudioOutput>();
        filePlayer_ = std::make_unique<QMediaPlayer>();
        filePlayer_->setAudioOutput(fileOutput_.get());
    }
    return *filePlayer_;
}

QMediaPlayer& QtSoundService::MemoryPlayer() {
    if (memoryPlayer_ == nullptr) {
        memoryOutput_ = std::make_unique<QAudioOutput>();
        memoryPlayer_ = std::make_unique<QMediaPlayer>();
        memoryPlayer_->setAudioOutput(memoryOutput_.get());
    }
    return *memoryPlayer_;
}

QtSoundService::~QtSoundService() {
    StopAll();
}

bool QtSoundService::OutputPresent() {
    if (outputPresent_ && outputPresent_()) {
        return true;
    }
    if (!noticeGiven_) {
        noticeGiven_ = true;
        if (notice_) {
            notice_(QString::fromUtf8(kNoAudioOutputNotice));
        }
    }
    return false;
}

bool QtSoundService::PlayPcm(const std::string& bytes, bool loop) {
    const WavReadResult wav = ReadWavPcm(bytes);
    if (!wav.Ok() || wav.pcm.samples.empty()) {
        return false;
    }
    const QAudioFormat format = SinkFormat(wav.pcm);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!format.isValid() || device.isNull() || !device.isFormatSupported(format)) {
        return false;
    }
    pcm_ = std::make_unique<LoopingPcmDevice>(std::string(wav.pcm.samples),
                                              wav.pcm.channels * (wav.pcm.bitsPerSample / 8), loop);
    pcm_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->start(pcm_.get());
    return true;
}

void QtSoundService::PlayFile(const QString& path, int times) {
    StopFile();
    if (times == 0 || path.isEmpty() || !OutputPresent()) {
        return;
    }
    QMediaPlayer& player = FilePlayer();
    player.setLoops(times < 0 ? QMediaPlayer::Infinite : times);
    player.setSource(QUrl::fromLocalFile(path));
    player.play();
}

void QtSoundService::PlayBytes(const std::string& bytes, bool loop) {
    StopBytes();
    if (bytes.empty() || !OutputPresent()) {
        return;
    }
    if (PlayPcm(bytes, loop)) {
        return;
    }
    memoryBytes_ = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    memoryDevice_ = std::make_unique<QBuffer>(&memoryBytes_);
    memoryDevice_->open(QIODevice::ReadOnly);
    QMediaPlayer& player = MemoryPlayer();
    player.setLoops(loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    // The URL only hints the container to the backend; nothing is read from it.
    const bool riff = bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0;
    player.setSourceDevice(memoryDevice_.get(),
                           QUrl(riff ? QStringLiteral("sound.wav") : QStringLiteral("sound.mp3")));
    player.play();
}

void QtSoundService::StopAll() {
    StopFile();
    StopBytes();
}

bool QtSoundService::IsPlaying() const {
    return (filePlayer_ != nullptr && filePlayer_->playbackState() == QMediaPlayer::PlayingState) ||
           (memoryPlayer_ != nullptr && memoryPlayer_->playbackState() == QMediaPlayer::PlayingState) ||
           (sink_ != nullptr && sink_->state() == QAudio::ActiveState);
}

void QtSoundService::StopFile() {
    if (filePlayer_ == nullptr) {
        return;
    }
    filePlayer_->stop();
    // Dropping the source closes the file, so that it can be deleted afterwards.
    filePlayer_->setSource(QUrl());
}

void QtSoundService::StopBytes() {
    if (sink_ != nullptr) {
        sink_->stop();
        sink_.reset();
    }
    pcm_.reset();
    if (memoryPlayer_ != nullptr) {
        memoryPlayer_->stop();
        memoryPlayer_->setSourceDevice(nullptr);
    }
    memoryDevice_.reset();
    memoryBytes_.clear();
}

} // namespace platform
