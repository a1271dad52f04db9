#pragma once
// Making, filling, releasing and finding element records. Released records keep their place in
// ElementList (NoHitTest 1, Kind 0) and their numbers wait in FreeSlots, the most recently
// released first in line for reuse.

#include "document/designer_state.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The number of a slot ready to be filled: a released one when there is one, else a new record.
// Stamps its identifier with the next ElementSerial.
int AllocateElementSlot(DesignerState& state);

// The same for a record already made (read from a draft): `record` moves into the slot, keeping
// the slot's new identifier, without a blank record being made first.
int AllocateElementSlot(DesignerState& state, ElementRecord&& record);

// AllocateElementSlot for each record in turn, calling `placed` with its number before the next
// one is allocated. An empty document (as after clearing) takes the list itself, so that no
// second list of the records is made.
void AllocateElementSlots(DesignerState& state, std::vector<ElementRecord>&& records,
                          const std::function<void(int)>& placed);

// Releases element n: frees its pictures, texts and states, and takes its number out of its
// layer, the selection, the undo list and the internal clipboard. Releasing a released (or
// unknown) number does nothing.
void ReleaseElementSlot(DesignerState& state, int n);

// Empties the document (unless a frame is being rendered): no elements, one empty layer,
// serial 1, an empty selection, undo list and internal clipboard.
void ClearDocument(DesignerState& state);

// Releases every element shown in CurrentFrame.
void DeleteElementsOfCurrentFrame(DesignerState& state);

// The low and high 16 bits of an identifier; returns 1.
int SplitElementId(int id, int& low, int& high);

// The number of the live element carrying `id`, or 0. `number` receives the id's low 16 bits.
int FindElementById(const DesignerState& state, int id, int& number);

// What CreateElement takes beside the pictures; an omitted value reads as 0 unless noted.
struct CreateElementOptions {
    std::optional<std::vector<int>> delays; // ms per picture; omitted: defaultDelay each
    int left = 0;
    int top = 0;
    int width = 0; // 0: the first picture's own size
    int height = 0;
    int asSegment = 0; // 1: one animation segment holding every picture
    int transparentColour = -1;
    int transparency = 100;
    int defaultDelay = 0;
    int appendAtEnd = 0; // picture elements: start after the last used frame
};

// Turns pictures into one animation segment or one picture element per picture, placed in
// NewElementLayer and on the timeline (which grows as needed). Does nothing without pictures.
void CreateElement(DesignerState& state, const std::vector<std::string>& pictures,
                   const CreateElementOptions& options = {});

// A picture as an element takes it from the door: the file's bytes it keeps (and a draft saves),
// and the bitmap decoded from them, which the element holds as it is (an empty bitmap: the
// element decodes the bytes itself).
struct ElementPicture {
    std::string Bytes;
    GdiplusBitmap Bitmap;
};

// CreateElement for pictures decoded already: they are moved into the elements, not decoded or
// measured again; a left-out size is the first bitmap's.
void CreateElementFromDecoded(DesignerState& state, std::vector<ElementPicture>&& pictures,
                              const CreateElementOptions& options = {});

// The frames a picture of `span` frames (its delay over the frame time) takes from frame `start`
// when `after` more pictures follow it: a timeline laid out by delays from a file ends by the
// last frame a draft holds, each picture keeping at least one frame.
int PictureSpanWithinDraft(int span, int start, int after);

// The colour matrix of a picture drawn with `transparency` percent opacity.
ColourMatrix5 TransparencyMatrix(int transparency);
