#pragma once
// The 56 brush types of the drawing canvas: 0 no fill, 1 solid, then 54 hatch patterns of eight
// by eight pixels, drawn in the brush colour over what lies beneath.

#include <QBrush>
#include <QStringList>

#include <array>
#include <cstdint>

inline constexpr int kBrushTypeCount = 56;

// The names shown in the brush-type box, by index.
const QStringList& BrushTypeNames();

// Row y of hatch pattern `type` (2..55); bit 7 is the leftmost pixel.
std::array<uint8_t, 8> HatchRows(int type);

// The brush of a type in a colour (window form); Qt::NoBrush for type 0 or an unknown type.
QBrush CanvasBrush(int type, int colour);
