/*
 * Supplies the on-screen benchmarks with their draft texts, the process's CPU time, a wait that
 * keeps the Qt event loop turning, and a count of presented frames. DamageCounter opens its own X
 * connection and runs a listener thread that appends DAMAGE report times to times_, guarded by
 * mutex_; stop_ ends that thread. MeasurePlay brackets a timed wait between two ServerTime
 * readings, takes a copy of the counter's times, and hands them to Between. ReportPlay then prints
 * the resulting statistics.
 */
#include "bench/on_screen/on_screen_support.h"

#include "bench/support/draft_header.h"
#include "document/draft/draft_document.h"
#include "document/draft/draft_writer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <xcb/damage.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <poll.h>

namespace on_screen {

std::string StillDraft(int rectangles) {
    const std::string block(kDraftBlockSeparator);
    const std::string section(kDraftSectionSeparator);
    const std::string rectangle = "r;2;50;40;0;1;0;0;0;0;1;1;35;30;0;200;2;0;1;;0;0;;0;;;;;" + block +
                                  "10;10;50;40;255;65280;2;0,0 \\/1,0" + section;
    std::string draft = "v1000180,250,518,422,0,0,550,400,16777215,0,0,0,0,0|1,1,25" + block + section;
    // Reserving the whole length up front means the appends below never reallocate, even for large
    // counts; every rectangle is an identical copy.
    draft.reserve(draft.size() + rectangle.size() * static_cast<size_t>(rectangles));
    for (int i = 0; i < rectangles; ++i) {
        draft += rectangle;
    }
    return draft;
}

std::string MovingDraft(int frames, int fps) {
    const DraftHeader h = bench::AnimationHeader(550, 400, frames, std::to_string(fps));
    ElementRecord e;
    e.Name = "mover";
    e.Kind = KindRectangle;
    e.BrushType = 1;
    e.FirstFrame = 1;
    e.LastFrame = frames;
    for (int f = 0; f < frames; ++f) {
        FrameState s;
        // Integer steps across 480 pixels: with frames=100, frame 50 sits at 10+240=250 and frame
        // 99 at 10+475=485, so consecutive frames differ whenever frames is at most 480.
        s.Left = 10 + (f * 480) / frames;
        s.Top = 180;
        s.Width = 40;
        s.Height = 40;
        s.PenColour = 0xFF0000;
        s.BrushColour = 0x0000FF;
        s.PenWidth = 2;
        s.Transparency = 100;
        e.States.push_back(s);
    }
    std::vector<ElementRecord> list;
    list.push_back(std::move(e));
    return WriteDraftText(h, {}, list);
}

double CpuSeconds() {
    timespec t{};
    // The process clock sums every thread, including the DamageCounter listener.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // A nested loop keeps timers and repaints running while the caller blocks here.
    loop.exec();
}

DamageCounter::DamageCounter(xcb_window_t window, QRect area) : area_(area) {
    connection_ = xcb_connect(nullptr, nullptr);
    // Both setup failures end the whole process with status 2, since there is nothing to measure
    // without them.
    if (xcb_connection_has_error(connection_) != 0) {
        std::fputs("no X connection\n", stderr);
        std::exit(2);
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (ext == nullptr || ext->present == 0) {
        std::fputs("the X server has no DAMAGE extension\n", stderr);
        std::exit(2);
    }
    // Damage notifies arrive as first_event plus XCB_DAMAGE_NOTIFY, so this base is kept for
    // matching in Listen.
    firstEvent_ = ext->first_event;
    // The version must be negotiated before the extension's other requests; the reply itself is
    // not needed.
    free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
    damage_ = xcb_generate_id(connection_);
    // Raw rectangles produce one report per damaged rectangle, so one presentation can yield
    // several reports, which Listen merges.
    xcb_damage_create(connection_, damage_, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(connection_);
    // The thread starts last, once every member it reads has been set.
    thread_ = std::thread([this] { Listen(); });
}
DamageCounter::~DamageCounter() {
    stop_ = true;
    // The listener sees stop_ within its 50 ms poll timeout; the connection is closed only after
    // the join, so the thread never uses it once it is gone.
    thread_.join();
    xcb_damage_destroy(connection_, damage_);
    xcb_flush(connection_);
    xcb_disconnect(connection_);
}

std::vector<std::uint32_t> DamageCounter::Times() {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it while the listener keeps appending.
    return times_;
}

void DamageCounter::Listen() {
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (!stop_ && xcb_connection_has_error(connection_) == 0) {
        // Woken at least every 50 ms to see whether to stop; the reports carry the server's times.
        poll(&fd, 1, 50);
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        listenerCpu_ = static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // Masking 0x7F clears the bit that marks events sent with SendEvent.
            if ((event->response_type & 0x7F) == firstEvent_ + XCB_DAMAGE_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
                const QRect r(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
                if (r.intersects(area_)) {
                    std::lock_guard lock(mutex_);
                    // Unsigned subtraction stays correct across timestamp wraparound. The gap is
                    // measured from the last kept time: after 1000, a report at 1003 is dropped
                    // and one at 1004 is kept.
                    if (times_.empty() || notify->timestamp - times_.back() >= 4) {
                        times_.push_back(notify->timestamp);
                    }
                }
            }
            free(event);
        }
    }
}

Presented Between(const std::vector<std::uint32_t>& times, std::uint32_t from, std::uint32_t to) {
    std::vector<std::uint32_t> in;
    for (std::uint32_t t : times) {
        // Unsigned test for [from, to) that survives wraparound: with from=4294967290, to=10 and
        // t=3, t-from=9 is less than 16, so t is kept.
        if (t - from < to - from) {
            in.push_back(t);
        }
    }
    Presented p;
    p.frames = static_cast<int>(in.size());
    p.rate = p.frames / ((to - from) / 1000.0);
    if (in.size() < 2) {
        return p;
    }
    double sum = 0.0;
    double squares = 0.0;
    for (size_t i = 1; i < in.size(); ++i) {
        const double gap = in[i] - in[i - 1];
        sum += gap;
        squares += gap * gap;
        p.worstGapMs = std::max(p.worstGapMs, gap);
    }
    const double n = static_cast<double>(in.size() - 1);
    p.meanGapMs = sum / n;
    // Population variance; max(0, …) stops rounding from producing the square root of a negative
    // number.
    p.sdGapMs = std::sqrt(std::max(0.0, squares / n - p.meanGapMs * p.meanGapMs));
    return p;
}

std::uint32_t ServerTime(xcb_window_t window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "OMBRIX_CLOCK_"), nullptr);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    // Replacing a property makes the server send this client a PropertyNotify stamped with the
    // server's current time.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_STRING, 8, 1, "x");
    xcb_flush(c);
    std::uint32_t time = 0;
    // Returns 0 if the connection ends before a notify arrives.
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const bool found = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
        if (found) {
            time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        }
        free(event);
        if (found) {
            break;
        }
    }
    free(const_cast<xcb_intern_atom_reply_t*>(atom));
    xcb_disconnect(c);
    return time;
}

void MeasurePlay(const char* program, int fps, int seconds, xcb_window_t window, DamageCounter& damage,
                 const long long& stepped) {
    Wait(2000);
    const std::uint32_t from = ServerTime(window);
    // stepped is advanced by the caller's timer during Wait, so its start value is captured here.
    const long long stepped0 = stepped;
    QElapsedTimer wall;
    wall.start();
    Wait(seconds * 1000);
    const double wallS = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const long long steppedIn = stepped - stepped0;
    const std::uint32_t to = ServerTime(window);
    // With fps=25, 10.0 s and 245 frames stepped, 250−245 gives 5.0 frames behind.
    ReportPlay(program, fps, wallS, Between(damage.Times(), from, to), wallS * fps - steppedIn);
}

void ReportPlay(const char* program, int fps, double seconds, const Presented& p, double framesBehind) {
    std::printf("play %s fps=%d seconds=%.1f presented=%d rate=%.3f mean_gap_ms=%.2f sd_gap_ms=%.2f "
                "worst_gap_ms=%.0f frames_behind_wall_clock=%.1f\n",
                program, fps, seconds, p.frames, p.rate, p.meanGapMs, p.sdGapMs, p.worstGapMs, framesBehind);
}

} // namespace on_screen
