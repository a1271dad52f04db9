#pragma once
// The region overlay window RegionSelectOverlay: borderless, above every window and covering the
// whole screen, so that its pixels are screen pixels. It shows the overlay's visible canvas and
// forwards the mouse and keys; the right button opens the pop-up menu "圈选操作" with
// "输入圈选区大小" (the region size window) and "退出" (closes without handing the region back).

#include "tools/capture/region_overlay.h"
#include "tools/capture/screen_source.h"

#include <QWidget>

#include <functional>
#include <memory>

class QMenu;

namespace capture {

class RegionSelectOverlay : public QWidget, private RegionOverlayHost {
    Q_OBJECT
public:
    // `finished` runs once the region is finished (stored in RecordRegion); the overlay then
    // closes itself.
    RegionSelectOverlay(DesignerState& state, const QImage& screen, std::function<void()> finished,
                        QWidget* parent = nullptr);
    ~RegionSelectOverlay() override;

    RegionOverlay& Overlay() { return overlay_; }
    // The pop-up menu "圈选操作".
    QMenu* OperationsMenu() const { return menu_; }
    // "输入圈选区大小": the region size window, modal over the overlay.
    void OpenRegionSizeWindow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // RegionOverlayHost
    void SetPointer(int pointer) override;
    void CanvasChanged() override;
    void RegionFinished() override;

    RegionOverlay overlay_;
    std::function<void()> finished_;
    QMenu* menu_ = nullptr;
};

// Freezes the screen and opens the overlay over it (deleted when it closes); null, after saying
// so through the returned message, when the screen cannot be read.
RegionSelectOverlay* OpenRegionOverlay(DesignerState& state, ScreenSource& source,
                                       std::function<void()> finished, QString* message = nullptr);

// The virtual-key code of a Qt key the overlay handles; 0 for the others.
int OverlayKeyCode(int qtKey);

} // namespace capture
