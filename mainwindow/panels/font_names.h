#pragma once
// The names the two font lists offer: each installed family once, by its plain name.

#include <QStringList>

// `families` without foundry tags ("DejaVu Sans [UKWN]" is "DejaVu Sans") and without repeats,
// in their first order.
QStringList PlainFamilyNames(const QStringList& families);

// The installed families as the font lists show them.
QStringList ListFontNames();
