// The player program's start: from starting the process to its first frame on screen, for an
// animation of 50 elements (shapes, texts and a 320 x 240 picture) on a 550 x 400 stage. The
// program is written by the export's player-program writer from the draft text, started several
// times, and reports its first painted frame on standard error when OMBRIX_REPORT_FIRST_FRAME is
// set. An empty Qt window is started in turn with it as the yardstick. Prints each run, the medians,
// the spread and the ratios.
#include "bench/support/bench_document.h"
#include "bench/support/draft_header.h"
#include "document/draft/draft_writer.h"
#include "platform/files/whole_file.h"
#include "tools/export/player_program_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

std::string AnimationDraft() {
    const DraftHeader h = bench::AnimationHeader(550, 400, 20, "10");
    const short kinds[] = {KindRectangle, KindEllipse, KindLine, KindPolygon, KindCurve, KindText};
    std::vector<ElementRecord> list;
    for (int i = 0; i < 50; ++i) {
        ElementRecord e;
        e.Name = "element";
        e.FirstFrame = 1;
        e.LastFrame = 20;
        FrameState s;
        s.Left = (i * 37) % 470;
        s.Top = (i * 53) % 340;
        s.Width = 40 + i % 30;
        s.Height = 30 + i % 20;
        s.PenColour = 0x202020 + i * 0x030201;
        s.BrushColour = 0x1080F0 + i * 0x040A03;
        s.PenWidth = 1 + i % 3;
        s.Transparency = 100;
        s.Points = {GpPointF{0, 0}, GpPointF{40, 30}, GpPointF{10, 30}, GpPointF{35, 5}};
        if (i == 0) {
            e.Kind = KindPicture;
            e.PictureBytes = bench::RampPng(320, 240);
            e.NaturalWidth = s.Width = 320;
            e.NaturalHeight = s.Height = 240;
            e.CentreX = 160;
            e.CentreY = 120;
            e.TransparentColour = -1;
            e.AppliedTransparency = 100;
        } else {
            e.Kind = kinds[i % 6];
            e.BrushType = static_cast<short>(i % 2);
            if (e.Kind == KindText) {
                e.Text.Text = "Ombrix " + std::to_string(i);
                e.Text.FontName = "Arial";
                s.FontSize = 14;
                s.Width = 120;
            }
        }
        e.States.assign(20, s);
        list.push_back(std::move(e));
    }
    return WriteDraftText(h, {}, list);
}

// CPU time (user and system, every thread) the process has taken so far, in ms; -1 when unknown.
double CpuMs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray line = stat.readAll();
    // The fields after the command name (which may hold blanks) start after its ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return -1;
    }
    const double ticks = fields[11].toDouble() + fields[12].toDouble(); // utime, stime
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Timings {
    std::vector<double> wall;
    std::vector<double> cpu;
};

// Starts the program once and waits for its "first frame" line: the wall time since the start and
// the CPU time it took up to then go into `into`. False when it never says so.
bool TimeOneStart(const QString& program, Timings& into) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMBRIX_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.setReadChannel(QProcess::StandardError);
    process.start(program, {});
    double ms = -1;
    double cpu = -1;
    QByteArray said;
    while (ms < 0 && process.waitForReadyRead(10000)) {
        said += process.readAllStandardError();
        if (said.contains("first frame")) {
            ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            cpu = CpuMs(process.processId());
        }
    }
    process.kill();
    process.waitForFinished(5000);
    if (ms < 0) {
        std::fprintf(stderr, "%s\n", said.constData());
        return false;
    }
    into.wall.push_back(ms);
    into.cpu.push_back(cpu);
    return true;
}

// The median; sorts the figures, so the least and most are at the ends afterwards.
double Median(std::vector<double>& figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QTemporaryDir dir;
    // A second argument names where the written program stays, to profile it on its own.
    const QString program =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("animation"));
    const std::string playerImage = platform::ReadWholeFile(QStringLiteral(OMBRIX_PLAYER_PROGRAM));
    const ExportResult written =
        WritePlayerProgram(program, playerImage, BuildPlayerPayload(AnimationDraft(), {}, {}));
    if (written.status != ExportResult::Status::Saved || playerImage.empty()) {
        std::fprintf(stderr, "could not write the player program: %s\n", written.detail.c_str());
        return 1;
    }

    // The player and the empty window run in turn, so that both see the same load.
    Timings player;
    Timings empty;
    for (int run = 0; run < runs; ++run) {
        if (!TimeOneStart(program, player) ||
            !TimeOneStart(QStringLiteral(OMBRIX_EMPTY_WINDOW_PROGRAM), empty)) {
            std::fprintf(stderr, "run %d: no first frame reported\n", run + 1);
            return 1;
        }
        std::printf("run %2d: player %.1f ms (CPU %.0f ms), empty window %.1f ms (CPU %.0f ms)\n", run + 1,
                    player.wall.back(), player.cpu.back(), empty.wall.back(), empty.cpu.back());
    }
    const double wall = Median(player.wall);
    const double cpu = Median(player.cpu);
    const double emptyWall = Median(empty.wall);
    const double emptyCpu = Median(empty.cpu);
    std::printf(
        "first frame after start: median %.1f ms, min %.1f ms, max %.1f ms (%d runs); CPU time of the "
        "player up to it: median %.0f ms\n",
        wall, player.wall.front(), player.wall.back(), runs, cpu);
    std::printf("empty Qt window: median %.1f ms, CPU median %.0f ms; player over empty window: wall %.2f, "
                "CPU %.2f\n",
                emptyWall, emptyCpu, wall / emptyWall, emptyCpu > 0 ? cpu / emptyCpu : 0.0);
    return 0;
}
