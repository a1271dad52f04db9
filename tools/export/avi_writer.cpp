#include "tools/export/avi_writer.h"

#include "platform/bytes/little_endian.h"
#include "platform/files/named_file.h"
#include "platform/files/whole_file.h"
#include "platform/gdiplus/image_encode.h"
#include "platform/pictures/image_decode.h"
#include "platform/settings/ini_file.h"
#include "platform/sound/wav_pcm.h"
#include "platform/ui/dialog_services.h"
#include "tools/export/export_sound_file.h"
#include "tools/export/export_work_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;

ExportResult SaveFailed(const QString& path, std::string detail) {
    ExportResult result;
    result.status = ExportResult::Status::Failed;
    result.path = path;
    result.message = QStringLiteral("保存失败");
    result.messageFlags = platform::MbIconError;
    result.detail = std::move(detail);
    return result;
}

uint32_t U32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(platform::LoadLittleEndian(bytes.data() + at, 4));
}

uint16_t U16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(platform::LoadLittleEndian(bytes.data() + at, 2));
}

// One frame as a DIB: the info header and the pixel rows, bottom-up, of 24 or 32 bits.
struct DibFrame {
    std::string Bytes; // the BMP file, converted when it was not a plain DIB
    std::string_view Info;
    std::string_view Pixels;
    int Width = 0;
    int Height = 0;
    int Bits = 0;
};

// The BMP bytes as they stand when they hold a plain uncompressed DIB; other pictures (another
// header, a palette, top-down rows) are made into one first. False for bytes that are no picture.
bool ReadDibFrame(std::string bmp, DibFrame& frame) {
    auto plain = [](std::string_view b, DibFrame& f) {
        if (b.size() < kFileHeader + kInfoHeader || b.substr(0, 2) != "BM" || U32(b, 14) != kInfoHeader) {
            return false;
        }
        const int32_t width = static_cast<int32_t>(U32(b, 18));
        const int32_t height = static_cast<int32_t>(U32(b, 22));
        const int bits = U16(b, 28);
        const uint32_t offBits = U32(b, 10);
        if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || U16(b, 26) != 1 ||
            (bits != 24 && bits != 32) || U32(b, 30) != 0 || offBits < kFileHeader + kInfoHeader) {
            return false;
        }
        const uint64_t stride = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
        const uint64_t size = stride * static_cast<uint64_t>(height);
        if (offBits > b.size() || size > b.size() - offBits) {
            return false;
        }
        f.Info = b.substr(kFileHeader, kInfoHeader);
        f.Pixels = b.substr(offBits, static_cast<size_t>(size));
        f.Width = width;
        f.Height = height;
        f.Bits = bits;
        return true;
    };
    frame.Bytes = std::move(bmp);
    if (plain(frame.Bytes, frame)) {
        return true;
    }
    platform::DecodedPicture decoded;
    if (!platform::DecodePicture(frame.Bytes, decoded)) {
        return false;
    }
    frame.Bytes = platform::EncodeBmp(decoded.frames.front(), 24);
    return plain(frame.Bytes, frame);
}

// The frames' BMP files in the export's own work folder, removed again whatever becomes of the
// export.
class IntermediateFiles {
public:
    explicit IntermediateFiles(const QString& workFolder) : folder_(workFolder, QStringLiteral("avi")) {}
    ~IntermediateFiles() {
        for (const QString& file : files_) {
            QFile::remove(file);
        }
    }
    IntermediateFiles(const IntermediateFiles&) = delete;
    IntermediateFiles& operator=(const IntermediateFiles&) = delete;

    // Writes entry n's picture as lstp<n>.BMP; false when it cannot be written whole.
    bool Write(int n, const std::string& picture) {
        if (folder_.Path().isEmpty()) {
            return false;
        }
        const QString name = folder_.Path() + QStringLiteral("/lstp%1.BMP").arg(n);
        QFile file(name);
        files_ << name;
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(picture.data(), static_cast<qint64>(picture.size())) ==
                   static_cast<qint64>(picture.size()) &&
               file.flush();
    }
    const QStringList& Files() const { return files_; }

private:
    ExportWorkFolder folder_;
    QStringList files_;
};

} // namespace

int AviFrameRate(const std::string& frameRateText, int frameMilliseconds) {
    const int rate = platform::IniTextToInt(frameRateText);
    if (rate >= 1 && rate <= 1000) {
        return rate;
    }
    return frameMilliseconds > 0
               ? std::clamp(static_cast<int>(std::lround(1000.0 / frameMilliseconds)), 1, 1000)
               : 10;
}

QString ChooseVideoSound(bool newSoundTicked, const QString& recordedSound, platform::UiServices& ui) {
    if (newSoundTicked) {
        platform::FileDialogState& dialog = ui.FileDialog();
        dialog.kind = 0;
        dialog.title = QStringLiteral("选择声音文件");
        dialog.filter = QStringLiteral("声音文件(*.wav)|*.wav");
        dialog.defaultExtension = QStringLiteral("wav");
        return ui.ShowFileDialog() ? dialog.fileName : QString();
    }
    // A recording's sound file that was moved or deleted since is left out.
    if (!recordedSound.isEmpty() && QFileInfo(recordedSound).isFile()) {
        return recordedSound;
    }
    return {};
}

QString SoundNotPcmMessage() {
    return QStringLiteral("声音文件不是PCM格式的WAV文件，不能加入视频");
}

QString SoundDamagedMessage() {
    return QStringLiteral("声音文件已损坏或不是WAV文件，不能加入视频");
}

AviSoundTrack LoadAviSoundTrack(const QString& wavPath, const std::stop_token& stop) {
    AviSoundTrack track;
    // A file that does not start as a WAV file does is not read past its head.
    const platform::NamedFileRead head = platform::ReadNamedFilePart(wavPath, 0, 4);
    if (head.Ok() && *head.Bytes != "RIFF") {
        track.Message = SoundDamagedMessage();
        track.Detail = "no RIFF header";
        return track;
    }
    ExportSoundRead read = ReadExportSound(wavPath, kWavFileMaxBytes, stop);
    if (!read.Ok()) {
        track.Message = std::move(read.Message);
        track.Detail = std::move(read.Detail);
        return track;
    }
    track.Bytes = std::move(*read.Bytes);
    const platform::WavReadResult wav = platform::ReadWavPcm(track.Bytes, platform::WavCut::Refuse);
    if (wav.problem == platform::WavProblem::NotPcm || (wav.Ok() && wav.pcm.isFloat)) {
        track.Message = SoundNotPcmMessage();
        track.Detail = wav.Ok() ? "floating-point samples" : wav.detail;
        return track;
    }
    if (!wav.Ok()) {
        track.Message = SoundDamagedMessage();
        track.Detail = wav.detail;
        return track;
    }
    track.Ok = true;
    track.SamplesAt = static_cast<size_t>(wav.pcm.samples.data() - track.Bytes.data());
    track.SamplesLength = wav.pcm.samples.size();
    track.Format.WaveFormat = std::string(wav.pcm.format);
    track.Format.BlockAlign = wav.pcm.blockAlign;
    track.Format.SampleRate = wav.pcm.sampleRate;
    return track;
}

ExportResult WriteAviFile(const QString& path, const QStringList& bmpFiles, const AviSoundTrack* sound,
                          const AviWriteSettings& settings, const ExportProgress& progress) {
    if (settings.FrameRate <= 0) {
        return SaveFailed(path, "no frame rate");
    }
    if (bmpFiles.isEmpty()) {
        return SaveFailed(path, "no frames");
    }
    if (sound != nullptr && !sound->Ok) {
        return SaveFailed(path, "the sound was refused: " + sound->Detail);
    }
    auto readFrame = [&](int n, DibFrame& frame) {
        // A frame larger than the RIFF it goes into could not be stored.
        platform::NamedFileRead bytes = platform::ReadNamedFile(bmpFiles[n], settings.RiffLimit);
        return bytes.Ok() && ReadDibFrame(std::move(*bytes.Bytes), frame);
    };
    DibFrame frame;
    if (!readFrame(0, frame)) {
        return SaveFailed(path, "frame 1 holds no readable picture");
    }
    platform::AtomicFileWriter file(path);
    // What was being done when the file itself failed, with the file's own error.
    const auto fileFailed = [&file, &path](std::string what) {
        ExportResult failed =
            SaveFailed(path, file.Error().empty() ? what : what + " (" + file.Error() + ")");
        failed.systemError = file.ErrorNumber();
        return failed;
    };
    if (!file.Ok()) {
        return fileFailed("cannot create " + path.toStdString());
    }
    const int width = frame.Width;
    const int height = frame.Height;
    const int bits = frame.Bits;
    AviVideoFormat video{std::string(frame.Info), width, height, settings.FrameRate};
    std::optional<AviSoundFormat> soundFormat;
    std::string_view samples;
    uint64_t blockAlign = 1;
    if (sound != nullptr) {
        soundFormat = sound->Format;
        samples = sound->Samples();
        blockAlign = static_cast<uint64_t>(sound->Format.BlockAlign);
    }
    AviFileWriter avi(file, std::move(video), soundFormat, settings.RiffLimit);
    if (!avi.Begin()) {
        return fileFailed("cannot write " + path.toStdString());
    }
    const uint64_t totalBlocks = samples.size() / blockAlign;
    uint64_t blocksWritten = 0;
    // The sound that plays up to the end of the frame, in one chunk before it.
    auto soundUpTo = [&](uint64_t endBlock) {
        endBlock = std::min(endBlock, totalBlocks);
        if (endBlock <= blocksWritten) {
            return true;
        }
        const std::string_view piece =
            samples.substr(static_cast<size_t>(blocksWritten * blockAlign),
                           static_cast<size_t>((endBlock - blocksWritten) * blockAlign));
        blocksWritten = endBlock;
        return avi.AddSound(piece);
    };
    const int total = static_cast<int>(bmpFiles.size());
    for (int n = 0; n < total; ++n) {
        if (settings.Stop.stop_requested()) {
            return ExportCancelled();
        }
        if (n > 0) {
            if (!readFrame(n, frame)) {
                return SaveFailed(path, "frame " + std::to_string(n + 1) + " holds no readable picture");
            }
            if (frame.Width != width || frame.Height != height || frame.Bits != bits) {
                return SaveFailed(path, "frame " + std::to_string(n + 1) + " differs in size from frame 1");
            }
        }
        if (sound != nullptr) {
            const uint64_t end = static_cast<uint64_t>(n + 1) *
                                 static_cast<uint64_t>(sound->Format.SampleRate) /
                                 static_cast<uint64_t>(settings.FrameRate);
            if (!soundUpTo(end)) {
                return fileFailed("cannot write the sound to " + path.toStdString());
            }
        }
        if (!avi.AddVideoFrame(frame.Pixels)) {
            return fileFailed("cannot write frame " + std::to_string(n + 1) + " to " + path.toStdString());
        }
        if (progress) {
            progress((n + 1) * 100 / total);
        }
    }
    // A sound longer than the video follows in chunks of a second.
    while (sound != nullptr && blocksWritten < totalBlocks) {
        if (!soundUpTo(blocksWritten + static_cast<uint64_t>(sound->Format.SampleRate))) {
            return fileFailed("cannot write the sound to " + path.toStdString());
        }
    }
    if (!avi.Finish()) {
        return fileFailed("cannot finish " + path.toStdString());
    }
    if (settings.Stop.stop_requested()) {
        return ExportCancelled();
    }
    if (!file.Commit()) {
        return fileFailed("cannot put " + path.toStdString() + " in place");
    }
    ExportResult saved;
    saved.status = ExportResult::Status::Saved;
    saved.path = path;
    return saved;
}

AviVideoWriter::AviVideoWriter(int frameRate, QString workFolder, bool newSoundTicked, QString recordedSound)
    : frameRate_(frameRate), workFolder_(std::move(workFolder)), askForSound_(true),
      newSoundTicked_(newSoundTicked), recordedSound_(std::move(recordedSound)) {}

AviVideoWriter::AviVideoWriter(int frameRate, QString workFolder, QString soundPath)
    : frameRate_(frameRate), workFolder_(std::move(workFolder)), soundPath_(std::move(soundPath)) {}

bool AviVideoWriter::AskBeforeWriting(platform::UiServices& ui) {
    if (askForSound_) {
        soundPath_ = ChooseVideoSound(newSoundTicked_, recordedSound_, ui);
    }
    return true;
}

QString AviVideoWriter::Name() const {
    return QStringLiteral("AVI视频");
}

QString AviVideoWriter::DialogFilter() const {
    return QStringLiteral("AVI视频(*.avi)|*.avi");
}

QString AviVideoWriter::DefaultExtension() const {
    return QStringLiteral("avi");
}

ExportResult AviVideoWriter::Write(const FrameCache& frames, const ExportOptions& options,
                                   const QString& path, const ExportProgress& progress) {
    if (progress) {
        progress(0);
    }
    AviSoundTrack sound;
    if (!soundPath_.isEmpty()) {
        sound = LoadAviSoundTrack(soundPath_, options.Stop);
        if (options.StopRequested()) {
            return ExportCancelled();
        }
        if (!sound.Ok) {
            ExportResult refused = SaveFailed(path, sound.Detail);
            refused.message = sound.Message;
            return refused;
        }
    }
    if (frames.Empty()) {
        return SaveFailed(path, "no frames");
    }
    IntermediateFiles files(workFolder_);
    for (int n = 1; n <= frames.Count(); ++n) {
        if (options.StopRequested()) {
            return ExportCancelled();
        }
        if (!files.Write(n, frames.Entry(n).Picture)) {
            return SaveFailed(path, "cannot write the intermediate picture " + std::to_string(n));
        }
    }
    AviWriteSettings settings;
    settings.FrameRate = frameRate_;
    settings.RiffLimit = riffLimit_;
    settings.Stop = options.Stop;
    return WriteAviFile(path, files.Files(), soundPath_.isEmpty() ? nullptr : &sound, settings, progress);
}
