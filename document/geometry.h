#pragma once
// Colour and plane-geometry helpers shared by the renderer, the element commands and the
// windows. Screen coordinates (y grows downwards); compass angles are degrees clockwise from
// straight up; the inverse trigonometric functions work in radians. Pi is 3.1415926535.

#include "platform/gdi/gdi_types.h"

#include <array>
#include <cstdint>
#include <optional>

inline constexpr double kPi = 3.1415926535;
inline constexpr double kTolerance = 1e-7;

// A stored colour (0x00BBGGRR) as GDI+ ARGB; alpha 255 unless one is given (only its low byte
// counts). The stored colour's highest byte is dropped.
std::uint32_t MakeArgb(int colour, std::optional<int> alpha = std::nullopt);

// asin and acos with their end points guarded (within 1e-7 of -1 or 1), built from kPi.
// Arguments further outside [-1, 1] are taken as the nearer end point.
double ArcSin(double x);
double ArcCos(double x);

// Truncated Euclidean distance.
int Distance(int x1, int y1, int x2, int y2);

// The point at `distance` from (x1, y1) towards (x2, y2), in single precision, truncated. Two
// equal points have no direction: the result is the first point.
POINT PointAlongLine(int x1, int y1, int x2, int y2, int distance);

// The point at `radius` from the centre in the compass direction `angle`.
POINT PointInDirection(int cx, int cy, int radius, float angle);

// Compass bearing from the first point to the second, in [0, 360); 0 for equal points.
float LineAngle(int x1, int y1, int x2, int y2);

// The three corners of an arrow head whose tip is (x + dx, y + dy): the tip, then the two barbs
// 10 pixels back along the shaft at 30 degrees either side (rounded to whole pixels).
std::array<POINT, 3> ArrowHeadCorners(int x, int y, int dx, int dy);

// A computed coordinate as an integer: truncated towards zero, NaN as 0, and values beyond the
// int range held at its ends (a plain conversion would be undefined there).
int TruncToInt(double value);
