/*
 * Implements a one-line text box that keeps the whole text in text_ but lays out only the stretch
 * it shows, starting at shownFrom_. LayOutShown builds that stretch as a Shown layout, and
 * painting, the cursor's rectangle and mouse hits all read positions from it. Every edit and move
 * ends in Changed, which restarts the blink, lets KeepCursorShown move shownFrom_, repaints and
 * tells the input method. Edits go through Replace, which records Change steps in undo_ that
 * TakeBack moves between undo_ and redo_. Steps by letters or words come from Step, which lays out
 * only a bounded window about the position.
 */
#include "platform/ui/long_line_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>

namespace platform {
namespace {

// A line edit's room between its frame and its text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1; // in the size hint
// The text laid out first to fill the box, doubled while it does not.
constexpr qsizetype kFirstPart = 64;
// How far about a position its letters and words are looked for.
constexpr qsizetype kLetterReach = 32;
// A step by words never goes farther than this, since Step lays out only this much on either side
// of the position.
constexpr qsizetype kWordReach = 256;
// The text an input method is told about on either side of the cursor.
constexpr qsizetype kSurrounding = 512;

// As a line edit shows them: line breaks and other control characters but the tab as spaces.
QString AsShown(QString text) {
    // Each UTF-16 unit is replaced one for one, so a position in the laid-out part is the same
    // offset as in the text.
    for (QChar& c : text) {
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

// A part [from, to) of `text` widened so that it splits no surrogate pair.
std::pair<qsizetype, qsizetype> WholePart(const QString& text, qsizetype from, qsizetype to) {
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::clamp<qsizetype>(to, from, text.size());
    // Example: in "a", high, low, "b" (size 4), from 2 lands on the low half and becomes 1; to 2
    // follows the high half and becomes 3.
    if (from > 0 && text[from].isLowSurrogate()) {
        --from;
    }
    if (to < text.size() && to > 0 && text[to - 1].isHighSurrogate()) {
        ++to;
    }
    return {from, to};
}

// No line width is set, so the whole part goes on one line of its natural width; the cache keeps
// the shaping for the later cursorToX, xToCursor and draw calls.
void LayOutOneLine(QTextLayout& layout) {
    layout.setCacheEnabled(true);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

// The same frame option feeds the size hints, the contents rectangle and the painting, so the
// three agree on the frame.
QStyleOptionFrame PanelOption(const QWidget* box) {
    QStyleOptionFrame panel;
    panel.initFrom(box);
    panel.rect = box->rect();
    panel.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, box);
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    panel.features = QStyleOptionFrame::None;
    return panel;
}

} // namespace

// Holds one laid-out stretch of the text; `from` and `length` tie its positions back to text_.
struct LongLineEdit::Shown {
    QTextLayout layout;
    qsizetype from = 0;
    qsizetype length = 0;     // characters of the text laid out from `from`
    qsizetype preeditAt = -1; // where the composed text lies in the layout, -1 when it does not

    // The place in the layout of the text's position `at`, with the composed text before it.
    int InLayout(qsizetype at) const {
        // Example: from 100, preeditAt 5 and two composed characters: position 107 maps to 9,
        // while 105 stays 5, at the start of the composed text.
        const qsizetype inside = at - from;
        return static_cast<int>(
            preeditAt >= 0 && inside > preeditAt ? inside + layout.preeditAreaText().size() : inside);
    }
};

// Strong focus takes both tab and click focus; without WA_InputMethodEnabled no input method
// events would arrive.
LongLineEdit::LongLineEdit(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_MacShowFocusRect);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

LongLineEdit::~LongLineEdit() = default;

// Old undo steps hold positions in the old text, so both stacks are dropped; shownFrom_ goes to 0
// and Changed then scrolls so the cursor at the end shows.
void LongLineEdit::setText(const QString& text) {
    text_ = text;
    cursor_ = anchor_ = text_.size();
    shownFrom_ = 0;
    preedit_.clear();
    undo_.clear();
    redo_.clear();
    typing_ = false;
    Changed();
}

void LongLineEdit::selectAll() {
    anchor_ = 0;
    cursor_ = text_.size();
    Changed();
}

// Works whichever side of the cursor the anchor lies.
QString LongLineEdit::selectedText() const {
    const qsizetype from = std::min(cursor_, anchor_);
    return text_.mid(from, std::max(cursor_, anchor_) - from);
}

// Room for 17 widths of 'x' and a line at least 14 pixels high plus margins; the style then adds
// its frame.
QSize LongLineEdit::sizeHint() const {
    const QFontMetrics metrics(font());
    const int height = std::max(metrics.height(), 14) + 2 * kVerticalMargin;
    const int width = metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * kHorizontalMargin;
    const QStyleOptionFrame panel = PanelOption(this);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, QSize(width, height), this);
}

QSize LongLineEdit::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    const QStyleOptionFrame panel = PanelOption(this);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &panel,
                                     QSize(metrics.maxWidth(), metrics.height() + 2 * kVerticalMargin), this);
}

QRect LongLineEdit::ContentsRect() const {
    const QStyleOptionFrame panel = PanelOption(this);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

QRect LongLineEdit::TextRect() const {
    // Where a line edit puts its line: centred in its contents, one font height high.
    const QRect contents = ContentsRect();
    const int height = QFontMetrics(font()).height();
    return {contents.x() + kHorizontalMargin, contents.y() + (contents.height() - height + 1) / 2,
            contents.width() - 2 * kHorizontalMargin, height};
}

// Starts with 64 characters and doubles (128, 256, ...) until the line is wider than the box or
// the text's end is reached, so the cost follows what shows. Each pass lays the part out anew and
// counts it into laidOut_. The composed text is placed only when the cursor falls inside the part.
std::unique_ptr<LongLineEdit::Shown> LongLineEdit::LayOutShown() const {
    auto shown = std::make_unique<Shown>();
    shown->from = shownFrom_;
    const int width = TextRect().width();
    for (qsizetype part = kFirstPart;; part *= 2) {
        const auto [from, to] = WholePart(text_, shownFrom_, shownFrom_ + part);
        shown->layout.clearLayout();
        shown->layout.setText(AsShown(text_.mid(from, to - from)));
        shown->layout.setFont(font());
        shown->preeditAt = -1;
        if (!preedit_.isEmpty() && cursor_ >= from && cursor_ <= to) {
            shown->preeditAt = cursor_ - from;
            shown->layout.setPreeditArea(static_cast<int>(shown->preeditAt), preedit_);
        }
        LayOutOneLine(shown->layout);
        laidOut_ += to - from;
        shown->length = to - from;
        if (to >= text_.size() || shown->layout.lineAt(0).naturalTextWidth() > width) {
            return shown;
        }
    }
}

// Lays out the text that ends at `end`, widening leftward by doubling until it is wider than the
// box or reaches the start.
qsizetype LongLineEdit::FirstShownEndingAt(qsizetype end) const {
    const int width = TextRect().width();
    // With nothing before `end`, or a box of no width, the answer is `end` itself, at least 0.
    if (end <= 0 || width <= 0) {
        return std::max<qsizetype>(end, 0);
    }
    for (qsizetype part = kFirstPart;; part *= 2) {
        const qsizetype from = WholePart(text_, end - part, end).first;
        QTextLayout layout(AsShown(text_.mid(from, end - from)), font());
        LayOutOneLine(layout);
        laidOut_ += end - from;
        const QTextLine line = layout.lineAt(0);
        const qreal over = line.naturalTextWidth() - width;
        if (over <= 0) {
            if (from == 0) {
                return 0;
            }
            // The whole part fits, so a wider one is tried, unless the part already starts at 0.
            continue;
        }
        // Example: natural width 350 in a box of 300 gives over 50; the boundary nearest 50 pixels
        // is taken, moved one cursor position on if it lies left of 50, so the rest fits in 300
        // pixels.
        int first = line.xToCursor(over, QTextLine::CursorBetweenCharacters);
        if (line.cursorToX(first) < over) {
            first = layout.nextCursorPosition(first);
        }
        return from + first;
    }
}

// A cursor left of the shown part becomes the first character shown. A cursor past the laid-out
// part, or drawn beyond the box's width, is put at the right edge instead.
void LongLineEdit::KeepCursorShown() {
    const int width = TextRect().width();
    if (cursor_ < shownFrom_) {
        shownFrom_ = cursor_;
    } else {
        const std::unique_ptr<Shown> shown = LayOutShown();
        if (cursor_ > shownFrom_ + shown->length ||
            shown->layout.lineAt(0).cursorToX(shown->InLayout(cursor_) +
                                              (shown->preeditAt >= 0 ? preedit_.size() : 0)) > width) {
            shownFrom_ = FirstShownEndingAt(cursor_);
        }
    }
    // Once text lies left of the box, this pass pulls shownFrom_ back when the shown part reaches
    // the end yet leaves room on the right. Taking the minimum means the pull only moves left.
    if (shownFrom_ > 0) {
        // No room left after the end while text lies left of the box.
        const std::unique_ptr<Shown> shown = LayOutShown();
        if (shownFrom_ + shown->length >= text_.size() &&
            shown->layout.lineAt(0).naturalTextWidth() < width) {
            shownFrom_ = std::min(shownFrom_, FirstShownEndingAt(text_.size()));
        }
    }
}

// The result is one pixel wide and the line's height, placed at the start of any composed text;
// the input method receives it through ImCursorRectangle.
QRect LongLineEdit::CursorRect() const {
    const QRect box = TextRect();
    const std::unique_ptr<Shown> shown = LayOutShown();
    if (cursor_ < shownFrom_ || cursor_ > shownFrom_ + shown->length) {
        return {};
    }
    const int x = box.x() + qRound(shown->layout.lineAt(0).cursorToX(shown->InLayout(cursor_)));
    return {x, box.y(), 1, box.height()};
}

qsizetype LongLineEdit::PositionAt(int x) const {
    const QRect box = TextRect();
    // Left of the box while text is hidden there, the answer is one letter before the first shown,
    // so each drag event past the edge scrolls by a letter.
    if (x < box.left() && shownFrom_ > 0) {
        return Step(shownFrom_, false, false);
    }
    const std::unique_ptr<Shown> shown = LayOutShown();
    const int at = shown->layout.lineAt(0).xToCursor(x - box.x());
    qsizetype inside = at;
    // A hit inside the composed text counts as its start. Example: preeditAt 3 with two composed
    // characters: layout position 4 gives 3, and 6 gives 4.
    if (shown->preeditAt >= 0 && inside > shown->preeditAt) {
        inside = std::max<qsizetype>(shown->preeditAt, inside - preedit_.size());
    }
    // Right of the box, the answer is one letter past the position under the edge, so a drag
    // scrolls rightward.
    if (x > box.right() && shownFrom_ + inside < text_.size()) {
        return Step(shownFrom_ + inside, true, false);
    }
    return std::min(shownFrom_ + inside, text_.size());
}

// Example: a letter step from 1000 lays out characters 968 to 1032 and asks the layout for the
// next or previous boundary from 32, so combined letters and words are stepped whole.
qsizetype LongLineEdit::Step(qsizetype position, bool forward, bool words) const {
    const qsizetype reach = words ? kWordReach : kLetterReach;
    const auto [from, to] = WholePart(text_, position - reach, position + reach);
    const QTextLayout layout(text_.mid(from, to - from), font());
    const auto mode = words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    const int inside = static_cast<int>(position - from);
    return from +
           (forward ? layout.nextCursorPosition(inside, mode) : layout.previousCursorPosition(inside, mode));
}

// The blink restarts only while it runs, which happens only with the focus, so the cursor stays
// lit a whole half-period after each change.
void LongLineEdit::Changed() {
    cursorOn_ = true;
    if (blink_.isActive()) {
        blink_.start(QGuiApplication::styleHints()->cursorFlashTime() / 2, this); // shown a whole beat
    }
    // The scroll is settled before update and updateMicroFocus, so the paint and the input method
    // both see the new shownFrom_.
    KeepCursorShown();
    update();
    updateMicroFocus();
}

// Clearing typing_ means a letter typed after a move starts a new undo step.
void LongLineEdit::MoveTo(qsizetype position, bool select) {
    cursor_ = std::clamp<qsizetype>(position, 0, text_.size());
    if (!select) {
        anchor_ = cursor_;
    }
    typing_ = false;
    Changed();
}

void LongLineEdit::Replace(const QString& inserted, bool typed) {
    const qsizetype from = std::min(cursor_, anchor_);
    const qsizetype to = std::max(cursor_, anchor_);
    // Nothing changes and no step is recorded: for example, Backspace at position 0 leaves the
    // anchor on the cursor.
    if (from == to && inserted.isEmpty()) {
        return;
    }
    // Example: "a" typed at 5 leaves the step {5, "", "a"}; "b" typed at 6 meets 5 + 1 == 6, so
    // the step becomes "ab" and one undo takes both.
    const bool joins = typed && typing_ && from == to && !undo_.empty() && undo_.back().removed.isEmpty() &&
                       undo_.back().at + undo_.back().inserted.size() == from;
    if (joins) {
        undo_.back().inserted += inserted;
    } else {
        undo_.push_back(Change{from, text_.mid(from, to - from), inserted});
    }
    // Any new edit drops the steps that could be redone.
    redo_.clear();
    text_.replace(from, to - from, inserted);
    cursor_ = anchor_ = from + inserted.size();
    typing_ = typed;
    Changed();
}

// Example: the step {at 5, removed "xy", inserted "abc"} puts "xy" back over characters 5 to 8 and
// leaves the cursor at 7. It then goes to `to` as {5, "abc", "xy"}, which undoes this undo.
void LongLineEdit::TakeBack(std::vector<Change>& from, std::vector<Change>& to) {
    if (from.empty()) {
        return;
    }
    Change step = std::move(from.back());
    from.pop_back();
    text_.replace(step.at, step.inserted.size(), step.removed);
    cursor_ = anchor_ = step.at + step.removed.size();
    std::swap(step.removed, step.inserted);
    to.push_back(std::move(step));
    typing_ = false;
    Changed();
}

void LongLineEdit::Copy() const {
    if (HasSelection()) {
        QGuiApplication::clipboard()->setText(selectedText());
    }
}

void LongLineEdit::Paste() {
    const QString pasted = QGuiApplication::clipboard()->text();
    // An empty clipboard still replaces a selection, removing it.
    if (!pasted.isEmpty() || HasSelection()) {
        Replace(pasted);
    }
}

// Accepting a ShortcutOverride makes Qt deliver the key as a key press here, not fire a window
// shortcut bound to it.
bool LongLineEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys the box edits with are its own while it has the focus, not the window's.
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool plain = modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier;
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) ||
            key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Undo) ||
            key->matches(QKeySequence::Redo) || key->matches(QKeySequence::SelectAll) ||
            key->matches(QKeySequence::MoveToNextWord) || key->matches(QKeySequence::MoveToPreviousWord) ||
            key->matches(QKeySequence::SelectNextWord) || key->matches(QKeySequence::SelectPreviousWord) ||
            key->matches(QKeySequence::DeleteStartOfWord) || key->matches(QKeySequence::DeleteEndOfWord) ||
            (plain &&
             (key->key() < Qt::Key_Escape || key->key() == Qt::Key_Delete ||
              key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
              key->key() == Qt::Key_Left || key->key() == Qt::Key_Right))) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void LongLineEdit::keyPressEvent(QKeyEvent* event) {
    // Any key but a typed letter ends the typing step; the saved value is restored only just
    // before a typed Replace, so consecutive letters join.
    const bool typing = typing_;
    typing_ = false;
    const auto is = [event](QKeySequence::StandardKey key) {
        return event->matches(key);
    };
    if (is(QKeySequence::Undo)) {
        TakeBack(undo_, redo_);
    } else if (is(QKeySequence::Redo)) {
        TakeBack(redo_, undo_);
    } else if (is(QKeySequence::Copy)) {
        Copy();
    } else if (is(QKeySequence::Cut)) {
        Copy();
        Replace(QString());
    } else if (is(QKeySequence::Paste)) {
        Paste();
    } else if (is(QKeySequence::SelectAll)) {
        selectAll();
    } else if (is(QKeySequence::MoveToNextChar) || is(QKeySequence::SelectNextChar)) {
        MoveTo(Step(cursor_, true, false), is(QKeySequence::SelectNextChar));
    } else if (is(QKeySequence::MoveToPreviousChar) || is(QKeySequence::SelectPreviousChar)) {
        MoveTo(Step(cursor_, false, false), is(QKeySequence::SelectPreviousChar));
    } else if (is(QKeySequence::MoveToNextWord) || is(QKeySequence::SelectNextWord)) {
        MoveTo(Step(cursor_, true, true), is(QKeySequence::SelectNextWord));
    } else if (is(QKeySequence::MoveToPreviousWord) || is(QKeySequence::SelectPreviousWord)) {
        MoveTo(Step(cursor_, false, true), is(QKeySequence::SelectPreviousWord));
    } else if (is(QKeySequence::MoveToStartOfLine) || is(QKeySequence::MoveToStartOfBlock) ||
               is(QKeySequence::MoveToStartOfDocument)) {
        MoveTo(0, false);
    } else if (is(QKeySequence::SelectStartOfLine) || is(QKeySequence::SelectStartOfBlock) ||
               is(QKeySequence::SelectStartOfDocument)) {
        MoveTo(0, true);
    } else if (is(QKeySequence::MoveToEndOfLine) || is(QKeySequence::MoveToEndOfBlock) ||
               is(QKeySequence::MoveToEndOfDocument)) {
        MoveTo(text_.size(), false);
    } else if (is(QKeySequence::SelectEndOfLine) || is(QKeySequence::SelectEndOfBlock) ||
               is(QKeySequence::SelectEndOfDocument)) {
        MoveTo(text_.size(), true);
    } else if (is(QKeySequence::DeleteStartOfWord) || is(QKeySequence::DeleteEndOfWord)) {
        // With no selection, the anchor goes to the word boundary, so Replace removes the text
        // between it and the cursor.
        if (!HasSelection()) {
            anchor_ = Step(cursor_, is(QKeySequence::DeleteEndOfWord), true);
        }
        Replace(QString());
    } else if (is(QKeySequence::Delete) || event->key() == Qt::Key_Backspace) {
        if (!HasSelection()) {
            // Delete takes the letter after the cursor whole; Backspace one character, so that
            // a letter and its marks are taken back one by one as they were typed.
            const bool back = event->key() == Qt::Key_Backspace;
            // Backspace after a surrogate pair removes both halves, never leaving half a pair
            // behind.
            const bool pair = back && cursor_ > 1 && text_[cursor_ - 1].isLowSurrogate() &&
                              text_[cursor_ - 2].isHighSurrogate();
            anchor_ = back ? std::max<qsizetype>(cursor_ - (pair ? 2 : 1), 0) : Step(cursor_, true, false);
        }
        Replace(QString());
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Ignored so that the parent widget, such as a dialog, receives Return and Enter.
        event->ignore();
    } else {
        const QString typed = event->text();
        // Unhandled Control or Meta combinations are ignored and pass up. Checking the first
        // character with isPrint keeps control text, such as a tab, out.
        const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
        if (!command && !typed.isEmpty() && typed.front().isPrint()) {
            typing_ = typing;
            Replace(typed, true);
        } else {
            event->ignore();
        }
    }
}

void LongLineEdit::mousePressEvent(QMouseEvent* event) {
    const int x = qRound(event->position().x());
    if (event->button() == Qt::LeftButton) {
        // A Shift-click extends the selection from the anchor.
        MoveTo(PositionAt(x), (event->modifiers() & Qt::ShiftModifier) != 0);
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        MoveTo(PositionAt(x), false);
        const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!pasted.isEmpty()) {
            Replace(pasted);
        }
    } else {
        event->ignore();
    }
}

void LongLineEdit::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) != 0) {
        // Dragging past either edge relies on PositionAt's stepping to scroll.
        MoveTo(PositionAt(qRound(event->position().x())), true);
    }
}

void LongLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && HasSelection() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        // Releasing after a selection copies it to the selection clipboard for middle-button
        // pasting.
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    }
}

void LongLineEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // Focus reached by keyboard selects all; a click leaves the selection to mousePressEvent.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
        selectAll();
    }
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // A flash time of 0 means no blinking, and the cursor stays lit.
    if (flash > 0) {
        blink_.start(flash / 2, this);
    }
    cursorOn_ = true;
    update();
    QWidget::focusInEvent(event);
}

void LongLineEdit::focusOutEvent(QFocusEvent* event) {
    blink_.stop();
    const Qt::FocusReason reason = event->reason();
    // Focus lost to another window or to a popup, such as this box's context menu, keeps the
    // selection for when focus returns.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        anchor_ = cursor_;
    }
    update();
    QWidget::focusOutEvent(event);
}

void LongLineEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        cursorOn_ = !cursorOn_;
        update();
        return;
    }
    QWidget::timerEvent(event);
}

void LongLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    // The replacement is given relative to the cursor and is selected so that Replace swaps it for
    // the commit string. Example: cursor 10, start -2, length 2 selects 8 to 10.
    if (event->replacementLength() > 0 || event->replacementStart() != 0) {
        anchor_ = std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, text_.size());
        cursor_ = std::clamp<qsizetype>(anchor_ + event->replacementLength(), 0, text_.size());
    }
    // preedit_ is set before Replace or Changed, so the layout and paint they lead to include the
    // new composition.
    preedit_ = event->preeditString();
    if (!event->commitString().isEmpty() || HasSelection()) {
        Replace(event->commitString());
    } else {
        Changed();
    }
    event->accept();
}

QVariant LongLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Positions are given relative to `around`, at most kSurrounding before the cursor, so the
    // input method sees about 1024 characters at most. Example: cursor 2000 gives around 1488,
    // cursor position 512 and surrounding text 1488 to 2512.
    const qsizetype around = WholePart(text_, cursor_ - kSurrounding, cursor_).first;
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
        return CursorRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return static_cast<int>(cursor_ - around);
    case Qt::ImAnchorPosition:
        // The anchor is clamped into that window, even when the selection reaches farther.
        return static_cast<int>(std::clamp<qsizetype>(anchor_ - around, 0, 2 * kSurrounding));
    case Qt::ImSurroundingText:
        return text_.mid(around, WholePart(text_, around, cursor_ + kSurrounding).second - around);
    case Qt::ImCurrentSelection:
        return selectedText();
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void LongLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const auto add = [&](const char* name, bool enabled, auto act) {
        // The labels are looked up in QLineEdit's translation context, so Qt's own translations of
        // a line edit's menu apply.
        QAction* action = menu.addAction(QCoreApplication::translate("QLineEdit", name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, act);
    };
    const bool selection = HasSelection();
    add("&Undo", !undo_.empty(), [this] { TakeBack(undo_, redo_); });
    add("&Redo", !redo_.empty(), [this] { TakeBack(redo_, undo_); });
    menu.addSeparator();
    add("Cu&t", selection, [this] {
        Copy();
        Replace(QString());
    });
    add("&Copy", selection, [this] { Copy(); });
    add("&Paste", !QGuiApplication::clipboard()->text().isEmpty(), [this] { Paste(); });
    add("Delete", selection, [this] { Replace(QString()); });
    menu.addSeparator();
    add("Select All", !text_.isEmpty(), [this] { selectAll(); });
    // exec runs the menu modally; actions are connected with `this` as context, so they run only
    // while the box lives.
    menu.exec(event->globalPos());
}

void LongLineEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QStyleOptionFrame panel = PanelOption(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = ContentsRect();
    // Clipping to the contents keeps a part laid out wider than the box inside its frame.
    painter.setClipRect(contents);
    const std::unique_ptr<Shown> shown = LayOutShown();
    const QPointF at = TextRect().topLeft();
    QList<QTextLayout::FormatRange> formats;
    // While text is composed it is underlined and the selection is not shown.
    if (shown->preeditAt >= 0) {
        QTextLayout::FormatRange composed;
        composed.start = static_cast<int>(shown->preeditAt);
        composed.length = static_cast<int>(preedit_.size());
        composed.format.setFontUnderline(true);
        formats.push_back(composed);
    } else if (HasSelection()) {
        // The selection is clamped to the shown part; its offsets from shownFrom_ are layout
        // positions because AsShown keeps lengths and nothing is composed here.
        const qsizetype from = std::clamp(std::min(cursor_, anchor_), shownFrom_, shownFrom_ + shown->length);
        const qsizetype to = std::clamp(std::max(cursor_, anchor_), shownFrom_, shownFrom_ + shown->length);
        if (from < to) {
            QTextLayout::FormatRange selected;
            selected.start = static_cast<int>(from - shownFrom_);
            selected.length = static_cast<int>(to - from);
            selected.format.setBackground(palette().brush(QPalette::Highlight));
            selected.format.setForeground(palette().brush(QPalette::HighlightedText));
            formats.push_back(selected);
        }
    }
    painter.setPen(palette().color(QPalette::Text));
    shown->layout.draw(&painter, at, formats, contents);
    // The cursor draws only with the focus, in the blink's lit phase and within the shown part,
    // after any composed text.
    if (hasFocus() && cursorOn_ && cursor_ >= shownFrom_ && cursor_ <= shownFrom_ + shown->length) {
        const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
        shown->layout.drawCursor(
            &painter, at, shown->InLayout(cursor_) + (shown->preeditAt >= 0 ? int(preedit_.size()) : 0),
            width);
    }
}

} // namespace platform
