/*
 * Hands out, fills and releases element slots of the document. AllocateElementSlot reuses the most
 * recently freed number or appends a record, then stamps an identifier from the advancing
 * ElementSerial, whose high bits tell reused slots apart. ReleaseElementSlot empties a record in
 * place and strikes its number from layers, selection, undo list and clipboard, so the number can
 * be handed out again. CreateElementFromDecoded turns pictures into one segment record or a run of
 * picture records laid end to end on the timeline, then places each in NewElementLayer.
 */
#include "document/elements/element_slots.h"

#include <functional>

#include "document/draft/draft_document.h"
#include "document/elements/element_graphics.h"
#include "document/elements/layers.h"
#include "document/pictures/picture_loading.h"
#include "document/stage/drawing_switch.h"
#include "document/timeline/frame_table.h"
#include "platform/bytes/saturating.h"

#include <algorithm>

namespace {

void EraseAll(std::vector<int>& list, int n) {
    // Erase-remove takes out every occurrence of n, not just the first.
    list.erase(std::remove(list.begin(), list.end(), n), list.end());
}

// Picture elements spend delay / FrameRate frames (halves up) on a picture longer than a frame.
int PictureSpan(int delay, int frameRate) {
    // A frameRate of 0 or less returns 1 before the division, so it never divides by zero.
    if (frameRate <= 0 || delay <= frameRate) {
        return 1;
    }
    // Rounds half up: delay 250 and frameRate 100 give (500 + 100) / 200 = 3, delay 240 gives 580
    // / 200 = 2.
    const long long span = (2LL * delay + frameRate) / (2LL * frameRate);
    return static_cast<int>(std::max<long long>(span, 1));
}

void FillPictureState(FrameState& first, const CreateElementOptions& o, int width, int height) {
    // Only placement, size and opacity are set; the other state fields keep their defaults.
    first.Left = o.left;
    first.Top = o.top;
    first.Width = width;
    first.Height = height;
    first.Transparency = o.transparency;
}

void FillPictureRecord(ElementRecord& record, const CreateElementOptions& o, int width, int height) {
    record.NaturalWidth = width;
    record.NaturalHeight = height;
    // Integer halves: a natural width of 101 puts CentreX at 50.
    record.CentreX = width / 2;
    record.CentreY = height / 2;
    record.TransparentColour = o.transparentColour;
    record.AppliedTransparency = o.transparency;
    record.ColourMatrix = TransparencyMatrix(o.transparency);
    // The result is not checked; on failure ApplyPictureAttributes overwrites the
    // AppliedTransparency set above with kNoAppliedTransparency.
    ApplyPictureAttributes(record);
}

} // namespace

int PictureSpanWithinDraft(int span, int start, int after) {
    // One frame is kept for each following picture: with start = kDraftMaxFrames - 4 and after 2,
    // room is 5 - 2 = 3, so a span of 10 becomes 3. A room of 0 or less still leaves the picture 1
    // frame.
    const long long room = static_cast<long long>(kDraftMaxFrames) - start + 1 - after;
    return static_cast<int>(std::clamp<long long>(span, 1, std::max<long long>(room, 1)));
}

ColourMatrix5 TransparencyMatrix(int transparency) {
    // An identity matrix with only the alpha scaled: 40 percent gives 0.4. [4][4] is 1, so
    // ApplyPictureAttributes never takes it for an unset matrix.
    ColourMatrix5 matrix{};
    matrix[0][0] = 1.0f;
    matrix[1][1] = 1.0f;
    matrix[2][2] = 1.0f;
    matrix[3][3] = static_cast<float>(transparency) / 100.0f;
    matrix[4][4] = 1.0f;
    return matrix;
}

int AllocateElementSlot(DesignerState& state) {
    // The serial advances on every allocation, reused or new, so a reused number gets an
    // identifier unlike its old one.
    state.ElementSerial += 1;
    int n = 0;
    if (!state.FreeSlots.empty()) {
        // Taken from the back: the last number released is the first reused.
        n = state.FreeSlots.back();
        state.FreeSlots.pop_back();
    }
    // n is still 0 when FreeSlots was empty. Either that, or a freed number naming no record,
    // appends a record whose 1-based number is the new list size.
    if (!state.HasElement(n)) {
        state.ElementList.emplace_back();
        n = static_cast<int>(state.ElementList.size());
        state.LastAllocatedElement = n;
    }
    // A reused record keeps what release left in it (Kind 0, one default state, other fields as
    // they were); callers fill the rest.
    ElementRecord& record = state.Element(n);
    record.Id = MakeElementId(state.ElementSerial, n);
    record.NoHitTest = 0;
    record.EdgeCheckArmed = 0;
    return n;
}

namespace {

// Number n was just appended: the next serial stamps its identifier.
void StampAppendedSlot(DesignerState& state, int n) {
    state.ElementSerial += 1;
    state.LastAllocatedElement = n;
    ElementRecord& slot = state.Element(n);
    slot.Id = MakeElementId(state.ElementSerial, n);
    slot.EdgeCheckArmed = 0;
}

} // namespace

int AllocateElementSlot(DesignerState& state, ElementRecord&& record) {
    if (!state.FreeSlots.empty()) {
        // The plain allocation stamps the reused slot's identifier, which the move below would
        // overwrite, so it is saved and put back.
        const int n = AllocateElementSlot(state);
        ElementRecord& slot = state.Element(n);
        const int id = slot.Id;
        slot = std::move(record);
        slot.Id = id;
        slot.EdgeCheckArmed = 0;
        return n;
    }
    // With no free slot the record moves straight to the end, and no blank record is made first.
    state.ElementList.push_back(std::move(record));
    const int n = static_cast<int>(state.ElementList.size());
    StampAppendedSlot(state, n);
    return n;
}

void AllocateElementSlots(DesignerState& state, std::vector<ElementRecord>&& records,
                          const std::function<void(int)>& placed) {
    if (!state.ElementList.empty() || !state.FreeSlots.empty()) {
        // Reserves for the case where every record is appended.
        state.ElementList.reserve(state.ElementList.size() + records.size());
        for (ElementRecord& record : records)
            placed(AllocateElementSlot(state, std::move(record)));
    } else {
        // An empty document takes the records as its list: no second list of them is made.
        state.ElementList = std::move(records);
        // Numbers run 1..size in list order, the serial advancing once per record as the other
        // branch does.
        for (int n = 1; n <= static_cast<int>(state.ElementList.size()); ++n) {
            StampAppendedSlot(state, n);
            placed(n);
        }
    }
    // In both branches the caller's vector is left empty.
    records = std::vector<ElementRecord>();
}

void ReleaseElementSlot(DesignerState& state, int n) {
    if (!state.HasElement(n)) {
        return;
    }
    ElementRecord& record = state.Element(n);
    // A second release would park the number twice and hand one slot to two new elements.
    if (record.NoHitTest == 1 ||
        std::find(state.FreeSlots.begin(), state.FreeSlots.end(), n) != state.FreeSlots.end()) {
        return;
    }
    // Marked released before anything else, so the check above stops any further release of this
    // number.
    record.NoHitTest = 1;
    ReleaseElementGraphics(record);
    // Kind is read here before being zeroed below, to free the bytes, segment pictures or text the
    // kind holds.
    if (record.Kind == KindPicture) {
        record.PictureBytes.clear();
    }
    if (record.Kind == KindSegment) {
        record.SegmentFrames.clear();
    }
    if (record.Kind == KindText || record.Kind == KindControlText) {
        record.Text.Text.clear();
    }
    record.Kind = 0;
    record.Moving = 0;
    record.DirectionalMove = 0;
    record.MotionPathLength = 0;
    // One default state is kept, the shape a new record has.
    record.States.clear();
    record.States.emplace_back();
    state.FreeSlots.push_back(n);

    // Nothing may keep naming a released slot: once reused, the number means another element.
    // Every layer is searched, in case an element was placed twice without being moved.
    for (LayerRecord& layer : state.LayerTable) {
        // The search restarts after each erase because erasing invalidates the iterator.
        for (auto found = std::find(layer.Elements.begin(), layer.Elements.end(), n);
             found != layer.Elements.end();
             found = std::find(layer.Elements.begin(), layer.Elements.end(), n)) {
            // Only entries before Count are counted, so Count drops only when one of those goes.
            const bool counted = found - layer.Elements.begin() < layer.Count;
            layer.Elements.erase(found);
            if (counted) {
                layer.Count -= 1;
            }
        }
    }
    EraseAll(state.SelectionList, n);
    // An emptied selection holds one 0 entry, like a new document's.
    if (state.SelectionList.empty()) {
        state.SelectionList.assign(1, 0);
    }
    EraseAll(state.UndoList, n);
    EraseAll(state.InternalClipboard, n);
}

void ClearDocument(DesignerState& state) {
    // Drawing is switched off and on around the clear even when RenderBusy leaves everything as it
    // was.
    DrawingOff(state);
    if (state.RenderBusy == 0) {
        state.ElementList.clear();
        state.LayerCount = 1;
        state.ElementSerial = 1;
        // One layer made from nothing: its list holds a single 0 and Count 0.
        state.LayerTable.assign(1, LayerRecord{});
        state.SelectionList.assign(1, 0);
        state.FreeSlots.clear();
        // The numbers these name are gone with the records.
        state.UndoList.clear();
        state.InternalClipboard.clear();
        state.CutPending = 0;
    }
    DrawingOn(state);
}

void DeleteElementsOfCurrentFrame(DesignerState& state) {
    // Released records keep their place, so the count stays valid while elements are released in
    // the loop.
    const int count = static_cast<int>(state.ElementList.size());
    for (int n = 1; n <= count; ++n) {
        const ElementRecord& record = state.Element(n);
        if (record.NoHitTest == 1) {
            continue;
        }
        // Both ends inclusive: an element on frames 3..7 goes when CurrentFrame is 3, 7 or
        // between.
        if (record.FirstFrame <= state.CurrentFrame && state.CurrentFrame <= record.LastFrame) {
            ReleaseElementSlot(state, n);
        }
    }
}

int SplitElementId(int id, int& low, int& high) {
    // An identifier made by MakeElementId(3, 5) splits into low 5 and high 3.
    const auto value = static_cast<std::uint32_t>(id);
    low = static_cast<int>(value & 0xFFFFu);
    high = static_cast<int>(value >> 16);
    return 1;
}

int FindElementById(const DesignerState& state, int id, int& number) {
    int high = 0;
    SplitElementId(id, number, high);
    // number keeps the low bits even when 0 is returned.
    if (!state.HasElement(number)) {
        return 0;
    }
    const ElementRecord& record = state.Element(number);
    // A stale identifier of a reused slot fails here because its serial bits differ from the new
    // one's.
    return record.Id == id && record.NoHitTest == 0 ? number : 0;
}

void CreateElement(DesignerState& state, const std::vector<std::string>& pictures,
                   const CreateElementOptions& o) {
    // Each picture gets an empty bitmap, so every element decodes its own bytes.
    std::vector<ElementPicture> undecoded(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        undecoded[i].Bytes = pictures[i];
    }
    CreateElementFromDecoded(state, std::move(undecoded), o);
}

namespace {

void TakeOrLoad(ElementPicture& picture, ElementRecord& record) {
    record.PictureBytes = std::move(picture.Bytes);
    if (picture.Bitmap.IsEmpty()) {
        LoadElementPicture(record);
    } else {
        TakeElementPicture(record, std::move(picture.Bitmap));
    }
}

void TakeOrLoad(ElementPicture& picture, AnimationFrame& frame) {
    frame.PictureBytes = std::move(picture.Bytes);
    if (picture.Bitmap.IsEmpty()) {
        LoadFramePicture(frame);
    } else {
        TakeFramePicture(frame, std::move(picture.Bitmap));
    }
}

} // namespace

void CreateElementFromDecoded(DesignerState& state, std::vector<ElementPicture>&& pictures,
                              const CreateElementOptions& o) {
    if (pictures.empty()) {
        return;
    }
    int width = o.width;
    int height = o.height;
    // The size comes from the first picture only when width is 0; a given height is then
    // overwritten as well.
    if (width == 0) {
        GdiplusBitmap& first = pictures.front().Bitmap;
        if (first.IsEmpty()) {
            LoadPictureFromBytes(pictures.front().Bytes, width, height);
        } else {
            width = first.GetImageWidth();
            height = first.GetImageHeight();
        }
    }
    std::vector<int> delays = o.delays ? *o.delays : std::vector<int>(pictures.size(), o.defaultDelay);
    // A shorter delay list (from a caller's own counting) gives the missing pictures no time.
    delays.resize(pictures.size(), 0);

    if (o.asSegment == 1) {
        const int n = AllocateElementSlot(state);
        ElementRecord& record = state.Element(n);
        // The segment has one placed state, copied below to each frame it spans.
        record.States.assign(1, FrameState{});
        FillPictureState(record.States.front(), o, width, height);
        record.SegmentFrameCount = static_cast<int>(pictures.size());
        record.FirstFrame = state.CurrentFrame;
        // A segment made behind the last frame is shown at least in its own frame.
        record.LastFrame = std::max(UsedFrameCount(state), record.FirstFrame);
        FillPictureRecord(record, o, width, height);
        // States cover FirstFrame..LastFrame: FirstFrame 3 and LastFrame 7 give 5 states.
        if (record.FirstFrame < record.LastFrame) {
            const FrameState first = record.States.front();
            record.States.insert(record.States.end(),
                                 static_cast<size_t>(record.LastFrame - record.FirstFrame), first);
        }
        record.SegmentFrames.clear();
        record.SegmentDuration = 0;
        for (size_t i = 0; i < pictures.size(); ++i) {
            AnimationFrame& frame = record.SegmentFrames.emplace_back();
            frame.Delay = delays[i];
            // Summed with saturation, so many long delays cannot overflow the duration.
            record.SegmentDuration = platform::SaturatingAddInt(record.SegmentDuration, delays[i]);
            TakeOrLoad(pictures[i], frame);
        }
        record.Kind = KindSegment;
        record.Name = ElementKindName(KindSegment);
        AddElementToLayer(state, n, state.NewElementLayer);
        return;
    }

    // Either the frame after the last used one or the current frame.
    int start = o.appendAtEnd == 1 ? UsedFrameCount(state) + 1 : state.CurrentFrame;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // A start beyond the used frames first grows the timeline by a cell.
        if (UsedFrameCount(state) < start) {
            AppendFrameCell(state);
        }
        const int n = AllocateElementSlot(state);
        ElementRecord& record = state.Element(n);
        TakeOrLoad(pictures[i], record);
        record.States.assign(1, FrameState{});
        FillPictureState(record.States.front(), o, width, height);
        record.FirstFrame = start;
        FillPictureRecord(record, o, width, height);
        const int span = PictureSpanWithinDraft(PictureSpan(delays[i], state.FrameRate), start,
                                                static_cast<int>(pictures.size() - 1 - i));
        record.LastFrame = start + span - 1;
        if (span > 1) {
            // Every frame of a long picture shows the same picture state.
            const FrameState first = record.States.front();
            record.States.assign(static_cast<size_t>(span), first);
        }
        // Grows the timeline by the frames this picture reaches past the used ones.
        AppendFrameCells(state, record.LastFrame - UsedFrameCount(state));
        record.Kind = KindPicture;
        record.Name = ElementKindName(KindPicture);
        AddElementToLayer(state, n, state.NewElementLayer);
        // The next picture follows this one's last frame, so long pictures never overlap.
        start = record.LastFrame + 1;
    }
    // Frame cells are drawn once, after all pictures; the segment branch returns before this.
    DrawFrameCells(state);
}
