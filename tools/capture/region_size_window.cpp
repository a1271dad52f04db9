/*
 * Builds a fixed-size modal dialog of four labelled number boxes, filled from the overlay's
 * region. On 确定, it reads them back and passes them to RegionOverlay::ApplyRegionSize. Once,
 * shortly after it first appears, the dialog brings itself to the front.
 */
#include "tools/capture/region_size_window.h"

#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace capture {
namespace {

int BoxNumber(const QLineEdit* box) {
    // The box text is converted to GBK and read by IniTextToInt, the same reader the ini settings
    // use.
    return platform::IniTextToInt(platform::QStringToGbk(box->text()));
}

QLineEdit* AddRow(QDialog* window, const QString& caption, int y, int value) {
    auto* label = new QLabel(caption, window);
    label->setGeometry(16, y + 3, 48, 18);
    // Each row is 26 pixels below the one before.
    auto* box = new QLineEdit(QString::number(value), window);
    box->setGeometry(68, y, 140, 22);
    return box;
}

} // namespace

RegionSizeWindow::RegionSizeWindow(RegionOverlay& overlay, QWidget* parent)
    : QDialog(parent), overlay_(overlay) {
    setWindowTitle(QStringLiteral("输入圈选区大小"));
    setFixedSize(229, 155);
    setModal(true);
    // RegionSizeWindowCreated: the boxes show the region as it is.
    const RECT r = overlay_.Region();
    left_ = AddRow(this, QStringLiteral("左边："), 8, r.left);
    top_ = AddRow(this, QStringLiteral("顶边："), 34, r.top);
    // Width and height come from the region as stored, and are negative when it is reversed;
    // ApplyRegionSize turns them round.
    width_ = AddRow(this, QStringLiteral("宽度："), 60, r.right - r.left);
    height_ = AddRow(this, QStringLiteral("高度："), 86, r.bottom - r.top);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setGeometry(36, 118, 72, 26);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setGeometry(122, 118, 72, 26);
    connect(ok, &QPushButton::clicked, this, [this] { RegionSizeOkClicked(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void RegionSizeWindow::RegionSizeOkClicked() {
    const int left = BoxNumber(left_);
    const int top = BoxNumber(top_);
    const int width = BoxNumber(width_);
    const int height = BoxNumber(height_);
    // All four numbers are read before the dialog closes; accept() ends exec() in the overlay
    // window, and then the overlay redraws.
    accept();
    overlay_.ApplyRegionSize(left, top, width, height);
}

void RegionSizeWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show schedules the raise.
    if (activated_) {
        return;
    }
    activated_ = true;
    // The overlay stays on top of everything; the window brings itself to the front once it is
    // up.
    QTimer::singleShot(500, this, [self = QPointer<RegionSizeWindow>(this)] {
        if (self) {
            self->raise();
            self->activateWindow();
        }
    });
}

} // namespace capture
