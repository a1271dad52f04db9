// The region overlay: dragging, moving, resizing and nudging the region, its texts and handles,
// the region size window, and the overlay window driven by the mouse.
#include "document/designer_state.h"
#include "support/wait_until.h"
#include "tools/capture/capture_area.h"
#include "tools/capture/fake_screen_source.h"
#include "tools/capture/region_overlay.h"
#include "tools/capture/region_overlay_window.h"
#include "tools/capture/region_size_window.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace capture;

// The grey that fills the fake screen. Tests compare visible pixels with it, masked to RGB, to
// show that nothing was drawn at a point.
const QRgb kScreenColour = qRgb(0x40, 0x40, 0x40);

// The default 640 x 480 size matters: the text-placement rows depend on the 640 width, and the
// overlay window is expected to take this size.
QImage GreyScreen(int width = 640, int height = 480) {
    QImage screen(width, height, QImage::Format_RGB32);
    screen.fill(kScreenColour);
    return screen;
}

// Keeps every pointer shape the overlay asks for, in order, and counts the finish calls, so tests
// can check both without a real window.
struct RecordingHost : RegionOverlayHost {
    void SetPointer(int pointer) override { pointers.push_back(pointer); }
    void RegionFinished() override { ++finished; }
    std::vector<int> pointers;
    int finished = 0;
};

// The members are built in declaration order, so `state` and `host` exist before `overlay` is
// constructed with references to them.
struct OverlayFixture {
    explicit OverlayFixture(QImage screen = GreyScreen()) : overlay(state, host, screen) {}
    // One move halfway and one at the end, then the release. For example, (100, 100) to (300, 200)
    // passes through (200, 150).
    void Drag(int x1, int y1, int x2, int y2) {
        overlay.MouseDown(x1, y1);
        overlay.MouseMove((x1 + x2) / 2, (y1 + y2) / 2);
        overlay.MouseMove(x2, y2);
        overlay.MouseUp(x2, y2);
    }
    // The alpha byte is masked off so that results compare as 0xRRGGBB.
    QRgb Visible(int x, int y) const { return overlay.Visible().pixel(x, y) & 0xFFFFFF; }
    DesignerState state;
    RecordingHost host;
    RegionOverlay overlay;
};

// Checks each side on its own, so a failure names the side that differs.
void ExpectRegion(const RECT& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(RegionOverlay, DragGivesTextsHandlesAndTheFinishedRegion) {
    OverlayFixture f;
    f.overlay.MouseDown(100, 100);
    f.overlay.MouseMove(300, 200);
    // While dragging, the first line shows the start corner and the second shows the size (300 -
    // 100 = 200, 200 - 100 = 100). The text sits 10 pixels right of the right edge, at the top:
    // (310, 100).
    EXPECT_EQ(f.overlay.InfoLines()[0], QStringLiteral("坐标：100,100  "));
    EXPECT_EQ(f.overlay.InfoLines()[1], QStringLiteral("大小：200,100  "));
    EXPECT_EQ(f.overlay.InfoPosition(), QPoint(310, 100));
    // The frame is on the canvas; the handles come only with the mouse-up.
    EXPECT_EQ(f.Visible(100, 150), 0xFF0000u);
    // The frame's right side is drawn at x 299, and x 301 is still screen. (302, 202) lies where
    // handle 4 will be, and it stays grey until the release.
    EXPECT_EQ(f.Visible(299, 120), 0xFF0000u);
    EXPECT_EQ(f.Visible(301, 120), kScreenColour & 0xFFFFFF);
    EXPECT_EQ(f.Visible(302, 202), kScreenColour & 0xFFFFFF);
    f.overlay.MouseUp(300, 200);
    // The release stores the region with its right and bottom at the release point, not yet
    // widened.
    ExpectRegion(f.state.RecordRegion, 100, 100, 300, 200);

    const auto& squares = f.overlay.OverlayHandleRects();
    // Handles 0 to 7 run clockwise from top middle and are 6 x 6. The middles centre on (100 +
    // 300) / 2 = 200 and (100 + 200) / 2 = 150. Right and bottom squares start at the edge
    // (300..306), while left and top squares end at it (94..100). Entry 8 is the region itself.
    const RECT expected[8] = {{197, 94, 203, 100},  {300, 94, 306, 100},  {300, 147, 306, 153},
                              {300, 200, 306, 206}, {197, 200, 203, 206}, {94, 200, 100, 206},
                              {94, 147, 100, 153},  {94, 94, 100, 100}};
    for (int h = 0; h < 8; ++h) {
        ExpectRegion(squares[static_cast<size_t>(h)], expected[h].left, expected[h].top, expected[h].right,
                     expected[h].bottom);
    }
    ExpectRegion(squares[8], 100, 100, 300, 200);
    // A handle has a black outline and a white inside.
    EXPECT_EQ(f.Visible(300, 200), 0u) << "handle outline";
    EXPECT_EQ(f.Visible(302, 202), 0xFFFFFFu) << "handle inside";
    // The text stands on its own white ground beside the frame.
    bool ink = false;
    // Looks along row 106, right of the text position, for any black pixel as proof that text was
    // drawn there.
    for (int x = 310; x < 400 && !ink; ++x) {
        ink = f.Visible(x, 106) == 0u;
    }
    EXPECT_TRUE(ink);

    // Finishing widens right and bottom by one (300 to 301, 200 to 201) and tells the host once.
    f.overlay.FinishRegion();
    ExpectRegion(f.state.RecordRegion, 100, 100, 301, 201);
    EXPECT_EQ(f.host.finished, 1);
    EXPECT_TRUE(f.overlay.Finished());
    // The recording takes a 200 x 100 picture of it.
    FakeScreenSource screen(GreyScreen());
    int w = 0;
    int h = 0;
    // The widened region 100..301 x 100..201 captures 301 - 100 - 1 = 200 by 200 - 100 = 100
    // pixels.
    const std::string picture = CaptureRecordRegion(screen, f.state.RecordRegion);
    // The size check guarantees both header fields are present before they are read.
    ASSERT_GE(picture.size(), 26u);
    // A BMP header stores its width at byte 18 and its height at byte 22, each as a 4-byte
    // little-endian integer.
    std::memcpy(&w, picture.data() + 18, 4);
    std::memcpy(&h, picture.data() + 22, 4);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
}

TEST(RegionOverlay, RegionDraggedTowardsTheUpperLeftIsPositive) {
    OverlayFixture f;
    f.overlay.MouseDown(300, 200);
    f.overlay.MouseMove(100, 100);
    // A drag up and to the left reports a positive size, the same as the downward drag.
    EXPECT_EQ(f.overlay.InfoLines()[1], QStringLiteral("大小：200,100  ")) << "drawn as a region, not a dot";
    EXPECT_EQ(f.Visible(100, 150), 0xFF0000u);
    f.overlay.MouseUp(100, 100);
    ExpectRegion(f.state.RecordRegion, 100, 100, 300, 200);
    EXPECT_EQ(f.Visible(302, 202), 0xFFFFFFu) << "handles drawn";
    f.overlay.FinishRegion();
    ExpectRegion(f.state.RecordRegion, 100, 100, 301, 201);
}

TEST(RegionOverlay, ResizingPastTheOppositeEdgeIsStoredPositive) {
    OverlayFixture f;
    f.Drag(100, 100, 300, 200);
    // (303, 203) lies inside handle 4 (300..306 x 200..206), 3 pixels past the corner. Moving to
    // (53, 53) puts the corner at (50, 50), past the opposite corner, so the stored sides swap to
    // 50..100.
    f.overlay.MouseDown(303, 203); // handle 4
    f.overlay.MouseMove(53, 53);
    f.overlay.MouseUp(53, 53);
    ExpectRegion(f.state.RecordRegion, 50, 50, 100, 100);
}

TEST(RegionOverlay, TextGoesLeftNearTheRightEdge) {
    struct Row {
        int right;
        QPoint position;
    };
    // Right edges 519 and 520 straddle 640 - 120. Below it, the text sits at right + 10 (529).
    // From it on, the text sits at left - 100 (300).
    const Row rows[] = {{519, QPoint(529, 100)}, {520, QPoint(300, 100)}, {600, QPoint(300, 100)}};
    for (const Row& r : rows) {
        OverlayFixture f; // 640 wide: the text moves once right reaches 640 - 120
        f.Drag(400, 100, r.right, 150);
        EXPECT_EQ(f.overlay.InfoPosition(), r.position) << r.right;
    }
}

TEST(RegionOverlay, ArrowKeysMoveTheRegionAndHideTheHandlesUntilTheNextMouseUp) {
    OverlayFixture f;
    f.Drag(100, 100, 300, 200);
    for (int i = 0; i < 3; ++i) {
        // Each arrow moves the whole region by one pixel, so three lefts and one down take (100,
        // 100, 300, 200) to (97, 101, 297, 201).
        f.overlay.KeyDown(kVkLeft);
    }
    f.overlay.KeyDown(kVkDown);
    ExpectRegion(f.state.RecordRegion, 97, 101, 297, 201);
    // The coordinate text is padded to nine characters: "100,100" gets two spaces and "97,101"
    // gets three.
    EXPECT_EQ(f.overlay.InfoLines()[0], QStringLiteral("坐标：97,101   "));
    // (299, 203) would lie inside handle 4 of the moved region (297..303 x 201..207). Grey there
    // shows that the handles are hidden after a nudge.
    EXPECT_EQ(f.Visible(299, 203), kScreenColour & 0xFFFFFF) << "no handle";
    // A key the overlay does not handle leaves the region as it is.
    f.overlay.KeyDown('A');
    ExpectRegion(f.state.RecordRegion, 97, 101, 297, 201);
    // Return finishes like FinishRegion does: right and bottom each grow by one, and the host is
    // called.
    f.overlay.KeyDown(kVkReturn);
    ExpectRegion(f.state.RecordRegion, 97, 101, 298, 202);
    EXPECT_EQ(f.host.finished, 1);
}

TEST(RegionOverlay, MovingKeepsTheSizeAndAHandleMovesOnlyItsSides) {
    OverlayFixture f;
    f.Drag(100, 100, 300, 200);
    // A press inside the region moves it. The move of (+20, -10) keeps the 200 x 100 size.
    f.overlay.MouseDown(150, 150); // inside
    f.overlay.MouseMove(170, 140);
    f.overlay.MouseUp(170, 140);
    ExpectRegion(f.state.RecordRegion, 120, 90, 320, 190);
    // The moved region's handle 4 covers 320..326 x 190..196. Moving by (+20, +20) puts the bottom
    // right at (340, 210).
    f.overlay.MouseDown(322, 192); // handle 4 of the moved region
    f.overlay.MouseMove(342, 212);
    f.overlay.MouseUp(342, 212);
    ExpectRegion(f.state.RecordRegion, 120, 90, 340, 210);
    // Handle 1 of the 120..340 region is centred at x 230 and covers y 84..90. Only the vertical
    // part of the move counts: 90 - 12 = 78, and the 20-pixel sideways move is ignored.
    f.overlay.MouseDown(230, 87); // handle 1 moves the top only
    f.overlay.MouseMove(250, 75);
    f.overlay.MouseUp(250, 75);
    ExpectRegion(f.state.RecordRegion, 120, 78, 340, 210);
    // A press outside starts a new region.
    f.Drag(10, 10, 50, 40);
    ExpectRegion(f.state.RecordRegion, 10, 10, 50, 40);
}

TEST(RegionOverlay, TinyRegionGetsNoTextAndNoHandles) {
    OverlayFixture f;
    f.overlay.MouseDown(100, 100);
    // A 2 by -2 drag is small enough to get no text and no handles. The region is kept as dragged,
    // with its bottom above its top.
    f.overlay.MouseMove(102, 98);
    f.overlay.MouseUp(102, 98);
    EXPECT_TRUE(f.overlay.InfoLines()[0].isEmpty());
    // A right side of -1 in the region slot marks that no handles are shown.
    EXPECT_EQ(f.overlay.OverlayHandleRects()[8].right, -1);
    ExpectRegion(f.state.RecordRegion, 100, 100, 102, 98);
}

TEST(RegionOverlay, PointerFollowsHandlesAndRegionOnlyWhenItChanges) {
    OverlayFixture f;
    f.Drag(100, 100, 300, 200);
    // Clears the shapes set during the drag, so only the hover sequence below is compared.
    f.host.pointers.clear();
    // Both moves land in handle 4, yet only one NWSE entry is expected, because the shape is
    // passed on only when it changes.
    f.overlay.MouseMove(303, 203); // handle 4
    f.overlay.MouseMove(304, 204);
    f.overlay.MouseMove(150, 150); // inside
    f.overlay.MouseMove(10, 10);   // outside
    f.overlay.MouseMove(303, 97);  // handle 2
    f.overlay.MouseMove(200, 97);  // handle 1
    EXPECT_EQ(f.host.pointers, (std::vector<int>{PointerSizeNwse, PointerSizeAll, PointerCross,
                                                 PointerSizeNesw, PointerSizeNs}));
}

TEST(RegionSizeWindow, ShowsTheRegionAndAppliesTypedNumbers) {
    OverlayFixture f;
    f.Drag(100, 100, 300, 200);
    // The boxes are filled from the region: left, top, right - left and bottom - top.
    RegionSizeWindow window(f.overlay, nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("输入圈选区大小"));
    EXPECT_EQ(window.LeftBox()->text(), QStringLiteral("100"));
    EXPECT_EQ(window.TopBox()->text(), QStringLiteral("100"));
    EXPECT_EQ(window.WidthBox()->text(), QStringLiteral("200"));
    EXPECT_EQ(window.HeightBox()->text(), QStringLiteral("100"));
    window.LeftBox()->setText(QStringLiteral("10"));
    window.TopBox()->setText(QStringLiteral("20"));
    window.WidthBox()->setText(QStringLiteral("300"));
    window.HeightBox()->setText(QStringLiteral("200"));
    // OK sets right to left + width and bottom to top + height: 10 + 300 = 310 and 20 + 200 = 220.
    window.RegionSizeOkClicked();
    ExpectRegion(f.state.RecordRegion, 10, 20, 310, 220);
    EXPECT_EQ(f.overlay.InfoLines()[1], QStringLiteral("大小：300,200  "));

    RegionSizeWindow again(f.overlay, nullptr);
    // Text that is not a number counts as 0 for the left. A width of -50 then gives sides 0 and
    // -50, stored as -50..0. Top and height keep the values the boxes were filled with.
    again.LeftBox()->setText(QStringLiteral("abc"));
    again.WidthBox()->setText(QStringLiteral("-50"));
    again.RegionSizeOkClicked();
    ExpectRegion(f.state.RecordRegion, -50, 20, 0, 220);
}

TEST(RegionSelectOverlay, MouseDragAndDoubleClickHandTheRegionBack) {
    DesignerState state;
    int finished = 0;
    // The QPointer becomes null when the window is deleted, which the test waits for at the end.
    QPointer<RegionSelectOverlay> window = new RegionSelectOverlay(state, GreyScreen(), [&] { ++finished; });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), QSize(640, 480));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(window, QPoint(200, 150));
    QTest::mouseMove(window, QPoint(300, 200));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    ExpectRegion(state.RecordRegion, 100, 100, 300, 200);
    // SizeFDiagCursor is the Qt shape for the NWSE pointer over handle 4.
    QTest::mouseMove(window, QPoint(303, 203));
    EXPECT_EQ(window->cursor().shape(), Qt::SizeFDiagCursor) << "the pointer over handle 4";
    // A double-click finishes the region (right and bottom + 1) and calls the callback once. The
    // window then deletes itself.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    ExpectRegion(state.RecordRegion, 100, 100, 301, 201);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }, 2000));
}

TEST(RegionSelectOverlay, MenuQuitClosesWithoutHandingTheRegionBack) {
    DesignerState state;
    int finished = 0;
    QPointer<RegionSelectOverlay> window = new RegionSelectOverlay(state, GreyScreen(), [&] { ++finished; });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // A nudge before the menu is used. The final check shows that quitting keeps the nudged region
    // in the state but never calls the finish callback.
    QTest::keyClick(window, Qt::Key_Right);
    const QList<QAction*> items = window->OperationsMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(window->OperationsMenu()->title(), QStringLiteral("圈选操作"));
    EXPECT_EQ(items[0]->text(), QStringLiteral("输入圈选区大小"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("退出"));
    items[1]->trigger();
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }, 2000));
    EXPECT_EQ(finished, 0);
    ExpectRegion(state.RecordRegion, 1, 0, 1, 0);
}

TEST(RegionSelectOverlay, OpeningWithoutAScreenSaysSo) {
    DesignerState state;
    // The false argument makes the fake source report no screen, so no overlay is created and the
    // message is set instead.
    FakeScreenSource none(GreyScreen(), false);
    QString message;
    EXPECT_EQ(OpenRegionOverlay(state, none, {}, &message), nullptr);
    EXPECT_EQ(message, CaptureNotAvailableText());
}

} // namespace
