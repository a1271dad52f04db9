#pragma once
// The font of the in-place text box: the face the renderer will draw the typed text with.

#include <QFont>
#include <QString>

// `face` resolved as the renderer resolves a text's face (alias table, else fontconfig's best
// match, with the same fallback for characters the face lacks), bold and italic as asked (drawn
// emboldened or slanted where the family has no such face, as the renderer draws them), at
// `pointSize` points.
QFont TextBoxFont(const QString& face, bool bold, bool italic, double pointSize);
