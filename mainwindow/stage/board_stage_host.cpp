/*
 * Connects the stage editor to the widgets around the board. BoardStageHost owns the text entry
 * box over the board, reads the drawing tools' check boxes, calls the property-pane hooks and
 * forwards messages and canvas sizes through optional callbacks. ConnectStageEditing routes the
 * board's mouse and key events and the text box's keys into the stage editing functions.
 * TextEntryBox lets Qt lay out and edit the text with a transparent palette and draws the glyphs
 * itself in its own ink. Attach must run before the text box calls; until then they do nothing.
 */
#include "mainwindow/stage/board_stage_host.h"

#include "mainwindow/modifier_keys.h"
#include "mainwindow/panels/tool_settings.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage/stage_editor.h"
#include "mainwindow/stage/text_box_font.h"
#include "mainwindow/stage/text_box_layout.h"
#include "mainwindow/stage/text_tool.h"
#include "mainwindow/stage_widget.h"
#include "platform/gdiplus/synthetic_bold.h"
#include "platform/text/gbk.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// A missing box counts as unchecked.
bool Checked(const QCheckBox* box) {
    return box != nullptr && box->isChecked();
}

} // namespace

// Each hook may be empty; every caller tests it before use.
BoardStageHost::BoardStageHost(PropertyBoxHooks property) : property_(std::move(property)) {}

TextEntryBox::TextEntryBox(QWidget* parent)
    : PastingPlainTextEdit(parent, [](QTextDocument* document, const QWidget* viewport) {
          // The layout is installed for this box's document, so SetTextLook can later find it and
          // give it the stage's wrapping rules.
          return new TextBoxLayout(document, viewport);
      }) {
    // Lines wrap at the width the stage wraps them at: a scroll bar would narrow them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Called now so the palette turns transparent from the start, with the palette's text colour
    // as the first ink.
    SetInk(palette().color(QPalette::Text));
}

void TextEntryBox::SetTextLook(const QFont& font, const platform::TextFormatOptions& format, double left) {
    setFont(font);
    // Only a TextBoxLayout takes the rules; the widget font is set in any case.
    if (auto* lines = qobject_cast<TextBoxLayout*>(document()->documentLayout())) {
        lines->SetRules(font, format, left);
    }
    viewport()->update();
}

void TextEntryBox::SetInk(const QColor& ink) {
    ink_ = ink;
    // Qt lays out, selects and places the cursor; the text it would draw stays see-through.
    QPalette see = palette();
    see.setColor(QPalette::Text, Qt::transparent);
    see.setColor(QPalette::HighlightedText, Qt::transparent);
    setPalette(see);
    viewport()->update();
}

// The base class paints the background, the selection and the cursor with transparent text. The
// glyph runs of each line that reaches the painted rectangle are then drawn over them in ink,
// offset by their block's top-left corner.
void TextEntryBox::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(ink_);
    const QPointF offset = contentOffset();
    const QRect shown = event->rect();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF area = blockBoundingGeometry(block).translated(offset);
        // Blocks run top to bottom, so the first block below the painted area ends the loop.
        if (area.top() > shown.bottom()) {
            break;
        }
        const QTextLayout* layout = block.layout();
        if (!block.isVisible() || layout == nullptr) {
            continue;
        }
        // Only the lines in the part being painted: a long paste makes thousands.
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF box = line.rect().translated(area.topLeft());
            const double reach = line.height(); // glyphs may stand out of their line
            // A 20-pixel line spanning 100 to 120 is skipped only when the painted area starts
            // below 140.
            if (box.bottom() + reach < shown.top()) {
                continue;
            }
            if (box.top() - reach > shown.bottom()) {
                break;
            }
            for (const QGlyphRun& run : line.glyphRuns()) {
                platform::DrawGlyphRun(painter, run, area.topLeft());
            }
        }
    }
}

void TextEntryBox::keyPressEvent(QKeyEvent* event) {
    // A filter returning false swallows the key; with no filter, or a true result, the edit
    // handles it.
    if (KeyFilter && !KeyFilter(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BoardStageHost::Attach(QWidget* board, const DrawingToolsPanel* tools) {
    board_ = board;
    tools_ = tools;
    textBox_ = new TextEntryBox(board);
    textBox_->setFrameShape(QFrame::NoFrame);
    // The box starts hidden and frameless; OpenTextBox places and shows it.
    textBox_->hide();
}

bool BoardStageHost::TextBoxVisible() const {
    // Tested against the board, so the box counts as shown even while the board itself is hidden.
    return textBox_ != nullptr && textBox_->isVisibleTo(board_);
}

void BoardStageHost::HideTextBox() {
    if (textBox_ != nullptr) {
        textBox_->hide();
    }
}

void BoardStageHost::OpenTextBox(int x, int y, int width, int height) {
    if (textBox_ == nullptr) {
        return;
    }
    // A height of 0 or less becomes 1.
    textBox_->setGeometry(x, y, width, std::max(height, 1));
    textBox_->show();
    textBox_->setFocus();
}

void BoardStageHost::FocusTextBox() {
    if (textBox_ != nullptr) {
        textBox_->setFocus();
    }
}

void BoardStageHost::SetTextBoxFont(const QString& family) {
    boxFace_ = family;
    ShowBoxFont();
}

void BoardStageHost::ShowTypingLook(const TypingBoxLook& look) {
    if (textBox_ == nullptr) {
        return;
    }
    if (look.TextColour) {
        const int c = *look.TextColour; // window form 0x00BBGGRR
        // Red is taken from the low byte and blue from the third.
        textBox_->SetInk(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
    if (look.Bold) {
        boxBold_ = *look.Bold;
    }
    if (look.Italic) {
        boxItalic_ = *look.Italic;
    }
    // A size of 0 or less is ignored and the previous size stays.
    if (look.FontPixels && *look.FontPixels > 0) {
        boxPixels_ = *look.FontPixels;
    }
    // The font is rebuilt after every look change, even when only the colour changed.
    ShowBoxFont();
    // Focus is taken only when the box is shown, so a style change made while no text is typed
    // leaves focus where it was.
    if (look.TakeFocus && TextBoxVisible()) {
        FocusTextBox();
    }
}

void BoardStageHost::ShowBoxFont() {
    if (textBox_ != nullptr) {
        // Until a positive size has been taken, the box keeps the pixel size of its current font.
        const int pixels = boxPixels_ > 0 ? boxPixels_ : QFontInfo(textBox_->font()).pixelSize();
        // The box lies over the box dragged on the stage; the placed text's layout rectangle
        // begins a little left of it.
        textBox_->SetTextLook(TextBoxFont(boxFace_, boxBold_, boxItalic_, pixels), TextBoxFormat(boxFace_),
                              -kPlacedTextShift);
    }
}

std::string BoardStageHost::TextBoxText() const {
    // The text is handed over in GBK, as the stage editor reads it.
    return textBox_ != nullptr ? platform::QStringToGbk(textBox_->toPlainText()) : std::string();
}

void BoardStageHost::ClearTextBox() {
    if (textBox_ != nullptr) {
        textBox_->clear();
    }
}

// Arguments are deltas added to each edge. Box (10, 20, 100, 30) with (-5, 0, 5, 0) becomes (5,
// 20, 105, 30): the left edge moves out and the right edge stays. Width and height stay at least
// 1.
void BoardStageHost::MoveTextBoxEdges(int left, int top, int width, int height) {
    if (textBox_ != nullptr) {
        const QRect r = textBox_->geometry();
        textBox_->setGeometry(r.x() + left, r.y() + top, std::max(r.width() + width, 1),
                              std::max(r.height() + height, 1));
    }
}

void BoardStageHost::ShowCanvasSize(int width, int height) {
    if (CanvasSizeShown) {
        CanvasSizeShown(width, height);
    }
}

void BoardStageHost::ShowMessage(const QString& text) {
    if (MessageShown) {
        MessageShown(text);
    }
}

bool BoardStageHost::EditMenuOffered() const {
    // A missing EditMenuAllowed check allows the menu; the menu and the board must both exist.
    return EditMenu != nullptr && board_ != nullptr && (!EditMenuAllowed || EditMenuAllowed());
}

void BoardStageHost::OpenEditMenu(int x, int y) {
    if (EditMenuOffered()) {
        EditMenu->exec(board_->mapToGlobal(QPoint(x, y)));
    }
}

void BoardStageHost::SetStagePointer(int code) {
    if (board_ != nullptr) {
        board_->setCursor(CursorShapeOf(code));
    }
}

bool BoardStageHost::ExtendToLastFrame() const {
    return tools_ != nullptr && Checked(tools_->ExtendBox());
}

bool BoardStageHost::PropertyBoxVisible() const {
    // An empty hook counts as not visible.
    return property_.Visible && property_.Visible();
}

void BoardStageHost::HidePropertyBox() {
    if (property_.Hide) {
        property_.Hide();
    }
}

void BoardStageHost::RefreshPropertyPanel() {
    if (property_.Refresh) {
        property_.Refresh();
    }
}

bool BoardStageHost::AutoTraceChecked() const {
    return tools_ != nullptr && Checked(tools_->AutoTraceBox());
}

bool BoardStageHost::TraceColourChecked() const {
    return tools_ != nullptr && Checked(tools_->TraceColourBox());
}

void ConnectStageEditing(StageWidget& board, DesignerState& state, StageEditState& edit,
                         BoardStageHost& host) {
    if (host.TextBox() != nullptr) {
        // The lambdas capture state, edit and host by reference, so these must outlive the board
        // and the text box.
        host.TextBox()->KeyFilter = [&](int key, Qt::KeyboardModifiers modifiers) {
            // Return and Enter both reach the editor as kEnterKey.
            const int code = key == Qt::Key_Return || key == Qt::Key_Enter ? kEnterKey : key;
            StageContext c{state, edit, host};
            return TextEntryKeyDown(c, code, ModifierKeys(modifiers));
        };
    }
    // The board is the connection context, so the connections end with it. Only left and right
    // presses are routed.
    QObject::connect(&board, &StageWidget::mousePressed, &board,
                     [&](int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                         if (button == Qt::LeftButton) {
                             StageMouseDown(state, edit, host, x, y, ModifierKeys(modifiers));
                         } else if (button == Qt::RightButton) {
                             StageRightButtonDown(state, edit, host, x, y, ModifierKeys(modifiers));
                         }
                     });
    QObject::connect(&board, &StageWidget::mouseMoved, &board,
                     [&](int x, int y, Qt::MouseButtons, Qt::KeyboardModifiers modifiers) {
                         StageMouseMove(state, edit, host, x, y, ModifierKeys(modifiers));
                     });
    QObject::connect(&board, &StageWidget::mouseReleased, &board,
                     [&](int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                         // Only the left release reaches the editor; right-button editing acts on
                         // the press alone.
                         if (button == Qt::LeftButton) {
                             StageMouseUp(state, edit, host, x, y, ModifierKeys(modifiers));
                         }
                     });
    board.KeyFilter = [&](int key, Qt::KeyboardModifiers modifiers) {
        const int code = key == Qt::Key_Return || key == Qt::Key_Enter ? kEnterKey : key;
        return StageKeyDown(state, edit, host, code, ModifierKeys(modifiers));
    };
}
