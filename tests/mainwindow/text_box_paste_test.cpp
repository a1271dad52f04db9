// A paste into the in-place text box lays each paragraph it brings out once, however long it is.
// The box's layout once made a paragraph's lines again each time it was asked for the
// paragraph's size, tens of times for one paste (at sizes whose padding is not a whole pixel),
// and a run without a break (one letter repeated, a hash) was measured once for every line it
// filled; a megabyte held the designer for minutes. Driven through the real window: the size
// box, a drag on the board, Ctrl+V in the box with the clipboard set.
#include "mainwindow/main_window.h"

#include "mainwindow/panels/tool_panel.h"
#include "mainwindow/stage/board_stage_host.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage/text_box_layout.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "platform/ui/fake_ui_services.h"
#include "support/long_paste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct PasteCase {
    const char* name;
    QString text;
    long paragraphs;
};

QString Words(int length) {
    return QStringLiteral("quick brown fox 国口 ").repeated(length / 20 + 1).left(length);
}

} // namespace

TEST(TextBoxPaste, APasteLaysEachParagraphItBringsOutOnce) {
    QTemporaryDir dir;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    MainWindow window(
        TestWindowServices(ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")), 1600, 1200));
    window.show();
    drawTimer.Fire();
    window.DrawingTools().ToolBox(KindText)->click();
    // 13 pixels: the padding inside the box, a sixth of the size, is no whole pixel.
    QLineEdit* sizeBox = window.Tools()->Box(ToolControl::FontSize);
    ASSERT_NE(sizeBox, nullptr);
    sizeBox->selectAll();
    QTest::keyClicks(sizeBox, QStringLiteral("13"));
    QTest::keyClick(sizeBox, Qt::Key_Return);
    const DesignerState& s = window.State();
    const QPoint from(s.CanvasSettings.OriginX + 30, s.CanvasSettings.OriginY + 10);
    const QPoint to(s.CanvasSettings.OriginX + 230, s.CanvasSettings.OriginY + 110);
    QTest::mousePress(window.Stage(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(window.Stage(), to);
    QTest::mouseRelease(window.Stage(), Qt::LeftButton, Qt::NoModifier, to);
    TextEntryBox* box = window.StageHost().TextBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    const auto* lines = qobject_cast<const TextBoxLayout*>(box->document()->documentLayout());
    ASSERT_NE(lines, nullptr);

    const PasteCase cases[] = {
        {"a paragraph of words", Words(20000), 1},
        {"a megabyte without a break", QString(1 << 20, QLatin1Char('x')), 1},
        {"lines of words", (Words(40) + QLatin1Char('\n')).repeated(500), 501},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PasteWork work = PasteCounted(box, c.text);
        EXPECT_EQ(work.held, c.text.size());
        EXPECT_GE(work.layouts, 1);
        EXPECT_LE(work.layouts, c.paragraphs);
        // A key typed lays its paragraph out once.
        const long typed = lines->BlocksLaidOut();
        QTest::keyClick(box, Qt::Key_A);
        QApplication::processEvents();
        EXPECT_EQ(lines->BlocksLaidOut() - typed, 1);
    }
    box->clear();
    window.close();
}
