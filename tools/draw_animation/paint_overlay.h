#pragma once
// What the canvas window shows over the painting without it ever becoming paint: a polygon still
// being clicked together, the eraser's outline, the handle squares of the live shape and the
// dotted selection rectangle. The canvas
// widget draws it over the canvas; no canvas's pixels hold it, so storing a frame, snapshotting
// or saving the canvas takes only what was painted. Presenting the back buffer clears it, as it
// cleared what had been drawn on the canvas window.

#include <QImage>
#include <QRect>

#include <vector>

class QPainter;

struct PaintOverlay {
    QImage Preview;             // the whole canvas with a polygon in progress; null when none
    QRect Eraser;               // the eraser's outline; null when none
    std::vector<QRect> Handles; // the live shape's handle squares
    QRect Focus;                // the selection rubber band; null when none

    void Clear() { *this = PaintOverlay{}; }
    bool Empty() const { return Preview.isNull() && Eraser.isNull() && Handles.empty() && Focus.isNull(); }
};

// The pixels GDI's Rectangle(left, top, right, bottom) outlines, corners in any order.
QRect OutlineRect(int left, int top, int right, int bottom);

// Draws the overlay: outlines in a one-pixel black pen, the rubber band dotted.
void DrawPaintOverlay(QPainter& painter, const PaintOverlay& overlay);
