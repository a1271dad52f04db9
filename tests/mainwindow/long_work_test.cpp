// Long work through the main window: importing a GIF animation reports its progress in the
// progress dialog while the window keeps handling its events, and cancelling it leaves the
// document as it was; the progress window is gone before any message of the work shows.
#include "mainwindow/main_window.h"

#include "document/timeline/frame_table.h"
#include "mainwindow/test_window_services.h"
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"
#include "platform/ui/progress/work_progress_dialog.h"
#include "platform/ui/qt_ui_services.h"
#include "support/gif_maker.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

struct LongWorkFixture {
    LongWorkFixture() {
        EXPECT_TRUE(dir.isValid());
        gifPath = dir.filePath(QStringLiteral("walk.gif"));
        EXPECT_TRUE(platform::WriteWholeFile(gifPath, GifOfWholeFrames(40, 200, 150, [](int i, int x, int y) {
                                                 return static_cast<std::uint8_t>((x + y + i) % 64);
                                             })));
        MainWindowServices services =
            TestWindowServices(ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")));
        window = std::make_unique<MainWindow>(services);
        window->show();
    }

    // Runs `command` with `file` as the chosen file while `watch` is called at every turn of the
    // event loop with the progress dialog (once there is one).
    void Run(MainCommand command, const QString& file, const std::function<void(QProgressDialog&)>& watch) {
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&watch] {
            for (QWidget* w : QApplication::allWidgets()) {
                if (auto* dialog = qobject_cast<QProgressDialog*>(w)) {
                    watch(*dialog);
                }
            }
        });
        watcher.start();
        ui.fileDialogAnswers = {file};
        window->MenuAction(command)->trigger();
    }

    // 打开GIF动画 on walk.gif.
    void Import(const std::function<void(QProgressDialog&)>& watch) {
        Run(MainCommand::OpenGif, gifPath, watch);
    }

    int LivePictures() {
        int n = 0;
        for (int i = 1; i <= static_cast<int>(window->State().ElementList.size()); ++i) {
            n += window->State().IsLiveElement(i) && window->State().Element(i).Kind == KindPicture;
        }
        return n;
    }

    QTemporaryDir dir;
    QString gifPath;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    std::unique_ptr<MainWindow> window;
};

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

TEST(LongWork, GifImportReportsProgressAndTheWindowKeepsRepainting) {
    LongWorkFixture f;
    PaintCounter counter;
    f.window->installEventFilter(&counter);
    std::vector<int> values;
    f.Import([&](QProgressDialog& dialog) {
        values.push_back(dialog.value());
        f.window->update(); // something asks the window to repaint while the import runs
    });
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(f.LivePictures(), 40);
    // Reported every few milliseconds while the work runs aside, and once as it ends.
    ASSERT_GE(values.size(), 2u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GE(values.back(), 900); // of 1000
    EXPECT_GT(counter.paints, 0);
    // The dialog goes with the work.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) != nullptr && w->isVisible());
    }
}

TEST(LongWork, CancelledGifImportLeavesTheDocumentAsItWas) {
    LongWorkFixture f;
    f.Import([](QProgressDialog&) {}); // a first import, so there is something to keep
    ASSERT_EQ(f.LivePictures(), 40);
    const DesignerState& s = f.window->State();
    const size_t elements = s.ElementList.size();
    const std::vector<int> undo = s.UndoList;
    const int frames = UsedFrameCount(s);
    const int current = s.CurrentFrame;

    bool cancelled = false;
    f.Import([&cancelled](QProgressDialog& dialog) {
        if (!cancelled && dialog.value() >= 500) { // half-way through
            dialog.cancel();
            cancelled = true;
        }
    });
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(f.LivePictures(), 40);
    EXPECT_EQ(s.ElementList.size(), elements);
    EXPECT_EQ(s.UndoList, undo);
    EXPECT_EQ(UsedFrameCount(s), frames);
    EXPECT_EQ(s.CurrentFrame, current);
}

TEST(LongWork, DraftSaveAndOpenCanBeCancelledAndOtherwiseGoThrough) {
    LongWorkFixture f;
    f.Import([](QProgressDialog&) {});
    ASSERT_EQ(f.LivePictures(), 40);
    const QString draft = f.dir.filePath(QStringLiteral("walk.dcg"));
    const auto cancelAtOnce = [](QProgressDialog& dialog) {
        dialog.cancel();
    };
    const auto run = [&f](MainCommand command, const QString& file,
                          const std::function<void(QProgressDialog&)>& watch) {
        f.Run(command, file, watch);
    };

    // A cancelled save writes nothing and says nothing.
    run(MainCommand::SaveDraft, draft, cancelAtOnce);
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_FALSE(QFile::exists(draft));
    run(MainCommand::SaveDraft, draft, [](QProgressDialog&) {});
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("保存成功！"));
    const std::string saved = platform::ReadWholeFile(draft);
    ASSERT_FALSE(saved.empty());

    // A cancelled save over that file leaves it as it was.
    f.Import([](QProgressDialog&) {});
    ASSERT_EQ(f.LivePictures(), 80);
    run(MainCommand::SaveDraft, draft, cancelAtOnce);
    EXPECT_EQ(platform::ReadWholeFile(draft), saved);

    // A cancelled open keeps the document; an open that goes through replaces it.
    const DesignerState& s = f.window->State();
    const size_t elements = s.ElementList.size();
    const std::vector<int> undo = s.UndoList;
    // The changed document is dropped only after the question, answered 否 here.
    f.ui.messageAnswers = {platform::IdNo, platform::IdNo};
    run(MainCommand::OpenDraft, draft, cancelAtOnce);
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[1].text, QStringLiteral("当前动画已修改，是否保存？"));
    EXPECT_EQ(f.LivePictures(), 80);
    EXPECT_EQ(s.ElementList.size(), elements);
    EXPECT_EQ(s.UndoList, undo);
    run(MainCommand::OpenDraft, draft, [](QProgressDialog&) {});
    EXPECT_EQ(f.ui.messages.size(), 3u);
    EXPECT_EQ(f.LivePictures(), 40);
}

// 是 at the close's question saves as 保存草稿 does: under the progress window, the window's
// events turning meanwhile, and the window closes once the file is written.
TEST(LongWork, TheClosesSaveRunsUnderTheProgressWindow) {
    LongWorkFixture f;
    f.Import([](QProgressDialog&) {});
    ASSERT_EQ(f.LivePictures(), 40);
    const QString draft = f.dir.filePath(QStringLiteral("closing.dcg"));
    f.ui.messageAnswers = {platform::IdYes};
    f.ui.fileDialogAnswers = {draft};
    bool progressDuringSave = false;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::allWidgets()) {
            if (qobject_cast<QProgressDialog*>(w) != nullptr &&
                w->windowTitle() == QStringLiteral("正在保存草稿……")) {
                progressDuringSave = true;
            }
        }
    });
    watcher.start();
    EXPECT_TRUE(f.window->close());
    EXPECT_TRUE(progressDuringSave);
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("当前动画已修改，是否保存？"));
    EXPECT_EQ(f.ui.messages[1].text, QStringLiteral("保存成功！"));
    EXPECT_FALSE(platform::ReadWholeFile(draft).empty());
}

// The progress window of a work that lasts (shown here at once) steps aside before the work's
// message, whether the work succeeded, failed or was answered with a question.
TEST(LongWork, TheProgressWindowIsGoneBeforeTheWorksMessage) {
    LongWorkFixture f;
    const auto showAtOnce = [](QProgressDialog& dialog) {
        if (!dialog.wasCanceled())
            dialog.show();
    };
    const QString draft = f.dir.filePath(QStringLiteral("walk.dcg"));
    const QString notADraft = f.dir.filePath(QStringLiteral("note.dcg"));
    ASSERT_TRUE(platform::WriteWholeFile(notADraft, "a note, not a draft"));
    const QString notAGif = f.dir.filePath(QStringLiteral("note.gif"));
    ASSERT_TRUE(platform::WriteWholeFile(notAGif, "GIF89a"));
    struct Case {
        MainCommand command;
        QString file;
        QString message;
    };
    const Case cases[] = {
        {MainCommand::SaveDraft, draft, QStringLiteral("保存成功！")},
        {MainCommand::OpenDraft, notADraft, QStringLiteral("草稿文件读入错误")},
        {MainCommand::OpenGif, notAGif, QStringLiteral("打开失败！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        f.ui.messages.clear();
        bool progressShown = false;
        f.Run(c.command, c.file, [&](QProgressDialog& dialog) {
            showAtOnce(dialog);
            progressShown = progressShown || dialog.isVisible();
        });
        EXPECT_TRUE(progressShown);
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].text, c.message);
        EXPECT_FALSE(f.ui.messages[0].progressShown);
    }
}

namespace {

// Real message boxes; the file dialog answers from a script.
class RealMessages : public platform::QtUiServices {
public:
    QString chosen;

protected:
    bool ShowFileDialogBox() override {
        FileDialog().fileName = chosen;
        return !chosen.isEmpty();
    }
};

} // namespace

// Through the real message box: while "保存成功！" waits for 确定, no progress window is on
// screen, not even once the work would have lasted long enough to bring one up.
TEST(LongWork, NoProgressWindowComesUpOverTheRealMessageBox) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RealMessages ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    MainWindowServices services =
        TestWindowServices(ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")));
    MainWindow window(services);
    ui.SetParent(&window);
    window.show();
    ui.chosen = dir.filePath(QStringLiteral("film.dcg"));

    QString shownText;
    bool progressOverTheBox = false;
    QElapsedTimer sinceTheBox;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<QMessageBox*>(w);
                candidate != nullptr && candidate->isVisible())
                box = candidate;
            if (qobject_cast<QProgressDialog*>(w) != nullptr && w->isVisible() && sinceTheBox.isValid())
                progressOverTheBox = true;
        }
        if (box == nullptr)
            return;
        if (!sinceTheBox.isValid()) {
            sinceTheBox.start();
            shownText = box->text();
        }
        // Longer than a work must last for its progress window to appear.
        if (sinceTheBox.elapsed() > 2 * platform::WorkProgressDialog::kShowAfterMs)
            box->button(QMessageBox::Ok)->click();
    });
    watcher.start();
    window.MenuAction(MainCommand::SaveDraft)->trigger();
    watcher.stop();
    EXPECT_EQ(shownText, QStringLiteral("保存成功！"));
    EXPECT_FALSE(progressOverTheBox);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("film.dcg"))));
}
