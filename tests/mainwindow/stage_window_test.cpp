// Stage editing in the real window: the mouse on the board draws, selects and is undone, the
// tool boxes and F8 choose the tool, and the style controls set the drawing style.
#include "mainwindow/main_window.h"
#include "mainwindow/pane_frame.h"

#include "document/geometry.h"
#include "mainwindow/panels/property_panel.h"
#include "mainwindow/panels/tool_panel.h"
#include "mainwindow/stage/board_stage_host.h"
#include "mainwindow/stage/colour_picker.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "platform/files/whole_file.h"
#include "platform/gdiplus/font_objects.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "support/designer_window.h"
#include "support/drawn_face.h"
#include "support/memory_limit_pictures.h"
#include "support/test_fonts.h"
#include "support/test_pictures.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

#include <cstdlib>
#include <memory>

namespace {

// Helpers on the designer window that drive its stage board with real Qt mouse events. Coordinates
// go through At, and each pixel read goes through Shown, which fires the draw timer first.
struct StageWindow : DesignerWindow {
    StageWidget* Board() { return window->Stage(); }
    // A board point of stage point (x, y).
    QPoint At(int x, int y) { return {x + S().CanvasSettings.OriginX, y + S().CanvasSettings.OriginY}; }
    void ClickTool(int tool) { W().DrawingTools().ToolBox(tool)->click(); }
    // The extra move to the midpoint gives tools that act on mouse moves one point between the
    // press and the release.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QTest::mousePress(Board(), Qt::LeftButton, keys, from);
        QTest::mouseMove(Board(), (from + to) / 2);
        QTest::mouseMove(Board(), to);
        QTest::mouseRelease(Board(), Qt::LeftButton, keys, to);
    }
    // Firing the draw timer first makes the shown frame hold every edit made so far; the alpha
    // byte is masked so results compare as plain 0xRRGGBB.
    QRgb Shown(int x, int y) {
        drawTimer.Fire();
        const QPoint p = At(x, y);
        return Board()->ShownFrame().pixel(p) & 0xFFFFFF;
    }
    // Element numbers run from 1 to the list's size; released slots stay in the list and are
    // skipped by IsLiveElement.
    int LiveCount() {
        int n = 0;
        for (int i = 1; i <= static_cast<int>(S().ElementList.size()); ++i) {
            n += S().IsLiveElement(i) ? 1 : 0;
        }
        return n;
    }
};

} // namespace

// The drag from (40, 30) to (120, 90) must give a 80 by 60 rectangle, and (40, 60) lies on its
// left edge.
TEST(StageWindow, TheMouseDrawsARectangleThatUndoTakesAway) {
    StageWindow w;
    w.ClickTool(KindRectangle);
    EXPECT_EQ(w.S().CurrentTool, KindRectangle);
    EXPECT_TRUE(w.W().DrawingTools().ToolBox(KindRectangle)->isChecked());
    EXPECT_FALSE(w.W().DrawingTools().ToolBox(kSelectTool)->isChecked());
    w.Drag(w.At(40, 30), w.At(120, 90));
    ASSERT_EQ(w.LiveCount(), 1);
    const FrameState& s = w.S().Element(1).States[0];
    EXPECT_EQ(s.Left, 40);
    EXPECT_EQ(s.Top, 30);
    EXPECT_EQ(s.Width, 80);
    EXPECT_EQ(s.Height, 60);
    EXPECT_EQ(w.Shown(40, 60), 0x000000u); // the black outline on the board
    // The default brush type draws no fill, so the inside stays paper white.
    EXPECT_EQ(w.Shown(80, 60), 0xFFFFFFu); // no fill
    // Undo goes through the window's command, so this also checks the menu wiring and the redraw
    // that removes the outline.
    w.W().RunCommand(MainCommand::Undo);
    EXPECT_EQ(w.LiveCount(), 0);
    EXPECT_EQ(w.Shown(40, 60), 0xFFFFFFu);
}

// The pickers start at pen 0, brush 0xFF and second brush 0xFFFFFF, and the pen type list has six
// entries.
TEST(StageWindow, TheStyleControlsColourTheNextShape) {
    StageWindow w;
    DrawingToolsPanel& tools = w.W().DrawingTools();
    EXPECT_EQ(tools.PenColourPicker()->Colour(), 0);
    EXPECT_EQ(tools.BrushColourPicker()->Colour(), 0xFF);
    EXPECT_EQ(tools.BrushColour2Picker()->Colour(), 0xFFFFFF);
    ASSERT_EQ(tools.PenTypeBox()->count(), 6);
    EXPECT_EQ(tools.PenTypeBox()->itemText(5), QStringLiteral("双点划线"));
    ASSERT_EQ(tools.BrushTypeBox()->count(), 3);
    tools.PenColourPicker()->SetColour(0x00FF00);
    tools.ThicknessBox()->setText(QStringLiteral("3"));
    tools.BrushTypeBox()->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated in Qt, so the test emits it to reach the
    // handler that stores the choice.
    emit tools.BrushTypeBox()->activated(1);
    tools.PenTypeBox()->setCurrentIndex(1);
    emit tools.PenTypeBox()->activated(1);
    tools.BrushColourPicker()->SetColour(0xFF0000);
    // The thickness typed as text must already be in the draw style, with no commit step.
    EXPECT_EQ(w.S().DrawStyle.PenThickness, 3);
    EXPECT_EQ(w.S().DrawStyle.Pen.GetPenDashStyle(), 1);
    w.ClickTool(KindEllipse);
    w.Drag(w.At(20, 20), w.At(100, 80));
    ASSERT_EQ(w.LiveCount(), 1);
    const ElementRecord& e = w.S().Element(1);
    EXPECT_EQ(e.States[0].PenColour, 0x00FF00);
    EXPECT_EQ(e.States[0].PenWidth, 3);
    EXPECT_EQ(e.BrushType, 1);
    EXPECT_EQ(e.PenType, 1);
    EXPECT_EQ(e.Pen.GetPenDashStyle(), 1);
    EXPECT_EQ(w.Shown(60, 50), 0x0000FFu); // blue fill (0xFF0000 in the stored form)
}

// The click at (40, 60) lands on the rectangle's outline, which selects element 1 and marks frame
// 1 in the frame table.
TEST(StageWindow, SelectingOnTheBoardShowsThePropertyBoxAndTheElementsFrames) {
    StageWindow w;
    w.ClickTool(KindRectangle);
    w.Drag(w.At(40, 30), w.At(120, 90));
    w.ClickTool(kSelectTool);
    QTest::mouseClick(w.Board(), Qt::LeftButton, Qt::NoModifier, w.At(40, 60));
    EXPECT_EQ(w.S().SelectionList, std::vector<int>{1});
    EXPECT_EQ(w.S().FrameTable[0].Mark, 1);
    // The handles are drawn around it on the next tick.
    w.Shown(0, 0);
    // The fourth handle starts at 121, one pixel past the rectangle's right edge at 40 + 80 = 120.
    EXPECT_EQ(w.S().HandleRects[3].left, 121);
    // A click on empty board resets the selection to {0}, the list's empty form, and clears the
    // frame mark.
    QTest::mouseClick(w.Board(), Qt::LeftButton, Qt::NoModifier, w.At(200, 200));
    EXPECT_EQ(w.S().SelectionList, std::vector<int>{0});
    EXPECT_EQ(w.S().FrameTable[0].Mark, 0);
}

TEST(StageWindow, F8SwitchesBetweenSelectAndTheLastDrawingTool) {
    StageWindow w;
    QAction* f8 = w.W().MenuAction(MainCommand::ToggleMoveTool);
    ASSERT_TRUE(f8->isEnabled());
    w.ClickTool(kSelectTool);
    f8->trigger(); // no drawing tool used yet: nothing happens
    EXPECT_EQ(w.S().CurrentTool, kSelectTool);
    // Choosing the arrow tool makes it the last drawing tool, so F8 goes to select and then back
    // to the arrow, and the tool boxes' checked state follows each time.
    w.ClickTool(KindArrow);
    f8->trigger();
    EXPECT_EQ(w.S().CurrentTool, kSelectTool);
    EXPECT_TRUE(w.W().DrawingTools().ToolBox(kSelectTool)->isChecked());
    f8->trigger();
    EXPECT_EQ(w.S().CurrentTool, KindArrow);
    EXPECT_TRUE(w.W().DrawingTools().ToolBox(KindArrow)->isChecked());
}

// Only Return with Ctrl alone gives false; no modifier, or Ctrl with Shift added, gives true, so
// the modifier match is exact.
TEST(StageWindow, CtrlEnterOnTheBoardIsSwallowed) {
    StageWindow w;
    ASSERT_TRUE(w.Board()->KeyFilter);
    EXPECT_FALSE(w.Board()->KeyFilter(Qt::Key_Return, Qt::ControlModifier));
    EXPECT_TRUE(w.Board()->KeyFilter(Qt::Key_Return, Qt::NoModifier));
    EXPECT_TRUE(w.Board()->KeyFilter(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier));
}

// The auto-trace box belongs to the path tool's group, so it shows for the path tool and hides
// again once the line tool is chosen.
TEST(StageWindow, OnlyTheOwnToolsOptionGroupIsShown) {
    StageWindow w;
    DrawingToolsPanel& tools = w.W().DrawingTools();
    w.ClickTool(KindPath);
    EXPECT_TRUE(tools.AutoTraceBox()->isVisibleTo(w.W().ToolPane()));
    w.ClickTool(KindLine);
    EXPECT_FALSE(tools.AutoTraceBox()->isVisibleTo(w.W().ToolPane()));
    // The trace colour picker writes its colour as a number, which becomes the trace colour.
    tools.TraceColourPicker()->SetColour(0x123456);
    // 0x123456 in decimal is 1193046, which is what the text box shows.
    EXPECT_EQ(tools.TraceColourText()->text(), QStringLiteral("1193046"));
    EXPECT_EQ(w.S().TraceColour, 0x123456);
}

// The fake file dialog gives its answers in order: the junk file, then the missing file, then the
// real 10 by 30 picture.
TEST(StageWindow, ThePatternPictureIsChosenAndStampedByAClick) {
    StageWindow w;
    DrawingToolsPanel& tools = w.W().DrawingTools();
    QImage tall(10, 30, QImage::Format_RGB32);
    tall.fill(qRgb(0, 200, 0));
    const QString path = w.dir.filePath(QStringLiteral("tall.png"));
    ASSERT_TRUE(tall.save(path));
    const QString junk = w.dir.filePath(QStringLiteral("junk.png"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    const QString missing = w.dir.filePath(QStringLiteral("gone.png"));
    w.ui.fileDialogAnswers = {junk, missing, path};
    // The message names the file and why it gave no picture.
    for (const auto& [file, reason] : {std::pair{junk, QStringLiteral("不是可以读取的图片")},
                                       std::pair{missing, QStringLiteral("文件不存在")}}) {
        // Each failed open adds one message, and no picture bytes are stored.
        tools.BrowsePatternPicture();
        ASSERT_FALSE(w.ui.messages.empty());
        EXPECT_EQ(w.ui.messages.back().text, QStringLiteral("打开失败！"));
        EXPECT_TRUE(w.ui.messages.back().detail.contains(QDir::toNativeSeparators(file)))
            << w.ui.messages.back().detail.toStdString();
        EXPECT_TRUE(w.ui.messages.back().detail.contains(reason))
            << w.ui.messages.back().detail.toStdString();
        EXPECT_TRUE(w.S().PatternSettings.PictureBytes.empty());
    }
    // Exactly two messages means the two failures each reported once and nothing else spoke.
    ASSERT_EQ(w.ui.messages.size(), 2u);
    tools.BrowsePatternPicture();
    const PatternSettingsRecord& p = w.S().PatternSettings;
    EXPECT_EQ(p.PictureWidth, 10);
    EXPECT_EQ(p.PictureHeight, 30);
    EXPECT_EQ(p.TransparentColour, -1);
    // The width range reads from the picture's width to its height.
    EXPECT_EQ(tools.PatternBoxes()[6]->text(), QStringLiteral("10"));
    EXPECT_EQ(tools.PatternBoxes()[7]->text(), QStringLiteral("30"));
    // WidthMax follows the picture's height of 30.
    EXPECT_EQ(p.WidthMax, 30);
    EXPECT_EQ(p.RangeMax, 100);
    // With boxes 2 and 3 both set to 3, the single click below must make three elements.
    tools.PatternBoxes()[2]->setText(QStringLiteral("3"));
    tools.PatternBoxes()[3]->setText(QStringLiteral("3"));
    w.ClickTool(kPatternTool);
    QTest::mouseClick(w.Board(), Qt::LeftButton, Qt::NoModifier, w.At(200, 150));
    ASSERT_EQ(w.LiveCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        const FrameState& s = w.S().Element(n).States[0];
        // Each copy keeps the picture's 10 by 30 shape, so its height is three times its width.
        EXPECT_EQ(s.Height, s.Width * 3);
        // Each copy's left lies between 10 and 100 from the click's x of 200; 100 is the RangeMax
        // read above.
        EXPECT_GE(std::abs(s.Left - 200), 10);
        EXPECT_LE(std::abs(s.Left - 200), 100);
    }
}

// A pattern click that the decoding memory limit cuts short tells the user in a message box.
TEST(StageWindow, APatternClickTheLimitCutsShortSaysSo) {
    StageWindow w;
    // The decoding limit is written to the window's ini file before the picture is opened and
    // stamped.
    ASSERT_TRUE(limit_test::SetDecodeLimit(w.S().IniPath, 1));
    const QString path = w.dir.filePath(QStringLiteral("dot.png"));
    // 300 × 300 × 4 bytes is 360000 bytes, about 352 KB once decoded.
    ASSERT_TRUE(platform::WriteWholeFile(path, SolidPngBytes(Qt::red, 300, 300))); // 352 KB decoded
    w.ui.fileDialogAnswers = {path};
    DrawingToolsPanel& tools = w.W().DrawingTools();
    tools.BrowsePatternPicture();
    // Choosing the picture works; the limit only cuts in during the stamping below.
    ASSERT_FALSE(w.S().PatternSettings.PictureBytes.empty());
    tools.PatternBoxes()[2]->setText(QStringLiteral("5"));
    tools.PatternBoxes()[3]->setText(QStringLiteral("5"));
    w.ClickTool(kPatternTool);
    QTest::mouseClick(w.Board(), Qt::LeftButton, Qt::NoModifier, w.At(200, 150));
    // Five copies were asked for and the limit lets two through, which the message then reports as
    // 2 of 5.
    EXPECT_EQ(w.LiveCount(), 2);
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_TRUE(w.ui.messages[0].text.startsWith(QStringLiteral("图案只复制了 2 个，要求的是 5 个。")))
        << w.ui.messages[0].text.toStdString();
}

TEST(StageWindow, TheFontBoxChoosesTheTextToolsFont) {
    StageWindow w;
    QComboBox* fonts = w.W().FontBox();
    ASSERT_GT(fonts->count(), 1);
    const int index = fonts->count() - 1;
    // The last entry is chosen and activated is emitted by hand, since setCurrentIndex does not
    // emit it.
    fonts->setCurrentIndex(index);
    emit fonts->activated(index);
    // The stored name is the entry's text in GBK, and a font object must be built for it.
    EXPECT_EQ(w.S().TextInProgress.FontName, platform::QStringToGbk(fonts->itemText(index)));
    EXPECT_FALSE(w.S().TextInProgress.Font.IsEmpty());
}

// A family that fontconfig lists under two foundries is offered once by its plain name, and text
// typed in it draws.
TEST(StageWindow, TextInAFamilyOfTwoFoundriesDraws) {
    // TestFonts installs the test fonts for the length of the test; Qt must list the twin family
    // under two names for this test to mean anything.
    TestFonts installed;
    ASSERT_EQ(TestFonts::QtNames(TestFonts::Twin()).size(), 2);
    StageWindow w;
    QComboBox* fonts = w.W().FontBox();
    QStringList twins;
    for (int i = 0; i < fonts->count(); ++i) {
        if (fonts->itemText(i).startsWith(TestFonts::Twin())) {
            twins << fonts->itemText(i);
        }
    }
    // Only the plain family name appears in the box, not one entry per foundry.
    ASSERT_EQ(twins, QStringList{TestFonts::Twin()});
    const int index = fonts->findText(TestFonts::Twin());
    fonts->setCurrentIndex(index);
    emit fonts->activated(index);
    EXPECT_FALSE(w.S().TextInProgress.Font.IsEmpty());

    w.ClickTool(KindText);
    // The drag opens the text entry box over a 200 by 60 area, where the typed text is drawn.
    w.Drag(w.At(40, 30), w.At(240, 90));
    auto* box = w.W().findChild<TextEntryBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    QTest::keyClicks(box, QStringLiteral("ABC"));
    // Ctrl+Return commits the text as a new element.
    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w.LiveCount(), 1);
    // The paper colour is read at (300, 200), outside the text area; this call also fires the draw
    // timer, so the frame read next is up to date.
    const QRgb paper = w.Shown(300, 200);
    const QImage shown = w.Board()->ShownFrame();
    int ink = 0;
    for (int y = 30; y < 90; ++y) {
        for (int x = 40; x < 240; ++x) {
            ink += (shown.pixel(w.At(x, y)) & 0xFFFFFF) != paper;
        }
    }
    // More than 30 non-paper pixels inside the box shows that glyphs were drawn.
    EXPECT_GT(ink, 30);
}

// The font the renderer draws element n's text with.
QFont DrawnFont(StageWindow& w, int n) {
    // The element's native font handle is looked up in the GDI+ handle registry; a handle it does
    // not know gives a default QFont, and 96 is the DPI passed to ToQFont.
    const GpFont* font =
        platform::gdiplus::Find<GpFont>(static_cast<GpFont*>(w.S().Element(n).Text.Font.GetNativeHandle()));
    return font != nullptr ? font->ToQFont(96) : QFont();
}

// Text typed in bold in the start-up face 宋体, and in a face this machine lacks typed into the
// font box: the box shows the face and weight the stage then draws.
TEST(StageWindow, TheTextBoxShowsTheFaceAndStyleTheStageDraws) {
    StageWindow w;
    QComboBox* fonts = w.W().FontBox();
    // The start-up face must be 宋体 for the first case, which keeps it.
    ASSERT_EQ(fonts->currentText(), QStringLiteral("宋体"));
    QComboBox* style = w.W().Tools()->List(ToolControl::FontStyle);
    ASSERT_NE(style, nullptr);
    auto* box = w.W().findChild<TextEntryBox*>();
    ASSERT_NE(box, nullptr);
    w.ClickTool(KindText);
    struct Case {
        const char* face; // typed into the font box; null keeps the start-up face
        int styleIndex;   // 0 plain, 1 bold, 2 italic
        int top;
    };
    // The cases are bold in the start-up face, and plain and italic in a face this machine lacks;
    // each case drags a new text box lower down the board.
    for (const Case c : {Case{nullptr, 1, 10}, Case{"NoSuchFont", 0, 80}, Case{"NoSuchFont", 2, 150}}) {
        SCOPED_TRACE(std::string(c.face != nullptr ? c.face : "宋体") + " style " +
                     std::to_string(c.styleIndex));
        if (c.face != nullptr) {
            fonts->lineEdit()->selectAll();
            QTest::keyClicks(fonts->lineEdit(), QString::fromUtf8(c.face));
            QTest::keyClick(fonts->lineEdit(), Qt::Key_Return);
            // The face typed into the box is stored as typed, even though no such font is
            // installed.
            ASSERT_EQ(w.S().TextInProgress.FontName, c.face);
        }
        w.Drag(w.At(20, c.top), w.At(300, c.top + 60));
        ASSERT_TRUE(box->isVisible());
        style->setCurrentIndex(c.styleIndex);
        emit style->activated(c.styleIndex);
        QTest::keyClicks(box, QStringLiteral("ABC"));
        // The CJK characters go in through insertPlainText, so the face used for fallback glyphs
        // is compared too.
        box->insertPlainText(QStringLiteral("汉字"));
        // The box's font is read before the commit, while the box is still open.
        const QFont shown = box->font();
        QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
        // Scans back from the highest element number to the newest live text element, the one this
        // case just committed.
        int n = static_cast<int>(w.S().ElementList.size());
        while (n > 0 && !(w.S().IsLiveElement(n) && w.S().Element(n).Kind == KindText)) {
            --n;
        }
        ASSERT_GT(n, 0);
        const QFont drawn = DrawnFont(w, n);
        // DrawnFace compares the face that actually renders each character, so a substituted face
        // must be the same in the box and on the stage, for both Latin and CJK text.
        EXPECT_EQ(DrawnFace(shown, QStringLiteral("A")), DrawnFace(drawn, QStringLiteral("A")));
        EXPECT_EQ(DrawnFace(shown, QStringLiteral("汉")), DrawnFace(drawn, QStringLiteral("汉")));
        EXPECT_EQ(QFontInfo(shown).bold(), c.styleIndex == 1);
        EXPECT_EQ(QFontInfo(drawn).bold(), c.styleIndex == 1);
        EXPECT_EQ(QFontInfo(shown).italic(), c.styleIndex == 2);
        EXPECT_EQ(QFontInfo(drawn).italic(), c.styleIndex == 2);
        const QRgb paper = w.Shown(500, 300);
        const QImage stage = w.Board()->ShownFrame();
        int ink = 0;
        for (int y = c.top; y < c.top + 60; ++y) {
            for (int x = 20; x < 300; ++x) {
                ink += (stage.pixel(w.At(x, y)) & 0xFFFFFF) != paper;
            }
        }
        EXPECT_GT(ink, 30);
    }
}

// Both font lists drop down as wide as their longest entry, however long, within the screen.
TEST(StageWindow, TheFontListsAreAsWideAsTheirLongestEntry) {
    StageWindow w;
    // Both the tool pane's font box and the property panel's font list are checked.
    for (QComboBox* fonts : {w.W().FontBox(), w.W().Properties()->List(PropertyControl::FontName)}) {
        ASSERT_NE(fonts, nullptr);
        for (const QString& entry :
             {QStringLiteral("Ombrix Sans Extra Condensed Oblique Heavy"), QString(400, u'W')}) {
            fonts->addItem(entry);
            fonts->showPopup();
            QAbstractItemView* list = fonts->view();
            const int widest = list->sizeHintForColumn(0);
            const int screen = fonts->screen()->availableGeometry().width();
            // The list must be at least as wide as its widest entry, or the screen width less 40
            // when that entry is wider.
            EXPECT_GE(list->viewport()->width(), std::min(widest, screen - 40)) << entry.size();
            // The popup window itself never goes past the screen's available width.
            EXPECT_LE(list->window()->frameGeometry().width(), screen);
            fonts->hidePopup();
        }
    }
}

TEST(StageWindow, DraggingTheStageFramesCornerResizesTheBoard) {
    StageWindow w;
    // With the tool pane away, the frame may grow to the right.
    w.W().MenuAction(MainCommand::ToggleToolPane)->trigger();
    QWidget* pane = w.W().StagePane();
    const QSize before = pane->size();
    const QSize board = w.Board()->size();
    // The press point sits 2 pixels inside the pane's bottom-right corner.
    const QPoint corner(pane->width() - 2, pane->height() - 2);
    const QPoint from = pane->mapToGlobal(corner);
    // Events go straight to the pane, with local positions mapped from global ones, so the pane's
    // own resize handling gets them without a window system.
    const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
        QMouseEvent event(type, pane->mapFromGlobal(QPointF(global)), QPointF(global), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(pane, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    // Drawing stays off while the resize drag is in progress.
    EXPECT_EQ(w.S().DrawingEnabled, 0);
    send(QEvent::MouseButtonRelease, from + QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
    // Pane and board both grow by exactly the 40 by 30 the mouse moved.
    EXPECT_EQ(pane->size(), before + QSize(40, 30));
    EXPECT_EQ(w.Board()->size(), board + QSize(40, 30));
    // Drawing is turned back on when the button is released.
    EXPECT_EQ(w.S().DrawingEnabled, 1);
    // The board is drawn at its new size.
    w.drawTimer.Fire();
    EXPECT_EQ(w.Board()->ShownFrame().size(), w.Board()->size());

    // With the tool pane back beside it, the right edge stops short of the pane.
    w.W().MenuAction(MainCommand::ToggleToolPane)->trigger();
    QWidget* tool = w.W().ToolPane();
    // The tool pane is placed 60 pixels right of the stage pane, at the same height.
    tool->move(pane->geometry().right() + 60, pane->y());
    const QPoint edge = pane->mapToGlobal(QPoint(pane->width() - 2, pane->height() / 2));
    send(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, edge + QPoint(200, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, edge + QPoint(200, 0), Qt::LeftButton, Qt::NoButton);
    // A 200-pixel drag would pass the tool pane, so the right edge stops before it, within 5
    // pixels.
    EXPECT_LT(pane->geometry().right(), tool->x());
    EXPECT_GE(pane->geometry().right(), tool->x() - 5);
}

TEST(StageWindow, TheSelectToolsRightPressOffersTheEditMenuWhileNotPlaying) {
    StageWindow w;
    w.ClickTool(KindRectangle);
    w.Drag(w.At(40, 30), w.At(120, 90));
    w.ClickTool(kSelectTool);
    QTest::mouseClick(w.Board(), Qt::LeftButton, Qt::NoModifier, w.At(40, 60));
    // Copying the selected rectangle gives the paste chosen from the menu something to place.
    w.W().MenuAction(MainCommand::Copy)->trigger();
    const Qt::CursorShape before = w.Board()->cursor().shape();
    // While the menu is open: its items are the edit menu's, the pointer is the arrow and the
    // press is recorded for a paste; then 粘贴(&V) is chosen.
    QObject guard;
    QStringList items;
    Qt::CursorShape during = Qt::BlankCursor;
    int pasteFlag = 0;
    POINT origin{0, 0};
    // The menu is read from a zero-delay timer because the right press does not return until the
    // menu closes; the guard object owns the timer, so it goes away with the test.
    QTimer::singleShot(0, &guard, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        during = w.Board()->cursor().shape();
        pasteFlag = w.S().PasteFlag;
        origin = w.S().CopyOrigin;
        for (QAction* a : menu->actions()) {
            items << a->text();
        }
        w.W().MenuAction(MainCommand::Paste)->trigger();
        menu->close();
    });
    QTest::mouseClick(w.Board(), Qt::RightButton, Qt::NoModifier, w.At(70, 50));
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(items.contains(QStringLiteral("粘贴(&V)")));
    EXPECT_TRUE(items.contains(QStringLiteral("文本附加到路径")));
    EXPECT_EQ(during, Qt::ArrowCursor);
    // The right press at (70, 50) sets the paste flag and records that point as the copy origin,
    // which the paste then uses.
    EXPECT_EQ(pasteFlag, 1);
    EXPECT_EQ(origin.x, 70);
    EXPECT_EQ(origin.y, 50);
    EXPECT_EQ(w.S().PasteFlag, 0); // the paste took it
    // The paste adds a second element next to the rectangle.
    EXPECT_EQ(w.LiveCount(), 2);
    // After the menu closes, the cursor shape is the one it had before the menu opened.
    EXPECT_EQ(w.Board()->cursor().shape(), before);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // While the animation plays the right press opens nothing.
    w.W().Player().PlayClicked();
    // Play state 1 is checked first so that the later empty result comes from playing and not from
    // a failed start.
    ASSERT_EQ(w.W().Player().State().PlayState, 1);
    items.clear();
    QTimer::singleShot(0, &guard, [&] {
        if (auto* popup = QApplication::activePopupWidget()) {
            items << QStringLiteral("opened");
            popup->close();
        }
    });
    QTest::mouseClick(w.Board(), Qt::RightButton, Qt::NoModifier, w.At(70, 50));
    // No popup opened while playing; playback is then stopped so the window is left idle.
    EXPECT_TRUE(items.isEmpty());
    w.W().Player().StopClicked();
}
