// The window thread's longest pause while a large picture comes in by a door and is first shown,
// each door driven through the function its click calls, on the offscreen platform. Doors (the
// label): 0 设定背景图片 (浏览 then 确定 in the background window: an 8000 x 8000 BMP of 24 bits at
// its own size, then the stage's drawing tick), 1 新建元素's 添加单张 then 确定 (an 8000 x 6000 BMP,
// then the drawing tick), 2 打开草稿 from the main window's menu (a draft holding an 8000 x 6000 BMP
// of noise as an element, then the drawing tick), 3 the file chooser's preview as its row is made
// current, as a click does (an 8000 x 6000 PNG of a gradient: the chooser previews files of 16 MB
// or less), 4 保存草稿 from the main window's menu (a draft of three 8000 x 8000 BMPs of 24 bits as
// elements, written and packed), 5 the save the close asks for (是 at the close's question, then the
// same draft and file). A door whose work goes aside is waited for (up to a minute) until what it makes is
// there, the loop turning meanwhile.
// Counters: "window_ms" (the longest gap between two turns of the window's event loop from the
// click to the door's end, as a 10 ms timer sees them: under about 10 ms is no pause), "total_ms"
// (click to the door's end), "draw_ms" (the drawing tick after the door alone) and "done" (1 when the door
// made what it makes; the chooser also reports "preview_width"). One door per process:
// --benchmark_filter='Door/<n>/'.
#include "bench/support/designer_window.h"
#include "bench/support/pause_meter.h"
#include "document/draft/draft_files.h"
#include "mainwindow/dialogs/background_picture_window.h"
#include "mainwindow/filechooser/file_chooser_window.h"
#include "platform/files/whole_file.h"
#include "tests/document/doc_fixture.h"
#include "tools/new_element/new_element_window.h"

#include <QAction>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kDoors = 6;
constexpr const char* kDoorNames[kDoors] = {
    "background_8000x8000_bmp",      "new_element_add_single_8000x6000_bmp", "open_draft_8000x6000_bmp_noise",
    "chooser_preview_8000x6000_png", "save_draft_3x8000x8000_bmp",           "close_save_3x8000x8000_bmp"};

// The chooser previews files of at most 16 MB: an 8000 x 6000 PNG of a gradient (a few MB).
std::string GradientPng() {
    QImage image(8000, 6000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb(x / 32, y / 24, (x + y) / 56);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "PNG").write(image);
    return bytes.toStdString();
}

std::string Bmp(int width, int height, bool noise) {
    QImage image(width, height, QImage::Format_RGB32);
    if (noise) {
        std::mt19937 random(7);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                row[x] = 0xFF000000u | (random() & 0xFFFFFFu);
        }
    } else {
        image.fill(qRgb(40, 120, 200));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "BMP").write(image);
    return bytes.toStdString();
}

using bench::Designer;
using bench::LongestPause;
using bench::Pauses;

void BM_LargePictureAtADoor(benchmark::State& state) {
    const int door = static_cast<int>(state.range(0));
    state.SetLabel(kDoorNames[door]);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("dravel.ini"));
    const QString picture = dir.filePath(door == 3 ? QStringLiteral("big.png") : QStringLiteral("big.bmp"));
    const QString draft = dir.filePath(QStringLiteral("big.dcg"));
    if (door == 2) {
        DocFixture from;
        from.state.CanvasSettings.Width = 550;
        from.state.CanvasSettings.Height = 400;
        CreateElement(from.state, {Bmp(8000, 6000, true)});
        if (!platform::WriteWholeFile(draft,
                                      PackDraftFile(from.state, DraftWindowValues{180, 250, 518, 422, "25"})))
            state.SkipWithError("draft not written");
    } else if (door >= 4) {
        // The pictures are made into the window's document below.
    } else if (!platform::WriteWholeFile(picture, door == 3 ? GradientPng()
                                                            : Bmp(8000, door == 0 ? 8000 : 6000, false))) {
        state.SkipWithError("picture not written");
    }
    Pauses pauses;
    for (auto _ : state) {
        switch (door) {
        case 0: {
            Designer designer(ini);
            DesignerState& s = designer.window->State();
            BackgroundPictureWindow window(s, designer.ui);
            window.OwnSizeButton()->setChecked(true);
            designer.ui.fileDialogAnswers = {picture};
            pauses = LongestPause(
                {[&] { window.BrowseBackgroundPicture(); },
                 [&] {
                     window.OkButton()->click();
                 }},
                [&] { return s.CanvasSettings.FitMode > 0 && !s.CanvasSettings.BackPicture.IsEmpty(); },
                {[&] {
                    designer.Tick();
                }});
            state.counters["draw_ms"] = designer.tickMs;
            break;
        }
        case 1: {
            Designer designer(ini);
            DesignerState& s = designer.window->State();
            NewElementWindow window(s, &designer.ui, nullptr, [&](QWidget*) { return QStringList{picture}; });
            const size_t before = s.ElementList.size();
            bool built = false;
            pauses = LongestPause({[&] {
                                      window.AddSinglePictureClicked();
                                  }},
                                  [&] { return !window.List().Rows.empty(); });
            const Pauses add = pauses;
            pauses = LongestPause({[&] {
                                      window.BuildNewElementClicked();
                                      built = true;
                                  }},
                                  [&] { return built && s.ElementList.size() > before; }, {[&] {
                                      designer.Tick();
                                  }});
            pauses.windowMs = std::max(pauses.windowMs, add.windowMs);
            pauses.totalMs += add.totalMs;
            pauses.done = pauses.done && add.done;
            state.counters["draw_ms"] = designer.tickMs;
            break;
        }
        case 2: {
            Designer designer(ini);
            DesignerState& s = designer.window->State();
            designer.ui.fileDialogAnswers = {draft};
            pauses = LongestPause({[&] {
                                      designer.window->MenuAction(MainCommand::OpenDraft)->trigger();
                                  }},
                                  [&] {
                                      return std::any_of(
                                          s.ElementList.begin(), s.ElementList.end(),
                                          [](const ElementRecord& e) { return !e.Image.IsEmpty(); });
                                  },
                                  {[&] {
                                      designer.Tick();
                                  }});
            state.counters["draw_ms"] = designer.tickMs;
            break;
        }
        case 3: {
            filechooser::FileChooserWindow chooser(dir.path(), -1, false);
            chooser.show();
            QListWidgetItem* row = nullptr;
            for (int i = 0; i < chooser.FileList()->count(); ++i)
                if (chooser.FileList()->item(i)->text().contains(QStringLiteral("big.png")))
                    row = chooser.FileList()->item(i);
            if (row == nullptr) {
                state.SkipWithError("the picture is not listed");
                break;
            }
            pauses = LongestPause({[&] {
                                      chooser.FileList()->setCurrentItem(row);
                                  }},
                                  [&] {
                                      // The picture is made aside: the box says it is loading till then.
                                      const QLabel* box = chooser.PreviewBox();
                                      return !chooser.PreviewLoading() &&
                                             (!box->pixmap().isNull() || !box->text().isEmpty());
                                  });
            // A refusal says why where the picture would show: that is no preview.
            pauses.done = pauses.done && !chooser.PreviewBox()->pixmap().isNull();
            state.counters["preview_width"] = chooser.PreviewBox()->pixmap().width();
            break;
        }
        case 4:
        case 5: {
            Designer designer(ini);
            DesignerState& s = designer.window->State();
            {
                // Solid: the packing aside stays short, and the window's share does not depend on it.
                const std::string bmp = Bmp(8000, 8000, false);
                for (int i = 0; i < 3; ++i)
                    CreateElement(s, {bmp});
            }
            designer.Tick();
            designer.ui.fileDialogAnswers = {draft};
            designer.ui.messageAnswers = {platform::IdYes};
            const auto saved = [&] {
                return std::any_of(designer.ui.messages.begin(), designer.ui.messages.end(),
                                   [](const auto& m) { return m.text == QStringLiteral("保存成功！"); });
            };
            pauses = LongestPause({[&] {
                                      if (door == 4)
                                          designer.window->MenuAction(MainCommand::SaveDraft)->trigger();
                                      else
                                          designer.window->close();
                                  }},
                                  saved);
            break;
        }
        }
    }
    bench::ReportPauses(state, pauses);
}
BENCHMARK(BM_LargePictureAtADoor)->DenseRange(0, kDoors - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
