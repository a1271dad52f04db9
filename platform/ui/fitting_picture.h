#pragma once
// A label that shows a picture at its own pixels where it fits, and scaled down, its proportions
// kept, where the label is smaller: a window may then shrink to a small screen without cutting
// its preview off.

#include <QImage>
#include <QLabel>
#include <QSize>

namespace platform {

class FittingPicture : public QLabel {
public:
    // `preferred`: the size the label asks for; it may shrink to `least`.
    FittingPicture(QSize preferred, QSize least, QWidget* parent = nullptr);

    // Shows `picture`; a null picture clears the label (as before a text is shown in it).
    void SetPicture(const QImage& picture);

    QSize sizeHint() const override { return preferred_; }
    QSize minimumSizeHint() const override { return least_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowFitted();

    QSize preferred_;
    QSize least_;
    QImage picture_;
};

} // namespace platform
