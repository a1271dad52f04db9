// The export window driven as a user drives it, on the small document: the save flow with its
// caption states, cache reuse, saving while saving, the preview's deletions reaching the next
// save, the program export with its sound and marker checks, and the transfer to an editor.

#include "export_fixture.h"
#include "swf_reading.h"

#include "document/program/text_unscrambler.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/resource/program_resource.h"
#include "platform/settings/ini_file.h"
#include "platform/sound/sound_recorder.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/export/generate_window.h"
#include "tools/export/picture_group_writer.h"
#include "tools/export/player_program_writer.h"
#include "tools/export/preview_window.h"
#include "tools/export/swf_writer.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

class FakeEditor : public EditorHost {
public:
    platform::NativeWindow FindProcessWindow(const QString& exeName) override {
        asked << exeName;
        return running.contains(exeName) ? 100 + static_cast<platform::NativeWindow>(running.indexOf(exeName))
                                         : 0;
    }
    void RaiseEditor(platform::NativeWindow editor) override {
        events << QStringLiteral("editor %1").arg(editor);
    }
    void RaiseExportWindow() override { events << QStringLiteral("export"); }
    void PutPictureOnClipboard(const std::string& picture) override { clipboard.push_back(picture); }
    void PressPaste() override { ++pastes; }
    void Wait(int milliseconds) override { waits.push_back(milliseconds); }

    QStringList running;
    QStringList asked;
    QStringList events;
    std::vector<std::string> clipboard;
    std::vector<int> waits;
    int pastes = 0;
};

struct WindowFixture : ExportFixture {
    explicit WindowFixture(const std::string& draft = SmallAnimationDraft()) : ExportFixture(draft) {
        state.IniPath = dir.filePath(QStringLiteral("dravel.ini"));
        GenerateWindowContext context{state, ui, {}, {}, &editor};
        context.WindowValues = [] {
            return DraftWindowValues{180, 250, 100, 60, "10"};
        };
        context.OpenFile = [this](const QString& path, bool run) {
            opened << path;
            ran << run;
            return openerWorks;
        };
        window = std::make_unique<GenerateWindow>(std::move(context));
    }

    void Choose(const char* radio) { window->Radio(QString::fromUtf8(radio))->click(); }
    QString Caption() const { return window->SaveButton()->text(); }
    // Clicks 保存 with `file` as the dialog's answer and waits until the save has ended.
    void Save(const QString& file) {
        ui.fileDialogAnswers.push_back(file);
        window->SaveButtonClicked();
        ASSERT_TRUE(WaitIdle());
    }
    bool WaitIdle() {
        return QTest::qWaitFor([this] { return Caption() == QString::fromUtf8(kSaveIdle); }, 60000);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    platform::FakeUiServices ui;
    FakeEditor editor;
    QStringList opened;
    QList<bool> ran;         // per opened file: run as a program, not opened
    bool openerWorks = true; // false: as on a machine without a desktop opener
    std::unique_ptr<GenerateWindow> window;
};

// The frame delays of a GIF file as giflib's own dump tool reads them; empty when it cannot.
QStringList GifDelays(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("gifbuild"), {QStringLiteral("-d"), path});
    QStringList delays;
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        return delays;
    }
    auto it = QRegularExpression(QStringLiteral("^\\tdelay (\\d+)$"), QRegularExpression::MultilineOption)
                  .globalMatch(QString::fromLatin1(p.readAllStandardOutput()));
    while (it.hasNext()) {
        delays << it.next().captured(1);
    }
    return delays;
}

} // namespace

TEST(GenerateWindow, StartsAsTheLayoutSays) {
    WindowFixture f;
    ASSERT_TRUE(platform::WriteWholeFile(
        f.state.IniPath, platform::Utf8ToGbk("[录制设置]\n播放次数=3\n抖动算法=假\nIL交错方式=真\n")));
    WindowFixture g; // reads the settings at creation
    g.state.IniPath = f.state.IniPath;
    GenerateWindow w({g.state, g.ui, {}, {}, &g.editor});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("生成动画"));
    EXPECT_EQ(w.LoopBox()->currentText(), QStringLiteral("3"));
    EXPECT_FALSE(w.DitherBox()->isChecked());
    EXPECT_TRUE(w.InterlaceBox()->isChecked());
    EXPECT_TRUE(w.Radio(QStringLiteral("单选框_GIF"))->isChecked());
    EXPECT_FALSE(w.NewSoundBox()->isEnabled());
    EXPECT_EQ(w.SaveButton()->text(), QStringLiteral("保存(&S)"));
    EXPECT_EQ(w.ShapeBox()->currentText(), QStringLiteral("无"));
    // Defaults without a settings file; clicks write the settings back.
    EXPECT_EQ(f.window->LoopBox()->currentText(), QStringLiteral("无限次"));
    f.window->InterlaceBox()->click();
    EXPECT_EQ(platform::ReadIniValue(f.state.IniPath, platform::Utf8ToGbk("录制设置"),
                                     platform::Utf8ToGbk("IL交错方式"), ""),
              platform::Utf8ToGbk("真"));
    // The sound box follows the format.
    f.Choose("单选框_exe");
    EXPECT_TRUE(f.window->NewSoundBox()->isEnabled());
    f.Choose("单选框_图片组");
    EXPECT_TRUE(f.window->NewSoundBox()->isEnabled());
    f.Choose("单选框_GIF");
    EXPECT_FALSE(f.window->NewSoundBox()->isEnabled());
}

TEST(GenerateWindow, SavesAGifOfTheMergedFramesAndOffersToOpenIt) {
    WindowFixture f;
    const QString path = f.Path("anim.gif");
    f.Save(path);
    EXPECT_EQ(GifDelays(path),
              (QStringList{QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("20")}));
    ASSERT_EQ(f.ui.fileDialogs.size(), 1u);
    EXPECT_EQ(f.ui.fileDialogs[0].kind, 1);
    EXPECT_EQ(f.ui.fileDialogs[0].title, QStringLiteral("保存"));
    EXPECT_EQ(f.ui.fileDialogs[0].filter, QStringLiteral("GIF动画(*.gif)|*.gif"));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].flags, 36);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("导出完成。是否打开导出的文件？"));
    EXPECT_EQ(f.opened, QStringList{path});
    EXPECT_EQ(f.window->Progress()->value(), 0);

    // A cancelled dialog ends quietly.
    f.Save(QString());
    EXPECT_EQ(f.ui.messages.size(), 1u);
    EXPECT_TRUE(f.window->SaveButton()->isEnabled());
}

// The question after each format says what yes does, and yes does it: a file is opened, a
// program runs; picture files and picture groups ask nothing.
TEST(GenerateWindow, TheClosingQuestionSaysWhatYesDoes) {
    const QString open = QStringLiteral("导出完成。是否打开导出的文件？");
    const QString run = QStringLiteral("导出完成。是否运行生成的程序？");
    const struct {
        const char* radio;
        const char* file;
        QString question; // empty: none is asked
        bool runs;
    } cases[] = {
        {"单选框_GIF", "a.gif", open, false},       {"单选框_avi", "a.avi", open, false},
        {"单选框_SWF", "a.swf", open, false},       {"单选框_exe", "a.exe", run, true},
        {"单选框_文件", "a.bmp", QString(), false}, {"单选框_图片组", "a.tpz", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        WindowFixture f;
        f.Choose(c.radio);
        f.ui.messageAnswers.push_back(platform::IdYes);
        const QString path = f.Path(c.file);
        f.Save(path);
        // Written (picture files carry their number and delay in their names).
        ASSERT_FALSE(QDir(f.dir.path()).entryList({QStringLiteral("a*")}, QDir::Files).isEmpty());
        const auto asked = std::find_if(f.ui.messages.begin(), f.ui.messages.end(),
                                        [](const auto& m) { return m.flags == 36; });
        if (c.question.isEmpty()) {
            EXPECT_EQ(asked, f.ui.messages.end());
            EXPECT_TRUE(f.opened.isEmpty());
            continue;
        }
        ASSERT_NE(asked, f.ui.messages.end());
        EXPECT_EQ(asked->text, c.question);
        EXPECT_EQ(asked->title, QStringLiteral("导出完成"));
        EXPECT_EQ(f.opened, QStringList{path});
        EXPECT_EQ(f.ran, QList<bool>{c.runs});
    }
}

// Yes on a machine where nothing can open the file: the user is told so and where the file is.
TEST(GenerateWindow, YesWithoutAnOpenerSaysWhereTheFileIs) {
    const struct {
        const char* radio;
        const char* file;
        const char* message;
    } cases[] = {
        {"单选框_GIF", "a.gif", "无法打开导出的文件。它已保存在：\n"},
        {"单选框_avi", "a.avi", "无法打开导出的文件。它已保存在：\n"},
        {"单选框_SWF", "a.swf", "无法打开导出的文件。它已保存在：\n"},
        {"单选框_exe", "a.exe", "无法运行生成的程序。它已保存在：\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        WindowFixture f;
        f.openerWorks = false;
        f.Choose(c.radio);
        f.ui.messageAnswers.push_back(platform::IdYes);
        const QString path = f.Path(c.file);
        f.Save(path);
        ASSERT_EQ(f.opened, QStringList{path});
        ASSERT_FALSE(f.ui.messages.empty());
        const auto& told = f.ui.messages.back();
        EXPECT_EQ(told.text, QString::fromUtf8(c.message) + QDir::toNativeSeparators(path));
        EXPECT_EQ(told.flags, platform::MbIconWarning);
        EXPECT_TRUE(QFileInfo(path).isFile());
    }
}

TEST(GenerateWindow, AFailedWriteSaysSoAndAsksNothing) {
    WindowFixture f;
    f.Save(f.Path("no/such/folder/anim.gif"));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("保存失败"));
    EXPECT_TRUE(f.opened.isEmpty());
}

TEST(GenerateWindow, CacheIsReusedOnlyForItsOwnKind) {
    WindowFixture f;
    f.Save(f.Path("a.gif"));
    EXPECT_EQ(f.window->RenderCount(), 1);
    f.Choose("单选框_图片组"); // mode 2, merged, as the GIF
    f.Save(f.Path("a.tpz"));
    EXPECT_EQ(f.window->RenderCount(), 1);

    // Transparency: a mode of its own; ticking the box drops the cache.
    f.Choose("单选框_GIF");
    f.window->TransparentBox()->click();
    EXPECT_TRUE(f.window->Cache().Empty());
    f.Save(f.Path("b.gif"));
    EXPECT_EQ(f.window->RenderCount(), 2);
    EXPECT_EQ(f.window->CacheKind().Mode, 1);

    // The picture group with the box still ticked is mode 2: rendered anew, not the cut pieces.
    f.Choose("单选框_图片组");
    f.Save(f.Path("b.tpz"));
    EXPECT_EQ(f.window->RenderCount(), 3);
    EXPECT_EQ(f.window->CacheKind().Mode, 2);

    // A preview records its own kind: after a preview for the transparent GIF, a picture group
    // does not take the cut pieces.
    f.Choose("单选框_GIF");
    f.window->PreviewOpened = [](PreviewWindow&) {
    };
    f.window->PreviewButtonClicked();
    EXPECT_EQ(f.window->CacheKind().Mode, 1);
    EXPECT_EQ(f.window->RenderCount(), 4);
    f.Choose("单选框_图片组");
    f.Save(f.Path("c.tpz"));
    EXPECT_EQ(f.window->RenderCount(), 5);
    EXPECT_EQ(platform::ReadWholeFile(f.Path("c.tpz")), platform::ReadWholeFile(f.Path("a.tpz")));
}

TEST(GenerateWindow, SaveWhileSavingIsIgnoredAndTheWriterKeepsItsFrames) {
    WindowFixture f;
    f.ui.fileDialogAnswers.push_back(f.Path("first.gif"));
    f.window->SaveButtonClicked();
    // The writer runs (or has finished without being heard yet): the window waits for it.
    EXPECT_EQ(f.Caption(), QStringLiteral("保存中……"));
    EXPECT_FALSE(f.window->SaveButton()->isEnabled());
    EXPECT_FALSE(f.window->PreviewButton()->isEnabled());
    EXPECT_FALSE(f.window->TransparentBox()->isEnabled());
    EXPECT_FALSE(f.window->Radio(QStringLiteral("单选框_图片组"))->isEnabled());
    f.ui.fileDialogAnswers.push_back(f.Path("second.gif"));
    f.window->SaveButtonClicked();
    f.window->PreviewButtonClicked();
    // Even a cache dropped under it leaves the writer its snapshot.
    f.window->ResetFrameCache();
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_EQ(f.ui.fileDialogs.size(), 1u);
    EXPECT_FALSE(QFile::exists(f.Path("second.gif")));
    EXPECT_EQ(GifDelays(f.Path("first.gif")).size(), 3);
    EXPECT_TRUE(f.window->SaveButton()->isEnabled());
    EXPECT_TRUE(f.window->TransparentBox()->isEnabled());
}

TEST(GenerateWindow, CancelDuringAWriterStopsItAndSaysNothing) {
    WindowFixture f;
    f.ui.fileDialogAnswers.push_back(f.Path("stopped.tpz"));
    f.Choose("单选框_图片组");
    f.window->SaveButtonClicked();
    f.window->CancelButtonClicked(); // waits for the writer
    EXPECT_FALSE(f.window->WriterRunning());
    EXPECT_TRUE(f.window->Cache().Empty());
    EXPECT_TRUE(f.ui.messages.empty());
}

TEST(GenerateWindow, NothingToSaveSaysSo) {
    WindowFixture f(SmallAnimationDraft(0, false, false));
    f.Save(f.Path("empty.gif"));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("没有可保存的动画"));
    EXPECT_EQ(f.ui.messages[0].flags, 16);
    EXPECT_EQ(f.ui.messages[0].title, QStringLiteral("错误："));
    EXPECT_TRUE(f.ui.fileDialogs.empty());
}

TEST(GenerateWindow, PreviewDeletionsReachTheNextSave) {
    WindowFixture f;
    f.Choose("单选框_图片组");
    f.window->PreviewOpened = [](PreviewWindow& preview) {
        EXPECT_EQ(preview.List()->rowCount(), 3);
        preview.List()->selectRow(1);
        preview.DeleteSelectedFrames();
    };
    f.window->PreviewButtonClicked();
    ASSERT_EQ(f.window->Cache().Count(), 2);
    f.Save(f.Path("two.tpz"));
    EXPECT_EQ(f.window->RenderCount(), 1);
    const std::string bytes = platform::ReadWholeFile(f.Path("two.tpz"));
    EXPECT_EQ(bytes, BuildPictureGroup(f.window->Cache()));
    EXPECT_EQ(bytes.size(), 2 * (8 + f.window->Cache().Entry(1).Picture.size()));
    EXPECT_EQ(f.ui.messages.back().text, QStringLiteral("保存完毕！"));
    EXPECT_TRUE(f.opened.isEmpty()); // pictures are not offered to be opened
}

TEST(GenerateWindow, ProgramExportRendersNothingAndRunsOffscreen) {
    WindowFixture f;
    f.Choose("单选框_exe");
    const QString program = f.Path("anim.exe");
    f.ui.messageAnswers.push_back(platform::IdNo);
    f.Save(program);
    EXPECT_EQ(f.window->RenderCount(), 0);
    EXPECT_EQ(f.ui.fileDialogs[0].filter, QStringLiteral("应用程序(*.exe)|*.exe"));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].flags, 36);
    // The payload holds the document: the stage size and the frame count read back.
    const std::string payload = platform::UnpackBlock(platform::ReadProgramResource(program, 10, 1024));
    const size_t marker = payload.find("$#@*&$");
    ASSERT_NE(marker, std::string::npos);
    EXPECT_EQ(marker + 6, payload.size()); // no sound
    const DraftReadResult read = ReadDraftText(payload.substr(0, marker));
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_EQ(read.Document.Header.Width, 60);
    EXPECT_EQ(read.Document.Header.Height, 40);
    EXPECT_EQ(read.Document.Header.FrameCount, 6);
    // The written program starts and keeps playing without a screen.
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    player.setProcessEnvironment(env);
    player.start(program, {});
    ASSERT_TRUE(player.waitForStarted(10000));
    EXPECT_FALSE(player.waitForFinished(1500));
    EXPECT_EQ(player.state(), QProcess::Running);
    player.kill();
    player.waitForFinished(10000);
}

TEST(GenerateWindow, ProgramSoundComesFromTheChoiceOrAStillExistingRecording) {
    QTemporaryDir dir;
    const QString recorded = dir.filePath(QStringLiteral("rec.wav"));
    ASSERT_TRUE(platform::WriteWholeFile(recorded, "RIFF"));
    platform::FakeUiServices ui;
    // Not ticked: the recording, while its file exists.
    EXPECT_EQ(ChooseProgramSound(false, recorded, ui), recorded);
    EXPECT_EQ(ChooseProgramSound(false, dir.filePath(QStringLiteral("gone.wav")), ui), QString());
    EXPECT_EQ(ChooseProgramSound(false, QString(), ui), QString());
    EXPECT_TRUE(ui.fileDialogs.empty());
    // Ticked: the user's choice; a cancelled choice gives no sound, not the recording's.
    ui.fileDialogAnswers = {dir.filePath(QStringLiteral("song.Mp3")), QString()};
    EXPECT_EQ(ChooseProgramSound(true, recorded, ui), dir.filePath(QStringLiteral("song.Mp3")));
    EXPECT_EQ(ui.fileDialogs.back().title, QStringLiteral("选择声音文件"));
    EXPECT_EQ(ui.fileDialogs.back().filter, QStringLiteral("声音文件(*.mp3;*.wav)|*.mp3;*.wav"));
    EXPECT_EQ(ui.fileDialogs.back().kind, 0);
    EXPECT_EQ(ChooseProgramSound(true, recorded, ui), QString());
}

TEST(GenerateWindow, SavesAVideoOfEveryFrameWithTheRecordingsSound) {
    WindowFixture f;
    const std::string samples(8000, '\x11'); // 0.5 s of 8 kHz mono 16-bit
    const QString recorded = f.Path("rec.wav");
    ASSERT_TRUE(platform::WriteWholeFile(recorded, platform::WavFileBytes(samples, 8000, 1, 16)));
    f.state.RecordedSound = recorded;
    f.Choose("单选框_avi");
    EXPECT_TRUE(f.window->NewSoundBox()->isEnabled());
    const QString video = f.Path("anim.avi");
    f.ui.messageAnswers.push_back(platform::IdNo);
    f.Save(video);
    EXPECT_EQ(f.window->Cache().Count(), 6); // one entry per frame, nothing merged
    EXPECT_EQ(f.ui.fileDialogs[0].filter, QStringLiteral("AVI视频(*.avi)|*.avi"));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].flags, 36);
    std::string avi = platform::ReadWholeFile(video);
    EXPECT_EQ(avi.substr(0, 4), "RIFF");
    EXPECT_NE(avi.find("01wb"), std::string::npos);
    EXPECT_NE(avi.find(samples.substr(0, 800)), std::string::npos);

    // 添加新配音 ticked and its dialog cancelled: no sound, although the recording is there.
    f.window->NewSoundBox()->setChecked(true);
    f.ui.fileDialogAnswers = {video, QString()};
    f.ui.messageAnswers.push_back(platform::IdNo);
    f.window->SaveButtonClicked();
    ASSERT_TRUE(f.WaitIdle());
    ASSERT_EQ(f.ui.fileDialogs.size(), 3u);
    EXPECT_EQ(f.ui.fileDialogs[2].title, QStringLiteral("选择声音文件"));
    avi = platform::ReadWholeFile(video);
    EXPECT_EQ(avi.find("01wb"), std::string::npos);
    EXPECT_EQ(f.window->RenderCount(), 1); // the cache of the first save served again
}

TEST(GenerateWindow, SavesAnSwfOfTheMergedFramesWithTheRecordedSound) {
    WindowFixture f;
    f.Choose("单选框_SWF");
    EXPECT_TRUE(f.window->Radio(QStringLiteral("单选框_SWF"))->isEnabled());
    EXPECT_TRUE(f.window->NewSoundBox()->isEnabled());
    f.state.RecordedSound = f.Path("rec.wav");
    ASSERT_TRUE(platform::WriteWholeFile(
        f.state.RecordedSound, platform::WavFileBytes(std::string(4410, '\0'), platform::kRecordSampleRate)));
    const QString path = f.Path("anim.swf");
    f.ui.messageAnswers.push_back(platform::IdNo);
    f.Save(path);
    ASSERT_EQ(f.ui.fileDialogs.size(), 1u);
    EXPECT_EQ(f.ui.fileDialogs[0].filter, QStringLiteral("SWF视频(*.swf)|*.swf"));
    EXPECT_EQ(f.ui.fileDialogs[0].defaultExtension, QStringLiteral("swf"));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].flags, 36); // the open-file question
    // Six frames at 10 fps that pair up: three pictures of two frames each, and the recording.
    const QJsonObject movie = Walk(path);
    EXPECT_EQ(movie["rate"].toDouble(), 10.0);
    EXPECT_EQ(movie["width"].toInt(), 60);
    EXPECT_EQ(Ints(movie["frames_per_picture"]), (std::vector<int>{2, 2, 2}));
    ASSERT_EQ(movie["sounds"].toArray().size(), 1);
    EXPECT_EQ(movie["sounds"].toArray()[0].toObject()["samples"].toInt(), 2205);
    if (HaveFfmpeg()) {
        // The green box shows in the second picture only; the red one in all.
        const std::vector<QImage> pictures = DecodePictures(path, 60, 40);
        ASSERT_EQ(pictures.size(), 3u);
        EXPECT_EQ(pictures[0].pixel(35, 15), qRgb(255, 255, 255));
        EXPECT_EQ(pictures[1].pixel(35, 15), qRgb(0, 255, 0));
        for (const QImage& p : pictures) {
            EXPECT_EQ(p.pixel(15, 15), qRgb(255, 0, 0));
        }
    }
    // No intermediate picture is left in the work folder.
    EXPECT_TRUE(QDir(platform::RunFolder() + QStringLiteral("/lsml"))
                    .entryList({QStringLiteral("*.png")}, QDir::Files)
                    .isEmpty());
}

TEST(GenerateWindow, ADraftHoldingTheMarkerIsRefused) {
    WindowFixture f;
    f.state.Element(1).Name = "box $#@*&$ one";
    f.Choose("单选框_exe");
    f.Save(f.Path("cut.exe"));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, MarkerInDraftMessage());
    EXPECT_EQ(f.ui.messages[0].flags, 16);
    EXPECT_FALSE(QFile::exists(f.Path("cut.exe")));
}

TEST(GenerateWindow, TransferPastesEveryFrameIntoTheEditor) {
    WindowFixture f;
    f.Choose("单选框_至PS");
    // No editor running.
    f.window->SaveButtonClicked();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("请先打开PS窗口再使用此功能"));
    EXPECT_EQ(f.ui.messages[0].title, QStringLiteral("错误："));
    EXPECT_EQ(f.editor.asked, (QStringList{QStringLiteral("ImageReady.exe"), QStringLiteral("Photoshop.exe"),
                                           QStringLiteral("PhotoshopCS5.EXE")}));
    EXPECT_TRUE(f.ui.fileDialogs.empty());
    // Both running: ImageReady is chosen; a cancelled speed pastes nothing.
    f.editor.running = QStringList{QStringLiteral("Photoshop.exe"), QStringLiteral("ImageReady.exe")};
    f.ui.inputAnswers = {QStringLiteral("x")};
    f.ui.inputAccepted = {false};
    f.window->SaveButtonClicked();
    EXPECT_EQ(f.editor.pastes, 0);
    f.ui.inputAnswers = {QStringLiteral("30")};
    f.ui.inputAccepted = {true};
    f.window->SaveButtonClicked();
    EXPECT_EQ(f.ui.inputs.back().initial, QStringLiteral("200"));
    EXPECT_EQ(f.editor.pastes, 3);
    ASSERT_EQ(f.editor.clipboard.size(), 3u);
    EXPECT_EQ(f.editor.clipboard[1], f.window->Cache().Entry(2).Picture);
    EXPECT_EQ(f.editor.events.first(), QStringLiteral("editor 101"));
    EXPECT_EQ(f.editor.waits, (std::vector<int>{200, 30, 200, 200, 30, 200, 200, 30, 200}));
    EXPECT_EQ(f.Caption(), QStringLiteral("保存(&S)"));
}

TEST(PreviewWindow, DeletesRowsPlaysOnceAndNeverPastTheEnd) {
    FrameCache cache;
    for (int i = 1; i <= 6; ++i) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(qRgb(i * 40, 0, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        cache.Append({bytes.toStdString(), i * 10, 0, 0});
    }
    platform::FakeUiServices ui;
    PreviewWindow w(cache, ui);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("动画预览"));
    EXPECT_EQ(w.ShownEntry(), 1);
    // Nothing selected: only the message.
    w.List()->clearSelection();
    w.DeleteSelectedFrames();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("请选择要删除的帧"));
    EXPECT_EQ(cache.Count(), 6);

    // Start playing, then delete rows 2 and 4 (0-based): four rows numbered 1 to 4.
    w.PlayClicked();
    EXPECT_EQ(w.PlayButton()->text(), QStringLiteral("停止预览"));
    w.PlayTick();
    EXPECT_EQ(w.ShownEntry(), 1);
    w.List()->clearSelection();
    w.List()->selectionModel()->select(w.List()->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.List()->selectionModel()->select(w.List()->model()->index(4, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.DeleteSelectedFrames();
    ASSERT_EQ(w.List()->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(w.List()->item(row, 0)->text(), QString::number(row + 1));
    }
    EXPECT_EQ(w.List()->item(2, 1)->text(), QStringLiteral("40"));
    ASSERT_EQ(cache.Count(), 4);
    EXPECT_EQ(cache.Entry(3).Delay, 40);
    EXPECT_EQ(cache.Entry(4).Delay, 60);
    // The play took six frames at its start; it stops at the cache's end.
    for (int tick = 0; tick < 3; ++tick) {
        w.PlayTick();
    }
    EXPECT_EQ(w.ShownEntry(), 4);
    EXPECT_EQ(w.PlayTimer()->interval(), 60);
    w.PlayTick();
    EXPECT_FALSE(w.PlayTimer()->isActive());
    EXPECT_EQ(w.PlayButton()->text(), QStringLiteral("开始预览"));
    EXPECT_EQ(w.ShownEntry(), 4);
}

// A delay of 0 stops the preview's timer: the play halts on that frame until 停止预览.
TEST(PreviewWindow, AFrameOfNoDelayHaltsThePlay) {
    FrameCache cache;
    for (const int delay : {10, 0, 10}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(qRgb(delay, 0, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        cache.Append({bytes.toStdString(), delay, 0, 0});
    }
    platform::FakeUiServices ui;
    PreviewWindow w(cache, ui);
    w.PlayButton()->click();
    QElapsedTimer clock;
    clock.start();
    while (w.ShownEntry() < 2 && clock.elapsed() < 3000) {
        QTest::qWait(5);
    }
    ASSERT_EQ(w.ShownEntry(), 2);
    EXPECT_FALSE(w.PlayTimer()->isActive());
    QTest::qWait(100);
    EXPECT_EQ(w.ShownEntry(), 2);
    EXPECT_EQ(w.PlayButton()->text(), QStringLiteral("停止预览"));
    w.PlayButton()->click();
    EXPECT_EQ(w.PlayButton()->text(), QStringLiteral("开始预览"));
}

TEST(PreviewWindow, AnEmptyCacheStopsAtTheFirstTick) {
    FrameCache cache;
    platform::FakeUiServices ui;
    PreviewWindow w(cache, ui);
    EXPECT_EQ(w.List()->rowCount(), 0);
    w.PlayClicked();
    w.PlayTick();
    EXPECT_EQ(w.PlayButton()->text(), QStringLiteral("开始预览"));
    EXPECT_EQ(w.ShownEntry(), 0);
}
