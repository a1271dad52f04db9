#pragma once
// InstructionsWindow "使用说明": the instructions text in one multi-line box. Not modal; edits to
// the text are not kept anywhere.

#include <QWidget>

class QPlainTextEdit;

class InstructionsWindow : public QWidget {
    Q_OBJECT
public:
    explicit InstructionsWindow(QWidget* parent = nullptr);

    void InstructionsWindowCreated();
    QPlainTextEdit* TextBox() const { return text_; }

private:
    QPlainTextEdit* text_ = nullptr; // 编辑框1
};
