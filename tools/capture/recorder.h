#pragma once
// The recording itself, without its window: which area a recording captures, one capture per tick
// with unchanged captures only lengthening the picture before, the cursor drawn into each picture,
// and the pictures with their delays at the end.
//
// Unchanged means the raw capture equals the raw capture stored last, so that a cursor drawn into
// a picture never makes a still screen look changed. Each picture's delay is the time it stayed
// on the screen, measured by the clock from its capture to the capture of the next different
// picture (the last one: to the end of the recording, at least one delay), so that the pictures
// keep step with the time that passed and with a sound recorded meanwhile.

#include "platform/gdi/gdi_types.h"
#include "tools/capture/cursor_source.h"
#include "tools/capture/screen_source.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace capture {

// The source a recording captures (CaptureMode).
enum RecordSourceKind : int { RecordNone = 0, RecordFullScreen = 1, RecordWindow = 2, RecordRegion = 3 };

struct RecordingOptions {
    int Source = RecordNone;
    NativeWindow PickedWindow = 0;
    bool ClientArea = false; // 录客户区: the picked window's client area only
    bool DrawCursor = false; // 记录光标
    RECT Region{0, 0, 0, 0}; // the finished region (right and bottom one past the last pixel and one more)
    int Delay = 200;         // ms between two captures
    int FrameLimit = 0;      // stored pictures after which the recording stops; 0 none
};

// Milliseconds from a fixed start.
using RecordClock = std::function<int64_t()>;

class Recorder {
public:
    Recorder(ScreenSource& screen, RecordClock clock, CursorSource* cursor = nullptr);

    // Fixes the captured size and empties the pictures. The user's message ("请选择要录制的窗口",
    // "请圈选录制区域") when the source cannot be recorded; empty when the recording starts.
    QString Start(const RecordingOptions& options);
    // One capture (CaptureRecordingFrame). Returns true when the frame limit is reached.
    bool Tick();
    // Ends the recording: the last picture's delay becomes its hold time.
    void Stop();

    bool Recording() const { return recording_; }
    int CaptureWidth() const { return captureWidth_; }
    int CaptureHeight() const { return captureHeight_; }
    int RecordedFrames() const { return static_cast<int>(pictures_.size()); }
    // Time collected since the last stored picture, by the nominal delay per unchanged capture.
    int PendingFrameDelay() const { return pendingFrameDelay_; }
    // BMP file bytes per stored picture, and one delay (ms) per picture.
    const std::vector<std::string>& RecordedPictures() const { return pictures_; }
    const std::vector<int>& RecordedDelays() const { return delays_; }
    // Hands the pictures and delays over and empties them.
    void TakeRecording(std::vector<std::string>& pictures, std::vector<int>& delays);

    // The raw capture of the chosen source, and the point (in the capture) the cursor points at.
    QImage CaptureRaw(QPoint& cursorPoint);

private:
    QImage WithCursor(const QImage& raw, QPoint cursorPoint);

    ScreenSource& screen_;
    RecordClock clock_;
    CursorSource* cursor_ = nullptr;
    RecordingOptions options_;
    bool recording_ = false;
    int captureWidth_ = 0;
    int captureHeight_ = 0;
    int pendingFrameDelay_ = 0;
    QImage lastRaw_;
    bool haveLast_ = false;
    int64_t lastStoredAt_ = 0;
    std::vector<std::string> pictures_;
    std::vector<int> delays_;
};

} // namespace capture
