#pragma once
// Compares a text drawn bold with the same text drawn regular at the same place, for telling a
// face made bold (its own strokes widened sideways) from another face or a thickening that fills
// the face's thin horizontal strokes.

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QString>
#include <QStringList>

#include <algorithm>

// Whether the installed family has a face of bold weight.
inline bool FamilyHasBoldFace(const QString& family) {
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(),
                       [&](const QString& s) { return QFontDatabase::weight(family, s) >= QFont::DemiBold; });
}

struct BoldInk {
    double regular = 0;       // the regular text's ink, in whole pixels' worth (grey counts in part)
    double bold = 0;          // and the bold text's
    int regularUncovered = 0; // regular ink the bold text leaves blank (two rows up or down allowed)
    int beyondSideways = 0;   // bold ink farther from the regular ink than `reach` to its left
};

// An inked pixel is one darker than mid-grey; the regular ink a bold pixel may come from is any touched
// pixel from 0 to `reach` pixels to its left, one row up or down allowed for grid fitting.
inline BoldInk CompareBoldInk(const QImage& regularImage, const QImage& boldImage, int reach) {
    const QImage regular = regularImage.convertToFormat(QImage::Format_RGB32);
    const QImage bold = boldImage.convertToFormat(QImage::Format_RGB32);
    const auto inked = [](const QImage& image, int x, int y, int level) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               qGray(image.pixel(x, y)) < level;
    };
    BoldInk ink;
    for (int y = 0; y < bold.height(); ++y) {
        for (int x = 0; x < bold.width(); ++x) {
            const bool r = inked(regular, x, y, 128);
            const bool b = inked(bold, x, y, 128);
            ink.regular += (255 - qGray(regular.pixel(x, y))) / 255.0;
            ink.bold += (255 - qGray(bold.pixel(x, y))) / 255.0;
            bool covered = false;
            for (int dy = -2; dy <= 2 && r && !covered; ++dy) {
                covered = inked(bold, x, y + dy, 224);
            }
            ink.regularUncovered += (r && !covered) ? 1 : 0;
            if (!b) {
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= reach && !near; ++dx) {
                    near = inked(regular, x - dx, y + dy, 250);
                }
            }
            ink.beyondSideways += near ? 0 : 1;
        }
    }
    return ink;
}
