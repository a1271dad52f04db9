// Long pastes into the designer's text boxes, and a key typed into one. The boxes: the stage's
// in-place text box (13 px 宋体, its padding no whole pixel, in a 200 × 100 box) and the plain box
// of 使用说明; the update notes are set rather than pasted (the box is read only). The texts
// (first argument): 0 words and spaces in one paragraph, 1 the same in lines of 80 characters,
// 2 one letter repeated (no break anywhere), 3 Chinese without spaces; the second argument is
// the length in characters. A paste is timed from Ctrl+V, with the text on the clipboard, until
// the box has been shown again (its events handled). What the stage then draws, the text placed
// as an element, is laid out as the renderer lays it out.
#include "mainwindow/dialogs/instructions_window.h"
#include "mainwindow/stage/board_stage_host.h"
#include "mainwindow/stage/text_box_font.h"
#include "mainwindow/stage/text_tool.h"
#include "mainwindow/update/auto_update_window.h"
#include "platform/gdiplus/text_layout.h"
#include "platform/ui/long_line_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <limits>
#include <memory>

namespace {

QString Text(int kind, int length) {
    QString part;
    switch (kind) {
    case 0:
        part = QStringLiteral("the quick brown fox jumps over the lazy dog ");
        break;
    case 1:
        part = QStringLiteral("the quick brown fox jumps over the lazy dog, again and again and again.\n");
        break;
    case 2:
        part = QStringLiteral("x");
        break;
    default:
        part = QStringLiteral("汉字排版在文本框里换行，");
        break;
    }
    return part.repeated(length / part.size() + 1).left(length);
}

// The stage's text box over a board, as the main window opens it.
struct StageBox {
    StageBox() {
        board.resize(400, 300);
        box = new TextEntryBox(&board);
        box->setFrameShape(QFrame::NoFrame);
        box->setGeometry(30, 10, 200, 100);
        box->SetInk(Qt::black);
        box->SetTextLook(TextBoxFont(QStringLiteral("宋体"), false, false, 13),
                         TextBoxFormat(QStringLiteral("宋体")), -kPlacedTextShift);
        board.show();
        box->setFocus();
        QApplication::processEvents();
    }
    QWidget board;
    TextEntryBox* box = nullptr;
};

void Paste(benchmark::State& bench, QPlainTextEdit* box) {
    const QString text = Text(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
    QGuiApplication::clipboard()->setText(text);
    for (auto _ : bench) {
        bench.PauseTiming();
        box->clear();
        QApplication::processEvents();
        bench.ResumeTiming();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }
    if (box->toPlainText().size() != text.size()) {
        bench.SkipWithError("the box does not hold the pasted text");
    }
    box->clear();
    QGuiApplication::clipboard()->clear();
}

void PasteArguments(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < 4; ++kind) {
        for (const int length : {16384, 65536, 262144, 1048576}) {
            b->Args({kind, length});
        }
    }
    b->Unit(benchmark::kMillisecond)->Iterations(2);
}

void BM_PasteIntoStageTextBox(benchmark::State& bench) {
    StageBox stage;
    Paste(bench, stage.box);
}
BENCHMARK(BM_PasteIntoStageTextBox)->Apply(PasteArguments);

void BM_PasteIntoInstructions(benchmark::State& bench) {
    InstructionsWindow window;
    window.show();
    window.TextBox()->setFocus();
    QApplication::processEvents();
    Paste(bench, window.TextBox());
}
BENCHMARK(BM_PasteIntoInstructions)->Apply(PasteArguments);

void BM_ShowUpdateNotes(benchmark::State& bench) {
    const QString notes = Text(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
    for (auto _ : bench) {
        bench.PauseTiming();
        auto window = std::make_unique<AutoUpdateWindow>();
        window->show();
        QApplication::processEvents();
        bench.ResumeTiming();
        window->AutoUpdaterCreated(QStringLiteral("更新"), QStringLiteral("2.0"), notes);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ShowUpdateNotes)->Apply(PasteArguments);

// The placed text laid out as the renderer draws it, in the element's 200 × 100 box.
void BM_LayOutPlacedText(benchmark::State& bench) {
    const QString text = Text(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
    const QFont font = TextBoxFont(QStringLiteral("宋体"), false, false, 13);
    const platform::TextFormatOptions format = TextBoxFormat(QStringLiteral("宋体"));
    for (auto _ : bench) {
        benchmark::DoNotOptimize(platform::MeasureLaidOutText(text, font, QRectF(0, 0, 200, 100), format));
    }
}
BENCHMARK(BM_LayOutPlacedText)->Apply(PasteArguments);

// A key typed at the end of 300 characters of words in the stage's text box and taken back with
// Backspace, each shown.
void BM_TypeIntoStageTextBox(benchmark::State& bench) {
    StageBox stage;
    stage.box->setPlainText(Text(0, 300));
    stage.box->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    for (auto _ : bench) {
        QTest::keyClick(stage.box, Qt::Key_A);
        QApplication::processEvents();
        QTest::keyClick(stage.box, Qt::Key_Backspace);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TypeIntoStageTextBox)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A key typed at the end of a mebibyte in the stage's text box and taken back with Backspace,
// each shown: the paragraph is laid out again for each.
void BM_TypeIntoStageTextBoxHoldingAMebibyte(benchmark::State& bench) {
    StageBox stage;
    stage.box->setPlainText(Text(static_cast<int>(bench.range(0)), 1 << 20));
    stage.box->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    for (auto _ : bench) {
        QTest::keyClick(stage.box, Qt::Key_A);
        QApplication::processEvents();
        QTest::keyClick(stage.box, Qt::Key_Backspace);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TypeIntoStageTextBoxHoldingAMebibyte)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The property pane's 文本 box (120 × 18) holding a mebibyte: End, a key and Backspace, each
// shown. `/0` the box it has (LongLineEdit), `/1` the line edit it had before.
void BM_KeysInThePanesTextBox(benchmark::State& bench) {
    const QString text = Text(0, 1 << 20);
    std::unique_ptr<QWidget> box;
    if (bench.range(0) == 0) {
        auto edit = std::make_unique<platform::LongLineEdit>();
        edit->setText(text);
        box = std::move(edit);
    } else {
        auto edit = std::make_unique<QLineEdit>();
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setText(text);
        box = std::move(edit);
    }
    box->resize(120, 18);
    box->show();
    box->setFocus();
    QApplication::processEvents();
    for (auto _ : bench) {
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Q, Qt::Key_Backspace}) {
            QTest::keyClick(box.get(), key);
            QApplication::processEvents();
        }
    }
}
BENCHMARK(BM_KeysInThePanesTextBox)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
