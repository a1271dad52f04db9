#pragma once
// The designer's start window "Ombrix动画设计": a desktop of floating panes (timeline strip, property
// pane, stage frame, tool pane) under the toolbar, the menus of every command, the timeline and
// playback. The window wires them: the panes build and lay out themselves (panels/, stage/), the
// menus and the toolbar come from the command tables (commands/), and the handlers are thin: they
// call the document, timeline and playback routines.

#include "document/designer_state.h"
#include "document/draft/draft_files.h"
#include "document/program/start_up.h"
#include "document/stage/timer_service.h"
#include "mainwindow/commands/command_table.h"
#include "mainwindow/commands/main_menus.h"
#include "mainwindow/commands/menu_table.h"
#include "mainwindow/document_guard/document_guard.h"
#include "mainwindow/hotkeys/main_hotkeys.h"
#include "mainwindow/pane_frame.h"
#include "mainwindow/panels/property_frame.h"
#include "mainwindow/panels/timeline_pane.h"
#include "mainwindow/panels/tool_frame.h"
#include "mainwindow/playback.h"
#include "mainwindow/stage/stage_board_frame.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/timeline_panel.h"
#include "platform/ui/dialog_services.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolBar;
class BoardStageHost;
class RedrawOnInput;
class DrawingToolsPanel;
class StageWidget;
namespace hotkeys {
class StageSettled;
}
class PropertyPanel;
class ToolPanel;

// Opens one of the windows that the main window starts (`parent` is the main window, or null for
// a window without parent) and returns it; a modal window returns null once it has closed.
using WindowOpener = std::function<QWidget*(QWidget* parent)>;

// What the window runs with. Null services are made by the window (the real dialogs and Qt
// timers); tests hand in fakes and drive the timers by hand.
struct MainWindowServices {
    platform::UiServices* Ui = nullptr;
    TimerService* DrawTimer = nullptr; // 时钟_绘图
    TimerService* PlayTimer = nullptr; // 时钟_播放
    QString IniPath;                   // empty: dravel.ini beside the program
    int ScreenWidth = 0;               // 0: the primary screen's
    int ScreenHeight = 0;
    // The windows of later commands; a command whose window is not given stays disabled.
    std::map<MainCommand, WindowOpener> Windows;
    // The hotkey watcher's keyboard, timer, clock and the routine Ctrl+F9 and Ctrl+F10 call.
    hotkeys::MainHotkeyServices Hotkeys;
    // Starts the update check at creation (on a thread of its own, not waited for); none: no check.
    std::function<void()> UpdateCheck;
};

// The smallest window the layout still works in.
inline constexpr int kMinWindowWidth = 640;
inline constexpr int kMinWindowHeight = 480;

class MainWindow : public QMainWindow,
                   private MainWindowHooks,
                   private TimelineHost,
                   private PlaybackHost,
                   private DraftWindow,
                   private DocumentView,
                   private CommandWindow {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowServices services = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    DesignerState& State() { return state_; }
    // The values of this window that a draft text holds (for the windows that write one).
    DraftWindowValues DraftValues() const { return WindowValues(); }
    const TimelineState& Timeline() const { return timeline_; }
    Playback& Player() override { return *playback_; }
    hotkeys::MainHotkeys& Hotkeys() { return *hotkeys_; }

    // The first activation (the first show): InitialiseStage and nothing else.
    void MainWindowActivated() { InitialiseStage(); }
    // The first-activation start-up: stage surfaces, settings, styles, fonts, drawing timer.
    // Runs once; later calls do nothing.
    void InitialiseStage();
    // One tick of the drawing timer: renders CurrentFrame and shows it on the stage.
    void DrawingTimerTick();
    // Writes the two stage sizes back to the settings file (also run when the window closes).
    void MainWindowClosing();

    // Commands as the menus and the toolbar run them (through the command table).
    void RunCommand(MainCommand command);
    // 保存草稿 with its outcome, under the progress window (the update saves before it restarts
    // the program; the close saves when the user answers 是).
    DraftFileOutcome SaveDraftCommand() { return SaveDraftUnderProgress(state_, *ui_, *this, guard_.get()); }
    // Whether the document changed since it was opened, saved or started.
    bool HasUnsavedChanges() const { return guard_->HasUnsavedChanges(); }
    void OpenGenerateWindow() override;
    void OpenRecordingWindow() override;
    void TogglePropertyPane() override;
    void ToggleToolPane() override;
    void ToggleMoveTool() override;
    void LayoutToolPane() override;
    void LayoutPropertyPane() override;
    void LayoutStageWindow() override;
    void MainWindowResized();
    // Moves a pane that lies partly outside the window back in (after a resize, when shown).
    void KeepPaneInView(QWidget* pane);
    // After a resize: the tool pane the user left at the right edge stays there, and the stage
    // frame the user left filling the room between the panes keeps filling it.
    void FollowWindowSize();
    // Scrolls the timeline so that the cell of CurrentFrame shows.
    void KeepCurrentFrameInView() { timelinePane_->KeepCurrentFrameInView(); }
    void TimelineHintTick() { timelinePane_->HintTick(); }

    // Widgets, for the layout and for tests.
    QAction* MenuAction(MainCommand command) const { return menus_.MenuAction(command); }
    // Null for a command without a button.
    QAction* ToolbarAction(MainCommand command) const { return menus_.ToolbarAction(command); }
    QToolBar* Toolbar() const { return toolbar_; }
    StageWidget* Stage() const { return stageFrame_->Board(); }
    DrawingToolsPanel& DrawingTools() const { return toolFrame_->DrawingTools(); }
    BoardStageHost& StageHost() const { return *stageHost_; }
    StageEditState& StageEdit() { return stageEdit_; }
    TimelineWidget* TimelineBoard() const { return timelinePane_->Board(); }
    QFrame* PropertyPane() const { return propertyFrame_->Frame(); }
    QFrame* ToolPane() const { return toolFrame_->Frame(); }
    StageFrame* StagePane() const { return stageFrame_->Frame(); }
    QFrame* TimelineStrip() const { return timelinePane_->Frame(); }
    QWidget* PropertyTitle() const { return propertyFrame_->Title(); }
    QWidget* ToolTitle() const { return toolFrame_->Title(); }
    QWidget* StageTitle() const { return stageFrame_->Title(); }
    QWidget* PropertyCloseLabel() const { return propertyFrame_->CloseLabel(); }
    QWidget* ToolCloseLabel() const { return toolFrame_->CloseLabel(); }
    QComboBox* FrameRateBox() const { return toolFrame_->FrameRateBox(); }
    QCheckBox* LoopBox() const { return toolFrame_->LoopBox(); }
    QLineEdit* CanvasWidthBox() const { return canvasWidth_; }
    QLineEdit* CanvasHeightBox() const { return canvasHeight_; }
    QComboBox* FontBox() const { return toolFrame_->FontBox(); }
    QComboBox* PropertyFontBox() const { return propertyFontBox_; }
    // Null once the window is being torn down.
    PropertyPanel* Properties() const { return propertyFrame_->Panel(); }
    // Null once the window is being torn down.
    ToolPanel* Tools() const { return toolFrame_->Panel(); }
    QString StatusText() const;
    // The permanent status field that shows "帧：n" (menu hints do not wipe it).
    QLabel* StatusField() const { return statusField_; }
    QScrollBar* TimelineScrollBar() const { return timelinePane_->ScrollBar(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // MainWindowHooks
    void ApplyTitleColours() override;
    void ApplyPaneColours() override;
    void SizeMainWindow(int width, int height) override;
    void PlaceStageAndPropertyBox() override;
    void SetUpPropertyLabels() override;
    int TimelineCanvasWidth() const override;
    int TimelineCanvasHeight() const override;
    void SizeStagePane() override;
    void RegisterHotkeys() override;
    void StartUpdateCheck() override {
        if (services_.UpdateCheck) {
            services_.UpdateCheck();
        }
    }
    // TimelineHost
    void SetStatusText(const QString& text) override;
    bool PropertyBoxVisible() const override;
    int SelectedElement() const override { return state_.SelectedElement; }
    void SetSelectedStateIndex(int index) override { state_.SelectedStateIndex = index; }
    void HidePropertyBox() override;
    // The first selected element becomes the one the property pane shows.
    void ShowSelectedElement();
    void RefreshPropertyPanel() override;
    void StartHintTimer(int milliseconds) override;
    // PlaybackHost
    QString FrameRateText() const override;
    bool LoopChecked() const override;
    void SetPlayButtons(bool play, bool stop, bool pause) override;
    bool PlayButtonEnabled() const override;
    bool StopButtonEnabled() const override;
    bool PauseButtonEnabled() const override;
    void HidePropertyPane() override;
    // DraftWindow
    DraftWindowValues WindowValues() const override;
    void ApplyDraftHeader(const DraftHeader& header) override;
    void LayOutStage() override;
    // DocumentView
    void ShowTimeline(const QImage& cells) override;
    void TimelineWidthChanged(int width) override;
    void ShowLayerNumber(int layer) override;
    // CommandWindow
    DraftWindow& Drafts() override { return *this; }
    bool WindowAvailable(MainCommand command) const override;
    void OpenCommandWindow(MainCommand command) override { OpenWindow(command, this); }
    // Refreshes what a command or an edit changed.
    void ApplyChange(ChangeNotice notice);
    void KeyCheckTimerTick();

    void BuildWidgets();
    void FillFontCombos();
    void ShowFrameMenu(const QPoint& globalPos);
    QWidget* OpenWindow(MainCommand command, QWidget* parent);
    void FrameRateTextChanged();

    DesignerState state_;
    TimelineState timeline_;
    MainWindowServices services_;
    std::unique_ptr<platform::UiServices> ownUi_;
    std::unique_ptr<TimerService> ownDrawTimer_;
    std::unique_ptr<TimerService> ownPlayTimer_;
    std::unique_ptr<TimerService> keyCheckTimer_; // 时钟_键检测
    platform::UiServices* ui_ = nullptr;
    TimerService* playTimer_ = nullptr;
    std::unique_ptr<Playback> playback_;
    std::unique_ptr<hotkeys::StageSettled> stageSettled_; // what held hotkey work waits for
    std::unique_ptr<hotkeys::MainHotkeys> hotkeys_;
    std::unique_ptr<DocumentGuard> guard_;
    bool closingDone_ = false;

    // Input anywhere in the program asks the stage for a redraw (it goes first in the teardown).
    std::unique_ptr<RedrawOnInput> redrawOnInput_;

    MainMenus menus_;
    QToolBar* toolbar_ = nullptr;
    QWidget* desktop_ = nullptr;
    std::unique_ptr<TimelinePane> timelinePane_; // the timeline strip 外形框2
    QFrame* separator_ = nullptr;                // 分隔条1
    // The property pane 外形框_属性窗 with the box and frames its panel fills.
    std::unique_ptr<PropertyFrame> propertyFrame_;
    std::optional<QPoint> toolPaneLaidAt_; // where the layout last put the tool pane
    std::optional<QRect> stagePaneLaidAt_; // where the layout last put the stage frame
    QComboBox* propertyFontBox_ = nullptr; // 组合框_字体1
    QLineEdit* canvasWidth_ = nullptr;     // 画板宽框
    QLineEdit* canvasHeight_ = nullptr;    // 画板高框
    // The stage frame 外形框_舞台窗 with the board 画板_绘 and its back buffers.
    std::unique_ptr<StageBoardFrame> stageFrame_;
    StageEditState stageEdit_;
    std::unique_ptr<BoardStageHost> stageHost_;
    // The tool pane 外形框_工具窗 (after the stage host its drawing tools act through).
    std::unique_ptr<ToolFrame> toolFrame_;
    QLabel* statusField_ = nullptr;     // part 0 of 状态条1
    QPointer<QWidget> recordingWindow_; // 动画录制, while it is open
};
