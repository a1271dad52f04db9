#pragma once
// The lines Qt's own word-or-anywhere wrapping makes of a text, to hold platform::BreakLines
// against: the line-breaking test and the line-breaking fuzz target both measure it by them.

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <ostream>
#include <vector>

struct QtLine {
    int start = 0;
    int length = 0;
    double width = 0;
    bool operator==(const QtLine&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const QtLine& line) {
    return out << "[" << line.start << "+" << line.length << " " << line.width << "]";
}

// `layout` set to wrap at word boundaries or, where a word does not fit, anywhere.
inline QTextLayout& WrappingAnywhere(QTextLayout& layout, QTextOption::Flags flags) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setFlags(flags);
    layout.setTextOption(option);
    return layout;
}

inline std::vector<QtLine> LinesOf(const QTextLayout& layout) {
    std::vector<QtLine> lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.push_back({line.textStart(), line.textLength(), line.naturalTextWidth()});
    }
    return lines;
}

// Qt's own lines of `text` at `width`.
inline std::vector<QtLine> QtLines(const QString& text, const QFont& font, double width,
                                   QTextOption::Flags flags) {
    QTextLayout layout(text, font);
    WrappingAnywhere(layout, flags).beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
    }
    layout.endLayout();
    return LinesOf(layout);
}
