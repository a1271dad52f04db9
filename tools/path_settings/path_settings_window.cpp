/*
 * Builds a modal dialog that lists the document's paths, offers absolute or relative mode and a
 * start point, and passes those choices to ApplyPathSettings for the first selected element. The
 * constructor fills the path box from PathListItems and runs PathChosen once so the start list
 * matches the first path. Later user picks refill it the same way. OK forwards the combo texts and
 * radio state, then accepts.
 */
#include "tools/path_settings/path_settings_window.h"

#include "tools/path_settings/path_settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

PathSettingsWindow::PathSettingsWindow(DesignerState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
    setWindowTitle(QStringLiteral("路径设置"));
    setModal(true);
    resize(278, 191);
    paths_ = new QComboBox(this);
    absolute_ = new QRadioButton(QStringLiteral("绝对路径"), this);
    relative_ = new QRadioButton(QStringLiteral("相对路径"), this);
    absolute_->setChecked(true);
    start_ = new QComboBox(this);
    start_->setEditable(true);
    // This "1" stays as the start text when there are no paths or the chosen path reports zero
    // points.
    start_->setEditText(QStringLiteral("1"));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("路径："), this), 0, 0);
    layout->addWidget(paths_, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("路径方式："), this), 1, 0);
    layout->addWidget(absolute_, 1, 1);
    layout->addWidget(relative_, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("开始路径点："), this), 2, 0);
    layout->addWidget(start_, 2, 1, 1, 2);
    layout->addWidget(ok, 3, 1);
    layout->addWidget(cancel, 3, 2);

    paths_->addItems(PathListItems(state_));
    if (paths_->count() > 0) {
        paths_->setCurrentIndex(0);
        // Called directly because setCurrentIndex does not emit activated, which fires only on
        // user choice.
        PathChosen();
    }
    connect(paths_, &QComboBox::activated, this, &PathSettingsWindow::PathChosen);
    connect(ok, &QPushButton::clicked, this, &PathSettingsWindow::PathSettingsOkClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PathSettingsWindow::PathChosen() {
    const int count = PathPointCount(state_, paths_->currentText());
    // A zero count keeps the previous start list instead of emptying it.
    if (count == 0) {
        return;
    }
    start_->clear();
    // Points are numbered from 1. For example, a count of 3 gives "1", "2" and "3".
    for (int i = 1; i <= count; ++i) {
        start_->addItem(QString::number(i));
    }
    start_->setCurrentIndex(0);
}

void PathSettingsWindow::PathSettingsOkClicked() {
    // The index is -1 only when the path box is empty, and then the dialog stays open.
    if (paths_->currentIndex() < 0) {
        return;
    }
    // Nothing selected: there is no element to give the path to.
    const int target = state_.SelectionList.empty() ? 0 : state_.SelectionList.front();
    // The start is passed as text. Because the box is editable, it may be a typed value that is
    // not in the list.
    ApplyPathSettings(state_, target, paths_->currentText(), start_->currentText(), absolute_->isChecked());
    accept();
}
