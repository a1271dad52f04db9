/*
 * Spaces an element's positions evenly along a straight line across a timeline range. The
 * element's States vector holds one state per frame, starting at its FirstFrame. Only the frames
 * strictly inside the range are rewritten, using the two end states as anchors.
 */
#include "document/commands/motion_tween.h"

#include "document/geometry.h"

#include <algorithm>

void CreateMotionTween(DesignerState& state, platform::UiServices& ui) {
    const int e = state.SelectionList.empty() ? 0 : state.SelectionList.front();
    if (e <= 0 || !state.IsLiveElement(e)) {
        ui.MessageBox(QStringLiteral("请选择要创建补间动画的图形"), platform::MbIconInformation, QString());
        return;
    }
    // n is the number of steps from start to end, computed in long long so the int subtraction
    // cannot overflow. For example, TimelineLast 10 and TimelineFirst 12 give n = 2, which is
    // three frames with one between them.
    const long long n = static_cast<long long>(state.TimelineFirst) - state.TimelineLast;
    if (n <= 1) {
        ui.MessageBox(QStringLiteral("最少选择三帧才能创建补间动画"), platform::MbIconInformation, QString());
        return;
    }
    ElementRecord& record = state.Element(e);
    auto& states = record.States;
    const long long count = static_cast<long long>(states.size());
    // a and b are 1-based indices into States. With FirstFrame 5 and TimelineLast 10, a is 6.
    const long long a = static_cast<long long>(state.TimelineLast) - record.FirstFrame + 1;
    long long b = static_cast<long long>(state.TimelineFirst) - record.FirstFrame + 1;
    // Without a state at the start there is no position to move from.
    if (a < 1 || a > count) {
        ui.MessageBox(QStringLiteral("补间的起始帧不在所选图形的显示范围内"), platform::MbIconInformation,
                      QString());
        return;
    }
    // An end beyond the element's last state is clamped, so its final state becomes the target
    // position.
    b = std::min(b, count);
    const FrameState& from = states[static_cast<size_t>(a) - 1];
    const FrameState& to = states[static_cast<size_t>(b) - 1];
    const int x1 = from.Left;
    const int y1 = from.Top;
    const int x2 = to.Left;
    const int y2 = to.Top;
    const int d = Distance(x1, y1, x2, y2);
    // The step is truncated toward zero. With d = 100 and n = 3 it is 33, so the inner frames sit
    // 33 and 66 along the line.
    const int step = static_cast<int>(static_cast<double>(d) / static_cast<double>(n));
    int s = 0;
    // The two end states keep their positions; only Left and Top change in between.
    for (long long k = a + 1; k <= b - 1; ++k) {
        s += step;
        const POINT p = PointAlongLine(x1, y1, x2, y2, s);
        states[static_cast<size_t>(k) - 1].Left = p.x;
        states[static_cast<size_t>(k) - 1].Top = p.y;
    }
}
