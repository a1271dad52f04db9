/*
 * Turns repeated captures of the whole screen, a window or a region into BMP-encoded pictures with
 * one delay each. Start checks the source and fixes the picture size. Tick takes one capture
 * through CaptureRaw and stores it only when it differs from the raw capture stored last. Each
 * stored delay starts as the nominal delay and is overwritten with the clock's measured time once
 * the next different picture arrives, or by Stop for the last one. TakeRecording hands the result
 * over.
 */
#include "tools/capture/recorder.h"

#include "platform/gdiplus/image_encode.h"
#include "tools/capture/capture_area.h"

#include <QPainter>

#include <algorithm>

namespace capture {
namespace {

// Two null images count as the same, and a null and a non-null image as different; otherwise
// QImage equality compares the images themselves.
bool SameCapture(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull()) {
        return a.isNull() && b.isNull();
    }
    return a == b;
}

} // namespace

Recorder::Recorder(ScreenSource& screen, RecordClock clock, CursorSource* cursor)
    : screen_(screen), clock_(std::move(clock)), cursor_(cursor) {}

QString Recorder::Start(const RecordingOptions& options) {
    int width = 0;
    int height = 0;
    switch (options.Source) {
    case RecordWindow: {
        // A window source needs a nonzero picked window that still exists and whose client
        // rectangle can be read; otherwise nothing is reset and the message is returned.
        const auto area = options.PickedWindow != 0 && screen_.IsWindow(options.PickedWindow)
                              ? screen_.ClientRect(options.PickedWindow)
                              : std::nullopt;
        if (!area) {
            return QStringLiteral("请选择要录制的窗口");
        }
        // What is captured of a window is its own area (the window manager's frame is not part
        // of it), so the pictures take that size.
        width = area->width();
        height = area->height();
        break;
    }
    case RecordRegion:
        // The region's right and bottom lie one past the last pixel and one more, hence the extra
        // -1: left 10 and right 111 give a width of 100. right == 0 marks a region that was never
        // finished.
        width = options.Region.right - options.Region.left - 1;
        height = options.Region.bottom - options.Region.top - 1;
        if (options.Region.right == 0 || width <= 0 || height <= 0) {
            return QStringLiteral("请圈选录制区域");
        }
        break;
    case RecordFullScreen:
        width = screen_.ScreenSize().width();
        height = screen_.ScreenSize().height();
        break;
    default:
        break;
    }
    // The previous recording's state is replaced only after every check has passed.
    options_ = options;
    // A delay below 1 becomes 1, so the pending time grows on every unchanged tick.
    options_.Delay = std::max(options.Delay, 1);
    captureWidth_ = width;
    captureHeight_ = height;
    pictures_.clear();
    delays_.clear();
    lastRaw_ = QImage();
    pendingFrameDelay_ = options_.Delay;
    lastStoredAt_ = 0;
    recording_ = true;
    return {};
}

// The cursor point starts in screen coordinates. For a window it is moved relative to the client
// rectangle, when that can be read; for a region it is moved relative to the region's top-left
// corner. Full screen keeps it as it is.
QImage Recorder::CaptureRaw(QPoint& cursorPoint) {
    const QPoint cursor = screen_.CursorPosition();
    cursorPoint = cursor;
    const NativeWindow window = options_.PickedWindow;
    switch (options_.Source) {
    case RecordFullScreen:
        return screen_.Screen();
    case RecordWindow: {
        const auto area = screen_.ClientRect(window);
        if (area) {
            cursorPoint = cursor - area->topLeft();
        }
        return options_.ClientArea ? CaptureScreenAreaImage(screen_, 0, 0, 0, 0, window)
                                   : screen_.Window(window);
    }
    case RecordRegion:
        cursorPoint = cursor - QPoint(options_.Region.left, options_.Region.top);
        return CaptureScreenAreaImage(screen_, options_.Region.left, options_.Region.top, captureWidth_,
                                      captureHeight_);
    default:
        return {};
    }
}

QImage Recorder::WithCursor(const QImage& raw, QPoint cursorPoint) {
    QImage picture(captureWidth_, captureHeight_, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // The raw capture is drawn scaled into the fixed capture rectangle, so every picture with a
    // cursor has the size Start fixed, whatever the raw capture's size.
    painter.drawImage(QRect(0, 0, captureWidth_, captureHeight_), raw);
    if (cursor_ != nullptr) {
        if (const auto shape = cursor_->Cursor()) {
            // The cursor's hot spot lies on the pointer's position.
            painter.drawImage(cursorPoint - shape->HotSpot, shape->Image);
        }
    }
    painter.end();
    return picture;
}

bool Recorder::Tick() {
    if (!recording_) {
        return false;
    }
    QPoint cursorPoint;
    const QImage raw = CaptureRaw(cursorPoint);
    // A capture that failed (a window minimised meanwhile) holds the picture before, like an
    // unchanged one: a picture element needs a picture.
    if (raw.isNull() || SameCapture(raw, lastRaw_)) {
        pendingFrameDelay_ += options_.Delay;
    } else {
        const int64_t now = clock_();
        // The previous picture's placeholder delay becomes the time it actually stayed, at least 1
        // ms: stored at 1000, a new picture at 1650 makes it 650.
        if (!delays_.empty()) {
            delays_.back() = static_cast<int>(std::max<int64_t>(now - lastStoredAt_, 1));
        }
        // Comparison uses the raw capture while the stored picture may carry the cursor, so
        // lastRaw_ keeps the raw one.
        const QImage picture = options_.DrawCursor ? WithCursor(raw, cursorPoint) : raw;
        pictures_.push_back(platform::EncodeBmp(picture, 24));
        // The nominal delay is a placeholder until the next different capture or Stop overwrites
        // it.
        delays_.push_back(options_.Delay);
        lastStoredAt_ = now;
        lastRaw_ = raw;
        pendingFrameDelay_ = options_.Delay;
    }
    // A FrameLimit of 0 never stops the recording; otherwise this returns true once that many
    // pictures are stored.
    return options_.FrameLimit != 0 && RecordedFrames() >= options_.FrameLimit;
}

void Recorder::Stop() {
    // Stop on an idle recorder changes nothing, so a second call keeps the last delay from the
    // first.
    if (!recording_) {
        return;
    }
    recording_ = false;
    // Stored at 1000 and stopped at 1100 with a 200 ms delay gives 200; stopped at 1700 it gives
    // 700.
    if (!delays_.empty()) {
        // The last picture stays until the end, and at least as long as one delay.
        delays_.back() = static_cast<int>(std::max<int64_t>(clock_() - lastStoredAt_, options_.Delay));
    }
}

void Recorder::TakeRecording(std::vector<std::string>& pictures, std::vector<int>& delays) {
    pictures = std::move(pictures_);
    delays = std::move(delays_);
    // Moved-from vectors are cleared so the recorder is certainly empty afterwards.
    pictures_.clear();
    delays_.clear();
}

} // namespace capture
