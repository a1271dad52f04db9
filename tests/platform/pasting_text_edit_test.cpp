// The multi-line text boxes pass over a clipboard offer without any format (what an X clipboard
// nobody owns offers) and still paste an offer of text.
#include "platform/ui/pasting_text_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts on the clipboard an offer of `text`, or of nothing at all when it is null.
void Offer(const QString& text) {
    auto offer = std::make_unique<QMimeData>();
    if (!text.isNull()) {
        offer->setText(text);
    }
    QGuiApplication::clipboard()->setMimeData(offer.release()); // the clipboard owns it now
}

} // namespace

TEST(PastingTextEdit, PastesOnlyWhatIsOffered) {
    struct Case {
        const char* name;
        QString offered;
        QString after;
    };
    const Case cases[] = {
        {"no format", QString(), QStringLiteral("ab")},
        {"text", QStringLiteral("xy"), QStringLiteral("abxyxy")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PastingPlainTextEdit box;
        box.setPlainText(QStringLiteral("ab"));
        box.moveCursor(QTextCursor::End);
        Offer(c.offered);
        ASSERT_EQ(QGuiApplication::clipboard()->mimeData()->formats().isEmpty(), c.offered.isNull());
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        box.paste(); // what the context menu's entry runs
        EXPECT_EQ(box.toPlainText(), c.after);
    }
    QGuiApplication::clipboard()->clear();
}
