// Sound playback: the fake's record, and the Qt service's start and stop (no audio device is
// needed: a failed output still has to stop cleanly).

#include "platform/sound/fake_sound_service.h"
#include "platform/sound/qt_sound_service.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

using platform::FakeSoundService;

namespace {

// A WAV file of `samples` silent 16-bit mono samples at 8000 Hz.
std::string SilentWav(uint32_t samples) {
    const auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    const auto u16 = [](std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    std::string w = "RIFF";
    u32(w, 36 + samples * 2);
    w += "WAVEfmt ";
    u32(w, 16);
    u16(w, 1);
    u16(w, 1);
    u32(w, 8000);
    u32(w, 16000);
    u16(w, 2);
    u16(w, 16);
    w += "data";
    u32(w, samples * 2);
    w.append(samples * 2, '\0');
    return w;
}

} // namespace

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
    ASSERT_EQ(sound.calls.size(), 4u);
    EXPECT_EQ(sound.calls[0],
              (FakeSoundService::Call{FakeSoundService::Call::File, "/tmp/a.mp3", -1, {}, false}));
    EXPECT_EQ(sound.calls[3].kind, FakeSoundService::Call::Stop);
}

TEST(SoundService, QtServiceStartsAndStops) {
    platform::QtSoundService sound;
    sound.PlayBytes("", true);
    EXPECT_FALSE(sound.IsPlaying());
    sound.PlayFile(QString(), -1);
    EXPECT_FALSE(sound.IsPlaying());

    sound.PlayBytes(SilentWav(16000), true);
    QTest::qWait(50);
    sound.StopAll();
    EXPECT_FALSE(sound.IsPlaying());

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
