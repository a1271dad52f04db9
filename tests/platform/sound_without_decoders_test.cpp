// The Qt sound service on a GStreamer without the plugins a sound needs (none at all, or only the
// base set, which decodes no MP3 and reads no WAV): the program that plays goes on running its
// event loop, and an MP3 that cannot be decoded is said once not to sound. The service runs in a
// program of its own (tests/platform/probe/sound_probe.cpp), started under a GStreamer set up by
// the test, with an audio output taken as present so that it goes as far as a real one would.

#include "platform/files/whole_file.h"
#include "platform/sound/qt_sound_service.h"
#include "support/limited_gstreamer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef OMBRIX_SOUND_PROBE
TEST(QtSoundService, ASoundTheBackendCannotDecodeLeavesTheProgramRunning) {
    struct Sound {
        const char* name;
        QString file;
        bool fromMemory; // as the player plays a WAV track
        bool notice; // whether the notice must come (a WAV goes to the sink, which the test machine may lack)
    };
    QTemporaryDir files;
    const QString wav = files.filePath(QStringLiteral("tone.wav"));
    std::string wavBytes(
        "RIFF\x24\x7D\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00\x44\xAC\x00\x00"
        "\x02\x00\x10\x00"
        "data\x00\x7D\x00\x00",
        44);
    for (int i = 0; i < 16000; ++i) {
        wavBytes += (i / 25) % 2 == 0 ? std::string("\x00\x20", 2) : std::string("\x00\xE0", 2);
    }
    ASSERT_TRUE(platform::WriteWholeFile(wav, wavBytes));
    const Sound sounds[] = {
        {"MP3 file", QStringLiteral(OMBRIX_TEST_DATA "/platform/tone_22050.mp3"), false, true},
        {"WAV from memory", wav, true, false},
    };
    for (const auto plugins :
         {test_support::GStreamerPlugins::None, test_support::GStreamerPlugins::BaseOnly}) {
        SCOPED_TRACE(plugins == test_support::GStreamerPlugins::None ? "no plugins"
                                                                     : "only the base plugins");
        for (const Sound& sound : sounds) {
            SCOPED_TRACE(sound.name);
            QTemporaryDir gstreamer;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            ASSERT_TRUE(test_support::LimitGStreamer(environment, gstreamer.path(), plugins));
            QProcess probe;
            probe.setProcessEnvironment(environment);
            probe.setReadChannel(QProcess::StandardError);
            QStringList arguments{sound.file};
            if (sound.fromMemory) {
                arguments << QStringLiteral("memory");
            }
            probe.start(QStringLiteral(OMBRIX_SOUND_PROBE), arguments);
            ASSERT_TRUE(probe.waitForStarted(10000));
            // Two seconds of its event loop: ticks keep coming after the sound was started.
            QByteArray said;
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 2000 && probe.state() == QProcess::Running) {
                probe.waitForReadyRead(100);
                said += probe.readAllStandardError();
            }
            const bool running = probe.state() == QProcess::Running;
            probe.kill();
            probe.waitForFinished(10000);
            said += probe.readAllStandardError();
            EXPECT_TRUE(running) << said.toStdString();
            EXPECT_GE(said.count("tick"), 10) << said.toStdString();
            if (sound.notice) {
                EXPECT_EQ(said.count(platform::kSoundNotPlayedNotice), 1) << said.toStdString();
            }
        }
    }
}
#endif
