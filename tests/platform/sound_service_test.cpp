// Sound playback: the fake's record, and the Qt service's start and stop (no audio device is
// needed: a failed output still has to stop cleanly).

#include "platform/sound/fake_sound_service.h"
#include "platform/sound/looping_pcm_device.h"
#include "platform/sound/qt_sound_service.h"
#include "platform/sound/wav_pcm.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

using platform::FakeSoundService;

namespace {

// A WAV file of `samples` silent 16-bit mono samples at 8000 Hz.
std::string SilentWav(uint32_t samples) {
    // Appends v as four little-endian bytes, low byte first, as RIFF fields are stored; 8000
    // (0x1F40) gives 0x40, 0x1F, 0, 0.
    const auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    // The two-byte form of u32, also low byte first.
    const auto u16 = [](std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    std::string w = "RIFF";
    // The RIFF size counts everything after its own 8 bytes: "WAVE" (4), the fmt chunk (8 + 16)
    // and the data header (8), 36 in all, plus the samples; 100 samples give 36 + 200 = 236.
    u32(w, 36 + samples * 2);
    w += "WAVEfmt ";
    // The fmt body is 16 bytes: format tag 1 (PCM), 1 channel, 8000 Hz, byte rate 8000 × 2 =
    // 16000, block align 2, 16 bits per sample.
    u32(w, 16);
    u16(w, 1);
    u16(w, 1);
    u32(w, 8000);
    u32(w, 16000);
    u16(w, 2);
    u16(w, 16);
    w += "data";
    u32(w, samples * 2);
    // Zero bytes are silence for signed 16-bit samples, and the header is exactly 44 bytes, so the
    // samples start at offset 44, which the WavPcm tests rely on.
    w.append(samples * 2, '\0');
    return w;
}

} // namespace

// The fake makes no sound: it appends each call to calls and keeps the fileSounding and
// bytesSounding flags that the test reads.
TEST(SoundService, FakeRecordsWhatWouldSound) {
    FakeSoundService sound;
    sound.PlayFile(QStringLiteral("/tmp/a.mp3"), -1);
    sound.PlayBytes("RIFF", true);
    EXPECT_TRUE(sound.fileSounding);
    EXPECT_TRUE(sound.bytesSounding);
    sound.PlayBytes("", false); // empty bytes play nothing
    EXPECT_FALSE(sound.bytesSounding);
    sound.StopAll();
    EXPECT_FALSE(sound.fileSounding);
    // Four records: the empty PlayBytes is recorded too, even though it leaves nothing sounding.
    ASSERT_EQ(sound.calls.size(), 4u);
    EXPECT_EQ(sound.calls[0],
              (FakeSoundService::Call{FakeSoundService::Call::File, "/tmp/a.mp3", -1, {}, false}));
    EXPECT_EQ(sound.calls[3].kind, FakeSoundService::Call::Stop);
}

// No output has to open for this test to pass; it checks that starting and stopping leave
// IsPlaying false.
TEST(SoundService, QtServiceStartsAndStops) {
    platform::QtSoundService sound;
    // Empty bytes and an empty path are both expected to start nothing.
    sound.PlayBytes("", true);
    EXPECT_FALSE(sound.IsPlaying());
    sound.PlayFile(QString(), -1);
    EXPECT_FALSE(sound.IsPlaying());

    // 16000 samples at 8000 Hz last two seconds, so the sound is still under way when StopAll
    // comes 50 ms later.
    sound.PlayBytes(SilentWav(16000), true);
    // qWait runs the event loop, so the playback can get going before it is stopped.
    QTest::qWait(50);
    sound.StopAll();
    EXPECT_FALSE(sound.IsPlaying());

    // PlayFile needs a real path; the folder and tune.wav are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tune.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string wav = SilentWav(8000);
    file.write(wav.data(), static_cast<qint64>(wav.size()));
    file.close();
    sound.PlayFile(path, 1);
    sound.PlayFile(path, -1); // starting again ends the playback under way
    QTest::qWait(50);
    sound.StopAll();
    sound.StopAll(); // stopping twice is harmless
    EXPECT_FALSE(sound.IsPlaying());
}

// The first argument answers whether an audio output exists and the second receives notices; with
// no output, three plays are expected to start nothing and to give the notice only once, not once
// per call.
TEST(SoundService, NoAudioOutputIsSaidOnceAndNothingPlays) {
    std::vector<QString> notices;
    platform::QtSoundService sound([] { return false; },
                                   [&](const QString& text) { notices.push_back(text); });
    sound.PlayBytes(SilentWav(800), true);
    sound.PlayFile(QStringLiteral("/tmp/none.mp3"), -1);
    sound.PlayBytes(SilentWav(800), false);
    EXPECT_FALSE(sound.IsPlaying());
    // StopAll with nothing playing must add no second notice.
    sound.StopAll();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], QString::fromUtf8(platform::kNoAudioOutputNotice));
}

// The pointer check shows that pcm.samples views the given bytes rather than copying them, so the
// string must outlive the result.
TEST(WavPcm, FindsTheSamplesAndRefusesWhatItCannotPlay) {
    const std::string wav = SilentWav(100);
    const platform::WavReadResult good = platform::ReadWavPcm(wav);
    ASSERT_TRUE(good.Ok()) << good.detail;
    EXPECT_EQ(good.pcm.sampleRate, 8000);
    EXPECT_EQ(good.pcm.channels, 1);
    EXPECT_EQ(good.pcm.bitsPerSample, 16);
    EXPECT_EQ(good.pcm.samples.size(), 200u);
    EXPECT_EQ(good.pcm.samples.data(), wav.data() + 44);

    std::string adpcm = wav;
    // Byte 20 is the low byte of the format tag; 2 is not PCM, so NotPcm is expected.
    adpcm[20] = 2;
    // 51 sample bytes are 25 whole 2-byte frames and one stray byte, so the default read drops the
    // stray byte and keeps 50 bytes with no problem.
    std::string cut = wav.substr(0, 44 + 51); // the data runs past the end: whole frames kept
    // The first 36 bytes end inside the fmt chunk, before any data chunk.
    std::string noData = wav.substr(0, 36);
    std::string hugeFormat = wav;
    // Bytes 16 and 17 are the low half of the fmt chunk size, making it 65535, far past the file's
    // end.
    hugeFormat[16] = '\xFF';
    hugeFormat[17] = '\xFF';
    std::string badAlign = wav;
    // Byte 32 is the low byte of block align; 3 disagrees with 1 channel × 2 bytes.
    badAlign[32] = 3;
    struct Case {
        const char* name;
        std::string bytes;
        platform::WavProblem problem;
    } cases[] = {
        {"mp3", "ID3\x03", platform::WavProblem::NotWav},
        {"adpcm", adpcm, platform::WavProblem::NotPcm},
        {"no data chunk", noData, platform::WavProblem::Damaged},
        {"format past the end", hugeFormat, platform::WavProblem::Damaged},
        {"block size not the frame size", badAlign, platform::WavProblem::Damaged},
        {"data cut short", cut, platform::WavProblem::None},
    };
    // On a mismatch the case name and the reader's detail text are printed.
    for (const Case& c : cases) {
        const platform::WavReadResult read = platform::ReadWavPcm(c.bytes);
        EXPECT_EQ(read.problem, c.problem) << c.name << ": " << read.detail;
    }
    EXPECT_EQ(platform::ReadWavPcm(cut).pcm.samples.size(), 50u);
}

// WavCut::Refuse turns any truncation into Damaged, where the default read keeps what whole frames
// it has.
TEST(WavPcm, StrictReadRefusesAFileCutAnywhereAndStepsOverOtherChunks) {
    const std::string wav = SilentWav(100); // RIFF, fmt (16 bytes), data (200 bytes)
    // A 12-byte LIST chunk (header plus 4-byte body "INFO") after the data, which the reader has
    // to step over.
    std::string withList = wav + "LIST" + std::string("\x04\0\0\0INFO", 8);
    // wav.size() is 244, so the RIFF size becomes 244 − 8 + 12 = 248, small enough that only its
    // low byte changes.
    withList[4] = static_cast<char>(wav.size() - 8 + 12); // the RIFF size takes the LIST in
    const platform::WavReadResult read = platform::ReadWavPcm(withList, platform::WavCut::Refuse);
    ASSERT_TRUE(read.Ok()) << read.detail;
    EXPECT_EQ(read.pcm.samples.size(), 200u);
    EXPECT_EQ(read.pcm.blockAlign, 2);
    // format is a view of the 16-byte fmt body, which starts at offset 20.
    EXPECT_EQ(read.pcm.format, std::string_view(wav).substr(20, 16));

    struct Case {
        const char* name;
        std::string bytes;
    } cut[] = {
        {"in the samples", wav.substr(0, 44 + 51)},
        {"in a chunk after the samples", withList.substr(0, withList.size() - 2)},
    };
    std::string zeroRiff = wav;
    zeroRiff[4] = zeroRiff[5] = zeroRiff[6] = zeroRiff[7] = '\0'; // shorter than "WAVE" itself
    EXPECT_EQ(platform::ReadWavPcm(zeroRiff, platform::WavCut::Refuse).problem,
              platform::WavProblem::Damaged);
    for (const Case& c : cut) {
        EXPECT_EQ(platform::ReadWavPcm(c.bytes, platform::WavCut::Refuse).problem,
                  platform::WavProblem::Damaged)
            << c.name;
        EXPECT_TRUE(platform::ReadWavPcm(c.bytes).Ok()) << c.name; // the player still plays it
    }
}

// A play count of -1 repeats without end; each read returns the largest whole number of 2-byte
// frames that fits, so a 7-byte buffer takes 6, and five reads (30 bytes) run past the 8-byte seam
// three times.
TEST(LoopingPcmDevice, ALoopCarriesOnFromTheFirstSampleWithoutAGap) {
    // Four 2-byte frames "aabbccdd", read in pieces that straddle the seam.
    platform::LoopingPcmDevice loop("aabbccdd", 2, -1);
    ASSERT_TRUE(loop.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    std::string heard;
    char piece[7];
    for (int i = 0; i < 5; ++i) {
        const qint64 n = loop.read(piece, sizeof piece); // 6 bytes: whole frames only
        ASSERT_EQ(n, 6) << i;
        heard.append(piece, static_cast<size_t>(n));
    }
    EXPECT_EQ(heard, "aabbccddaabbccddaabbccddaabbcc");
    // An endless loop always has more to give.
    EXPECT_GT(loop.bytesAvailable(), 0);

    // With one play: 6 bytes, then the 2 that remain, then Finished and 0.
    platform::LoopingPcmDevice once("aabbccdd", 2, 1);
    ASSERT_TRUE(once.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_EQ(once.read(piece, 6), 6);
    EXPECT_EQ(once.read(piece, 6), 2);
    EXPECT_TRUE(once.Finished());
    EXPECT_EQ(once.read(piece, 6), 0);

    // A count of plays: the seams are as tight, and the last play ends the sound.
    platform::LoopingPcmDevice twice("aabbccdd", 2, 2);
    ASSERT_TRUE(twice.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    // With a count, bytesAvailable is the whole total, 8 × 2 = 16, and a 20-byte request gets only
    // those 16.
    EXPECT_EQ(twice.bytesAvailable(), 16);
    EXPECT_EQ(twice.read(20).toStdString(), "aabbccddaabbccdd");
    EXPECT_TRUE(twice.Finished());
}

TEST(LoopingPcmDevice, ALeadInComesOnceBeforeTheFirstSample) {
    // The lead-in "--" "--" (two frames) and a frame cut short, which is dropped; read in pieces
    // that end inside it and inside the samples.
    platform::LoopingPcmDevice loop("aabbccdd", 2, 2, "-----");
    ASSERT_TRUE(loop.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    // The 5-byte lead-in keeps 4 bytes, two whole frames, ahead of 2 × 8 sample bytes.
    EXPECT_EQ(loop.bytesAvailable(), 4 + 16);
    // The 2-byte read ends inside the lead-in; the 6-byte read takes its last 2 bytes and the
    // first 4 sample bytes.
    std::string heard = loop.read(2).toStdString();
    heard += loop.read(6).toStdString();
    heard += loop.read(100).toStdString();
    EXPECT_EQ(heard, "----aabbccddaabbccdd")
        << "the first sample right after the lead-in, none between plays";
    EXPECT_TRUE(loop.Finished());

    // Nothing to play plays no lead-in either.
    platform::LoopingPcmDevice none("aabb", 2, 0, "----");
    ASSERT_TRUE(none.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_EQ(none.read(10).size(), 0);
}

TEST(LoopingPcmDevice, TheLeadInIsSilenceInTheSoundsOwnFormat) {
    struct Case {
        int rate;
        int channels;
        QAudioFormat::SampleFormat sample;
        size_t bytes;
        char silence;
    };
    // 10 ms each; unsigned 8-bit rests at mid-scale, where zero would be a click.
    const Case cases[] = {
        {8000, 1, QAudioFormat::UInt8, 80, '\x80'},     {44100, 2, QAudioFormat::Int16, 441 * 4, '\0'},
        {22050, 1, QAudioFormat::Int16, 220 * 2, '\0'}, // 220.5 frames: whole frames only
        {48000, 2, QAudioFormat::Float, 480 * 8, '\0'}, {11025, 6, QAudioFormat::Int32, 110 * 24, '\0'},
    };
    // 10 ms at rate r is r / 100 frames, rounded down, times channels × sample bytes; 44100 Hz
    // stereo Int16 gives 441 × 4 = 1764 bytes, and 22050 Hz gives 220, not 220.5, frames.
    for (const Case& c : cases) {
        QAudioFormat format;
        format.setSampleRate(c.rate);
        format.setChannelCount(c.channels);
        format.setSampleFormat(c.sample);
        const std::string silence = platform::SilentFrames(format, 10);
        EXPECT_EQ(silence, std::string(c.bytes, c.silence)) << c.rate << " Hz, " << c.channels << " channels";
    }
}
