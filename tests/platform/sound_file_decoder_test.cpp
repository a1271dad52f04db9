// MP3 sound decoded whole to PCM and looped from memory: the loop is the sound's own samples, the
// first of them first, with no silence at the seam (a media player starting the file over adds
// about 200 ms). The MP3 files are made from a known sweep (tests/data/platform/make_tone_mp3.py),
// which the test computes again to compare with what is decoded.

#include "platform/files/whole_file.h"
#include "platform/sound/looping_pcm_device.h"
#include "platform/sound/sound_file_decoder.h"
#include "support/opened_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

// The sweep the fixtures were made from: half a second from 300 Hz to 1500 Hz, amplitude 16000.
constexpr double kToneSeconds = 0.5;

double ToneSample(int rate, int i) {
    const double length = std::floor(rate * kToneSeconds) / rate;
    const double t = static_cast<double>(i) / rate;
    return 16000.0 * std::cos(2 * std::numbers::pi * (300.0 * t + 1200.0 * t * t / (2 * length)));
}

// The decoded samples of the first channel, on the 16-bit scale.
std::vector<double> FirstChannel(const platform::DecodedSound& sound) {
    std::vector<double> out;
    const int frameBytes = sound.format.bytesPerFrame();
    for (size_t at = 0; at + static_cast<size_t>(frameBytes) <= sound.samples.size();
         at += static_cast<size_t>(frameBytes)) {
        const char* p = sound.samples.data() + at;
        switch (sound.format.sampleFormat()) {
        case QAudioFormat::Int16: {
            int16_t v;
            std::memcpy(&v, p, 2);
            out.push_back(v);
            break;
        }
        case QAudioFormat::Int32: {
            int32_t v;
            std::memcpy(&v, p, 4);
            out.push_back(v / 65536.0);
            break;
        }
        case QAudioFormat::Float: {
            float v;
            std::memcpy(&v, p, 4);
            out.push_back(v * 32768.0);
            break;
        }
        default:
            ADD_FAILURE() << "unexpected sample format " << sound.format.sampleFormat();
            return {};
        }
    }
    return out;
}

// The mean difference from the sweep over `count` samples from `from`.
double MeanError(const std::vector<double>& decoded, int rate, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) {
        sum += std::abs(decoded[i] - ToneSample(rate, static_cast<int>(i)));
    }
    return sum / static_cast<double>(count);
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

TEST(SoundFileDecoder, AnMp3DecodesToExactlyItsSourceAndLoopsWithoutSilence) {
    struct Case {
        const char* file;
        int rate; // 22050: MPEG 2, 576 samples to a frame; 44100: MPEG 1, 1152
    };
    for (const Case c : {Case{"tone_22050.mp3", 22050}, Case{"tone_44100.mp3", 44100}}) {
        SCOPED_TRACE(c.file);
        const QString path = QStringLiteral(OMBRIX_TEST_DATA "/platform/") + QLatin1String(c.file);
        const std::string bytes = platform::ReadWholeFile(path);
        ASSERT_FALSE(bytes.empty());
        // From the file and from memory alike (an MP3 track that had no temporary file).
        for (const bool fromFile : {true, false}) {
            SCOPED_TRACE(fromFile ? "file" : "bytes");
            const platform::DecodedSound sound =
                Decode([&](platform::SoundFileDecoder& d, platform::SoundFileDecoder::Done done) {
                    if (fromFile) {
                        d.StartFile(path, std::move(done));
                    } else {
                        d.StartBytes(bytes, std::move(done));
                    }
                });
            if (sound.problem == platform::DecodeProblem::NoDecoder) {
                GTEST_SKIP() << "the multimedia backend has no MP3 decoder (GStreamer's mpg123audiodec, "
                                "in gstreamer1.0-plugins-good): "
                             << sound.detail.toStdString();
            }
            ASSERT_TRUE(sound.Ok()) << sound.detail.toStdString();
            EXPECT_EQ(sound.format.sampleRate(), c.rate);
            const std::vector<double> decoded = FirstChannel(sound);
            const auto length = static_cast<size_t>(std::floor(c.rate * kToneSeconds));
            ASSERT_EQ(decoded.size(), length) << "the sweep's own samples, no delay and no padding";
            // The sweep's frequency changes all the time, so a shift by one sample already more
            // than doubles the difference; the start is the sweep at its full height, no silence.
            EXPECT_LT(MeanError(decoded, c.rate, 0, 32), 1500.0) << "the start";
            EXPECT_LT(MeanError(decoded, c.rate, length - 32, 32), 1500.0) << "the end";
            EXPECT_LT(MeanError(decoded, c.rate, 0, length), 800.0) << "the whole";
            EXPECT_GT(std::abs(decoded.front()), 8000.0) << "the first sample sounds";

            // Three passes read through the looping device come back as the samples three times
            // over, the seams included: nothing is put between them.
            const int frameBytes = sound.format.bytesPerFrame();
            platform::LoopingPcmDevice loop(sound.samples, frameBytes, -1);
            loop.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            const std::string read =
                loop.read(static_cast<qint64>(sound.samples.size() * 3 + 7)).toStdString();
            ASSERT_GE(read.size(), sound.samples.size() * 3);
            for (int pass = 0; pass < 3; ++pass) {
                EXPECT_EQ(read.compare(static_cast<size_t>(pass) * sound.samples.size(), sound.samples.size(),
                                       sound.samples),
                          0)
                    << "pass " << pass;
            }
        }
    }
}

TEST(Mp3Gapless, TheLengthTagIsReadOnlyWhenWholeAndTrimsWhatDecodersAdd) {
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
    EXPECT_EQ(tag.padding, 1404);

    EXPECT_FALSE(platform::ReadMp3Gapless(frame.substr(0, frame.size() - 1)).Known()) << "cut short";
    std::string xingless = frame;
    xingless.replace(21, 4, "Abcd");
    EXPECT_FALSE(platform::ReadMp3Gapless(xingless).Known());
    EXPECT_FALSE(platform::ReadMp3Gapless("RIFF....WAVE").Known());
    EXPECT_EQ(platform::Id3v2Length(std::string("ID3\x04\x00\x00\x00\x00\x01\x02", 10)), 10u + 128 + 2);

    // Two-byte frames of what decoders give for the tag's 40 frames: the sound starts after the
    // encoder's and the decoder's delays, whatever part of them a decoder left out itself.
    const std::string sound(44100 * 2, 's');
    struct Decoder {
        const char* name;
        int before; // samples it gives before the sound
        int after;  // and after it
    };
    for (const Decoder d :
         {Decoder{"every frame", 576 + 529, 1404 - 529}, Decoder{"its own delay dropped", 576, 1404 - 529},
          Decoder{"both delays dropped", 0, 1404 - 529}, Decoder{"the sound alone", 0, 0}}) {
        SCOPED_TRACE(d.name);
        std::string decoded = std::string(static_cast<size_t>(d.before) * 2, 'd') + sound +
                              std::string(static_cast<size_t>(d.after) * 2, 'p');
        platform::TrimToGapless(decoded, 2, tag);
        EXPECT_EQ(decoded, sound);
    }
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
    // A pipe named like a sound is refused before anything opens it and waits there.
    QTemporaryDir dir;
    const QString pipePath = dir.filePath(QStringLiteral("伴音文件.MP3"));
    GuardedFifo pipe(pipePath, std::chrono::seconds(3));
    ASSERT_TRUE(pipe.Made());
    const platform::DecodedSound piped =
        Decode([&pipePath](platform::SoundFileDecoder& d, platform::SoundFileDecoder::Done done) {
            d.StartFile(pipePath, std::move(done));
        });
    EXPECT_FALSE(piped.Ok());
    EXPECT_FALSE(pipe.ReaderLetGo());
}

// What the decoder looks at is what it decodes: the sound file is opened once, and the backend is
// handed that, never the name, which a pipe could have taken meanwhile.
TEST(SoundFileDecoder, OpensTheSoundFileOnceAndDecodesWhatItOpened) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("伴音文件.mp3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBRIX_TEST_DATA "/platform/tone_44100.mp3"), name));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Closes are watched too: the kernel would merge opens that follow each other unread.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_OPEN | IN_CLOSE), 0);
    const platform::DecodedSound sound =
        Decode([&](platform::SoundFileDecoder& d, platform::SoundFileDecoder::Done done) {
            d.StartFile(name, std::move(done));
        });
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            opens += (event->mask & IN_OPEN) != 0 && event->len > 0 &&
                     QString::fromLocal8Bit(event->name) == QStringLiteral("伴音文件.mp3");
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    if (sound.problem == platform::DecodeProblem::NoDecoder) {
        GTEST_SKIP() << "the multimedia backend has no MP3 decoder: " << sound.detail.toStdString();
    }
    EXPECT_TRUE(sound.Ok()) << sound.detail.toStdString();
    EXPECT_EQ(opens, 1);
}
