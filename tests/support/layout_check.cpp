#include "layout_check.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

QString Name(const QWidget* w) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        text = button->text();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        text = group->title();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        text = combo->currentText();
    }
    const QRect g = w->geometry();
    return QStringLiteral("%1 \"%2\" (%3,%4 %5x%6)")
        .arg(QString::fromLatin1(w->metaObject()->className()), text.left(20))
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

// Qt's own compound controls lay their insides out themselves.
bool IsLeaf(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QToolBar*>(w) || qobject_cast<const QMenuBar*>(w) ||
           qobject_cast<const QStatusBar*>(w) || qobject_cast<const QScrollBar*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QLabel*>(w);
}

// The room a group box leaves its controls under its title.
int GroupContentTop(const QGroupBox* group) {
    return group->title().isEmpty() ? 0 : group->contentsRect().top();
}

bool OnTitleBar(const QWidget* a, const QWidget* b, const LayoutCheckOptions& options) {
    return (options.TitleBars.contains(a) && a->geometry().contains(b->geometry())) ||
           (options.TitleBars.contains(b) && b->geometry().contains(a->geometry()));
}

// The width a control's caption needs, by its own font; 0 when it has none to show.
int CaptionWidth(const QWidget* w) {
    const QFontMetrics metrics = w->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText) {
            return 0;
        }
        return label->sizeHint().width();
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        return static_cast<const QAbstractButton*>(w)->text().isEmpty() ? 0 : w->sizeHint().width();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const QString text = button->text().remove(QLatin1Char('&'));
        if (text.isEmpty() ||
            (qobject_cast<const QToolButton*>(w) &&
             static_cast<const QToolButton*>(w)->toolButtonStyle() == Qt::ToolButtonIconOnly)) {
            return 0;
        }
        return metrics.horizontalAdvance(text) + 4;
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        return group->title().isEmpty() ? 0 : metrics.horizontalAdvance(group->title()) + 12;
    }
    return 0;
}

// What a window manager takes beside the title for the window's icon and its buttons, at the
// least: a window narrower than its title and this shows the title shortened ("信…").
constexpr int kTitleBarControls = 120;

// What may reach the window's edges: a plain container (the client area below a menu bar, a
// picture box), whose contents are checked on their own, and a label, whose text keeps room
// inside it.
bool MayTouchTheEdge(const QWidget* w) {
    return w->metaObject() == &QWidget::staticMetaObject || qobject_cast<const QMenuBar*>(w) ||
           qobject_cast<const QStatusBar*>(w) || qobject_cast<const QToolBar*>(w) ||
           qobject_cast<const QLabel*>(w);
}

// `scrolled`: `parent` lies in a scroll area, which shows any part of it: its controls keep to it
// but not to the window's edges.
void Walk(const QWidget& window, const QWidget* parent, const LayoutCheckOptions& options, bool scrolled,
          QStringList& faults) {
    QList<const QWidget*> shown;
    for (const QObject* object : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(object);
        if (w == nullptr || w->isWindow() || !w->isVisibleTo(&window)) {
            continue;
        }
        shown.push_back(w);
    }
    const auto* group = qobject_cast<const QGroupBox*>(parent);
    const QRect room = parent->rect().adjusted(0, group != nullptr ? GroupContentTop(group) : 0, 0, 0);
    // A tab widget's bar and page frame meet by its own style.
    const bool ownLayout =
        qobject_cast<const QTabWidget*>(parent) || qobject_cast<const QMainWindow*>(parent);
    for (int i = 0; i < shown.size(); ++i) {
        const QWidget* w = shown[i];
        if (!ownLayout && !options.Scrolled.contains(w) && !room.contains(w->geometry())) {
            faults << QStringLiteral("outside its parent %1: %2").arg(Name(parent), Name(w));
        }
        const int caption = CaptionWidth(w);
        if (caption > w->width()) {
            faults << QStringLiteral("caption cut (needs %1): %2").arg(caption).arg(Name(w));
        }
        // A bar pressed flatter than it can be drawn shows as a thin strip.
        if (qobject_cast<const QProgressBar*>(w) && w->height() < w->minimumSizeHint().height()) {
            faults << QStringLiteral("squeezed (needs %1 high): %2")
                          .arg(w->minimumSizeHint().height())
                          .arg(Name(w));
        }
        if (options.EdgeMargin > 0 && !scrolled && !MayTouchTheEdge(w)) {
            const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
            const QRect clear = window.rect().marginsRemoved(
                QMargins(options.EdgeMargin, options.EdgeMargin, options.EdgeMargin, options.EdgeMargin));
            if (!clear.contains(inWindow)) {
                faults << QStringLiteral("at the window's edge (keep %1 clear): %2")
                              .arg(options.EdgeMargin)
                              .arg(Name(w));
            }
        }
        for (int j = i + 1; j < shown.size() && !ownLayout; ++j) {
            if (w->geometry().intersects(shown[j]->geometry()) && !OnTitleBar(w, shown[j], options)) {
                faults
                    << QStringLiteral("overlap in %1: %2 and %3").arg(Name(parent), Name(w), Name(shown[j]));
            }
        }
        if (!IsLeaf(w)) {
            Walk(window, w, options, scrolled, faults);
        } else if (const auto* area = qobject_cast<const QScrollArea*>(w);
                   area != nullptr && area->widget()) {
            // What it scrolls is laid out like any other box.
            Walk(window, area->widget(), options, true, faults);
        }
    }
}

} // namespace

QStringList LayoutFaults(const QWidget& window, const LayoutCheckOptions& options) {
    QStringList faults;
    if (window.isWindow() && !window.windowTitle().isEmpty()) {
        const int title = window.fontMetrics().horizontalAdvance(window.windowTitle()) + kTitleBarControls;
        if (window.width() < title) {
            faults << QStringLiteral("title cut (needs %1): window \"%2\" %3 wide")
                          .arg(title)
                          .arg(window.windowTitle())
                          .arg(window.width());
        }
    }
    Walk(window, &window, options, false, faults);
    return faults;
}

QString WindowPlacementFault(const QWidget& window, const QRect& area) {
    const QRect frame = window.frameGeometry();
    if (area.contains(frame)) {
        return {};
    }
    return QStringLiteral("window \"%1\" at %2,%3 %4x%5 leaves the screen area %6,%7 %8x%9")
        .arg(window.windowTitle())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}
