// BreakLines breaks every line where Qt's own word-or-anywhere wrapping breaks it, whatever the
// font: short words, runs longer than a line (where Qt falls back to breaking anywhere), spaces
// and no-break spaces, Chinese, Korean, tabs, soft hyphens, dashes, line separators, surrogate
// pairs, combining marks, Thai and glyphs that overhang, at widths from one pixel to wider than
// the text.
#include "platform/gdiplus/line_breaking.h"
#include "support/qt_lines.h"

#include <QFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<QtLine> BrokenLines(const QString& text, const QFont& font, double width,
                                QTextOption::Flags flags, int* placed) {
    QTextLayout layout(text, font);
    WrappingAnywhere(layout, flags).beginLayout();
    platform::BreakLines(layout, text, width, [&](QTextLine& line) {
        line.setPosition(QPointF(0, *placed));
        ++*placed;
    });
    layout.endLayout();
    EXPECT_EQ(layout.textOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    return LinesOf(layout);
}

QString Repeated(const QString& part, int times) {
    return part.repeated(times);
}

struct TextCase {
    const char* name;
    QString text;
};

// The text with what is not printable ASCII written as \uXXXX, for a failure's message.
std::string Escaped(const QString& text) {
    std::string out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            out += static_cast<char>(c.unicode());
        } else {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toStdString();
        }
    }
    return out;
}

} // namespace

TEST(BreakLines, BreaksWhereQtBreaks) {
    const QString run = Repeated(QStringLiteral("x"), 300);
    const TextCase texts[] = {
        {"words", QStringLiteral("The quick brown fox jumps over the lazy dog, again and again.")},
        {"one long run", run},
        {"a run between words", QStringLiteral("ab cd ") + run + QStringLiteral(" ef gh")},
        {"runs with hyphens and slashes", Repeated(QStringLiteral("abc-def/ghi"), 30)},
        {"leading and trailing spaces", QStringLiteral("    ") + run + QStringLiteral("      ")},
        {"many spaces", QStringLiteral("a") + Repeated(QStringLiteral(" "), 200) + QStringLiteral("b")},
        {"no-break spaces", Repeated(QStringLiteral("ab\u00A0"), 100)},
        {"tabs", Repeated(QStringLiteral("ab\tcdefgh\t"), 20)},
        {"soft hyphens", Repeated(QStringLiteral("syl\u00ADla\u00ADble"), 30)},
        {"line separators", run + QChar::LineSeparator + run + QChar::LineSeparator + QStringLiteral("end")},
        {"Chinese", Repeated(QStringLiteral("国口中文，字。"), 40)},
        {"Chinese and a Latin run",
         Repeated(QStringLiteral("中文"), 20) + run + Repeated(QStringLiteral("字"), 20)},
        {"Japanese with small kana", Repeated(QStringLiteral("ちょっと漢字ャュョ。"), 40)},
        {"Korean without spaces", Repeated(QStringLiteral("한국어"), 80)},
        {"Korean words", Repeated(QStringLiteral("한국어 문장 "), 30)},
        {"surrogate pairs", Repeated(QStringLiteral("\U0001F600\U00020000"), 80)},
        {"combining marks", Repeated(QStringLiteral("e\u0301a\u0308"), 100)},
        {"zero-width spaces", Repeated(QStringLiteral("abcd\u200B"), 60)},
        // A tab ends a line's first run however the text goes on; here nothing else may.
        {"a tab before full stops", QStringLiteral("\t") + Repeated(QStringLiteral("."), 20)},
        {"a tab before ideographic full stops",
         QStringLiteral("\t") + Repeated(QStringLiteral("\u3002"), 20)},
        {"tabs before small kana",
         Repeated(QStringLiteral("\t") + Repeated(QStringLiteral("ぁぃぅぇぉ"), 5), 3)},
        {"tabs before closing punctuation", Repeated(QStringLiteral("\t!!!!!!!!!!))))))))」」」」"), 3)},
        {"tabs before dashes", Repeated(QStringLiteral("\t") + Repeated(QStringLiteral("-"), 40), 3)},
        {"a run of soft hyphens before kana", Repeated(QStringLiteral("x"), 20) +
                                                  Repeated(QStringLiteral("\u00AD"), 10) +
                                                  QStringLiteral("ぁぃぁぃ")},
        {"dashes", Repeated(QStringLiteral("ab--cd---\u2014\u2014ef-"), 20)},
        // Qt breaks Thai by a dictionary over each piece its layout makes of it, here the digits
        // after the tab: it breaks before the letter. Over the whole text, which the null
        // character ends for the dictionary, nothing breaks there.
        {"Thai broken in pieces",
         QChar(0) + QStringLiteral("\t111\u0E01") + Repeated(QStringLiteral("1"), 60)},
        {"empty", QString()},
    };
    const double widths[] = {1, 7, 40.4, 109.8, 133.3, 4000};
    const QTextOption::Flags flagSets[] = {{}, QTextOption::IncludeTrailingSpaces};
    QFont font;
    font.setPixelSize(13);
    QFont italic = font;
    italic.setItalic(true);
    for (const QFont& f : {font, italic}) {
        for (const TextCase& t : texts) {
            for (const double width : widths) {
                for (const QTextOption::Flags flags : flagSets) {
                    SCOPED_TRACE(testing::Message()
                                 << t.name << ", width " << width << (f.italic() ? ", italic" : "")
                                 << (flags ? ", trailing spaces" : ""));
                    int placed = 0;
                    const std::vector<QtLine> ours = BrokenLines(t.text, f, width, flags, &placed);
                    EXPECT_EQ(ours, QtLines(t.text, f, width, flags));
                    EXPECT_EQ(placed, static_cast<int>(ours.size()));
                }
            }
        }
    }
}

TEST(BreakLines, OtherWrapModesAreQtsOwn) {
    const QString text = QStringLiteral("ab ") + Repeated(QStringLiteral("x"), 200) + QStringLiteral(" cd");
    QFont font;
    font.setPixelSize(13);
    for (const QTextOption::WrapMode mode :
         {QTextOption::NoWrap, QTextOption::WordWrap, QTextOption::WrapAnywhere}) {
        SCOPED_TRACE(mode);
        QTextOption option;
        option.setWrapMode(mode);
        QTextLayout qts(text, font);
        qts.setTextOption(option);
        qts.beginLayout();
        for (QTextLine line = qts.createLine(); line.isValid(); line = qts.createLine()) {
            line.setLineWidth(50);
        }
        qts.endLayout();
        QTextLayout ours(text, font);
        ours.setTextOption(option);
        ours.beginLayout();
        platform::BreakLines(ours, text, 50, [](QTextLine&) {});
        ours.endLayout();
        EXPECT_EQ(LinesOf(ours), LinesOf(qts));
    }
}

// A line broken anywhere measures each glyph with its overhang to the right; Qt's measure of a
// run leaves out the overhangs of the glyphs inside it. A run of italic letters ended by a
// zero-width space is exactly as wide as the line: Qt keeps it whole.
TEST(BreakLines, RunFitsThoughGlyphsInsideItOverhang) {
    const QString run = Repeated(QStringLiteral("f"), 24) + QChar(0x200B);
    const QString text = run + Repeated(QStringLiteral("f"), 10);
    for (const int pixels : {1, 2, 13, 20}) {
        QFont font;
        font.setPixelSize(pixels);
        font.setItalic(true);
        QTextLayout measured(run, font);
        measured.beginLayout();
        QTextLine whole = measured.createLine();
        whole.setLineWidth(1e6);
        const double width = whole.naturalTextWidth();
        measured.endLayout();
        SCOPED_TRACE(testing::Message() << pixels << " px, width " << width);
        int placed = 0;
        const std::vector<QtLine> qts = QtLines(text, font, width, {});
        ASSERT_FALSE(qts.empty());
        EXPECT_EQ(qts.front().length, run.size());
        EXPECT_EQ(BrokenLines(text, font, width, {}, &placed), qts);
    }
}

// Texts made of pieces that end or join runs in unusual ways, at sizes where a glyph's overhang to
// the right is a good part of the line (a one-pixel font, an italic one): the seed is fixed, so a
// failure shows again.
TEST(BreakLines, MixedTextsBreakWhereQtBreaks) {
    const QString pieces[] = {
        QStringLiteral("\t"),
        QStringLiteral("\u3002\u3002\u3002"),
        QStringLiteral("..."),
        QStringLiteral("!!"),
        QStringLiteral("ぁぃ"),
        QStringLiteral("))"),
        QStringLiteral("--"),
        QStringLiteral("\u2014"),
        QStringLiteral("\u00AD\u00AD"),
        QStringLiteral("xxxx"),
        QStringLiteral("W"),
        QStringLiteral("\u200B\u200B"),
        QStringLiteral("中文"),
        QStringLiteral(" "),
        QStringLiteral("한국"),
        QStringLiteral("\u00A0"),
        QStringLiteral("e\u0301"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("1,5"),
        QStringLiteral("/"),
    };
    const int pixelSizes[] = {1, 2, 5, 13, 20, 40};
    std::mt19937 random(20261214);
    const auto pick = [&](std::size_t count) {
        return static_cast<std::size_t>(random() % count);
    };
    for (int i = 0; i < 500; ++i) {
        std::vector<QString> used(2 + pick(3));
        for (QString& piece : used) {
            piece = pieces[pick(std::size(pieces))];
        }
        QString text;
        const std::size_t length = pick(120);
        while (static_cast<std::size_t>(text.size()) < length) {
            text += used[pick(used.size())].repeated(1 + static_cast<int>(pick(6)));
        }
        QFont font;
        font.setPixelSize(pixelSizes[pick(std::size(pixelSizes))]);
        font.setItalic(pick(2) == 0);
        const double width = 0.5 + static_cast<double>(pick(30000)) / 100;
        const QTextOption::Flags flags =
            pick(2) == 0 ? QTextOption::Flags{} : QTextOption::IncludeTrailingSpaces;
        SCOPED_TRACE(testing::Message() << "case " << i << ": \"" << Escaped(text) << "\", "
                                        << font.pixelSize() << " px" << (font.italic() ? " italic" : "")
                                        << ", width " << width << (flags ? ", trailing spaces" : ""));
        int placed = 0;
        EXPECT_EQ(BrokenLines(text, font, width, flags, &placed), QtLines(text, font, width, flags));
    }
}
