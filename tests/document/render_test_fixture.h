#pragma once
// A small document rendered off-screen: a 100 x 80 white canvas in a 140 x 100 stage, so the
// canvas lies at (20, 10) in the back buffer. Pixels are read in canvas coordinates.

#include "doc_fixture.h"

#include "document/draft/draft_files.h"
#include "document/elements/element_graphics.h"
#include "document/geometry.h"
#include "document/render/render_frame.h"
#include "document/stage/stage_view.h"
#include "support/test_pictures.h"

#include <QImage>

#include <string>
#include <vector>

struct RenderFixture : DocFixture {
    static constexpr int kStageWidth = 140;
    static constexpr int kStageHeight = 100;

    RenderFixture() : DocFixture(20) {
        CanvasSettingsRecord& c = state.CanvasSettings;
        c.Width = 100;
        c.Height = 80;
        c.BackColour = 0xFFFFFF;
        c.BackBrush.CreateSolidFill(MakeArgb(0xFFFFFF));
        state.HandlePen.CreatePen1(MakeArgb(0xC56A31), 1.0f, UnitPixel);
        state.FramePen.CreatePen1(MakeArgb(0x0000FF), 1.0f, UnitPixel);
        view.RecreateBackBuffer(kStageWidth, kStageHeight);
    }

    // The colour (0xRRGGBB) of canvas pixel (x, y).
    QRgb Px(int x, int y) const {
        return StagePx(x + state.CanvasSettings.OriginX, y + state.CanvasSettings.OriginY);
    }
    QRgb StagePx(int x, int y) const { return view.BackBuffer()->pixel(x, y) & 0xFFFFFF; }

    // Pixels of colour `rgb` inside the canvas rectangle (l, t) .. (r, b) exclusive.
    int Count(QRgb rgb, int l, int t, int r, int b) const {
        int n = 0;
        for (int y = t; y < b; ++y) {
            for (int x = l; x < r; ++x) {
                n += Px(x, y) == rgb ? 1 : 0;
            }
        }
        return n;
    }
    // Pixels that are not the canvas white.
    int Ink(int l, int t, int r, int b) const {
        const int area = (r - l) * (b - t);
        return area - Count(0xFFFFFF, l, t, r, b);
    }

    // A shape shown in frames first..last at (left, top) of size w x h with the given points,
    // black pen and no fill (brush type 0). Its drawing objects are made by the routine that
    // opening a draft runs, so the shape has what a user's would have; a test that wants a fill
    // sets BrushType and calls Rebuild.
    int AddShape(short kind, int left, int top, int w, int h, std::vector<GpPointF> points = {},
                 int first = 1, int last = 1) {
        const int n = AllocateElementSlot(state);
        ElementRecord& e = state.Element(n);
        e.Kind = kind;
        e.FirstFrame = first;
        e.LastFrame = last;
        e.States.clear();
        for (int f = first; f <= last; ++f) {
            FrameState s;
            s.Left = left;
            s.Top = top;
            s.Width = w;
            s.Height = h;
            s.Transparency = 100;
            if (!points.empty()) {
                s.Points = points;
            }
            e.States.push_back(s);
        }
        for (FrameState& st : e.States) {
            st.PenWidth = 1;
        }
        if (kind < KindPicture) {
            BuildDraftElementObjects(e, state.CurrentFrame);
        }
        AddElementToLayer(state, n, 0);
        return n;
    }

    // Makes element n's drawing objects again from its stored values, as opening a draft would.
    void Rebuild(int n) {
        ElementRecord& e = state.Element(n);
        ReleaseElementGraphics(e);
        e.Pen.DeletePen();
        e.Brush.DeleteBrush();
        e.GradientBrush.DeleteBrush();
        BuildDraftElementObjects(e, state.CurrentFrame);
    }

    // A picture of `image` (encoded as PNG) shown in frames first..last.
    int AddPicture(const QImage& image, int left, int top, int w, int h, int first = 1, int last = 1) {
        const int n = AddShape(KindPicture, left, top, w, h, {}, first, last);
        ElementRecord& e = state.Element(n);
        e.PictureBytes = PictureFileBytes(image);
        e.NaturalWidth = image.width();
        e.NaturalHeight = image.height();
        e.TransparentColour = -1;
        BuildDraftElementObjects(e, state.CurrentFrame);
        return n;
    }

    static QImage Solid(int w, int h, QRgb rgb) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(rgb);
        return image;
    }

    void Render(int frame, RenderOptions options = {}, RenderForm form = {}) {
        RenderFrame(state, frame, options, form);
    }

    StageView view{state};
};
