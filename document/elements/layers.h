#pragma once
// Layers, the undo list of placed elements, display ranges and the names of element kinds.
// Layer numbers count from 0 (layer L is LayerTable[L]); element numbers from 1.

#include "document/designer_state.h"

#include <optional>
#include <string>

// The highest layer number a document may use; larger numbers (from a damaged file) are held
// here rather than growing the layer table without bound.
inline constexpr int kMaxLayerNumber = 9999;

// A layer number within 0..kMaxLayerNumber: the one rule the designer and the player place
// elements by, and the number written back into the element's Layer.
int ClampLayer(int layer);

// The undo list keeps at most this many entries; past it the oldest kUndoTrim are dropped.
inline constexpr size_t kUndoLimit = 1000;
inline constexpr size_t kUndoTrim = 500;

// Places element n in layer `layer` (default: the top layer, LayerCount - 1): stamps its
// identifier, sets its Layer, and when it is not yet listed there appends it, records it in
// the undo list and gives it the behaviour defaults.
void AddElementToLayer(DesignerState& state, int n, std::optional<int> layer = std::nullopt);

// AddElementToLayer for an element the caller knows is in no layer (a document being opened
// places each element once): the same, without looking through the layer first, so that placing
// every element of a document takes time in proportion to their number.
void AddUnlistedElementToLayer(DesignerState& state, int n, int layer);

// Moves element n from layer `from` to layer `to` (the table grows as needed).
void MoveElementToLayer(DesignerState& state, int n, int from, int to);

// Changes the display range of element n; a value below 1 leaves that end. States stay one per
// displayed frame: a start moved later drops leading states, moved earlier repeats the first; an
// end moved later repeats the last state, moved earlier drops trailing ones. Both ends given
// shift the range; a changed length is then made up at the end.
void SetElementDisplayRange(DesignerState& state, int n, int first, int last);

// Stretches element n to the last used frame with copies of its last state.
void ExtendElementStates(DesignerState& state, int n);

// MoveCount 1, MoveInterval 200, MoveStep 2, PlayCount 1.
void ApplyElementDefaults(DesignerState& state, int n);

// The GBK name of a kind 1..16 ("椭圆" ... "控制文本"); empty for any other value.
std::string ElementKindName(int kind);
