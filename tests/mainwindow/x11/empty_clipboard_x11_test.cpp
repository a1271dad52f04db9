// The designer's multi-line text boxes on an X server whose clipboard nobody owns: every way of
// pasting leaves the box as it was and the program goes on.

#include "mainwindow/dialogs/instructions_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/stage/board_stage_host.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "mainwindow/update/auto_update_window.h"
#include "platform/ui/fake_ui_services.h"
#include "support/empty_clipboard.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Draw and play timers here fire only when the test calls Fire, so the single Fire after showing
// is what draws the first frame; the clipboard is checked as unowned once the window is up, since
// every paste below counts on that.
TEST(EmptyClipboardOnX11, TheStageTextBoxPastesNothingAndTheTextIsStillTaken) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    MainWindow window(
        TestWindowServices(ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")), 1600, 1200));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    drawTimer.Fire();
    ASSERT_TRUE(ClipboardOwnedByNobody());

    // Tick 文字 and drag a box on the stage.
    window.DrawingTools().ToolBox(KindText)->click();
    // Both corners are offsets from the canvas origin, so the dragged box is 200 by 60 inside the
    // canvas wherever the stage places it.
    const DesignerState& s = window.State();
    const QPoint from(s.CanvasSettings.OriginX + 40, s.CanvasSettings.OriginY + 30);
    const QPoint to(s.CanvasSettings.OriginX + 240, s.CanvasSettings.OriginY + 90);
    StageWidget* board = window.Stage();
    QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(board, to);
    QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, to);
    // Releasing the drag with the text tool ticked is what opens the host's text box; a null or
    // hidden box means the drag made none.
    TextEntryBox* box = window.StageHost().TextBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());

    // Typing first gives the pastes something to leave alone: after all of them the text must
    // still be exactly ab.
    QTest::keyClicks(box, QStringLiteral("ab"));
    PasteEveryWay(box);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("ab"));
    // The middle button put the cursor where it pressed.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    // With the cursor back at the end, c lands after ab; Ctrl+Return then ends the entry, and the
    // document must hold abc.
    QTest::keyClicks(box, QStringLiteral("c"));
    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    // Element indices run from 1 to the list's size and removed slots are skipped; exactly one
    // live text element must exist, so a paste that made a second element, or none, fails here.
    int texts = 0;
    for (int i = 1; i <= static_cast<int>(s.ElementList.size()); ++i) {
        if (s.IsLiveElement(i) && s.Element(i).Kind == KindText) {
            ++texts;
            EXPECT_EQ(s.Element(i).Text.Text, "abc");
        }
    }
    EXPECT_EQ(texts, 1);
    window.close();
}

// 使用说明 can be typed into; the update notes box is read only.
TEST(EmptyClipboardOnX11, TheInstructionsAndTheUpdateNotesPasteNothing) {
    ASSERT_TRUE(ClipboardOwnedByNobody());
    InstructionsWindow instructions;
    instructions.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&instructions));
    // The shown text is kept as the reference rather than a fixed string, and it must not be empty
    // or the comparison after pasting would prove nothing.
    const QString shown = instructions.TextBox()->toPlainText();
    ASSERT_FALSE(shown.isEmpty());
    PasteEveryWay(instructions.TextBox());
    EXPECT_EQ(instructions.TextBox()->toPlainText(), shown);

    // The notes box is filled from the third argument, so 修正 is what it must still read after
    // every paste.
    AutoUpdateWindow update(nullptr);
    update.AutoUpdaterCreated(QStringLiteral("更新"), QStringLiteral("2.0"), QStringLiteral("修正"));
    update.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&update));
    PasteEveryWay(update.NotesBox());
    EXPECT_EQ(update.NotesBox()->toPlainText(), QStringLiteral("修正"));
}
