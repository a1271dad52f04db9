/*
 * Swaps the stage's drawing target for a buffer of the canvas's own size while an object of this
 * class lives, and swaps it back when the object ends. The constructor makes a memory DC and
 * bitmap, sets the board's graphics aside, points the state at the new DC and moves the canvas
 * origin to 0,0. The destructor undoes these steps in reverse and frees the GDI objects. swapped_
 * records whether there is anything to undo. holdsCanvas_ turns false only when the bitmap could
 * not be made. CanvasBufferRefusal estimates the buffer at 4 bytes per pixel for its message.
 */
#include "document/stage/canvas_capture.h"

#include "platform/gdi/gdi.h"
#include "platform/text/size_text.h"

#include <algorithm>

namespace {

// E.g. origin 10 with a canvas width of 800 on a stage 820 wide reaches 810, so the buffer holds
// the canvas across.
bool BufferHoldsCanvas(const DesignerState& state) {
    const CanvasSettingsRecord& c = state.CanvasSettings;
    // 64-bit: a damaged origin may lie near the ends of the int range.
    return c.OriginX >= 0 && c.OriginY >= 0 &&
           static_cast<long long>(c.OriginX) + c.Width <= state.StageWidth &&
           static_cast<long long>(c.OriginY) + c.Height <= state.StageHeight;
}

} // namespace

CanvasCapture::CanvasCapture(DesignerState& state) : state_(state) {
    // With no stage DC, or a buffer that already holds the canvas, nothing is swapped and
    // HoldsCanvas stays true.
    if (state_.StageMemoryDC == nullptr || BufferHoldsCanvas(state_)) {
        return;
    }
    CanvasSettingsRecord& c = state_.CanvasSettings;
    canvasDC_ = CreateCompatibleDC(state_.StageMemoryDC);
    // A zero or negative canvas size still asks for a 1×1 bitmap.
    canvasBitmap_ = canvasDC_ != nullptr ? CreateCompatibleBitmap(state_.StageMemoryDC, std::max(c.Width, 1),
                                                                  std::max(c.Height, 1))
                                         : nullptr;
    if (canvasBitmap_ == nullptr) {
        holdsCanvas_ = false;
        if (canvasDC_ != nullptr) {
            DeleteDC(canvasDC_);
            canvasDC_ = nullptr;
        }
        return;
    }
    // The DC's default object is kept so it can be selected back before the bitmap is deleted.
    canvasDefault_ = SelectObject(canvasDC_, canvasBitmap_);
    swapped_ = true;
    boardDC_ = state_.StageMemoryDC;
    // The board's graphics are moved aside rather than deleted, so the destructor can give them
    // back.
    boardGraphics_ = std::move(state_.StageGraphics);
    boardOriginX_ = c.OriginX;
    boardOriginY_ = c.OriginY;
    state_.StageMemoryDC = canvasDC_;
    state_.StageGraphics.CreateFromHDC(canvasDC_);
    c.OriginX = 0;
    c.OriginY = 0;
}

CanvasCapture::~CanvasCapture() {
    if (!swapped_) {
        return;
    }
    // The canvas graphics are deleted before the DC they were made on is deleted.
    state_.StageGraphics.DeleteGraphics();
    state_.StageGraphics = std::move(boardGraphics_);
    state_.StageMemoryDC = boardDC_;
    state_.CanvasSettings.OriginX = boardOriginX_;
    state_.CanvasSettings.OriginY = boardOriginY_;
    SelectObject(canvasDC_, canvasDefault_);
    DeleteDC(canvasDC_);
    DeleteObject(canvasBitmap_);
}

QString CanvasBufferRefusal(const DesignerState& state) {
    const CanvasSettingsRecord& c = state.CanvasSettings;
    // The same floor of 1 as the constructor; e.g. 1000×800 needs 3,200,000 bytes.
    const std::uint64_t bytes = std::uint64_t{4} * static_cast<std::uint64_t>(std::max(c.Width, 1)) *
                                static_cast<std::uint64_t>(std::max(c.Height, 1));
    return QStringLiteral("内存不足，无法取得整个画板（%1×%2）的画面，它需要 %3。")
        .arg(c.Width)
        .arg(c.Height)
        .arg(QString::fromStdString(platform::SizeText(bytes)));
}
