#pragma once
// Shared by the on-screen cases (on_screen.cpp says what they measure): their documents, the
// event loop's wait, the process's CPU time, and the counting of presented frames from the X
// server's DAMAGE reports.

#include <QRect>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace on_screen {

// A 550 x 400 stage of one frame holding `rectangles` rectangles (the text of the opening
// benchmark's draft).
std::string StillDraft(int rectangles);

// A 550 x 400 stage of `frames` frames at `fps` with a filled rectangle that crosses the canvas,
// so that every frame differs.
std::string MovingDraft(int frames, int fps);

// CPU time of the whole process (every thread) in seconds.
double CpuSeconds();

// Runs the event loop for `ms` milliseconds.
void Wait(int ms);

// Listens on its own X connection, on a thread of its own, for damage to one window and keeps
// the server time (ms) of each presentation that touched `area` (window coordinates): reports
// less than 4 ms apart are one presentation.
class DamageCounter {
public:
    DamageCounter(xcb_window_t window, QRect area);
    ~DamageCounter();
    DamageCounter(const DamageCounter&) = delete;
    DamageCounter& operator=(const DamageCounter&) = delete;

    std::vector<std::uint32_t> Times();
    // CPU time the listening thread has taken so far.
    double ListenerCpuSeconds() const { return listenerCpu_.load(); }

private:
    void Listen();

    QRect area_;
    xcb_connection_t* connection_ = nullptr;
    std::uint8_t firstEvent_ = 0;
    std::uint32_t damage_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<double> listenerCpu_{0.0};
    std::mutex mutex_;
    std::vector<std::uint32_t> times_;
    std::thread thread_;
};

struct Presented {
    int frames = 0;
    double rate = 0.0;
    double meanGapMs = 0.0;
    double sdGapMs = 0.0;
    double worstGapMs = 0.0;
};

// The presentations whose time lies in [from, to) (server ms).
Presented Between(const std::vector<std::uint32_t>& times, std::uint32_t from, std::uint32_t to);

// The X server's time now (ms), from a property change on `window`.
std::uint32_t ServerTime(xcb_window_t window);

void ReportPlay(const char* program, int fps, double seconds, const Presented& p, double framesBehind);

// Lets playback settle for 2 s, then plays on for `seconds` and reports it as `program`'s: the
// frames presented on `window` meanwhile, and how far the frames `stepped` counts (advanced by
// the caller's watch) fell behind the wall clock.
void MeasurePlay(const char* program, int fps, int seconds, xcb_window_t window, DamageCounter& damage,
                 const long long& stepped);

// The cases.
int Idle(int elements, int seconds);
int IdleReference(int seconds);
int OpenDraft(int times, int seconds);
int PlayDesigner(int fps, int seconds);
int PlayPlayer(int fps, int seconds);

} // namespace on_screen
