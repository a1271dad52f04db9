#pragma once
// RegionSizeWindow "输入圈选区大小": the region's left, top, width and height typed as numbers;
// "确定" applies them to the overlay, "取消" changes nothing.

#include "tools/capture/region_overlay.h"

#include <QDialog>

class QLineEdit;

namespace capture {

class RegionSizeWindow : public QDialog {
    Q_OBJECT
public:
    RegionSizeWindow(RegionOverlay& overlay, QWidget* parent);

    QLineEdit* LeftBox() const { return left_; }     // 编辑框4
    QLineEdit* TopBox() const { return top_; }       // 编辑框3
    QLineEdit* WidthBox() const { return width_; }   // 编辑框1
    QLineEdit* HeightBox() const { return height_; } // 编辑框2
    // "确定": the region from the four boxes (a text that is no number reads as 0), then closes.
    void RegionSizeOkClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    RegionOverlay& overlay_;
    QLineEdit* left_ = nullptr;
    QLineEdit* top_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    bool activated_ = false;
};

} // namespace capture
