#pragma once
// A one-line text box for a text of any length. A QLineEdit lays its whole text out as one line on
// every change, cursor move and paint: seconds of the window's thread for a megabyte. This box lays
// out only the part it shows (and a few dozen characters about the cursor to move it by letters or
// words), so a key costs what shows, not the text's length. It keeps the text exactly as given:
// line breaks and other control characters show as spaces, as a line edit shows them.

#include <QBasicTimer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QTextLayout;

namespace platform {

class LongLineEdit : public QWidget {
public:
    explicit LongLineEdit(QWidget* parent = nullptr);
    ~LongLineEdit() override;

    QString text() const { return text_; }
    // Replaces the text; the cursor goes to its end and nothing can be undone.
    void setText(const QString& text);
    void clear() { setText(QString()); }
    void selectAll();
    QString selectedText() const;
    qsizetype cursorPosition() const { return cursor_; }

    // Characters laid out to be shown or measured since the box was made: what its work grows with.
    long long CharactersLaidOut() const { return laidOut_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Change {
        qsizetype at = 0;
        QString removed;
        QString inserted;
    };
    struct Shown; // the laid-out part of the text from the first character shown

    // Replaces the selection (or nothing, at the cursor) with `inserted`, as one step to undo.
    // A letter typed joins the step of the letters typed just before it.
    void Replace(const QString& inserted, bool typed = false);
    // Takes back the last step of `from` (undo or redo) and keeps it in `to`.
    void TakeBack(std::vector<Change>& from, std::vector<Change>& to);
    void Copy() const;
    void Paste();
    void MoveTo(qsizetype position, bool select);
    bool HasSelection() const { return cursor_ != anchor_; }

    // The next or previous cursor position from `position`, by letters or words, found in the text
    // about it.
    qsizetype Step(qsizetype position, bool forward, bool words) const;
    // The style's contents rectangle of a line edit of this size, and the line within it.
    QRect ContentsRect() const;
    QRect TextRect() const;
    // The cursor's place in the box, or an empty rectangle when it does not show.
    QRect CursorRect() const;
    // The text from the first character shown, laid out at least as wide as the box or to its end.
    std::unique_ptr<Shown> LayOutShown() const;
    // The first character to show so that the text up to `end` ends at the box's right edge.
    qsizetype FirstShownEndingAt(qsizetype end) const;
    // Scrolls so that the cursor shows, and so that no room is left after the text's end while any
    // of it lies left of the box.
    void KeepCursorShown();
    qsizetype PositionAt(int x) const;
    void Changed();

    QString text_;
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;
    qsizetype shownFrom_ = 0;
    QString preedit_;
    std::vector<Change> undo_;
    std::vector<Change> redo_;
    bool typing_ = false; // the last step was typed and the next letter typed joins it
    bool cursorOn_ = true;
    QBasicTimer blink_;
    mutable long long laidOut_ = 0;
};

} // namespace platform
