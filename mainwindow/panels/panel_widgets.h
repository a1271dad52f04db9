#pragma once
// The small controls the panes are made of: plain frames and group boxes placed by hand, a combo box that
// says when its list is about to drop down, a spin box that is a line edit with two arrow buttons (its text
// may be anything), a colour picker button, and the filter that turns Enter and focus loss of a box into
// calls.

#include <QComboBox>
#include <QObject>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QFrame;
class QGroupBox;
class QLineEdit;

// A plain frame, and a group box with its title, at `rect` in `parent`.
QFrame* MakeFrameAt(QWidget* parent, const QRect& rect);
QGroupBox* MakeGroupAt(const QString& title, QWidget* parent, const QRect& rect);

// A combo box that runs AboutToDrop before its list drops down.
class DropDownCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownCombo(QWidget* parent);
    std::function<void()> AboutToDrop;
    void showPopup() override;
};

// A line edit with an up and a down arrow button beside it.
class SpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent);
    QLineEdit* Edit() const { return edit_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void spun(bool up);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* edit_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

// A button showing a colour; clicking it asks for another one.
class ColourButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColourButton(QWidget* parent);
    // The colour shown, window form (0x00BBGGRR).
    int Colour() const { return colour_; }
    void SetColour(int colour);
    // Shows `colour` and reports it as chosen (what the colour dialog does).
    void Choose(int colour);

signals:
    void colourChosen(int colour);

private:
    int colour_ = 0;
};

// Calls OnEnter for the Enter key (which the box then does not receive) and OnFocusLost when
// the watched box loses the input focus.
class BoxKeyFilter : public QObject {
    Q_OBJECT
public:
    BoxKeyFilter(QWidget* box, std::function<void()> onEnter, std::function<void()> onFocusLost);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onEnter_;
    std::function<void()> onFocusLost_;
};
