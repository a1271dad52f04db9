#pragma once
// The region overlay's logic: on a frozen picture of the screen the user drags out a rectangle,
// moves it, resizes it by eight handles or nudges it with the arrow keys, sees its position and
// size written beside it, and finishes with a double click or Enter. No widgets here: the overlay
// window hands in canvas pixels (which are screen pixels) and key codes, and shows Visible().
//
// Two canvases as the overlay draws them: the clean one (the frozen screen with the frame and its
// texts) and the visible one (the clean one with the handles on top).

#include "document/designer_state.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include "platform/ui/pointer_codes.h"

#include <array>

namespace capture {

// Mouse pointers by the numbers the handlers set.
using OverlayPointer = PointerCode;

// Key codes the overlay takes.
inline constexpr int kVkReturn = 13;
inline constexpr int kVkLeft = 37;
inline constexpr int kVkUp = 38;
inline constexpr int kVkRight = 39;
inline constexpr int kVkDown = 40;

// What the overlay asks of its window.
class RegionOverlayHost {
public:
    virtual ~RegionOverlayHost() = default;
    virtual void SetPointer(int /*pointer*/) {}
    // The visible canvas changed.
    virtual void CanvasChanged() {}
    // The region is finished and stored in RecordRegion; the overlay goes away.
    virtual void RegionFinished() {}
};

// left <= x <= right and top <= y <= bottom.
bool PointInRegion(int x, int y, const RECT& region);

// The region with left <= right and top <= bottom.
RECT NormalisedRegion(const RECT& region);

// The pointer over handle 1..8 (clockwise from the top middle).
int HandlePointer(int handle);

class RegionOverlay {
public:
    // Works on RecordRegion and the overlay variables of `state`, over `screen` frozen as it was.
    RegionOverlay(DesignerState& state, RegionOverlayHost& host, const QImage& screen);

    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    // Enter finishes; the arrow keys move the region by one pixel.
    void KeyDown(int key);
    // Right and bottom one further, the region handed back.
    void FinishRegion();
    // The region size window's "确定": the region from its left, top, width and height.
    void ApplyRegionSize(int left, int top, int width, int height);

    // The handle (1 to 8) whose square holds the point, borders included, setting its pointer;
    // 0 when none does.
    int HitOverlayHandle(int x, int y);
    // Redraws the frozen screen with the frame and the two text lines, and shows it.
    void DrawRegionInfo();
    // Computes the eight handle squares of the region and draws them on the visible canvas.
    void DrawRegionHandles();

    // RecordRegion as it stands.
    const RECT& Region() const { return state_.RecordRegion; }
    const QImage& Visible() const { return visible_; }
    const QImage& Clean() const { return clean_; }
    // The eight handle squares (left, top, right = left + 6, bottom = top + 6), then the region
    // they were made for.
    const std::array<RECT, 9>& OverlayHandleRects() const { return handleRects_; }
    // The two text lines as last drawn ("坐标：" and "大小：", padded to 15 bytes) and where.
    const std::array<QString, 2>& InfoLines() const { return infoLines_; }
    QPoint InfoPosition() const { return infoPosition_; }
    bool Finished() const { return finished_; }

private:
    void SetPointer(int pointer);
    void ShowClean();
    void NormaliseRegion();

    DesignerState& state_;
    RegionOverlayHost& host_;
    QImage background_;
    QImage clean_;
    QImage visible_;
    int pointer_ = 0;
    std::array<RECT, 9> handleRects_;
    std::array<QString, 2> infoLines_;
    QPoint infoPosition_;
    bool finished_ = false;
};

} // namespace capture
