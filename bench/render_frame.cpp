// RenderFrame of a 200-element document (shapes, gradient fills, pictures with transparency and
// rotation, texts) at 550 x 400; reports the median time per frame and its share of the
// drawing timer's 50 ms tick.
#include "document/render/render_frame.h"
#include "document/elements/element_graphics.h"
#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "document/geometry.h"
#include "document/stage/stage_view.h"
#include "document/stage/timer_service.h"
#include "document/timeline/frame_table.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

std::string Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

struct Document {
    ManualTimerService timer;
    DesignerState state;
    std::unique_ptr<StageView> view;

    Document() {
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
        c.Width = 550;
        c.Height = 400;
        c.BackColour = 0xFFFFFF;
        c.BackBrush.CreateSolidFill(MakeArgb(0xFFFFFF));
        view = std::make_unique<StageView>(state);
        view->RecreateBackBuffer(550, 400);

        QImage picture(40, 30, QImage::Format_RGB32);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                picture.setPixel(x, y, qRgb(x * 6, y * 8, 128));
            }
        }
        const std::string pictureBytes = Png(picture);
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
};

void BM_RenderFrame200(benchmark::State& bench) {
    Document doc;
    RenderFrame(doc.state, 1); // fonts and caches warm
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : bench) {
        RenderFrame(doc.state, 1);
        benchmark::DoNotOptimize(doc.view->BackBuffer());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perFrame = seconds / static_cast<double>(std::max<int64_t>(bench.iterations(), 1));
    bench.counters["ms_per_frame"] = perFrame * 1e3;
    // The drawing timer renders every 50 ms: the part of a tick one frame takes.
    bench.counters["share_of_tick"] = perFrame / 0.050;
    // What was drawn: pixels that are not the canvas white (a frame that drew nothing shows 0).
    const QImage* frame = doc.view->BackBuffer();
    int ink = 0;
    for (int y = 0; frame != nullptr && y < frame->height(); ++y) {
        for (int x = 0; x < frame->width(); ++x) {
            ink += (frame->pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        }
    }
    bench.counters["ink_pixels"] = ink;
}
BENCHMARK(BM_RenderFrame200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
