/*
 * Builds the stand-alone player program: the draft text and an optional sound are joined by
 * BuildPlayerPayload, packed into one block and written as a resource of PlayerImage() by
 * WritePlayerProgram. PlayerProgramWriter holds the draft and the sound choice; with the window's
 * constructor, AskBeforeWriting must run before Write so that ChooseProgramSound fills soundPath_
 * and soundIsRecording_. Write refuses a draft that already holds the marker, reads the sound with
 * the room the packed block leaves, and checks the stop after the read and after the packing.
 */
#include "tools/export/player_program_writer.h"

#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/resource/program_resource.h"
#include "platform/ui/dialog_services.h"
#include "tools/export/export_sound_file.h"

#include <cerrno>

#include <QFileInfo>

namespace {

const QString kSaveFailed = QStringLiteral("保存失败");

ExportResult Failed(const QString& path, const QString& detail) {
    ExportResult result;
    result.status = ExportResult::Status::Failed;
    result.path = path;
    result.message = kSaveFailed;
    result.messageFlags = platform::MbIconError;
    result.detail = detail.toStdString();
    return result;
}

} // namespace

std::string SoundTagForFile(const QString& fileName) {
    // Only the last three characters count: "song.MP3" and "mp3" give "MP3", while "song.mp4" or a
    // name shorter than three characters gives "WAV".
    return fileName.right(3).compare(QStringLiteral("mp3"), Qt::CaseInsensitive) == 0 ? "MP3" : "WAV";
}

std::string BuildPlayerPayload(std::string_view draftText, std::string_view soundTag,
                               std::string_view soundBytes) {
    std::string payload;
    payload.reserve(draftText.size() + kPlayerPayloadMarker.size() + soundTag.size() + soundBytes.size());
    payload.append(draftText);
    payload.append(kPlayerPayloadMarker);
    // An empty tag drops the sound bytes as well, so the payload ends at the marker.
    if (!soundTag.empty()) {
        payload.append(soundTag);
        payload.append(soundBytes);
    }
    return payload;
}

ExportResult WritePlayerProgram(const QString& path, std::string_view playerImage,
                                std::string_view unpackedPayload, const std::stop_token& stop) {
    if (playerImage.empty()) {
        return Failed(path, QStringLiteral("the designer carries no player image"));
    }
    const std::string packed = platform::PackBlock(unpackedPayload, stop);
    // The stop is tested after PackBlock returns and before the empty check, so a stopped pack is
    // Cancelled, not a failure.
    if (stop.stop_requested()) {
        return ExportCancelled();
    }
    if (packed.empty()) {
        return Failed(path, QStringLiteral("the payload is too large to pack"));
    }
    // Image and resource go to disk in one atomic write: no half-written program is ever left.
    const std::string program = platform::WithProgramResource(playerImage, platform::kResourceTypeRcData,
                                                              kPlayerPayloadResourceId, 0, packed);
    if (std::string reason; !platform::WriteProgramFile(path, program, reason)) {
        const int error = errno;
        ExportResult failed = Failed(path, QStringLiteral("cannot write %1 as an executable program (%2)")
                                               .arg(path, QString::fromStdString(reason)));
        failed.systemError = error;
        return failed;
    }
    // A saved program carries no message of its own, unlike SavedWithMessage.
    ExportResult saved;
    saved.status = ExportResult::Status::Saved;
    saved.path = path;
    return saved;
}

// This form never asks: AskBeforeWriting leaves the given path in place, and the sound is tagged
// by its file name.
PlayerProgramWriter::PlayerProgramWriter(std::string draftText, QString soundPath)
    : draftText_(std::move(draftText)), soundPath_(std::move(soundPath)) {}

PlayerProgramWriter::PlayerProgramWriter(std::string draftText, bool newSoundTicked, QString recordedSound)
    : draftText_(std::move(draftText)), askForSound_(true), newSoundTicked_(newSoundTicked),
      recordedSound_(std::move(recordedSound)) {}

bool PlayerProgramWriter::AskBeforeWriting(platform::UiServices& ui) {
    if (askForSound_) {
        soundPath_ = ChooseProgramSound(newSoundTicked_, recordedSound_, ui);
        // Without a pick the sound is the recording, which is WAV whatever its file is called.
        soundIsRecording_ = !newSoundTicked_ && !soundPath_.isEmpty();
    }
    // Always true: a cancelled sound choice still writes the program, only without a sound.
    return true;
}

QString MarkerInDraftMessage() {
    return QStringLiteral("动画的文字或图片中含有标记“$#@*&$”，播放器会在那里截断动画，无法生成应用程序");
}

QString ChooseProgramSound(bool newSoundTicked, const QString& recordedSound, platform::UiServices& ui) {
    if (newSoundTicked) {
        platform::FileDialogState& dialog = ui.FileDialog();
        dialog.kind = 0;
        dialog.title = QStringLiteral("选择声音文件");
        dialog.filter = QStringLiteral("声音文件(*.mp3;*.wav)|*.mp3;*.wav");
        return ui.ShowFileDialog() ? dialog.fileName : QString();
    }
    // A recording whose file is gone gives no sound rather than a failed read.
    if (!recordedSound.isEmpty() && QFileInfo(recordedSound).isFile()) {
        return recordedSound;
    }
    return {};
}

QString PlayerProgramWriter::Name() const {
    return QStringLiteral("应用程序");
}

QString PlayerProgramWriter::DialogFilter() const {
    return QStringLiteral("应用程序(*.exe)|*.exe");
}

QString PlayerProgramWriter::DefaultExtension() const {
    return QStringLiteral("exe");
}

ExportResult PlayerProgramWriter::Write(const FrameCache&, const ExportOptions& options, const QString& path,
                                        const ExportProgress& progress) {
    if (progress) {
        progress(0);
    }
    // The player splits its payload at the first marker: a draft that holds one would play cut.
    if (draftText_.find(kPlayerPayloadMarker) != std::string::npos) {
        ExportResult refused = Failed(path, QStringLiteral("the draft text holds the payload marker"));
        // The detail stays for the log while the user sees the marker message.
        refused.message = MarkerInDraftMessage();
        return refused;
    }
    std::string tag;
    std::string sound;
    if (!soundPath_.isEmpty()) {
        tag = soundIsRecording_ ? "WAV" : SoundTagForFile(QFileInfo(soundPath_).fileName());
        // The payload is one packed block: the sound gets what the draft leaves of it.
        const std::uint64_t taken = draftText_.size() + kPlayerPayloadMarker.size() + tag.size();
        // The subtraction is guarded so that it cannot wrap. When the draft, marker and tag
        // already take kPackedBlockMaxLength bytes or more, the room is 0; when they take 1,000
        // bytes, the sound may take the maximum less 1,000.
        const std::uint64_t room =
            platform::kPackedBlockMaxLength > taken ? platform::kPackedBlockMaxLength - taken : 0;
        ExportSoundRead read = ReadExportSound(soundPath_, room, options.Stop);
        if (options.StopRequested()) {
            return ExportCancelled();
        }
        if (!read.Ok()) {
            ExportResult refused = Failed(path, QString::fromStdString(read.Detail));
            refused.message = read.Message;
            return refused;
        }
        sound = std::move(*read.Bytes);
    }
    ExportResult result =
        WritePlayerProgram(path, PlayerImage(), BuildPlayerPayload(draftText_, tag, sound), options.Stop);
    // Progress hears 100 only on success; a failed or cancelled write stops at 0.
    if (result.status == ExportResult::Status::Saved && progress) {
        progress(100);
    }
    return result;
}
