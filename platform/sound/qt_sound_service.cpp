#include "platform/sound/qt_sound_service.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>
#include <QUrl>

namespace platform {

QtSoundService::QtSoundService()
    : fileOutput_(std::make_unique<QAudioOutput>()), filePlayer_(std::make_unique<QMediaPlayer>()),
      memoryOutput_(std::make_unique<QAudioOutput>()), memoryPlayer_(std::make_unique<QMediaPlayer>()) {
    filePlayer_->setAudioOutput(fileOutput_.get());
    memoryPlayer_->setAudioOutput(memoryOutput_.get());
}

QtSoundService::~QtSoundService() {
    StopAll();
}

void QtSoundService::PlayFile(const QString& path, int times) {
    StopFile();
    if (times == 0 || path.isEmpty()) {
        return;
    }
    filePlayer_->setLoops(times < 0 ? QMediaPlayer::Infinite : times);
    filePlayer_->setSource(QUrl::fromLocalFile(path));
    filePlayer_->play();
}

void QtSoundService::PlayBytes(const std::string& bytes, bool loop) {
    StopBytes();
    if (bytes.empty()) {
        return;
    }
    memoryBytes_ = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    memoryDevice_ = std::make_unique<QBuffer>(&memoryBytes_);
    memoryDevice_->open(QIODevice::ReadOnly);
    memoryPlayer_->setLoops(loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    // The URL only hints the container to the backend; nothing is read from it.
    const bool riff = bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0;
    memoryPlayer_->setSourceDevice(memoryDevice_.get(),
                                   QUrl(riff ? QStringLiteral("sound.wav") : QStringLiteral("sound.mp3")));
    memoryPlayer_->play();
}

void QtSoundService::StopAll() {
    StopFile();
    StopBytes();
}

bool QtSoundService::IsPlaying() const {
    return filePlayer_->playbackState() == QMediaPlayer::PlayingState ||
           memoryPlayer_->playbackState() == QMediaPlayer::PlayingState;
}

void QtSoundService::StopFile() {
    filePlayer_->stop();
    // Dropping the source closes the file, so that it can be deleted afterwards.
    filePlayer_->setSource(QUrl());
}

void QtSoundService::StopBytes() {
    memoryPlayer_->stop();
    memoryPlayer_->setSourceDevice(nullptr);
    memoryDevice_.reset();
    memoryBytes_.clear();
}

} // namespace platform
