// Ended by SIGTERM or SIGINT, the real player program leaves as closing its window does: the
// private folder of its MP3 track goes with it.

#include "player/player_payload.h"
#include "player_program.h"
#include "test_payloads.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace player_test;

namespace {

// The private folder holding the MP3 file under `temp`, once the player has written it.
QString SoundFolder(const QString& temp) {
    for (const QFileInfo& entry : QDir(temp).entryInfoList({QStringLiteral("ombrix-player-*")}, QDir::Dirs)) {
        if (QFileInfo::exists(entry.filePath() + QLatin1Char('/') + QString::fromUtf8(kSoundFileName))) {
            return entry.filePath();
        }
    }
    return {};
}

} // namespace

TEST(PlayerProgram, EndsCleanlyOnTerminationSignals) {
#ifndef OMBRIX_PLAYER_PROGRAM
    GTEST_SKIP() << "built without the programs";
#else
    std::vector<ElementRecord> list;
    list.push_back(FilledRectangle(10, 10, 30, 30, 0x0000FF, 1, 20));
    QTemporaryDir programs;
    const QString program = programs.filePath(QStringLiteral("anim.exe"));
    ASSERT_TRUE(WritePlayerProgram(
        program, Payload(Draft(Header(100, 80, 0xFFFFFF, 20, "1"), list), "MP3", "ID3 not a song")));

    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        QTemporaryDir temp;
        QProcessEnvironment environment = OffscreenPlayerEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess player;
        player.setProcessEnvironment(environment);
        player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player.start(program, {});
        ASSERT_TRUE(player.waitForStarted(10000));
        QElapsedTimer clock;
        clock.start();
        QString folder;
        while ((folder = SoundFolder(temp.path())).isEmpty() && clock.elapsed() < 20000 &&
               player.state() == QProcess::Running) {
            QTest::qWait(20);
        }
        ASSERT_FALSE(folder.isEmpty()) << "the player wrote no MP3 file";
        // Playing for a moment: the event loop is running.
        QTest::qWait(300);
        ASSERT_EQ(player.state(), QProcess::Running);
        ASSERT_EQ(::kill(static_cast<pid_t>(player.processId()), signal), 0);
        ASSERT_TRUE(player.waitForFinished(20000));
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(player.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
#endif
}
