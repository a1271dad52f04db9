// What a text box takes, the stage draws: a text element made from more than a mebibyte pasted
// into the stage's text box, or given a text past a line edit's usual 32767 characters in the
// property pane, shows its ink in its rectangle. The drawing once refused texts longer than 2^20
// UTF-16 units (the element was made and drew nothing), and the pane's 文本 box cut what it held
// at 32767 characters, which Enter then stored. Driven through the real window.
#include "mainwindow/main_window.h"

#include "mainwindow/panels/property_panel.h"
#include "mainwindow/stage/board_stage_host.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "platform/ui/fake_ui_services.h"
#include "support/long_paste.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

QString Words(qsizetype length) {
    return QStringLiteral("quick brown fox jumps ").repeated(length / 22 + 1).left(length);
}

struct TextWindow {
    TextWindow() {
        window = std::make_unique<MainWindow>(TestWindowServices(
            ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")), 1600, 1200));
        window->show();
        drawTimer.Fire();
    }
    DesignerState& S() { return window->State(); }
    QPoint At(int x, int y) { return {x + S().CanvasSettings.OriginX, y + S().CanvasSettings.OriginY}; }

    // Drags a box with the text tool, pastes `text` into it, types one letter more and commits
    // with Ctrl+Enter; the element made.
    int MakeText(QPoint from, QPoint to, const QString& text) {
        window->DrawingTools().ToolBox(KindText)->click();
        QTest::mousePress(window->Stage(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(window->Stage(), to);
        QTest::mouseRelease(window->Stage(), Qt::LeftButton, Qt::NoModifier, to);
        TextEntryBox* box = window->StageHost().TextBox();
        EXPECT_TRUE(box != nullptr && box->isVisible());
        if (box == nullptr) {
            return 0;
        }
        const PasteWork paste = PasteCounted(box, text);
        EXPECT_EQ(paste.held, text.size());
        QTest::keyClick(box, Qt::Key_Z);
        QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyRelease(box, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(box->isVisible());
        drawTimer.Fire();
        return static_cast<int>(S().ElementList.size());
    }

    // Clicks the element's ink with the select tool; the property pane's 文本 box, shown.
    platform::LongLineEdit* SelectInPane(int n) {
        const std::optional<QPoint> ink = InkIn(RectOf(n));
        EXPECT_TRUE(ink.has_value());
        if (!ink) {
            return nullptr;
        }
        window->DrawingTools().ToolBox(kSelectTool)->click();
        QTest::mouseClick(window->Stage(), Qt::LeftButton, Qt::NoModifier, *ink);
        EXPECT_TRUE(!S().SelectionList.empty() && S().SelectionList.front() == n);
        platform::LongLineEdit* box = window->Properties()->LongBox(PropertyControl::Text);
        EXPECT_TRUE(box != nullptr && box->isVisibleTo(window.get()));
        return box;
    }

    // The element's rectangle on the board.
    QRect RectOf(int n) {
        const FrameState& s = S().Element(n).States.front();
        return {At(s.Left, s.Top), QSize(s.Width, s.Height)};
    }

    // The first dark pixel the board shows inside `rect`, if any.
    std::optional<QPoint> InkIn(const QRect& rect) {
        const QImage shown = window->Stage()->ShownFrame();
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (shown.rect().contains(x, y) && qGray(shown.pixel(x, y)) < 96) {
                    return QPoint(x, y);
                }
            }
        }
        return std::nullopt;
    }

    QTemporaryDir dir;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST(LongTextElement, AMebibytePastedIntoTheStagesBoxAndOneMoreLetterIsDrawn) {
    TextWindow w;
    const QString text = Words(qsizetype{1} << 20);
    const int n = w.MakeText(w.At(30, 20), w.At(230, 120), text);
    ASSERT_GE(n, 1);
    const ElementRecord& e = w.S().Element(n);
    ASSERT_EQ(e.Kind, KindText);
    EXPECT_EQ(e.Text.Text.size(), static_cast<size_t>(text.size() + 1));
    const QRect rect = w.RectOf(n);
    EXPECT_TRUE(w.InkIn(rect).has_value()) << "no ink in the text's rectangle";
    // The lines begin as the text does.
    EXPECT_TRUE(w.InkIn(QRect(rect.topLeft(), QSize(rect.width(), 20))).has_value());
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST(LongTextElement, ThePropertyPanesTextBoxHoldsAndStoresATextPast32767Characters) {
    TextWindow w;
    const int n = w.MakeText(w.At(30, 20), w.At(230, 120), QStringLiteral("ab"));
    ASSERT_GE(n, 1);
    platform::LongLineEdit* box = w.SelectInPane(n);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("abz"));

    // A paste replacing the text, stored with Enter.
    const QString text = QStringLiteral("x") + Words(40000);
    box->setFocus();
    box->selectAll();
    QGuiApplication::clipboard()->setText(text);
    PressCtrlV(box);
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(box->text().size(), text.size());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(w.S().Element(n).Text.Text.size(), static_cast<size_t>(text.size()));
    w.drawTimer.Fire();
    EXPECT_TRUE(w.InkIn(w.RectOf(n)).has_value());

    // Shown again whole when the element is chosen anew.
    box->clear();
    w.window->Properties()->SelectionChanged();
    EXPECT_EQ(box->text().size(), text.size());
    EXPECT_TRUE(w.ui.messages.empty());
}

// The keys the 文本 box edits with are its own while it has the focus: Del, Ctrl+C and Ctrl+Z are
// also the window's shortcuts for the selected element.
TEST(LongTextElement, ThePanesTextBoxKeepsItsEditingKeysFromTheWindowsShortcuts) {
    TextWindow w;
    const int n = w.MakeText(w.At(30, 20), w.At(230, 120), QStringLiteral("ab"));
    ASSERT_GE(n, 1);
    platform::LongLineEdit* box = w.SelectInPane(n);
    ASSERT_NE(box, nullptr);
    const size_t elements = w.S().ElementList.size();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QStringLiteral("bz"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bz"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("abz"));
    EXPECT_EQ(w.S().ElementList.size(), elements);
    EXPECT_TRUE(w.S().IsLiveElement(n));
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(w.ui.messages.empty());
}

// End, a letter and Enter in the pane's 文本 box holding the mebibyte of a committed text: each lays
// out what the box shows, and Enter stores the text whole. A line edit laid the whole text out for
// each (seconds of the window's thread), and Enter on the unchanged text set it again.
TEST(LongTextElement, EndALetterAndEnterInThePanesTextBoxLayOutWhatShows) {
    TextWindow w;
    const QString text = Words(qsizetype{1} << 20);
    const int n = w.MakeText(w.At(30, 20), w.At(230, 120), text);
    ASSERT_GE(n, 1);
    platform::LongLineEdit* box = w.SelectInPane(n);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->text().size(), text.size() + 1);
    box->setFocus();
    QApplication::processEvents();

    const long long before = box->CharactersLaidOut();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Q);
    QApplication::processEvents();
    const long long typed = box->CharactersLaidOut() - before;
    QTest::keyClick(box, Qt::Key_Return);
    w.drawTimer.Fire();
    QApplication::processEvents();
    // Enter once more on the unchanged text.
    QTest::keyClick(box, Qt::Key_Return);
    w.drawTimer.Fire();
    QApplication::processEvents();
    const long long entered = box->CharactersLaidOut() - before - typed;

    EXPECT_LT(typed, 8 * 1024);
    EXPECT_LT(entered, 8 * 1024);
    const std::string& stored = w.S().Element(n).Text.Text;
    ASSERT_EQ(stored.size(), static_cast<size_t>(text.size() + 2));
    EXPECT_EQ(stored.substr(stored.size() - 2), "zq");
    EXPECT_EQ(box->text().size(), text.size() + 2);
    EXPECT_TRUE(w.InkIn(w.RectOf(n)).has_value());
    EXPECT_TRUE(w.ui.messages.empty());
}
