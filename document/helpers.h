#pragma once
// Small routines several windows share: the rectangle around the selection, splitting a file
// path, colour distance, fitting a size into a box, and a wait that keeps the windows responsive.

#include "document/designer_state.h"

#include <string>
#include <string_view>

// SelectionBounds = the union of the selected elements' rectangles in CurrentFrame. Entries
// that name no live element or are not shown in CurrentFrame are left out; with none left the
// bounds stay as they were.
void ComputeSelectionBounds(DesignerState& state);

// Splits a path at its last folder separator ("\" or "/", found on whole GBK characters):
// `fileName` after it, `folder` up to and including it, `extension` (when asked for) after the
// file name's last "."; returns the file name without that "." and what follows.
std::string FileTitleFromPath(std::string_view path, std::string& fileName, std::string& folder,
                              std::string* extension = nullptr);

// The channels of a colour 0x00BBGGRR.
void SplitRgb(int colour, int& red, int& green, int& blue);

// Truncated distance between two colours in RGB space; 0 for equal values.
int ColorDistance(int colour1, int colour2);

// The size scaled (up or down) to touch the box on two sides with its aspect kept. A size or a
// box without area fits as 0 x 0.
void FitKeepAspect(int width, int height, int boxWidth, int boxHeight, int& fittedWidth, int& fittedHeight);

// Waits `amount` units while the event loop keeps running. Unit 1 is microseconds; otherwise the
// unit is a number of milliseconds, with 0 (or omitted) meaning 1, 2 seconds, 3 minutes, 4 hours
// and 5 days.
void WaitMilliseconds(int amount, int unit = 0);
