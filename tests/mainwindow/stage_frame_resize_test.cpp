// The stage frame sized by its edges inside the window: which press starts which drag, the
// frame's geometry after it, and the drawing paused until the release lays the stage out.
#include "mainwindow/stage/stage_frame_resize.h"

#include "document/doc_fixture.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Builds an 800 x 600 window holding the frame at kStart, with a resizer whose layout callback
// only counts calls. Mouse tracking lets moves with no button held reach the frame, which the
// button-up test needs. Drawing is switched on last, so each test can see whether a press turns it
// off.
struct FrameFixture : DocFixture {
    FrameFixture() {
        desk.resize(800, 600);
        frame = new QFrame(&desk);
        frame->setGeometry(kStart);
        frame->setMouseTracking(true);
        new StageFrameResizer(*frame, state, [this] { ++layouts; });
        desk.show();
        state.DrawingEnabled = 1;
    }

    // Maps the global point into frame coordinates and delivers the event synchronously, so the
    // frame's geometry can be checked right after the call.
    void Send(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local = frame->mapFromGlobal(QPointF(global));
        QMouseEvent event(type, local, QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(frame, &event);
    }
    // Remembers the global press point; later moves and the release are offsets from it, not from
    // the previous move.
    void Press(QPoint local) {
        pressed = frame->mapToGlobal(local);
        Send(QEvent::MouseButtonPress, pressed, Qt::LeftButton, Qt::LeftButton);
    }
    void MoveBy(QPoint delta, Qt::MouseButtons buttons = Qt::LeftButton) {
        Send(QEvent::MouseMove, pressed + delta, Qt::NoButton, buttons);
    }
    void ReleaseAt(QPoint delta) {
        Send(QEvent::MouseButtonRelease, pressed + delta, Qt::LeftButton, Qt::NoButton);
    }

    // The right edge sits at x 300 and the bottom at y 200; these are the far edges the clamped
    // cases keep.
    static constexpr QRect kStart{100, 50, 200, 150};
    QWidget desk;
    QFrame* frame = nullptr; // owned by desk
    QPoint pressed;
    int layouts = 0;
};

} // namespace

// Checks which edge a press in frame coordinates selects, at both sides of each band's boundary,
// including fractional positions just inside and outside.
TEST(StageFrameResize, PressesOnTheLeftRightAndBottomBandsPickTheirEdge) {
    struct Case {
        double x, y;
        FrameEdge edge;
    };
    // A frame 200 x 100: the left band is x 0..5, the right x 196.., the bottom y 96..
    const Case cases[] = {
        {0, 50, FrameEdge::Left},
        {5, 50, FrameEdge::Left},
        {6, 50, FrameEdge::None},
        {195, 50, FrameEdge::None},
        {195.5, 50, FrameEdge::Right},
        {196, 50, FrameEdge::Right},
        {100, 95, FrameEdge::None},
        {100, 96, FrameEdge::Bottom},
        {2, 97, FrameEdge::BottomLeft},
        {197, 97, FrameEdge::BottomRight},
        {100, 0, FrameEdge::None},
        {2, 0, FrameEdge::Left}, // top corners size one side only
        {197, 0, FrameEdge::Right},
        {195.00000005, 50, FrameEdge::None},
        {100, 95.0000002, FrameEdge::Bottom},
    };
    // On failure, the coordinates of the failing case are printed.
    for (const Case& c : cases) {
        EXPECT_EQ(StageFrameEdge(c.x, c.y, 200, 100), c.edge) << c.x << "," << c.y;
    }
}

TEST(StageFrameResize, EdgeAndCornerDragsSizeTheFrameAndTheReleaseLaysItOut) {
    struct Case {
        const char* name;
        QPoint press;
        QPoint delta;
        QRect result;
    };
    // Right edge, delta (30, 10): only the width changes, 200 + 30 = 230. Left edge, delta -40: x
    // = 100 - 40 = 60 and width = 240. Left edge, delta +500: the width stops at 1 and x becomes
    // 300 - 1 = 299.
    const Case cases[] = {
        {"right", {198, 70}, {30, 10}, {100, 50, 230, 150}},
        {"bottom", {100, 148}, {5, 20}, {100, 50, 200, 170}},
        {"left", {2, 70}, {-40, 8}, {60, 50, 240, 150}},
        {"bottom left", {2, 148}, {-20, 15}, {80, 50, 220, 165}},
        {"bottom right", {198, 148}, {10, -10}, {100, 50, 210, 140}},
        // Past the opposite edge every side stops at 1 and the far edge stays.
        {"left past the right edge", {2, 70}, {500, 0}, {299, 50, 1, 150}},
        {"right past the left edge", {198, 70}, {-400, 0}, {100, 50, 1, 150}},
        {"bottom above the top", {100, 148}, {0, -300}, {100, 50, 200, 1}},
        {"bottom left to nothing", {2, 148}, {900, -900}, {299, 50, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a new fixture, so every drag starts from kStart with no layouts counted.
        FrameFixture f;
        f.Press(c.press);
        EXPECT_EQ(f.state.DrawingEnabled, 0);
        // The half-way move is superseded: the geometry must come from the latest pointer
        // position.
        f.MoveBy(c.delta / 2);
        f.MoveBy(c.delta);
        EXPECT_EQ(f.frame->geometry(), c.result);
        EXPECT_EQ(f.layouts, 0);
        EXPECT_EQ(f.state.DrawingEnabled, 0);
        f.ReleaseAt(c.delta);
        EXPECT_EQ(f.frame->geometry(), c.result);
        EXPECT_EQ(f.layouts, 1);
        EXPECT_EQ(f.state.DrawingEnabled, 1);
        EXPECT_EQ(f.timer.Interval(), 1);
    }
}

// The cursor is set to a sizing shape first, so an arrow afterwards shows that the press changed
// it.
TEST(StageFrameResize, ThePressAwayFromTheEdgesShowsTheArrowAndSizesNothing) {
    FrameFixture f;
    f.frame->setCursor(Qt::SizeHorCursor);
    for (const QPoint press : {QPoint(100, 1), QPoint(100, 70)}) { // the top edge, the inside
        f.Press(press);
        f.MoveBy({30, -30});
        f.ReleaseAt({30, -30});
        EXPECT_EQ(f.frame->geometry(), FrameFixture::kStart);
        EXPECT_EQ(f.frame->cursor().shape(), Qt::ArrowCursor);
    }
    EXPECT_EQ(f.layouts, 0);
    EXPECT_EQ(f.state.DrawingEnabled, 1);
}

// Only the first button-up move is applied. With no button held, the move still sets the width to
// 200 + 25 = 225, then ends the drag: one layout runs and drawing comes back on.
TEST(StageFrameResize, AMoveWithTheButtonUpEndsADragWhoseReleaseWentElsewhere) {
    FrameFixture f;
    f.Press({198, 70});
    f.MoveBy({20, 0});
    f.MoveBy({25, 0}, Qt::NoButton);
    EXPECT_EQ(f.frame->width(), 225);
    EXPECT_EQ(f.layouts, 1);
    EXPECT_EQ(f.state.DrawingEnabled, 1);
    f.MoveBy({60, 0}, Qt::NoButton); // no longer dragging
    EXPECT_EQ(f.frame->width(), 225);
    EXPECT_EQ(f.layouts, 1);
}
