#pragma once
// The canvas size the designer keeps between runs: the keys "宽 " and "高 " (each with its
// trailing blank) of the section 画板 of the settings file.

#include <QString>

// The smallest canvas side a setting gives.
inline constexpr int kMinCanvasSide = 1;

struct CanvasSizeSetting {
    int Width = 0;
    int Height = 0;
};

// The size kept in `iniPath`: 550 x 400 where a key is missing; each side a number from 1 to
// kDraftMaxCanvasSide, whatever a hand-edited file holds.
CanvasSizeSetting ReadCanvasSizeSetting(const QString& iniPath);

// Keeps the texts of the two canvas size boxes as they stand, in one write of the file.
void WriteCanvasSizeSetting(const QString& iniPath, const QString& widthText, const QString& heightText);
