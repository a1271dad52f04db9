#pragma once
// The path settings window's work without its widgets: listing the path elements, and giving
// the selected element a motion path from one of them, absolute or relative to the element.

#include "document/designer_state.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

// The part of `text` after the first `start` (from the beginning when `start` is empty) and
// before the first `end` found from there on (to the end when `end` is empty); empty when either
// marker is missing. Counts bytes of GBK text.
std::string ParsePathText(std::string_view text, std::string_view start = {}, std::string_view end = {});

// One item per live path element, in element order: its name, a blank, its id.
QStringList PathListItems(const DesignerState& state);

// The number of points of the path an item names; 0 when the item names no live element.
int PathPointCount(const DesignerState& state, const QString& item);

// Gives element `target` the motion path of the path element the item names, starting at point
// `startText` (at least 1), absolute stage positions or relative to the target (which then moves
// so that its centre lies on the path's first point). False when the target does not exist
// (nothing changed) or the item names no path (only the start point is written).
bool ApplyPathSettings(DesignerState& state, int target, const QString& item, const QString& startText,
                       bool absolute);
