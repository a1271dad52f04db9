/*
 * Moves an element's state along its motion path or in a fixed direction, according to how many
 * frames have passed since its first frame. RunBehaviours checks the element and picks the state
 * to write, then either hands over to FollowPath or places the element along Direction. Both use
 * Mover, which resolves path points and writes positions so that the element's centre lands on the
 * point. MotionPoints receives the path points on either side of the position.
 */
#include "document/render/behaviours.h"

#include "document/geometry.h"
#include "document/render/render_timing.h"
#include "document/stage/handles.h"

#include <algorithm>
#include <cstdint>

namespace {

struct Mover {
    ElementRecord& e;
    FrameState& state;
    // The first state's position, copied: the state written may be the first state itself.
    int firstLeft;
    int firstTop;

    // Path indices are 1-based. A relative point is an offset from the first state: a first state
    // at (100, 50) and a point (10, -5) give (110, 45).
    GpPointF P(int i) const {
        const GpPointF& m = e.MotionPath[static_cast<size_t>(i - 1)];
        if (e.MotionPathRelative == 1) {
            return {static_cast<float>(firstLeft) + m.X, static_cast<float>(firstTop) + m.Y};
        }
        return m;
    }

    void PlaceAt(double x, double y) const {
        // Left and Top are set so that the element's centre, not its corner, lies on the point.
        state.Left = TruncToInt(x - e.CentreX);
        state.Top = TruncToInt(y - e.CentreY);
    }
    void PlaceAt(GpPointF q) const { PlaceAt(q.X, q.Y); }
};

void FollowPath(const Mover& m, int elapsed, MotionPoints& points, const BehaviourClock& clock) {
    ElementRecord& e = m.e;
    const int n = static_cast<int>(e.MotionPath.size());
    const int k = std::clamp(e.MotionPathStart, 1, n);
    const int length = e.MotionPathLength;

    // At or before the first frame the element sits on the start point, except that a relative
    // path leaves the position untouched.
    if (elapsed <= 0) {
        points.Previous = m.P(k);
        if (e.MotionPathRelative == 0) {
            m.PlaceAt(points.Previous);
        }
        points.Next = n > k ? m.P(k + 1) : points.Previous;
        return;
    }

    const int dist = TravelledDistance(elapsed, clock.FrameMs, e.MoveInterval, e.MoveStep);
    const int pos = PathPosition(dist, length, e.MoveCount);
    // Past the path's length the element rests on the last point.
    if (pos >= length) {
        m.PlaceAt(m.P(n));
        points.Next = m.P(n);
        points.Previous = n - 1 > 0 ? m.P(n - 1) : m.P(n);
        return;
    }
    if (pos <= 0) {
        m.PlaceAt(m.P(k));
        points.Previous = m.P(k);
        points.Next = n > k ? m.P(k + 1) : m.P(k);
        return;
    }
    GpPointF previous = m.P(k);
    // 64 bits: segments of a damaged path can add up past the int range.
    int64_t acc = 0;
    // Segment lengths are summed from the start point until the sum reaches pos, and rem is the
    // distance into that segment. For example, with segments of 30 and 40 and pos 50, acc reaches
    // 70 and rem = 40 - 20 = 20.
    for (int i = k; i <= n; ++i) {
        const GpPointF next = m.P(i);
        const int seg = MotionSegmentLength(previous, next, clock.FloatDistances);
        acc += seg;
        if (acc >= pos) {
            const int rem = static_cast<int>(seg - (acc - pos));
            const POINT q = PointAlongLine(TruncToInt(previous.X), TruncToInt(previous.Y), TruncToInt(next.X),
                                           TruncToInt(next.Y), rem);
            m.PlaceAt(q.x, q.y);
            points.Previous = previous;
            points.Next = next;
            return;
        }
        previous = next;
    }
    // This is reached when the segments add up to less than pos. The position is left unchanged,
    // and both points are the last one.
    points.Previous = m.P(n);
    points.Next = m.P(n);
}

} // namespace

int MotionSegmentLength(GpPointF a, GpPointF b, bool floatDistances) {
    if (floatDistances) {
        return TruncToInt(FloatDistance(a.X, a.Y, b.X, b.Y));
    }
    return Distance(TruncToInt(a.X), TruncToInt(a.Y), TruncToInt(b.X), TruncToInt(b.Y));
}

void RunBehaviours(ElementRecord& e, int frame, int stateIndex, MotionPoints& points,
                   const BehaviourClock& clock) {
    if (e.Moving != 1 || e.States.empty() || stateIndex < 1 ||
        static_cast<size_t>(stateIndex) > e.States.size()) {
        return;
    }
    // The state at stateIndex is the one written. The first state supplies the origin for relative
    // paths and for directional moves.
    const Mover m{e, e.States[static_cast<size_t>(stateIndex - 1)], e.States.front().Left,
                  e.States.front().Top};
    const int elapsed = frame - e.FirstFrame;

    // A positive path length selects path following. With an empty path nothing moves, and the
    // directional move is not tried.
    if (e.MotionPathLength > 0) {
        if (!e.MotionPath.empty()) {
            FollowPath(m, elapsed, points, clock);
        }
        return;
    }
    if (e.DirectionalMove == 1 && elapsed > 0) {
        const int dist = TravelledDistance(elapsed, clock.FrameMs, e.MoveInterval, e.MoveStep);
        // Each frame is measured afresh from the first state's centre, not from the previous
        // frame's position.
        if (dist > 0) {
            const int cx = TruncToInt(static_cast<double>(m.firstLeft) + e.CentreX);
            const int cy = TruncToInt(static_cast<double>(m.firstTop) + e.CentreY);
            const POINT q = PointInDirection(cx, cy, dist, e.Direction);
            m.PlaceAt(q.x, q.y);
        }
    }
}
