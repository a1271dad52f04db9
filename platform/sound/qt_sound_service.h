#pragma once
// SoundService over Qt Multimedia. The file track and the memory track each have an output of
// their own, so that a track played from a file and one played from memory can sound together and
// starting one never ends the other. Every sound goes to an audio sink fed from samples in memory
// that start over without a gap at the seam: a plain PCM WAV file as it is, an MP3 (or a WAV file
// in another encoding) once Qt's audio decoder has turned it into PCM. Only a sound too long to
// keep decoded, or one the sink cannot take, is streamed by a media player, which loops with a
// short pause. The multimedia backend is asked first whether it decodes the kind of sound at all;
// a sound it cannot decode is not played, and the service says so once. Without any audio output
// the service says that once and plays nothing. Notices go through `notice` (by default the log);
// the callers go on in every case.

#include "platform/sound/sound_file_decoder.h"
#include "platform/sound/sound_service.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <functional>
#include <memory>

class QAudioOutput;
class QAudioSink;
class QBuffer;
class QMediaPlayer;

namespace platform {

class LoopingPcmDevice;

class QtSoundService : public SoundService {
public:
    // `outputPresent` tells whether the system has an audio output (default: Qt's list of
    // output devices); `notice` receives the one message when it has none (default: the log).
    QtSoundService();
    QtSoundService(std::function<bool()> outputPresent, std::function<void(const QString&)> notice);
    ~QtSoundService() override;
    QtSoundService(const QtSoundService&) = delete;
    QtSoundService& operator=(const QtSoundService&) = delete;

    void PlayFile(const QString& path, int times) override;
    void PlayBytes(const std::string& bytes, bool loop) override;
    void StopAll() override;

    // Whether either player is playing (for diagnostics and tests).
    bool IsPlaying() const;
    // Whether the memory track is fed to an audio sink rather than a player.
    bool PlaysBytesFromSink() const { return memoryPcm_.sink != nullptr; }

private:
    // Samples in memory and the sink that plays them.
    struct PcmPlayback {
        std::unique_ptr<LoopingPcmDevice> device;
        std::unique_ptr<QAudioSink> sink;
        // False when the default output cannot take the format.
        bool Start(std::string samples, const QAudioFormat& format, int times);
        void Stop();
    };

    void StopFile();
    void StopBytes();
    // False (after one notice) when there is no audio output to play on.
    bool OutputPresent();
    // Logs why a sound is not played; the first time, the notice says the animation goes on
    // without it.
    void SoundNotPlayed(const QString& sound, const QString& detail);
    void PlayDecodedFile(const QString& path, int times);
    void PlayFileWithPlayer(const QString& path, int times);
    void PlayBytesWithPlayer(int times);
    QMediaPlayer& FilePlayer();
    QMediaPlayer& MemoryPlayer();

    std::unique_ptr<QAudioOutput> fileOutput_;
    std::unique_ptr<QMediaPlayer> filePlayer_;
    std::unique_ptr<QFile> fileDevice_; // what filePlayer_ plays
    std::unique_ptr<QAudioOutput> memoryOutput_;
    std::unique_ptr<QMediaPlayer> memoryPlayer_;
    std::unique_ptr<QBuffer> memoryDevice_;
    QByteArray memoryBytes_;
    PcmPlayback filePcm_;
    PcmPlayback memoryPcm_;
    SoundFileDecoder fileDecoder_;
    SoundFileDecoder memoryDecoder_;
    // The last file decoded, so that playing it again starts at once.
    QString decodedPath_;
    QDateTime decodedModified_;
    qint64 decodedSize_ = -1;
    DecodedSound decodedFile_;
    std::function<bool()> outputPresent_;
    std::function<void(const QString&)> notice_;
    bool noticeGiven_ = false;
    bool soundNoticeGiven_ = false;
};

// Silence played before a sound's first pass: what a busy sound server drops when the sound starts.
inline constexpr int kLeadInMilliseconds = 10;

// The notice given once when there is no audio output.
inline constexpr const char* kNoAudioOutputNotice = "没有可用的音频输出设备，动画将无声播放。";
// The notice given once when a sound cannot be decoded or played.
inline constexpr const char* kSoundNotPlayedNotice =
    "伴音无法解码或播放，动画将无声播放（MP3 伴音需要 gstreamer1.0-plugins-base 和 "
    "gstreamer1.0-plugins-good）。";

} // namespace platform
