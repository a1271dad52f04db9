// The one-line box for long texts edits as a line edit does and shows what one shows, but lays out
// only the part it shows: a line edit laid a megabyte out whole for every key, cursor move and
// paint.
#include "platform/ui/long_line_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each case starts a fresh box on its text, sends its keys, then compares the whole text with what
// is expected.
struct EditCase {
    const char* name;
    QString text;
    std::function<void(QWidget*)> keys;
    QString expected;
};

// Sends a press and a release through QTest, so the key goes through the widget's own key handling
// as a user's would.
void Key(QWidget* box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(box, key, modifiers);
}

// The phrase is 22 characters, so length / 22 + 1 copies always reach length before left cuts
// them: 30 gives two copies, 44 characters, cut to 30.
QString Words(qsizetype length) {
    return QStringLiteral("quick brown fox jumps ").repeated(length / 22 + 1).left(length);
}

// The share of pixels whose channels differ by more than a little.
double DifferentShare(const QImage& a, const QImage& b) {
    // Images of different sizes count as wholly different.
    if (a.size() != b.size()) {
        return 1.0;
    }
    long different = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // A pixel differs when red, green or blue moves by more than 8; alpha is not compared.
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
                std::abs(qBlue(p) - qBlue(q)) > 8) {
                ++different;
            }
        }
    }
    // Differing pixels over all pixels, from 0 to 1.
    return double(different) / (a.width() * a.height());
}

} // namespace

TEST(LongLineEdit, KeysEditTheTextAsALineEditDoes) {
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one letter, two UTF-16 units
    const EditCase cases[] = {
        {"typed at the end", QStringLiteral("ab"),
         [](QWidget* b) { QTest::keyClicks(b, QStringLiteral("cd")); }, QStringLiteral("abcd")},
        {"Backspace takes a letter of two units whole", QStringLiteral("a") + smile,
         [](QWidget* b) { Key(b, Qt::Key_Backspace); }, QStringLiteral("a")},
        {"Delete takes the letter after the cursor whole", smile + QStringLiteral("b"),
         [](QWidget* b) {
             // setText leaves the cursor at the end, where Delete has nothing after it; Home puts
             // it before the two-unit letter.
             Key(b, Qt::Key_Home);
             Key(b, Qt::Key_Delete);
         },
         QStringLiteral("b")},
        {"Left steps over a letter of two units", QStringLiteral("a") + smile,
         [](QWidget* b) {
             // From the end, one Left must cross both units of the letter, so the x lands between
             // a and it.
             Key(b, Qt::Key_Left);
             Key(b, Qt::Key_X);
         },
         QStringLiteral("ax") + smile},
        {"Shift+Home selects, a letter replaces the selection", QStringLiteral("hello"),
         [](QWidget* b) {
             Key(b, Qt::Key_Home, Qt::ShiftModifier);
             Key(b, Qt::Key_X);
         },
         QStringLiteral("x")},
        {"Ctrl+A and Backspace empty it", QStringLiteral("hello"),
         [](QWidget* b) {
             Key(b, Qt::Key_A, Qt::ControlModifier);
             Key(b, Qt::Key_Backspace);
         },
         QString()},
        {"Ctrl+Backspace takes the word before", QStringLiteral("one two"),
         [](QWidget* b) { Key(b, Qt::Key_Backspace, Qt::ControlModifier); }, QStringLiteral("one ")},
        {"Ctrl+Left goes a word back", QStringLiteral("one two"),
         [](QWidget* b) {
             Key(b, Qt::Key_Left, Qt::ControlModifier);
             Key(b, Qt::Key_X);
         },
         QStringLiteral("one xtwo")},
        {"Ctrl+Z takes the letters typed back in one step", QStringLiteral("ab"),
         [](QWidget* b) {
             QTest::keyClicks(b, QStringLiteral("cd"));
             // Typing at the end without other keys between merges into one undo step, so one
             // Ctrl+Z returns to the start.
             Key(b, Qt::Key_Z, Qt::ControlModifier);
         },
         QStringLiteral("ab")},
        {"Ctrl+Shift+Z brings them again", QStringLiteral("ab"),
         [](QWidget* b) {
             QTest::keyClicks(b, QStringLiteral("cd"));
             Key(b, Qt::Key_Backspace);
             // The first undo takes back the Backspace and the second the typing; the redo brings
             // back only the typing, so the result is "abcd", not "abc".
             Key(b, Qt::Key_Z, Qt::ControlModifier);
             Key(b, Qt::Key_Z, Qt::ControlModifier);
             Key(b, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         },
         QStringLiteral("abcd")},
        {"line breaks and tabs are kept", QStringLiteral("a\r\nb\tc"), [](QWidget* b) { Key(b, Qt::Key_D); },
         QStringLiteral("a\r\nb\tcd")},
        {"Enter is left to the window", QStringLiteral("ab"), [](QWidget* b) { Key(b, Qt::Key_Return); },
         QStringLiteral("ab")},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new box per case, so no undo history, selection or cursor carries over.
        platform::LongLineEdit box;
        box.resize(120, 22);
        box.show();
        box.setText(c.text);
        box.setFocus();
        c.keys(&box);
        EXPECT_EQ(box.text(), c.expected);
    }
}

TEST(LongLineEdit, CopyAndPasteGoThroughTheClipboard) {
    platform::LongLineEdit box;
    box.show();
    box.setText(QStringLiteral("one two"));
    box.setFocus();
    // From the end, Ctrl+Shift+Left selects the last word.
    Key(&box, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    Key(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
    Key(&box, Qt::Key_Home);
    // Pasting at Home puts the copied word before the text.
    Key(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("twoone two"));
    // Cleared so the copied word does not stay on the system clipboard after the test.
    QGuiApplication::clipboard()->clear();
}

// What shows is what a line edit shows: the text's start after Home, the cursor inside the box
// after End.
TEST(LongLineEdit, AMebibyteShowsAsALineEditShowsItsStart) {
    // 1 << 20 UTF-16 units of words and spaces.
    const QString text = Words(qsizetype{1} << 20);
    QWidget window;
    platform::LongLineEdit box(&window);
    QLineEdit reference(&window);
    QLineEdit elsewhere(&window); // takes the focus before the pictures are taken
    box.setGeometry(0, 0, 120, 22);
    reference.setGeometry(0, 30, 120, 22);
    elsewhere.setGeometry(0, 60, 120, 22);
    window.show();
    box.setText(text);
    // The reference only needs enough text to fill its 120 pixels from the start; the rest would
    // not show.
    reference.setText(text.left(200));
    reference.setCursorPosition(0);
    box.setFocus();
    Key(&box, Qt::Key_End);
    // After End the cursor's rectangle must lie inside the box and past its middle, as a line edit
    // scrolls its end into view.
    const QRect end = box.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(box.rect().contains(end)) << end.x() << "," << end.y();
    EXPECT_GT(end.x(), box.width() / 2);
    Key(&box, Qt::Key_Home);
    EXPECT_EQ(box.cursorPosition(), 0);
    // Taking the focus away hides the blinking cursor in the box, and processEvents lets the focus
    // change and repaint finish before the pictures; under 1% of pixels may still differ.
    elsewhere.setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(box.hasFocus());
    EXPECT_LT(DifferentShare(box.grab().toImage(), reference.grab().toImage()), 0.01);
}

TEST(LongLineEdit, KeysInAMebibyteLayOutWhatShows) {
    // Words with spaces, one unbroken run, and Chinese without spaces, each at least a mebibyte.
    const QString texts[] = {Words(qsizetype{1} << 20), QString(qsizetype{1} << 20, QLatin1Char('x')),
                             QStringLiteral("汉字排版在文本框里换行，").repeated(90000)};
    for (const QString& text : texts) {
        platform::LongLineEdit box;
        box.resize(120, 22);
        box.show();
        box.setText(text);
        box.setFocus();
        QApplication::processEvents();
        // Read after processEvents, so the layout done for setText and the first paint is left out
        // of the difference.
        const long long before = box.CharactersLaidOut();
        Key(&box, Qt::Key_End);
        Key(&box, Qt::Key_Q);
        QApplication::processEvents();
        Key(&box, Qt::Key_Home);
        Key(&box, Qt::Key_R);
        Key(&box, Qt::Key_Right, Qt::ControlModifier);
        // repaint paints at once, so the paint's layout is counted too.
        box.repaint();
        // Each step lays out a few times the box's width, not the megabyte.
        EXPECT_LT(box.CharactersLaidOut() - before, 16 * 1024);
        // q typed at the end and r at the start; Ctrl+Right only moves the cursor.
        EXPECT_EQ(box.text(), QStringLiteral("r") + text + QStringLiteral("q"));
    }
}
