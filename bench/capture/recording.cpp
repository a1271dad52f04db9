// Records the whole screen for a few seconds at 10 pictures per second, as the recording window
// does, while a window on it changes every tick, and reports the CPU time per second of recording
// and the pictures dropped (ticks that came too late to keep the rate). Once through shared
// memory and once with plain image reads.
//
//   capture_recording [seconds]     (needs an X server: see run.sh)
#include "tools/capture/recorder.h"
#include "tools/capture/x11_screen_source.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class ChangingWindow : public QRasterWindow {
public:
    void Next() {
        ++step_;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(0, 0, width(), height(), QColor::fromHsv((step_ * 37) % 360, 200, 220));
    }

private:
    int step_ = 0;
};

struct RunResult {
    double cpuPerSecond = 0;
    int pictures = 0;
    int ticks = 0;
    int dropped = 0;
};

RunResult Run(capture::X11ScreenSource& screen, ChangingWindow& window, int seconds) {
    constexpr int kInterval = 100; // 10 pictures per second
    QElapsedTimer clock;
    capture::Recorder recorder(screen, [&] { return static_cast<int64_t>(clock.elapsed()); });
    capture::RecordingOptions options;
    options.Source = capture::RecordFullScreen;
    options.Delay = kInterval;
    recorder.Start(options);
    RunResult result;
    const int expected = seconds * 1000 / kInterval;
    const double cpuStart = CpuSeconds();
    clock.start();
    int64_t due = kInterval; // the first tick is due one interval after the start
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const int64_t now = clock.elapsed();
        // A tick that comes a whole interval late has lost a picture.
        while (now - due >= kInterval && result.ticks + result.dropped < expected) {
            ++result.dropped;
            due += kInterval;
        }
        window.Next();
        recorder.Tick();
        ++result.ticks;
        due += kInterval;
        if (result.ticks + result.dropped >= expected) {
            loop.quit();
        }
    });
    timer.start(kInterval);
    loop.exec();
    recorder.Stop();
    const double elapsed = static_cast<double>(clock.elapsed()) / 1000.0;
    result.cpuPerSecond = (CpuSeconds() - cpuStart) / elapsed;
    result.pictures = recorder.RecordedFrames();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    capture::X11ScreenSource screen;
    if (!screen.Available()) {
        std::fprintf(stderr, "needs an X11 session\n");
        return 1;
    }
    ChangingWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 400, 300);
    window.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) {
        app.processEvents();
    }
    std::printf("screen %dx%d, %d s at 10 pictures per second\n", screen.ScreenSize().width(),
                screen.ScreenSize().height(), seconds);
    for (const bool shm : {true, false}) {
        screen.UseSharedMemory(shm);
        const RunResult r = Run(screen, window, seconds);
        std::printf("%-22s CPU %5.1f%% of one core, %d ticks, %d pictures, %d dropped\n",
                    shm ? "shared memory:" : "plain image reads:", r.cpuPerSecond * 100.0, r.ticks,
                    r.pictures, r.dropped);
    }
    return 0;
}
