// The AVI export, each written file read back by ffprobe and ffmpeg: the frames decoded upright
// and equal to the rendered cache, the sound samples equal to the WAV's (and nothing else of the
// WAV file), a file past its RIFF limit read to its last frame, sound files that are refused, and
// the frames' intermediate files gone afterwards.

#include "export_fixture.h"

#include "platform/bytes/little_endian.h"
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/export/avi_writer.h"
#include "tools/export/frame_rendering.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// True only when both ffprobe and ffmpeg are found on the search path; every test that reads a
// written file back needs both and skips without them.
bool HaveFfmpeg() {
    return !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

// Expands to an unbraced if whose body is GTEST_SKIP, so it must stand alone as a statement;
// GTEST_SKIP returns from the test body, so nothing after it runs when a tool is missing.
#define REQUIRE_FFMPEG()                                                                                     \
    if (!HaveFfmpeg())                                                                                       \
    GTEST_SKIP() << "ffmpeg/ffprobe are not installed"

// Runs a program; its standard output, or nothing when it failed.
std::optional<QByteArray> Run(const QString& program, const QStringList& arguments) {
    // Waits up to 60 seconds. A timeout, a crash or a non-zero exit code each records a nonfatal
    // failure carrying the program's standard error and yields nullopt, so callers never work on
    // partial output.
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

// ffprobe's streams of a file, the frames counted by decoding.
QJsonArray ProbeStreams(const QString& path) {
    // With -count_frames ffprobe decodes the streams, so nb_read_frames is a count of decoded
    // frames rather than what the header claims. A failed run gives an empty array, which makes
    // the callers' size checks fail instead of indexing nothing.
    const std::optional<QByteArray> out = Run(
        QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-show_streams", "-of", "json", path});
    return out ? QJsonDocument::fromJson(*out).object().value("streams").toArray() : QJsonArray{};
}

// Returns the first stream whose codec_type matches, or an empty object when none does; reading
// values from that empty object gives empty strings and zeros, so the expectations on it fail
// plainly.
QJsonObject StreamOfType(const QJsonArray& streams, const char* type) {
    for (const QJsonValue& s : streams) {
        if (s.toObject().value("codec_type").toString() == QLatin1String(type)) {
            return s.toObject();
        }
    }
    return {};
}

// Every video frame as ffmpeg decodes it, RGB 24-bit.
QByteArray DecodedFrames(const QString& path) {
    // -map 0:v takes the video stream alone; the frames come out back to back, each row by row
    // from the top, 3 bytes per pixel. An empty array means ffmpeg failed.
    return Run(QStringLiteral("ffmpeg"),
               {"-v", "error", "-i", path, "-map", "0:v", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"})
        .value_or(QByteArray());
}

QByteArray DecodedSound(const QString& path, const char* format) {
    // -map 0:a takes only the sound, written raw in `format`, so with s16le the bytes compare
    // directly with a WAV data chunk's samples.
    return Run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:a", "-f", format, "-"})
        .value_or(QByteArray());
}

// The largest difference of any colour channel between a decoded frame and a cached picture.
int LargestDifference(const QByteArray& rgb, const std::string& picture) {
    // The cached picture is decoded by Qt and converted to RGB888 so that its channel order
    // matches ffmpeg's rgb24.
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(picture.data()), static_cast<int>(picture.size()));
    image = image.convertToFormat(QImage::Format_RGB888);
    // 256 is one more than any channel difference can be (0 to 255), so a frame of the wrong size
    // fails every "at most 1" check.
    if (rgb.size() != image.width() * image.height() * 3) {
        return 256;
    }
    int largest = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width() * 3; ++x) {
            // Only width times 3 bytes of each scan line are read, so any padding at the end of a
            // line is skipped; for a 60-wide frame, pixel 1 of row 2 starts at rgb index 2 * 180 +
            // 3.
            largest = std::max(largest, std::abs(int(line[x]) - int(uchar(rgb[y * image.width() * 3 + x]))));
        }
    }
    return largest;
}

// The frame cache as the export window renders it for a video: one entry per frame.
FrameCache RenderedForVideo(ExportFixture& f) {
    // Renders every frame into a fresh cache; an outcome other than Done records a nonfatal
    // failure, but the cache is still returned so each test's own count check reports as well.
    FrameCache cache;
    FrameRenderRequest request;
    request.Kind = {2, false};
    EXPECT_EQ(RenderAllFrames(f.state, cache, request), RenderOutcome::Done);
    return cache;
}

// Builds a RIFF chunk: the id, the body's length as 4 little-endian bytes, then the body and a
// zero pad byte when that length is odd. The size field excludes the pad: a 5-byte body gives 14
// bytes with a size of 5.
std::string Chunk(std::string_view id, std::string_view body) {
    std::string out(id);
    platform::AppendLittleEndian(out, body.size(), 4);
    out.append(body);
    if (body.size() & 1) {
        out.push_back('\0');
    }
    return out;
}

// The 16-byte body of a WAV format chunk: tag, channels, rate, bytes per second, block alignment
// and bits per sample. For stereo at 44100 Hz and 16 bits, align is 2 * 16 / 8 = 4 and the byte
// rate is 176400.
std::string FormatBody(int tag, int channels, int rate, int bits) {
    std::string fmt;
    const int align = channels * bits / 8;
    platform::AppendLittleEndian(fmt, static_cast<uint64_t>(tag), 2);
    platform::AppendLittleEndian(fmt, static_cast<uint64_t>(channels), 2);
    platform::AppendLittleEndian(fmt, static_cast<uint64_t>(rate), 4);
    platform::AppendLittleEndian(fmt, static_cast<uint64_t>(rate * align), 4);
    platform::AppendLittleEndian(fmt, static_cast<uint64_t>(align), 2);
    platform::AppendLittleEndian(fmt, static_cast<uint64_t>(bits), 2);
    return fmt;
}

std::string Riff(std::string_view chunks) {
    // The RIFF size counts the "WAVE" form type as well as the chunks after it.
    return Chunk("RIFF", "WAVE" + std::string(chunks));
}

// 16-bit samples that differ from one sample frame to the next.
std::string Samples(int frames, int channels) {
    // Sample i holds (i * 7919) & 0xFFFF, with channels interleaved; sample 9 is 71271 & 0xFFFF =
    // 5735. Neighbours differ by 7919, so a dropped, repeated or shifted sample changes the bytes
    // that are compared.
    std::string s;
    for (int i = 0; i < frames * channels; ++i) {
        platform::AppendLittleEndian(s, static_cast<uint64_t>((i * 7919) & 0xFFFF), 2);
    }
    return s;
}

uint32_t U32(std::string_view bytes, size_t at) {
    // Reads a 32-bit little-endian field at byte offset `at` of the file image.
    return static_cast<uint32_t>(platform::LoadLittleEndian(bytes.data() + at, 4));
}

} // namespace

// Six frames of 60 by 40 pixels, written with no sound, with the intermediate files checked both
// while the export runs and after it ends.
TEST(AviExport, FramesDecodeUprightAsTheCacheHoldsThemAndTheWorkFilesGo) {
    REQUIRE_FFMPEG();
    ExportFixture f;
    const FrameCache cache = RenderedForVideo(f);
    ASSERT_EQ(cache.Count(), 6);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anim.avi"));
    const QString work = dir.filePath(QStringLiteral("lsml"));
    // The first argument gives the 10/1 frame rate that is probed below. The empty sound path
    // gives a file with one stream, and `work` is the folder whose removal is checked afterwards.
    AviVideoWriter writer(10, work, QString());
    QStringList seen;
    std::vector<int> progress;
    const ExportResult r = writer.Write(cache, ExportOptions{}, path, [&](int p) {
        progress.push_back(p);
        // The listing is taken at the first progress call that finds files, while the intermediate
        // BMPs still exist; it is sorted so the comparison does not depend on the order of the
        // directory walk.
        if (seen.isEmpty()) {
            // The export's own folder inside the work folder holds them.
            for (QDirIterator it(work, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
                seen << QFileInfo(it.next()).fileName();
            }
            seen.sort();
        }
    });
    ASSERT_EQ(r.status, ExportResult::Status::Saved) << r.detail;
    // The last progress report must be 100, whatever the steps before it were.
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(seen,
              (QStringList{"lstp1.BMP", "lstp2.BMP", "lstp3.BMP", "lstp4.BMP", "lstp5.BMP", "lstp6.BMP"}));
    // Not just the files: the work folder itself must be gone once the export has finished.
    EXPECT_FALSE(QFileInfo::exists(work));

    const QJsonArray streams = ProbeStreams(path);
    ASSERT_EQ(streams.size(), 1);
    const QJsonObject video = streams[0].toObject();
    EXPECT_EQ(video.value("codec_name").toString(), QStringLiteral("rawvideo"));
    EXPECT_EQ(video.value("width").toInt(), 60);
    EXPECT_EQ(video.value("height").toInt(), 40);
    EXPECT_EQ(video.value("r_frame_rate").toString(), QStringLiteral("10/1"));
    // ffprobe's JSON gives the counted frames as a string, not a number.
    EXPECT_EQ(video.value("nb_read_frames").toString(), QStringLiteral("6"));

    const QByteArray rgb = DecodedFrames(path);
    // 60 * 40 * 3 = 7200 bytes per decoded frame, so six frames make 43200 bytes.
    const qsizetype frameBytes = 60 * 40 * 3;
    ASSERT_EQ(rgb.size(), 6 * frameBytes);
    for (int n = 1; n <= 6; ++n) {
        // Decoded frame n (counted from 1) is compared with cache entry n; a difference of up to 1
        // per channel is allowed.
        EXPECT_LE(LargestDifference(rgb.mid((n - 1) * frameBytes, frameBytes), cache.Entry(n).Picture), 1)
            << "frame " << n;
    }
    // Upright: the red box is near the top left, the green one (frames 3 and 4) right of it.
    const QImage first(reinterpret_cast<const uchar*>(rgb.constData()), 60, 40, 60 * 3,
                       QImage::Format_RGB888);
    // The frame's buffer is read with its top row first, so red at y = 10 and white at y = 35 show
    // the picture is not upside down; a frame stored bottom-up and read wrongly would swap them.
    EXPECT_EQ(first.pixel(10, 10), qRgb(255, 0, 0));
    // Near the bottom left, where neither box lies, the canvas shows white.
    EXPECT_EQ(first.pixel(10, 35), qRgb(255, 255, 255));
}

// Each case gives the rate text, the frame time in milliseconds and the expected rate. A number at
// the start of the text wins ("25fps" gives 25). Text with no number ("abc"), or a rate of 0,
// falls back to the frame time: 100 ms gives 10 and 83 ms gives 12. Empty text with a frame time
// of 0 gives 10, and "5000" gives 1000.
TEST(AviExport, FrameRateComesFromTheRateTextOrTheFrameTime) {
    struct Case {
        const char* text;
        int frameMs;
        int rate;
    } cases[] = {{"12", 83, 12}, {"25fps", 40, 25}, {"abc", 100, 10},
                 {"0", 83, 12},  {"", 0, 10},       {"5000", 1, 1000}};
    for (const Case& c : cases) {
        EXPECT_EQ(AviFrameRate(c.text, c.frameMs), c.rate) << c.text;
    }
}

TEST(AviExport, SoundSamplesAreTheWavDataChunkAlone) {
    REQUIRE_FFMPEG();
    ExportFixture f;
    const FrameCache cache = RenderedForVideo(f); // 0.6 s at 10 frames per second
    // The explicit length of 18 keeps the embedded zero bytes, which the const char* constructor
    // would stop at.
    const std::string list = Chunk("LIST", "INFOISFT" + std::string("\x0E\0\0\0Lavf59.27.100\0", 18));
    struct Case {
        const char* name;
        int channels;
        int rate;
        // At 10 frames per second the video lasts 0.6 s. Mono has 2400 frames at 8000 Hz, which is
        // 0.3 s; stereo has 44100 at 44100 Hz, which is 1 s; list has 11025 at 22050 Hz, which is
        // 0.5 s.
        int frames;     // sample frames: shorter and longer than the video
        bool withLists; // LIST chunks before the format and after the samples
    } cases[] = {
        {"mono", 1, 8000, 2400, false}, {"stereo", 2, 44100, 44100, false}, {"list", 2, 22050, 11025, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string samples = Samples(c.frames, c.channels);
        const std::string fmt = Chunk("fmt ", FormatBody(1, c.channels, c.rate, 16));
        const std::string data = Chunk("data", samples);
        // The LIST chunks sit both before the format and after the samples, so the reader has to
        // skip unknown chunks on either side of the data.
        const std::string wav = c.withLists ? Riff(list + fmt + data + list) : Riff(fmt + data);
        QTemporaryDir dir;
        const QString wavPath = dir.filePath(QStringLiteral("sound.wav"));
        ASSERT_TRUE(platform::WriteWholeFile(wavPath, wav));
        const QString path = dir.filePath(QStringLiteral("anim.avi"));
        // Each case writes into its own temporary folder, with its own work folder inside it.
        AviVideoWriter writer(10, dir.filePath(QStringLiteral("lsml")), wavPath);
        const ExportResult r = writer.Write(cache, ExportOptions{}, path, {});
        ASSERT_EQ(r.status, ExportResult::Status::Saved) << r.detail;

        const QJsonArray streams = ProbeStreams(path);
        const QJsonObject audio = StreamOfType(streams, "audio");
        EXPECT_EQ(audio.value("codec_name").toString(), QStringLiteral("pcm_s16le"));
        EXPECT_EQ(audio.value("channels").toInt(), c.channels);
        EXPECT_EQ(audio.value("sample_rate").toString(), QString::number(c.rate));
        EXPECT_EQ(StreamOfType(streams, "video").value("nb_read_frames").toString(), QStringLiteral("6"));
        // Exactly the data chunk's bytes come back: nothing of the RIFF, format or LIST chunks,
        // and the sound is neither cut nor padded to the video's length.
        EXPECT_TRUE(DecodedSound(path, "s16le") == QByteArray::fromStdString(samples));

        // The sound's stream header counts sample frames: scale and sample size are the block
        // alignment, the rate its bytes per second.
        const std::string avi = platform::ReadWholeFile(path);
        // The first "auds" is the fccType field of the sound's stream header; the chunk's id and
        // size come 8 bytes before it, which is where the field offsets below are counted from.
        const size_t auds = avi.find("auds");
        ASSERT_NE(auds, std::string::npos);
        ASSERT_EQ(avi.substr(auds - 8, 4), "strh");
        const size_t strh = auds - 8;
        // Block alignment is 2 bytes per 16-bit sample times the channels. For stereo at 44100 Hz,
        // the scale is 4 and the rate is 176400, so rate / scale gives 44100 sample frames per
        // second.
        const uint32_t align = static_cast<uint32_t>(c.channels * 2);
        EXPECT_EQ(U32(avi, strh + 28), align);                                 // dwScale
        EXPECT_EQ(U32(avi, strh + 32), align * static_cast<uint32_t>(c.rate)); // dwRate
        EXPECT_EQ(U32(avi, strh + 40), static_cast<uint32_t>(c.frames));       // dwLength
        EXPECT_EQ(U32(avi, strh + 52), align);                                 // dwSampleSize
    }
}

// No ffmpeg is needed here, because nothing is written. Each refused sound must leave the existing
// video untouched and leave no work folder or partly written file beside it.
TEST(AviExport, RefusedSoundWritesNothingAndSaysWhy) {
    ExportFixture f;
    const FrameCache cache = RenderedForVideo(f);
    const std::string fmt = Chunk("fmt ", FormatBody(1, 1, 8000, 16));
    const std::string samples = Samples(800, 1);
    const std::string whole = Riff(fmt + Chunk("data", samples));
    struct Case {
        const char* name;
        std::string wav;
        QString message;
    } cases[] = {
        {"cut in the samples", whole.substr(0, whole.size() - 100), SoundDamagedMessage()},
        {"data size past the end", Riff(fmt + Chunk("data", samples).substr(0, 8)), SoundDamagedMessage()},
        {"no format", Riff(Chunk("data", samples)), SoundDamagedMessage()},
        {"not a WAV", "ID3\x03 an mp3", SoundDamagedMessage()},
        {"MP3 in WAV", Riff(Chunk("fmt ", FormatBody(0x55, 1, 8000, 16)) + Chunk("data", samples)),
         SoundNotPcmMessage()},
        {"floating point", Riff(Chunk("fmt ", FormatBody(3, 1, 8000, 32)) + Chunk("data", samples)),
         SoundNotPcmMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString wavPath = dir.filePath(QStringLiteral("sound.wav"));
        ASSERT_TRUE(platform::WriteWholeFile(wavPath, c.wav));
        const QString path = dir.filePath(QStringLiteral("anim.avi"));
        // The stale content lets the test see that a refusal does not truncate or replace a file
        // that is already there.
        ASSERT_TRUE(platform::WriteWholeFile(path, "old video"));
        AviVideoWriter writer(10, dir.filePath(QStringLiteral("lsml")), wavPath);
        const ExportResult r = writer.Write(cache, ExportOptions{}, path, {});
        EXPECT_EQ(r.status, ExportResult::Status::Failed);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.messageFlags, 16);
        EXPECT_EQ(platform::ReadWholeFile(path), "old video");
        // Hidden files are listed too, so that no leftover temporary file of any kind is
        // overlooked.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"anim.avi", "sound.wav"}));
    }
    // A sound file that cannot be read at all.
    QTemporaryDir dir;
    // The sound path names a file that was never written; the read failure's text is compared in
    // full.
    AviVideoWriter writer(10, dir.filePath(QStringLiteral("lsml")), dir.filePath(QStringLiteral("gone.wav")));
    EXPECT_EQ(writer.Write(cache, ExportOptions{}, dir.filePath(QStringLiteral("a.avi")), {}).message,
              QStringLiteral("无法读取声音文件\n文件不存在"));
}

// The recorded file holds only four bytes, yet it is chosen, so the choice here depends on the
// file being there, not on what it contains.
TEST(AviExport, SoundChoice) {
    QTemporaryDir dir;
    const QString recorded = dir.filePath(QStringLiteral("rec.wav"));
    ASSERT_TRUE(platform::WriteWholeFile(recorded, "RIFF"));
    platform::FakeUiServices ui;
    // Not ticked: the recording's sound, while its file is there.
    EXPECT_EQ(ChooseVideoSound(false, recorded, ui), recorded);
    // A recording whose file has gone gives no sound, as does having no recording at all.
    EXPECT_EQ(ChooseVideoSound(false, dir.filePath(QStringLiteral("moved.wav")), ui), QString());
    EXPECT_EQ(ChooseVideoSound(false, QString(), ui), QString());
    // Without the tick, no file dialog is opened at all.
    EXPECT_TRUE(ui.fileDialogs.empty());
    // Ticked: the user's pick; cancelled, no sound, not the recording's.
    ui.fileDialogAnswers.push_back(dir.filePath(QStringLiteral("voice.wav")));
    // Queued answers are taken in order, one for each dialog that opens.
    EXPECT_EQ(ChooseVideoSound(true, recorded, ui), dir.filePath(QStringLiteral("voice.wav")));
    ui.fileDialogAnswers.push_back(QString());
    EXPECT_EQ(ChooseVideoSound(true, recorded, ui), QString());
    // Both ticked calls opened a dialog, even the one that was cancelled; the first dialog's kind,
    // title, filter and default extension are checked.
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    EXPECT_EQ(ui.fileDialogs[0].kind, 0);
    EXPECT_EQ(ui.fileDialogs[0].title, QStringLiteral("选择声音文件"));
    EXPECT_EQ(ui.fileDialogs[0].filter, QStringLiteral("声音文件(*.wav)|*.wav"));
    EXPECT_EQ(ui.fileDialogs[0].defaultExtension, QStringLiteral("wav"));
}

// Forty frames last 4 s at 10 per second, and 8000 * 4 mono samples fill the same 4 s, so both
// streams cross the RIFF boundaries.
TEST(AviExport, PastItsRiffLimitTheFileGoesOnAndIsReadToItsLastFrame) {
    REQUIRE_FFMPEG();
    ExportFixture f(SmallAnimationDraft(40));
    const FrameCache cache = RenderedForVideo(f);
    ASSERT_EQ(cache.Count(), 40);
    QTemporaryDir dir;
    const QString wavPath = dir.filePath(QStringLiteral("sound.wav"));
    const std::string samples = Samples(8000 * 4, 1);
    ASSERT_TRUE(platform::WriteWholeFile(
        wavPath, Riff(Chunk("fmt ", FormatBody(1, 1, 8000, 16)) + Chunk("data", samples))));
    const QString path = dir.filePath(QStringLiteral("long.avi"));
    AviVideoWriter writer(10, dir.filePath(QStringLiteral("lsml")), wavPath);
    constexpr uint64_t limit = 64 * 1024; // about eight frames of 7,200 bytes with their sound
    // The limit is lowered far below what a real file would use, so that a small export has to
    // spread over several RIFF chunks.
    writer.SetRiffLimit(limit);
    ASSERT_EQ(writer.Write(cache, ExportOptions{}, path, {}).status, ExportResult::Status::Saved);

    // RIFF 'AVI ' then RIFF 'AVIX' ones, each within the limit.
    const std::string avi = platform::ReadWholeFile(path);
    std::vector<std::string> riffs;
    size_t at = 0;
    uint64_t firstRiffSize = 0;
    // Walks the top-level chunks: each starts with a 12-byte head of "RIFF", its size and its form
    // type, and the next one starts 8 + size bytes later.
    while (at + 12 <= avi.size()) {
        ASSERT_EQ(avi.substr(at, 4), "RIFF");
        const uint64_t size = U32(avi, at + 4);
        EXPECT_LE(size + 8, limit);
        if (riffs.empty()) {
            firstRiffSize = size + 8;
        }
        riffs.push_back(avi.substr(at + 8, 4));
        at += 8 + size;
    }
    // The walk must land exactly on the end of the file, with no trailing bytes and no chunk that
    // runs past it.
    EXPECT_EQ(at, avi.size());
    // At least three chunks: the first "AVI " one, followed by two or more "AVIX" ones.
    ASSERT_GE(riffs.size(), 3u);
    EXPECT_EQ(riffs[0], "AVI ");
    EXPECT_EQ(riffs.back(), "AVIX");

    const QJsonArray streams = ProbeStreams(path);
    EXPECT_EQ(StreamOfType(streams, "video").value("nb_read_frames").toString(), QStringLiteral("40"));
    const QByteArray rgb = DecodedFrames(path);
    ASSERT_EQ(rgb.size(), 40 * 60 * 40 * 3);
    // rgb.right takes the last frame's 7200 bytes, which is the frame stored in the final AVIX
    // chunk.
    EXPECT_LE(LargestDifference(rgb.right(60 * 40 * 3), cache.Entry(40).Picture), 1);
    // The sound, spread across every RIFF chunk, still decodes to exactly the WAV's samples.
    EXPECT_TRUE(DecodedSound(path, "s16le") == QByteArray::fromStdString(samples));

    // What an AVI 1.0 reader sees: the first RIFF alone, with its own index, plays its frames.
    const uint32_t firstFrames = U32(avi, avi.find("avih") + 8 + 16); // dwTotalFrames
    EXPECT_GT(firstFrames, 0u);
    EXPECT_LT(firstFrames, 40u);
    const QString firstPart = dir.filePath(QStringLiteral("first.avi"));
    // The first RIFF chunk is cut out and saved as a file of its own; decoding it must give
    // exactly the frames its main header counts.
    ASSERT_TRUE(platform::WriteWholeFile(firstPart, avi.substr(0, firstRiffSize)));
    EXPECT_EQ(DecodedFrames(firstPart).size(), qsizetype(firstFrames) * 60 * 40 * 3);
}

namespace {

// `head`, then zeros up to `size` bytes, without writing them.
bool WriteSparseSound(const QString& path, const std::string& head, off_t size) {
    // truncate extends the file with a hole, so a file of several gigabytes costs almost no disk;
    // the result is false if either the write or the truncate fails.
    return platform::WriteWholeFile(path, head) && ::truncate(QFile::encodeName(path).constData(), size) == 0;
}

} // namespace

// A sound file that is no WAV by its head is not read past it; one larger than any WAV can be is
// refused before it is read, saying why.
TEST(AviExport, ASoundNoWavCanBeIsRefusedUnread) {
    QTemporaryDir dir;
    const QString zeros = dir.filePath(QStringLiteral("big.wav"));
    // 2 GiB of zeros: without a RIFF head it is refused as damaged, judged by its first bytes.
    ASSERT_TRUE(WriteSparseSound(zeros, "", off_t{2} << 30));
    EXPECT_EQ(LoadAviSoundTrack(zeros).Message, SoundDamagedMessage());
    const QString riff = dir.filePath(QStringLiteral("huge.wav"));
    // A 32-bit RIFF size plus the 8-byte chunk head can describe at most 2^32 + 7 bytes, so 2^32 +
    // 9 bytes is larger than any WAV can be.
    ASSERT_TRUE(WriteSparseSound(riff, "RIFF", (off_t{4} << 30) + 9));
    const AviSoundTrack huge = LoadAviSoundTrack(riff);
    EXPECT_FALSE(huge.Ok);
    // Only the start of the message is fixed, so it is compared as a prefix.
    EXPECT_TRUE(huge.Message.startsWith(QStringLiteral("无法读取声音文件\n文件太大")))
        << huge.Message.toStdString();
}
