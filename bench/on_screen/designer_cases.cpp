// The designer's cases: at rest with a document open, and playing on its own stage.
#include "bench/on_screen/on_screen_support.h"

#include "bench/support/gif_kinds.h"
#include "bench/support/picture_draft.h"
#include "mainwindow/main_window.h"
#include "mainwindow/stage_widget.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/ui/fake_ui_services.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace on_screen {
namespace {

struct Designer {
    QTemporaryDir dir;
    platform::FakeUiServices ui;
    std::unique_ptr<MainWindow> window;

    explicit Designer(const std::string& draft) {
        MainWindowServices services;
        services.Ui = &ui;
        services.IniPath = dir.filePath(QStringLiteral("dravel.ini"));
        window = std::make_unique<MainWindow>(services);
        window->show();
        Wait(300);
        if (!draft.empty()) {
            const QString path = dir.filePath(QStringLiteral("bench.dcg"));
            if (!platform::WriteWholeFile(path, platform::PackBlock(draft))) {
                std::fputs("cannot write the draft\n", stderr);
                std::exit(2);
            }
            ui.fileDialogAnswers.push_back(path);
            window->RunCommand(MainCommand::OpenDraft);
            if (!ui.messages.empty()) {
                std::fprintf(stderr, "opening the draft said: %s\n", qUtf8Printable(ui.messages.back().text));
                std::exit(2);
            }
        }
    }
    QRect StageArea() const {
        StageWidget* stage = window->Stage();
        return QRect(stage->mapTo(window.get(), QPoint(0, 0)), stage->size());
    }
};

// A PNG of 320 x 240 that `phase` makes differ from the others.
std::string Png(int phase) {
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x + phase) & 0xFF, (y * 3 + phase) & 0xFF, (x ^ y) & 0xFF);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes.toStdString();
}

// 40 pictures, every other one a GIF of 160 x 120 and 24 frames, the others PNGs of 320 x 240,
// no two alike: the draft of bench_gif_pictures' BM_OpenDraftOfGifPictures, packed as a file.
std::string FortyPicturesFile() {
    std::vector<ElementRecord> elements;
    for (int i = 0; i < 40; ++i) {
        ElementRecord e;
        e.Kind = KindPicture;
        e.FirstFrame = e.LastFrame = 1;
        e.States[0].Width = 160;
        e.States[0].Height = 120;
        e.States[0].Transparency = 100;
        e.TransparentColour = -1;
        e.PictureBytes = i % 2 == 0 ? bench::OrdinaryGif(160, 120, 24, i) : Png(i);
        elements.push_back(std::move(e));
    }
    return platform::PackBlock(WriteDraftText(bench::PictureDraftHeader(), {}, elements));
}

} // namespace

// Counts the events the window's thread handles, by type and receiver's class, so that a run
// at rest can say what woke it.
class EventCensus : public QObject {
public:
    std::map<std::string, int> counts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        ++counts[std::to_string(static_cast<int>(event->type())) + " " + watched->metaObject()->className() +
                 " " + watched->objectName().toStdString()];
        return false;
    }
};

// CPU ticks (user + system) of each thread of this process, by thread id and name.
std::map<std::string, long long> ThreadTicks() {
    std::map<std::string, long long> ticks;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (open < 0 || close < 0 || fields.size() < 13) {
            continue;
        }
        ticks[task.toStdString() + " " + line.mid(open + 1, close - open - 1).toStdString()] =
            fields[11].toLongLong() + fields[12].toLongLong();
    }
    return ticks;
}

int Idle(int elements, int seconds) {
    Designer designer(elements > 0 ? StillDraft(elements) : std::string());
    // The opening and its first render are over once the stage has shown the document.
    Wait(3000 + elements / 100);
    const auto window = static_cast<xcb_window_t>(designer.window->winId());
    DamageCounter damage(window, designer.StageArea());
    const std::uint32_t from = ServerTime(window);
    EventCensus census;
    const bool takeCensus = qEnvironmentVariableIsSet("OMBRIX_EVENT_CENSUS");
    if (takeCensus) {
        QCoreApplication::instance()->installEventFilter(&census);
    }
    const std::map<std::string, long long> threads0 = ThreadTicks();
    const std::uint64_t renders0 = designer.window->State().RenderCount;
    const double cpu0 = CpuSeconds() - damage.ListenerCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    Wait(seconds * 1000);
    // The listener's own time is the benchmark's, not the designer's.
    const double cpu = CpuSeconds() - damage.ListenerCpuSeconds() - cpu0;
    if (takeCensus) {
        QCoreApplication::instance()->removeEventFilter(&census);
        for (const auto& [thread, ticks] : ThreadTicks()) {
            const auto before = threads0.find(thread);
            std::fprintf(stderr, "thread %s: %lld ticks\n", thread.c_str(),
                         ticks - (before != threads0.end() ? before->second : 0));
        }
        for (const auto& [what, count] : census.counts) {
            std::fprintf(stderr, "%8d  %s\n", count, what.c_str());
        }
    }
    const double wallS = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const std::uint32_t to = ServerTime(window);
    const Presented p = Between(damage.Times(), from, to);
    std::printf("idle designer elements=%d seconds=%.1f cpu_s=%.4f share_of_core_percent=%.3f renders=%llu "
                "presentations=%d\n",
                elements, wallS, cpu, 100.0 * cpu / wallS,
                static_cast<unsigned long long>(designer.window->State().RenderCount - renders0), p.frames);
    return 0;
}

int OpenDraft(int times, int seconds) {
    Designer designer((std::string()));
    const QString path = designer.dir.filePath(QStringLiteral("forty.dcg"));
    if (!platform::WriteWholeFile(path, FortyPicturesFile())) {
        std::fputs("cannot write the draft\n", stderr);
        return 2;
    }
    Wait(1000);
    // What the window's thread handles meanwhile: every event, and the paintings among them.
    EventCensus census;
    QCoreApplication::instance()->installEventFilter(&census);
    const std::map<std::string, long long> threads0 = ThreadTicks();
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < times; ++i) {
        designer.ui.fileDialogAnswers.push_back(path);
        designer.window->MenuAction(MainCommand::OpenDraft)->trigger();
        if (designer.window->State().ElementList.size() != 40 || !designer.ui.messages.empty()) {
            std::fputs("the draft did not open\n", stderr);
            return 2;
        }
    }
    const double openS = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double openCpu = CpuSeconds() - cpu0;
    const std::map<std::string, long long> threads1 = ThreadTicks();
    QCoreApplication::instance()->removeEventFilter(&census);
    long long events = 0;
    long long paints = 0;
    for (const auto& [what, count] : census.counts) {
        events += count;
        if (what.rfind(std::to_string(static_cast<int>(QEvent::Paint)) + " ", 0) == 0)
            paints += count;
    }
    // Idle again once a quarter second passes with under 1 % of a core spent; the time counts
    // from the end of the last opening.
    double idleAfterS = -1;
    double lastCpu = CpuSeconds();
    QElapsedTimer rest;
    rest.start();
    while (rest.elapsed() < seconds * 1000) {
        Wait(250);
        const double now = CpuSeconds();
        if (now - lastCpu < 0.0025) {
            idleAfterS = static_cast<double>(rest.nsecsElapsed()) / 1e9 - 0.25;
            break;
        }
        lastCpu = now;
    }
    const double settledCpu = CpuSeconds() - cpu0;
    const std::map<std::string, long long> threads2 = ThreadTicks();
    // Threads that ended meanwhile (the work aside and its helpers) are counted in the process's
    // time only.
    long long listed = 0;
    for (const auto& [thread, ticks] : threads1) {
        const auto before = threads0.find(thread);
        const long long spent = ticks - (before != threads0.end() ? before->second : 0);
        listed += spent;
        const auto after = threads2.find(thread);
        if (spent > 0)
            std::printf("thread %s: open_ticks=%lld until_idle_ticks=%lld\n", thread.c_str(), spent,
                        (after != threads2.end() ? after->second : ticks) -
                            (before != threads0.end() ? before->second : 0));
    }
    std::printf("open designer pictures=40 times=%d open_s=%.3f open_cpu_s=%.3f "
                "open_ticks_of_ended_threads=%.0f window_events=%lld window_paints=%lld idle_after_s=%.2f "
                "cpu_until_idle_s=%.3f\n",
                times, openS, openCpu, openCpu * 100.0 - static_cast<double>(listed), events, paints,
                idleAfterS, settledCpu);
    return 0;
}

int PlayDesigner(int fps, int seconds) {
    // Enough frames that the loop's wrap is rare; each frame differs.
    const int frames = 120;
    Designer designer(MovingDraft(frames, fps));
    designer.window->FrameRateBox()->setEditText(QString::number(fps));
    for (QCheckBox* box : designer.window->findChildren<QCheckBox*>()) {
        if (box->text() == QStringLiteral("循环播放")) {
            box->setChecked(true);
        }
    }
    Wait(500);
    const auto window = static_cast<xcb_window_t>(designer.window->winId());
    DamageCounter damage(window, designer.StageArea());
    DesignerState& state = designer.window->State();
    // Frames stepped, counted on every change of CurrentFrame, against the wall clock.
    long long stepped = 0;
    int last = state.CurrentFrame;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (state.CurrentFrame != last) {
            stepped +=
                state.CurrentFrame > last ? state.CurrentFrame - last : state.CurrentFrame + frames - last;
            last = state.CurrentFrame;
        }
    });
    designer.window->RunCommand(MainCommand::Play);
    watch.start(2);
    MeasurePlay("designer", fps, seconds, window, damage, stepped);
    designer.window->RunCommand(MainCommand::Stop);
    return 0;
}

int IdleReference(int seconds) {
    // A plain window woken as often as the designer at rest is: its drawing timer every 50 ms
    // and the hotkey watch every 200 ms, both coarse as the designer's are, each tick doing
    // nothing.
    QWidget window;
    window.resize(550, 400);
    window.show();
    QTimer drawing;
    QTimer hotkeys;
    for (QTimer* timer : {&drawing, &hotkeys}) {
        timer->setTimerType(Qt::CoarseTimer);
        QObject::connect(timer, &QTimer::timeout, [] {});
    }
    drawing.start(50);
    hotkeys.start(200);
    Wait(3000);
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    Wait(seconds * 1000);
    const double cpu = CpuSeconds() - cpu0;
    const double wallS = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    std::printf("idle reference (plain window, timers of 50 and 200 ms) seconds=%.1f cpu_s=%.4f "
                "share_of_core_percent=%.3f\n",
                wallS, cpu, 100.0 * cpu / wallS);
    return 0;
}

} // namespace on_screen
