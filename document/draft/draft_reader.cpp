#include "document/draft/draft_budget.h"
#include "document/draft/draft_document.h"
#include "document/draft/draft_numbers.h"
#include "document/draft/refused_pictures.h"
#include "document/pictures/outside_picture.h"

#include "platform/memory/large_pages.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stop_token>

namespace {

using Views = std::vector<std::string_view>;

// Why a section could not be read; empty while all is well. Carries the memory budget from which
// everything an element holds is taken before it is made. Pictures that are left out go to
// `refused`, named after `element`.
struct Failure {
    std::string detail;
    std::string tooLarge; // for the user, when the budget was the reason
    DecodeBudget* budget = nullptr;
    std::vector<RefusedPicture>* refused = nullptr;
    std::vector<DraftPictureMeasure>* measures = nullptr;
    int element = 0;
    // Looked at now and then inside a long section; `stopped` says the reading was asked to end.
    std::stop_token stop;
    bool stopped = false;
};

// True (with the failure) when the reading was asked to stop.
bool Stopped(Failure& failure) {
    if (!failure.stop.stop_requested())
        return false;
    failure.stopped = true;
    failure.detail = "stopped";
    return true;
}

// The lists a section is split into. They are kept from section to section, so reading a
// document of many small elements allocates nothing per piece: every piece is a view into the
// text.
struct Scratch {
    Views blocks, properties, parts, settings, states, values, points, xy, pathPoints;
};

// True when splitting into `pieces` pieces of `perPiece` bytes each fits what is left of the
// budget; counted before the pieces are split, so a file cannot claim more pieces than the
// memory can hold.
bool CountFits(std::uint64_t pieces, size_t perPiece, Failure& failure, const char* what) {
    const std::uint64_t bytes = pieces * perPiece;
    if (failure.budget->Fits(bytes))
        return true;
    failure.detail = std::string(what) + ": " + std::to_string(pieces) + " pieces exceed the memory budget";
    failure.tooLarge = TooLargeText(std::to_string(pieces) + " 项数据", bytes, failure.budget->Limit(),
                                    failure.budget->Used());
    return false;
}

bool PiecesFit(std::string_view text, char separator, size_t perPiece, Failure& failure, const char* what) {
    return CountFits(static_cast<std::uint64_t>(std::count(text.begin(), text.end(), separator)) + 1,
                     perPiece, failure, what);
}

// Takes `bytes` from the budget for what is about to be made; false (with the failure) when
// they do not fit.
bool Take(std::uint64_t bytes, Failure& failure, const std::string& what) {
    if (Charge(*failure.budget, bytes, failure.tooLarge, what))
        return true;
    failure.detail = "the element exceeds the memory budget";
    return false;
}

// Keeps a picture's bytes in `into` when the budgets hold them and their decoded pixels and the
// picture is one this program decodes. Otherwise the picture is left out: its bytes are set
// aside in the refused pictures with the reason, and the element opens without it.
void TakePicture(std::string_view bytes, std::string& into, int frame, Failure& failure) {
    if (bytes.empty())
        return;
    const std::string what = RefusedPictureName(failure.element, frame);
    RefusedPicture refused{failure.element, frame, {}, {}};
    Failure held = failure;
    if (!Take(TextCost(bytes.size()), held, what)) {
        // Not even the bytes fit: the picture is left out with them.
        refused.Reason = held.tooLarge;
        failure.refused->push_back(std::move(refused));
        return;
    }
    platform::MeasuredPicture measured = platform::Measure(bytes);
    const PictureCharge charge = ChargePicture(measured.Bounds, *failure.budget, what);
    if (charge.Ok()) {
        into.assign(bytes);
        // Decoded after the reading (DecodeDraftPictures), from what was measured here.
        failure.measures->push_back(DraftPictureMeasure{failure.element, frame, std::move(measured), charge});
        return;
    }
    refused.Reason = charge.Message;
    refused.Bytes.assign(bytes);
    failure.refused->push_back(std::move(refused));
}

// Value i, or the empty text when the list is shorter (it then reads as 0).
std::string_view At(const Views& values, size_t i) {
    return i < values.size() ? values[i] : std::string_view();
}

// True when `values` may be read: it holds `needed` values, or the rules let missing ones
// read as 0 or empty. Otherwise records `detail` as the failure.
bool Enough(const Views& values, size_t needed, const DraftReadRules& rules, Failure& failure,
            const char* detail) {
    if (values.size() >= needed || !rules.RequireEveryPiece)
        return true;
    failure.detail = detail;
    return false;
}

// Splits text into `out` with the text rules: pieces between separators, empty ones kept, an
// empty last one dropped, none from an empty text, and a separator never found on the second
// byte of a two-byte GBK character.
void SplitTextInto(std::string_view text, std::string_view separator, Views& out) {
    out.clear();
    if (text.empty())
        return;
    size_t start = 0;
    const auto separatorByte = static_cast<unsigned char>(separator[0]);
    if (separator.size() == 1 && separatorByte < 0x40) {
        // A byte below 0x40 is neither a lead nor a trail byte of GBK, so wherever it stands it
        // starts a character: a plain search finds exactly what the character scan finds.
        for (size_t at = text.find(separator[0]); at != std::string_view::npos;
             at = text.find(separator[0], start)) {
            out.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    } else {
        size_t i = 0;
        while (i < text.size()) {
            if (text.compare(i, separator.size(), separator) == 0) {
                out.push_back(text.substr(start, i - start));
                i += separator.size();
                start = i;
            } else {
                i += platform::IsGbkLeadByteAt(text, i) ? 2 : 1;
            }
        }
    }
    if (start < text.size())
        out.push_back(text.substr(start));
}

// The first `most` pieces SplitDraftBytes makes, into a list kept from call to call. A reader
// that uses only the first few blocks of a section stops searching after them, so a picture's
// bytes are not searched for separators it never looks for.
void SplitBytesInto(std::string_view bytes, std::string_view separator, Views& out, size_t most = SIZE_MAX) {
    out.clear();
    if (bytes.empty() || most == 0)
        return;
    if (separator.empty()) {
        out.push_back(bytes);
        return;
    }
    size_t start = 0;
    for (size_t at = bytes.find(separator); at != std::string_view::npos; at = bytes.find(separator, start)) {
        out.push_back(bytes.substr(start, at - start));
        start = at + separator.size();
        if (out.size() == most)
            return;
    }
    if (start < bytes.size())
        out.push_back(bytes.substr(start));
}

// SplitBytesInto for a list as long as the bytes make it: the list's room is checked against the
// budget before it grows, so a text of nothing but separators is refused without being searched
// twice.
bool SplitBytesWithin(std::string_view bytes, std::string_view separator, Views& out, size_t perPiece,
                      Failure& failure, const char* what) {
    out.clear();
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t at = bytes.find(separator, start);
        if (out.size() == out.capacity() &&
            !CountFits(std::max<std::uint64_t>(16, 2 * std::uint64_t{out.capacity()}), perPiece, failure,
                       what))
            return false;
        if (at == std::string_view::npos) {
            out.push_back(bytes.substr(start));
            break;
        }
        out.push_back(bytes.substr(start, at - start));
        start = at + separator.size();
    }
    return true;
}

// A block read as text ends at its first zero byte.
std::string_view BlockText(std::string_view block) {
    return block.substr(0, block.find('\0'));
}

short Whole16(std::string_view text) {
    return static_cast<short>(ReadDraftWhole(text));
}

// A point list "x,y x,y ": every point needs both coordinates. An empty list keeps the one
// point (0, 0) a fresh state holds.
bool ReadPointList(std::string_view text, PointList& points, const DraftReadRules& rules, Scratch& scratch,
                   Failure& failure) {
    if (text.empty())
        return true;
    if (!PiecesFit(text, ' ', sizeof(std::string_view) + sizeof(GpPointF), failure, "a point list"))
        return false;
    SplitTextInto(text, " ", scratch.points);
    if (!Take(PointListCost(scratch.points.size()), failure, std::to_string(scratch.points.size()) + " 个点"))
        return false;
    // Read into the list the state already holds: its one point's room serves a list of one. A
    // failure leaves it half read, but the whole element is then dropped.
    points.clear();
    points.reserve(scratch.points.size());
    for (const std::string_view piece : scratch.points) {
        SplitTextInto(piece, ",", scratch.xy);
        if (!Enough(scratch.xy, 2, rules, failure, "a point without both coordinates"))
            return false;
        points.push_back(GpPointF{ReadDraftFloat(At(scratch.xy, 0)), ReadDraftFloat(At(scratch.xy, 1))});
    }
    return true;
}

// A text the record keeps.
bool ReadText(std::string_view text, std::string& into, Failure& failure, const char* what) {
    if (!Take(TextCost(text.size()), failure, what))
        return false;
    into.assign(text);
    return true;
}

bool ReadProperties(const Views& values, ElementRecord& e, Failure& failure) {
    if (!ReadText(values[0], e.Name, failure, "名称"))
        return false;
    e.Kind = Whole16(values[1]);
    e.NaturalWidth = ReadDraftWhole(values[2]);
    e.NaturalHeight = ReadDraftWhole(values[3]);
    e.Angle = ReadDraftFloat(values[4]);
    e.Id = ReadDraftWhole(values[5]);
    e.SegmentFrameCount = ReadDraftWhole(values[6]);
    e.SegmentDuration = ReadDraftWhole(values[7]);
    e.Layer = ReadDraftWhole(values[8]);
    e.Hidden = Whole16(values[9]);
    e.FirstFrame = ReadDraftWhole(values[10]);
    e.LastFrame = ReadDraftWhole(values[11]);
    e.CentreX = ReadDraftWhole(values[12]);
    e.CentreY = ReadDraftWhole(values[13]);
    e.MotionPathStart = ReadDraftWhole(values[14]);
    e.MoveInterval = ReadDraftWhole(values[15]);
    e.MoveStep = ReadDraftWhole(values[16]);
    e.Moving = Whole16(values[17]);
    e.PlayCount = ReadDraftWhole(values[18]);
    e.TimedRotation = ReadDraftTruth(values[19]);
    e.RotationInterval = ReadDraftWhole(values[20]);
    e.RotationStep = ReadDraftFloat(values[21]);
    e.DirectionalMove = ReadDraftTruth(values[22]);
    e.Direction = ReadDraftFloat(values[23]);
    e.MotionPathRelative = ReadDraftTruth(values[24]);
    e.NoHitTest = ReadDraftTruth(values[25]);
    e.DestroyWhenStopped = ReadDraftTruth(values[26]);
    e.DestroyAtEdge = ReadDraftTruth(values[27]);
    return true;
}

// What `count` fresh states cost: the records and the one point each holds.
std::uint64_t FreshStatesCost(std::uint64_t count) {
    return count * (sizeof(FrameState) + PointListCost(1));
}

bool ReadStates(std::string_view list, ElementRecord& e, const DraftReadRules& rules, Scratch& scratch,
                Failure& failure) {
    // Counted before splitting: a list of nothing but separators must not be split first.
    const auto separators = std::count(list.begin(), list.end(), '|');
    if (separators >= kDraftMaxFrames) {
        failure.detail = "more states than frames can exist";
        return false;
    }
    if (!CountFits(static_cast<std::uint64_t>(separators) + 1, sizeof(std::string_view), failure,
                   "the states"))
        return false;
    SplitTextInto(list, "|", scratch.states);
    const size_t count = scratch.states.size();
    if (!Take(FreshStatesCost(count), failure, std::to_string(count) + " 个状态"))
        return false;
    const short kind = e.Kind;
    const bool shape = kind < KindPicture;
    const bool text = kind == KindText || kind == KindControlText;
    const size_t needed = shape || text ? 7 : 5;
    e.States.resize(count);
    for (size_t j = 0; j < count; ++j) {
        if (j % 1024 == 1023 && Stopped(failure))
            return false;
        Views& values = scratch.values;
        SplitTextInto(scratch.states[j], ";", values);
        if (!Enough(values, needed, rules, failure, "a state with too few values"))
            return false;
        FrameState& state = e.States[j];
        state.Left = ReadDraftWhole(At(values, 0));
        state.Top = ReadDraftWhole(At(values, 1));
        state.Width = ReadDraftWhole(At(values, 2));
        state.Height = ReadDraftWhole(At(values, 3));
        if (shape) {
            state.PenColour = ReadDraftWhole(At(values, 4));
            state.BrushColour = ReadDraftWhole(At(values, 5));
            state.PenWidth = ReadDraftWhole(At(values, 6));
        } else if (text) {
            state.TextColour = ReadDraftWhole(At(values, 4));
            state.FontSize = ReadDraftWhole(At(values, 5));
            state.VisibleChars = ReadDraftWhole(At(values, 6));
        } else {
            state.Transparency = ReadDraftWhole(At(values, 4));
        }
        if ((shape || kind == KindControlText) && values.size() >= 8 &&
            !ReadPointList(values[7], state.Points, rules, scratch, failure))
            return false;
    }
    return true;
}

bool ReadTextStyle(const Views& settings, const Views& parts, ElementRecord& e, const DraftReadRules& rules,
                   Failure& failure) {
    if (!Enough(settings, 11, rules, failure, "a text style with too few values"))
        return false;
    TextStyle& style = e.Text;
    if (!ReadText(At(parts, 2), style.Text, failure, "文字") ||
        !ReadText(At(settings, 0), style.FontName, failure, "字体名") ||
        !ReadText(At(settings, 2), style.Text2, failure, "文字"))
        return false;
    style.FontSize = ReadDraftWhole(At(settings, 1));
    style.FontStyle = ReadDraftWhole(At(settings, 3));
    style.TextColour = ReadDraftWhole(At(settings, 4));
    style.TextRect = GpRectF{ReadDraftFloat(At(settings, 5)), ReadDraftFloat(At(settings, 6)),
                             ReadDraftFloat(At(settings, 7)), ReadDraftFloat(At(settings, 8))};
    style.TypingEffect = ReadDraftTruth(At(settings, 9));
    style.TypingFrames = ReadDraftWhole(At(settings, 10));
    return true;
}

bool ReadSegmentFrames(std::string_view block, ElementRecord& e, const DraftReadRules& rules,
                       Scratch& scratch, Failure& failure) {
    Views entries;
    if (!SplitBytesWithin(block, kDraftSegmentFrameTerminator, entries,
                          sizeof(std::string_view) + sizeof(AnimationFrame), failure, "the segment pictures"))
        return false;
    if (!Take(entries.size() * sizeof(AnimationFrame) + 16, failure,
              std::to_string(entries.size()) + " 张动画段图片"))
        return false;
    std::vector<AnimationFrame> frames(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        if (Stopped(failure))
            return false;
        const auto parts = SplitDraftBytes(entries[k], kDraftPicturePropertySeparator);
        if (parts.size() < 2 && rules.RequireEveryPiece) {
            failure.detail = "a segment picture without its properties";
            return false;
        }
        SplitTextInto(parts.size() >= 2 ? BlockText(parts[1]) : std::string_view(), ",", scratch.values);
        if (!Enough(scratch.values, 3, rules, failure, "a segment picture with too few properties"))
            return false;
        // The bytes are kept and their pixels decoded when the element is built.
        if (!parts.empty())
            TakePicture(parts[0], frames[k].PictureBytes, static_cast<int>(k) + 1, failure);
        frames[k].OffsetX = ReadDraftWhole(At(scratch.values, 0));
        frames[k].OffsetY = ReadDraftWhole(At(scratch.values, 1));
        frames[k].Delay = ReadDraftWhole(At(scratch.values, 2));
    }
    e.SegmentFrames = std::move(frames);
    return true;
}

bool ReadPathPoints(const Views& parts, ElementRecord& e, const DraftReadRules& rules, Scratch& scratch,
                    Failure& failure) {
    scratch.pathPoints.clear();
    if (parts.size() >= 3) {
        if (!PiecesFit(parts[2], ';', sizeof(std::string_view) + sizeof(GpPointF) + 1, failure,
                       "the path points"))
            return false;
        SplitTextInto(parts[2], ";", scratch.pathPoints);
    }
    const size_t count = scratch.pathPoints.size();
    if (!Take(PointListCost(count) + count + 16, failure, std::to_string(count) + " 个路径点"))
        return false;
    PointList points;
    std::vector<std::uint8_t> types;
    points.reserve(count);
    types.reserve(count);
    for (const std::string_view entry : scratch.pathPoints) {
        SplitTextInto(entry, ",", scratch.values);
        if (!Enough(scratch.values, 3, rules, failure, "a path point with too few values"))
            return false;
        points.push_back(
            GpPointF{ReadDraftFloat(At(scratch.values, 0)), ReadDraftFloat(At(scratch.values, 1))});
        types.push_back(static_cast<std::uint8_t>(ReadDraftWhole(At(scratch.values, 2))));
    }
    e.PathPoints = std::move(points);
    e.PathPointTypes = std::move(types);
    return true;
}

// What the rest of the program relies on for an element in use: a display range within the
// frames that can exist and a picture count within its pictures. (Its states are padded to the
// range afterwards.)
bool CheckLiveElement(const ElementRecord& e, Failure& failure) {
    if (e.FirstFrame < 1 || e.LastFrame < e.FirstFrame || e.LastFrame > kDraftMaxFrames) {
        failure.detail = "a display range outside the frames";
        return false;
    }
    if (e.Kind == KindSegment &&
        (e.SegmentFrameCount < 0 || static_cast<size_t>(e.SegmentFrameCount) > e.SegmentFrames.size())) {
        failure.detail = "a picture count beyond the segment's pictures";
        return false;
    }
    return true;
}

bool ReadElementSection(std::string_view section, ElementRecord& e, const DraftReadRules& rules,
                        Scratch& scratch, Failure& failure) {
    // Properties, geometry and picture data: whatever follows is never read.
    Views& blocks = scratch.blocks;
    SplitBytesInto(section, kDraftBlockSeparator, blocks, 3);
    if (!blocks.empty() && !PiecesFit(blocks[0], ';', sizeof(std::string_view), failure, "the properties"))
        return false;
    SplitTextInto(blocks.empty() ? std::string_view() : BlockText(blocks[0]), ";", scratch.properties);
    if (scratch.properties.size() < 28) {
        failure.detail = "fewer than 28 properties";
        return false;
    }
    if (!ReadProperties(scratch.properties, e, failure))
        return false;
    if (blocks.size() < 2 && rules.RequireEveryPiece) {
        failure.detail = "no geometry block";
        return false;
    }
    Views& parts = scratch.parts;
    SplitTextInto(blocks.size() >= 2 ? BlockText(blocks[1]) : std::string_view(), kDraftPartSeparator, parts);
    if (!Enough(parts, 2, rules, failure, "a geometry block without settings"))
        return false;
    if (!ReadStates(At(parts, 0), e, rules, scratch, failure))
        return false;
    Views& settings = scratch.settings;
    SplitTextInto(At(parts, 1), ",", settings);
    const short kind = e.Kind;
    if (kind == KindText || kind == KindControlText) {
        if (!ReadTextStyle(settings, parts, e, rules, failure))
            return false;
    } else if (kind == KindPicture || kind == KindSegment) {
        if (!Enough(settings, 5, rules, failure, "picture settings with too few values"))
            return false;
        e.TransparentColour = ReadDraftWhole(At(settings, 0));
        e.Bounds = GpRectF{ReadDraftFloat(At(settings, 1)), ReadDraftFloat(At(settings, 2)),
                           ReadDraftFloat(At(settings, 3)), ReadDraftFloat(At(settings, 4))};
        // An empty picture or a segment without pictures leaves no third block.
        const std::string_view data = blocks.size() >= 3 ? blocks[2] : std::string_view();
        if (kind == KindPicture) {
            // The bytes are kept and their pixels decoded when the element is built.
            TakePicture(data, e.PictureBytes, 0, failure);
        } else if (!ReadSegmentFrames(data, e, rules, scratch, failure)) {
            return false;
        }
    } else if (kind < KindPicture) {
        if (kind == KindPath && !ReadPathPoints(parts, e, rules, scratch, failure))
            return false;
        if (!Enough(settings, 2, rules, failure, "a shape style with too few values"))
            return false;
        e.BrushType = Whole16(At(settings, 0));
        e.PenType = ReadDraftWhole(At(settings, 1));
    }

    if (e.Kind == KindNone || e.NoHitTest != 0) {
        // A released slot (or a slot never filled) stays released.
        e.Kind = KindNone;
        e.NoHitTest = 1;
        return true;
    }
    e.Layer = ClampLayer(e.Layer);
    return !rules.CheckDisplayRange || CheckLiveElement(e, failure);
}

// The format does not tie an element's states to its display range, and drafts in use hold
// elements with fewer states than frames, while editing and drawing expect one state for every
// frame shown. Such an element gets copies of its last state for the missing frames, as
// lengthening a display range makes them; an element without any state first gets a fresh one.
// `padding` is what the draft may still add, so a small text cannot make an endless list; the
// copies, with their point lists, are taken from the budgets before they are made.
bool PadStatesToDisplayRange(ElementRecord& e, long long& padding, Failure& failure) {
    if (!e.IsLive())
        return true;
    const long long wanted = static_cast<long long>(e.LastFrame) - e.FirstFrame + 1;
    const long long missing = wanted - static_cast<long long>(e.States.size());
    if (missing <= 0)
        return true;
    if (missing > padding) {
        failure.detail = "fewer states than frames in the display range";
        return false;
    }
    const std::uint64_t points = e.States.empty() ? 1 : e.States.back().Points.size();
    const std::uint64_t each = sizeof(FrameState) + PointListCost(points);
    std::uint64_t cost = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(missing) + 1, each, &cost) ||
        !Take(cost, failure, std::to_string(wanted) + " 个状态"))
        return false;
    padding -= missing;
    if (e.States.empty())
        e.States.emplace_back();
    const FrameState last = e.States.back();
    e.States.resize(static_cast<size_t>(wanted), last);
    return true;
}

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// The header section; `backPicture` is set to the bytes of its picture. Returns false (with the
// failure) when the header check fails.
bool ReadHeader(std::string_view section, DraftDocument& document, std::string_view& backPicture,
                const DraftReadRules& rules, Scratch& scratch, Failure& failure) {
    // The settings and the background picture: whatever follows is never read.
    Views& blocks = scratch.blocks;
    SplitBytesInto(section, kDraftBlockSeparator, blocks, 2);
    if (!blocks.empty() && (!PiecesFit(blocks[0], '|', sizeof(std::string_view), failure, "the header") ||
                            !PiecesFit(blocks[0], ',', sizeof(std::string_view), failure, "the header")))
        return false;
    Views& groups = scratch.parts;
    SplitTextInto(blocks.empty() ? std::string_view() : BlockText(blocks[0]), "|", groups);
    if (groups.size() < 2)
        return true; // no stage settings in this draft; the elements are still read
    Views& first = scratch.values;
    SplitTextInto(groups[0], ",", first);
    if (static_cast<long long>(first.size()) < rules.MinHeaderValues) {
        failure.detail = "fewer than " + std::to_string(rules.MinHeaderValues) + " header values";
        return false;
    }
    Views& second = scratch.settings;
    SplitTextInto(groups[1], ",", second);
    if (second.size() < 2 && rules.CheckDesignerHeader) {
        failure.detail = "no frame count in the header";
        return false;
    }
    DraftHeader& h = document.Header;
    h.ShapeBoxWidth = ReadDraftWhole(At(first, 0));
    h.ShapeBoxHeight = ReadDraftWhole(At(first, 1));
    h.BoardWidth = ReadDraftWhole(At(first, 2));
    h.BoardHeight = ReadDraftWhole(At(first, 3));
    h.OriginX = ReadDraftWhole(At(first, 4));
    h.OriginY = ReadDraftWhole(At(first, 5));
    h.Width = ReadDraftWhole(At(first, 6));
    h.WidthText = At(first, 6);
    h.Height = ReadDraftWhole(At(first, 7));
    h.HeightText = At(first, 7);
    h.BackColour = ReadDraftWhole(At(first, 8));
    h.PictureWidth = ReadDraftWhole(At(first, 9));
    h.PictureHeight = ReadDraftWhole(At(first, 10));
    h.ShownWidth = ReadDraftWhole(At(first, 11));
    h.ShownHeight = ReadDraftWhole(At(first, 12));
    h.FitMode = Whole16(At(first, 13));
    h.CurrentFrame = ReadDraftWhole(At(second, 0));
    h.FrameCount = ReadDraftWhole(At(second, 1));
    h.HasFrameRateText = second.size() >= 3;
    h.FrameRateText = At(second, 2);

    if (!InRange(h.Width, rules.MinCanvasSide, kDraftMaxCanvasSide) ||
        !InRange(h.Height, rules.MinCanvasSide, kDraftMaxCanvasSide)) {
        failure.detail = "a canvas size out of range";
        return false;
    }
    if (rules.CheckDesignerHeader) {
        for (int side : {h.ShapeBoxWidth, h.ShapeBoxHeight, h.BoardWidth, h.BoardHeight})
            if (!InRange(side, 0, kDraftMaxControlSide)) {
                failure.detail = "a panel size out of range";
                return false;
            }
        if (!InRange(h.FrameCount, 0, kDraftMaxFrames)) {
            failure.detail = "a frame count out of range";
            return false;
        }
    }
    document.HasHeader = true;
    // A draft without a background picture has none, whatever was open before.
    backPicture = blocks.size() >= 2 ? blocks[1] : std::string_view();
    return true;
}

// Where the next section separator starts in `text` at or after `from`. The search runs over
// the byte "$" of the separator, which ordinary drafts hardly hold (numbers, ";", "|" and "," fill
// their states), so memchr keeps its full pace over them and over runs of "|" (a few packed bytes
// can unpack to a hundred megabytes of them); a run of "$" costs one comparison a byte.
size_t FindSectionSeparator(std::string_view text, size_t from) {
    constexpr size_t kKey = 3;
    static_assert(kDraftSectionSeparator[kKey] == '$' &&
                  kDraftSectionSeparator.find('$', kKey + 1) == std::string_view::npos);
    const size_t length = kDraftSectionSeparator.size();
    if (from > text.size() || text.size() - from < length)
        return std::string_view::npos;
    const char* const begin = text.data();
    const char* const last = begin + (text.size() - length + kKey); // the last place of a key
    for (const char* at = begin + from + kKey; at <= last;) {
        const void* key = std::memchr(at, '$', static_cast<size_t>(last - at) + 1);
        if (key == nullptr)
            return std::string_view::npos;
        const char* const start = static_cast<const char*>(key) - kKey;
        if (std::memcmp(start, kDraftSectionSeparator.data(), length) == 0)
            return static_cast<size_t>(start - begin);
        at = static_cast<const char*>(key) + 1;
    }
    return std::string_view::npos;
}

// The states a section's geometry block lists, counted without reading them: its separators
// before the first part separator (what the budget charges beyond the state a record holds
// anyway), and the states the record will hold, for the message: the list's pieces, or the one a
// fresh record has when the section has no geometry block. Found by a plain search, which may stop earlier
// than the reader's character-wise one, neither count is more than the reader makes; a list the reader
// refuses outright charges none.
struct SectionStates {
    std::uint64_t separators = 0;
    std::uint64_t held = 1;
};

SectionStates DeclaredStates(std::string_view section) {
    SectionStates states;
    const size_t geometry = section.find(kDraftBlockSeparator);
    if (geometry == std::string_view::npos)
        return states;
    std::string_view list = section.substr(geometry + kDraftBlockSeparator.size());
    list = list.substr(0, list.find(kDraftBlockSeparator));
    list = list.substr(0, list.find('\0'));
    list = list.substr(0, list.find(kDraftPartSeparator));
    const auto separators = static_cast<std::uint64_t>(std::count(list.begin(), list.end(), '|'));
    const bool lastPiece = !list.empty() && list.back() != '|';
    states.held = separators + (lastPiece ? 1 : 0);
    states.separators = separators >= static_cast<std::uint64_t>(kDraftMaxFrames) ? 0 : separators;
    return states;
}

// The element sections in `rest` (the text from the separator that ends the header on), found
// once, and what their records and states will take at least. A draft whose elements need more than the
// budget holds is refused before any is read, and the list of records is made at its full length before it is
// filled, so it never grows while the budget is charged.
struct ElementSections {
    Views sections;
    std::uint64_t states = 0; // the states the records will hold
    std::uint64_t bytes = 0;  // what the records and their states take at least
    bool fits = true;
};

ElementSections FindElementSections(std::string_view rest, const DecodeBudget& budget) {
    ElementSections found;
    const std::uint64_t perState = sizeof(FrameState) + PointListCost(1);
    const std::uint64_t perSection = FreshRecordCost() + sizeof(std::string_view);
    size_t at = FindSectionSeparator(rest, 0);
    while (at != std::string_view::npos) {
        const size_t start = at + kDraftSectionSeparator.size();
        at = FindSectionSeparator(rest, start);
        // The last section ends with the text; an empty one there is none.
        const std::string_view section =
            rest.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (section.empty() && at == std::string_view::npos)
            break;
        const SectionStates states = DeclaredStates(section);
        found.states += states.held;
        found.bytes += perSection + states.separators * perState;
        if (!budget.Fits(found.bytes)) {
            found.fits = false;
            return found;
        }
        found.sections.push_back(section);
    }
    return found;
}

} // namespace

DraftSections::DraftSections(std::string_view body) : rest_(body) {}

bool DraftSections::Next(std::string_view& section) {
    if (rest_.empty())
        return false;
    const size_t at = FindSectionSeparator(rest_, 0);
    section = rest_.substr(0, at);
    rest_ =
        at == std::string_view::npos ? std::string_view() : rest_.substr(at + kDraftSectionSeparator.size());
    return true;
}

std::vector<std::string_view> SplitDraftBytes(std::string_view bytes, std::string_view separator) {
    std::vector<std::string_view> pieces;
    SplitBytesInto(bytes, separator, pieces);
    return pieces;
}

const char* DraftReadResult::Message() const {
    switch (Problem) {
    case DraftProblem::Empty:
    case DraftProblem::Header:
        return kDraftHeaderMessage;
    case DraftProblem::Element:
        return kDraftElementMessage;
    case DraftProblem::None:
        break;
    }
    return "";
}

std::string DraftReadResult::UserMessage() const {
    return TooLarge.empty() ? std::string(Message()) : std::string(Message()) + "\n" + TooLarge;
}

DraftReadResult ReadDraftText(std::string_view text, const DraftReadRules& rules,
                              const std::stop_token& stop) {
    return ReadDraftBody(text.size() > kDraftVersion.size() ? text.substr(kDraftVersion.size())
                                                            : std::string_view(),
                         rules, stop);
}

namespace {

// What a reading told to stop gives: nothing, and a problem nobody is to show.
DraftReadResult StoppedReading() {
    DraftReadResult stopped;
    stopped.Problem = DraftProblem::Empty;
    stopped.Detail = "stopped";
    return stopped;
}

} // namespace

DraftReadResult ReadDraftBody(std::string_view body, const DraftReadRules& rules,
                              const std::stop_token& stop) {
    if (stop.stop_requested())
        return StoppedReading();
    DraftReadResult result;
    DecodeBudget budget(rules.MemoryBudget > 0 ? rules.MemoryBudget : DefaultDecodeBudget());
    std::vector<RefusedPicture>& refused = result.Document.RefusedPictures;
    Failure failure;
    failure.budget = &budget;
    failure.refused = &refused;
    failure.measures = &result.Document.PictureMeasures;
    failure.stop = stop;
    DraftSections sections(body);
    std::string_view section;
    if (!sections.Next(section)) {
        result.Problem = DraftProblem::Empty;
        result.Detail = "no header section";
        return result;
    }
    Scratch scratch;
    std::string_view back;
    if (!ReadHeader(section, result.Document, back, rules, scratch, failure)) {
        result.Problem = DraftProblem::Header;
        result.FailedSection = 1;
        result.Detail = failure.detail;
        result.TooLarge = failure.tooLarge;
        result.Document = DraftDocument{};
        return result;
    }
    // The background picture, when this program draws it, is checked like an element's; one that
    // a program never draws costs only its bytes.
    if (rules.CheckBackPicture) {
        TakePicture(back, result.Document.BackPictureBytes, 0, failure);
    } else if (!back.empty()) {
        Failure held = failure;
        if (Take(TextCost(back.size()), held, "背景图片"))
            result.Document.BackPictureBytes.assign(back);
        else
            refused.push_back(RefusedPicture{0, 0, held.tooLarge, {}});
    }
    // The element sections follow the header's, whose separator the search finds first.
    const ElementSections found = FindElementSections(body.substr(section.size()), budget);
    if (!found.fits) {
        const std::string elements = std::to_string(found.sections.size() + 1);
        result.Problem = DraftProblem::Element;
        result.FailedSection = 2;
        result.Detail = "the first " + elements + " elements declare " + std::to_string(found.states) +
                        " states, beyond the memory budget";
        result.TooLarge =
            TooLargeText("草稿的前 " + elements + " 个元素及其 " + std::to_string(found.states) + " 个状态",
                         found.bytes, budget.Limit(), budget.Used());
        result.Document.Elements.clear();
        refused.clear();
        return result;
    }
    std::vector<ElementRecord>& elements = result.Document.Elements;
    elements.reserve(found.sections.size());
    platform::PreferLargePages(elements.data(), elements.capacity() * sizeof(ElementRecord));
    long long padding = kDraftMaxPaddedStates;
    for (int i = 1; static_cast<size_t>(i) <= found.sections.size(); ++i) {
        // Looked at between sections, and inside one between states and pictures, so that a
        // cancel ends the reading at once.
        if (Stopped(failure))
            return StoppedReading();
        failure.element = i;
        const size_t refusedBefore = refused.size();
        // The record is taken from the budget before it is made, and everything read into it
        // before that is made; it is read where it stays.
        bool read = Take(FreshRecordCost(), failure, "记录");
        if (read) {
            elements.emplace_back();
            read = ReadElementSection(found.sections[static_cast<size_t>(i) - 1], elements.back(), rules,
                                      scratch, failure);
        }
        if (read && rules.CheckDisplayRange)
            read = PadStatesToDisplayRange(elements.back(), padding, failure);
        // Nothing is opened of a released slot (nor of a section that failed) to tell about.
        if (!read || !elements.back().IsLive())
            refused.resize(refusedBefore);
        if (failure.stopped)
            return StoppedReading();
        if (!read) {
            if (elements.size() == static_cast<size_t>(i))
                elements.pop_back();
            result.Problem = DraftProblem::Element;
            result.FailedSection = i + 1;
            result.Detail = "element " + std::to_string(i) + ": " + failure.detail;
            if (!failure.tooLarge.empty())
                result.TooLarge = "第 " + std::to_string(i) + " 个元素的" + failure.tooLarge;
            return result;
        }
    }
    return result;
}
