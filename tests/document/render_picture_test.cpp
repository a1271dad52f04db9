// Pictures, animation segments and texts rendered off-screen.
#include "render_test_fixture.h"

#include "document/render/text_drawing.h"
#include "document/stage/handles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kBlue = 0x0000FF;

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}
} // namespace

// The 4 x 4 picture is stretched over canvas x 10..39 and y 10..29, so its far corner (39, 29) is
// red and the pixels one past each edge, (40, 20) and (20, 30), show the white canvas.
TEST(RenderPicture, StretchedToItsRectangle) {
    RenderFixture f;
    f.AddPicture(RenderFixture::Solid(4, 4, qRgb(255, 0, 0)), 10, 10, 30, 20);
    f.Render(1);
    EXPECT_EQ(f.Px(10, 10), kRed);
    EXPECT_EQ(f.Px(39, 29), kRed);
    EXPECT_EQ(f.Px(40, 20), kWhite);
    EXPECT_EQ(f.Px(20, 30), kWhite);
}

// Red at half opacity over white is expected near (255, 128, 128): each of green and blue goes
// halfway from 255 to 0, giving 127.5, which a tolerance of 1 accepts either way.
TEST(RenderPicture, HalfOpacityOverAKnownColour) {
    RenderFixture f;
    const int n = f.AddPicture(RenderFixture::Solid(4, 4, qRgb(255, 0, 0)), 10, 10, 20, 20);
    // The element starts at full opacity, with a matrix of TransparencyMatrix(100) and
    // AppliedTransparency 100, while its first frame asks for 50; the checks after the render show
    // that rendering moved both to the frame's value.
    ElementRecord& e = f.state.Element(n);
    e.States[0].Transparency = 50;
    e.ColourMatrix = TransparencyMatrix(100);
    e.AppliedTransparency = 100;
    ApplyPictureAttributes(e);
    f.Render(1);
    EXPECT_TRUE(Near(f.Px(20, 20), qRgb(255, 128, 128), 1)) << std::hex << f.Px(20, 20);
    EXPECT_EQ(e.AppliedTransparency, 50);
    // Entry [3][3] of the colour matrix scales alpha, so 50 per cent appears there as 0.5.
    EXPECT_FLOAT_EQ(e.ColourMatrix[3][3], 0.5f);
}

// An element made at a size other than its picture's (新建元素's fixed size) shows its whole
// picture stretched, faded or keyed alike: the colour changes do not crop it to the size it was
// made at.
TEST(RenderPicture, APictureMadeAtAnotherSizeShowsWholeThroughItsColourChanges) {
    // The left two columns are red and the right two blue, so the halves of the stretched picture
    // can be told apart.
    QImage halves(4, 4, QImage::Format_RGB32);
    halves.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 255));
    // Each pass builds a new fixture, so the opaque case and the half-opacity case do not share
    // state.
    for (const int transparency : {100, 50}) {
        SCOPED_TRACE(transparency);
        RenderFixture f;
        CreateElementOptions options;
        options.left = 10;
        options.top = 10;
        options.width = 40;
        options.height = 20;
        options.transparency = transparency;
        CreateElement(f.state, {PictureFileBytes(halves)}, options);
        f.Render(1);
        // The 40-wide element spans canvas x 10..49, so x 15 falls in the red half, x 45 in the
        // blue half, and x 50 is the first white pixel past the edge.
        const QRgb left = f.Px(15, 20);
        const QRgb right = f.Px(45, 20);
        EXPECT_GT(qRed(left), 200) << std::hex << left;
        // At half opacity over white the dominant channel stays near 255 and the other channels
        // rise to about 128, so the bounds of 200 and 160 hold at both opacities.
        EXPECT_LT(qBlue(left), 160) << std::hex << left;
        EXPECT_GT(qBlue(right), 200) << std::hex << right;
        EXPECT_LT(qRed(right), 160) << std::hex << right;
        EXPECT_EQ(f.Px(50, 20), kWhite);
    }
}

TEST(RenderPicture, ColourKeyLetsTheCanvasShowThrough) {
    RenderFixture f;
    // The left two columns are red and the right two blue; the key removes the red half.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(255, 0, 0));
    image.setPixel(0, 1, qRgb(255, 0, 0));
    image.setPixel(1, 1, qRgb(255, 0, 0));
    const int n = f.AddPicture(image, 10, 10, 40, 20);
    ElementRecord& e = f.state.Element(n);
    e.TransparentColour = 0x0000FF; // red
    // The attributes are rebuilt from a full-opacity matrix, so the key is the only colour change
    // tested here.
    e.ColourMatrix = TransparencyMatrix(100);
    e.AppliedTransparency = 100;
    ApplyPictureAttributes(e);
    f.Render(1);
    EXPECT_EQ(f.Px(15, 20), kWhite);
    EXPECT_EQ(f.Px(45, 20), kBlue);
}

// The 40 x 20 picture at (30, 30), with centre offset (20, 10), turns about canvas point (50, 40).
// A quarter turn makes it 20 wide and 40 tall, spanning x 40..60 and y 20..60.
TEST(RenderPicture, TurnedPictureLiesWhereRotatedCornersSay) {
    RenderFixture f;
    const int n = f.AddPicture(RenderFixture::Solid(8, 4, qRgb(0, 255, 0)), 30, 30, 40, 20);
    ElementRecord& e = f.state.Element(n);
    e.CentreX = 20;
    e.CentreY = 10;
    e.States[0].Angle = 90.0f;
    f.Render(1);
    // The expected top-left corner of the turned rectangle {30, 30, 70, 50} comes from the same
    // routine the handles use.
    const HandlePoint corner = RotatedElementCorners({30, 30, 70, 50}, {50, 40}, 90.0f);
    EXPECT_FLOAT_EQ(e.Bounds.X, static_cast<float>(corner.x));
    EXPECT_FLOAT_EQ(e.Bounds.Y, static_cast<float>(corner.y));
    EXPECT_NEAR(e.Bounds.Width, 20, 1);
    EXPECT_NEAR(e.Bounds.Height, 40, 1);
    EXPECT_FLOAT_EQ(e.Angle, 90.0f);
    // Standing upright now: green above and below the old rectangle, white beside it.
    EXPECT_EQ(f.Px(50, 25), kGreen);
    EXPECT_EQ(f.Px(50, 55), kGreen);
    EXPECT_EQ(f.Px(35, 40), kWhite);
    // The selection frame of a turned picture is its drawn bounds.
    f.state.CurrentTool = 20;
    f.state.CurrentFrame = 1;
    f.state.SelectionList = {n};
    f.Render(1);
    EXPECT_EQ(f.state.SelectionFrameRect.left, corner.x);
    EXPECT_EQ(f.state.SelectionFrameRect.top, corner.y);
}

// With the same quarter turn, the drawn area covers y 20..60 and x 40..60. A capture-only render
// that tracks bounds must report that span, not the unturned left edge at 30.
TEST(RenderPicture, TurnedPictureCountsItsTurnedBounds) {
    RenderFixture f;
    const int n = f.AddPicture(RenderFixture::Solid(8, 4, qRgb(0, 255, 0)), 30, 30, 40, 20);
    ElementRecord& e = f.state.Element(n);
    e.CentreX = 20;
    e.CentreY = 10;
    e.States[0].Angle = 90.0f;
    RenderOptions track;
    track.CaptureOnly = 1;
    track.TrackBounds = 1;
    f.Render(1, track);
    // A pixel of slack on each side allows for rounding at the turned edges.
    EXPECT_LE(f.state.DrawnBounds.top, 21);
    EXPECT_GE(f.state.DrawnBounds.bottom, 59);
    EXPECT_GE(f.state.DrawnBounds.left, 39);
}

// Delays of 100, 200 and 300 ms add up to the 600 ms duration, and each frame advances 100 ms. In
// the expected colours the first pass takes seven frames, frames 1..7, and each later pass takes
// six.
TEST(RenderSegment, PictureChosenByTime) {
    RenderFixture f; // FrameRate 100
    const int n = f.AddShape(KindSegment, 10, 10, 10, 10, {}, 1, 13);
    ElementRecord& e = f.state.Element(n);
    const QRgb colours[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    const int delays[3] = {100, 200, 300};
    e.SegmentFrames.clear();
    for (int i = 0; i < 3; ++i) {
        AnimationFrame frame;
        frame.Delay = delays[i];
        frame.PictureBytes = PictureFileBytes(RenderFixture::Solid(2, 2, colours[i]));
        LoadFramePicture(frame);
        e.SegmentFrames.push_back(std::move(frame));
    }
    // The stored count matches the three pictures in the list.
    e.SegmentFrameCount = 3;
    e.SegmentDuration = 600;
    // A value of -1, as AddPicture also sets for pictures, means no colour is keyed out of the
    // segment's pictures.
    e.TransparentColour = -1;
    const QRgb expected[] = {kRed, kRed,   kGreen, kGreen, kBlue, kBlue, kBlue,
                             kRed, kGreen, kGreen, kBlue,  kBlue, kBlue};
    for (int frame = 1; frame <= 13; ++frame) {
        f.Render(frame);
        EXPECT_EQ(f.Px(15, 15), expected[frame - 1]) << "frame " << frame;
    }
    // The player chooses among the stored count, never beyond the list.
    e.SegmentFrameCount = 9;
    RenderForm player;
    player.Player = true;
    player.FrameMs = 100;
    f.Render(6, {}, player);
    EXPECT_EQ(f.Px(15, 15), kBlue);
}

// With no pictures, zero duration and a timed rotation whose interval is 0, rendering must draw
// nothing and must not divide by zero.
TEST(RenderSegment, NoDurationOrNoPicturesIsSafe) {
    RenderFixture f;
    const int n = f.AddShape(KindSegment, 10, 10, 10, 10, {}, 1, 5);
    ElementRecord& e = f.state.Element(n);
    e.SegmentFrames.clear();
    e.SegmentDuration = 0;
    e.TimedRotation = 1;
    e.RotationInterval = 0;
    e.RotationStep = 10;
    f.Render(4);
    EXPECT_EQ(f.Px(15, 15), kWhite);
    // A single picture with zero delay and zero duration is still drawn.
    AnimationFrame frame;
    frame.Delay = 0;
    frame.PictureBytes = PictureFileBytes(RenderFixture::Solid(2, 2, qRgb(255, 0, 0)));
    LoadFramePicture(frame);
    e.SegmentFrames.push_back(std::move(frame));
    e.TransparentColour = -1;
    f.Render(4);
    EXPECT_EQ(f.Px(15, 15), kRed);
}

TEST(RenderText, TypingEffectShowsTheTypedBytesAndTheCursor) {
    RenderFixture f;
    // The element exists in frames 1..3; the first two states type 0 and then 1 character, and the
    // third keeps the state's default.
    const int n = f.AddShape(KindText, 10, 10, 80, 40, {}, 1, 3);
    ElementRecord& e = f.state.Element(n);
    e.Text.Text = "ab";
    e.Text.TypingEffect = 1;
    e.Text.TypingFrames = 2;
    e.States[0].VisibleChars = 0;
    e.States[1].VisibleChars = 1;
    // Every frame state carries font size 20 and colour 0, unlike the element's own colour
    // 0x0000FF set below. The checks after frame 2 rely on this difference to show the render
    // copied the frame's values into the element.
    for (FrameState& s : e.States) {
        s.FontSize = 20;
        s.TextColour = 0;
    }
    e.Text.FontFamily.CreateFontFamilyFromName("Arial");
    e.Text.TextBrush.CreateSolidFill(MakeArgb(0x0000FF));
    e.Text.TextColour = 0x0000FF;
    EXPECT_EQ(ShownText(e, 1), "");
    EXPECT_EQ(ShownText(e, 2), "a_");
    EXPECT_EQ(ShownText(e, 3), "ab");
    f.Render(1);
    // The rectangle 10..90 by 10..50 is exactly the element's 80 x 40 area.
    EXPECT_EQ(f.Ink(10, 10, 90, 50), 0); // nothing typed yet
    f.Render(2);
    const int typed = f.Ink(10, 10, 90, 50);
    EXPECT_GT(typed, 0);
    EXPECT_EQ(e.Text.TextColour, 0); // the frame's colour was applied
    EXPECT_EQ(e.Text.FontSize, 20);
    f.Render(3);
    EXPECT_GT(f.Ink(10, 10, 90, 50), 0);
}

TEST(RenderText, ControlTextWithFewerPointsThanCharacters) {
    // At most one character is taken per point: four characters with two points give two. Two
    // characters with five points give both.
    EXPECT_EQ(ControlTextCharacters("ABCD", 2), u"AB");
    EXPECT_EQ(ControlTextCharacters("AB", 5), u"AB");
    EXPECT_EQ(ControlTextCharacters("\xCE\xC4\xD7\xD6", 1), u"\u6587");
    RenderFixture f;
    // The two points lie 20 apart on row 20 relative to the element, so only "AB" of the eight
    // characters is drawn. Everything from canvas x 52 on stays white.
    const int n = f.AddShape(KindControlText, 10, 10, 80, 60, {GpPointF{0, 20}, GpPointF{20, 20}});
    ElementRecord& e = f.state.Element(n);
    e.Text.Text = "ABCDEFGH";
    e.Text.FontFamily.CreateFontFamilyFromName("Arial");
    e.Text.Font.CreateFont(e.Text.FontFamily, 16.0f, 0, UnitPixel);
    e.Text.TextBrush.CreateSolidFill(MakeArgb(0));
    f.Render(1);
    EXPECT_GT(f.Ink(10, 10, 50, 35), 0);
    EXPECT_EQ(f.Ink(52, 0, 100, 80), 0); // no third character
    ASSERT_EQ(e.StagePoints.size(), 2u);
    // The stage x of the second point adds the point's 20, the element's left of 10 and the canvas
    // origin's x of 20 in this fixture.
    EXPECT_FLOAT_EQ(e.StagePoints[1].X, 20 + 10 + 20);
}

TEST(RenderPicture, TurnedPictureKeepsItsSeeThroughPartsOutOfBlack) {
    RenderFixture f;
    // The left four columns are opaque green and the right four fully transparent.
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.setPixel(x, y, qRgba(0, 255, 0, 255));
        }
    }
    const int n = f.AddPicture(image, 30, 30, 40, 20);
    ElementRecord& e = f.state.Element(n);
    // The centre offset (20, 10) puts the turn's centre at canvas (50, 40), the middle of the 40 x
    // 20 rectangle.
    e.CentreX = 20;
    e.CentreY = 10;
    f.Render(1);
    EXPECT_EQ(f.Px(35, 40), kGreen);
    EXPECT_EQ(f.Px(65, 40), kWhite);
    e.States[0].Angle = 180.0f; // the green half turns to the right
    f.Render(1);
    EXPECT_EQ(f.Px(65, 40), kGreen);
    EXPECT_EQ(f.Px(35, 40), kWhite); // the canvas colour, not black
}

TEST(RenderPicture, FollowingThePathTurnsWithTheDirectionOfTravel) {
    RenderFixture f; // FrameRate 100
    // The picture is 20 x 10 at (0, 0) and is shown in frames 1..10.
    const int n = f.AddPicture(RenderFixture::Solid(8, 4, qRgb(0, 255, 0)), 0, 0, 20, 10, 1, 10);
    ElementRecord& e = f.state.Element(n);
    e.Moving = 1;
    e.FollowPath = 1;
    // An interval of 100 ms with a step of 1 at FrameRate 100 moves one pixel a frame, so frame 5,
    // four frames in, has gone 4 pixels.
    e.MoveInterval = 100;
    e.MoveStep = 1;
    e.MoveCount = 1;
    e.CentreX = 10;
    e.CentreY = 5;
    // The path runs from x 20 to x 80. After 4 pixels the centre sits at x 24, which is Left plus
    // CentreX.
    e.MotionPath = {GpPointF{20, 40}, GpPointF{80, 40}}; // to the right
    e.MotionPathLength = 60;
    e.MotionPathStart = 1;
    for (FrameState& s : e.States) {
        s.Angle = 30.0f;
    }
    f.Render(5);
    EXPECT_EQ(e.States[4].Left + e.CentreX, 24);
    // Travel to the right gives a bearing of 90, which replaces the 30 degrees stored in every
    // state.
    EXPECT_FLOAT_EQ(e.Angle, 90.0f);
    EXPECT_FLOAT_EQ(e.States[4].Angle, 90.0f);
    // Straight up: bearing 0, drawn unturned whatever the state's angle.
    e.MotionPath = {GpPointF{40, 70}, GpPointF{40, 10}};
    e.Angle = 0.0f;
    // Angle and Bounds are cleared first, so the checks show that this render left them at an
    // unturned state.
    e.Bounds = {0, 0, 0, 0};
    f.Render(6);
    EXPECT_FLOAT_EQ(e.Angle, 0.0f);
    EXPECT_FLOAT_EQ(e.Bounds.Width, 0.0f);
    EXPECT_EQ(f.Px(40, 60), kGreen); // centre (40, 65): the picture spans 30..50 across, 60..70 down
}

// A turned picture is kept between frames; every change to what it is made from shows at once,
// exactly as a document opened in that state would draw it.
TEST(RenderPicture, AKeptTurnedPictureFollowsEveryChangeOfItsSource) {
    // The left half is green and the right half red. After a quarter turn the left half ends up on
    // top.
    QImage halves(8, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            halves.setPixel(x, y, x < 4 ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
        }
    }
    // These defaults mean a width of 40, a quarter turn, no key and full opacity.
    struct Look {
        QImage picture;
        int width = 40;
        float angle = 90.0f;
        int key = -1;
        int opacity = 100;
    };
    // The key is applied through ApplyPictureAttributes after it is set, the same order the change
    // loop uses.
    const auto place = [](RenderFixture& f, const Look& look) {
        const int n = f.AddPicture(look.picture, 30, 30, look.width, 20);
        ElementRecord& e = f.state.Element(n);
        e.CentreX = look.width / 2;
        e.CentreY = 10;
        e.States[0].Angle = look.angle;
        e.States[0].Transparency = look.opacity;
        e.TransparentColour = look.key;
        ApplyPictureAttributes(e);
        return n;
    };
    // Each reference image comes from a new fixture rendered once, so no kept picture can be
    // reused. The back buffer is copied because the fixture dies when the lambda returns.
    const auto fresh = [&place](const Look& look) {
        RenderFixture f;
        place(f, look);
        f.Render(1);
        return f.view.BackBuffer()->copy();
    };

    RenderFixture f;
    Look look{halves};
    const int n = place(f, look);
    ElementRecord& e = f.state.Element(n);
    f.Render(1);
    const QImage first = f.view.BackBuffer()->copy();
    EXPECT_EQ(f.Px(50, 25), kGreen); // upright: the green (left) half on top
    EXPECT_EQ(f.Px(50, 55), kRed);
    // A second render with nothing changed must match the first pixel for pixel.
    f.Render(1);
    EXPECT_EQ(*f.view.BackBuffer(), first) << "drawn again from the kept picture";

    struct Change {
        const char* name;
        std::function<void(Look&)> change;
    };
    // The changes pile up on the same Look, so each reference shows all changes made so far, not
    // just the latest one.
    const std::vector<Change> changes = {
        {"angle",
         [](Look& l) {
             l.angle = 270.0f;
         }},
        {"width",
         [](Look& l) {
             l.width = 30;
         }},
        {"opacity",
         [](Look& l) {
             l.opacity = 50;
         }},
        {"key colour",
         [](Look& l) {
             l.key = 0x0000FF;
         }}, // red, stored as 0x00BBGGRR
        {"the canvas colour as key",
         [](Look& l) {
             // White is also the canvas colour, so keyed pixels cannot be told from the canvas.
             l.key = 0xFFFFFF;
         }},
        {"no key, where the turn's corners take that same colour",
         [](Look& l) {
             l.key = -1;
         }},
        {"picture",
         [](Look& l) {
             l.picture = RenderFixture::Solid(8, 4, qRgb(0, 0, 255));
         }},
    };
    QImage lastPicture = look.picture;
    for (const Change& c : changes) {
        // Only the fields a change can touch are copied into the existing element; CentreX follows
        // the width, as in place.
        c.change(look);
        e.States[0].Angle = look.angle;
        e.States[0].Width = look.width;
        e.CentreX = look.width / 2;
        e.States[0].Transparency = look.opacity;
        // Attributes are rebuilt only when the key really changes. A change of angle, width or
        // opacity must reach the kept picture without that call.
        if (e.TransparentColour != look.key) {
            e.TransparentColour = look.key;
            ApplyPictureAttributes(e);
        }
        // The picture is reloaded only when it differs from the last one loaded.
        if (look.picture != lastPicture) {
            // A new picture, loaded as the program loads one.
            e.PictureBytes = PictureFileBytes(look.picture);
            LoadElementPicture(e);
            lastPicture = look.picture;
        }
        f.Render(1);
        EXPECT_EQ(*f.view.BackBuffer(), fresh(look)) << c.name;
    }

    // Pixels written into the element's own picture.
    {
        // Clearing the element's Image through a graphics context changes its pixels without any
        // reload or attribute call.
        GdiplusGraphics onPicture;
        ASSERT_TRUE(onPicture.GetImageGraphicsContext(e.Image));
        onPicture.GraphicsClear(MakeArgb(0x00FFFF)); // yellow
    }
    // The reference is a solid yellow picture of the same 8 x 4 size, which the kept turned
    // picture must now match.
    look.picture = RenderFixture::Solid(8, 4, qRgb(255, 255, 0));
    f.Render(1);
    EXPECT_EQ(*f.view.BackBuffer(), fresh(look)) << "pixels written in place";
}

namespace {

// Pixels of the canvas that carry some of the key colour magenta: red and blue above green,
// where the picture holds only green and the canvas is white.
int MagentaTinted(const RenderFixture& f) {
    // The scan covers the whole 100 x 80 canvas. A pixel counts only if both red and blue exceed
    // green by more than 8, which excludes the picture's green, the white canvas and grey edges. A
    // blend of magenta and green, such as (128, 80, 128), is still counted.
    int n = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QRgb p = f.Px(x, y);
            n += qRed(p) > qGreen(p) + 8 && qBlue(p) > qGreen(p) + 8 ? 1 : 0;
        }
    }
    return n;
}

} // namespace

// The key takes its colour out before the picture is scaled or turned: smoothing never blends
// it into its neighbours, at any size, angle or opacity.
TEST(RenderPicture, AKeyedPictureShowsNoKeyColourTurnedAtAnySize) {
    // Magenta fills two diagonal pixels and green the other two, so any smoothing would mix
    // magenta into every green neighbour.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(qRgb(0, 160, 0));
    image.setPixel(0, 0, qRgb(255, 0, 255));
    image.setPixel(1, 1, qRgb(255, 0, 255));
    const struct {
        int size;
        float angle;
        int opacity;
    } cases[] = {{30, 45.5f, 100}, {30, 45.5f, 60}, {30, 0.0f, 100},  {30, 0.0f, 60},
                 {2, 45.5f, 100},  {2, 45.5f, 60},  {30, 90.0f, 100}, {45, 170.0f, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " px, " << c.angle << " degrees, opacity " << c.opacity);
        RenderFixture f;
        const int n = f.AddPicture(image, 20, 20, c.size, c.size);
        ElementRecord& e = f.state.Element(n);
        // 0xFF00FF reads as magenta in both 0xRRGGBB and 0x00BBGGRR order.
        e.TransparentColour = 0xFF00FF; // magenta
        e.CentreX = c.size / 2;
        e.CentreY = c.size / 2;
        e.States[0].Angle = c.angle;
        e.States[0].Transparency = static_cast<short>(c.opacity);
        e.ColourMatrix = TransparencyMatrix(100);
        e.AppliedTransparency = 100;
        ApplyPictureAttributes(e);
        f.Render(1);
        EXPECT_EQ(MagentaTinted(f), 0);
        // For the sizes above 2, more than a quarter of the square must be ink, showing the green
        // survived. The 2-pixel cases only check that no magenta shows.
        if (c.size > 2) {
            EXPECT_GT(f.Ink(0, 0, 100, 80), c.size * c.size / 4); // the green is there
        }
    }
}
