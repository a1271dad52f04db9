#pragma once
// Behaviours run while a frame is drawn: an element with Moving 1 follows its motion path, or
// moves in a straight line in a compass direction. The position depends only on the frame
// number, so drawing a frame again, or out of order, gives the same place.

#include "document/element_record.h"

// The previous and the next motion-path point around a moving element: the direction of
// travel that pictures follow. One pair per rendering call, kept from element to element.
struct MotionPoints {
    GpPointF Previous{0.0f, 0.0f};
    GpPointF Next{0.0f, 0.0f};
};

struct BehaviourClock {
    int FrameMs = 0;             // duration of one frame (FrameRate; the player's PlayInterval)
    bool FloatDistances = false; // the player measures path segments in single precision
};

// The length of the path segment from a to b, truncated: measured between the truncated points,
// or in single precision between the points themselves when `floatDistances` (the player's).
int MotionSegmentLength(GpPointF a, GpPointF b, bool floatDistances);

// Writes Left and Top of state `stateIndex` (1-based) of `element` for `frame`, and the motion
// points when the element follows a path. Inconsistent settings (no states, an empty path, a
// start index outside the path, a zero interval) move nothing rather than read outside.
void RunBehaviours(ElementRecord& element, int frame, int stateIndex, MotionPoints& points,
                   const BehaviourClock& clock);
