#pragma once
// SoundService over Qt Multimedia: one media player for files and one for bytes in memory, so
// that a file and a memory track can sound at the same time, as the two facilities of the
// original platform could.

#include "platform/sound/sound_service.h"

#include <QByteArray>

#include <memory>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;

namespace platform {

class QtSoundService : public SoundService {
public:
    QtSoundService();
    ~QtSoundService() override;
    QtSoundService(const QtSoundService&) = delete;
    QtSoundService& operator=(const QtSoundService&) = delete;

    void PlayFile(const QString& path, int times) override;
    void PlayBytes(const std::string& bytes, bool loop) override;
    void StopAll() override;

    // Whether either player is playing (for diagnostics and tests).
    bool IsPlaying() const;

private:
    void StopFile();
    void StopBytes();

    std::unique_ptr<QAudioOutput> fileOutput_;
    std::unique_ptr<QMediaPlayer> filePlayer_;
    std::unique_ptr<QAudioOutput> memoryOutput_;
    std::unique_ptr<QMediaPlayer> memoryPlayer_;
    std::unique_ptr<QBuffer> memoryDevice_;
    QByteArray memoryBytes_;
};

} // namespace platform
