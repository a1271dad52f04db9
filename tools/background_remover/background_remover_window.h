#pragma once
// BackgroundRemoverWindow "背景清除器": cuts an object out of a picture by comparing it with a
// picture of the same background, grabs both from the screen with its own hotkeys (F8, F9, F5,
// F12), records a screen area as a series of pictures and adds the result to the document with
// the fill colour see-through.

#include "document/designer_state.h"
#include "document/stage/timer_service.h"
#include "platform/hotkeys/hotkey_watcher.h"
#include "platform/ui/dialog_services.h"
#include "tools/capture/screen_source.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace background_remover {

// What outlives the window.
struct RemoverMemory {
    std::vector<std::string> Frames; // the recorded pictures after "全部提取" (BMP bytes)
    int PickConfirmToggle = 0;       // 1: the grab hotkeys take the typed position
};

struct RemoverServices {
    capture::ScreenSource* Screen = nullptr;
    platform::UiServices* Ui = nullptr;
    std::shared_ptr<hotkeys::HotkeyTable> Hotkeys; // the program's one table; null: no hotkeys
    TimerService* HotkeyTimer = nullptr;           // null: the window makes its own
    TimerService* RecordTimer = nullptr;           // 时钟1; null: the window makes its own
};

class BackgroundRemoverWindow : public QWidget {
    Q_OBJECT
public:
    BackgroundRemoverWindow(DesignerState& state, RemoverMemory& memory, RemoverServices services,
                            QWidget* parent = nullptr);
    // Stops an extraction in progress and waits for its thread; removes this window's hotkeys.
    ~BackgroundRemoverWindow() override;

    // "开始提取": the removal runs on copies of the two pictures on a worker thread; its result
    // replaces the foreground when it comes back, unless a picture was loaded meanwhile. A click
    // while one runs is ignored.
    void StartExtraction();
    bool ExtractionRunning() const { return worker_.joinable() && !workerDone_; }
    void ExtractAllClicked(); // "全部提取"
    void AddClicked();        // "添加至画板"
    void LoadBackgroundClicked();
    void LoadForegroundClicked();
    void SavePictureClicked();     // "保存图片"
    void SaveAllPicturesClicked(); // "保存所有图片"
    void RecordClicked();          // "录制图片" / "停止录制"
    void RecordTick();
    void HotkeyRoutine(const QString& name);

    void SetBackground(const QImage& picture);
    void SetForeground(const QImage& picture);
    QImage Background() const { return background_; }
    QImage Foreground() const { return foreground_; }
    const std::vector<std::string>& Recorded() const { return recorded_; }
    void SetFillColour(int colour) { fill_ = colour; } // 颜色选择器1, 0x00BBGGRR
    int FillColour() const { return fill_; }

    QLineEdit* XBox() const { return x_; }                 // 编辑框5
    QLineEdit* YBox() const { return y_; }                 // 编辑框4
    QLineEdit* WidthBox() const { return width_; }         // 编辑框1
    QLineEdit* HeightBox() const { return height_; }       // 编辑框2
    QLineEdit* DelayBox() const { return delay_; }         // 编辑框3
    QLineEdit* ToleranceBox() const { return tolerance_; } // 编辑框6
    QCheckBox* SegmentBox() const { return segment_; }     // 选择框1
    QPushButton* RecordButton() const { return record_; }  // 按钮6
    hotkeys::HotkeyWatcher* Hotkeys() const { return watcher_.get(); }

signals:
    // An extraction's result has been put on the foreground canvas.
    void ExtractionFinished();

private:
    void StopWorker();
    void ShowPictures();
    bool LoadInto(QImage& canvas);
    void Message(const QString& text, int flags = 0);
    std::uint64_t MemoryLimit() const; // the decoding memory limit the settings name

    DesignerState& state_;
    RemoverMemory& memory_;
    RemoverServices services_;
    std::unique_ptr<platform::UiServices> dialogs_; // services_.Ui over this window
    std::unique_ptr<TimerService> ownHotkeyTimer_;
    std::unique_ptr<TimerService> ownRecordTimer_;
    TimerService* recordTimer_ = nullptr;
    std::unique_ptr<hotkeys::HotkeyWatcher> watcher_;

    QImage background_;
    QImage foreground_;
    int fill_ = 0xFFFFFF;
    std::vector<std::string> recorded_; // RemoverRecorded
    std::string lastRecorded_;          // RemoverText
    QPoint recordPoint_;
    int recordWidth_ = 0;
    int recordHeight_ = 0;
    std::uint64_t recordMemoryLimit_ = 0; // the decoding memory limit while recording

    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> workerDone_{false};
    int generation_ = 0; // bumped by every new picture, so that a stale result is dropped

    QLabel* backgroundCanvas_ = nullptr; // 背景画板
    QLabel* foregroundCanvas_ = nullptr; // 物体画板
    QLineEdit* x_ = nullptr;
    QLineEdit* y_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QLineEdit* delay_ = nullptr;
    QLineEdit* tolerance_ = nullptr;
    QCheckBox* segment_ = nullptr;
    QPushButton* record_ = nullptr;
};

} // namespace background_remover
