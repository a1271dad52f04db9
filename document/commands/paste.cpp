/*
 * Pastes the internal clipboard as new elements that start at the current frame. PasteElements
 * walks the clipboard and gives each live source a fresh slot. CopyElementInto fills that slot,
 * and the copy then joins the source's layer. After a cut, the source is released and the
 * clipboard emptied. The copies become the selection.
 */
#include "document/commands/paste.h"

#include "document/elements/element_graphics.h"
#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "document/helpers.h"

// Copies s into c and shifts c's frame range to begin at firstFrame while keeping its length. A
// source spanning 10 to 20, pasted at frame 3, gives 3 to 13.
void CopyElementInto(ElementRecord& s, ElementRecord& c, int firstFrame) {
    c.CentreX = s.CentreX;
    c.CentreY = s.CentreY;
    c.NaturalWidth = s.NaturalWidth;
    c.NaturalHeight = s.NaturalHeight;
    c.Angle = s.Angle;
    c.Name = s.Name;
    c.States = s.States;
    c.BrushType = s.BrushType;
    c.PenType = s.PenType;
    c.PictureBytes = s.PictureBytes;
    c.SegmentFrameCount = s.SegmentFrameCount;
    c.SegmentDuration = s.SegmentDuration;
    c.RenderCache = s.RenderCache;
    c.FirstFrame = firstFrame;
    // The sum is formed in long long before being narrowed back to int.
    c.LastFrame = static_cast<int>(static_cast<long long>(s.LastFrame) + firstFrame - s.FirstFrame);
    c.PasteOriginFrame = c.FirstFrame;
    c.MotionPath = s.MotionPath;
    c.PathPoints = s.PathPoints;
    c.StagePoints = s.StagePoints;
    c.PathPointTypes = s.PathPointTypes;
    c.MotionPathLength = s.MotionPathLength;
    c.MotionPathStart = s.MotionPathStart;
    c.MotionPathRelative = s.MotionPathRelative;
    c.Layer = s.Layer;
    c.Moving = s.Moving;
    c.TransparentColour = s.TransparentColour;
    c.AppliedTransparency = s.AppliedTransparency;
    c.NewElementMark = s.NewElementMark;
    c.FollowPath = s.FollowPath;
    c.Hidden = s.Hidden;
    c.PlaySegment = s.PlaySegment;
    c.ColourMatrix = s.ColourMatrix;
    c.Bounds = s.Bounds;
    c.TimedRotation = s.TimedRotation;
    c.RotationInterval = s.RotationInterval;
    c.RotationStep = s.RotationStep;
    c.DirectionalMove = s.DirectionalMove;
    c.Direction = s.Direction;
    c.DestroyWhenStopped = s.DestroyWhenStopped;
    c.DestroyAtEdge = s.DestroyAtEdge;
    c.MoveInterval = s.MoveInterval;
    c.MoveStep = s.MoveStep;
    c.PlayCount = s.PlayCount;
    c.MoveCount = s.MoveCount;

    // Each frame's picture is reloaded from its bytes. An empty result still leaves the copy with
    // one default frame.
    if (s.Kind == KindSegment) {
        // One picture per picture the source really holds, whatever its stored count says.
        c.SegmentFrames.clear();
        for (const AnimationFrame& frame : s.SegmentFrames) {
            AnimationFrame& copy = c.SegmentFrames.emplace_back();
            copy.Delay = frame.Delay;
            copy.PictureBytes = frame.PictureBytes;
            LoadFramePicture(copy);
        }
        if (c.SegmentFrames.empty()) {
            c.SegmentFrames.emplace_back();
        }
    }
    // Only the text kinds carry a TextStyle worth copying.
    if (s.Kind == KindText || s.Kind == KindControlText) {
        const TextStyle& from = s.Text;
        TextStyle& to = c.Text;
        to.TextRect = from.TextRect;
        to.Text = from.Text;
        to.FontSize = from.FontSize;
        to.FontName = from.FontName;
        to.FontStyle = from.FontStyle;
        to.Text2 = from.Text2;
        to.TextColour = from.TextColour;
        to.TypingEffect = from.TypingEffect;
        to.TypingFrames = from.TypingFrames;
    }
    CopyElementGraphics(s, c);
    c.Kind = s.Kind;
}

void PasteElements(DesignerState& state) {
    // Releasing a cut source edits the clipboard, so walk a copy of it.
    const std::vector<int> sources = state.InternalClipboard;
    if (sources.empty()) {
        return;
    }
    // A PasteFlag of 1 is consumed by exactly one paste. Every other paste sets CopyOrigin.x to
    // -1.
    if (state.PasteFlag == 1) {
        state.PasteFlag = 0;
    } else {
        state.CopyOrigin.x = -1;
    }
    std::vector<int> copies;
    for (const int s : sources) {
        // A source released since it was copied has nothing left to copy.
        if (!state.IsLiveElement(s)) {
            continue;
        }
        const int c = AllocateElementSlot(state);
        // Allocation may grow ElementList, so the source is looked up after it.
        CopyElementInto(state.Element(s), state.Element(c), state.CurrentFrame);
        AddElementToLayer(state, c, state.Element(s).Layer);
        // The source is released only after its copy has been read from it and placed.
        if (state.CutPending == 1) {
            ReleaseElementSlot(state, s);
        }
        copies.push_back(c);
    }
    // If every source had been released, the selection becomes {0}, the form that DeleteSelection
    // treats as empty.
    state.SelectionList = copies.empty() ? std::vector<int>{0} : copies;
    // Clearing the clipboard after a cut means a second paste does nothing.
    if (state.CutPending == 1) {
        state.CutPending = 0;
        state.InternalClipboard.clear();
    }
    // Selection bounds are recomputed only when more than one copy was made.
    if (copies.size() > 1) {
        ComputeSelectionBounds(state);
    }
}
