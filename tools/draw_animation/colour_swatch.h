#pragma once
// A colour picker of the painting window: a button filled with its colour; a click offers the
// colour dialog, starting at that colour, and a chosen colour becomes the button's and is reported.

#include <QPushButton>

class ColourSwatch : public QPushButton {
    Q_OBJECT
public:
    // `colour` is a window colour (0x00BBGGRR).
    ColourSwatch(int colour, QWidget* parent);

    int Colour() const { return colour_; }
    void SetColour(int colour);

signals:
    void picked(int colour);

private:
    void Pick();

    int colour_ = 0;
};
