/*
 * Builds the real DrawAnimationWindow over a DocFixture and the fake UI services, then checks it
 * as a widget tree. The checks cover the title, menu texts in order, control layout and starting
 * values, and that mouse input on the canvas widget reaches the paint session's tools. Results are
 * read back through Session(), the document state and the fake's recorded messages, and the fake
 * answers close prompts from its queue. Stack-held windows turn off WA_DeleteOnClose so a close
 * never deletes a stack object. The first test allocates with new and watches a QPointer to see
 * the window delete itself after creating.
 */
#include "document/doc_fixture.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/draw_animation/colour_swatch.h"
#include "tools/draw_animation/draw_animation_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each menu title is followed by its own items, so one list comparison checks both the order and
// which menu holds which item.
QStringList MenuTexts(QWidget& window) {
    QStringList texts;
    for (QMenuBar* bar : window.findChildren<QMenuBar*>()) {
        for (QAction* menu : bar->actions()) {
            texts << menu->text();
            for (QAction* item : menu->menu()->actions()) {
                texts << item->text();
            }
        }
    }
    return texts;
}

} // namespace

TEST(DrawAnimationWindow, HasItsMenusAndForwardsMouseEventsToTheTools) {
    DocFixture doc(1);
    platform::FakeUiServices ui;
    QPointer<DrawAnimationWindow> window = new DrawAnimationWindow(doc.state, ui);
    window->show();
    EXPECT_EQ(window->windowTitle(), "绘制动画");
    EXPECT_EQ(MenuTexts(*window),
              (QStringList{"文件(&F)", "导入图片", "保存图片", "帧操作(&Z)", "添加画板为帧", "插入画板为帧",
                           "添加空帧", "插入空帧", "删除帧", "修改当前帧", "编辑(&W)", "复制", "粘贴"}));
    EXPECT_EQ(window->DelayBox()->currentText(), "200");

    // Ticking 直线 picks the straight-line tool as a user would. The press, move and release then go
    // to the canvas widget and draw along row 10 from x 10 to 60.
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
        if (box->text() == "直线") {
            box->click();
        }
    }
    QWidget* canvas = window->CanvasWidget();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(canvas, QPoint(60, 10));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(window->Session().Canvas.Pixel(30, 10), 0x000000);
    EXPECT_EQ(window->Session().LiveShape().Kind, ShapeLine);

    window->AsObjectBox()->setChecked(true);
    window->CreateButton()->click();
    // Closing only posts a deferred delete, so the QPointer reads null only once DeferredDelete
    // events have been sent. No message is shown on this close, because the work went into the
    // document.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()); // closed and gone
    ASSERT_EQ(doc.state.ElementList.size(), 1u);
    EXPECT_EQ(doc.state.Element(1).Kind, KindSegment);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(DrawAnimationWindow, ClosingWithPaintedWorkAsksAndStaysOpenOnNo) {
    DocFixture doc(1);
    platform::FakeUiServices ui;
    DrawAnimationWindow window(doc.state, ui);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    RunFrameCommand(window.Session(), FrameCommand::AddEmpty);
    // AddEmpty leaves work to lose, so each close asks. IdNo keeps the window open and close()
    // returns false; IdYes lets it close, and neither answer creates an element.
    ui.messageAnswers.push_back(platform::IdNo);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    ui.messageAnswers.push_back(platform::IdYes);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(doc.state.ElementList.empty());
}

TEST(DrawAnimationWindow, ItsMenusShowInTheMenuBarAndOpenWithAlt) {
    DocFixture doc(1);
    platform::FakeUiServices ui;
    DrawAnimationWindow window(doc.state, ui);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QMenuBar* bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // The bar's direct child widgets, such as its overflow extension button, must all be hidden,
    // so every menu title fits in the bar.
    for (QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(child->isVisible()) << "overflow button " << child->objectName().toStdString();
    }
    for (QAction* menu : bar->actions()) {
        const QRect r = bar->actionGeometry(menu);
        EXPECT_FALSE(r.isEmpty()) << menu->text().toStdString();
        EXPECT_TRUE(bar->rect().contains(r)) << menu->text().toStdString();
    }

    // The controls lie below the menu bar, inside the window, and none covers another.
    QWidget* body = window.CreateButton()->parentWidget()->parentWidget();
    EXPECT_GE(body->y(), bar->geometry().bottom());
    const QList<QWidget*> controls = body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* a : controls) {
        EXPECT_TRUE(body->rect().contains(a->geometry())) << a->metaObject()->className();
        for (QWidget* b : controls) {
            if (a != b && a->isVisible() && b->isVisible()) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->metaObject()->className() << " and " << b->metaObject()->className();
            }
        }
    }

    // Index 1 is 帧操作(&Z) in the menu order; Alt+Z opens it through its & mnemonic. The popup is
    // closed afterwards so it does not stay open.
    QMenu* frames = bar->actions()[1]->menu();
    QTest::keyClick(&window, Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(frames->isVisible());
    frames->close();
}
// The settings show what the canvas starts with: black pen and text, white brush and background,
// pen thickness 0 (one pixel), font size 0 (the default), eraser 5, the solid brush, no
// transparent colour and the 520 by 440 canvas.
TEST(DrawAnimationWindow, SettingsShowTheCanvasStartingValues) {
    DocFixture doc(1);
    platform::FakeUiServices ui;
    DrawAnimationWindow window(doc.state, ui);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const PaintCanvas& canvas = window.Session().Canvas;
    const QList<ColourSwatch*> swatches = window.findChildren<ColourSwatch*>();
    // The expected values are read from the canvas and also checked against literal colours, so a
    // change on either side shows up. Swatches are compared in the order findChildren returns
    // them.
    ASSERT_EQ(swatches.size(), 5);
    const std::vector<int> expected = {canvas.PenColour, canvas.TextColour, canvas.BrushColour,
                                       canvas.Background, canvas.Background};
    EXPECT_EQ(expected, (std::vector<int>{0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
    for (int i = 0; i < swatches.size(); ++i) {
        EXPECT_EQ(swatches[i]->Colour(), expected[static_cast<size_t>(i)]) << i;
        // grab() renders the swatch, so its centre pixel checks the colour actually painted,
        // through WindowColour, and not only the stored value.
        const QImage shown = swatches[i]->grab().toImage();
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2),
                  WindowColour(expected[static_cast<size_t>(i)]))
            << i;
    }
    QStringList spins;
    for (QSpinBox* spin : window.findChildren<QSpinBox*>()) {
        spins << spin->text();
    }
    EXPECT_EQ(spins, (QStringList{"5", "0", "0"})); // eraser, pen thickness, font size
    EXPECT_EQ(canvas.PenThickness, 0);
    EXPECT_EQ(canvas.FontSize, 0);
    QStringList boxes;
    for (QComboBox* box : window.findChildren<QComboBox*>()) {
        boxes << box->currentText();
    }
    EXPECT_EQ(boxes, (QStringList{"200", "颜色刷子", "无"}));
    QStringList edits;
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        // Spin boxes and combo boxes keep internal line edits as children, so those are skipped,
        // leaving the stand-alone fields.
        if (edit->isVisible() && qobject_cast<QSpinBox*>(edit->parentWidget()) == nullptr &&
            qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr) {
            edits << edit->text();
        }
    }
    EXPECT_EQ(edits, (QStringList{"1", "520", "440"})); // current frame, canvas width and height
}
