#pragma once
// The player's windows: the main window 播放器 with its stage board, pop-up menu and play
// timer; the controller window 控制器 (toolbar, slider, status bar); the about window 关于.
// The services (sound, message boxes, the screen size) come in from outside so that tests can
// run the windows with fakes on the offscreen platform.

#include "player/playback_controller.h"
#include "player/player_layout.h"
#include "player/player_stage.h"
#include "player/player_state.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QSlider;
class QToolBar;

namespace platform {
class SoundService;
class UiServices;
} // namespace platform

class PlayerWindow;

// Shown when the program file carries no animation it can read.
inline constexpr const char* kDamagedPayloadMessage = "此播放器文件中的动画数据缺失或已损坏，无法播放。";

// 画板1: shows the back buffer; the right button opens the pop-up menu, Esc leaves full screen.
class StageBoard : public QWidget {
    Q_OBJECT
public:
    explicit StageBoard(PlayerWindow& owner);
    void ShowFrame(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PlayerWindow& owner_;
    QImage frame_;
    // Set by OMBRIX_REPORT_FIRST_FRAME: the first painted frame is reported on standard error, so
    // that a timed run of the program (bench/player) sees when the animation reached the screen.
    bool reportFirstFrame_ = false;
};

// 控制器: the toolbar, the slider and the status bar, as ControllerView for the playback.
class ControllerWindow : public QWidget, public ControllerView {
    Q_OBJECT
public:
    ControllerWindow(QWidget* owner, PlaybackController& playback);

    int ButtonState(int index) const override;
    void AddButtonState(int index, int flags) override;
    void RemoveButtonState(int index, int flags) override;
    void SetStatusText(int part, const QString& text) override;
    void SetSliderPosition(int position) override;
    int SliderPosition() const override;
    void SetSliderRange(int minimum, int maximum) override;

    QString StatusText(int part) const;
    QAction* Button(int index) const;
    QSlider* Slider() const { return slider_; }

private:
    PlaybackController& playback_;
    QToolBar* toolbar_ = nullptr;
    QAction* buttons_[6] = {};
    QSlider* slider_ = nullptr;
    QLabel* status_[3] = {};
};

// 关于: a label, two links and 确定.
class PlayerAboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit PlayerAboutWindow(QWidget* owner);
};

class PlayerWindow : public QWidget, private PlaybackHost {
    Q_OBJECT
public:
    // `payload` is the packed payload (resource 1024); empty plays nothing.
    PlayerWindow(std::string payload, platform::SoundService& sound, platform::UiServices& ui,
                 QWidget* parent = nullptr);
    ~PlayerWindow() override;

    // Reads the payload, sizes the windows, shows the main window and opens the controller.
    // A payload that is missing or damaged (no stage to show) is reported with
    // kDamagedPayloadMessage, or the reader's own message, and opens no window: false.
    bool Start();

    void FullScreenClicked();
    void OpenControllerClicked();
    void AboutClicked();
    void ExitClicked();
    void StageKeyDown(int key);
    void ShowMenu(const QPoint& globalPosition);

    PlayerState& State() { return state_; }
    PlaybackController& Playback() { return *playback_; }
    const QImage& BackBuffer() const { return backBuffer_; }
    StageBoard* Board() const { return board_; }
    ControllerWindow* Controller() const { return controller_.data(); }
    bool FullScreenChecked() const;
    QMenu* Menu() const { return menu_; }
    const PlayerLayout& Layout() const { return layout_; }
    QTimer& PlayTimer() { return timer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetTimerInterval(int ms) override;
    void DrawFrame(int frame) override;
    QDateTime Now() const override;
    std::int64_t ClockMicroseconds() const override;

    void SetUpStage();
    void FirstActivation();
    void SetFramed(bool framed, const PlayerRect& outer);
    // Sizes the framed window so that with its frame it covers `outer`.
    void FitFramedOuter(const PlayerRect& outer);
    // Fits the window again once the frame it was fitted without has shown (a tick of frameWatch_).
    void FitOnceFramed();
    FrameMargins CurrentFrameMargins() const;

    PlayerState state_;
    std::string payload_;
    platform::SoundService& sound_;
    platform::UiServices& ui_;
    std::unique_ptr<PlayerStage> stage_;
    std::unique_ptr<PlaybackController> playback_;
    QImage backBuffer_;
    StageBoard* board_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* fullScreenAction_ = nullptr;
    QPointer<ControllerWindow> controller_;
    QTimer timer_;
    PlayerLayout layout_;
    FrameMargins knownFrame_; // the frame last seen around the framed window; none before
    // The outer rectangle a framed window was fitted to before its frame showed.
    std::optional<PlayerRect> unframedOuter_;
    QTimer frameWatch_; // looks for the frame of a window fitted without it
    int framesWatched_ = 0;
    bool activated_ = false;
    bool released_ = false;
};
