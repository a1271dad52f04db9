#include "document/doc_fixture.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/draw_animation/draw_animation_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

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
    ui.messageAnswers.push_back(platform::IdNo);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    ui.messageAnswers.push_back(platform::IdYes);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(doc.state.ElementList.empty());
}
