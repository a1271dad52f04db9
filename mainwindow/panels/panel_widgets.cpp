/*
 * Builds the panes' small controls and wires their signals. The spin edit lays out its line edit
 * and two arrow buttons by hand on each resize, and only reports which arrow was clicked; changing
 * the text is left to whoever receives spun. The colour button keeps its colour in window form and
 * converts it to and from QColor around the dialog. The key filter is a child of the box it
 * watches.
 */
#include "mainwindow/panels/panel_widgets.h"

#include <QColorDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

QFrame* MakeFrameAt(QWidget* parent, const QRect& rect) {
    auto* box = new QFrame(parent);
    box->setGeometry(rect);
    return box;
}

QGroupBox* MakeGroupAt(const QString& title, QWidget* parent, const QRect& rect) {
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(rect);
    return group;
}

DropDownCombo::DropDownCombo(QWidget* parent) : QComboBox(parent) {}

void DropDownCombo::showPopup() {
    // AboutToDrop is optional. When set, it runs before the base class opens the list, so the
    // items it refreshes appear in this very drop.
    if (AboutToDrop) {
        AboutToDrop();
    }
    QComboBox::showPopup();
}

SpinEdit::SpinEdit(QWidget* parent) : QWidget(parent) {
    edit_ = new QLineEdit(this);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { emit spun(true); });
    connect(down_, &QToolButton::clicked, this, [this] { emit spun(false); });
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A 60x21 spin edit gives the line edit 46x21, the up arrow 14x10 at the top and the down
    // arrow 14x11 below it, so an odd pixel goes to the down arrow. The edit keeps at least one
    // pixel of width.
    const int buttonWidth = 14;
    const int half = height() / 2;
    edit_->setGeometry(0, 0, std::max(width() - buttonWidth, 1), height());
    up_->setGeometry(width() - buttonWidth, 0, buttonWidth, half);
    down_->setGeometry(width() - buttonWidth, half, buttonWidth, height() - half);
}

namespace {

QColor ToQColor(int colour) {
    // Window form is 0x00BBGGRR, so 0x0000FF is full red and 0xFF0000 full blue.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace

ColourButton::ColourButton(QWidget* parent) : QToolButton(parent) {
    // Starts at colour 0, so the button has its style sheet before anyone calls SetColour.
    SetColour(0);
    connect(this, &QToolButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(ToQColor(colour_), this);
        if (chosen.isValid()) {
            // Packed back into window form. The dialog's alpha is dropped.
            Choose(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
        }
    });
}

// SetColour only shows the colour and emits nothing, so code filling the panel can call it without
// setting off an edit.
void ColourButton::SetColour(int colour) {
    colour_ = colour;
    setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid gray; }")
                      .arg(ToQColor(colour).name()));
}

void ColourButton::Choose(int colour) {
    SetColour(colour);
    // The signal is emitted after the button already shows the new colour.
    emit colourChosen(colour);
}

BoxKeyFilter::BoxKeyFilter(QWidget* box, std::function<void()> onEnter, std::function<void()> onFocusLost)
    : QObject(box), onEnter_(std::move(onEnter)), onFocusLost_(std::move(onFocusLost)) {
    // Parented to the box, so Qt deletes the filter along with the box.
    box->installEventFilter(this);
}

bool BoxKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (onEnter_) {
                onEnter_();
            }
            // Enter is consumed whether or not onEnter is set, so the box never receives it.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && onFocusLost_ &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // A list or menu dropping down over the box does not end its editing.
        onFocusLost_();
    }
    // Every other event, focus loss included, still reaches the box.
    return QObject::eventFilter(watched, event);
}
