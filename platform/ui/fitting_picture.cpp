/*
 * The label keeps the source image and rebuilds its pixmap on each new picture and each resize, so
 * shrinking always scales from the original rather than from a scaled copy.
 */
#include "platform/ui/fitting_picture.h"

#include <QPixmap>

namespace platform {

FittingPicture::FittingPicture(QSize preferred, QSize least, QWidget* parent)
    : QLabel(parent), preferred_(preferred), least_(least) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(least_);
}

void FittingPicture::SetPicture(const QImage& picture) {
    picture_ = picture;
    if (picture_.isNull()) {
        clear();
    }
    ShowFitted();
}

void FittingPicture::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    ShowFitted();
}

void FittingPicture::ShowFitted() {
    if (picture_.isNull()) {
        return;
    }
    const QSize room = contentsRect().size();
    // An empty contents rect, as before the first layout, shows the picture at full size instead
    // of scaling it to nothing.
    if (room.isEmpty() || (picture_.width() <= room.width() && picture_.height() <= room.height())) {
        setPixmap(QPixmap::fromImage(picture_));
        return;
    }
    setPixmap(QPixmap::fromImage(picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace platform
