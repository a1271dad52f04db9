// MP3 sound decoded whole to PCM and looped from memory: the loop's period is the sound's own
// length, with no silence at the seam (a media player starting the file over adds about 200 ms).
// The MP3 is made with ffmpeg at test time.

#include "platform/sound/looping_pcm_device.h"
#include "platform/sound/sound_file_decoder.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr int kRate = 44100;
constexpr int kMp3FrameSamples = 1152;

// A 1.000 s MP3 of a 441 Hz tone at 44100 Hz mono; empty when ffmpeg fails.
QString MakeOneSecondMp3(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("tone.mp3"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=441:sample_rate=44100:duration=1"), QStringLiteral("-ac"),
                  QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                  QStringLiteral("-b:a"), QStringLiteral("128k"), path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return {};
    }
    return path;
}

platform::DecodedSound
Decode(const std::function<void(platform::SoundFileDecoder&, platform::SoundFileDecoder::Done)>& start) {
    platform::SoundFileDecoder decoder;
    std::optional<platform::DecodedSound> result;
    start(decoder, [&](platform::DecodedSound sound) { result = std::move(sound); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60000));
    return result.value_or(
        platform::DecodedSound{platform::DecodeProblem::Failed, QStringLiteral("timed out"), {}, {}});
}

} // namespace

TEST(SoundFileDecoder, AOneSecondMp3LoopsEveryOneSecondWithoutAGap) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        << "ffmpeg makes the MP3 fixture (scripts/packages.txt installs it)";
    QTemporaryDir dir;
    const QString mp3 = MakeOneSecondMp3(dir);
    ASSERT_FALSE(mp3.isEmpty()) << "ffmpeg could not write an MP3";

    const platform::DecodedSound sound =
        Decode([&](platform::SoundFileDecoder& d, platform::SoundFileDecoder::Done done) {
            d.StartFile(mp3, std::move(done));
        });
    if (sound.problem == platform::DecodeProblem::NoDecoder) {
        GTEST_SKIP() << "the multimedia backend has no MP3 decoder (GStreamer's mpg123audiodec, in "
                        "gstreamer1.0-plugins-good): "
                     << sound.detail.toStdString();
    }
    ASSERT_TRUE(sound.Ok()) << sound.detail.toStdString();
    const int frameBytes = sound.format.bytesPerFrame();
    ASSERT_GT(frameBytes, 0);
    const long frames = static_cast<long>(sound.samples.size()) / frameBytes;
    EXPECT_EQ(sound.format.sampleRate(), kRate);
    EXPECT_NEAR(frames, kRate, kMp3FrameSamples)
        << "one period is the sound's own second, no encoder padding";

    // Three periods read through the looping device come back as the decoded samples three times
    // over, the seam included: no silence is put between them.
    platform::LoopingPcmDevice loop(sound.samples, frameBytes, -1);
    loop.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const std::string read = loop.read(static_cast<qint64>(sound.samples.size() * 3 + 7)).toStdString();
    ASSERT_GE(read.size(), sound.samples.size() * 3);
    for (int period = 0; period < 3; ++period) {
        EXPECT_EQ(read.compare(static_cast<size_t>(period) * sound.samples.size(), sound.samples.size(),
                               sound.samples),
                  0)
            << "period " << period;
    }
}

TEST(Mp3Gapless, TheLengthTagIsReadOnlyWhenWholeAndTrimsOnlyWhatTheDecoderAdded) {
    // MPEG 1 layer III mono header, 17 bytes of side information, then "Info" with the frame
    // count, and the encoder's extension with a delay of 576 and a padding of 1404.
    std::string frame("\xFF\xFB\x90\xC0", 4);
    frame.append(17, '\0');
    frame += std::string("Info\x00\x00\x00\x01\x00\x00\x00\x28", 12); // frame count only: 40
    frame += "Lavc59.37";
    frame.append(12, '\0');
    frame += std::string("\x24\x05\x7C", 3);
    const platform::Mp3Gapless tag = platform::ReadMp3Gapless(frame);
    EXPECT_EQ(tag.samples, 40 * 1152 - 576 - 1404);
    EXPECT_EQ(tag.delay, 576);

    EXPECT_FALSE(platform::ReadMp3Gapless(frame.substr(0, frame.size() - 1)).Known()) << "cut short";
    std::string xingless = frame;
    xingless.replace(21, 4, "Abcd");
    EXPECT_FALSE(platform::ReadMp3Gapless(xingless).Known());
    EXPECT_FALSE(platform::ReadMp3Gapless("RIFF....WAVE").Known());
    EXPECT_EQ(platform::Id3v2Length(std::string("ID3\x04\x00\x00\x00\x00\x01\x02", 10)), 10u + 128 + 2);

    // Two-byte frames: the delay comes off the front and the padding off the end.
    std::string decoded =
        std::string(576 * 2, 'd') + std::string(44100 * 2, 's') + std::string(1404 * 2, 'p');
    platform::TrimToGapless(decoded, 2, tag);
    EXPECT_EQ(decoded, std::string(44100 * 2, 's'));
    // A decoder that already gave the sound alone keeps it whole.
    platform::TrimToGapless(decoded, 2, tag);
    EXPECT_EQ(decoded.size(), 44100u * 2);
}

TEST(SoundFileDecoder, ASoundThatDoesNotDecodeStillAnswers) {
    // The caller falls back to a media player on the answer: it must come, and say no.
    const platform::DecodedSound missing =
        Decode([](platform::SoundFileDecoder& d, platform::SoundFileDecoder::Done done) {
            d.StartFile(QStringLiteral("/nonexistent/伴音文件.MP3"), std::move(done));
        });
    EXPECT_FALSE(missing.Ok());
    const platform::DecodedSound garbage =
        Decode([](platform::SoundFileDecoder& d, platform::SoundFileDecoder::Done done) {
            d.StartBytes(std::string(4000, '\x5a'), std::move(done));
        });
    EXPECT_FALSE(garbage.Ok());
}
