#pragma once
// SoundService over Qt Multimedia: one media player for files and one for bytes in memory, so
// that a file and a memory track can sound at the same time, as the two facilities of the
// original platform could. Bytes of a plain PCM WAV file go to an audio sink instead, fed from a
// looping buffer, so that a loop has no gap at its seam. Without any audio output the service
// says so once (through its notice, by default the log) and plays nothing; its callers go on.

#include "platform/sound/sound_service.h"

#include <QByteArray>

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
    // Whether the memory track is fed to an audio sink (a PCM WAV file) rather than a player.
    bool PlaysBytesFromSink() const { return sink_ != nullptr; }

private:
    void StopFile();
    void StopBytes();
    // False (after one notice) when there is no audio output to play on.
    bool OutputPresent();
    bool PlayPcm(const std::string& bytes, bool loop);
    QMediaPlayer& FilePlayer();
    QMediaPlayer& MemoryPlayer();

    std::unique_ptr<QAudioOutput> fileOutput_;
    std::unique_ptr<QMediaPlayer> filePlayer_;
    std::unique_ptr<QAudioOutput> memoryOutput_;
    std::unique_ptr<QMediaPlayer> memoryPlayer_;
    std::unique_ptr<QBuffer> memoryDevice_;
    QByteArray memoryBytes_;
    std::unique_ptr<LoopingPcmDevice> pcm_;
    std::unique_ptr<QAudioSink> sink_;
    std::function<bool()> outputPresent_;
    std::function<void(const QString&)> notice_;
    bool noticeGiven_ = false;
};

// The notice given once when there is no audio output.
inline constexpr const char* kNoAudioOutputNotice = "没有可用的音频输出设备，动画将无声播放。";

} // namespace platform
