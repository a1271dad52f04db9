// The SWF movie export. Every written movie is read back by readers that share nothing with the
// writer: the tag walker beside this file (frames per picture, sound tags) and ffmpeg (the
// pictures' pixels, the sound decoded). Sounds are made at test time with ffmpeg's MP3 encoder.

#include "swf_reading.h"

#include "tools/export/flv_audio.h"
#include "tools/export/mp3_frames.h"
#include "tools/export/stored_png.h"
#include "tools/export/swf_writer.h"

#include "platform/files/whole_file.h"
#include "platform/sound/sound_recorder.h"
#include "platform/ui/fake_ui_services.h"
#include "support/test_pictures.h"
#include "support/write_fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <thread>

namespace {

// A sine tone made by ffmpeg: `args` choose the container and its options.
QString MakeSound(const QTemporaryDir& dir, const char* name, int rate, double seconds,
                  const QStringList& args) {
    // ffmpeg's lavfi sine source writes a 440 Hz tone. `args` come after the input, so they set
    // the output encoding. `-y` lets a name be reused. The path is returned even if ffmpeg failed;
    // only the exit code check reports that.
    const QString path = dir.filePath(QString::fromUtf8(name));
    QStringList all = {
        QStringLiteral("-v"),
        QStringLiteral("error"),
        QStringLiteral("-y"),
        QStringLiteral("-f"),
        QStringLiteral("lavfi"),
        QStringLiteral("-i"),
        QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds)};
    all << args << path;
    const ToolRun r = Run(QStringLiteral("/usr/bin/ffmpeg"), all);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return path;
}

// LAME at 64 kbps. With `id3` set, the file starts with an ID3v2.3 tag and ends with a 128-byte
// ID3v1 tag. Without it, the file has neither an ID3v2 tag nor a Xing frame, so it starts with a
// plain frame.
QStringList Mp3Args(bool id3) {
    QStringList a = {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                     QStringLiteral("64k")};
    if (id3) {
        a << QStringLiteral("-id3v2_version") << QStringLiteral("3") << QStringLiteral("-write_id3v1")
          << QStringLiteral("1") << QStringLiteral("-metadata") << QStringLiteral("title=tone");
    } else {
        a << QStringLiteral("-id3v2_version") << QStringLiteral("0") << QStringLiteral("-write_xing")
          << QStringLiteral("0");
    }
    return a;
}

// A picture in four coloured quarters, so that a swapped channel or a flipped picture shows.
QImage Quarters(int w, int h, QRgb a, QRgb b, QRgb c, QRgb d) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Splits at w / 2 and h / 2: a top left, b top right, c bottom left, d bottom right.
            img.setPixel(x, y, y < h / 2 ? (x < w / 2 ? a : b) : (x < w / 2 ? c : d));
        }
    }
    return img;
}

// Each entry is a BMP with its delay. The top-left quarter changes with the index, (0, 100, 255)
// for the first and (20, 100, 235) for the second, so the entries can be told apart after
// decoding.
FrameCache CacheOf(const std::vector<int>& delays, int w = 40, int h = 30) {
    FrameCache cache;
    int i = 0;
    for (int delay : delays) {
        const QRgb shade = qRgb(20 * i, 100, 255 - 20 * i);
        cache.Append({PictureFileBytes(
                          Quarters(w, h, shade, qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)), "BMP"),
                      delay, 0, 0});
        ++i;
    }
    return cache;
}

// Matches CacheOf's default 40 x 30, so pictures fill the stage.
ExportOptions StageOptions(int w = 40, int h = 30) {
    ExportOptions o;
    o.StageWidth = w;
    o.StageHeight = h;
    return o;
}

class SwfExport : public ::testing::Test {
protected:
    QString Movie() const { return dir.filePath(QStringLiteral("movie.swf")); }
    // The folder for intermediate pictures. Tests check that it is removed again.
    QString Work() const { return dir.filePath(QStringLiteral("lsml")); }
    ExportResult Write(const FrameCache& cache, int fps, const QString& sound = {}) {
        SwfMovieWriter writer(fps, Work(), sound);
        // Every progress value reported is kept, in order.
        return writer.Write(cache, StageOptions(), Movie(), [this](int p) { progress.push_back(p); });
    }
    QTemporaryDir dir;
    std::vector<int> progress;
};

} // namespace

TEST(SwfTiming, EachEntryKeepsItsLengthAtTheMovieRate) {
    struct Case {
        int delay;
        int fps;
        int frames;
    };
    // The cases fit a frame time of 1000 / fps ms truncated, with the delay divided by it and
    // rounded. 125 / 83 = 1.51 gives 2, 40 / 83 = 0.48 gives 0 but is raised to 1, and at 255 fps
    // a frame is 1000 / 255 = 3 ms, so 1000 / 3 gives 333.
    const Case cases[] = {
        {83, 12, 1},      {166, 12, 2}, {249, 12, 3}, // merged entries at 12 fps (83 ms a frame)
        {100, 10, 1},     {600, 10, 6},               // whole frames
        {125, 12, 2},                                 // 1.5 frames: halves up
        {40, 12, 1},      {0, 12, 1},   {-5, 12, 1},  // never less than one frame
        {1000, 255, 333},                             // 3 ms a frame
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SwfFramesForDelay(c.delay, c.fps), c.frames) << c.delay << " ms at " << c.fps << " fps";
    }
}

TEST(SwfTiming, TheMovieRateComesFromTheRateTextOrTheFrameTime) {
    // The rate text's leading number wins ("25fps" gives 25). Text without a number falls back to
    // 1000 / 83 = 12. Empty text with a zero frame time gives 0, a rate Write refuses.
    EXPECT_EQ(SwfMovieRate("12", 83), 12);
    EXPECT_EQ(SwfMovieRate("25fps", 40), 25);
    EXPECT_EQ(SwfMovieRate("abc", 83), 12);
    EXPECT_EQ(SwfMovieRate("", 0), 0);
}

TEST_F(SwfExport, WorkedExampleShowsEachEntryForItsDelay) {
    const FrameCache cache = CacheOf({83, 166, 249, 166, 83});
    const ExportResult result = Write(cache, 12);
    ASSERT_EQ(result.status, ExportResult::Status::Saved) << result.detail;
    const QJsonObject movie = Walk(Movie());
    EXPECT_EQ(movie["signature"].toString(), QStringLiteral("CWS"));
    EXPECT_EQ(movie["version"].toInt(), 8);
    EXPECT_EQ(movie["rate"].toDouble(), 12.0);
    EXPECT_EQ(movie["width"].toInt(), 40);
    EXPECT_EQ(movie["height"].toInt(), 30);
    // CWS is the zlib-compressed signature. The stage comes from StageOptions, and the background
    // is white.
    EXPECT_EQ(movie["background"].toString(), QStringLiteral("FFFFFF"));
    // 83, 166 and 249 ms are 1, 2 and 3 frames of 83 ms: 747 ms of pictures play 9 frames (750 ms).
    EXPECT_EQ(Ints(movie["frames_per_picture"]), (std::vector<int>{1, 2, 3, 2, 1}));
    EXPECT_EQ(movie["frame_count"].toInt(), 9);
    EXPECT_EQ(movie["shown_frames"].toInt(), 9);
    EXPECT_TRUE(movie["sounds"].toArray().isEmpty());
    // The last progress report is 0, made after 100 was reported.
    EXPECT_EQ(progress.back(), 0);
    EXPECT_NE(std::find(progress.begin(), progress.end(), 100), progress.end());
    // The intermediate pictures and their folder are gone.
    EXPECT_FALSE(QFileInfo::exists(Work()));
}

TEST_F(SwfExport, PicturesKeepTheirColours) {
    if (!HaveFfmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const FrameCache cache = CacheOf({100, 200});
    ASSERT_EQ(Write(cache, 10).status, ExportResult::Status::Saved);
    // The stored pixels: opaque, so premultiplied ARGB is the colour itself.
    const QJsonObject bitmaps = Walk(Movie())["bitmaps"].toObject();
    ASSERT_EQ(bitmaps.size(), 2);
    EXPECT_EQ(bitmaps.begin()->toObject()["argb"].toString(), QStringLiteral("FF0064FF"));
    const std::vector<QImage> pictures = DecodePictures(Movie(), 40, 30);
    ASSERT_EQ(pictures.size(), 2u);
    // One point inside each quarter. A swapped channel or a flipped picture would move a colour to
    // another point.
    for (int i = 0; i < 2; ++i) {
        const QImage& p = pictures[static_cast<size_t>(i)];
        EXPECT_EQ(p.pixel(2, 2), qRgb(20 * i, 100, 255 - 20 * i)) << i;
        EXPECT_EQ(p.pixel(37, 2), qRgb(255, 0, 0)) << i;
        EXPECT_EQ(p.pixel(2, 27), qRgb(0, 255, 0)) << i;
        EXPECT_EQ(p.pixel(37, 27), qRgb(0, 0, 255)) << i;
    }
}

TEST_F(SwfExport, TranslucentPicturesAreStoredPremultiplied) {
    FrameCache cache;
    cache.Append({SolidPngBytes(QColor(255, 0, 0, 128), 8, 4), 100, 0, 0});
    ASSERT_EQ(Write(cache, 10).status, ExportResult::Status::Saved);
    const QJsonObject bitmaps = Walk(Movie())["bitmaps"].toObject();
    ASSERT_EQ(bitmaps.size(), 1);
    // Alpha 0x80, red 255 * 128 / 255 = 0x80.
    EXPECT_EQ(bitmaps.begin()->toObject()["argb"].toString(), QStringLiteral("80800000"));
    // The stored bitmap keeps the 8-pixel width of the 8 x 4 source.
    EXPECT_EQ(bitmaps.begin()->toObject()["width"].toInt(), 8);
}

TEST_F(SwfExport, Mp3WithId3TagsPlaysCleanlyFromTheMovie) {
    if (!HaveFfmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const QString mp3 = MakeSound(dir, "tone.mp3", 22050, 1.0, Mp3Args(true));
    const std::string bytes = platform::ReadWholeFile(mp3);
    // Both ID3 tags must really be in the input for the check that they are left out to mean
    // anything.
    ASSERT_EQ(bytes.substr(0, 3), "ID3");
    ASSERT_EQ(bytes.substr(bytes.size() - 128, 3), "TAG");
    // Two 500 ms entries at 10 fps give 5 + 5 frames, which is why the stop below comes after
    // frame 10.
    ASSERT_EQ(Write(CacheOf({500, 500}), 10, mp3).status, ExportResult::Status::Saved);

    const QJsonObject movie = Walk(Movie());
    const QJsonArray sounds = movie["sounds"].toArray();
    ASSERT_EQ(sounds.size(), 1);
    const QJsonObject sound = sounds[0].toObject();
    // In SWF sound headers, format 2 is MP3 and rate code 2 is the 22 kHz rate.
    EXPECT_EQ(sound["format"].toInt(), 2);
    EXPECT_EQ(sound["rate_code"].toInt(), 2);
    EXPECT_FALSE(sound["stereo"].toBool());
    EXPECT_EQ(sound["seek"].toInt(), 0);
    // The tags are left out: the data starts with a frame header and ends with a frame.
    EXPECT_TRUE(sound["head"].toString().startsWith(QStringLiteral("FFF")))
        << sound["head"].toString().toStdString();
    // The last three bytes must not be the ID3v1 "TAG" marker, given in hex.
    EXPECT_NE(sound["tail"].toString(), QStringLiteral("544147"));
    // MPEG 2 frames hold 576 samples each: a second of sound, plus the encoder's padding.
    const int samples = sound["samples"].toInt();
    EXPECT_EQ(samples % 576, 0);
    EXPECT_GE(samples, 22050);
    // Up to four extra frames of encoder padding are allowed beyond the 22050 samples.
    EXPECT_LE(samples, 22050 + 4 * 576);
    // Started in frame 1 (a stop first, so that a loop never plays two at once), stopped after
    // the last frame.
    const QJsonArray starts = movie["sound_starts"].toArray();
    // Three records: the stop placed first, the start in frame 0, and the stop after frame 10.
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[0].toObject()["after_frame"].toInt(), 0);
    EXPECT_FALSE(starts[1].toObject()["stop"].toBool());
    EXPECT_EQ(starts[1].toObject()["after_frame"].toInt(), 0);
    EXPECT_TRUE(starts[2].toObject()["stop"].toBool());
    EXPECT_EQ(starts[2].toObject()["after_frame"].toInt(), 10);

    QByteArray complaints;
    const QByteArray pcm = DecodeSound(Movie(), &complaints);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.toStdString();
    EXPECT_GE(pcm.size() / 2, 22050);
    // The tone is there: its loudest sample is near full scale, not noise or silence.
    int peak = 0;
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2) {
        // Joins each little-endian byte pair and casts it to int16_t, so that negative samples
        // keep their sign before abs.
        peak = std::max(peak, std::abs(int(int16_t(uint8_t(pcm[i]) | uint8_t(pcm[i + 1]) << 8))));
    }
    EXPECT_GT(peak, 3000); // the generator's tone peaks at 4096
}

TEST_F(SwfExport, FlvSoundIsItsMp3Audio) {
    if (!HaveFfmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    // A stereo 44.1 kHz MP3 stream inside an FLV container.
    const QString flv =
        MakeSound(dir, "clip.flv", 44100, 0.5,
                  {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-ac"),
                   QStringLiteral("2"), QStringLiteral("-b:a"), QStringLiteral("96k")});
    ASSERT_EQ(Write(CacheOf({500}), 10, flv).status, ExportResult::Status::Saved);
    QFile::copy(Movie(), "/tmp/swfdbg/flv.swf");
    QFile::copy(flv, "/tmp/swfdbg/clip.flv");
    const QJsonObject sound = Walk(Movie())["sounds"].toArray()[0].toObject();
    EXPECT_EQ(sound["format"].toInt(), 2);
    // Rate code 3 is the 44 kHz rate.
    EXPECT_EQ(sound["rate_code"].toInt(), 3);
    EXPECT_TRUE(sound["stereo"].toBool());
    // The same frames decode to the same samples as the video's own sound.
    QByteArray complaints;
    const QByteArray fromMovie = DecodeSound(Movie(), &complaints);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.toStdString();
    const QByteArray fromFlv = DecodeSound(flv);
    ASSERT_FALSE(fromFlv.isEmpty());
    // The movie's sound and the FLV's sound decode to the same bytes, so the MP3 frames were
    // carried over unchanged.
    EXPECT_EQ(fromMovie.size(), fromFlv.size());
    EXPECT_TRUE(fromMovie == fromFlv);
    // Stereo 16-bit audio takes 4 bytes per sample.
    EXPECT_EQ(sound["samples"].toInt() * 4, fromMovie.size());
}

TEST_F(SwfExport, TheRecordedWavGoesInUncompressed) {
    std::string samples;
    // 2205 little-endian 16-bit samples of a sine at amplitude 10000.
    for (int i = 0; i < 2205; ++i) {
        const auto v = static_cast<int16_t>(10000 * std::sin(i * 0.1));
        samples.push_back(static_cast<char>(v & 0xFF));
        samples.push_back(static_cast<char>(v >> 8));
    }
    const QString wav = dir.filePath(QStringLiteral("rec.wav"));
    ASSERT_TRUE(platform::WriteWholeFile(wav, platform::WavFileBytes(samples, platform::kRecordSampleRate)));
    ASSERT_EQ(Write(CacheOf({100}), 10, wav).status, ExportResult::Status::Saved);
    const QJsonObject sound = Walk(Movie())["sounds"].toArray()[0].toObject();
    // Format 3 is uncompressed little-endian PCM, stored as given: 2205 samples × 2 bytes = 4410.
    EXPECT_EQ(sound["format"].toInt(), 3);
    EXPECT_EQ(sound["rate_code"].toInt(), 2);
    EXPECT_TRUE(sound["sixteen_bit"].toBool());
    EXPECT_EQ(sound["samples"].toInt(), 2205);
    EXPECT_EQ(sound["bytes"].toInt(), 4410);
    if (HaveFfmpeg()) {
        // ffmpeg's decode returns exactly the bytes that were recorded.
        EXPECT_EQ(DecodeSound(Movie()), QByteArray::fromStdString(samples));
    }
}

TEST_F(SwfExport, SoundsTheMovieCannotHoldAreRefusedAndNothingIsWritten) {
    if (!HaveFfmpeg()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const QString text = dir.filePath(QStringLiteral("notes.mp3"));
    // 5000 bytes of text named .mp3, which no MP3 reader can take.
    ASSERT_TRUE(platform::WriteWholeFile(text, std::string(5000, 'x')));
    const QString float24 = dir.filePath(QStringLiteral("float.wav"));
    // 32-bit float PCM, refused because it is neither 8-bit nor 16-bit PCM.
    MakeSound(dir, "float.wav", 22050, 0.2, {QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")});
    struct Case {
        QString file;
        QString message;
    };
    // Rates outside the four SWF rates are refused both with ID3 tags (16 kHz) and without them
    // (48 kHz). AAC in an FLV, float WAV, non-MP3 bytes and a missing file each get their own
    // message.
    const Case cases[] = {
        {MakeSound(dir, "48k.mp3", 48000, 0.3, Mp3Args(false)),
         QStringLiteral("声音的采样率是48000Hz，SWF动画只能使用5512、11025、22050或44100Hz的声音")},
        {MakeSound(dir, "16k.mp3", 16000, 0.3, Mp3Args(true)),
         QStringLiteral("声音的采样率是16000Hz，SWF动画只能使用5512、11025、22050或44100Hz的声音")},
        {MakeSound(dir, "aac.flv", 44100, 0.3, {QStringLiteral("-c:a"), QStringLiteral("aac")}),
         QStringLiteral("FLV文件中没有MP3格式的声音，无法加入SWF动画")},
        {MakeSound(dir, "8k.wav", 8000, 0.2, {}),
         QStringLiteral("声音的采样率是8000Hz，SWF动画只能使用5512、11025、22050或44100Hz的声音")},
        {float24, QStringLiteral("WAV声音不是8位或16位的PCM格式，无法加入SWF动画")},
        {text, QStringLiteral("这个声音文件不是MP3格式，无法加入SWF动画")},
        {dir.filePath(QStringLiteral("gone.mp3")), QStringLiteral("无法读取声音文件\n文件不存在")},
    };
    for (const Case& c : cases) {
        const ExportResult result = Write(CacheOf({100}), 10, c.file);
        EXPECT_EQ(result.status, ExportResult::Status::Failed) << c.file.toStdString();
        EXPECT_EQ(result.message, c.message) << c.file.toStdString();
        EXPECT_EQ(result.messageFlags, platform::MbIconError);
        // A refused sound leaves no movie behind.
        EXPECT_FALSE(QFileInfo::exists(Movie())) << c.file.toStdString();
    }
    // The work folder is gone after all seven refusals too.
    EXPECT_FALSE(QFileInfo::exists(Work()));
}

TEST_F(SwfExport, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    // The earlier file must survive the failed export untouched.
    ASSERT_TRUE(platform::WriteWholeFile(Movie(), "the movie saved before"));
    {
        // While `limit` is in scope, the export of three 64 x 64 pictures fails.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        const ExportResult result = Write(CacheOf({100, 200, 300}, 64, 64), 10);
        EXPECT_EQ(result.status, ExportResult::Status::Failed);
        EXPECT_EQ(result.message, QStringLiteral("保存失败"));
        EXPECT_EQ(result.messageTitle, QStringLiteral("提示信息"));
    }
    EXPECT_EQ(platform::ReadWholeFile(Movie()), "the movie saved before");
    // Only the earlier movie remains: no partial file, work folder or temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"movie.swf"});
    // The movie itself failing to be written (a folder in its place) says the same.
    const ExportResult folder =
        SwfMovieWriter(10, Work(), QString()).Write(CacheOf({100}), StageOptions(), dir.path(), {});
    EXPECT_EQ(folder.message, QStringLiteral("保存失败"));
}

TEST_F(SwfExport, ALeftOverLinkInTheWorkFolderIsNotWrittenThrough) {
    const QString kept = dir.filePath(QStringLiteral("kept.txt"));
    ASSERT_TRUE(platform::WriteWholeFile(kept, "not a picture"));
    ASSERT_TRUE(QDir().mkpath(Work()));
    // A link already sits at the first intermediate name, pointing at an outside file.
    ASSERT_TRUE(QFile::link(kept, SwfIntermediateName(Work(), 1)));
    ASSERT_EQ(Write(CacheOf({100}), 10).status, ExportResult::Status::Saved);
    // The linked file keeps its text, so the writer did not write through the link.
    EXPECT_EQ(platform::ReadWholeFile(kept), "not a picture");
    EXPECT_EQ(Ints(Walk(Movie())["frames_per_picture"]), std::vector<int>{1});
    // The folder was there before: it stays, holding only what it held before.
    EXPECT_EQ(QDir(Work()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
              QStringList{QFileInfo(SwfIntermediateName(Work(), 1)).fileName()});
}

// Two exports sharing one work folder (two designers started from one folder) keep to their own
// intermediate files: each movie gets all of its own pictures.
TEST_F(SwfExport, TwoExportsAtOnceShareTheWorkFolderWithoutTakingEachOthersFiles) {
    // 24 entries of 100 ms at 10 fps, one frame each.
    const std::vector<int> delays(24, 100);
    const FrameCache cache = CacheOf(delays);
    const QString movies[2] = {dir.filePath(QStringLiteral("a.swf")), dir.filePath(QStringLiteral("b.swf"))};
    ExportResult results[2];
    std::vector<std::thread> exports;
    for (int i = 0; i < 2; ++i) {
        // Each thread captures its own `i` by value and writes a different movie through the same
        // work folder.
        exports.emplace_back([&, i] {
            results[i] = SwfMovieWriter(10, Work(), QString()).Write(cache, StageOptions(), movies[i], {});
        });
    }
    for (std::thread& t : exports) {
        t.join();
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(results[i].status, ExportResult::Status::Saved) << results[i].detail;
        // Each movie has all 24 of its pictures, each shown for one frame.
        EXPECT_EQ(Ints(Walk(movies[i])["frames_per_picture"]), std::vector<int>(24, 1));
    }
    // Once both exports end, the shared work folder is removed.
    EXPECT_FALSE(QFileInfo::exists(Work()));
}

TEST_F(SwfExport, StopsWhenAskedAndRefusesRatesItCannotStore) {
    std::stop_source stop;
    // The stop is requested before Write starts, so the export is cancelled and nothing is
    // written.
    stop.request_stop();
    ExportOptions o = StageOptions();
    o.Stop = stop.get_token();
    EXPECT_EQ(SwfMovieWriter(10, Work(), QString()).Write(CacheOf({100}), o, Movie(), {}).status,
              ExportResult::Status::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(Movie()));
    EXPECT_FALSE(QFileInfo::exists(Work()));
    // SWF stores the rate in 8.8 fixed point, so the whole part fits only 1 to 255. Both 0 and 256
    // are refused with the same message.
    for (int fps : {0, 256}) {
        const ExportResult r = Write(CacheOf({100}), fps);
        EXPECT_EQ(r.message, QStringLiteral("SWF动画的帧率只能是1到255")) << fps;
        EXPECT_FALSE(QFileInfo::exists(Movie()));
    }
}

TEST(StoredPng, ReadsBackAsThePictureAcrossManyStoredBlocks) {
    // 300 x 100 pixels make rows of more than 65535 bytes in all: several stored blocks.
    for (const bool alpha : {false, true}) {
        // Even at three bytes a pixel plus a filter byte per row, 100 rows of 300 pixels exceed
        // 65535 bytes, the most one stored deflate block holds.
        QImage picture(300, 100, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixel(
                    x, y, qRgba(x * 7 & 0xFF, y * 13 & 0xFF, (x ^ y) & 0xFF, alpha ? (x + y) & 0xFF : 255));
            }
        }
        const std::string png = StoredPngBytes(picture);
        QImage back;
        ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                      static_cast<int>(png.size()), "PNG"))
            << alpha;
        // The picture is converted back to the source format before comparing, so only pixel
        // values count.
        EXPECT_EQ(back.convertToFormat(picture.format()), picture) << alpha;
    }
    // A null image gives empty bytes.
    EXPECT_TRUE(StoredPngBytes(QImage()).empty());
}

TEST(SwfSoundChoice, TheChoiceOrAStillExistingRecording) {
    QTemporaryDir dir;
    const QString recorded = dir.filePath(QStringLiteral("rec.wav"));
    // Only the file's existence matters here; its "RIFF" content is never read as sound.
    ASSERT_TRUE(platform::WriteWholeFile(recorded, "RIFF"));
    platform::FakeUiServices ui;
    // Without asking, the recording is used while its file exists, and no dialog opens.
    EXPECT_EQ(ChooseSwfSound(false, recorded, ui), recorded);
    // The recording's file has gone: no sound, rather than a failed export.
    EXPECT_EQ(ChooseSwfSound(false, dir.filePath(QStringLiteral("gone.wav")), ui), QString());
    EXPECT_TRUE(ui.fileDialogs.empty());
    // The dialog's default extension is preset, and the check below shows the choice leaves it
    // unchanged.
    ui.FileDialog().defaultExtension = QStringLiteral("swf");
    // Answers are taken in order: the FLV for the first dialog, then an empty answer for the
    // cancelled one.
    ui.fileDialogAnswers = {dir.filePath(QStringLiteral("song.flv")), QString()};
    EXPECT_EQ(ChooseSwfSound(true, recorded, ui), dir.filePath(QStringLiteral("song.flv")));
    EXPECT_EQ(ui.fileDialogs.back().kind, 0);
    EXPECT_EQ(ui.fileDialogs.back().title, QStringLiteral("选择声音文件"));
    EXPECT_EQ(ui.fileDialogs.back().filter, QStringLiteral("声音文件(*.mp3;*.flv)|*.flv;*.mp3"));
    EXPECT_EQ(ui.fileDialogs.back().defaultExtension, QStringLiteral("swf"));
    // A cancelled choice gives no sound, not the recording's.
    EXPECT_EQ(ChooseSwfSound(true, recorded, ui), QString());
}

TEST(Mp3Frames, DamagedAndForeignDataGiveNoFramesOrStopAtTheDamage) {
    // One MPEG 1 layer III frame header: 128 kbps, 44100 Hz, joint stereo: 417 bytes.
    std::string frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\x44';
    const std::string three = frame + frame + frame;
    // Three whole frames of 1152 samples each give 3 × 1152 = 3456 samples.
    Mp3ReadResult r = ReadMp3Frames(three);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mp3.FrameCount, 3);
    EXPECT_EQ(r.mp3.SampleCount, 3u * 1152);
    EXPECT_EQ(r.mp3.SampleRate, 44100);
    EXPECT_TRUE(r.mp3.Stereo);
    // A frame cut short at the end is left out; so is what follows a break in the frames.
    EXPECT_EQ(ReadMp3Frames(three.substr(0, 1000)).mp3.FrameCount, 2);
    EXPECT_EQ(ReadMp3Frames(frame + frame + "junk" + frame).mp3.FrameCount, 2);
    // An ID3 tag that claims more than the file holds covers everything.
    EXPECT_FALSE(ReadMp3Frames(std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + three).ok);
    EXPECT_FALSE(ReadMp3Frames({}).ok);
    // A long run of 0xFF bytes gives no frames at all.
    EXPECT_FALSE(ReadMp3Frames(std::string(100000, '\xFF')).ok);
}

TEST(FlvAudio, TagsAreCheckedAgainstTheFile) {
    // Builds an FLV tag: a type byte, a 24-bit big-endian data size, seven zero bytes for
    // timestamp and stream id, the data, and a zero previous-tag-size.
    const auto tag = [](int type, const std::string& data) {
        std::string t;
        t.push_back(static_cast<char>(type));
        t.push_back(static_cast<char>(data.size() >> 16));
        t.push_back(static_cast<char>(data.size() >> 8));
        t.push_back(static_cast<char>(data.size()));
        t += std::string(7, '\0');
        return t + data + std::string(4, '\0');
    };
    // The FLV header as the reader expects it, followed by the four-byte previous-tag-size before
    // the first tag.
    const std::string header = std::string("FLV\x01\x04\x00\x00\x00\x09", 9) + std::string(4, '\0');
    // In an audio tag's first byte the high nibble names the codec: 2 in 0x2F is MP3, while 10 in
    // 0xAF is AAC. The video tag is skipped, and the two audio payloads are joined in order.
    const std::string flv = header + tag(9, "video") +
                            tag(8, "\x2F"
                                   "abc") +
                            tag(8, "\x2F"
                                   "def");
    FlvAudioResult r = ReadFlvMp3Audio(flv);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.mp3, "abcdef");
    // A tag that runs past the end ends the reading.
    EXPECT_EQ(ReadFlvMp3Audio(flv.substr(0, flv.size() - 6)).mp3, "abc");
    EXPECT_EQ(ReadFlvMp3Audio(header + tag(9, "video")).problem, FlvAudioResult::Problem::NoAudio);
    EXPECT_EQ(ReadFlvMp3Audio(header + tag(8, "\xAF"
                                              "aac"))
                  .problem,
              FlvAudioResult::Problem::NotMp3);
    // A file shorter than a header, and a header whose size field reaches past the file, both
    // count as not FLV.
    EXPECT_EQ(ReadFlvMp3Audio("FLV\x01").problem, FlvAudioResult::Problem::NotFlv);
    EXPECT_EQ(ReadFlvMp3Audio(std::string("FLV\x01\x04\xFF\xFF\xFF\xFF", 9)).problem,
              FlvAudioResult::Problem::NotFlv);
}

namespace {

// `head`, then zeros up to `size` bytes, without writing them.
bool WriteSparseSound(const QString& path, const std::string& head, off_t size) {
    // truncate extends the file with zeros without writing them, so gigabyte-sized files cost
    // almost no disk.
    return platform::WriteWholeFile(path, head) && ::truncate(QFile::encodeName(path).constData(), size) == 0;
}

} // namespace

// A sound file larger than an SWF file can hold is refused before it is read, saying why; one
// whose head holds no sound the movie takes (2 GiB of zeros after an ID3 tag's header) is not read
// past its head.
TEST_F(SwfExport, ASoundTheMovieCannotHoldIsRefusedUnread) {
    const struct {
        const char* name;
        const char* head;
        off_t size;
        const char* message;
    } cases[] = {
        {"big.wav", "RIFF", (off_t{4} << 30) + 1, "无法读取声音文件\n文件太大"},
        {"big.mp3", "ID3\3", off_t{2} << 30, "这个声音文件不是MP3格式，无法加入SWF动画"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString big = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteSparseSound(big, c.head, c.size));
        const ExportResult result = Write(CacheOf({100}), 10, big);
        EXPECT_EQ(result.status, ExportResult::Status::Failed);
        // Only the start of the message is compared.
        EXPECT_TRUE(result.message.startsWith(QString::fromUtf8(c.message))) << result.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Movie()));
    }
}
