// The wheel over the property pane of the real window on a 1024 x 600 screen, where the pane must
// be scrolled to reach its lower rows: it scrolls the pane wherever the pointer is, and a list
// changes by the wheel only once the user has clicked into it, so that a turn on the way down the
// pane neither hides nor moves the selected shape. The tool pane's lists keep the same rule.
#include "mainwindow/main_window.h"

#include "mainwindow/panels/property_panel.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/stage_widget.h"
#include "support/designer_window.h"
#include "support/wheel_turn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using P = PropertyControl;

struct WheelWindow : DesignerWindow {
    WheelWindow() : DesignerWindow(1024, 600) {
        W().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&W()));
        // A rectangle drawn with the mouse, then selected by a click on its outline.
        W().DrawingTools().ToolBox(KindRectangle)->click();
        StageWidget* board = W().Stage();
        const QPoint from(S().CanvasSettings.OriginX + 40, S().CanvasSettings.OriginY + 30);
        QTest::mousePress(board, Qt::LeftButton, {}, from);
        QTest::mouseMove(board, from + QPoint(40, 30));
        QTest::mouseRelease(board, Qt::LeftButton, {}, from + QPoint(80, 60));
        W().DrawingTools().ToolBox(kSelectTool)->click();
        QTest::mouseClick(board, Qt::LeftButton, {}, from + QPoint(0, 30));
        drawTimer.Fire();
    }
    PropertyPanel& Panel() { return *W().Properties(); }
    QWidget* Box() { return Panel().Box(P::Name)->parentWidget(); } // 外形框_属性
    QWidget* Container() { return Box()->parentWidget(); }          // 外形框_容器
    QScrollBar* Bar() { return Container()->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly); }
    QLabel* Label(const char* caption) {
        for (QLabel* label : W().PropertyPane()->findChildren<QLabel*>()) {
            if (label->text() == QString::fromUtf8(caption)) {
                return label;
            }
        }
        return nullptr;
    }
    // Scrolls with the bar until `w` shows whole in the container, clear of its top, so that a
    // turn of the wheel has room to scroll on.
    bool ShowRow(const QWidget* w) {
        for (int position = 1; position <= 100; ++position) {
            Bar()->setValue(position);
            const QRect shown(w->mapTo(Container(), QPoint(0, 0)), w->size());
            if (shown.top() >= 40 && shown.bottom() < Container()->height()) {
                return true;
            }
        }
        return false;
    }
    // What the selected shape is, and what every box and list of the pane shows.
    std::string Shown() {
        const ElementRecord& e = S().Element(1);
        std::string text = std::to_string(e.Hidden) + " " + std::to_string(e.Layer) + " " +
                           std::to_string(e.FirstFrame) + " " + std::to_string(e.LastFrame) + " " +
                           std::to_string(e.Moving) + " " + std::to_string(e.Direction) + " " +
                           std::to_string(e.States[0].PenWidth) + " " + std::to_string(e.States[0].Left);
        for (const QComboBox* list : W().PropertyPane()->findChildren<QComboBox*>()) {
            text += "|" + list->currentText().toStdString();
        }
        for (const QLineEdit* edit : W().PropertyPane()->findChildren<QLineEdit*>()) {
            text += "|" + edit->text().toStdString();
        }
        return text;
    }
};

bool Within(const QWidget* target, const QWidget* w) {
    return target == w || w->isAncestorOf(target);
}

} // namespace

TEST(PropertyPaneWheel, TheWheelAnywhereOverThePaneScrollsItAndChangesNoListOrShape) {
    WheelWindow w;
    ASSERT_EQ(w.S().SelectionList, std::vector<int>{1});
    ASSERT_TRUE(w.Box()->isVisibleTo(w.W().PropertyPane()));
    // The pane is too short for its rows: the path row lies below what it shows.
    ASSERT_GT(w.Panel().PathSettingsButton()->mapTo(w.Container(), QPoint(0, 0)).y(),
              w.Container()->height());

    const std::pair<const char*, QWidget*> cases[] = {
        {"隐藏 list", w.Panel().List(P::Hidden)},
        {"层次 list", w.Panel().List(P::Layer)},
        {"始显示帧 list", w.Panel().List(P::FirstFrame)},
        {"移动 list", w.Panel().List(P::Moving)},
        {"方向 list", w.Panel().List(P::Direction)},
        {"画笔粗细 spin box", w.Panel().Spin(P::PenWidth)->Edit()},
        {"移动次数 label", w.Label("移动次数：")},
    };
    for (const auto& [name, over] : cases) {
        SCOPED_TRACE(name);
        ASSERT_NE(over, nullptr);
        ASSERT_TRUE(w.ShowRow(over));
        const std::string before = w.Shown();
        const int position = w.Bar()->value();
        const int boxTop = w.Box()->y();
        ASSERT_TRUE(Within(TurnWheelOver(over, -1), over)) << "something lies over it";
        EXPECT_EQ(w.Shown(), before);
        EXPECT_GT(w.Bar()->value(), position);
        EXPECT_LT(w.Box()->y(), boxTop) << "the rows move up";
        EXPECT_FALSE(over->hasFocus());
    }

    // Empty space: the pane between the element picker and the property group.
    QWidget* group = w.Box()->parentWidget()->parentWidget();
    const QPoint gap = group->mapTo(&w.W(), QPoint(group->width() / 2, -1));
    w.Bar()->setValue(50);
    const std::string before = w.Shown();
    QWidget* target = TurnWheelAt(&w.W(), gap, 1);
    EXPECT_TRUE(Within(target, w.W().PropertyPane()) && qobject_cast<QComboBox*>(target) == nullptr &&
                qobject_cast<QLineEdit*>(target) == nullptr)
        << target->metaObject()->className();
    EXPECT_LT(w.Bar()->value(), 50) << "a turn away from the user scrolls up";
    EXPECT_EQ(w.Shown(), before);
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST(PropertyPaneWheel, AListClickedIntoChangesByTheWheel) {
    WheelWindow w;
    QComboBox* hidden = w.Panel().List(P::Hidden);
    ASSERT_TRUE(w.ShowRow(hidden));
    QTest::mouseClick(hidden, Qt::LeftButton, {}, QPoint(10, hidden->height() / 2));
    hidden->hidePopup(); // the click dropped its list down
    ASSERT_TRUE(hidden->hasFocus());
    const int position = w.Bar()->value();
    ASSERT_TRUE(Within(TurnWheelOver(hidden, -1), hidden));
    EXPECT_EQ(hidden->currentText().toStdString(), "是");
    EXPECT_EQ(w.S().Element(1).Hidden, 1);
    EXPECT_EQ(w.Bar()->value(), position);
}

TEST(ToolPaneWheel, TheFrameRateListChangesByTheWheelOnlyOnceClickedInto) {
    WheelWindow w;
    QComboBox* rate = w.W().FrameRateBox();
    const std::string before = rate->currentText().toStdString();
    ASSERT_TRUE(Within(TurnWheelOver(rate, -1), rate));
    EXPECT_EQ(rate->currentText().toStdString(), before);
    EXPECT_FALSE(rate->hasFocus());

    QTest::mouseClick(rate->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(rate->hasFocus());
    TurnWheelOver(rate, -1);
    EXPECT_NE(rate->currentText().toStdString(), before);
}

TEST(PropertyPaneWheel, AResizedWindowShowsTheBarWhereTheRowsAre) {
    WheelWindow w;
    ASSERT_TRUE(w.ShowRow(w.Panel().PathSettingsButton()));
    ASSERT_GT(w.Bar()->value(), w.Bar()->minimum());
    const QSize was = w.W().size();
    w.W().showNormal();
    w.W().resize(was + QSize(40, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.W().size() != was; }, 2000));
    // The rows were laid out again from the top: the bar says so, and a turn scrolls from there.
    ASSERT_EQ(w.Box()->y(), 3);
    EXPECT_EQ(w.Bar()->value(), w.Bar()->minimum());
    // A step of the bar moves the rows a step from there, not from where they were before.
    w.Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_LT(w.Box()->y(), 3);
    EXPECT_GT(w.Box()->y(), -40);
}
