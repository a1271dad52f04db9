/*
 * Writes the frame cache as an SWF movie. Write checks the frame rate and the picture and frame
 * limits, reads and checks the sound (first the head of its file, then the whole file), then sends
 * each cache entry through a PNG round trip in a scratch folder and MakeSwfBitmap on worker
 * threads, adding the results to a SwfMovieBuilder in cache order, each for its span of movie
 * frames. The finished bytes are written with WriteWholeFile. IntermediateFiles owns the scratch
 * folder for the length of one Write, and PreparedPicture carries each picture's bitmap or the
 * reason it failed.
 */
#include "tools/export/swf_writer.h"

#include "document/pictures/picture_loading.h"
#include "platform/files/whole_file.h"
#include "platform/settings/ini_file.h"
#include "tools/export/export_sound_file.h"
#include "tools/export/export_work_folder.h"
#include "tools/export/stored_png.h"
#include "tools/export/swf_movie.h"
#include "tools/export/swf_sound.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <deque>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace {

// A generic failure: the user sees only that saving failed, with no icon flags; the detail goes to
// the log.
ExportResult SaveFailed(const QString& path, std::string detail) {
    ExportResult result;
    result.status = ExportResult::Status::Failed;
    result.path = path;
    result.message = QStringLiteral("保存失败");
    result.messageFlags = 0;
    result.messageTitle = QStringLiteral("提示信息");
    result.detail = std::move(detail);
    return result;
}

// A refusal the user is told about in its own words, shown with an error icon.
ExportResult Refused(const QString& path, QString message, std::string detail) {
    ExportResult result = SaveFailed(path, std::move(detail));
    result.message = std::move(message);
    result.messageFlags = platform::MbIconError;
    result.messageTitle = QStringLiteral("错误：");
    return result;
}

// The intermediate pictures of one export, in its own work folder. Each is read back as soon as
// it is written and removed then.
class IntermediateFiles {
public:
    explicit IntermediateFiles(const QString& workFolder) : folder_(workFolder, QStringLiteral("swf")) {}
    IntermediateFiles(const IntermediateFiles&) = delete;
    IntermediateFiles& operator=(const IntermediateFiles&) = delete;

    // An empty path means no work folder was made, and Write stops before any picture.
    bool ok() const { return !folder_.Path().isEmpty(); }
    // Writes the n-th file and reads it back as a picture; a null picture when either failed.
    // Several frames may do this at once.
    QImage WriteAndLoad(int n, const std::string& png) {
        const QString name = SwfIntermediateName(folder_.Path(), n);
        QImage picture;
        {
            // A scratch file: no need to sync it to the disk. A file of that name left over is
            // replaced by a new one, never written through (it might be a link elsewhere).
            QFile::remove(name);
            QFile file(name);
            if (!png.empty() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                file.write(png.data(), static_cast<qint64>(png.size())) == static_cast<qint64>(png.size()) &&
                file.flush()) {
                file.close();
                // The picture is read back from the file as PNG; a file that cannot be read gives
                // a null picture.
                picture = QImage(name, "PNG");
            }
        }
        // Removed whether the write and the read worked or not; each n has its own name, so
        // threads working on different frames touch different files.
        QFile::remove(name);
        return picture;
    }

private:
    ExportWorkFolder folder_;
};

// One cached picture made ready for the movie: through its PNG file into a bitmap.
struct PreparedPicture {
    SwfBitmap bitmap;
    std::string failure; // for the log; empty when it is ready
};

PreparedPicture Prepare(const RenderedFrame& entry, IntermediateFiles& files, int n) {
    PreparedPicture prepared;
    const QImage decoded = PictureBytesToImage(entry.Picture);
    if (decoded.isNull()) {
        prepared.failure = "frame " + std::to_string(n) + " holds no readable picture";
        return prepared;
    }
    const QImage picture = files.WriteAndLoad(n, StoredPngBytes(decoded));
    // Sides above 65535 cannot go into the bitmap's 16-bit width and height fields.
    if (picture.isNull() || picture.width() > 65535 || picture.height() > 65535) {
        prepared.failure = "the intermediate picture " + std::to_string(n) + " cannot be written or read";
        return prepared;
    }
    prepared.bitmap = MakeSwfBitmap(picture);
    // Empty pixels mean MakeSwfBitmap could not compress them.
    if (prepared.bitmap.Pixels.empty()) {
        prepared.failure = "the pixels of frame " + std::to_string(n) + " cannot be compressed";
    }
    return prepared;
}

} // namespace

int SwfFramesForDelay(int delayMs, int framesPerSecond) {
    // The length of one movie frame in whole milliseconds: 12 fps gives 83 ms; rates above 1000
    // give 1 ms, and a rate of 0 or less is taken as 1 ms.
    const int frameMs = framesPerSecond > 0 ? std::max(1, 1000 / framesPerSecond) : 1;
    if (delayMs <= 0) {
        return 1;
    }
    // Rounded to the nearest frame, halves up.
    const long long frames = (2LL * delayMs + frameMs) / (2LL * frameMs);
    // Every picture gets at least one frame, and no span exceeds the 65535 frames a movie can
    // hold.
    return static_cast<int>(std::clamp<long long>(frames, 1, kSwfMaxFrames));
}

int SwfMovieRate(const std::string& frameRateText, int frameMs) {
    // A positive rate in the text wins; otherwise it comes from the frame length, 40 ms giving 25,
    // and 0 when neither is given.
    const int rate = platform::IniTextToInt(frameRateText);
    if (rate > 0) {
        return rate;
    }
    return frameMs > 0 ? static_cast<int>(std::lround(1000.0 / frameMs)) : 0;
}

QString SwfIntermediateName(const QString& workFolder, int n) {
    return workFolder + QStringLiteral("/PNG图片") + QString::number(n) + QStringLiteral(".png");
}

QString ChooseSwfSound(bool newSoundTicked, const QString& recordedSound, platform::UiServices& ui) {
    if (newSoundTicked) {
        platform::FileDialogState& dialog = ui.FileDialog();
        dialog.kind = 0;
        dialog.title = QStringLiteral("选择声音文件");
        dialog.filter = QStringLiteral("声音文件(*.mp3;*.flv)|*.flv;*.mp3");
        // A cancelled dialog gives an empty path, and the movie is then made without sound.
        return ui.ShowFileDialog() ? dialog.fileName : QString();
    }
    // A recording whose sound file has gone since is made without sound.
    if (!recordedSound.isEmpty() && QFileInfo(recordedSound).isFile()) {
        return recordedSound;
    }
    return {};
}

SwfMovieWriter::SwfMovieWriter(int framesPerSecond, QString workFolder, bool newSoundTicked,
                               QString recordedSound)
    : framesPerSecond_(framesPerSecond), workFolder_(std::move(workFolder)), askForSound_(true),
      newSoundTicked_(newSoundTicked), recordedSound_(std::move(recordedSound)) {}

// Takes the sound path as given; an empty path makes a movie without sound.
SwfMovieWriter::SwfMovieWriter(int framesPerSecond, QString workFolder, QString soundPath)
    : framesPerSecond_(framesPerSecond), workFolder_(std::move(workFolder)),
      soundPath_(std::move(soundPath)) {}

// Always goes on to writing; cancelling the sound dialog only leaves the movie silent.
bool SwfMovieWriter::AskBeforeWriting(platform::UiServices& ui) {
    if (askForSound_) {
        soundPath_ = ChooseSwfSound(newSoundTicked_, recordedSound_, ui);
    }
    return true;
}

QString SwfMovieWriter::Name() const {
    return QStringLiteral("SWF视频");
}

QString SwfMovieWriter::DialogFilter() const {
    return QStringLiteral("SWF视频(*.swf)|*.swf");
}

QString SwfMovieWriter::DefaultExtension() const {
    return QStringLiteral("swf");
}

ExportResult SwfMovieWriter::Write(const FrameCache& frames, const ExportOptions& options,
                                   const QString& path, const ExportProgress& progress) {
    const auto report = [&](int percent) {
        if (progress) {
            progress(percent);
        }
    };
    report(0);
    // The format keeps the rate in 8.8 bits.
    if (framesPerSecond_ < 1 || framesPerSecond_ > 255) {
        return Refused(path, QStringLiteral("SWF动画的帧率只能是1到255"),
                       "frame rate " + std::to_string(framesPerSecond_));
    }
    // Spans are worked out first because the builder needs the total frame count before the first
    // picture.
    std::vector<int> spans;
    long long total = 0;
    for (const RenderedFrame& entry : frames) {
        spans.push_back(SwfFramesForDelay(entry.Delay, framesPerSecond_));
        total += spans.back();
    }
    if (frames.Count() > kSwfMaxPictures || total > kSwfMaxFrames) {
        return Refused(path, QStringLiteral("动画太长，SWF动画最多有65535帧、32767个不同的画面"),
                       std::to_string(frames.Count()) + " pictures, " + std::to_string(total) + " frames");
    }
    std::optional<SwfSound> sound;
    if (!soundPath_.isEmpty()) {
        // The head check refuses a file with no MP3 frames before the whole file is read.
        if (std::optional<SwfSoundResult> refused = RefuseSwfSoundByHead(soundPath_)) {
            return Refused(path, refused->message, refused->detail);
        }
        const ExportSoundRead bytes = ReadExportSound(soundPath_, kSwfSoundMaxBytes, options.Stop);
        // A stop during the read counts as a cancellation, whatever the read returned.
        if (options.StopRequested()) {
            return ExportCancelled();
        }
        if (!bytes.Ok()) {
            return Refused(path, bytes.Message, bytes.Detail);
        }
        SwfSoundResult read = ReadSwfSound(*bytes.Bytes);
        if (!read.ok) {
            return Refused(path, read.message, read.detail);
        }
        sound = std::move(read.sound);
    }

    // The scratch folder is made only after the sound has been accepted.
    IntermediateFiles files(workFolder_);
    if (!files.ok()) {
        return SaveFailed(path, "no folder for the intermediate pictures");
    }
    SwfMovieBuilder movie(framesPerSecond_, options.StageWidth, options.StageHeight, static_cast<int>(total));
    if (sound) {
        movie.StartSound(*sound);
    }
    // The pictures are prepared a few at a time on their own threads (decoding, the PNG file,
    // compressing the pixels: the bulk of the work) and go into the movie in their order.
    const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // A future from std::async waits for its task when destroyed, and ahead is destroyed before
    // files, so an early return waits for running tasks that still use files and frames.
    std::deque<std::future<PreparedPicture>> ahead; // waited for before `files` goes
    int next = 1;
    for (int n = 1; n <= frames.Count(); ++n) {
        // Keeps up to `workers` pictures in progress: with four workers, n = 1 starts pictures 1
        // to 4 and n = 2 starts picture 5.
        for (; next <= frames.Count() && next < n + workers; ++next) {
            ahead.push_back(std::async(std::launch::async, [&frames, &files, next] {
                return Prepare(frames.Entry(next), files, next);
            }));
        }
        // A stop is checked once per picture, before waiting for it.
        if (options.StopRequested()) {
            report(0);
            return ExportCancelled();
        }
        // get() waits for picture n itself, so pictures join the movie in cache order whatever
        // order they finish in.
        const PreparedPicture prepared = ahead.front().get();
        ahead.pop_front();
        if (!prepared.failure.empty()) {
            report(0);
            return SaveFailed(path, prepared.failure);
        }
        const RenderedFrame& entry = frames.Entry(n);
        movie.AddPicture(prepared.bitmap, entry.OffsetX, entry.OffsetY, spans[static_cast<size_t>(n - 1)]);
        // The product is taken in long long so that large counts cannot overflow; picture 3 of 7
        // reports 42 percent.
        report(static_cast<int>(static_cast<long long>(n) * 100 / frames.Count()));
    }
    // Empty when compressing failed, a picture's pixels were empty, or the file would be longer
    // than its 32-bit length field allows.
    const std::string bytes = movie.Finish();
    if (bytes.empty()) {
        report(0);
        return SaveFailed(path, "the movie could not be compressed");
    }
    // The last chance to cancel before anything reaches the target file.
    if (options.StopRequested()) {
        report(0);
        return ExportCancelled();
    }
    if (std::string reason; !platform::WriteWholeFile(path, bytes, reason)) {
        // errno is read straight after the failed write, before later calls can change it.
        const int error = errno;
        report(0);
        ExportResult failed =
            SaveFailed(path, "the file cannot be written: " + path.toStdString() + " (" + reason + ")");
        failed.systemError = error;
        return failed;
    }
    // Progress goes back to 0 on success as on every failure after the first picture.
    report(0);
    ExportResult saved;
    saved.status = ExportResult::Status::Saved;
    saved.path = path;
    return saved;
}
