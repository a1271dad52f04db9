#pragma once
// What a user sees of a window's layout: for every visible control, whether it lies inside its
// parent, whether it overlaps a visible sibling, and whether its caption fits; the contents of a
// scroll area count as controls too. Each fault comes
// back as a line naming the controls, empty when the window is sound.

#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

struct LayoutCheckOptions {
    // Contents that scroll inside a clipping parent (they may be larger than it).
    QSet<const QWidget*> Scrolled;
    // Title bars: the small buttons lying wholly on one of them belong to it.
    QSet<const QWidget*> TitleBars;
    // How far every control (not a plain container nor a label) keeps from the window's edges,
    // so that a frame's border and a button's edge show whole; 0: it may touch them.
    int EdgeMargin = 0;
};

// The faults of `window`'s controls and of the window itself: a window too narrow for a window
// manager to show its whole title beside the window's icon and buttons.
QStringList LayoutFaults(const QWidget& window, const LayoutCheckOptions& options = {});

// A window whose frame does not lie inside `area` (the screen's available area).
QString WindowPlacementFault(const QWidget& window, const QRect& area);
