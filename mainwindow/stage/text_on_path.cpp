/*
 * Carries out the attach-text-to-path command. It checks that the first two selection entries are
 * one path and one text, then reads the path's frame state at the current frame. It rewrites every
 * frame state of the text with one point per path point, the path's position, and a size grown by
 * the font size. The text becomes a control text and the only selection, and the notice names
 * elements, selection and redraw.
 */
#include "mainwindow/stage/text_on_path.h"

#include "document/geometry.h"

namespace {

void Tell(platform::UiServices& ui, const char* message) {
    ui.MessageBox(QString::fromUtf8(message), platform::MbOk, QString());
}

} // namespace

ChangeNotice TextOnPath(DesignerState& state, platform::UiServices& ui) {
    const std::vector<int>& selection = state.SelectionList;
    if (selection.size() < 2) {
        Tell(ui, "请选择要附加的文本和附加到路径");
        return {};
    }
    int path = 0;
    int text = 0;
    // Only the first two entries are read, and a dead slot counts as KindNone. Two paths or two
    // texts leave path or text at 0, which the check below refuses.
    for (size_t i = 0; i < 2; ++i) {
        const int n = selection[i];
        const int kind = state.IsLiveElement(n) ? state.Element(n).Kind : static_cast<int>(KindNone);
        if (kind == KindPath) {
            path = n;
        } else if (kind == KindText) {
            text = n;
        } else {
            Tell(ui, "选中图形不正确");
            return {};
        }
    }
    if (path == 0 || text == 0) {
        Tell(ui, "选中图形不正确");
        return {};
    }
    const ElementRecord& p = state.Element(path);
    // The text goes where the path stands in the current frame; a path not shown there has no
    // place to give.
    const FrameState* ps = p.StateForFrame(state.CurrentFrame);
    if (ps == nullptr || state.CurrentFrame < p.FirstFrame || state.CurrentFrame > p.LastFrame) {
        Tell(ui, "选中图形不正确");
        return {};
    }
    ElementRecord& t = state.Element(text);
    const double z = t.Text.FontSize;
    // One glyph origin per path point, its baseline the font size below the path.
    PointList origins;
    origins.reserve(p.PathPoints.size());
    for (const GpPointF& point : p.PathPoints) {
        origins.push_back({point.X, static_cast<float>(point.Y + z)});
    }
    for (FrameState& s : t.States) {
        s.Points = origins;
        s.Left = ps->Left;
        s.Top = ps->Top;
        // The box grows by one font size in each direction, because the glyph baselines lie that
        // far below the path points.
        s.Width = TruncToInt(ps->Width + z);
        s.Height = TruncToInt(ps->Height + z);
    }
    t.Kind = KindControlText;
    state.SelectionList.assign(1, text);
    return Changed(change::Elements | change::Selection | change::Redraw);
}
