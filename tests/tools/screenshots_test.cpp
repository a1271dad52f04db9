// Screenshots and the capture helpers over a fake screen: which area becomes which picture, and
// where the picture element of "截屏" and "截窗口" goes on the timeline.
#include "document/doc_fixture.h"
#include "document/pictures/picture_loading.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/capture/capture_area.h"
#include "tools/capture/fake_screen_source.h"
#include "tools/capture/screenshots.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace capture;

// DecodeBmp gives red in the low byte, so Qt's red reads as 0x0000FF and blue as 0xFF0000.
constexpr int kRed = 0x0000FF; // colours as DecodeBmp gives them (red in the low byte)
constexpr int kBlue = 0xFF0000;
constexpr int kGreen = 0x00FF00;
constexpr int kWhite = 0xFFFFFF;

// A 320 x 240 white screen with a red square at (10, 20, 30 x 40) and a window whose client area
// (100, 50, 80 x 60) is blue with a green pixel at its client (5, 6); its frame reaches 4 pixels
// further on each side and 20 above.
QImage TestScreen() {
    QImage screen(320, 240, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter p(&screen);
    p.fillRect(10, 20, 30, 40, Qt::red);
    p.fillRect(100, 50, 80, 60, Qt::blue);
    p.end();
    // The green pixel is the client origin (100, 50) plus (5, 6).
    screen.setPixel(105, 56, qRgb(0, 255, 0));
    return screen;
}

// An arbitrary handle number that the fake source knows only after AddWindow.
constexpr NativeWindow kWindow = 77;

struct ScreenFixture {
    ScreenFixture() {
        // The client rectangle comes first, then the frame: 96 = 100 - 4, 88 = 80 + 8, 30 = 50 -
        // 20 and 84 = 60 + 20 + 4. The false flag marks the window as not minimised; the minimised
        // window below passes true.
        screen.AddWindow(kWindow,
                         {QRect(100, 50, 80, 60), QRect(96, 30, 88, 84), false, QStringLiteral("蓝窗")});
    }
    FakeScreenSource screen{TestScreen()};
};

void ExpectSize(const std::string& bmp, int width, int height) {
    int w = 0;
    int h = 0;
    // The size is read back through the document's own picture loader, not from the BMP header.
    LoadPictureFromBytes(bmp, w, h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
}

TEST(CaptureScreenArea, AreasOfTheScreenAndOfAWindow) {
    ScreenFixture f;
    // Width 0 without a window: the whole screen, whatever height was given.
    const std::string whole = CaptureScreenArea(f.screen, 0, 0, 0, 7);
    ExpectSize(whole, 320, 240);
    EXPECT_EQ(whole.substr(0, 2), "BM");
    // Byte 28 of a BMP header holds the bits per pixel.
    EXPECT_EQ(static_cast<unsigned char>(whole[28]), 24u) << "24 bits per pixel";
    // The red square starts exactly at (10, 20). One pixel to the left is white.
    EXPECT_EQ(DecodeBmp(whole, 10, 20), kRed);
    EXPECT_EQ(DecodeBmp(whole, 9, 20), kWhite);

    // This area matches the red square exactly, so both its corner pixels are red.
    const std::string area = CaptureScreenArea(f.screen, 10, 20, 30, 40);
    ExpectSize(area, 30, 40);
    EXPECT_EQ(DecodeBmp(area, 0, 0), kRed);
    EXPECT_EQ(DecodeBmp(area, 29, 39), kRed);

    // With a window: counted from its client origin; width 0 takes the client size.
    const std::string client = CaptureScreenArea(f.screen, 0, 0, 0, 0, kWindow);
    ExpectSize(client, 80, 60);
    EXPECT_EQ(DecodeBmp(client, 5, 6), kGreen);
    EXPECT_EQ(DecodeBmp(client, 0, 0), kBlue);
    // An offset of (5, 6) puts the green pixel at the area's own (0, 0).
    const std::string part = CaptureScreenArea(f.screen, 5, 6, 10, 10, kWindow);
    EXPECT_EQ(DecodeBmp(part, 0, 0), kGreen);
    // Mode 1: the window's own picture.
    const std::string own = CaptureScreenArea(f.screen, 5, 6, 3, 3, kWindow, 1);
    ExpectSize(own, 3, 3);
    EXPECT_EQ(DecodeBmp(own, 0, 0), kGreen);
    // 32 bits when asked for.
    EXPECT_EQ(static_cast<unsigned char>(CaptureScreenArea(f.screen, 0, 0, 4, 4, 0, 0, 32)[28]), 32u);
}

TEST(CaptureScreenArea, EmptyForAMinimisedOrMissingWindowAndWithoutAScreen) {
    ScreenFixture f;
    // Window 5 is minimised. Both the whole-client call and the sized call give nothing.
    f.screen.AddWindow(5, {QRect(0, 0, 10, 10), {}, true, {}});
    EXPECT_TRUE(CaptureScreenArea(f.screen, 0, 0, 0, 0, 5).empty());
    EXPECT_TRUE(CaptureScreenArea(f.screen, 0, 0, 10, 10, 5).empty());
    EXPECT_TRUE(CaptureScreenArea(f.screen, 0, 0, 0, 0, 999).empty()) << "a window that is gone";
    FakeScreenSource none(TestScreen(), false);
    // A source without a screen gives empty bytes from both capture entry points.
    EXPECT_TRUE(CaptureScreenArea(none).empty());
    EXPECT_TRUE(Snapshot(none).empty());
}

TEST(CaptureScreenArea, PartsOffTheScreenAreBlack) {
    ScreenFixture f;
    // The area reaches (330, 250) on a 320 x 240 screen. Its (0, 0) is screen (310, 230), which is
    // white; its (15, 15) is screen (325, 245), which is off screen and black.
    const std::string edge = CaptureScreenArea(f.screen, 310, 230, 20, 20);
    ExpectSize(edge, 20, 20);
    EXPECT_EQ(DecodeBmp(edge, 0, 0), kWhite);
    EXPECT_EQ(DecodeBmp(edge, 15, 15), 0);
}

TEST(CaptureRecordRegion, TheFinishedRegionGivesItsInnerSize) {
    ScreenFixture f;
    // A finished region's inner size is right - left - 1 by bottom - top - 1: 109 - 10 - 1 = 98
    // and 219 - 20 - 1 = 198.
    ExpectSize(CaptureRecordRegion(f.screen, RECT{10, 20, 109, 219}), 98, 198);
    ExpectSize(CaptureRecordRegion(f.screen, RECT{100, 100, 301, 201}), 200, 100);
    // 11 - 10 - 1 = 0 width, so nothing is captured.
    EXPECT_TRUE(CaptureRecordRegion(f.screen, RECT{10, 10, 11, 50}).empty());
}

TEST(WindowRectOf, OuterSizeOrUnchangedWhenGone) {
    ScreenFixture f;
    int width = -1;
    int height = -1;
    // Gives the outer frame size (88 x 84), not the client size.
    EXPECT_TRUE(WindowRectOf(f.screen, kWindow, width, height));
    EXPECT_EQ(width, 88);
    EXPECT_EQ(height, 84);
    width = height = -1;
    // An unknown window returns false and leaves both outputs untouched.
    EXPECT_FALSE(WindowRectOf(f.screen, 12345, width, height));
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
}

// A document with `frames` frames whose settings file lives in a temporary folder.
struct ShotFixture : ScreenFixture {
    explicit ShotFixture(int frames = 1) : doc(frames) {
        EXPECT_TRUE(dir.isValid());
        // The settings file lives in the temporary folder, so each fixture starts without the
        // add-frame setting unless SetAddFrame writes it.
        doc.state.IniPath = dir.filePath(QStringLiteral("dravel.ini"));
    }
    void SetAddFrame(const char* value) {
        // The section, key and value are written GBK-encoded.
        ASSERT_TRUE(platform::WriteIniValue(doc.state.IniPath, platform::Utf8ToGbk("设定"),
                                            platform::Utf8ToGbk("截图添加帧"), platform::Utf8ToGbk(value)));
    }
    // The live picture elements.
    std::vector<const ElementRecord*> Pictures() const {
        std::vector<const ElementRecord*> list;
        for (const ElementRecord& e : doc.state.ElementList) {
            // Released slots and other kinds are skipped, so only pictures still in the document
            // count.
            if (e.IsLive() && e.Kind == KindPicture) {
                list.push_back(&e);
            }
        }
        return list;
    }
    QTemporaryDir dir;
    DocFixture doc;
    platform::FakeUiServices ui;
};

TEST(Screenshots, ScreenshotBecomesAPictureElementInTheCurrentFrame) {
    ShotFixture f(3);
    // Frame 2 gets a shape. With no setting, the shot joins frame 2 without adding a frame, and
    // the frame count stays 3.
    f.doc.state.CurrentFrame = 2;
    f.doc.AddShape(2, 2);
    ScreenshotToElement(f.doc.state, f.screen, f.ui); // no setting: the current frame
    const auto pictures = f.Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    const ElementRecord& e = *pictures[0];
    EXPECT_EQ(e.FirstFrame, 2);
    EXPECT_EQ(e.LastFrame, 2);
    ASSERT_FALSE(e.States.empty());
    // The picture covers the whole 320 x 240 screen from the stage's top left.
    EXPECT_EQ(e.States[0].Left, 0);
    EXPECT_EQ(e.States[0].Top, 0);
    EXPECT_EQ(e.States[0].Width, 320);
    EXPECT_EQ(e.States[0].Height, 240);
    EXPECT_EQ(DecodeBmp(e.PictureBytes, 10, 20), kRed);
    EXPECT_EQ(f.doc.state.CurrentFrame, 2);
    EXPECT_EQ(UsedFrameCount(f.doc.state), 3);
    EXPECT_TRUE(f.ui.messages.empty());
}

TEST(Screenshots, AddFrameSettingPlacesTheShotByTheCurrentFrame) {
    struct Row {
        const char* setting; // null: absent
        bool currentHasElements;
        int expectedFrame;
        int expectedUsed;
    };
    // With "真" and a filled current frame, frame 4 is appended after the last used frame 3. An
    // empty current frame takes the shot itself. "假" or no setting always use the current frame.
    const Row rows[] = {
        {"真", true, 4, 4},  // a new frame after the last, made current and selected
        {"真", false, 2, 3}, // an empty current frame takes the picture itself
        {"假", true, 2, 3},
        {nullptr, true, 2, 3},
    };
    for (const Row& r : rows) {
        ShotFixture f(3);
        if (r.setting != nullptr) {
            f.SetAddFrame(r.setting);
        }
        f.doc.state.CurrentFrame = 2;
        // FrameTable is zero-based, so index 1 is frame 2. It is marked selected first, so that
        // moving the selection shows in the loop below.
        f.doc.state.FrameTable[1].Selected = 1;
        if (r.currentHasElements) {
            // The shape spans frames 1 to 2, so the current frame has an element.
            f.doc.AddShape(1, 2);
        }
        ScreenshotToElement(f.doc.state, f.screen, f.ui);
        const auto pictures = f.Pictures();
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0]->FirstFrame, r.expectedFrame) << (r.setting ? r.setting : "absent");
        EXPECT_EQ(f.doc.state.CurrentFrame, r.expectedFrame);
        EXPECT_EQ(UsedFrameCount(f.doc.state), r.expectedUsed);
        // Exactly one frame, the shot's, may stay selected.
        for (int n = 1; n <= UsedFrameCount(f.doc.state); ++n) {
            EXPECT_EQ(f.doc.state.FrameTable[n - 1].Selected, n == r.expectedFrame ? 1 : 0) << n;
        }
    }
}

TEST(Screenshots, WindowShotTakesTheWindowUnderTheMouse) {
    ShotFixture f;
    // The window shot takes the client area of the window under the mouse: 80 x 60, with the green
    // pixel at (5, 6).
    f.screen.SetWindowUnderMouse(kWindow);
    WindowShotToElement(f.doc.state, f.screen, f.ui);
    const auto pictures = f.Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->States[0].Width, 80);
    EXPECT_EQ(pictures[0]->States[0].Height, 60);
    EXPECT_EQ(DecodeBmp(pictures[0]->PictureBytes, 5, 6), kGreen);
}

TEST(Screenshots, HotkeyRoutineRunsOnlyTheTwoScreenshotNames) {
    ShotFixture f;
    f.screen.SetWindowUnderMouse(kWindow);
    // A routine name other than the two screenshot names adds nothing.
    HotkeyRoutine(f.doc.state, f.screen, f.ui, QStringLiteral("取图片左"));
    EXPECT_TRUE(f.Pictures().empty());
    HotkeyRoutine(f.doc.state, f.screen, f.ui, QStringLiteral("截屏"));
    HotkeyRoutine(f.doc.state, f.screen, f.ui, QStringLiteral("截窗口"));
    const auto pictures = f.Pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->States[0].Width, 320);
    EXPECT_EQ(pictures[1]->States[0].Width, 80);
}

TEST(Screenshots, WithoutAScreenSaySoAndAddNothing) {
    ShotFixture f;
    FakeScreenSource none(TestScreen(), false);
    // Each call reports its own message, so two appear, and no picture is added.
    ScreenshotToElement(f.doc.state, none, f.ui);
    WindowShotToElement(f.doc.state, none, f.ui);
    EXPECT_TRUE(f.Pictures().empty());
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[0].text, CaptureNotAvailableText());
}

TEST(FrameHasElements, CountsLiveElementsInTheirRange) {
    DocFixture d(4);
    // The shape covers frames 2 and 3 only. Once its slot is released it no longer counts as live.
    const int n = d.AddShape(2, 3);
    EXPECT_FALSE(FrameHasElements(d.state, 1));
    EXPECT_TRUE(FrameHasElements(d.state, 2));
    EXPECT_TRUE(FrameHasElements(d.state, 3));
    ReleaseElementSlot(d.state, n);
    EXPECT_FALSE(FrameHasElements(d.state, 2));
}

} // namespace
