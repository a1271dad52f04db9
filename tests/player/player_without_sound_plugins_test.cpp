// An exported player with an MP3 track on a system without GStreamer's plugins, or with only the
// base set (which decodes no MP3): it opens, shows its frames, says the track will not sound, and
// ends on SIGTERM, removing the folder of its MP3 file.

#include "platform/sound/qt_sound_service.h"
#include "player/player_payload.h"
#include "player_program.h"
#include "support/limited_gstreamer.h"
#include "test_payloads.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace player_test;

TEST(PlayerProgram, AnMp3TrackWithoutGStreamerPluginsLeavesTheAnimationPlayingAndSignalsHeard) {
#ifndef OMBRIX_PLAYER_PROGRAM
    GTEST_SKIP() << "built without the programs";
#else
    const std::string mp3 =
        platform::ReadWholeFile(QStringLiteral(OMBRIX_TEST_DATA "/platform/tone_22050.mp3"));
    ASSERT_FALSE(mp3.empty());
    std::vector<ElementRecord> list;
    list.push_back(FilledRectangle(10, 10, 30, 30, 0x0000FF, 1, 20));
    QTemporaryDir programs;
    const QString program = programs.filePath(QStringLiteral("anim"));
    ASSERT_TRUE(
        WritePlayerProgram(program, Payload(Draft(Header(100, 80, 0xFFFFFF, 20, "10"), list), "MP3", mp3)));
    const auto soundFolders = [](const QTemporaryDir& temp) {
        return QDir(temp.path()).entryList({QStringLiteral("ombrix-player-*")}, QDir::Dirs);
    };

    for (const auto plugins :
         {test_support::GStreamerPlugins::None, test_support::GStreamerPlugins::BaseOnly}) {
        SCOPED_TRACE(plugins == test_support::GStreamerPlugins::None ? "no plugins"
                                                                     : "only the base plugins");
        QTemporaryDir temp;
        QTemporaryDir gstreamer;
        QProcessEnvironment environment = OffscreenPlayerEnvironment();
        ASSERT_TRUE(test_support::LimitGStreamer(environment, gstreamer.path(), plugins));
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess player;
        QByteArray said = StartUntilFirstFrame(player, program, environment);
        EXPECT_TRUE(said.contains("first frame")) << said.toStdString();
        // Playing on for a moment.
        QTest::qWait(1000);
        said += player.readAllStandardError();
        ASSERT_EQ(player.state(), QProcess::Running) << said.toStdString();
        // Which notice depends on whether the machine has an audio output to go as far as decoding.
        EXPECT_TRUE(said.contains(platform::kSoundNotPlayedNotice) ||
                    said.contains(platform::kNoAudioOutputNotice))
            << said.toStdString();
        EXPECT_EQ(soundFolders(temp).size(), 1) << "the MP3 file's folder";

        ASSERT_EQ(::kill(static_cast<pid_t>(player.processId()), SIGTERM), 0);
        const bool ended = player.waitForFinished(10000);
        if (!ended) {
            player.kill();
            player.waitForFinished(10000);
        }
        ASSERT_TRUE(ended) << "SIGTERM was not heard";
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(player.exitCode(), 0);
        EXPECT_TRUE(soundFolders(temp).isEmpty());
    }
#endif
}
