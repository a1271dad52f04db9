#pragma once
// The text tool: a drag opens the in-place text box over the stage, Ctrl+Enter in it makes a text
// element, and a right press, a press outside it or another tool closes it.

#include "mainwindow/stage/stage_tool.h"

// How far left of the text box the placed text element begins (its layout rectangle).
inline constexpr double kPlacedTextShift = 2.0;

// Key down in the text box: Ctrl+Enter commits the text and is swallowed (false); every other
// key goes to the box (true).
bool TextEntryKeyDown(StageContext& c, int key, int keys);

// A text element of the box's text, font and colour, at the box; then the box closes.
void CommitTextEntry(StageContext& c);

// Closes the box without an element; the box keeps the text it holds.
void DiscardTextEntry(StageContext& c);
