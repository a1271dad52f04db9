// The player's sound is a plugin loaded on the first sound there is to play: an animation without
// sound never loads Qt Multimedia, and one with sound gets the real service.
#include "platform/files/whole_file.h"
#include "player/lazy_sound_service.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <link.h>

namespace {

// Whether a shared library whose name holds `part` is loaded into this process.
bool LibraryLoaded(const char* part) {
    std::pair<const char*, bool> search{part, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<std::pair<const char*, bool>*>(data);
            if (info->dlpi_name != nullptr &&
                std::string_view(info->dlpi_name).find(s->first) != std::string_view::npos) {
                s->second = true;
            }
            return 0;
        },
        &search);
    return search.second;
}

// A WAV file of 800 silent 16-bit mono samples at 8000 Hz.
std::string SilentWav() {
    std::string w(
        "RIFF\x44\x06\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00"
        "\x02\x00\x10\x00"
        "data\x40\x06\x00\x00",
        44);
    w.append(1600, '\0');
    return w;
}

} // namespace

TEST(LazySoundService, ThePluginIsLoadedOnlyForASoundToPlay) {
    const std::string plugin = platform::ReadWholeFile(QStringLiteral(OMBRIX_SOUND_PLUGIN));
    ASSERT_FALSE(plugin.empty());
    LazySoundService sound(plugin);
    // Stopping, empty bytes and a file played no times: nothing to play, nothing loaded.
    sound.StopAll();
    sound.PlayBytes({}, true);
    sound.PlayFile(QString(), -1);
    sound.PlayFile(QStringLiteral("/tmp/a.mp3"), 0);
    EXPECT_FALSE(sound.Loaded());

    // A sound to play loads the real service; with or without an audio output it plays or says
    // it cannot, and stops cleanly.
    sound.PlayBytes(SilentWav(), true);
    EXPECT_TRUE(sound.Loaded());
    EXPECT_TRUE(LibraryLoaded("libQt6Multimedia")) << "the plugin brought its multimedia library";
    sound.StopAll();
}

TEST(LazySoundService, APluginThatDoesNotLoadLeavesTheAnimationSilent) {
    LazySoundService none({});
    none.PlayBytes(SilentWav(), true);
    EXPECT_FALSE(none.Loaded());
    LazySoundService damaged("\x7f"
                             "ELF but no plugin");
    damaged.PlayFile(QStringLiteral("/tmp/a.mp3"), -1);
    EXPECT_FALSE(damaged.Loaded());
    damaged.StopAll();
}

#ifdef OMBRIX_PLAYER_PROGRAM
TEST(LazySoundService, ThePlayerProgramStartsWithoutQtMultimediaOrNetwork) {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(OMBRIX_PLAYER_PROGRAM)});
    ASSERT_TRUE(readelf.waitForFinished(20000));
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("libQt6Multimedia"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("libQt6Network"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("libpulse"))) << needed.toStdString();
}
#endif
