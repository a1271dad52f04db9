#pragma once
// A fresh designer state as the main window leaves it after start-up: a 956-pixel timeline of
// 10-pixel cells, `frames` used frames, frame 1 current, serial 1, one layer.

#include "document/designer_state.h"
#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "document/stage/timer_service.h"
#include "document/timeline/frame_table.h"

#include <memory>

struct DocFixture {
    explicit DocFixture(int frames = 1) {
        state.DrawTimer = &timer;
        state.TimelineCellWidth = 10;
        state.TimelineCellHeight = 20;
        SetUpTimeline(state, 956);
        for (int i = 0; i < frames; ++i) {
            RefreshTimeline(state, true);
        }
        state.CurrentFrame = 1;
        state.ElementSerial = 1;
        state.LayerCount = 1;
        state.FrameRate = 100;
    }

    // A live rectangle shown in frames first..last, each state at (left + i, top), placed in `layer`.
    int AddShape(int first, int last, int layer = 0, int left = 0, int top = 0) {
        const int n = AllocateElementSlot(state);
        ElementRecord& r = state.Element(n);
        r.Kind = KindRectangle;
        r.FirstFrame = first;
        r.LastFrame = last;
        r.States.clear();
        for (int f = first; f <= last; ++f) {
            FrameState s;
            s.Left = left + (f - first);
            s.Top = top;
            s.Width = 10;
            s.Height = 10;
            r.States.push_back(s);
        }
        AddElementToLayer(state, n, layer);
        return n;
    }

    ManualTimerService timer;
    DesignerState state;
};
