// Every window the designer opens, on a 1024 x 600 screen with the designer maximised, opened as
// the user opens it (the menu entry, the property pane's button, the button in the window before):
// the window lies inside the screen, its minimum size with its frame fits the screen, and every
// visible control shows whole inside it.
#include "mainwindow/dialogs/dialog_windows.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panels/property_panel.h"
#include "mainwindow/tool_windows.h"
#include "platform/ui/window_placement.h"
#include "support/designer_window.h"
#include "support/layout_check.h"
#include "support/when_shown.h"
#include "tools/capture/fake_screen_source.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The frame of a common window manager: a title bar and thin borders. A window that keeps its own
// minimum size (most do) needs at least this beside it; the offscreen screen draws almost none.
const QSize kCommonFrame(8, 34);

// Whether `w` lies in what a scroll area shows: it is reached by scrolling.
bool Scrolled(const QWidget* w, const QWidget& window) {
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != &window; p = p->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            area != nullptr && area->viewport() == p) {
            return true;
        }
    }
    return false;
}

// What of `w` its parents leave visible, in screen coordinates.
QRect VisiblePart(const QWidget* w, const QWidget& window) {
    QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (p == &window) {
            break;
        }
    }
    return shown;
}

QString Describe(const QWidget* w, const QRect& r) {
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        text = button->text();
    } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
        text = label->text().left(20);
    }
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), text)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// The faults that keep a control of `window` out of the user's reach on its screen: the window
// past the screen's area, a minimum size (which a maximise and a drag at the corner keep to)
// that with the window's frame is larger than the area, a control cut off by its parents or
// outside the screen. What a scroll area holds is reached by scrolling it.
QStringList ReachFaults(const QWidget& window, bool sizedToTheScreen) {
    const QRect area = window.screen()->availableGeometry();
    QStringList faults;
    if (const QString fault = WindowPlacementFault(window, area); !fault.isEmpty()) {
        faults << fault;
    }
    QSize frame = window.frameGeometry().size() - window.size();
    if (!sizedToTheScreen) {
        frame = frame.expandedTo(kCommonFrame);
    }
    const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint()) + frame;
    if (least.width() > area.width() || least.height() > area.height()) {
        faults << QStringLiteral("at least %1x%2 with its frame, more than the screen's %3x%4")
                      .arg(least.width())
                      .arg(least.height())
                      .arg(area.width())
                      .arg(area.height());
    }
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(&window) || w->size().isEmpty() || Scrolled(w, window)) {
            continue;
        }
        const QRect whole(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (VisiblePart(w, window) != whole) {
            faults << QStringLiteral("cut off by its parents: ") + Describe(w, whole);
        } else if (!area.contains(whole)) {
            faults << QStringLiteral("past the screen: ") + Describe(w, whole);
        }
    }
    return faults;
}

// Checks `window` and closes it.
void CheckAndClose(QWidget& window, bool sizedToTheScreen) {
    SCOPED_TRACE(window.windowTitle().toStdString());
    QApplication::processEvents();
    const QStringList faults = ReachFaults(window, sizedToTheScreen);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    window.close();
}

QPushButton* ButtonNamed(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// The designer maximised on the small screen, with every window the program registers.
struct SmallScreen : DesignerWindow {
    SmallScreen()
        : DesignerWindow(1024, 600, [this](DesignerWindow& w, MainWindowServices& services) {
              // Two frames: the export window wants an animation.
              w.WriteSetting("设定", "默认帧数", "2");
              AddDialogWindows(services.Windows,
                               DialogWindowsContext{[this]() -> DesignerState& { return S(); }, &ui, {}, {}});
              AddToolWindows(services.Windows, ToolWindowsContext{[this]() -> MainWindow& { return W(); },
                                                                  &ui, &screen, nullptr, nullptr, &host});
          }) {
        W().showMaximized();
        QApplication::processEvents();
    }

    const WindowPlacement placement{*qApp};
    capture::FakeScreenSource screen{QImage(1024, 600, QImage::Format_RGB32)};
    capture::RecordingHost host;
};

struct WindowCase {
    const char* title;
    // Opens the window as the user does; it is checked and closed as it shows.
    std::function<void(SmallScreen&)> open;
    // The window, once shown, opens another one: that one is checked (then this one).
    std::function<void(QWidget&)> openInside = {};
    const char* insideTitle = nullptr;
    // It takes its size from the screen and the frame it is given (绘制动画).
    bool sizedToTheScreen = false;
};

std::function<void(SmallScreen&)> Menu(MainCommand command) {
    return [command](SmallScreen& g) {
        QAction* action = g.W().MenuAction(command);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    };
}

std::function<void(QWidget&)> Click(const char* caption) {
    return [caption](QWidget& window) {
        QPushButton* button = ButtonNamed(window, QString::fromUtf8(caption));
        ASSERT_NE(button, nullptr) << caption;
        button->click();
    };
}

} // namespace

TEST(WindowReach, OnA1024x600ScreenEveryControlOfEveryWindowIsInReach) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 600));
    const WindowCase cases[] = {
        {"新建动画元素", Menu(MainCommand::NewElement)},
        {"新建动画元素", Menu(MainCommand::NewElement), Click("添加单张"), "选择文件对话框"},
        {"创建特效文本", Menu(MainCommand::EffectText)},
        {"背景清除器", Menu(MainCommand::BackgroundRemover)},
        {"动画录制", Menu(MainCommand::RecordAnimation)},
        {"GIF动画分解", Menu(MainCommand::SplitGif)},
        {"生成动画", Menu(MainCommand::GenerateAnimation)},
        {"生成动画", Menu(MainCommand::GenerateAnimation), Click("预览."), "动画预览"},
        {"绘制动画", Menu(MainCommand::DrawElement), {}, nullptr, true},
        {"路径设置",
         [](SmallScreen& g) {
             g.W().Properties()->PathSettingsButton()->click();
         }},
        {"设定背景图片",
         [](SmallScreen& g) {
             g.W().Properties()->BackgroundPictureButton()->click();
         }},
        {"设置", Menu(MainCommand::Settings)},
        {"关于", Menu(MainCommand::About)},
        {"使用说明", Menu(MainCommand::Instructions)},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.insideTitle != nullptr ? c.insideTitle : c.title);
        SmallScreen g;
        bool checked = false;
        WhenShown(QString::fromUtf8(c.title), [&c, &checked](QWidget& window) {
            if (c.openInside) {
                WhenShown(QString::fromUtf8(c.insideTitle), [&checked](QWidget& inside) {
                    CheckAndClose(inside, false);
                    checked = true;
                });
                c.openInside(window);
                window.close();
                return;
            }
            CheckAndClose(window, c.sizedToTheScreen);
            checked = true;
        });
        c.open(g);
        // A window of its own (not modal) shows after the command.
        EXPECT_TRUE(QTest::qWaitFor([&checked] { return checked; }, 5000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
