// The recording window on the offscreen platform, over a fake screen, manual timers and a fake
// clock: its settings, starting and stopping, the frame limit, window picking and "确定".
#include "document/doc_fixture.h"
#include "platform/files/whole_file.h"
#include "platform/settings/ini_file.h"
#include "platform/sound/fake_sound_recorder.h"
#include "platform/sound/server_sound_recorder.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/capture/fake_screen_source.h"
#include "tools/capture/recording_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace capture;

// One 160 by 120 colour, the size the stage is resized to when a recording ends with the stage box
// checked.
QImage Screen(QRgb colour) {
    QImage screen(160, 120, QImage::Format_RGB32);
    screen.fill(colour);
    return screen;
}

// Records what the window asks of its host, so tests can check the stage size and how often the
// main window was restored.
struct Host : RecordingHost {
    void ResizeStage(int width, int height) override { resized = QSize(width, height); }
    void RestoreMainWindow() override { ++restored; }
    QSize resized;
    int restored = 0;
};

// The ini file lives in a fresh temporary folder, so each fixture starts with no settings.
struct WindowFixture {
    WindowFixture() {
        EXPECT_TRUE(dir.isValid());
        doc.state.IniPath = dir.filePath(QStringLiteral("dravel.ini"));
    }
    // Every service points into the fixture, so its fields must outlive the window; `window` is
    // the last member and so is destroyed first.
    RecordingWindow& Open(platform::SoundRecorder* sound = nullptr) {
        RecordingServices services;
        services.Sound = sound;
        services.Screen = &screen;
        services.Ui = &ui;
        services.Host = &host;
        services.RecordTimer = &recordTimer;
        services.PickTimer = &pickTimer;
        services.Clock = [this] {
            return now;
        };
        window = std::make_unique<RecordingWindow>(doc.state, memory, services);
        return *window;
    }
    // Section, key and value are stored in GBK, the encoding ReadSetting decodes.
    void Setting(const char* key, const char* value) {
        ASSERT_TRUE(platform::WriteIniValue(doc.state.IniPath, platform::Utf8ToGbk("录制"),
                                            platform::Utf8ToGbk(key), platform::Utf8ToGbk(value)));
    }
    std::string ReadSetting(const char* key) const {
        return platform::GbkToQString(platform::ReadIniValue(doc.state.IniPath, platform::Utf8ToGbk("录制"),
                                                             platform::Utf8ToGbk(key), "<none>"))
            .toStdString();
    }
    // Moves the clock and fires the recording timer once.
    void Tick(int ms) {
        now += ms;
        // Each tick must find the recording timer able to fire.
        EXPECT_TRUE(recordTimer.Fire());
    }

    QTemporaryDir dir;
    DocFixture doc{3};
    FakeScreenSource screen{Screen(qRgb(1, 2, 3))};
    platform::FakeUiServices ui;
    Host host;
    ManualTimerService recordTimer;
    ManualTimerService pickTimer;
    int64_t now = 0;
    RecordingMemory memory;
    std::unique_ptr<RecordingWindow> window;
};

TEST(RecordingWindow, SettingsAndTheLastSourceComeBackOnOpening) {
    WindowFixture f;
    f.Setting("帧数", "5");
    f.Setting("帧延迟", "100");
    f.Setting("动态元素", "真");
    // The last source is kept in the shared RecordingMemory, not in the ini file.
    f.memory.CaptureMode = RecordRegion;
    RecordingWindow& w = f.Open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("动画录制"));
    EXPECT_EQ(w.FrameLimitBox()->currentText(), QStringLiteral("5"));
    EXPECT_EQ(w.DelayBox()->currentText(), QStringLiteral("100"));
    EXPECT_TRUE(w.AsElementBox()->isChecked());
    EXPECT_FALSE(w.ResizeStageBox()->isChecked());
    EXPECT_TRUE(w.RegionButton()->isChecked());
    // The client-area box applies only to window recording, so it is disabled while region is
    // chosen and enabled once the window button is clicked.
    EXPECT_FALSE(w.ClientAreaBox()->isEnabled());
    EXPECT_FALSE(w.SoundBox()->isEnabled()) << "no sound input";
    EXPECT_FALSE(w.SoundBox()->toolTip().isEmpty());
    w.WindowButton()->click();
    EXPECT_EQ(f.memory.CaptureMode, RecordWindow);
    EXPECT_TRUE(w.ClientAreaBox()->isEnabled());
    w.ResizeStageBox()->click();
    // The stage box writes its setting at once, while the edited delay reaches the file only when
    // the window closes.
    EXPECT_EQ(f.ReadSetting("调画板"), "真");
    w.DelayBox()->setEditText(QStringLiteral("333"));
    w.close();
    EXPECT_EQ(f.ReadSetting("帧延迟"), "333");
    EXPECT_EQ(f.ReadSetting("帧数"), "5");
    // Closing asks the host exactly once to bring the main window back.
    EXPECT_EQ(f.host.restored, 1);
}

TEST(RecordingWindow, FullScreenRecordingBecomesOneSegmentWithMeasuredDelays) {
    WindowFixture f;
    f.Setting("动态元素", "真");
    RecordingWindow& w = f.Open();
    w.ResizeStageBox()->setChecked(true);
    w.RecordButton()->click();
    EXPECT_EQ(w.RecordButton()->text(), QStringLiteral("停止"));
    EXPECT_EQ(w.InfoText(), QStringLiteral("录制中……"));
    // The first capture waits 500 ms; after it the timer runs at the delay, 200.
    EXPECT_EQ(f.recordTimer.Interval(), 500);
    f.Tick(500);
    EXPECT_EQ(w.InfoText(), QStringLiteral("已录帧数：1"));
    EXPECT_EQ(f.recordTimer.Interval(), 200);
    f.Tick(210);
    f.screen.SetScreen(Screen(qRgb(200, 0, 0)));
    // Picture 1 at 500, an unchanged tick at 710, picture 2 at 940: 940 − 500 = 440; stopping
    // right after picture 2 leaves a zero span, so it keeps the nominal 200.
    f.Tick(230);
    w.RecordButton()->click();
    EXPECT_EQ(w.InfoText(), QStringLiteral("录制完毕。帧数：2"));
    EXPECT_EQ(w.RecordButton()->text(), QStringLiteral("录制"));
    EXPECT_EQ(f.recordTimer.Interval(), 0);

    w.OkButton()->click();
    // The stage takes the recorded screen's 160 by 120 because the stage box was checked.
    EXPECT_EQ(f.host.resized, QSize(160, 120));
    ASSERT_EQ(f.doc.state.ElementList.size(), 1u);
    const ElementRecord& segment = f.doc.state.ElementList[0];
    // With 动态元素 set to 真, the frames become one segment element rather than separate pictures.
    EXPECT_EQ(segment.Kind, KindSegment);
    ASSERT_EQ(segment.SegmentFrames.size(), 2u);
    EXPECT_EQ(segment.SegmentFrames[0].Delay, 440);
    EXPECT_EQ(segment.SegmentFrames[1].Delay, 200);
}

TEST(RecordingWindow, FrameLimitStopsTheRecordingByItself) {
    WindowFixture f;
    RecordingWindow& w = f.Open();
    // The limit is taken from the edited text of the box.
    w.FrameLimitBox()->setEditText(QStringLiteral("5"));
    w.RecordButton()->click();
    for (int i = 0; i < 5; ++i) {
        // Each tick shows a new colour, so all five ticks store a picture and the fifth reaches
        // the limit.
        f.screen.SetScreen(Screen(qRgb(i * 40, 0, 0)));
        f.Tick(200);
    }
    EXPECT_EQ(w.RecordButton()->text(), QStringLiteral("录制"));
    EXPECT_EQ(w.InfoText(), QStringLiteral("录制完毕。帧数：5"));
    // The recording stops by itself: the button goes back to 录制 and the timer is no longer
    // running.
    EXPECT_FALSE(f.recordTimer.Running());
    // Picture elements, one frame after another from the current frame.
    w.OkButton()->click();
    // Without the 动态元素 setting, each of the five pictures becomes its own element.
    EXPECT_EQ(f.doc.state.ElementList.size(), 5u);
}

TEST(RecordingWindow, SourcesWithoutAWindowOrRegionSaySo) {
    WindowFixture f;
    RecordingWindow& w = f.Open();
    w.RegionButton()->click();
    // First region with no region drawn, then window with none picked; each refusal shows a
    // message and starts nothing.
    w.RecordButton()->click();
    w.WindowButton()->click();
    w.RecordButton()->click();
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("请圈选录制区域"));
    // Only the first message's flags are checked.
    EXPECT_EQ(f.ui.messages[0].flags, 64);
    EXPECT_EQ(f.ui.messages[1].text, QStringLiteral("请选择要录制的窗口"));
    EXPECT_EQ(w.RecordButton()->text(), QStringLiteral("录制"));
    EXPECT_EQ(f.recordTimer.Interval(), 0);
}

TEST(RecordingWindow, WindowPickingTakesTheWindowUnderThePointerOnceAnotherComesToTheFront) {
    WindowFixture f;
    f.screen.AddWindow(77, {QRect(10, 10, 50, 40), {}, false, QStringLiteral("蓝窗")});
    f.screen.SetWindowUnderMouse(77);
    RecordingWindow& w = f.Open();
    w.PickWindowBox()->click();
    // Picking polls every 200 ms.
    EXPECT_EQ(f.pickTimer.Interval(), 200);
    f.screen.SetActiveWindow(static_cast<NativeWindow>(w.winId()));
    // While the recording window itself is in front, a poll only previews the window under the
    // pointer.
    f.pickTimer.Fire();
    EXPECT_EQ(w.InfoText(), QStringLiteral("将选择窗口(77)：蓝窗"));
    // Once another window comes to the front, the next poll takes the window under the pointer,
    // stops polling, switches the source to window, clears the pick box and flashes the picked
    // window once.
    f.screen.SetActiveWindow(77);
    f.pickTimer.Fire();
    EXPECT_EQ(f.pickTimer.Interval(), 0);
    EXPECT_EQ(f.memory.PickedWindow, 77u);
    EXPECT_TRUE(w.WindowButton()->isChecked());
    EXPECT_FALSE(w.PickWindowBox()->isChecked());
    EXPECT_EQ(f.screen.Flashed(), (std::vector<NativeWindow>{77}));
    EXPECT_EQ(w.InfoText(), QStringLiteral("选择窗口(77)：蓝窗"));
    // The picked window is recorded at its own size.
    w.RecordButton()->click();
    f.Tick(500);
    // The capture width is the picked window's 50, not the screen's 160.
    EXPECT_EQ(w.Recording().CaptureWidth(), 50);
    EXPECT_EQ(w.Recording().RecordedFrames(), 1);
}

// One second of a 440 Hz tone, 16-bit mono at the recording rate.
std::string ToneSamples() {
    std::string samples;
    for (int i = 0; i < platform::kRecordSampleRate; ++i) {
        const auto v =
            static_cast<int16_t>(8000.0 * std::sin(2 * 3.14159265 * 440.0 * i / platform::kRecordSampleRate));
        samples.push_back(static_cast<char>(v & 0xFF));
        samples.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    return samples;
}

TEST(RecordingWindow, RecordedSoundIsSavedAsAWavThatFfprobeReads) {
    platform::FakeSoundRecorder sound(true, ToneSamples()); // outlives the window
    WindowFixture f;
    RecordingWindow& w = f.Open(&sound);
    ASSERT_TRUE(w.SoundBox()->isEnabled());
    w.SoundBox()->setChecked(true);
    const QString path = f.dir.filePath(QStringLiteral("声音"));
    // The answer has no ".wav"; the remembered path has it appended, as checked below.
    f.ui.fileDialogAnswers.push_back(path);
    w.RecordButton()->click();
    EXPECT_EQ(sound.startedRate, platform::kRecordSampleRate);
    f.Tick(500);
    w.RecordButton()->click();
    ASSERT_EQ(f.ui.fileDialogs.size(), 1u);
    EXPECT_EQ(f.ui.fileDialogs[0].kind, 1);
    EXPECT_EQ(f.ui.fileDialogs[0].title, QStringLiteral("保存录制声音"));
    EXPECT_EQ(f.ui.fileDialogs[0].filter, QStringLiteral("声音文件(*.wav)|*.wav"));
    EXPECT_EQ(f.ui.fileDialogs[0].defaultExtension, QStringLiteral("wav"));
    ASSERT_EQ(f.memory.RecordedSound, path + QStringLiteral(".wav"));

    // ffprobe must be installed; it prints codec, rate, channels and duration as key=value lines,
    // which the checks below search.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name,sample_rate,channels:format=duration"),
                 QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"),
                 f.memory.RecordedSound});
    // Waits up to 20,000 ms for ffprobe to finish.
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("codec_name=pcm_s16le"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("sample_rate=22050"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("channels=1"))) << out.toStdString();
    // One second of samples; only the prefix "duration=1.0" is checked, so digits after it may
    // vary.
    EXPECT_TRUE(out.contains(QStringLiteral("duration=1.0"))) << out.toStdString();
}

// The sound saved before stays the one the exports take when the new one is not saved: the dialog
// cancelled, or the file not written. Only a recording without sound clears it.
TEST(RecordingWindow, UnsavedSoundKeepsThePreviousRecordedSound) {
    platform::FakeSoundRecorder sound(true, ToneSamples()); // outlives the window
    WindowFixture f;
    f.memory.RecordedSound = QStringLiteral("/old/recording.wav");
    RecordingWindow& w = f.Open(&sound);
    w.SoundBox()->setChecked(true);
    const auto record = [&] {
        w.RecordButton()->click();
        f.Tick(500);
        w.RecordButton()->click();
    };
    // With no answer queued the fake dialog counts as cancelled, and cancelling shows no message.
    record(); // the dialog is cancelled (no answer)
    ASSERT_EQ(f.ui.fileDialogs.size(), 1u);
    EXPECT_EQ(f.memory.RecordedSound, QStringLiteral("/old/recording.wav"));
    EXPECT_TRUE(f.ui.messages.empty());

    // A folder that does not exist makes the write fail, which is reported by a message while the
    // older sound is kept.
    f.ui.fileDialogAnswers.push_back(f.dir.filePath(QStringLiteral("no such folder/声音")));
    record();
    ASSERT_EQ(f.ui.fileDialogs.size(), 2u);
    EXPECT_EQ(f.memory.RecordedSound, QStringLiteral("/old/recording.wav"));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_TRUE(f.ui.messages[0].text.startsWith(QStringLiteral("声音文件保存失败：")))
        << f.ui.messages[0].text.toStdString();

    w.SoundBox()->setChecked(false);
    // Starting a recording with the sound box unchecked is enough to clear the remembered sound.
    w.RecordButton()->click();
    EXPECT_TRUE(f.memory.RecordedSound.isEmpty());
}

// Why 录制声音 is greyed out shows in the window itself, not only on hover.
TEST(RecordingWindow, SaysWhySoundCannotBeRecorded) {
    const struct {
        platform::SoundInputState state;
        const char* says; // empty: the box is enabled and nothing is said
    } cases[] = {
        {platform::SoundInputState::NoServer, "录制声音需要 PulseAudio（或 PipeWire-Pulse）声音服务"},
        {platform::SoundInputState::NoInput, "没有可用的录音设备"},
        {platform::SoundInputState::Ready, ""},
    };
    // A fresh recorder and fixture per case, so no state carries over between cases.
    for (const auto& c : cases) {
        platform::FakeSoundRecorder sound;
        sound.state = c.state;
        WindowFixture f;
        RecordingWindow& w = f.Open(&sound);
        const QString says = QString::fromUtf8(c.says);
        EXPECT_EQ(w.SoundBox()->isEnabled(), says.isEmpty()) << c.says;
        EXPECT_TRUE(says.isEmpty() ? w.InfoText().isEmpty() : w.InfoText().startsWith(says))
            << w.InfoText().toStdString();
        // The tooltip repeats the info text in every case, the empty one included.
        EXPECT_EQ(w.SoundBox()->toolTip(), w.InfoText());
    }
}

TEST(RecordingWindow, SoundCanBeRecordedFromTheMonitorOfAnOutputAlone) {
    // The only input listed is a monitor of an output; the box must be enabled for it alone.
    struct MonitorOnly : platform::SoundInputs {
        platform::SoundInputList Query() override { return list; }
        platform::SoundInputList list{{{"speakers.monitor", "Monitor of speakers", true}}, ""};
    } inputs;
    std::string opened;
    // The opener only records which source it was given and returns no capture; no recording
    // starts in this test.
    platform::ServerSoundRecorder sound(inputs,
                                        [&](const std::string& source, int, const std::function<int64_t()>&) {
                                            opened = source;
                                            return std::unique_ptr<platform::SoundCapture>();
                                        });
    {
        // This block ends the first fixture and its window before the list is cleared.
        WindowFixture f;
        EXPECT_TRUE(f.Open(&sound).SoundBox()->isEnabled());
    }
    // With the list emptied, the same recorder reports no input at all.
    inputs.list.inputs.clear();
    WindowFixture f;
    EXPECT_FALSE(f.Open(&sound).SoundBox()->isEnabled()) << "no input at all";
}

} // namespace
