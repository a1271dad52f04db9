#pragma once
// A filled rectangle element for tests that write drafts and payloads: shown in frames
// first..last, one state per frame at the same place, pen and brush in one colour.

#include "document/element_record.h"

// `colour` is a stored colour (0x00BBGGRR).
inline ElementRecord FilledRectangle(int left, int top, int width, int height, int colour, int first,
                                     int last, int layer = 0) {
    ElementRecord e;
    e.Kind = KindRectangle;
    e.Name = "rect";
    e.FirstFrame = first;
    e.LastFrame = last;
    e.Layer = layer;
    e.BrushType = 1;
    e.States.clear();
    for (int f = first; f <= last; ++f) {
        FrameState s;
        s.Left = left;
        s.Top = top;
        s.Width = width;
        s.Height = height;
        s.PenColour = colour;
        s.BrushColour = colour;
        s.PenWidth = 1;
        e.States.push_back(s);
    }
    return e;
}
