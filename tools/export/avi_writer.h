#pragma once
// The export to an uncompressed AVI video: every cache entry becomes one key frame, passed through
// the BMP file "lstp<n>.BMP" in the work folder (removed afterwards) and written as the DIB it
// holds; the frame rate is the main window's; an optional PCM sound track comes from a WAV file.
// The file appears under its name only when everything was written.

#include "tools/export/avi_file.h"
#include "tools/export/export_sound_file.h"
#include "tools/export/export_writer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stop_token>
#include <string>

// The video's frames per second: the frame-rate text read as a number; a text that gives no rate
// from 1 to 1000 falls back to the rate of the frame duration (ms) the document plays at.
int AviFrameRate(const std::string& frameRateText, int frameMilliseconds);

// The sound of a video. With 新配音_选框 ticked the user picks a WAV file ("选择声音文件"); a
// cancelled choice gives no sound (never the last recording's). Otherwise the last recording's
// sound when its file still exists. Empty: no sound.
QString ChooseVideoSound(bool newSoundTicked, const QString& recordedSound, platform::UiServices& ui);

// A WAV file's samples and format, checked as a video takes them: chunk by chunk, every size
// inside the file, plain integer PCM only.
struct AviSoundTrack {
    bool Ok = false;
    QString Message;    // for the user when not Ok
    std::string Detail; // for the log
    std::string Bytes;  // the whole file
    size_t SamplesAt = 0;
    size_t SamplesLength = 0;
    AviSoundFormat Format;
    std::string_view Samples() const { return std::string_view(Bytes).substr(SamplesAt, SamplesLength); }
};
AviSoundTrack LoadAviSoundTrack(const QString& wavPath, const std::stop_token& stop = {});

// The messages of a refused sound file.
QString SoundNotPcmMessage();
QString SoundDamagedMessage();

struct AviWriteSettings {
    int FrameRate = 0;
    uint64_t RiffLimit = kAviRiffLimit;
    std::stop_token Stop;
};

// Writes the video from BMP files in frame order, with `sound` when it is not null. `progress`
// hears the percentage after each frame (100 with the last). Returns Saved, Cancelled, or Failed
// with "保存失败" (error icon); a failure or a stop leaves an existing file as it was.
ExportResult WriteAviFile(const QString& path, const QStringList& bmpFiles, const AviSoundTrack* sound,
                          const AviWriteSettings& settings, const ExportProgress& progress);

class AviVideoWriter : public ExportWriter {
public:
    // The window's form: the sound is chosen after the video's file (ChooseVideoSound).
    AviVideoWriter(int frameRate, QString workFolder, bool newSoundTicked, QString recordedSound);
    // A writer with its sound file already chosen (empty: none).
    AviVideoWriter(int frameRate, QString workFolder, QString soundPath);

    // Tests set a small limit to see the file go on past its first RIFF.
    void SetRiffLimit(uint64_t bytes) { riffLimit_ = bytes; }

    bool AskBeforeWriting(platform::UiServices& ui) override;
    const QString& SoundPath() const { return soundPath_; }

    QString Name() const override;             // "AVI视频"
    QString DialogFilter() const override;     // "AVI视频(*.avi)|*.avi"
    QString DefaultExtension() const override; // "avi"
    // A sound file that is not PCM or is damaged is refused before anything is written, with its
    // own message (error icon).
    ExportResult Write(const FrameCache& frames, const ExportOptions& options, const QString& path,
                       const ExportProgress& progress) override;

private:
    int frameRate_ = 0;
    QString workFolder_;
    QString soundPath_;
    bool askForSound_ = false;
    bool newSoundTicked_ = false;
    QString recordedSound_;
    uint64_t riffLimit_ = kAviRiffLimit;
};
