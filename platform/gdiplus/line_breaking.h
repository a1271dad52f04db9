#pragma once
// Lines of a QTextLayout broken where Qt breaks them, in time that grows with the text's length.
// Qt's word-or-anywhere wrapping measures a run that offers no break (a pasted hash or address,
// one letter repeated) from the line's start to the run's end before it gives up and breaks the
// line anywhere, and it does so again for each line it fills from that run: a run of n characters
// costs n² / (characters per line), minutes for a megabyte.

#include <QString>

#include <functional>

class QTextLayout;
class QTextLine;

namespace platform {

// Makes the lines of `layout` between the caller's beginLayout() and endLayout(): each line
// `width` wide, broken as Qt breaks it by the layout's text option; `place` positions each line
// once it is made. `text` is the text the layout lays out, an input method's text being composed
// included (a block's layout does not tell it). Lines broken inside a run longer than a line are
// as tall as the fonts about them; Qt's own are as tall as the tallest font of the rest of the
// run, since Qt measures all of it for each line. About Thai, whose breaks Qt's dictionary
// finds, lines are broken by Qt's own rule, at its cost.
void BreakLines(QTextLayout& layout, const QString& text, double width,
                const std::function<void(QTextLine&)>& place);

} // namespace platform
