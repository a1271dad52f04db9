// A 2 GiB file on each door a file from outside comes in by: how long the window's thread is held
// and how much memory the door takes. The file is sparse (ftruncate: 2 GiB of zeros, nothing on
// the disk), named as the door expects (big.gif, big.png, big.tpz, big.wav, big.mp3). Doors (the
// label): 0 GIF分解's 打开GIF动画, 1 the file chooser's preview of the current row, 2 新建元素's
// 添加单张, 3 its 从图片组导入, 4 its 分割, 5 the main window's 打开GIF动画, 6 the AVI export's
// sound, 7 the SWF export's sound, 8 the player program's sound (the exports run on a worker
// thread: their figure for the window is what the door takes on the thread that calls it).
// Counters: "window_ms" (the longest time the calling thread's event loop did not run while the
// door ran: a 2 ms timer's longest gap), "growth_MB" (peak resident memory less what the process
// held before; one benchmark per process) and "said" (1 when the door answered with a message or
// a refusal). Run with --benchmark_filter='/<door>$' one door at a time.
#include "bench/support/process_memory.h"
#include "document/pictures/decode_budget.h"
#include "document/pictures/gif_import.h"
#include "mainwindow/filechooser/chooser_preview.h"
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"
#include "platform/ui/progress/work_progress_dialog.h"
#include "tests/document/doc_fixture.h"
#include "tools/export/avi_writer.h"
#include "tools/export/player_program_writer.h"
#include "tools/export/swf_writer.h"
#include "tools/gif_split/gif_split_window.h"
#include "tools/new_element/new_element_window.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kDoors = 9;
constexpr const char* kDoorNames[kDoors] = {"gif_split_open",    "chooser_preview", "new_element_add",
                                            "new_element_group", "new_element_cut", "main_open_gif",
                                            "avi_sound",         "swf_sound",       "player_sound"};
constexpr const char* kFileNames[kDoors] = {"big.gif", "big.png", "big.png", "big.tpz", "big.png",
                                            "big.gif", "big.wav", "big.mp3", "big.mp3"};
constexpr off_t kFileBytes = off_t{2} << 30;

std::string SmallBmp() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "BMP").write(image);
    return bytes.toStdString();
}

// Runs `door` from the event loop, as a click does, and gives the longest time the loop did not
// run meanwhile.
double LongestHoldMs(const std::function<void()>& door) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    bool running = false;
    QTimer beat;
    beat.setInterval(2);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (running)
            longest = std::max(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        running = true;
        last = clock.nsecsElapsed();
        door();
        longest = std::max(longest, clock.nsecsElapsed() - last);
        running = false;
        loop.quit();
    });
    clock.start();
    beat.start();
    loop.exec();
    return static_cast<double>(longest) / 1e6;
}

void BM_LargeFileAtADoor(benchmark::State& state) {
    const int door = static_cast<int>(state.range(0));
    state.SetLabel(kDoorNames[door]);
    QTemporaryDir dir;
    const QString big = dir.filePath(QString::fromLatin1(kFileNames[door]));
    if (!platform::WriteWholeFile(big, "") ||
        ::truncate(QFile::encodeName(big).constData(), kFileBytes) != 0) {
        state.SkipWithError("cannot make the sparse file");
        return;
    }
    DocFixture doc;
    platform::FakeUiServices ui;
    const std::string bmp = SmallBmp();
    double windowMs = 0;
    double growth = 0;
    bool said = false;
    for (auto _ : state) {
        const double before = bench::ResidentMegabytes();
        bench::ResetPeak();
        switch (door) {
        case 0: {
            GifSplitWindow window(doc.state, &ui);
            ui.fileDialogAnswers.push_back(big);
            windowMs = LongestHoldMs([&] { window.OpenGifClicked(); });
            said = !ui.messages.empty();
            break;
        }
        case 1: {
            filechooser::ChooserPreview preview;
            windowMs = LongestHoldMs(
                [&] { preview = filechooser::PreviewPicture(big, QSize(300, 260), DefaultDecodeBudget()); });
            said = !preview.Refusal.isEmpty();
            break;
        }
        case 2:
        case 3:
        case 4: {
            NewElementWindow window(doc.state, &ui, nullptr, [&big](QWidget*) { return QStringList{big}; });
            window.TileWidthBox()->setText(QStringLiteral("10"));
            window.TileHeightBox()->setText(QStringLiteral("10"));
            ui.fileDialogAnswers.push_back(big);
            windowMs = LongestHoldMs([&] {
                if (door == 2)
                    window.AddSinglePictureClicked();
                else if (door == 3)
                    window.ImportPictureGroup();
                else
                    window.AddPictureGroupClicked();
            });
            said = !ui.messages.empty();
            break;
        }
        case 5: {
            ui.fileDialogAnswers.push_back(big);
            windowMs = LongestHoldMs([&] {
                platform::WorkProgressDialog progress(QStringLiteral("正在导入GIF动画……"));
                ImportGifAnimation(doc.state, ui, progress.Callback());
            });
            said = !ui.messages.empty();
            break;
        }
        case 6: {
            windowMs = LongestHoldMs([&] { said = !LoadAviSoundTrack(big).Ok; });
            break;
        }
        case 7:
        case 8: {
            FrameCache cache;
            cache.Append({bmp, 100, 0, 0});
            ExportOptions options;
            options.StageWidth = options.StageHeight = 16;
            windowMs = LongestHoldMs([&] {
                const QString out =
                    dir.filePath(door == 7 ? QStringLiteral("out.swf") : QStringLiteral("out.exe"));
                ExportResult result;
                if (door == 7)
                    result = SwfMovieWriter(10, dir.filePath(QStringLiteral("work")), big)
                                 .Write(cache, options, out, {});
                else
                    result = PlayerProgramWriter("v1000draft", big).Write(cache, options, out, {});
                said = result.status == ExportResult::Status::Failed;
            });
            break;
        }
        }
        growth = bench::PeakSinceReset() - before;
        ui.messages.clear();
    }
    state.counters["window_ms"] = windowMs;
    state.counters["growth_MB"] = growth;
    state.counters["said"] = said ? 1 : 0;
}
BENCHMARK(BM_LargeFileAtADoor)->DenseRange(0, kDoors - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
