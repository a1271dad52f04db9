#include "mainwindow/dialogs/instructions_window.h"

#include "document/program/text_unscrambler.h"
#include "platform/text/gbk.h"
#include "platform/ui/pasting_text_edit.h"

#include <QVBoxLayout>

InstructionsWindow::InstructionsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("使用说明"));
    // Laid out rather than fixed: on a small screen the window shrinks and its text scrolls.
    resize(598, 548);
    text_ = new platform::PastingPlainTextEdit(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    InstructionsWindowCreated();
}

void InstructionsWindow::InstructionsWindowCreated() {
    // The stored text breaks its lines with CR LF; the box wants one break per line.
    QString text = platform::GbkToQString(StoredTextValue(StoredText::Instructions));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_->setPlainText(text);
}
