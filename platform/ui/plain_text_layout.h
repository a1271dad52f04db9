#pragma once
// The line layout of the program's plain multi-line text boxes. Qt's plain text layout lays a
// changed paragraph out by its own rules before a layout that places lines its own way can lay it
// out again, and its word-or-anywhere wrapping measures a run without a break once for every line
// it fills from it (line_breaking.h). Here a changed paragraph is laid out once, in time that
// grows with its length, so that a megabyte pasted into a box does not hold the program for
// minutes. It is made for boxes whose lines wrap: the widest line is not kept for a horizontal
// scroll bar.

#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

class PlainTextLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    // `view` is the widget the text is shown in: lines wrap within its width.
    PlainTextLayout(QTextDocument* document, const QWidget* view);

    // The block's rectangle; its lines are made first unless they are made already.
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // How many times the lines of a block have been made: once for each paragraph a change
    // touches, and for each paragraph shown after the box's width or look changes.
    long BlocksLaidOut() const { return laidOut_; }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

    // Makes the lines of `block` in its layout, from beginLayout() to endLayout(). By default
    // they wrap by the document's text option and lie as Qt's plain text layout puts them.
    virtual void MakeLines(const QTextBlock& block) const;
    // True when the block holds the lines MakeLines makes for the box as it is now. By default:
    // any lines (the layout drops them when the text or the width changes).
    virtual bool HasLines(const QTextBlock& block) const;
    // The block's rectangle from its lines. By default Qt's.
    virtual QRectF LinesRect(const QTextBlock& block) const;

    // The width of the view the lines wrap in.
    double Width() const;
    // The text a block's layout lays out: the block's, with the text an input method is composing.
    static QString LaidOutText(const QTextBlock& block);

private:
    void LayOut(const QTextBlock& block) const;

    QPointer<const QWidget> view_;
    mutable long laidOut_ = 0;
    int blockCount_ = 1; // the document's blocks at the last change, as Qt's layout counts them
};

} // namespace platform
