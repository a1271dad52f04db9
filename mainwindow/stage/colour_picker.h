#pragma once
// A colour picker of the tool pane: a button that shows its colour and lets the user choose
// another. Colours are 0x00BBGGRR, the form the style stores.

#include <QToolButton>

class ColourPicker : public QToolButton {
    Q_OBJECT
public:
    explicit ColourPicker(QWidget* parent, int colour = 0);

    int Colour() const { return colour_; }
    // Shows `colour`; with `notify` the change is reported as if the user had chosen it.
    void SetColour(int colour, bool notify = true);

signals:
    void colourChanged(int colour);

private:
    void Choose();
    int colour_ = 0;
};
