// Unsaved work in the real window: every road that changes the document counts, and closing,
// opening another draft and 全部删除 ask whether to save a changed document; save, discard and
// cancel each do what they say, and a save that does not happen keeps everything.
#include "mainwindow/main_window.h"

#include "document/elements/element_slots.h"
#include "document/timeline/frame_table.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/ui/fake_ui_services.h"
#include "support/designer_window.h"
#include "support/test_pictures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Writes a packed copy of the two-rectangle test draft into the window's folder, so OpenDraft
// always has that file to bring in.
struct GuardWindow : DesignerWindow {
    GuardWindow() {
        // The draft another open brings in: two rectangles on three frames.
        const std::string text =
            platform::ReadWholeFile(QStringLiteral(OMBRIX_TEST_DATA "/mainwindow/two_rectangles.txt"));
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(platform::WriteWholeFile(OtherDraft(), platform::PackBlock(text)));
    }
    QString OtherDraft() const { return dir.filePath(QStringLiteral("other.dcg")); }
    QString SavedDraft() const { return dir.filePath(QStringLiteral("saved.dcg")); }
    // Counts only live elements. Element numbers run from 1 to the list size, and released slots
    // stay in the list, so the size alone overcounts after an undo.
    int LiveCount() {
        int n = 0;
        for (int i = 1; i <= static_cast<int>(S().ElementList.size()); ++i) {
            n += S().IsLiveElement(i) ? 1 : 0;
        }
        return n;
    }
    // The work of the tests below: one more frame and a picture, as the tool windows add one.
    void ChangeDocument() {
        // Leaves two frames and one live picture, the state checked when a road does not go on.
        W().MenuAction(MainCommand::AddFrame)->trigger();
        CreateElement(S(), {SolidPngBytes(QColor(Qt::red), 8, 6)});
        ASSERT_TRUE(W().HasUnsavedChanges());
    }
    // Scans every message the fake UI recorded, so the save question counts wherever it appears.
    bool Asked() const {
        for (const auto& m : ui.messages) {
            if (m.text == QString::fromUtf8(kSaveChangesQuestion)) {
                return true;
            }
        }
        return false;
    }
};

enum class Road { Close, OpenDraft, DeleteAll };
enum class Answer { Save, SaveDialogCancelled, SaveFails, Discard, Cancel };

// Names serve only as trace labels.
const char* Name(Road road) {
    switch (road) {
    case Road::Close:
        return "close";
    case Road::OpenDraft:
        return "open draft";
    case Road::DeleteAll:
        return "delete all";
    }
    return "";
}

const char* Name(Answer answer) {
    switch (answer) {
    case Answer::Save:
        return "save";
    case Answer::SaveDialogCancelled:
        return "save, dialog cancelled";
    case Answer::SaveFails:
        return "save fails";
    case Answer::Discard:
        return "discard";
    case Answer::Cancel:
        return "cancel";
    }
    return "";
}

// Runs `road`; true when the window went on (closed, opened, cleared).
bool Take(GuardWindow& g, Road road) {
    // Close reports whether the window accepted closing. OpenDraft goes on only if the other
    // draft's two rectangles and three frames are loaded. DeleteAll goes on only if no live
    // element and a single frame remain.
    switch (road) {
    case Road::Close:
        return g.W().close();
    case Road::OpenDraft:
        g.W().MenuAction(MainCommand::OpenDraft)->trigger();
        return g.LiveCount() == 2 && UsedFrameCount(g.S()) == 3;
    case Road::DeleteAll:
        g.W().MenuAction(MainCommand::DeleteAllFrames)->trigger();
        return g.LiveCount() == 0 && UsedFrameCount(g.S()) == 1;
    }
    return false;
}

} // namespace

TEST(UnsavedWork, EveryRoadThatChangesTheDocumentCounts) {
    // Each road runs on a fresh window, so one case's change cannot mark the next.
    const std::vector<std::pair<const char*, std::function<void(GuardWindow&)>>> roads = {
        {"a menu command",
         [](GuardWindow& g) {
             g.W().MenuAction(MainCommand::AddFrame)->trigger();
         }},
        {"a tool window's new element",
         [](GuardWindow& g) {
             CreateElement(g.S(), {SolidPngBytes(QColor(Qt::blue), 4, 4)});
         }},
        {"a shape drawn on the stage",
         [](GuardWindow& g) {
             // Drags a rectangle from 20,20 to 80,60 past the canvas origin, with a middle move so
             // the stage sees motion before release.
             g.W().DrawingTools().ToolBox(KindRectangle)->click();
             const QPoint origin(g.S().CanvasSettings.OriginX, g.S().CanvasSettings.OriginY);
             QTest::mousePress(g.W().Stage(), Qt::LeftButton, {}, origin + QPoint(20, 20));
             QTest::mouseMove(g.W().Stage(), origin + QPoint(50, 40));
             QTest::mouseMove(g.W().Stage(), origin + QPoint(80, 60));
             QTest::mouseRelease(g.W().Stage(), Qt::LeftButton, {}, origin + QPoint(80, 60));
             ASSERT_EQ(g.LiveCount(), 1);
         }},
        {"the canvas width in the property pane",
         [](GuardWindow& g) {
             // Return commits the typed width, which the assertion confirms reached the document.
             g.W().CanvasWidthBox()->setText(QStringLiteral("320"));
             QTest::keyClick(g.W().CanvasWidthBox(), Qt::Key_Return);
             ASSERT_EQ(g.S().CanvasSettings.Width, 320);
         }},
        {"the frame rate",
         [](GuardWindow& g) {
             // No Enter follows, so changing the edit text alone must mark the document.
             g.W().FrameRateBox()->setEditText(QStringLiteral("12"));
         }},
    };
    for (const auto& [what, change] : roads) {
        SCOPED_TRACE(what);
        GuardWindow g;
        EXPECT_FALSE(g.W().HasUnsavedChanges());
        change(g);
        EXPECT_TRUE(g.W().HasUnsavedChanges());
    }
}

TEST(UnsavedWork, LookingAroundChangesNothing) {
    GuardWindow g;
    // Saving after a change gives a saved document as the baseline, so only what follows can mark
    // it.
    g.W().MenuAction(MainCommand::AddFrame)->trigger();
    g.ui.fileDialogAnswers = {g.SavedDraft()};
    g.W().MenuAction(MainCommand::SaveDraft)->trigger();
    ASSERT_TRUE(QFileInfo::exists(g.SavedDraft()));
    EXPECT_FALSE(g.W().HasUnsavedChanges());
    // Picking a frame, drawing, resizing the window, playing and toggling panes are no work.
    QTest::mouseClick(g.W().TimelineBoard(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(g.S().CurrentFrame, 1);
    g.drawTimer.Fire();
    g.W().resize(900, 700);
    g.W().RunCommand(MainCommand::Play);
    g.playTimer.Fire();
    g.W().RunCommand(MainCommand::Stop);
    // Toggling twice leaves the pane as it was.
    g.W().RunCommand(MainCommand::ToggleToolPane);
    g.W().RunCommand(MainCommand::ToggleToolPane);
    EXPECT_FALSE(g.W().HasUnsavedChanges());
}

TEST(UnsavedWork, AnUnchangedDocumentAsksNothing) {
    for (Road road : {Road::Close, Road::OpenDraft, Road::DeleteAll}) {
        SCOPED_TRACE(Name(road));
        GuardWindow g;
        // The answer lets OpenDraft load the other draft without any question first.
        g.ui.fileDialogAnswers = {g.OtherDraft()};
        EXPECT_TRUE(Take(g, road));
        EXPECT_FALSE(g.Asked());
    }
}

TEST(UnsavedWork, EachAnswerOnEachRoad) {
    struct Case {
        Answer answer;
        bool goesOn;
    };
    const Case cases[] = {
        {Answer::Save, true},       {Answer::SaveDialogCancelled, false},
        {Answer::SaveFails, false}, {Answer::Discard, true},
        {Answer::Cancel, false},
    };
    for (Road road : {Road::Close, Road::OpenDraft, Road::DeleteAll}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(road)) + ", " + Name(c.answer));
            GuardWindow g;
            g.ChangeDocument();
            // The folder does not exist, so a save there fails.
            const QString unwritable = g.dir.filePath(QStringLiteral("no such folder/saved.dcg"));
            switch (c.answer) {
            case Answer::Save:
                g.ui.messageAnswers = {platform::IdYes};
                g.ui.fileDialogAnswers = {g.SavedDraft()};
                break;
            case Answer::SaveDialogCancelled:
                g.ui.messageAnswers = {platform::IdYes};
                // An empty path answers a cancelled save dialog.
                g.ui.fileDialogAnswers = {QString()};
                break;
            case Answer::SaveFails:
                g.ui.messageAnswers = {platform::IdYes};
                g.ui.fileDialogAnswers = {unwritable};
                break;
            case Answer::Discard:
                g.ui.messageAnswers = {platform::IdNo};
                break;
            case Answer::Cancel:
                g.ui.messageAnswers = {platform::IdCancel};
                break;
            }
            // The fake dialog hands out answers in order, so the save path, when present, comes
            // first and the draft to open second. Close and DeleteAll leave the last answer
            // unused.
            g.ui.fileDialogAnswers.push_back(g.OtherDraft()); // the draft to open
            EXPECT_EQ(Take(g, road), c.goesOn);
            ASSERT_FALSE(g.ui.messages.empty());
            EXPECT_EQ(g.ui.messages[0].text, QString::fromUtf8(kSaveChangesQuestion));
            // The question offers yes, no and cancel with the question icon.
            EXPECT_EQ(g.ui.messages[0].flags, platform::MbYesNoCancel | platform::MbIconQuestion);
            // The file exists only when the save went through.
            EXPECT_EQ(QFileInfo::exists(g.SavedDraft()), c.answer == Answer::Save);
            if (c.answer == Answer::Save) {
                // What was saved is the changed document: two frames and the picture.
                const DraftReadResult read = ReadDraftFile(platform::ReadWholeFile(g.SavedDraft()));
                ASSERT_TRUE(read.Ok());
                EXPECT_EQ(read.Document.Header.FrameCount, 2);
                EXPECT_EQ(read.Document.Elements.size(), 1u);
            }
            if (!c.goesOn) {
                // Everything as it was, and still unsaved.
                EXPECT_TRUE(g.W().isVisible());
                EXPECT_EQ(UsedFrameCount(g.S()), 2);
                EXPECT_EQ(g.LiveCount(), 1);
                // The road stopped, so the work is kept and still counts as unsaved.
                EXPECT_TRUE(g.W().HasUnsavedChanges());
            } else if (road != Road::Close) {
                // What the window holds now is in a file, or a fresh document.
                EXPECT_FALSE(g.W().HasUnsavedChanges());
            }
        }
    }
}

TEST(UnsavedWork, DeleteAllWhilePlayingAsksNothingAndKeepsTheDocument) {
    GuardWindow g;
    g.ChangeDocument();
    // While playing, DeleteAllFrames neither asks nor clears: the two frames stay.
    g.W().RunCommand(MainCommand::Play);
    g.W().MenuAction(MainCommand::DeleteAllFrames)->trigger();
    EXPECT_FALSE(g.Asked());
    EXPECT_EQ(UsedFrameCount(g.S()), 2);
}

TEST(UnsavedWork, DraftDialogsAreTitledForWhatTheyDo) {
    GuardWindow g;
    // Another command left its own title on the shared dialog.
    g.ui.FileDialog().title = QStringLiteral("选择声音文件");
    g.ui.fileDialogAnswers = {g.SavedDraft(), g.OtherDraft()};
    g.W().MenuAction(MainCommand::SaveDraft)->trigger();
    g.W().MenuAction(MainCommand::OpenDraft)->trigger();
    ASSERT_EQ(g.ui.fileDialogs.size(), 2u);
    // Kind 1 is the save dialog and kind 0 the open dialog.
    EXPECT_EQ(g.ui.fileDialogs[0].kind, 1);
    EXPECT_EQ(g.ui.fileDialogs[0].title, QStringLiteral("保存"));
    EXPECT_EQ(g.ui.fileDialogs[1].kind, 0);
    EXPECT_EQ(g.ui.fileDialogs[1].title, QStringLiteral("打开"));
}

// A dialog whose command gives it no title says what it does, whatever the last one said:
// 保存图片 after 打开草稿 asks where to save.
TEST(UnsavedWork, AnUntitledFileDialogSaysWhatItDoes) {
    GuardWindow g;
    // No answers are queued, so both dialogs come back cancelled.
    g.W().MenuAction(MainCommand::OpenDraft)->trigger();   // cancelled
    g.W().MenuAction(MainCommand::SavePicture)->trigger(); // cancelled
    ASSERT_EQ(g.ui.fileDialogs.size(), 2u);
    EXPECT_EQ(g.ui.fileDialogs[0].title, QStringLiteral("打开"));
    EXPECT_EQ(g.ui.fileDialogs[1].kind, 1);
    EXPECT_EQ(g.ui.fileDialogs[1].title, QStringLiteral("保存"));
    // The picture save asks for the bmp extension by default.
    EXPECT_EQ(g.ui.fileDialogs[1].defaultExtension, QStringLiteral("bmp"));
}

// An element drawn and then undone leaves a released slot behind; the document is as it was.
// Drawn again and left, it is work.
TEST(UnsavedWork, AShapeDrawnAndUndoneIsNoChange) {
    GuardWindow g;
    const auto draw = [&g] {
        g.W().DrawingTools().ToolBox(KindRectangle)->click();
        const QPoint origin(g.S().CanvasSettings.OriginX, g.S().CanvasSettings.OriginY);
        QTest::mousePress(g.W().Stage(), Qt::LeftButton, {}, origin + QPoint(20, 20));
        QTest::mouseMove(g.W().Stage(), origin + QPoint(50, 40));
        QTest::mouseMove(g.W().Stage(), origin + QPoint(80, 60));
        QTest::mouseRelease(g.W().Stage(), Qt::LeftButton, {}, origin + QPoint(80, 60));
    };
    draw();
    ASSERT_EQ(g.LiveCount(), 1);
    g.W().MenuAction(MainCommand::Undo)->trigger();
    ASSERT_EQ(g.LiveCount(), 0);
    // Undo released the element, so the list keeps its slot while the live count is 0. That slot
    // alone does not count as a change, while drawing again does.
    ASSERT_FALSE(g.S().ElementList.empty()); // the released slot is still there
    EXPECT_FALSE(g.W().HasUnsavedChanges());
    draw();
    ASSERT_EQ(g.LiveCount(), 1);
    EXPECT_TRUE(g.W().HasUnsavedChanges());
}
