// A screenshot hotkey pressed while a draft is saved or opened, in the real window: the watcher's
// timer ticks inside the progress window's and the message's event loops. The picture is never
// lost and never hidden: after a save it is in the document and not in the file, so the document
// counts as unsaved and closing asks; during an open it is added to the opened draft.
#include "mainwindow/main_window.h"

#include "document/draft/draft_files.h"
#include "document/timeline/frame_table.h"
#include "mainwindow/document_guard/document_guard.h"
#include "platform/files/whole_file.h"
#include "platform/hotkeys/fake_key_state_source.h"
#include "platform/packed/packed_block.h"
#include "support/designer_window.h"
#include "tools/capture/fake_screen_source.h"
#include "tools/capture/screenshots.h"

#include <QAction>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int kCtrl = 17;
constexpr int kF9 = 120;

// Scripted dialogs that can act while a message is open, as a user would.
class ActingUi : public platform::FakeUiServices {
public:
    QString actDuring; // the message during which `act` runs
    std::function<void()> act;

protected:
    int ShowMessageBox(const platform::MessageBoxRequest& message) override {
        if (act && message.text == actDuring) {
            std::exchange(act, {})();
        }
        return FakeUiServices::ShowMessageBox(message);
    }
};

// The designer with Ctrl+F9 on a fake keyboard and a fake screen, its watcher ticked by hand.
struct ShotWindow {
    std::shared_ptr<hotkeys::FakeKeyStateSource> keys = std::make_shared<hotkeys::FakeKeyStateSource>();
    ManualTimerService hotkeyTimer;
    int64_t now = 100;
    capture::FakeScreenSource screen{[] {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(0, 200, 0));
        return image;
    }()};
    ActingUi ui;
    bool holdHotkeys = true;
    DesignerWindow d;

    explicit ShotWindow(bool hold = true)
        : holdHotkeys(hold), d(1600, 1200, [this](DesignerWindow& w, MainWindowServices& services) {
              services.Ui = &ui;
              services.Hotkeys.Keys = keys;
              services.Hotkeys.Timer = &hotkeyTimer;
              services.Hotkeys.Clock = [this] {
                  return now;
              };
              services.Hotkeys.Routine = [this, &w](const QString& name) {
                  capture::HotkeyRoutine(w.S(), screen, ui, name);
              };
              if (!holdHotkeys) {
                  services.Hotkeys.MustWait = [] {
                      return false;
                  };
              }
          }) {}

    // The user presses Ctrl+F9 and lets go.
    void PressCtrlF9() {
        keys->Press(kCtrl);
        keys->Press(kF9);
        Tick();
        keys->ReleaseAll();
        Tick();
    }
    void Tick() {
        now += 200;
        hotkeyTimer.Fire();
    }
    // The drawing timer's tick, when it is running, and the stage's paint that follows.
    void DrawStage() {
        if (d.drawTimer.Interval() > 0) {
            d.drawTimer.Fire();
        }
        QCoreApplication::processEvents();
    }
    int Questions() const {
        return static_cast<int>(std::count_if(ui.messages.begin(), ui.messages.end(), [](const auto& m) {
            return m.text == QString::fromUtf8(kSaveChangesQuestion);
        }));
    }
    int Pictures() {
        int n = 0;
        for (const ElementRecord& e : d.S().ElementList) {
            n += e.IsLive() && e.Kind == KindPicture ? 1 : 0;
        }
        return n;
    }
    int Live() {
        int n = 0;
        for (const ElementRecord& e : d.S().ElementList) {
            n += e.IsLive() ? 1 : 0;
        }
        return n;
    }
    bool Asked() const {
        for (const auto& m : ui.messages) {
            if (m.text == QString::fromUtf8(kSaveChangesQuestion)) {
                return true;
            }
        }
        return false;
    }
    // Pictures the draft file at `path` holds.
    static int PicturesInFile(const QString& path) {
        const DraftReadResult read = ReadDraftFile(platform::ReadWholeFile(path));
        EXPECT_TRUE(read.Ok());
        int n = 0;
        for (const ElementRecord& e : read.Document.Elements) {
            n += e.IsLive() && e.Kind == KindPicture ? 1 : 0;
        }
        return n;
    }
};

enum class During { SaveWork, SavedMessage };

TEST(HotkeysDuringWork, AScreenshotDuringASaveLeavesTheDocumentUnsavedAndClosingAsks) {
    struct Case {
        const char* name;
        During during;
        bool hold; // false: the hotkey acts at once, and the saved mark alone must be right
    };
    const Case cases[] = {
        {"during the save's work", During::SaveWork, true},
        {"during 保存成功", During::SavedMessage, true},
        {"during the save's work, not held", During::SaveWork, false},
        {"during 保存成功, not held", During::SavedMessage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShotWindow w(c.hold);
        const QString file = w.d.Path(QStringLiteral("saved.dcg"));
        w.ui.fileDialogAnswers = {file};
        if (c.during == During::SaveWork) {
            // The first event the save's progress window lets through, after its text was taken.
            QTimer::singleShot(0, [&w] { w.PressCtrlF9(); });
        } else {
            w.ui.actDuring = QStringLiteral("保存成功！");
            w.ui.act = [&w] {
                w.PressCtrlF9();
            };
        }
        w.d.W().MenuAction(MainCommand::SaveDraft)->trigger();
        ASSERT_EQ(w.ui.messages.back().text, QStringLiteral("保存成功！"));
        EXPECT_EQ(w.ui.act, nullptr);
        // Held, it is taken at the watcher's first tick once the stage is drawn after the save.
        w.Tick();
        w.DrawStage();
        w.Tick();
        EXPECT_EQ(w.Pictures(), 1);
        EXPECT_EQ(ShotWindow::PicturesInFile(file), 0);
        EXPECT_TRUE(w.d.W().HasUnsavedChanges());

        w.ui.messageAnswers = {platform::IdCancel};
        EXPECT_FALSE(w.d.W().close());
        EXPECT_TRUE(w.Asked());
        EXPECT_EQ(w.Pictures(), 1);
    }
}

TEST(HotkeysDuringWork, AScreenshotWhileADraftIsReadIsAddedToTheOpenedDraft) {
    ShotWindow w;
    const QString draft = w.d.Path(QStringLiteral("other.dcg"));
    const std::string text =
        platform::ReadWholeFile(QStringLiteral(OMBRIX_TEST_DATA "/mainwindow/two_rectangles.txt"));
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(platform::WriteWholeFile(draft, platform::PackBlock(text)));
    w.ui.fileDialogAnswers = {draft};
    QTimer::singleShot(0, [&w] { w.PressCtrlF9(); });
    w.d.W().MenuAction(MainCommand::OpenDraft)->trigger();
    ASSERT_EQ(UsedFrameCount(w.d.S()), 3);
    w.Tick();
    w.DrawStage();
    w.Tick();
    EXPECT_EQ(w.Live(), 3);
    EXPECT_EQ(w.Pictures(), 1);
    EXPECT_TRUE(w.d.W().HasUnsavedChanges());
}

// The screenshot held during an open shows the opened draft, not the progress window over the
// old stage: it waits for the stage to be drawn, and for no progress window to show.
TEST(HotkeysDuringWork, WorkHeldDuringAnOpenWaitsForTheStageToBeDrawnWithoutAProgressWindow) {
    ShotWindow w;
    const QString draft = w.d.Path(QStringLiteral("other.dcg"));
    ASSERT_TRUE(platform::WriteWholeFile(draft, platform::PackBlock(platform::ReadWholeFile(QStringLiteral(
                                                    OMBRIX_TEST_DATA "/mainwindow/two_rectangles.txt")))));
    w.ui.fileDialogAnswers = {draft};
    QTimer::singleShot(0, [&w] { w.PressCtrlF9(); });
    w.d.W().MenuAction(MainCommand::OpenDraft)->trigger();
    ASSERT_EQ(UsedFrameCount(w.d.S()), 3);
    // The opened draft is not drawn yet.
    w.Tick();
    EXPECT_EQ(w.Pictures(), 0);
    // Drawn, but a progress window still shows (its window lingers on the screen).
    QProgressDialog lingering(QStringLiteral("正在打开草稿……"), QStringLiteral("取消"), 0, 10);
    lingering.show();
    w.DrawStage();
    w.Tick();
    EXPECT_EQ(w.Pictures(), 0);
    lingering.hide();
    w.Tick();
    EXPECT_EQ(w.Pictures(), 1);
}

// A screenshot pressed while the close saves is taken once the save is done, and the document it
// changed is asked about again: the program never ends with it held.
TEST(HotkeysDuringWork, AScreenshotDuringTheClosesSaveIsTakenAndTheUserAskedAgain) {
    ShotWindow w;
    w.PressCtrlF9();
    ASSERT_EQ(w.Pictures(), 1);
    const QString file = w.d.Path(QStringLiteral("closing.dcg"));
    w.ui.fileDialogAnswers = {file};
    w.ui.messageAnswers = {platform::IdYes, platform::IdCancel};
    // The drawing timer runs as the real one does.
    QTimer drawing;
    drawing.setInterval(5);
    QObject::connect(&drawing, &QTimer::timeout, [&w] {
        if (w.d.drawTimer.Interval() > 0) {
            w.d.drawTimer.Fire();
        }
    });
    drawing.start();
    QTimer::singleShot(0, [&w] { w.PressCtrlF9(); });
    EXPECT_FALSE(w.d.W().close());
    EXPECT_EQ(w.Questions(), 2);
    EXPECT_EQ(w.Pictures(), 2);
    EXPECT_EQ(ShotWindow::PicturesInFile(file), 1);
    EXPECT_TRUE(w.d.W().isVisible());
}

} // namespace
