#include "document/draft/draft_writer.h"

#include "document/draft/draft_numbers.h"
#include "document/timeline/frame_table.h"
#include "platform/memory/large_pages.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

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

// The same bytes, not kept but hashed as they come, in blocks of a fixed size wherever the
// writes fall, so that equal texts hash alike: a document's fingerprint costs no copy of its
// pictures.
class HashBuilder {
public:
    void Whole(int64_t value) { Text(FormatDraftWhole(value)); }
    void Float(float value) { Text(FormatDraftFloat(value)); }
    void Truth(int value) { Text(FormatDraftTruth(value)); }
    void Char(char c) { Text(std::string_view(&c, 1)); }
    void Text(std::string_view text) {
        while (!text.empty()) {
            if (pending_.empty() && text.size() >= kBlock) {
                Mix(text.substr(0, kBlock));
                text.remove_prefix(kBlock);
                continue;
            }
            const size_t taken = std::min(kBlock - pending_.size(), text.size());
            pending_.append(text.substr(0, taken));
            text.remove_prefix(taken);
            if (pending_.size() == kBlock) {
                Mix(pending_);
                pending_.clear();
            }
        }
    }
    std::uint64_t Value() {
        Mix(pending_);
        return hash_;
    }

private:
    static constexpr size_t kBlock = size_t{64} << 10;
    void Mix(std::string_view block) {
        const std::uint64_t h = std::hash<std::string_view>{}(block);
        hash_ = (hash_ ^ (h + 0x9E3779B97F4A7C15ull + (hash_ << 6) + (hash_ >> 2))) * 0x100000001B3ull;
    }
    std::string pending_;
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

template <class Builder> void WritePoints(Builder& w, const PointList& points) {
    for (const auto& p : points) {
        w.Float(p.X);
        w.Char(',');
        w.Float(p.Y);
        w.Char(' ');
    }
}

template <class Builder> void WriteStates(Builder& w, const ElementRecord& e) {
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

template <class Builder> void WriteProperties(Builder& w, const ElementRecord& e) {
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

template <class Builder> void WriteRect(Builder& w, const GpRectF& r) {
    w.Float(r.X);
    w.Char(',');
    w.Float(r.Y);
    w.Char(',');
    w.Float(r.Width);
    w.Char(',');
    w.Float(r.Height);
}

template <class Builder> void WriteElement(Builder& w, const ElementRecord& e) {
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

namespace {

// The header up to the background picture.
template <class Builder> void WriteDraftHead(Builder& w, const DraftHeader& h) {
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
}

template <class Builder>
void WriteDraft(Builder& w, const DraftHeader& h, std::string_view backPictureBytes,
                const std::vector<ElementRecord>& elements, size_t elementCount) {
    WriteDraftHead(w, h);
    w.Text(backPictureBytes);
    w.Text(kDraftSectionSeparator);
    for (size_t i = 0; i < std::min(elementCount, elements.size()); ++i)
        WriteElement(w, elements[i]);
}

// The text and its fingerprint in one pass: every write goes to the text, and to the hash while
// the fingerprint still counts. Once asked to stop it writes nothing more; pictures are copied in
// slices so that a stop is seen inside one too.
class FingerprintingBuilder {
public:
    FingerprintingBuilder(std::string& out, HashBuilder& hash, std::stop_token stop)
        : text_(out), hash_(hash), stop_(std::move(stop)) {}
    void Whole(int64_t value) { Text(FormatDraftWhole(value)); }
    void Float(float value) { Text(FormatDraftFloat(value)); }
    void Truth(int value) { Text(FormatDraftTruth(value)); }
    void Char(char c) { Text(std::string_view(&c, 1)); }
    void Text(std::string_view text) {
        while (!text.empty() && !stopped_) {
            const std::string_view slice = text.substr(0, kSlice);
            text_.Text(slice);
            if (hashing_)
                hash_.Text(slice);
            text.remove_prefix(slice.size());
            if (!text.empty())
                CheckStop();
        }
    }
    void StopHashing() { hashing_ = false; }
    bool CheckStop() {
        stopped_ = stopped_ || stop_.stop_requested();
        return stopped_;
    }

private:
    static constexpr size_t kSlice = size_t{8} << 20;
    TextBuilder text_;
    HashBuilder& hash_;
    std::stop_token stop_;
    bool hashing_ = true;
    bool stopped_ = false;
};

} // namespace

std::string WriteDraftText(const DraftHeader& h, std::string_view backPictureBytes,
                           const std::vector<ElementRecord>& elements) {
    std::string out;
    out.reserve(backPictureBytes.size() + PictureSize(elements) + elements.size() * 256 + 256);
    platform::PreferLargePages(out.data(), out.capacity());
    TextBuilder w(out);
    WriteDraft(w, h, backPictureBytes, elements, elements.size());
    return out;
}

std::uint64_t DraftTextFingerprint(const DraftHeader& h, std::string_view backPictureBytes,
                                   const std::vector<ElementRecord>& elements, size_t elementCount) {
    HashBuilder w;
    WriteDraft(w, h, backPictureBytes, elements, elementCount);
    return w.Value();
}

std::optional<FingerprintedDraftText>
WriteFingerprintedDraftText(const DraftHeader& header, const DraftHeader& fingerprintHeader,
                            std::string_view backPictureBytes, const std::vector<ElementRecord>& elements,
                            size_t fingerprintElements, std::stop_token stop) {
    FingerprintedDraftText result;
    std::string& out = result.Text;
    out.reserve(backPictureBytes.size() + PictureSize(elements) + elements.size() * 256 + 256);
    platform::PreferLargePages(out.data(), out.capacity());
    // The two heads differ (the fingerprint leaves out what only the view holds); from the
    // background picture on, both see the same bytes.
    TextBuilder head(out);
    WriteDraftHead(head, header);
    HashBuilder hash;
    WriteDraftHead(hash, fingerprintHeader);
    FingerprintingBuilder w(out, hash, std::move(stop));
    w.Text(backPictureBytes);
    w.Text(kDraftSectionSeparator);
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i == fingerprintElements)
            w.StopHashing();
        if (w.CheckStop())
            return std::nullopt;
        WriteElement(w, elements[i]);
    }
    if (w.CheckStop())
        return std::nullopt;
    result.Fingerprint = hash.Value();
    return result;
}

DraftHeader DocumentFingerprintHeader(const DesignerState& state, const std::string& frameRateText) {
    // Panel sizes (left zero here), the canvas origin and the current frame are where the user
    // looks, not what the document holds.
    DraftWindowValues window;
    window.FrameRateText = frameRateText;
    DraftHeader h = DocumentDraftHeader(state, window);
    h.OriginX = 0;
    h.OriginY = 0;
    h.CurrentFrame = 0;
    return h;
}

size_t DocumentFingerprintElements(const DesignerState& state) {
    // Released slots at the end of the list (an element added and then undone) hold nothing the
    // user sees, and a saved draft reads back the same without them: they do not count.
    size_t kept = state.ElementList.size();
    while (kept > 0 && !state.ElementList[kept - 1].IsLive())
        --kept;
    return kept;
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
