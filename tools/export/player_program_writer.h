#pragma once
// The export to a stand-alone player program: the player's complete program image, written
// out byte for byte, carrying the animation as resource 1024 (type RCDATA, language 0): one
// packed block of the draft text, the marker "$#@*&$" and, when there is a sound track, the
// tag "MP3" or "WAV" followed by the sound file's bytes.

#include "document/draft/player_payload_format.h"
#include "tools/export/export_writer.h"

#include <QString>

#include <stop_token>
#include <string>
#include <string_view>

// The sound tag of a chosen sound file: "MP3" when the name's last three characters are "mp3"
// in any letter case, "WAV" for any other name.
std::string SoundTagForFile(const QString& fileName);

// The unpacked payload: draft text, marker, then tag and sound when `soundTag` is not empty.
// Nothing is escaped.
std::string BuildPlayerPayload(std::string_view draftText, std::string_view soundTag,
                               std::string_view soundBytes);

// Writes the player program: `playerImage` with the packed payload as resource 1024. The file
// is replaced atomically (a failed write leaves an existing file as it was) and is executable.
// A failure says "保存失败" (error icon, no title of its own).
// A stop asked of `stop` ends the packing between chunks: Cancelled, nothing written.
ExportResult WritePlayerProgram(const QString& path, std::string_view playerImage,
                                std::string_view unpackedPayload, const std::stop_token& stop = {});

// The message when the draft text holds the marker bytes: the player would cut the animation
// there, so no program is written.
QString MarkerInDraftMessage();

// Where the program's sound comes from. With 新配音_选框 ticked the user picks a file ("选择声音
//文件"); a cancelled choice gives no sound (never the last recording's). Otherwise the last
// recording's sound when its file still exists. Empty: no sound. A picked file is tagged by its
// name (SoundTagForFile), a recording "WAV".
QString ChooseProgramSound(bool newSoundTicked, const QString& recordedSound, platform::UiServices& ui);

// The player program writer, as the export window uses it. It needs no rendered frames: the
// document goes in as its draft text, with an optional sound file (empty path: none).
class PlayerProgramWriter : public ExportWriter {
public:
    PlayerProgramWriter(std::string draftText, QString soundPath);
    // The window's form: the sound is chosen after the program's file (ChooseProgramSound).
    PlayerProgramWriter(std::string draftText, bool newSoundTicked, QString recordedSound);

    bool AskBeforeWriting(platform::UiServices& ui) override;
    const QString& SoundPath() const { return soundPath_; }

    QString Name() const override;             // "应用程序"
    QString DialogFilter() const override;     // "应用程序(*.exe)|*.exe"
    QString DefaultExtension() const override; // "exe"
    // The frames are not used, nor the options but their stop, which ends the sound's read and the
    // packing (Cancelled, nothing written). `progress` hears 0 and 100. A draft that holds the
    // marker is refused (MarkerInDraftMessage, error icon).
    ExportResult Write(const FrameCache& frames, const ExportOptions& options, const QString& path,
                       const ExportProgress& progress) override;

private:
    std::string draftText_;
    QString soundPath_;
    bool askForSound_ = false;
    bool newSoundTicked_ = false;
    QString recordedSound_;
    bool soundIsRecording_ = false;
};

// The built player's complete program image, carried by the designer.
std::string_view PlayerImage();
