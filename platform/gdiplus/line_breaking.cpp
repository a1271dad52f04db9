#include "platform/gdiplus/line_breaking.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {
namespace {

// A line whose first run surely ends this near its start (or within twice the last line's
// length) is left to Qt's own breaking: the run it measures is short.
constexpr qsizetype kShortRun = 16;

// Qt keeps Korean words whole: it does not break between Hangul letters where the line-breaking
// rules alone would.
bool IsHangul(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F) || (u >= 0xA960 && u <= 0xA97F) ||
           (u >= 0xAC00 && u <= 0xD7FF);
}

// A Chinese character of the common ranges: a line may break between two of them, whatever
// surrounds them.
bool IsHan(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF);
}

// White space Qt breaks a line at: not a no-break space.
bool IsBreakingSpace(QChar c) {
    return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

// Positions of a text, first to last, where Thai decides the breaks.
struct ThaiStretch {
    qsizetype first = 0;
    qsizetype last = 0;
};

// Qt breaks Thai, which has no spaces between words, by a dictionary (libthai, where the
// machine has it). It runs it over each piece of Thai its layout makes (the characters of no
// script about the Thai letters included; tabs among others end a piece), and the dictionary
// decides every break inside the piece. The boundary finder's pieces are not the layout's, so its
// breaks there are not Qt's: any position between the letters of other scripts around Thai text
// may end a run.
std::vector<ThaiStretch> ThaiStretches(const QString& text) {
    constexpr uint kMarks =
        (1u << QChar::Mark_NonSpacing) | (1u << QChar::Mark_SpacingCombining) | (1u << QChar::Mark_Enclosing);
    std::vector<ThaiStretch> stretches;
    qsizetype first = 0;
    bool thai = false;
    for (qsizetype at = 0; at < text.size();) {
        char32_t c = text[at].unicode();
        qsizetype next = at + 1;
        if (QChar::isHighSurrogate(c) && next < text.size() && text[next].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[at], text[next]);
            ++next;
        }
        const QChar::Script script = QChar::script(c);
        if (script == QChar::Script_Thai) {
            thai = true;
        } else if (script > QChar::Script_Common && ((1u << QChar::category(c)) & kMarks) == 0) {
            // A letter of another script ends Qt's piece of Thai; a mark stays with what it marks.
            if (thai) {
                stretches.push_back({first, at});
            }
            first = next;
            thai = false;
        }
        at = next;
    }
    if (thai) {
        stretches.push_back({first, text.size()});
    }
    return stretches;
}

// Where the runs of a text end, as Qt's line breaking sees them: before white space, or where the
// line-breaking rules allow a break.
class RunEnds {
public:
    explicit RunEnds(const QString& text) : text_(text) {}

    // True when a run starting at `from` surely ends within `reach` characters: before a white
    // space that allows a break, between two Chinese characters, at a break the rules allow away
    // from Hangul, or at the text's end. Near Thai it may: Qt's own rule then breaks the line.
    bool EndsWithin(qsizetype from, qsizetype reach) {
        const qsizetype last = from + reach;
        if (last >= text_.size() || NextThai(from) <= last) {
            return true;
        }
        for (qsizetype at = from + 1; at <= last; ++at) {
            if (IsBreakingSpace(text_[at]) || (IsHan(text_[at - 1]) && IsHan(text_[at]))) {
                return true;
            }
        }
        for (qsizetype at = from + 1; at <= last; ++at) {
            if (BreakBefore(at) && !IsHangul(text_[at - 1]) && !IsHangul(text_[at])) {
                return true;
            }
        }
        return false;
    }

    // The first position after `from` where Qt may end a run (any white space, break the rules
    // allow or position near Thai); the text's length when there is none. A tab Qt lays out as a
    // stop ends the run it starts, whatever follows it: a line may then hold the tab alone. Lines
    // start further on each call, so the answer is kept while it lies ahead and the text is walked
    // once in all.
    qsizetype NextPossibleEnd(qsizetype from, bool tabStops) {
        if (tabStops && from < text_.size() && text_[from] == QLatin1Char('\t')) {
            return from + 1;
        }
        if (possibleFrom_ >= 0 && possibleFrom_ <= from && from < possible_) {
            return possible_;
        }
        const qsizetype thai = NextThai(from);
        qsizetype at = from + 1;
        while (at < text_.size() && at < thai && !text_[at].isSpace() && !BreakBefore(at)) {
            ++at;
        }
        possibleFrom_ = from;
        possible_ = std::min(at, text_.size());
        return possible_;
    }

private:
    // The first position after `from` where Thai decides the breaks; past the text when none.
    qsizetype NextThai(qsizetype from) {
        if (!thai_) {
            thai_ = ThaiStretches(text_);
        }
        const auto stretch = std::lower_bound(thai_->begin(), thai_->end(), from + 1,
                                              [](const ThaiStretch& s, qsizetype at) { return s.last < at; });
        return stretch == thai_->end() ? text_.size() + 1 : std::max(from + 1, stretch->first);
    }

    bool BreakBefore(qsizetype at) {
        if (!breaks_) {
            breaks_.emplace(QTextBoundaryFinder::Line, text_);
        }
        breaks_->setPosition(at);
        return breaks_->isAtBoundary();
    }

    const QString& text_;
    std::optional<QTextBoundaryFinder> breaks_; // made on first use: most text needs none
    std::optional<std::vector<ThaiStretch>> thai_;
    qsizetype possibleFrom_ = -1;
    qsizetype possible_ = -1;
};

} // namespace

void BreakLines(QTextLayout& layout, const QString& text, double width,
                const std::function<void(QTextLine&)>& place) {
    const QTextOption option = layout.textOption();
    const bool fallsBack = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    // Qt lays out a tab as a stop, not as a space, under any horizontal alignment.
    const bool tabStops =
        (option.alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignCenter | Qt::AlignJustify)) != 0;
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    RunEnds ends(text);
    qsizetype lastLength = 0;
    const double fontHeight = QFontMetricsF(layout.font()).height();
    double lastHeight = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        const qsizetype start = line.textStart();
        if (!fallsBack || ends.EndsWithin(start, std::max(kShortRun, 2 * lastLength))) {
            line.setLineWidth(width);
        } else {
            // Qt breaks a line anywhere when its first run does not fit, and then exactly as
            // here. Breaking anywhere measures each glyph with its overhang to the right, a run
            // without the overhangs of the glyphs inside it: a line broken anywhere somewhat
            // wider than asked shows whether the first run may fit, and when it may, Qt's own
            // rule breaks the line (measuring a run no longer than that line).
            const double overhangs = 2 * std::max(fontHeight, lastHeight);
            layout.setTextOption(anywhere);
            line.setLineWidth(width + overhangs);
            const bool runMayFit = ends.NextPossibleEnd(start, tabStops) <= start + line.textLength();
            if (!runMayFit) {
                line.setLineWidth(width);
            } else if (start + line.textLength() >= text.size()) {
                // Qt keeps a line as it is when it already holds the rest of the text within the
                // width, and breaking anywhere counts soft hyphens otherwise than Qt's rule: the
                // line is made as short as it goes first.
                line.setLineWidth(-1);
            }
            layout.setTextOption(option);
            if (runMayFit) {
                line.setLineWidth(width);
            }
        }
        lastLength = line.textLength();
        lastHeight = line.height();
        place(line);
    }
}

} // namespace platform
