// Which element and which handle a stage point finds: box edges, the five probes, layers,
// released, hidden, turned and off-surface elements.
#include "stage_fixture.h"

#include "mainwindow/stage/hit_test.h"

#include <gtest/gtest.h>

namespace {

// A 1-pixel black outline without fill at (left, top) of w x h.
int Outline(StageFixture& f, int left, int top, int w, int h, int layer = 0) {
    // Each new shape starts in layer 0, so it is moved only when another layer is asked for.
    const int n = f.AddShape(KindRectangle, left, top, w, h);
    if (layer != 0) {
        MoveElementToLayer(f.state, n, 0, layer);
    }
    return n;
}

int Filled(StageFixture& f, int left, int top, int w, int h, int layer = 0) {
    const int n = Outline(f, left, top, w, h, layer);
    // Brush type 1 fills the outline, which makes its interior findable, as the
    // middle-of-a-filled-shape case below shows; the element is rebuilt so the change takes effect
    // before any hit test.
    f.state.Element(n).BrushType = 1;
    f.Rebuild(n);
    return n;
}

} // namespace

TEST(StageHitTest, PointInRectanglesIncludeTheirEdges) {
    // RECT holds left, top, right and bottom, and both the first and the last column and row count
    // as inside.
    const RECT r{10, 20, 30, 40};
    EXPECT_EQ(PointInRect(10, 20, r), 1);
    EXPECT_EQ(PointInRect(30, 40, r), 1);
    EXPECT_EQ(PointInRect(31, 40, r), 0);
    EXPECT_EQ(PointInRect(9, 30, r), 0);
    // PointInBounds takes the same four edges as separate numbers; y 41 is one row past the bottom
    // of 40.
    EXPECT_EQ(PointInBounds(30, 41, 10, 20, 30, 40), 0);
    // GpRectF holds x, y, width and height, so it spans 10.5 to 15.5 across and 20 to 25 down: x
    // 10 lies left of 10.5, 11 and 15 fall inside, and 16 lies past 15.5, while y 25 on the bottom
    // edge still counts.
    const GpRectF rf{10.5f, 20.0f, 5.0f, 5.0f};
    EXPECT_EQ(PointInRectF(10, 22, rf), 0);
    EXPECT_EQ(PointInRectF(11, 25, rf), 1);
    EXPECT_EQ(PointInRectF(15, 25, rf), 1);
    EXPECT_EQ(PointInRectF(16, 25, rf), 0);
}

TEST(StageHitTest, OutlinesAreFoundOnTheirPixelsAndTheFourNeighbours) {
    StageFixture f;
    const int filled = Filled(f, 50, 10, 20, 20);
    const int open = Outline(f, 10, 10, 20, 20);
    struct Case {
        const char* name;
        int x, y, hit;
    };
    // HitElement returns the element's number, or 0 when nothing is found. Both shapes are 20 by
    // 20, so the open outline covers 10 to 30 in x and y.
    const Case cases[] = {
        {"left edge", 10, 20, open},
        {"right edge passes the box test", 30, 20, open},
        {"bottom edge", 20, 30, open},
        {"one beyond the right edge", 31, 20, 0},
        {"one beyond the bottom edge", 20, 31, 0},
        {"one inside: the left probe touches the edge", 11, 20, open},
        {"two inside: no probe touches", 12, 20, 0},
        {"the middle of an open outline", 20, 20, 0},
        {"the middle of a filled one", 60, 20, filled},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitElement(f.state, c.x, c.y), c.hit) << c.name;
    }
    // Exactly: on the edge, not two pixels off.
    EXPECT_EQ(HitElementExact(f.state, open, 1, 10, 15), 1);
    EXPECT_EQ(HitElementExact(f.state, open, 1, 12, 15), 0);
}

TEST(StageHitTest, LaterElementsAndHigherLayersWin) {
    StageFixture f;
    const int lower = Filled(f, 10, 10, 30, 30);
    const int upper = Filled(f, 20, 20, 30, 30);
    // The two boxes overlap from 20 to 40, so at 25,25 the element added later wins; 15,15 lies
    // only in the lower one.
    EXPECT_EQ(HitElement(f.state, 25, 25), upper);
    EXPECT_EQ(HitElement(f.state, 15, 15), lower);
    // Added last but in a lower layer: the higher layer still wins.
    const int top = Filled(f, 0, 0, 60, 60, 2);
    const int added = Filled(f, 22, 22, 5, 5, 1);
    EXPECT_EQ(HitElement(f.state, 24, 24), top);
    // Once top drops to layer 0, the layer 1 shape outranks it even though top was added later, so
    // the layer counts before the order of adding.
    MoveElementToLayer(f.state, top, 2, 0);
    EXPECT_EQ(HitElement(f.state, 24, 24), added);
}

TEST(StageHitTest, ReleasedAndOutOfFrameElementsAreSkippedHiddenOnesAreNot) {
    StageFixture f;
    const int a = Filled(f, 10, 10, 20, 20);
    // A hidden element is still found; only releasing its slot removes it from hit testing.
    f.state.Element(a).Hidden = 1;
    EXPECT_EQ(HitElement(f.state, 15, 15), a);
    ReleaseElementSlot(f.state, a);
    EXPECT_EQ(HitElement(f.state, 15, 15), 0);
    // A range longer than its states: nothing is read past them.
    const int b = Filled(f, 40, 10, 20, 20);
    f.state.Element(b).LastFrame = 5;
    f.state.CurrentFrame = 4;
    // Frame 4 lies inside b's range of frames but past its states, so it is not found.
    EXPECT_EQ(HitElement(f.state, 45, 15), 0);
    f.state.CurrentFrame = 1;
    EXPECT_EQ(HitElement(f.state, 45, 15), b);
    // With drawing off nothing is found, even at a point that found b a line earlier.
    DrawingOff(f.state);
    EXPECT_EQ(HitElement(f.state, 45, 15), 0);
}

TEST(StageHitTest, TheHitTestBackgroundColourIsNeverFound) {
    StageFixture f;
    const int n = Filled(f, 10, 10, 20, 20);
    // With both brush and pen in the hit-test background colour, neither the interior at 20,20 nor
    // the left edge at 10,20 is found.
    f.state.Element(n).States[0].BrushColour = kHitTestBackground;
    f.state.Element(n).States[0].PenColour = kHitTestBackground;
    EXPECT_EQ(HitElement(f.state, 20, 20), 0);
    EXPECT_EQ(HitElement(f.state, 10, 20), 0);
}

TEST(StageHitTest, ShapesDrawnUpOrLeftStayClickable) {
    StageFixture f;
    // A width and height of -20 from 40,40 cover 20 to 40, so 20,20 hits and 41 is one past the
    // right edge.
    const int n = Filled(f, 40, 40, -20, -20);
    EXPECT_EQ(HitElement(f.state, 30, 30), n);
    EXPECT_EQ(HitElement(f.state, 20, 20), n);
    EXPECT_EQ(HitElement(f.state, 41, 30), 0);
}

TEST(StageHitTest, ProbesOffTheSurfaceReadAsBackground) {
    StageFixture f;
    // A filled shape and a picture lying left of the surface (stage x below 0).
    const int shape = Filled(f, -60, 10, 30, 20);
    // The filled shape spans x -60 to -30, off the surface, so neither the probing search nor the
    // exact test finds it; the picture at the same x is found because pictures are found by their
    // box.
    EXPECT_EQ(HitElement(f.state, -45, 20), 0);
    EXPECT_EQ(HitElementExact(f.state, shape, 1, -45, 20), 0);
    const int picture = f.AddPicture(RenderFixture::Solid(30, 20, qRgb(0, 0, 255)), -60, 40, 30, 20);
    EXPECT_EQ(HitElement(f.state, -45, 50), picture);
    // A shape reaching past the surface's right edge is found only where it draws: its right
    // side lies off the surface, so the last surface column finds nothing.
    const int edge = Outline(f, 100, 10, 40, 20);
    EXPECT_EQ(HitElement(f.state, 139, 20), 0);
    EXPECT_EQ(HitElement(f.state, 100, 20), edge);
}

TEST(StageHitTest, PicturesAndFiguresWithoutDrawingAreFoundByTheirBox) {
    StageFixture f;
    QImage clear(20, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // The picture is fully transparent, yet it is found, so its pixels play no part.
    const int picture = f.AddPicture(clear, 10, 10, 20, 20);
    EXPECT_EQ(HitElement(f.state, 15, 15), picture);
    for (short kind : {KindEffectText, KindPoint, KindBrushStroke}) {
        const int n = f.AddShape(kind, 50, 10, 20, 20);
        EXPECT_EQ(HitElement(f.state, 60, 20), n) << kind;
        // Releasing each kind before adding the next leaves only one live element at the same
        // spot.
        ReleaseElementSlot(f.state, n);
    }
}

TEST(StageHitTest, TurnedElementsNeedTheirBoundsAndTheirUnturnedFigure) {
    StageFixture f;
    const int n = Filled(f, 20, 20, 20, 20);
    ElementRecord& e = f.state.Element(n);
    // The unturned figure spans 20 to 40. The bounds are x, y, width and height, so the first
    // bounds span 16 to 44.
    e.Angle = 45.0f;
    e.Bounds = {16.0f, 16.0f, 28.0f, 28.0f};
    EXPECT_EQ(HitElement(f.state, 30, 30), n);
    EXPECT_EQ(HitElement(f.state, 17, 30), 0); // inside the bounds, outside the figure
    e.Bounds = {30.0f, 30.0f, 14.0f, 14.0f};
    EXPECT_EQ(HitElement(f.state, 25, 25), 0); // on the figure, outside the bounds
    // The turned picture is found at 57,17, inside its bounds but outside its unturned 60 to 80
    // box, so for pictures the bounds alone decide.
    const int picture = f.AddPicture(RenderFixture::Solid(20, 20, qRgb(0, 0, 255)), 60, 20, 20, 20);
    f.state.Element(picture).Angle = 30.0f;
    f.state.Element(picture).Bounds = {56.0f, 16.0f, 28.0f, 28.0f};
    EXPECT_EQ(HitElement(f.state, 57, 17), picture);
}

TEST(StageHitTest, HandlesAreFoundOnlyWhileSomethingCarriesThem) {
    StageFixture f;
    const int n = Outline(f, 20, 20, 30, 20);
    f.state.CurrentTool = kSelectTool;
    f.state.SelectionList = {n};
    // The render fixes the handle positions that the following HitHandle calls test.
    f.Render(1); // computes the handles
    // A selection of {0} is empty. With no outside-canvas click either, no handle exists, 0 is
    // returned and the host is never asked to change the pointer.
    f.state.SelectionList = {0};
    f.state.OutsideCanvasClick = 0;
    EXPECT_EQ(HitHandle(f.state, f.edit, f.host, 51, 41), 0);
    EXPECT_TRUE(f.host.pointers.empty());
    f.state.SelectionList = {n};
    struct Case {
        int x, y, handle, pointer;
    };
    // The outline spans 20 to 50 across and 20 to 40 down. The bottom-right handle answers at
    // 51,41 and at 57,47 but not at 58,47. A pointer of -1 marks a case whose pointer is not
    // checked.
    const Case cases[] = {
        {51, 41, 4, PointerSizeNwse}, {57, 47, 4, PointerSizeNwse}, {58, 47, 0, -1},
        {32, 13, 1, PointerSizeNs},   {13, 27, 7, PointerSizeWe},   {20, 20, 11, PointerUpArrow},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitHandle(f.state, f.edit, f.host, c.x, c.y), c.handle) << c.x << "," << c.y;
        if (c.pointer >= 0) {
            EXPECT_EQ(f.edit.ShownPointer, c.pointer);
        }
    }
    // The pointer is set only when it changes.
    const size_t before = f.host.pointers.size();
    // 21,21 gives the same handle and pointer as 20,20, the last case, so no new pointer request
    // reaches the host.
    HitHandle(f.state, f.edit, f.host, 21, 21);
    EXPECT_EQ(f.host.pointers.size(), before);
}
