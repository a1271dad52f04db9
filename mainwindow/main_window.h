#pragma once
// The designer's start window "Ombrix动画设计": a desktop of floating panes (timeline strip, property
// pane, stage frame, tool pane) under the toolbar, the menus of every command, the timeline and
// playback. The handlers are thin: they call the document, timeline and playback routines.

#include "document/designer_state.h"
#include "document/draft/draft_files.h"
#include "document/program/start_up.h"
#include "document/stage/stage_view.h"
#include "document/stage/timer_service.h"
#include "mainwindow/commands/command_table.h"
#include "mainwindow/commands/menu_table.h"
#include "mainwindow/document_guard/document_guard.h"
#include "mainwindow/hotkeys/main_hotkeys.h"
#include "mainwindow/playback.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/timeline_panel.h"
#include "platform/gdiplus/flat_startup.h"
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
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class BoardStageHost;
class RedrawOnInput;
class DrawingToolsPanel;
class StageFrame;
class StageWidget;
class TimelineWidget;
class PaneTitleLabel;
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

// The smallest stage and canvas side, and the smallest window the layout still works in.
inline constexpr int kMinCanvasSide = 1;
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
    // 保存草稿 with its outcome (the update saves before it restarts the program).
    DraftFileOutcome SaveDraftCommand() { return GuardedSaveDraft(state_, *ui_, *this, guard_.get()); }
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
    // Where the tool pane's option groups lie, one over the other.
    int OptionGroupTop() const;
    // After a resize: the tool pane the user left at the right edge stays there, and the stage
    // frame the user left filling the room between the panes keeps filling it.
    void FollowWindowSize();
    // Scrolls the timeline so that the cell of CurrentFrame shows.
    void KeepCurrentFrameInView();
    void TimelineScrolled();
    void TimelineHintTick();

    // Widgets, for the layout and for tests.
    QAction* MenuAction(MainCommand command) const;
    QAction* ToolbarAction(MainCommand command) const; // null for a command without a button
    QToolBar* Toolbar() const { return toolbar_; }
    StageWidget* Stage() const { return stage_; }
    DrawingToolsPanel& DrawingTools() const { return *drawingTools_; }
    BoardStageHost& StageHost() const { return *stageHost_; }
    StageEditState& StageEdit() { return stageEdit_; }
    TimelineWidget* TimelineBoard() const { return timelineBoard_; }
    QFrame* PropertyPane() const { return propertyPane_; }
    QFrame* ToolPane() const { return toolPane_; }
    StageFrame* StagePane() const { return stagePane_; }
    QFrame* TimelineStrip() const { return strip_; }
    QWidget* PropertyTitle() const;
    QWidget* ToolTitle() const;
    QWidget* StageTitle() const;
    QWidget* PropertyCloseLabel() const { return propertyClose_; }
    QWidget* ToolCloseLabel() const { return toolClose_; }
    QComboBox* FrameRateBox() const { return frameRate_; }
    QCheckBox* LoopBox() const { return loop_; }
    QLineEdit* CanvasWidthBox() const { return canvasWidth_; }
    QLineEdit* CanvasHeightBox() const { return canvasHeight_; }
    QComboBox* FontBox() const { return fontBox_; }
    QComboBox* PropertyFontBox() const { return propertyFontBox_; }
    PropertyPanel* Properties() const { return propertyPanel_; }
    ToolPanel* Tools() const { return toolPanel_; }
    QString StatusText() const;
    // The permanent status field that shows "帧：n" (menu hints do not wipe it).
    QLabel* StatusField() const { return statusField_; }
    QScrollBar* TimelineScrollBar() const { return timelineScroll_; }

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
    void BuildMenus();
    void BuildToolbar();
    void FillFontCombos();
    void RegisterStageBoard();
    void ReleaseStageBoard();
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
    std::unique_ptr<hotkeys::MainHotkeys> hotkeys_;
    std::unique_ptr<DocumentGuard> guard_;
    bool stageInitialised_ = false;
    bool closingDone_ = false;

    // The stage: the back buffers and the drawing tick, and the board's own image that GetDC of
    // PaintTarget draws on.
    std::unique_ptr<StageView> stageView_;
    QImage stageCanvasImage_;
    // Input anywhere in the program asks the stage for a redraw (it goes first in the teardown).
    std::unique_ptr<RedrawOnInput> redrawOnInput_;

    std::map<MainCommand, QAction*> menuActions_;
    std::map<MainCommand, QAction*> toolbarActions_;
    QToolBar* toolbar_ = nullptr;
    QWidget* desktop_ = nullptr;
    QFrame* strip_ = nullptr;                 // 外形框2
    QWidget* timelineView_ = nullptr;         // 图片框1
    TimelineWidget* timelineBoard_ = nullptr; // 画板_时间轴
    QScrollBar* timelineScroll_ = nullptr;    // 多功能条1
    QFrame* separator_ = nullptr;             // 分隔条1
    QFrame* propertyPane_ = nullptr;          // 外形框_属性窗
    PaneTitleLabel* propertyTitle_ = nullptr; // 标签_标题栏3
    QWidget* propertyClose_ = nullptr;        // 标签_标题栏4
    QGroupBox* propertyGroup_ = nullptr;      // 分组框2
    QFrame* propertyContainer_ = nullptr;     // 外形框_容器
    QFrame* propertyBox_ = nullptr;           // 外形框_属性
    QScrollBar* propertyScroll_ = nullptr;    // 纵向滚动条1
    QFrame* pictureBox_ = nullptr;            // the picture-only rows
    QFrame* shapeBox_ = nullptr;              // 外形框_图形
    QSize shapeBoxRecorded_;                  // the size drafts record for 外形框_图形
    std::optional<QPoint> toolPaneLaidAt_;    // where the layout last put the tool pane
    std::optional<QRect> stagePaneLaidAt_;    // where the layout last put the stage frame
    QFrame* textBox_ = nullptr;               // 外形框_文本
    QComboBox* propertyFontBox_ = nullptr;    // 组合框_字体1
    QGroupBox* canvasGroup_ = nullptr;        // 分组框1
    QLineEdit* canvasWidth_ = nullptr;        // 画板宽框
    QLineEdit* canvasHeight_ = nullptr;       // 画板高框
    PropertyPanel* propertyPanel_ = nullptr;  // the controls of the property pane
    ToolPanel* toolPanel_ = nullptr;          // the setting controls of the tool pane
    QFrame* toolPane_ = nullptr;              // 外形框_工具窗
    PaneTitleLabel* toolTitle_ = nullptr;     // 标签_标题栏1
    QWidget* toolClose_ = nullptr;            // 标签_标题栏2
    QTabWidget* toolTabs_ = nullptr;          // 选择夹1
    QGroupBox* textGroup_ = nullptr;          // 分组框_文本
    QGroupBox* pathGroup_ = nullptr;          // 分组框_路径
    QGroupBox* patternGroup_ = nullptr;       // 分组框_图案
    QComboBox* fontBox_ = nullptr;            // 组合框_字体
    QLineEdit* minSegmentBox_ = nullptr;      // 编辑框1
    QComboBox* frameRate_ = nullptr;          // 组合框_帧率
    QCheckBox* loop_ = nullptr;               // 选择框_循环
    StageFrame* stagePane_ = nullptr;         // 外形框_舞台窗
    PaneTitleLabel* stageTitle_ = nullptr;    // 标签_标题栏
    std::vector<QToolButton*> stageButtons_;  // the stage frame's window buttons
    StageWidget* stage_ = nullptr;            // 画板_绘
    StageEditState stageEdit_;
    std::unique_ptr<BoardStageHost> stageHost_;
    std::unique_ptr<DrawingToolsPanel> drawingTools_; // the tool boxes and the style group
    QTimer* hintTimer_ = nullptr;                     // 时钟1
    QLabel* statusField_ = nullptr;                   // part 0 of 状态条1
    QPointer<QWidget> recordingWindow_;               // 动画录制, while it is open
};

// The timeline board 画板_时间轴: shows the cells and hands the mouse to the window.
class TimelineWidget : public QWidget {
    Q_OBJECT
public:
    explicit TimelineWidget(QWidget* parent);
    void ShowCells(const QImage& cells);
    const QImage& Cells() const { return cells_; }

signals:
    void pressed(int x, int y, int keys);
    void moved(int x, int y, int keys);
    void released(int x, int y, int keys);
    void rightReleased(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage cells_;
};

// Starts GDI+ (never shut down explicitly) and returns its token.
ULONG_PTR GdiplusStart(int version = 1);

// Keys of a mouse event as the handlers take them: 1 Ctrl, 2 Shift, 4 Alt, added.
int ModifierKeys(Qt::KeyboardModifiers modifiers);
