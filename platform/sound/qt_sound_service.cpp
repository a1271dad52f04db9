#include "platform/sound/qt_sound_service.h"

#include "platform/sound/looping_pcm_device.h"
#include "platform/sound/opened_sound_file.h"
#include "platform/sound/wav_pcm.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QBuffer>
#include <QFileInfo>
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

void QtSoundService::SoundNotPlayed(const QString& sound, const QString& detail) {
    LogNotice(QStringLiteral("sound %1 not played: %2").arg(sound, detail));
    if (!soundNoticeGiven_) {
        soundNoticeGiven_ = true;
        if (notice_) {
            notice_(QString::fromUtf8(kSoundNotPlayedNotice));
        }
    }
}

bool QtSoundService::PcmPlayback::Start(std::string samples, const QAudioFormat& format, int times) {
    Stop();
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (samples.empty() || !format.isValid() || output.isNull() || !output.isFormatSupported(format)) {
        return false;
    }
    // A sound server already playing another stream drops the first milliseconds of a new one,
    // whatever the client: up to as much as it mixes ahead of what is heard, a few milliseconds on
    // a desktop. What it drops is this lead-in of silence; a server that mixes further ahead still
    // takes some of the sound, and a longer lead-in would delay every sound.
    device = std::make_unique<LoopingPcmDevice>(std::move(samples), format.bytesPerFrame(), times,
                                                SilentFrames(format, kLeadInMilliseconds));
    device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sink = std::make_unique<QAudioSink>(output, format);
    sink->start(device.get());
    return true;
}

void QtSoundService::PcmPlayback::Stop() {
    if (sink != nullptr) {
        sink->stop();
        sink.reset();
    }
    device.reset();
}

void QtSoundService::PlayFile(const QString& path, int times) {
    StopFile();
    if (times == 0 || path.isEmpty() || !OutputPresent()) {
        return;
    }
    const QFileInfo file(path);
    if (path == decodedPath_ && file.size() == decodedSize_ && file.lastModified() == decodedModified_) {
        PlayDecodedFile(path, times);
        return;
    }
    decodedPath_.clear();
    decodedFile_ = DecodedSound();
    fileDecoder_.StartFile(path, [this, path, times](DecodedSound sound) {
        const QFileInfo decoded(path);
        decodedPath_ = path;
        decodedSize_ = decoded.size();
        decodedModified_ = decoded.lastModified();
        decodedFile_ = std::move(sound);
        PlayDecodedFile(path, times);
    });
}

void QtSoundService::PlayDecodedFile(const QString& path, int times) {
    if (decodedFile_.Ok() && filePcm_.Start(decodedFile_.samples, decodedFile_.format, times)) {
        return;
    }
    // A sound the backend cannot decode cannot be streamed by its media player either.
    if (!decodedFile_.Ok() && decodedFile_.problem != DecodeProblem::TooLong) {
        SoundNotPlayed(path, decodedFile_.detail);
        return;
    }
    PlayFileWithPlayer(path, times);
}

void QtSoundService::PlayFileWithPlayer(const QString& path, int times) {
    // The player gets the file opened and looked at here, never its name.
    OpenedSoundFile opened = OpenSoundFile(path);
    const std::string head = opened.Ok() ? ReadSoundFilePart(*opened.File, 0, 12) : std::string();
    if (!opened.Ok() || !MultimediaBackendDecodes(head)) {
        SoundNotPlayed(path, opened.Ok() ? QStringLiteral("the multimedia backend cannot play it")
                                         : QString::fromStdString(opened.Detail));
        return;
    }
    fileDevice_ = std::move(opened.File);
    QMediaPlayer& player = FilePlayer();
    player.setLoops(times < 0 ? QMediaPlayer::Infinite : times);
    // The URL only hints the container to the backend; nothing is read from it.
    player.setSourceDevice(fileDevice_.get(), QUrl(head.starts_with("RIFF") ? QStringLiteral("sound.wav")
                                                                            : QStringLiteral("sound.mp3")));
    player.play();
}

void QtSoundService::PlayBytes(const std::string& bytes, bool loop) {
    StopBytes();
    if (bytes.empty() || !OutputPresent()) {
        return;
    }
    const int times = loop ? -1 : 1;
    const WavReadResult wav = ReadWavPcm(bytes);
    if (wav.Ok() && memoryPcm_.Start(std::string(wav.pcm.samples), SinkFormat(wav.pcm), times)) {
        return;
    }
    memoryBytes_ = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    memoryDecoder_.StartBytes(bytes, [this, times](DecodedSound sound) {
        if (sound.Ok() && memoryPcm_.Start(std::move(sound.samples), sound.format, times)) {
            return;
        }
        if (!sound.Ok() && sound.problem != DecodeProblem::TooLong) {
            SoundNotPlayed(QStringLiteral("from memory"), sound.detail);
            return;
        }
        PlayBytesWithPlayer(times);
    });
}

void QtSoundService::PlayBytesWithPlayer(int times) {
    if (!MultimediaBackendDecodes(
            std::string_view(memoryBytes_.constData(), static_cast<size_t>(memoryBytes_.size())))) {
        SoundNotPlayed(QStringLiteral("from memory"),
                       QStringLiteral("the multimedia backend cannot play it"));
        return;
    }
    memoryDevice_ = std::make_unique<QBuffer>(&memoryBytes_);
    memoryDevice_->open(QIODevice::ReadOnly);
    QMediaPlayer& player = MemoryPlayer();
    player.setLoops(times < 0 ? QMediaPlayer::Infinite : times);
    // The URL only hints the container to the backend; nothing is read from it.
    const bool riff = memoryBytes_.startsWith("RIFF");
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
           (filePcm_.sink != nullptr && filePcm_.sink->state() == QAudio::ActiveState) ||
           (memoryPcm_.sink != nullptr && memoryPcm_.sink->state() == QAudio::ActiveState);
}

void QtSoundService::StopFile() {
    fileDecoder_.Cancel();
    filePcm_.Stop();
    if (filePlayer_ == nullptr) {
        return;
    }
    filePlayer_->stop();
    // Dropping the source and the device closes the file, so that it can be deleted afterwards.
    filePlayer_->setSourceDevice(nullptr);
    fileDevice_.reset();
}

void QtSoundService::StopBytes() {
    memoryDecoder_.Cancel();
    memoryPcm_.Stop();
    if (memoryPlayer_ != nullptr) {
        memoryPlayer_->stop();
        memoryPlayer_->setSourceDevice(nullptr);
    }
    memoryDevice_.reset();
    memoryBytes_.clear();
}

} // namespace platform
