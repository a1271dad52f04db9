// The wheel over a scrolled area: a control the wheel changes leaves it to the area until the user
// has clicked into the control, for each kind of such control.
#include "platform/ui/wheel_scrolling.h"

#include "support/wheel_turn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct ControlKind {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    std::function<QString(QWidget*)> shown;
    std::string Shown(QWidget* w) const { return shown(w).toStdString(); }
};

} // namespace

TEST(WheelScrolling, AControlTakesTheWheelOnlyOnceClickedIntoAndOtherwiseTheAreaScrolls) {
    const ControlKind kinds[] = {
        {"combo box",
         [](QWidget* parent) {
             auto* combo = new QComboBox(parent);
             combo->addItems({QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("也许")});
             return combo;
         },
         [](QWidget* w) {
             return static_cast<QComboBox*>(w)->currentText();
         }},
        {"spin box",
         [](QWidget* parent) {
             auto* spin = new QSpinBox(parent);
             spin->setRange(0, 100);
             spin->setValue(50);
             return spin;
         },
         [](QWidget* w) {
             return QString::number(static_cast<QSpinBox*>(w)->value());
         }},
        {"slider",
         [](QWidget* parent) {
             auto* slider = new QSlider(Qt::Horizontal, parent);
             slider->setRange(0, 100);
             slider->setValue(50);
             return slider;
         },
         [](QWidget* w) {
             return QString::number(static_cast<QSlider*>(w)->value());
         }},
        {"date box", [](QWidget* parent) { return new QDateEdit(QDate(2026, 6, 15), parent); },
         [](QWidget* w) {
             return static_cast<QDateEdit*>(w)->date().toString(Qt::ISODate);
         }},
    };
    for (const ControlKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QWidget window;
        window.resize(200, 200);
        auto* area = new QScrollArea(&window);
        area->setGeometry(window.rect());
        auto* content = new QWidget;
        content->resize(180, 1000);
        QWidget* control = kind.make(content);
        control->setGeometry(10, 150, 120, 24);
        area->setWidget(content);
        platform::ScrollAreaByWheel(area);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QScrollBar* bar = area->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        const std::string before = kind.Shown(control);

        // Not clicked into: the turn scrolls the area and the control stays as it was, and does
        // not take the focus either (the next turn would change it).
        TurnWheelOver(control, -1);
        EXPECT_GT(bar->value(), 0);
        EXPECT_EQ(kind.Shown(control), before);
        EXPECT_FALSE(control->hasFocus());

        // Clicked into, it takes the wheel and the area stays.
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(20, control->height() / 2));
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            combo->hidePopup(); // the click dropped its list down
        }
        ASSERT_TRUE(control->hasFocus());
        const std::string clicked = kind.Shown(control);
        const int scrolled = bar->value();
        TurnWheelOver(control, -1);
        EXPECT_NE(kind.Shown(control), clicked);
        EXPECT_EQ(bar->value(), scrolled);
    }
}
