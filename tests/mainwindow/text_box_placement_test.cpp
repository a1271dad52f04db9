// What is typed into the in-place text box lands where the box shows it: after Ctrl+Enter the
// stage draws the text at the same place, at the same size and with the same line pitch. Driven
// through the real window: the font box, the size box, a drag on the board, keys in the box.
#include "mainwindow/main_window.h"

#include "mainwindow/panels/tool_panel.h"
#include "mainwindow/stage/board_stage_host.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "platform/gdiplus/font_aliases.h"
#include "platform/ui/fake_ui_services.h"
#include "support/designer_window.h"
#include "support/test_fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

struct TextWindow : DesignerWindow {
    QPoint At(int x, int y) { return {x + S().CanvasSettings.OriginX, y + S().CanvasSettings.OriginY}; }
};

// One line of ink: the rows it spans and its leftmost column.
struct InkLine {
    int top = 0;
    int bottom = 0;
    int left = 0;
};

std::ostream& operator<<(std::ostream& out, const InkLine& line) {
    return out << "(top " << line.top << ", bottom " << line.bottom << ", left " << line.left << ")";
}

// The lines of dark ink in `area` of `image`, in the image's coordinates: runs of rows with ink,
// apart by at least one row without.
std::vector<InkLine> InkLines(const QImage& image, const QRect& wanted) {
    const QRect area = wanted.intersected(image.rect());
    std::vector<InkLine> lines;
    bool inLine = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int left = -1;
        for (int x = area.left(); x <= area.right() && left < 0; ++x) {
            left = qGray(image.pixel(x, y)) < 128 ? x : -1;
        }
        if (left < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) {
            lines.push_back({y, y, left});
            inLine = true;
        }
        lines.back().bottom = y;
        lines.back().left = std::min(lines.back().left, left);
    }
    return lines;
}

struct PlacementCase {
    const char* face;     // UTF-8
    int size;             // pixels
    bool wrapped = false; // one long line the box wraps into three, in place of three lines
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) {
    return out << c.face << " " << c.size << " px" << (c.wrapped ? " wrapped" : "");
}

class TextBoxPlacement : public testing::TestWithParam<PlacementCase> {};

} // namespace

TEST_P(TextBoxPlacement, TypedTextLandsWhereTheBoxShowedIt) {
    TestFonts installed;
    const PlacementCase& c = GetParam();
    const QString face = QString::fromUtf8(c.face);
    const bool shipped = face.startsWith(QStringLiteral("Ombrix"));
    if (!platform::ResolveFontFamily(face)) {
        ASSERT_FALSE(shipped) << "the test font did not install";
        GTEST_SKIP() << "no installed font stands in for " << c.face << " on this machine";
    }
    TextWindow w;
    w.window->DrawingTools().ToolBox(KindText)->click();
    QLineEdit* faceBox = w.window->FontBox()->lineEdit();
    faceBox->setText(face);
    QTest::keyClick(faceBox, Qt::Key_Return);
    QLineEdit* sizeBox = w.window->Tools()->Box(ToolControl::FontSize);
    ASSERT_NE(sizeBox, nullptr);
    sizeBox->selectAll();
    QTest::keyClicks(sizeBox, QString::number(c.size));
    QTest::keyClick(sizeBox, Qt::Key_Return);
    ASSERT_EQ(w.S().TextInProgress.FontSize, c.size);

    // A box wide and high enough for three lines, typed into as a user types.
    const QPoint from = w.At(30, 10);
    const QPoint to = w.At(30 + 4 * c.size, 10 + 3 * c.size + c.size / 2);
    QTest::mousePress(w.window->Stage(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(w.window->Stage(), to);
    QTest::mouseRelease(w.window->Stage(), Qt::LeftButton, Qt::NoModifier, to);
    auto* box = w.window->findChild<TextEntryBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    // Chinese text comes in as an input method hands it over.
    const QString line = shipped ? QStringLiteral("IH") : QStringLiteral("国口");
    if (c.wrapped) {
        QTest::keyClicks(box, QStringLiteral("IH IH IH IH IH"));
    } else {
        box->insertPlainText(line);
        QTest::keyClick(box, Qt::Key_Return);
        box->insertPlainText(line);
        QTest::keyClick(box, Qt::Key_Return);
        box->insertPlainText(line);
    }

    // The box's own pixels, where they lie on the board; the caret is no ink of the text.
    box->setCursorWidth(0);
    const QRect where = box->geometry();
    const QImage boxPixels = box->grab().toImage();
    std::vector<InkLine> shown = InkLines(boxPixels, boxPixels.rect());
    for (InkLine& l : shown) {
        l.top += where.top();
        l.bottom += where.top();
        l.left += where.left();
    }

    // The caret stands beside the last line's ink.
    const QRect caret = box->cursorRect().translated(where.topLeft());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_LE(caret.top(), shown[2].top);
    EXPECT_GE(caret.bottom(), shown[2].bottom);

    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_FALSE(box->isVisible());
    w.drawTimer.Fire();
    const QImage stage = w.window->Stage()->ShownFrame();
    // The placed text's layout rectangle lies a little left of the box.
    const std::vector<InkLine> drawn = InkLines(stage, where.adjusted(-4, 0, 0, 0));

    ASSERT_EQ(drawn.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message()
                     << "line " << i + 1 << ": shown " << shown[i] << ", drawn " << drawn[i]);
        EXPECT_NEAR(shown[i].left, drawn[i].left, 1);
        EXPECT_NEAR(shown[i].top, drawn[i].top, 1);
        EXPECT_NEAR(shown[i].bottom - shown[i].top, drawn[i].bottom - drawn[i].top, 1);
    }
    EXPECT_NEAR(shown[2].top - shown[0].top, drawn[2].top - drawn[0].top, 1) << "the line pitch";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextBoxPlacement,
                         testing::Values(PlacementCase{"Ombrix Twin", 12}, PlacementCase{"Ombrix Twin", 20},
                                         PlacementCase{"Ombrix Twin", 48}, PlacementCase{"Ombrix Twin", 96},
                                         PlacementCase{"Ombrix Twin", 20, true},
                                         PlacementCase{"Ombrix Gap", 12}, PlacementCase{"Ombrix Gap", 20},
                                         PlacementCase{"Ombrix Gap", 48},
                                         // The start-up face, drawn by whatever stands in for it.
                                         PlacementCase{"宋体", 12}, PlacementCase{"宋体", 20},
                                         PlacementCase{"宋体", 48}, PlacementCase{"宋体", 96}));
