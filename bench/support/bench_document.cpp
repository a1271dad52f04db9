/*
 * Builds benchmark documents on a DesignerState the way the designer does. BenchDocument wires the
 * manual timer, the timeline and a view with a back buffer. AddRenderMix200 fills element slots
 * directly and loads its pictures itself. AddEveryKind writes shapes and texts as draft text,
 * reads that back and applies it as an opened draft (which replaces the document), then appends
 * pictures and segments through CreateElement. RampPng supplies the picture bytes for both.
 */
#include "bench/support/bench_document.h"
#include "bench/support/draft_header.h"

#include "document/draft/draft_document.h"
#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/elements/element_graphics.h"
#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "document/geometry.h"
#include "document/timeline/frame_table.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

BenchDocument::BenchDocument(int width, int height) {
    // The state keeps the address of this object's own timer member, so the state is tied to this
    // BenchDocument's lifetime.
    state.DrawTimer = &timer;
    state.TimelineCellWidth = 10;
    state.TimelineCellHeight = 20;
    SetUpTimeline(state, 956);
    RefreshTimeline(state, true);
    state.CurrentFrame = 1;
    state.ElementSerial = 1;
    state.LayerCount = 1;
    state.FrameRate = 100;
    CanvasSettingsRecord& c = state.CanvasSettings;
    c.Width = width;
    c.Height = height;
    c.BackColour = 0xFFFFFF;
    c.BackBrush.CreateSolidFill(MakeArgb(0xFFFFFF));
    view = std::make_unique<StageView>(state);
    // The back buffer matches the canvas size passed in, so a render of frame 1 covers the whole
    // stage.
    view->RecreateBackBuffer(width, height);
}

std::string RampPng(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each channel wraps every 256 levels: pixel (10, 5) is red 60, green 40, blue 128,
            // and red falls back to 2 at x = 43 (258 % 256).
            picture.setPixel(x, y, qRgb(x * 6 % 256, y * 8 % 256, 128));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encodes into memory through QBuffer, so the returned string holds the bytes of a PNG file
    // rather than raw pixels.
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

void AddRenderMix200(DesignerState& state) {
    const std::string pictureBytes = RampPng();
    for (int i = 0; i < 200; ++i) {
        const int n = AllocateElementSlot(state);
        ElementRecord& e = state.Element(n);
        e.FirstFrame = 1;
        e.LastFrame = 1;
        FrameState& s = e.States[0];
        s.Left = (i * 37) % 500;
        s.Top = (i * 53) % 360;
        s.Width = 40;
        s.Height = 30;
        s.Transparency = 100;
        s.PenColour = 0x000080 + i;
        s.BrushColour = 0x804000 + i * 3;
        s.BrushColour2 = 0x00C0FF;
        s.Points = {GpPointF{0, 0}, GpPointF{40, 30}, GpPointF{10, 30}, GpPointF{35, 5}};
        e.Pen.CreatePen1(MakeArgb(s.PenColour), 2.0f, UnitPixel);
        e.Brush.CreateSolidFill(MakeArgb(s.BrushColour));
        // Over the 8-step cycle the 200 elements come out as 25 each of rectangles, ellipses,
        // polygons, curves and texts, and 75 pictures (cases 4, 5 and 6).
        switch (i % 8) {
        case 0:
            e.Kind = KindRectangle;
            e.BrushType = 1;
            break;
        case 1:
            e.Kind = KindEllipse;
            e.BrushType = 2;
            break;
        case 2:
            e.Kind = KindPolygon;
            e.BrushType = 1;
            break;
        case 3:
            e.Kind = KindCurve;
            break;
        case 4:
        case 5:
            e.Kind = KindPicture;
            e.PictureBytes = pictureBytes;
            e.NaturalWidth = 40;
            e.NaturalHeight = 30;
            // Only every third element gets the colour key: i = 12 keys 0x000080 at opacity 60,
            // while i = 13 has no key and stays at 100.
            e.TransparentColour = i % 3 == 0 ? 0x000080 : -1;
            s.Transparency = i % 2 == 0 ? 60 : 100;
            e.ColourMatrix = TransparencyMatrix(100);
            e.AppliedTransparency = 100;
            LoadElementPicture(e);
            ApplyPictureAttributes(e);
            break;
        case 6:
            e.Kind = KindPicture;
            e.PictureBytes = pictureBytes;
            e.NaturalWidth = 40;
            e.NaturalHeight = 30;
            e.TransparentColour = -1;
            e.CentreX = 20;
            e.CentreY = 15;
            // Turns grow with i: i = 6 is turned 36 degrees, i = 198 is turned 228.
            s.Angle = 30.0f + static_cast<float>(i);
            LoadElementPicture(e);
            break;
        default:
            e.Kind = KindText;
            e.Text.Text = "Ombrix text";
            s.FontSize = 14;
            s.Width = 120;
            e.Text.FontFamily.CreateFontFamilyFromName("Arial");
            e.Text.TextBrush.CreateSolidFill(MakeArgb(0));
            break;
        }
        AddElementToLayer(state, n, 0);
    }
}

namespace {

// Of every 12 elements: 9 shapes and texts from the draft text, 3 made from pictures.
constexpr short kDraftKinds[] = {KindRectangle, KindEllipse, KindLine,  KindPolygon, KindPath,
                                 KindPolyline,  KindArrow,   KindCurve, KindText};
// Indices 0 to 8 of each cycle index kDraftKinds, which has exactly 9 entries; 9 to 11 are left
// for the pictures that AddEveryKind makes.
constexpr int kCycle = 12;

std::string EveryKindDraft(const CanvasSettingsRecord& canvas, int count) {
    const DraftHeader h = AnimationHeader(canvas.Width, canvas.Height, 1, "10");
    std::vector<ElementRecord> list;
    for (int i = 0; i < count; ++i) {
        // Skipping here keeps i % kCycle inside kDraftKinds' 9 entries.
        if (i % kCycle >= 9) {
            continue;
        }
        ElementRecord e;
        e.Kind = kDraftKinds[i % kCycle];
        e.Name = "element";
        e.FirstFrame = 1;
        e.LastFrame = 1;
        e.BrushType = static_cast<short>(i % 3); // none, solid, gradient
        FrameState s;
        // The margins keep shapes on the canvas: on 550 x 400, left stays below 470 and width
        // below 80, top below 340 and height below 60, so i = 20 sits at 270, 300. The canvas must
        // be wider than 80 and taller than 60 or the modulo has no valid divisor.
        s.Left = (i * 37) % (canvas.Width - 80);
        s.Top = (i * 53) % (canvas.Height - 60);
        s.Width = 40 + i % 40;
        s.Height = 30 + i % 30;
        s.PenColour = 0x202020 + i * 0x030201;
        s.BrushColour = 0x1080F0 + i * 0x040A03;
        s.BrushColour2 = 0x00C0FF;
        s.PenWidth = 1 + i % 3;
        s.Transparency = 100;
        s.Points = {GpPointF{0, 0}, GpPointF{40, 30}, GpPointF{10, 30}, GpPointF{35, 5}, GpPointF{20, 20}};
        if (e.Kind == KindText) {
            e.Text.Text = "Ombrix text " + std::to_string(i);
            e.Text.FontName = "Arial";
            s.FontSize = 12 + i % 8;
            s.Width = 120;
            s.TextColour = 0x102030;
        }
        // One state only, since every element lives on frame 1 alone.
        e.States = {s};
        list.push_back(std::move(e));
    }
    return WriteDraftText(h, {}, list);
}

} // namespace

void AddEveryKind(DesignerState& state, int count) {
    DraftReadResult read = ReadDraftText(EveryKindDraft(state.CanvasSettings, count));
    // A draft that fails to read leaves nothing to measure, so the detail is printed and the
    // process stops.
    if (!read.Ok()) {
        std::fprintf(stderr, "draft: %s\n", read.Detail.c_str());
        std::abort();
    }
    ApplyDraftDocument(state, std::move(read.Document), nullptr);
    // Frame 1 is made current again after the applied draft.
    state.CurrentFrame = 1;

    const std::vector<std::string> ramps = {RampPng(40, 30), RampPng(48, 36), RampPng(56, 42)};
    const CanvasSettingsRecord& canvas = state.CanvasSettings;
    // A second pass over the same indices, so the pictures are appended after the draft's shapes
    // and placed by the same position formula.
    for (int i = 0; i < count; ++i) {
        const int kind = i % kCycle;
        if (kind < 9) {
            continue;
        }
        CreateElementOptions options;
        options.left = (i * 37) % (canvas.Width - 80);
        options.top = (i * 53) % (canvas.Height - 60);
        if (kind == 11) {
            options.asSegment = 1;
            options.delays = std::vector<int>{100, 100, 100};
            CreateElement(state, ramps, options);
        } else {
            options.transparency = i % 2 == 0 ? 60 : 100;
            // Within the cycle the choices are fixed: kind 9 (i = 9, 21, ...) is always odd with i
            // % 4 == 1, so ramps[0] at opacity 100 with key 0x800000; kind 10 (i = 10, 22, ...) is
            // ramps[1] at opacity 60 with no key.
            options.transparentColour = i % 4 == 1 ? 0x800000 : -1;
            CreateElement(state, {ramps[static_cast<size_t>(i % 3)]}, options);
        }
        // The element numbered by the list's size is taken as the one just created; i = 10 turns
        // it 25 degrees.
        if (kind == 10) {
            // A turned picture.
            state.Element(static_cast<int>(state.ElementList.size())).States[0].Angle =
                15.0f + static_cast<float>(i % 300);
        }
    }
}

} // namespace bench
