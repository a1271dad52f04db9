#include "document/stage/stage_view.h"

#include "document/render/render_frame.h"
#include "document/stage/document_hold.h"
#include "document/stage/drawing_switch.h"
#include "document/stage/stage_redraw.h"
#include "document/stage/timer_service.h"
#include "platform/gdi/gdi.h"

StageView::StageView(DesignerState& state, bool hitTestBuffer)
    : state_(state), hitTestBuffer_(hitTestBuffer) {}

StageView::~StageView() {
    if (state_.DrawTimer != nullptr) {
        state_.DrawTimer->SetTick({});
    }
    Release();
}

void StageView::Release() {
    state_.StageGraphics.DeleteGraphics();
    if (state_.StageMemoryDC != nullptr) {
        SelectObject(state_.StageMemoryDC, stageDefault_);
        DeleteDC(state_.StageMemoryDC);
        state_.StageMemoryDC = nullptr;
    }
    if (hitTestDC_ != nullptr) {
        SelectObject(hitTestDC_, hitTestDefault_);
        DeleteDC(hitTestDC_);
        hitTestDC_ = nullptr;
        state_.HitTestDC = nullptr;
    }
    if (backBitmap_ != nullptr) {
        DeleteObject(backBitmap_);
        backBitmap_ = nullptr;
    }
    if (state_.BackBufferBitmap != nullptr) {
        DeleteObject(state_.BackBufferBitmap);
        state_.BackBufferBitmap = nullptr;
    }
}

void StageView::RecreateBackBuffer(int width, int height) {
    // The old buffers are released, not left behind: a resize replaces them.
    Release();
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    state_.StageWidth = width;
    state_.StageHeight = height;
    state_.StageMemoryDC = CreateCompatibleDC(nullptr);
    backBitmap_ = CreateCompatibleBitmap(state_.StageMemoryDC, w, h);
    stageDefault_ = SelectObject(state_.StageMemoryDC, backBitmap_);
    if (hitTestBuffer_) {
        hitTestDC_ = CreateCompatibleDC(nullptr);
        state_.BackBufferBitmap = CreateCompatibleBitmap(hitTestDC_, w, h);
        hitTestDefault_ = SelectObject(hitTestDC_, state_.BackBufferBitmap);
        state_.HitTestDC = hitTestDC_;
    }
    state_.StageGraphics.CreateFromHDC(state_.StageMemoryDC);
    RequestStageRedraw(state_);
    PlaceCanvasOnStage(state_);
}

void PlaceCanvasOnStage(DesignerState& state) {
    CanvasSettingsRecord& c = state.CanvasSettings;
    c.OriginX = CanvasOrigin(state.StageWidth, c.Width);
    c.OriginY = CanvasOrigin(state.StageHeight, c.Height);
}

const QImage* StageView::BackBuffer() const {
    return platform::gdi::DCImage(state_.StageMemoryDC);
}

void StageView::DrawingTimerTick() {
    TimerService* timer = state_.DrawTimer;
    // A held document is read aside: not drawn, and the timer rests until the hold ends (and
    // starts it again).
    if (DocumentHold::Held(state_)) {
        if (timer != nullptr) {
            timer->SetInterval(0);
        }
        return;
    }
    // An interval of 1 is how the program asks for a redraw at once (DrawingOn, a played frame,
    // the windows that change the canvas).
    if (timer != nullptr && timer->Interval() == 1) {
        RequestStageRedraw(state_);
    }
    // The same state draws the same frame: a tick with nothing new leaves the board as it is, and
    // the timer running at its interval without stopping and starting it again.
    if (!redraw_.Needed(state_)) {
        if (timer != nullptr) {
            const int interval = state_.DrawingEnabled == 1 ? state_.DrawTimerInterval : 0;
            if (timer->Interval() != interval) {
                timer->SetInterval(interval);
            }
        }
        return;
    }
    if (timer != nullptr) {
        timer->SetInterval(0);
    }
    state_.RenderBusy = 1;
    RenderFrame(state_, state_.CurrentFrame);
    redraw_.Rendered(state_);
    const QImage* frame = BackBuffer();
    if (Present && frame != nullptr) {
        Present(*frame, state_.StageWidth, state_.StageHeight);
    }
    if (state_.DrawingEnabled == 1 && timer != nullptr) {
        timer->SetInterval(state_.DrawTimerInterval);
    }
    state_.RenderBusy = 0;
}

void StageView::ConnectTimer() {
    if (state_.DrawTimer != nullptr) {
        state_.DrawTimer->SetTick([this] { DrawingTimerTick(); });
    }
}

StagePaneLayout LayoutStageWindow(StageView& view, DesignerState& state, int paneWidth, int paneHeight,
                                  int titleHeight, int minimiseWidth, int maximiseWidth) {
    const StagePaneLayout layout =
        ComputeStagePaneLayout(paneWidth, paneHeight, titleHeight, minimiseWidth, maximiseWidth);
    DrawingOff(state);
    view.RecreateBackBuffer(layout.BoardWidth, layout.BoardHeight);
    DrawingOn(state);
    return layout;
}
