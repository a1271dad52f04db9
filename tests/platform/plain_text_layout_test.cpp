// The program's plain text box shows its lines where Qt's own plain text box shows them, and lays
// each paragraph a change brings out once: a long paste of text without a break held Qt's box for
// minutes, as its wrapping measured the run again for every line it filled.
#include "platform/ui/pasting_text_edit.h"
#include "platform/ui/plain_text_layout.h"
#include "support/long_paste.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct Line {
    int block = 0;
    int start = 0;
    int length = 0;
    QPointF at;
    double height = 0;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << "[" << line.block << ":" << line.start << "+" << line.length << " at " << line.at.x() << ","
               << line.at.y() << " h " << line.height << "]";
}

// Every line of every block, each block's place in the box included.
std::vector<Line> Shown(QPlainTextEdit& box) {
    std::vector<Line> lines;
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next()) {
        const QRectF area = box.document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back(
                {block.blockNumber(), line.textStart(), line.textLength(), line.position(), area.height()});
        }
    }
    return lines;
}

template <typename Box> std::vector<Line> LinesIn(const QString& text) {
    QWidget window;
    auto* box = new Box(&window);
    box->setGeometry(0, 0, 160, 400);
    box->setPlainText(text);
    window.show();
    QApplication::processEvents();
    return Shown(*box);
}

long LaidOut(const QPlainTextEdit& box) {
    return qobject_cast<const platform::PlainTextLayout*>(box.document()->documentLayout())->BlocksLaidOut();
}

} // namespace

TEST(PlainTextLayout, LinesLieWhereQtsOwnBoxPutsThem) {
    const QString run(300, QLatin1Char('x'));
    const QString texts[] = {
        QStringLiteral("The quick brown fox jumps over the lazy dog, again and again."),
        QStringLiteral("ab ") + run + QStringLiteral(" cd"),
        QStringLiteral("国口中文，字。").repeated(20) + QStringLiteral("\n\nsecond paragraph\n") + run,
        QString(),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        const std::vector<Line> ours = LinesIn<platform::PastingPlainTextEdit>(text);
        EXPECT_FALSE(ours.empty());
        EXPECT_EQ(ours, LinesIn<QPlainTextEdit>(text));
    }
}

TEST(PlainTextLayout, APasteAndAKeyLayTheirParagraphOutOnce) {
    QWidget window;
    auto* box = new platform::PastingPlainTextEdit(&window);
    box->setGeometry(0, 0, 300, 200);
    window.show();
    box->setFocus();
    QApplication::processEvents();
    struct Case {
        const char* name;
        QString text;
        long most; // the box's width changes once, when the text needs a scroll bar
    };
    const Case cases[] = {
        {"a line", QStringLiteral("a few words"), 1},
        {"a long run without a break", QString(1 << 18, QLatin1Char('x')), 2},
        {"lines", QStringLiteral("some words on a line\n").repeated(300), 2 * 301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PasteWork work = PasteCounted(box, c.text);
        EXPECT_EQ(work.held, c.text.size());
        EXPECT_GE(work.layouts, 1);
        EXPECT_LE(work.layouts, c.most);
        const long typed = LaidOut(*box);
        QTest::keyClick(box, Qt::Key_A);
        QApplication::processEvents();
        EXPECT_EQ(LaidOut(*box) - typed, 1);
    }
}
