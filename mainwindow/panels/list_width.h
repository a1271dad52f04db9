#pragma once
// Drop-down lists as wide as their longest entry, so that entries that differ only at their end
// ("DejaVu Sans Condensed", "DejaVu Serif Condensed") can be told apart.

class QComboBox;

// Widens the box's drop-down list to its longest entry, at most the width of the box's screen,
// and again whenever its entries change. The list is never narrower than the box.
void FitListToEntries(QComboBox* box);
