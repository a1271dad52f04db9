#pragma once
// The SWF movie export: every cached picture goes through a PNG file in the work folder into a
// lossless bitmap of the movie and is shown for as many movie frames as its delay spans at the
// movie's frame rate, with an optional sound track (MP3, the MP3 sound of an FLV, or the last
// recording's WAV) that starts with the first frame and stops after the last.

#include "tools/export/export_writer.h"

#include <QString>

#include <string>

// The movie frames an entry of `delayMs` is shown for at `framesPerSecond`: its delay over the
// frame time trunc(1000 / fps), rounded, and at least one. Entries that stand for several
// merged document frames so keep their length, and the movie its speed.
int SwfFramesForDelay(int delayMs, int framesPerSecond);

// The movie's frame rate: the main window's frame-rate text (GBK) read as a number; when that is
// no rate, the rate the document's frame time (ms) was made from.
int SwfMovieRate(const std::string& frameRateText, int frameMs);

// The name of the n-th intermediate picture (from 1) in `workFolder`.
QString SwfIntermediateName(const QString& workFolder, int n);

// Where the movie's sound comes from. With 新配音_选框 ticked the user picks a file ("选择声音
// 文件", MP3 or FLV); a cancelled choice gives no sound. Otherwise the last recording's sound
// when its file still exists. Empty: no sound.
QString ChooseSwfSound(bool newSoundTicked, const QString& recordedSound, platform::UiServices& ui);

class SwfMovieWriter : public ExportWriter {
public:
    // The sound is chosen after the movie's file (ChooseSwfSound).
    SwfMovieWriter(int framesPerSecond, QString workFolder, bool newSoundTicked, QString recordedSound);
    // With the sound file given (empty: none); nothing is asked.
    SwfMovieWriter(int framesPerSecond, QString workFolder, QString soundPath);

    bool AskBeforeWriting(platform::UiServices& ui) override;
    const QString& SoundPath() const { return soundPath_; }

    QString Name() const override;             // "SWF视频"
    QString DialogFilter() const override;     // "SWF视频(*.swf)|*.swf"
    QString DefaultExtension() const override; // "swf"
    // A sound that cannot be used, or a frame rate the format cannot hold, is refused with its
    // message before anything is written. A failed write says "保存失败" and leaves the file
    // that was there as it was. The intermediate pictures are removed in every case.
    ExportResult Write(const FrameCache& frames, const ExportOptions& options, const QString& path,
                       const ExportProgress& progress) override;

private:
    int framesPerSecond_ = 0;
    QString workFolder_;
    QString soundPath_;
    bool askForSound_ = false;
    bool newSoundTicked_ = false;
    QString recordedSound_;
};
