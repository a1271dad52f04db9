// Loading the element sections of a payload: every kind, layers, damaged sections.

#include "document/pictures/picture_loading.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"
#include "support/test_pictures.h"
#include "test_payloads.h"

#include <QImage>

#include <gtest/gtest.h>

using platform::FakeSoundService;
using platform::FakeUiServices;
using namespace player_test;

namespace {

FrameState State(int left, int top, int width, int height, PointList points = {{0, 0}}) {
    FrameState s;
    s.Left = left;
    s.Top = top;
    s.Width = width;
    s.Height = height;
    s.Points = std::move(points);
    s.PenColour = 0x112233;
    s.BrushColour = 0x445566;
    s.PenWidth = 3;
    s.TextColour = 0x778899;
    s.FontSize = 18;
    s.VisibleChars = 2;
    s.Transparency = 80;
    return s;
}

// Every field gets a value no default would have, so a field the loader skips or swaps shows up in
// the comparisons. The frames run from 2 to 1 plus the number of states, one state per frame: two
// states cover frames 2 and 3.
ElementRecord Element(short kind, int layer, std::vector<FrameState> states) {
    ElementRecord e;
    e.Kind = kind;
    e.Name = "e" + std::to_string(kind);
    e.Layer = layer;
    e.FirstFrame = 2;
    e.LastFrame = 1 + static_cast<int>(states.size());
    e.States = std::move(states);
    e.Id = 12345; // replaced by the element number
    e.CentreX = 7;
    e.CentreY = 8;
    e.Angle = 12.5f;
    e.MoveInterval = 200;
    e.MoveStep = 2;
    e.Moving = 1;
    e.DirectionalMove = 1;
    e.Direction = 90.0f;
    e.TimedRotation = 1;
    e.RotationInterval = 100;
    e.RotationStep = 1.5f;
    return e;
}

// A document with an element of every kind and a released slot, over three layers.
std::vector<ElementRecord> EveryKind() {
    // Kinds 1 to 16 in order, so kind k lands at index k - 1 and gets element number k. Each kind
    // is placed on layer k mod 3.
    std::vector<ElementRecord> list;
    for (short kind = 1; kind <= 16; ++kind) {
        // The first state's points hold fractions (1.5, 2.25) so the test can tell a full read
        // from one that rounds to whole numbers.
        std::vector<FrameState> states{State(10 + kind, 20, 30, 40, {{1.5f, 2.25f}, {30, 40}}),
                                       State(11 + kind, 21, 31, 41, {{2, 3}, {31, 41}})};
        ElementRecord e = Element(kind, kind % 3, std::move(states));
        // Only the rectangle gets brush type 2 and only the line gets pen type 2, so a value read
        // into the wrong record would not match.
        e.BrushType = kind == KindRectangle ? 2 : 1;
        e.PenType = kind == KindLine ? 2 : 0;
        if (kind == KindPath) {
            e.PathPoints = {{0, 0}, {10.5f, 0}, {10, 10}};
            e.PathPointTypes = {0, 1, 1};
        }
        if (kind == KindPicture) {
            // A real PNG, so the bytes read back can be compared byte for byte with these.
            e.PictureBytes = SolidPngBytes(Qt::red, 4, 3);
            e.TransparentColour = -1;
            e.Bounds = GpRectF{1, 2, 3, 4};
        }
        if (kind == KindSegment) {
            // Three pictures whose red channel equals their delay, so each frame's bytes differ.
            // The segment duration of 400 is the sum 100 + 100 + 200.
            e.SegmentFrames.clear();
            const int delays[] = {100, 100, 200};
            for (int d : delays) {
                AnimationFrame f;
                f.PictureBytes = SolidPngBytes(QColor(d, 0, 0), 4, 3);
                f.Delay = d;
                f.OffsetX = 1;
                f.OffsetY = 2;
                e.SegmentFrames.push_back(std::move(f));
            }
            e.SegmentFrameCount = 3;
            e.SegmentDuration = 400;
            e.TransparentColour = 0xFFFFFF;
        }
        if (kind == KindText || kind == KindControlText) {
            // The text fields are raw bytes in a legacy encoding, not UTF-8, and are compared as
            // bytes.
            e.Text.Text = "\xC4\xE3\xBA\xC3";     // 你好
            e.Text.FontName = "\xCB\xCE\xCC\xE5"; // 宋体
            e.Text.FontSize = 18;
            e.Text.FontStyle = 1;
            e.Text.Text2 = "second";
            e.Text.TextColour = 0x778899;
            e.Text.TextRect = GpRectF{1, 2, 300, 40};
            e.Text.TypingEffect = 1;
            e.Text.TypingFrames = 2;
        }
        list.push_back(std::move(e));
    }
    // The seventeenth record is a released slot: hit testing off and no kind.
    ElementRecord released;
    released.NoHitTest = 1;
    released.Kind = KindNone;
    list.push_back(std::move(released));
    return list;
}

} // namespace

TEST(PlayerElements, PayloadOfEveryKindGivesTheDocument) {
    const std::vector<ElementRecord> original = EveryKind();
    PlayerState state;
    FakeSoundService sound;
    FakeUiServices ui;
    // The whole payload goes through the sound and UI services. The expected play interval of 83
    // is 1000 / 12 with the fraction dropped.
    ParsePlayerPayload(Payload(Draft(Header(640, 480, 0x00C0FF, 24, "12"), original)), state, sound, ui);
    ASSERT_TRUE(ui.messages.empty());
    EXPECT_EQ(state.CanvasSettings.Width, 640);
    EXPECT_EQ(state.CanvasSettings.Height, 480);
    EXPECT_EQ(state.CanvasSettings.BackColour, 0x00C0FF);
    EXPECT_EQ(state.FrameCount, 24);
    EXPECT_EQ(state.PlayInterval, 83);
    ASSERT_EQ(state.ElementList.size(), original.size());
    // Only the sixteen live kinds are checked field by field. The released record is covered by
    // the list size and by the layer lists below.
    for (size_t i = 0; i < 16; ++i) {
        const ElementRecord& want = original[i];
        const ElementRecord& got = state.ElementList[i];
        SCOPED_TRACE(want.Kind);
        EXPECT_EQ(got.Kind, want.Kind);
        EXPECT_EQ(got.Name, want.Name);
        // The number read back is the element's position plus one, not the 12345 that was written.
        EXPECT_EQ(got.Id, static_cast<int>(i) + 1);
        EXPECT_EQ(got.Layer, want.Layer);
        EXPECT_EQ(got.FirstFrame, want.FirstFrame);
        EXPECT_EQ(got.LastFrame, want.LastFrame);
        EXPECT_EQ(got.CentreX, 7);
        EXPECT_EQ(got.Angle, 12.5f);
        EXPECT_EQ(got.Moving, 1);
        EXPECT_EQ(got.DirectionalMove, 1);
        EXPECT_EQ(got.Direction, 90.0f);
        EXPECT_EQ(got.RotationStep, 1.5f);
        ASSERT_EQ(got.States.size(), 2u);
        for (size_t s = 0; s < 2; ++s) {
            EXPECT_EQ(got.States[s].Left, want.States[s].Left);
            EXPECT_EQ(got.States[s].Top, want.States[s].Top);
            EXPECT_EQ(got.States[s].Width, want.States[s].Width);
            EXPECT_EQ(got.States[s].Height, want.States[s].Height);
        }
        const FrameState& s1 = got.States[0];
        // Kinds below the picture are shapes: their pen, brush and points are read, and the
        // applied pen colour starts from the first state's colour.
        if (want.Kind < KindPicture) {
            EXPECT_EQ(s1.PenColour, 0x112233);
            EXPECT_EQ(s1.BrushColour, 0x445566);
            EXPECT_EQ(s1.PenWidth, 3);
            ASSERT_EQ(s1.Points.size(), 2u);
            // Fractions written by the designer are read fully.
            EXPECT_EQ(s1.Points[0].X, 1.5f);
            EXPECT_EQ(s1.Points[0].Y, 2.25f);
            EXPECT_EQ(got.BrushType, want.BrushType);
            EXPECT_EQ(got.PenType, want.PenType);
            EXPECT_EQ(got.RenderCache.AppliedPenColour, 0x112233);
        } else if (want.Kind == KindText || want.Kind == KindControlText) {
            EXPECT_EQ(s1.TextColour, 0x778899);
            EXPECT_EQ(s1.FontSize, 18);
            EXPECT_EQ(s1.VisibleChars, 2);
            // A control text keeps both of its points; a plain text keeps only one.
            EXPECT_EQ(s1.Points.size(), want.Kind == KindControlText ? 2u : 1u);
            EXPECT_EQ(got.Text.Text, want.Text.Text);
            EXPECT_EQ(got.Text.FontName, want.Text.FontName);
            EXPECT_EQ(got.Text.FontSize, 18);
            EXPECT_EQ(got.Text.FontStyle, 1);
            EXPECT_EQ(got.Text.Text2, "second");
            EXPECT_EQ(got.Text.TextRect.Width, 300.0f);
            EXPECT_EQ(got.Text.TypingEffect, 1);
            EXPECT_EQ(got.Text.TypingFrames, 2);
        } else if (want.Kind == KindEffectText) {
            // The player reads the fifth field of an effect text as its transparency.
            EXPECT_EQ(s1.Transparency, 0x112233);
        } else {
            // Pictures, segments and the remaining kinds carry their transparency and transparent
            // colour.
            EXPECT_EQ(s1.Transparency, 80);
            EXPECT_EQ(got.TransparentColour, want.TransparentColour);
        }
    }
    const ElementRecord& path = state.ElementList[KindPath - 1];
    ASSERT_EQ(path.PathPoints.size(), 3u);
    EXPECT_EQ(path.PathPoints[1].X, 10.5f);
    EXPECT_EQ(path.PathPointTypes, (std::vector<std::uint8_t>{0, 1, 1}));
    const ElementRecord& picture = state.ElementList[KindPicture - 1];
    EXPECT_EQ(picture.PictureBytes, original[KindPicture - 1].PictureBytes);
    EXPECT_EQ(picture.Bounds.Height, 4.0f);
    const ElementRecord& segment = state.ElementList[KindSegment - 1];
    ASSERT_EQ(segment.SegmentFrames.size(), 3u);
    EXPECT_EQ(segment.SegmentFrames[2].Delay, 200);
    EXPECT_EQ(segment.SegmentFrames[2].PictureBytes, original[KindSegment - 1].SegmentFrames[2].PictureBytes);
    // The segment's bytes still decode to an image after the round trip.
    EXPECT_FALSE(PictureBytesToImage(segment.SegmentFrames[0].PictureBytes).isNull());
    EXPECT_EQ(segment.SegmentFrameCount, 3);
    EXPECT_EQ(segment.SegmentDuration, 400);

    // Layers: kind k is on layer k mod 3, in section order; the released slot is on none.
    ASSERT_EQ(state.LayerCount, 3);
    ASSERT_EQ(state.LayerTable.size(), 3u);
    // Each list holds element numbers in section order. Element 17, the released slot, is in none
    // of them. Layer 1's count of 6 matches its six numbers.
    EXPECT_EQ(state.LayerTable[0].Elements, (std::vector<int>{0, 3, 6, 9, 12, 15}));
    EXPECT_EQ(state.LayerTable[1].Elements, (std::vector<int>{1, 4, 7, 10, 13, 16}));
    EXPECT_EQ(state.LayerTable[2].Elements, (std::vector<int>{2, 5, 8, 11, 14}));
    EXPECT_EQ(state.LayerTable[1].Count, 6);
}

TEST(PlayerElements, ReleasedSlotStaysReleased) {
    std::vector<ElementRecord> list;
    // The last argument is the frame count, 3, as in the header below.
    list.push_back(FilledRectangle(0, 0, 5, 5, 0, 1, 3));
    // A released slot written with a kind left in it still comes back released.
    ElementRecord released = FilledRectangle(0, 0, 5, 5, 0, 1, 3);
    released.NoHitTest = 1;
    list.push_back(std::move(released));
    list.push_back(FilledRectangle(0, 0, 5, 5, 0, 1, 3));
    PlayerState state;
    FakeUiServices ui;
    LoadPlayerDraft(Draft(Header(10, 10, 0, 3, "10"), list), state, ui);
    ASSERT_EQ(state.ElementList.size(), 3u);
    // The flag survives, but the kind comes back as none and the slot counts as not live. It is
    // left out of layer 0's list and listed as free slot 2.
    EXPECT_EQ(state.Element(2).NoHitTest, 1);
    EXPECT_EQ(state.Element(2).Kind, KindNone);
    EXPECT_FALSE(state.Element(2).IsLive());
    EXPECT_EQ(state.LayerTable[0].Elements, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(state.FreeSlots, (std::vector<int>{2}));
}

TEST(PlayerElements, LayersGrowAsTheLoadingNeedsThem) {
    {
        std::vector<ElementRecord> list;
        // The element goes to layer 2. Layers 0 and 1 are created empty on the way, each with a
        // count of 0.
        list.push_back(FilledRectangle(0, 0, 5, 5, 0, 1, 1, 2));
        PlayerState state;
        FakeUiServices ui;
        LoadPlayerDraft(Draft(Header(10, 10, 0, 1, "10"), list), state, ui);
        ASSERT_EQ(state.LayerTable.size(), 3u);
        EXPECT_EQ(state.LayerTable[0], (LayerRecord{{0}, 0}));
        EXPECT_EQ(state.LayerTable[1], (LayerRecord{{0}, 0}));
        EXPECT_EQ(state.LayerTable[2], (LayerRecord{{1}, 1}));
        EXPECT_EQ(state.LayerCount, 3);
    }
    {
        // A damaged layer number cannot grow the table without bound.
        std::vector<ElementRecord> list;
        // A huge layer number is clamped to kMaxLayerNumber, so the table stops at kMaxLayerNumber
        // + 1 entries. A negative layer number becomes 0.
        list.push_back(FilledRectangle(0, 0, 5, 5, 0, 1, 1, 2000000000));
        list.push_back(FilledRectangle(0, 0, 5, 5, 0, 1, 1, -7));
        PlayerState state;
        FakeUiServices ui;
        LoadPlayerDraft(Draft(Header(10, 10, 0, 1, "10"), list), state, ui);
        EXPECT_EQ(state.LayerTable.size(), static_cast<size_t>(kMaxLayerNumber) + 1);
        EXPECT_EQ(state.LayerTable.back().Elements, (std::vector<int>{1}));
        EXPECT_EQ(state.LayerTable[0].Elements, (std::vector<int>{0, 2}));
        EXPECT_EQ(state.Element(1).Layer, kMaxLayerNumber);
        EXPECT_EQ(state.Element(2).Layer, 0);
    }
    {
        // The player places elements by the designer's rule: a layer the designer keeps stays.
        std::vector<ElementRecord> list;
        // Layer 5000 is kept as written, so the table grows to 5001 entries.
        list.push_back(FilledRectangle(0, 0, 5, 5, 0, 1, 1, 5000));
        PlayerState state;
        FakeUiServices ui;
        LoadPlayerDraft(Draft(Header(10, 10, 0, 1, "10"), list), state, ui);
        EXPECT_EQ(state.LayerTable.size(), 5001u);
        EXPECT_EQ(state.LayerTable[5000].Elements, (std::vector<int>{1}));
        EXPECT_EQ(state.Element(1).Layer, 5000);
        // A number that reaches the player's own placing unclamped is clamped and written back.
        state.ElementList.emplace_back();
        // This call clamps the out-of-range layer and writes the clamped value back into the
        // record.
        AddElementToLayer(state, 2, 123456);
        EXPECT_EQ(state.Element(2).Layer, kMaxLayerNumber);
        EXPECT_EQ(state.LayerTable.back().Elements, (std::vector<int>{2}));
    }
    {
        PlayerState state;
        state.ElementList.resize(1);
        // Adding element 1 to layer 0 twice gives the pair {0, 1} with a count of 2, and this case
        // fixes that result.
        AddElementToLayer(state, 1, 0);
        AddElementToLayer(state, 1, 0);
        EXPECT_EQ(state.LayerTable[0], (LayerRecord{{0, 1}, 2}));
    }
}

TEST(PlayerElements, DamagedSectionEndsTheReading) {
    std::vector<ElementRecord> list;
    list.push_back(FilledRectangle(0, 0, 5, 5, 0, 1, 1));
    list.push_back(FilledRectangle(0, 0, 5, 5, 0, 1, 1));
    list.push_back(FilledRectangle(0, 0, 5, 5, 0, 1, 1));
    list.push_back(FilledRectangle(0, 0, 5, 5, 0, 1, 1));
    std::string text = Draft(Header(10, 10, 0, 1, "10"), list);
    // Cut the third element's property list to 27 fields: drop its name and the ";" after it.
    size_t at = 0;
    // The header and every section end with the separator. After three finds, `at` points at the
    // start of the third element's section, which begins with its name.
    for (int i = 0; i < 3; ++i) {
        at = text.find("|*&$!#*|", at) + 8;
    }
    ASSERT_EQ(text.compare(at, 5, "rect;"), 0);
    // Removing the name and its ";" leaves 27 fields where 28 are read, so that section fails.
    text.erase(at, 5);
    PlayerState state;
    FakeUiServices ui;
    const PlayerDraftResult result = LoadPlayerDraft(text, state, ui);
    EXPECT_EQ(result.Problem, PlayerDraftProblem::Element);
    // The failure shows exactly one message box. The reading stops there.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("读取动画信息错误！"));
    EXPECT_EQ(ui.messages[0].flags, 16);
    // The damaged third slot stays in the list with no kind, and the fourth section is never read.
    // Layer 0 lists only the first two elements.
    ASSERT_EQ(state.ElementList.size(), 3u);
    EXPECT_EQ(state.Element(3).Kind, KindNone);
    EXPECT_EQ(state.LayerTable[0].Elements, (std::vector<int>{0, 1, 2}));
}

TEST(PlayerElements, PenAndBrushStartFromTheSavedFrame) {
    // Frames 8 to 20. State i has pen colour i + 1 and brush colour i + 101.
    ElementRecord shape = FilledRectangle(0, 0, 5, 5, 0, 8, 20);
    for (size_t i = 0; i < shape.States.size(); ++i) {
        shape.States[i].PenColour = static_cast<int>(i) + 1;
        shape.States[i].BrushColour = static_cast<int>(i) + 101;
    }
    // This element starts at frame 12, after the saved frame.
    ElementRecord later = FilledRectangle(0, 0, 5, 5, 0, 12, 20);
    later.States[0].PenColour = 77;
    std::vector<ElementRecord> list;
    list.push_back(std::move(shape));
    list.push_back(std::move(later));
    DraftHeader header = Header(10, 10, 0, 20, "10");
    header.CurrentFrame = 10;
    PlayerState state;
    FakeUiServices ui;
    LoadPlayerDraft(Draft(header, list), state, ui);
    // The saved frame 10 is index 10 - 8 = 2 of the first element's states, giving pen 3 and brush
    // 103.
    EXPECT_EQ(state.Element(1).RenderCache.AppliedPenColour, 3);
    EXPECT_EQ(state.Element(1).RenderCache.AppliedBrushColour, 103);
    // The second element starts after frame 10, so its pen comes from its first state.
    EXPECT_EQ(state.Element(2).RenderCache.AppliedPenColour, 77);
}
