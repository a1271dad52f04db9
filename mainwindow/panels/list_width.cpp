#include "mainwindow/panels/list_width.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

void ApplyListWidth(QComboBox* box) {
    QAbstractItemView* view = box->view();
    // The widest entry as the list draws it (text, icon and margins), its frame, and the scroll
    // bar a long list shows beside the entries.
    int width = view->sizeHintForColumn(0) + 2 * view->frameWidth();
    if (box->count() > box->maxVisibleItems()) {
        width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
    }
    if (const QScreen* screen = box->screen()) {
        // The list's pop-up frames it: the frame stays on the screen too.
        const auto* popup = qobject_cast<const QFrame*>(view->parentWidget());
        const int popupFrame = popup != nullptr ? 2 * popup->frameWidth() : 0;
        width = std::min(width, screen->availableGeometry().width() - popupFrame);
    }
    view->setMinimumWidth(std::max(width, 0));
}

} // namespace

void FitListToEntries(QComboBox* box) {
    ApplyListWidth(box);
    QAbstractItemModel* model = box->model();
    const auto again = [box] {
        ApplyListWidth(box);
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, box, again);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, box, again);
    QObject::connect(model, &QAbstractItemModel::modelReset, box, again);
    QObject::connect(model, &QAbstractItemModel::dataChanged, box, again);
}
