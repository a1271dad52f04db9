#include "document/draft/draft_writer.h"

#include "document/draft/draft_numbers.h"
#include "document/timeline/frame_table.h"
#include "platform/memory/large_pages.h"

namespace {

class TextBuilder {
public:
    explicit TextBuilder(std::string& out) : out_(out) {}
    void Whole(int64_t value) { out_ += FormatDraftWhole(value); }
    void Float(float value) { out_ += FormatDraftFloat(value); }
    void Truth(int value) { out_ += FormatDraftTruth(value); }
    void Text(std::string_view text) { out_ += text; }
    void Char(char c) { out_ += c; }

private:
    std::string& out_;
};

void WritePoints(TextBuilder& w, const PointList& points) {
    for (const auto& p : points) {
        w.Float(p.X);
        w.Char(',');
        w.Float(p.Y);
        w.Char(' ');
    }
}

void WriteStates(TextBuilder& w, const ElementRecord& e) {
    const short kind = e.Kind;
    for (const FrameState& s : e.States) {
        w.Whole(s.Left);
        w.Char(';');
        w.Whole(s.Top);
        w.Char(';');
        w.Whole(s.Width);
        w.Char(';');
        w.Whole(s.Height);
        w.Char(';');
        if (kind == KindText || kind == KindControlText) {
            w.Whole(s.TextColour);
            w.Char(';');
            w.Whole(s.FontSize);
            w.Char(';');
            w.Whole(s.VisibleChars);
            if (kind == KindControlText) {
                w.Char(';');
                WritePoints(w, s.Points);
            }
        } else if (kind == KindPicture || kind == KindSegment) {
            w.Whole(s.Transparency);
        } else {
            w.Whole(s.PenColour);
            w.Char(';');
            w.Whole(s.BrushColour);
            w.Char(';');
            w.Whole(s.PenWidth);
            w.Char(';');
            WritePoints(w, s.Points);
        }
        w.Char('|');
    }
}

void WriteProperties(TextBuilder& w, const ElementRecord& e) {
    auto whole = [&w](int64_t v) {
        w.Whole(v);
        w.Char(';');
    };
    auto real = [&w](float v) {
        w.Float(v);
        w.Char(';');
    };
    auto truth = [&w](int v) {
        w.Truth(v);
        w.Char(';');
    };
    w.Text(e.Name);
    w.Char(';');
    whole(e.Kind);
    whole(e.NaturalWidth);
    whole(e.NaturalHeight);
    real(e.Angle);
    whole(e.Id);
    whole(e.SegmentFrameCount);
    whole(e.SegmentDuration);
    whole(e.Layer);
    whole(e.Hidden);
    whole(e.FirstFrame);
    whole(e.LastFrame);
    whole(e.CentreX);
    whole(e.CentreY);
    whole(e.MotionPathStart);
    whole(e.MoveInterval);
    whole(e.MoveStep);
    whole(e.Moving);
    whole(e.PlayCount);
    truth(e.TimedRotation);
    whole(e.RotationInterval);
    real(e.RotationStep);
    truth(e.DirectionalMove);
    real(e.Direction);
    truth(e.MotionPathRelative);
    truth(e.NoHitTest);
    truth(e.DestroyWhenStopped);
    truth(e.DestroyAtEdge);
}

void WriteRect(TextBuilder& w, const GpRectF& r) {
    w.Float(r.X);
    w.Char(',');
    w.Float(r.Y);
    w.Char(',');
    w.Float(r.Width);
    w.Char(',');
    w.Float(r.Height);
}

void WriteElement(TextBuilder& w, const ElementRecord& e) {
    WriteProperties(w, e);
    w.Text(kDraftBlockSeparator);
    WriteStates(w, e);
    w.Text(kDraftPartSeparator);
    const short kind = e.Kind;
    if (kind == KindText || kind == KindControlText) {
        const TextStyle& t = e.Text;
        w.Text(t.FontName);
        w.Char(',');
        w.Whole(t.FontSize);
        w.Char(',');
        w.Text(t.Text2);
        w.Char(',');
        w.Whole(t.FontStyle);
        w.Char(',');
        w.Whole(t.TextColour);
        w.Char(',');
        WriteRect(w, t.TextRect);
        w.Char(',');
        w.Truth(t.TypingEffect);
        w.Char(',');
        w.Whole(t.TypingFrames);
        w.Text(kDraftPartSeparator);
        w.Text(t.Text);
    } else if (kind == KindPicture || kind == KindSegment) {
        w.Whole(e.TransparentColour);
        w.Char(',');
        WriteRect(w, e.Bounds);
        w.Text(kDraftBlockSeparator);
        if (kind == KindPicture) {
            w.Text(e.PictureBytes);
        } else {
            for (const AnimationFrame& f : e.SegmentFrames) {
                w.Text(f.PictureBytes);
                w.Text(kDraftPicturePropertySeparator);
                w.Whole(f.OffsetX);
                w.Char(',');
                w.Whole(f.OffsetY);
                w.Char(',');
                w.Whole(f.Delay);
                w.Text(kDraftSegmentFrameTerminator);
            }
        }
    } else {
        w.Whole(e.BrushType);
        w.Char(',');
        w.Whole(e.PenType);
        if (kind == KindPath && !e.PathPoints.empty()) {
            w.Text(kDraftPartSeparator);
            for (size_t i = 0; i < e.PathPoints.size(); ++i) {
                w.Float(e.PathPoints[i].X);
                w.Char(',');
                w.Float(e.PathPoints[i].Y);
                w.Char(',');
                // A type missing at this index is written as a start point.
                w.Whole(i < e.PathPointTypes.size() ? e.PathPointTypes[i] : 0);
                w.Char(';');
            }
        }
    }
    w.Text(kDraftSectionSeparator);
}

size_t PictureSize(const std::vector<ElementRecord>& elements) {
    size_t total = 0;
    for (const auto& e : elements) {
        total += e.PictureBytes.size();
        if (e.Kind == KindSegment)
            for (const auto& f : e.SegmentFrames)
                total += f.PictureBytes.size() + 64;
    }
    return total;
}

} // namespace

std::string WriteDraftText(const DraftHeader& h, std::string_view backPictureBytes,
                           const std::vector<ElementRecord>& elements) {
    std::string out;
    out.reserve(backPictureBytes.size() + PictureSize(elements) + elements.size() * 256 + 256);
    platform::PreferLargePages(out.data(), out.capacity());
    TextBuilder w(out);
    w.Text(kDraftVersion);
    for (int value :
         {h.ShapeBoxWidth, h.ShapeBoxHeight, h.BoardWidth, h.BoardHeight, h.OriginX, h.OriginY, h.Width,
          h.Height, h.BackColour, h.PictureWidth, h.PictureHeight, h.ShownWidth, h.ShownHeight}) {
        w.Whole(value);
        w.Char(',');
    }
    w.Whole(h.FitMode);
    w.Char('|');
    w.Whole(h.CurrentFrame);
    w.Char(',');
    w.Whole(h.FrameCount);
    w.Char(',');
    w.Text(h.FrameRateText);
    w.Text(kDraftBlockSeparator);
    w.Text(backPictureBytes);
    w.Text(kDraftSectionSeparator);
    for (const ElementRecord& e : elements)
        WriteElement(w, e);
    return out;
}

DraftHeader DocumentDraftHeader(const DesignerState& state, const DraftWindowValues& window) {
    const CanvasSettingsRecord& c = state.CanvasSettings;
    DraftHeader h;
    h.ShapeBoxWidth = window.ShapeBoxWidth;
    h.ShapeBoxHeight = window.ShapeBoxHeight;
    h.BoardWidth = window.BoardWidth;
    h.BoardHeight = window.BoardHeight;
    h.OriginX = c.OriginX;
    h.OriginY = c.OriginY;
    h.Width = c.Width;
    h.Height = c.Height;
    h.BackColour = c.BackColour;
    h.PictureWidth = c.PictureWidth;
    h.PictureHeight = c.PictureHeight;
    h.ShownWidth = c.ShownWidth;
    h.ShownHeight = c.ShownHeight;
    h.FitMode = c.FitMode;
    h.CurrentFrame = state.CurrentFrame;
    h.FrameCount = UsedFrameCount(state);
    h.FrameRateText = window.FrameRateText;
    return h;
}

std::string DraftWriter(const DesignerState& state, const DraftWindowValues& window) {
    return WriteDraftText(DocumentDraftHeader(state, window), state.CanvasSettings.BackPictureBytes,
                          state.ElementList);
}
