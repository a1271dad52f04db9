// Lines broken by BreakLines against Qt's own word-or-anywhere wrapping of the same text: any
// line that starts, ends or measures otherwise stops the run. The first byte chooses the font
// (pixel size, italic) and whether trailing spaces count, the next two the width in tenths of a
// pixel; each further byte adds a piece of text chosen for how it ends or joins runs, or, from
// 0xF0 on, the UTF-16 unit of the two bytes after it.
#include "platform/gdiplus/line_breaking.h"
#include "tests/support/qt_lines.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextLayout>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

const char16_t* const kPieces[] = {
    u"\t",     u" ",      u"\u00A0", u"\u200B",     u"\u00AD", u"\u2028", u"x",      u"W",
    u"f",      u"1",      u".",      u",",          u"!",      u"?",      u")",      u"(",
    u"-",      u"\u2014", u"/",      u"\u3002",     u"\u3001", u"\u300D", u"\u3041", u"\u30FC",
    u"\u4E2D", u"\uD55C", u"\u0301", u"\U0001F600", u"\"",     u"%",      u"e",      u"\u0E01",
};

constexpr int kPixelSizes[] = {1, 2, 5, 9, 13, 20, 40, 72};

void Print(const char* who, const std::vector<QtLine>& lines) {
    std::fprintf(stderr, "%s:", who);
    for (const QtLine& line : lines) {
        std::fprintf(stderr, " %d+%d(%g)", line.start, line.length, line.width);
    }
    std::fprintf(stderr, "\n");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    QFont font;
    font.setPixelSize(kPixelSizes[data[0] & 7]);
    font.setItalic((data[0] & 8) != 0);
    const QTextOption::Flags flags =
        (data[0] & 16) != 0 ? QTextOption::IncludeTrailingSpaces : QTextOption::Flags{};
    const double width = ((data[1] << 8) | data[2]) / 10.0;
    QString text;
    for (size_t at = 3; at < size; ++at) {
        if (data[at] >= 0xF0 && at + 2 < size) {
            text += QChar(static_cast<char16_t>((data[at + 1] << 8) | data[at + 2]));
            at += 2;
        } else {
            text += QString::fromUtf16(kPieces[data[at] % std::size(kPieces)]);
        }
    }

    // Qt may measure a character otherwise the first time it looks for a font that has it.
    QtLines(text, font, width, flags);
    const std::vector<QtLine> qts = QtLines(text, font, width, flags);

    QTextLayout ours(text, font);
    WrappingAnywhere(ours, flags).beginLayout();
    platform::BreakLines(ours, text, width, [](QTextLine&) {});
    ours.endLayout();

    if (LinesOf(ours) != qts) {
        std::fprintf(stderr, "%d px%s, width %g%s\n", font.pixelSize(), font.italic() ? " italic" : "", width,
                     flags ? ", trailing spaces" : "");
        Print("Qt", qts);
        Print("BreakLines", LinesOf(ours));
        __builtin_trap();
    }
    return 0;
}
