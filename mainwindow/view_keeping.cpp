/*
 * Pure geometry for keeping things in sight: the timeline board's left edge and scroll percentage,
 * and a pane's place within an area.
 */
#include "mainwindow/view_keeping.h"

#include <algorithm>
#include <cmath>

int BoardLeftShowing(int boardLeft, int boardWidth, int viewWidth, int cellLeft, int cellRight) {
    // Board x from shownFrom to shownTo shows; with boardLeft -100 and viewWidth 200 that is
    // 100..299, so a cell at 320..339 gives left -(339-200+1) = -140.
    const int shownFrom = -boardLeft;
    const int shownTo = shownFrom + viewWidth - 1;
    int left = boardLeft;
    if (cellLeft < shownFrom) {
        left = -cellLeft;
    } else if (cellRight > shownTo) {
        left = -(cellRight - viewWidth + 1);
    }
    // The board never scrolls past its right end; a board narrower than the view stays at 0.
    const int lowest = std::min(0, viewWidth - boardWidth);
    return std::clamp(left, lowest, 0);
}

int TimelineScrollPercent(int boardLeft, int boardWidth, int viewWidth) {
    const int span = boardWidth - viewWidth;
    if (span <= 0) {
        return 0;
    }
    // boardWidth 1000 and viewWidth 200 give span 800; boardLeft -400 gives 50.
    return std::clamp(static_cast<int>(std::lround(-100.0 * boardLeft / span)), 0, 100);
}

QPoint PanePlaceInside(const QRect& pane, const QRect& area) {
    int x = pane.x();
    int y = pane.y();
    if (x + pane.width() > area.x() + area.width()) {
        x = area.x() + area.width() - pane.width();
    }
    if (y + pane.height() > area.y() + area.height()) {
        y = area.y() + area.height() - pane.height();
    }
    return QPoint(std::max(x, area.x()), std::max(y, area.y()));
}
