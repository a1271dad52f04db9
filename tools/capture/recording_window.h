#pragma once
// RecordingWindow "动画录制": records the whole screen, a picked window or a region chosen with
// the region overlay as pictures taken at a fixed delay, optionally with the cursor drawn in, and
// on "确定" turns them into one animation segment or one picture element per picture. Its
// settings live in section "录制" of dravel.ini. The main window stays minimised while it is open.

#include "document/designer_state.h"
#include "document/stage/timer_service.h"
#include "platform/sound/sound_recorder.h"
#include "platform/ui/dialog_services.h"
#include "tools/capture/recorder.h"
#include "tools/capture/region_overlay_window.h"
#include "tools/capture/screen_source.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace capture {

// What outlives the window: the source chosen last and the picked window.
struct RecordingMemory {
    int CaptureMode = 0; // 1 full screen, 2 window, 3 region; 0 before any choice
    NativeWindow PickedWindow = 0;
    // The WAV file the sound of the last recording was saved in; empty when none.
    QString RecordedSound;
};

// What the window asks of the main window.
class RecordingHost {
public:
    virtual ~RecordingHost() = default;
    // The stage takes this size (调整画板大小), and the main window's size boxes show it.
    virtual void ResizeStage(int /*width*/, int /*height*/) {}
    // The main window comes back from its minimised state (the recording window closes).
    virtual void RestoreMainWindow() {}
};

// What the window runs with; null members are made by the window (Qt timers, the steady clock).
struct RecordingServices {
    ScreenSource* Screen = nullptr;
    CursorSource* Cursor = nullptr;
    platform::UiServices* Ui = nullptr;
    RecordingHost* Host = nullptr;
    platform::SoundRecorder* Sound = nullptr; // null: no sound input
    TimerService* RecordTimer = nullptr;      // 时钟_录制
    TimerService* PickTimer = nullptr;        // 时钟_找句柄
    RecordClock Clock;
};

class RecordingWindow : public QWidget {
    Q_OBJECT
public:
    RecordingWindow(DesignerState& state, RecordingMemory& memory, RecordingServices services,
                    QWidget* parent = nullptr);
    ~RecordingWindow() override;

    void RecordButtonClicked();
    void RecordTimerTick();
    void WindowPickerClicked();
    void WindowPickerTick();
    void RegionPickClicked();
    void RecordingOkClicked();
    // The overlay handed its region back.
    void RegionChosen();

    Recorder& Recording() { return recorder_; }
    QComboBox* DelayBox() const { return delay_; }      // 组合框1
    QComboBox* FrameLimitBox() const { return limit_; } // 组合框_帧数
    QRadioButton* FullScreenButton() const { return fullScreen_; }
    QRadioButton* WindowButton() const { return window_; }
    QRadioButton* RegionButton() const { return region_; }
    QCheckBox* ClientAreaBox() const { return clientArea_; }
    QCheckBox* CursorBox() const { return cursor_; }
    QCheckBox* SoundBox() const { return sound_; }
    QCheckBox* PickWindowBox() const { return pickWindow_; }
    QCheckBox* PickRegionBox() const { return pickRegion_; }
    QPushButton* RecordButton() const { return record_; }
    QCheckBox* AsElementBox() const { return asElement_; }
    QCheckBox* ResizeStageBox() const { return resizeStage_; }
    QPushButton* OkButton() const { return ok_; }
    QString InfoText() const;
    RegionSelectOverlay* Overlay() const { return overlay_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void RecordingWindowCreated();
    // Stops everything and writes the settings; restores the main window when closed by the user.
    void RecordingWindowClosing(bool restoreMainWindow);
    void SourceClicked(int mode);
    void WriteSetting(const char* key, const QString& value);
    QString ReadSetting(const char* key, const char* fallback) const;
    void StopRecording();
    void ShowMinimised(bool minimised);
    // Stops the sound recording and asks where to save it.
    void SaveRecordedSound();

    DesignerState& state_;
    RecordingMemory& memory_;
    RecordingServices services_;
    std::unique_ptr<platform::UiServices> dialogs_; // services_.Ui over this window
    std::unique_ptr<TimerService> ownRecordTimer_;
    std::unique_ptr<TimerService> ownPickTimer_;
    TimerService* recordTimer_ = nullptr;
    TimerService* pickTimer_ = nullptr;
    Recorder recorder_;
    NativeWindow pickerOwnWindow_ = 0;
    bool closed_ = false;
    QPointer<RegionSelectOverlay> overlay_;

    QComboBox* delay_ = nullptr;
    QComboBox* limit_ = nullptr;
    QRadioButton* fullScreen_ = nullptr;
    QRadioButton* window_ = nullptr;
    QRadioButton* region_ = nullptr;
    QCheckBox* clientArea_ = nullptr;
    QCheckBox* cursor_ = nullptr;
    QCheckBox* sound_ = nullptr;
    QCheckBox* pickWindow_ = nullptr;
    QCheckBox* pickRegion_ = nullptr;
    QPushButton* record_ = nullptr;
    QCheckBox* asElement_ = nullptr;
    QCheckBox* resizeStage_ = nullptr;
    QPushButton* ok_ = nullptr;
    QLabel* info_ = nullptr;
};

} // namespace capture
