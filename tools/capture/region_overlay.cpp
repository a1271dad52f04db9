/*
 * Turns mouse and key input, given in canvas pixels, into edits of state_.RecordRegion, and keeps
 * two images in step with it. clean_ is the frozen background redrawn by DrawRegionInfo with the
 * red frame and the position and size lines. visible_ is what the host shows: a copy of clean_,
 * with the handle squares painted on by DrawRegionHandles. MouseDown decides whether a press grabs
 * a handle, drags the whole region or starts a new one, and keeps that choice in the state's
 * overlay fields; MouseMove acts on it while OverlayMoved is 1, and MouseUp normalises the region
 * and draws the handles. Every redraw ends with a host CanvasChanged call, and after FinishRegion
 * the mouse and key handlers return at once.
 */
#include "tools/capture/region_overlay.h"

#include "platform/text/gbk.h"

#include <QFont>
#include <QPainter>

#include <cstdlib>

namespace capture {
namespace {

// A handle square no point lies in: nothing to grab before the first handles are drawn.
constexpr RECT kNoSquare{0, 0, -1, -1};

// The one pen colour, used for the full frame in DrawRegionInfo and for the small frame MouseMove
// draws while a new region is under 3 pixels.
const QColor kFrameColour(255, 0, 0);

// Pads a line with blanks to 15 bytes (as GBK text counts them), so that a shorter line covers a
// longer one drawn before.
QString PadLine(const QString& line) {
    // The length is measured in GBK bytes, so each CJK character of the labels counts as two.
    std::string bytes = platform::QStringToGbk(line);
    if (bytes.size() < 15) {
        bytes.append(15 - bytes.size(), ' ');
    }
    return platform::GbkToQString(bytes);
}

// The GDI rectangle (left, top, right, bottom): the outline covers left..right - 1 and
// top..bottom - 1.
void DrawGdiRectangle(QPainter& painter, const RECT& r) {
    // A one-pixel pen draws a QRect one pixel wider and taller than its size, hence the extra
    // minus one: RECT{10, 10, 20, 20} becomes QRect(10, 10, 9, 9), outlined from 10 to 19.
    painter.drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
}

} // namespace

bool PointInRegion(int x, int y, const RECT& region) {
    // Borders count as inside; a rectangle with right < left or bottom < top holds no point at
    // all, which is what keeps kNoSquare from ever being hit.
    return region.left <= x && x <= region.right && region.top <= y && y <= region.bottom;
}

RECT NormalisedRegion(const RECT& region) {
    return RECT{std::min(region.left, region.right), std::min(region.top, region.bottom),
                std::max(region.left, region.right), std::max(region.top, region.bottom)};
}

// Handles opposite each other share a pointer (1 and 5, 2 and 6, and so on); 0 or any number
// outside 1..8 gives the arrow.
int HandlePointer(int handle) {
    switch (handle) {
    case 1:
    case 5:
        return PointerSizeNs;
    case 2:
    case 6:
        return PointerSizeNesw;
    case 3:
    case 7:
        return PointerSizeWe;
    case 4:
    case 8:
        return PointerSizeNwse;
    default:
        return PointerArrow;
    }
}

RegionOverlay::RegionOverlay(DesignerState& state, RegionOverlayHost& host, const QImage& screen)
    : state_(state), host_(host), background_(screen.convertToFormat(QImage::Format_RGB32)) {
    // With every square empty, HitOverlayHandle returns 0 until the first MouseUp has drawn real
    // handles.
    handleRects_.fill(kNoSquare);
    // Both canvases start as the screen was.
    clean_ = background_;
    visible_ = background_;
}

void RegionOverlay::SetPointer(int pointer) {
    // The host hears only of a change, so repeated hover moves over the same spot do not reset its
    // cursor each time.
    if (pointer != pointer_) {
        pointer_ = pointer;
        host_.SetPointer(pointer);
    }
}

void RegionOverlay::ShowClean() {
    // clean_ never holds the handle squares, so showing it hides them until DrawRegionHandles
    // paints them again.
    visible_ = clean_;
    host_.CanvasChanged();
}

void RegionOverlay::NormaliseRegion() {
    state_.RecordRegion = NormalisedRegion(state_.RecordRegion);
}

int RegionOverlay::HitOverlayHandle(int x, int y) {
    // Handles are tried from 1 to 8 and the first square that holds the point wins, which decides
    // the case where the squares of a small region overlap; entry 8, the region itself, is never
    // tested here.
    for (int h = 1; h <= 8; ++h) {
        if (PointInRegion(x, y, handleRects_[static_cast<size_t>(h) - 1])) {
            SetPointer(HandlePointer(h));
            return h;
        }
    }
    return 0;
}

void RegionOverlay::MouseDown(int x, int y) {
    if (finished_) {
        return;
    }
    RECT& region = state_.RecordRegion;
    state_.OverlayDragPoint = POINT{x, y};
    state_.OverlayHandle = 0;
    state_.OverlayDragging = 0;
    // Only when right is above 0 is an earlier region tested for a handle or its inside; otherwise
    // every press starts a new region.
    if (region.right > 0) {
        // HitOverlayHandle also sets the pointer of the handle it finds.
        state_.OverlayHandle = static_cast<short>(HitOverlayHandle(x, y));
        if (state_.OverlayHandle == 0 && PointInRegion(x, y, region)) {
            state_.OverlayDragging = 1;
        }
    }
    if (state_.OverlayHandle == 0 && state_.OverlayDragging == 0) {
        // A new region: every frame and handle goes.
        region = RECT{x, y, x, y};
        // Old handle squares must go too, or a press at their old place would still grab them.
        handleRects_.fill(kNoSquare);
        clean_ = background_;
        ShowClean();
    }
    // Set in all three cases: it marks the button as held, MouseMove edits the region only while
    // it is 1, and MouseUp clears it.
    state_.OverlayMoved = 1;
}

void RegionOverlay::MouseMove(int x, int y) {
    if (finished_) {
        return;
    }
    RECT& region = state_.RecordRegion;
    POINT& drag = state_.OverlayDragPoint;
    // Button not held: only the pointer follows the mouse, showing the handle's pointer, size-all
    // inside the region, or a cross outside it.
    if (state_.OverlayMoved != 1) {
        if (HitOverlayHandle(x, y) == 0) {
            SetPointer(PointInRegion(x, y, region) ? PointerSizeAll : PointerCross);
        }
        return;
    }
    // The drag point moves along with the region, so each move adds only the step since the last
    // one: a press at (50, 50) and a move to (53, 48) shift all four edges by +3 and -2.
    if (state_.OverlayDragging == 1) {
        const int dx = x - drag.x;
        const int dy = y - drag.y;
        region.left += dx;
        region.right += dx;
        region.top += dy;
        region.bottom += dy;
        drag = POINT{x, y};
        DrawRegionInfo();
        return;
    }
    const int handle = state_.OverlayHandle;
    if (handle > 0) {
        // Handles 6, 7 and 8 move the left edge and 2, 3 and 4 the right; 8, 1 and 2 move the top
        // and 4, 5 and 6 the bottom, so 1, 5, 3 and 7 change one axis only. An edge may be pulled
        // past its opposite one; MouseUp puts the region right way round.
        if (handle == 6 || handle == 7 || handle == 8) {
            region.left += x - drag.x;
            drag.x = x;
        } else if (handle == 2 || handle == 3 || handle == 4) {
            region.right += x - drag.x;
            drag.x = x;
        }
        if (handle == 8 || handle == 1 || handle == 2) {
            region.top += y - drag.y;
            drag.y = y;
        } else if (handle == 4 || handle == 5 || handle == 6) {
            region.bottom += y - drag.y;
            drag.y = y;
        }
        DrawRegionInfo();
        return;
    }
    // A new region keeps its press point as left and top and follows the pointer with its other
    // corner.
    region.right = x;
    region.bottom = y;
    // Sizes count in either direction, so a region dragged up or left is drawn like any other.
    if (std::abs(region.right - region.left) < 3 && std::abs(region.bottom - region.top) < 3) {
        // Starting again from clean_ replaces the small frame of the previous move; clean_ is
        // still the bare background here, as MouseDown reset it, so no texts show yet.
        visible_ = clean_;
        QPainter painter(&visible_);
        painter.setPen(kFrameColour);
        painter.setBrush(Qt::NoBrush);
        const RECT r = NormalisedRegion(region);
        // The small frame is drawn one pixel further up and left than the normalised region, so
        // its outline runs from left - 1 to right - 1.
        DrawGdiRectangle(painter, RECT{r.left - 1, r.top - 1, r.right, r.bottom});
        painter.end();
        host_.CanvasChanged();
        return;
    }
    DrawRegionInfo();
}

void RegionOverlay::MouseUp(int x, int y) {
    if (finished_) {
        return;
    }
    RECT& region = state_.RecordRegion;
    state_.OverlayMoved = 0;
    if (state_.OverlayHandle == 0 && state_.OverlayDragging == 0) {
        // A click that made no region of 3 pixels or more on either axis returns before
        // normalising or drawing handles, so the canvas keeps only its small frame.
        if (std::abs(region.right - region.left) < 3 && std::abs(region.bottom - region.top) < 3) {
            return;
        }
        // The release point, not the last move, fixes the final corner.
        region.right = x;
        region.bottom = y;
        DrawRegionInfo();
    }
    // A region dragged towards the upper left, or resized past its opposite edge, is stored the
    // right way round: the recording needs right > left and bottom > top.
    NormaliseRegion();
    // The handles come after normalising, as their squares are placed from left, top, right and
    // bottom as they are stored.
    DrawRegionHandles();
    state_.OverlayDragging = 0;
    state_.OverlayHandle = 0;
}

void RegionOverlay::KeyDown(int key) {
    if (finished_) {
        return;
    }
    RECT& region = state_.RecordRegion;
    int dx = 0;
    int dy = 0;
    // Enter finishes, the arrows shift the region by one pixel, and any other key is ignored
    // without a redraw.
    switch (key) {
    case kVkReturn:
        FinishRegion();
        return;
    case kVkLeft:
        dx = -1;
        break;
    case kVkRight:
        dx = 1;
        break;
    case kVkUp:
        dy = -1;
        break;
    case kVkDown:
        dy = 1;
        break;
    default:
        return;
    }
    region.left += dx;
    region.right += dx;
    region.top += dy;
    region.bottom += dy;
    // The redraw hides the handles, but handleRects_ keeps the squares of the last MouseUp until
    // another one redraws them.
    DrawRegionInfo();
}

void RegionOverlay::FinishRegion() {
    if (finished_) {
        return;
    }
    // The extra pixel on right and bottom comes after normalising, so it always lands on the far
    // edges: {10, 10, 20, 20} is handed back as {10, 10, 21, 21}.
    NormaliseRegion();
    state_.RecordRegion.right += 1;
    state_.RecordRegion.bottom += 1;
    // Set before the host call, so a second Enter or double click after the host is told does
    // nothing.
    finished_ = true;
    host_.RegionFinished();
}

void RegionOverlay::ApplyRegionSize(int left, int top, int width, int height) {
    // A negative width or height is turned round: left 100 with width -20 gives left 80 and right
    // 100. No handles are drawn, so only the frame and texts show afterwards.
    state_.RecordRegion = NormalisedRegion(RECT{left, top, left + width, top + height});
    DrawRegionInfo();
}

void RegionOverlay::DrawRegionInfo() {
    // Only a copy is normalised; during a resize, RecordRegion itself may still have its edges
    // crossed.
    const RECT r = NormalisedRegion(state_.RecordRegion);
    // Each redraw starts from the frozen screen, so the previous frame and texts disappear.
    clean_ = background_;
    infoLines_[0] = PadLine(QStringLiteral("坐标：%1,%2").arg(r.left).arg(r.top));
    infoLines_[1] = PadLine(QStringLiteral("大小：%1,%2").arg(r.right - r.left).arg(r.bottom - r.top));
    // The texts go 10 pixels right of the frame unless its right edge is within 120 pixels of the
    // canvas's right side; on a 1920-wide canvas a right edge of 1850 puts them 100 pixels left of
    // the left edge instead.
    infoPosition_ =
        r.right < clean_.width() - 120 ? QPoint(r.right + 10, r.top) : QPoint(r.left - 100, r.top);

    QPainter painter(&clean_);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackground(Qt::white);
    painter.setBackgroundMode(Qt::OpaqueMode);
    for (int line = 0; line < 2; ++line) {
        // Two 12-pixel rows, one under the other, each drawn on an opaque white background set
        // just above.
        const QRect box(infoPosition_ + QPoint(0, 12 * line), QSize(160, 12));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                         infoLines_[static_cast<size_t>(line)]);
    }
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(kFrameColour);
    painter.setBrush(Qt::NoBrush);
    DrawGdiRectangle(painter, r);
    painter.end();
    ShowClean();
}

void RegionOverlay::DrawRegionHandles() {
    const RECT r = state_.RecordRegion;
    // The last entry keeps the region the squares were made from; the hit test never looks at it.
    handleRects_[8] = r;
    // The centre, truncated toward zero after the whole expression.
    const int cx = static_cast<int>(r.left + (r.right - r.left) / 2.0);
    const int cy = static_cast<int>(r.top + (r.bottom - r.top) / 2.0);
    // Clockwise from the top middle, matching HandlePointer. Each square is 6 pixels across; the
    // middle ones are centred on the edge, the others sit just outside the region, ending at top
    // and left or starting at right and bottom.
    const POINT corners[8] = {{cx - 3, r.top - 6},  {r.right, r.top - 6},   {r.right, cy - 3},
                              {r.right, r.bottom},  {cx - 3, r.bottom},     {r.left - 6, r.bottom},
                              {r.left - 6, cy - 3}, {r.left - 6, r.top - 6}};
    // Drawn on visible_ only, so the next DrawRegionInfo or ShowClean removes them.
    QPainter painter(&visible_);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    for (size_t h = 0; h < 8; ++h) {
        handleRects_[h] = RECT{corners[h].x, corners[h].y, corners[h].x + 6, corners[h].y + 6};
        // A square is drawn over 6 pixels each way (x to x + 5), while PointInRegion counts x to x
        // + 6, one pixel more.
        DrawGdiRectangle(painter, handleRects_[h]);
    }
    painter.end();
    host_.CanvasChanged();
}

} // namespace capture
