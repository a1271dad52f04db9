#pragma once
// Documents for the benchmarks, built the way the designer builds them: a stage of a given size
// with its timeline and view, shapes and texts read from draft text, pictures and segments made
// by CreateElement.

#include "document/designer_state.h"
#include "document/stage/stage_view.h"
#include "document/stage/timer_service.h"

#include <memory>
#include <string>

namespace bench {

// A stage with one frame, one layer, a white canvas of `width` x `height` and a back buffer of
// the same size.
struct BenchDocument {
    ManualTimerService timer;
    DesignerState state;
    std::unique_ptr<StageView> view;

    BenchDocument(int width = 550, int height = 400);
};

// A 40 x 30 picture of colour ramps, as PNG bytes.
std::string RampPng(int width = 40, int height = 30);

// The 200-element mix of the render benchmark on a 550 x 400 stage: rectangles and ellipses with
// solid and gradient fills, polygons, curves, pictures with transparency keys, opacity and turns,
// and texts.
void AddRenderMix200(DesignerState& state);

// `count` elements spread over the canvas, every kind the stage draws in turn: rectangles,
// ellipses, lines, polygons, paths, polylines, arrows, curves, texts (from draft text, as an
// opened draft), pictures, turned pictures and three-picture segments (through CreateElement).
// Replaces the document.
void AddEveryKind(DesignerState& state, int count);

} // namespace bench
