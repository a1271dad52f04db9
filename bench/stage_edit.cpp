// One mouse-move on a stage of 200 elements, with the redraw it leads to (550 x 400): dragging a
// selected element, and hovering with the select tool where the boxes of all 200 elements overlap
// but none draws (the hit test's worst case: every element is drawn into the hit-test surface).
// Reports the median time of one move plus its render.
#include "bench/support/bench_document.h"
#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "document/geometry.h"
#include "document/render/render_frame.h"
#include "document/stage/drawing_switch.h"
#include "document/stage/stage_view.h"
#include "document/stage/timer_service.h"
#include "document/timeline/frame_table.h"
#include "mainwindow/stage/drawing_tools.h"
#include "mainwindow/stage/hit_test.h"
#include "mainwindow/stage/stage_editor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

struct Stage {
    bench::BenchDocument doc{550, 400};
    DesignerState& state = doc.state;
    std::unique_ptr<StageView>& view = doc.view;
    StageEditState edit;
    StageHost host;

    // `overlapping`: 200 open rectangles around the middle of the canvas; otherwise a mix of
    // filled and open shapes spread over it.
    explicit Stage(bool overlapping) {
        state.HandlePen.CreatePen1(MakeArgb(0xC56A31), 1.0f, UnitPixel);
        state.FramePen.CreatePen1(MakeArgb(0x0000FF), 1.0f, UnitPixel);
        InitialiseDrawStyle(state);
        DrawingOn(state);
        for (int i = 0; i < 200; ++i) {
            const int n = AllocateElementSlot(state);
            ElementRecord& e = state.Element(n);
            e.FirstFrame = 1;
            e.LastFrame = 1;
            FrameState& s = e.States[0];
            if (overlapping) {
                s.Left = 100 + i % 50;
                s.Top = 80 + i % 40;
                s.Width = 300 - i % 50;
                s.Height = 240 - i % 40;
            } else {
                s.Left = (i * 37) % 500;
                s.Top = (i * 53) % 360;
                s.Width = 40;
                s.Height = 30;
            }
            s.PenColour = 0x000080 + i;
            s.BrushColour = 0x804000 + i * 3;
            s.Points = {GpPointF{0, 0}, GpPointF{40, 30}, GpPointF{10, 30}, GpPointF{35, 5}};
            e.Pen.CreatePen1(MakeArgb(s.PenColour), 2.0f, UnitPixel);
            e.Brush.CreateSolidFill(MakeArgb(s.BrushColour));
            const short kinds[] = {KindRectangle, KindEllipse,   KindPolygon,
                                   KindCurve,     KindLongCurve, KindLine};
            e.Kind = overlapping ? static_cast<short>(KindRectangle) : kinds[i % 6];
            e.BrushType = overlapping ? 0 : static_cast<short>((i + 1) % 2);
            AddElementToLayer(state, n, 0);
        }
        state.CurrentTool = kSelectTool;
        RenderFrame(state, 1); // fonts and caches warm
    }
};

void Report(benchmark::State& bench, double seconds) {
    bench.counters["ms_per_move"] =
        seconds * 1e3 / static_cast<double>(std::max<int64_t>(bench.iterations(), 1));
}

void BM_DragMove200(benchmark::State& bench) {
    Stage stage(false);
    DesignerState& s = stage.state;
    // Press on the first element (a filled rectangle at 0, 0) and drag it back and forth.
    StageMouseDown(s, stage.edit, stage.host, 20, 15, 0);
    if (s.SelectionList.front() <= 0) {
        bench.SkipWithError("the press did not select the element");
        return;
    }
    int x = 20;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : bench) {
        x = x == 20 ? 21 : 20;
        StageMouseMove(s, stage.edit, stage.host, x, 15, 0);
        RenderFrame(s, 1);
        benchmark::DoNotOptimize(stage.view->BackBuffer());
    }
    Report(bench, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    StageMouseUp(s, stage.edit, stage.host, x, 15, 0);
}
BENCHMARK(BM_DragMove200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HoverMoveMissing200(benchmark::State& bench) {
    Stage stage(true);
    DesignerState& s = stage.state;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : bench) {
        StageMouseMove(s, stage.edit, stage.host, 270, 210, 0);
        RenderFrame(s, 1);
        benchmark::DoNotOptimize(stage.view->BackBuffer());
    }
    Report(bench, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (HitElement(s, 270, 210) != 0) {
        bench.SkipWithError("the probe was meant to miss every element");
    }
}
BENCHMARK(BM_HoverMoveMissing200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
