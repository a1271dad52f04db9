/*
 * Builds the designer's main window and acts as the host that the start-up, timeline, playback,
 * draft and command routines call back into. The constructor wires things in a fixed order: the UI
 * services and timers (borrowed from MainWindowServices, or owned when none is given), playback,
 * the hotkey gate and hotkeys, then the panes in BuildWidgets, the menus and toolbar, the start-up
 * call, and last the document guard. The first show runs InitialiseStage once. A close first asks
 * MayCloseWindow and then runs MainWindowClosing once. The destructor tears down in its own order,
 * so that no timer tick or widget signal reaches parts already gone.
 */
#include "mainwindow/main_window.h"

#include "document/stage/stage_redraw.h"
#include "document/timeline/frame_table.h"
#include "mainwindow/document_guard/close_question.h"
#include "mainwindow/focus_return.h"
#include "mainwindow/hotkeys/stage_settled.h"
#include "mainwindow/pane_frame.h"
#include "mainwindow/panels/font_names.h"
#include "mainwindow/panels/panel_widgets.h"
#include "mainwindow/panels/property_frame.h"
#include "mainwindow/panels/property_panel.h"
#include "mainwindow/panels/tool_frame.h"
#include "mainwindow/panels/tool_panel.h"
#include "mainwindow/stage/board_stage_host.h"
#include "mainwindow/stage/canvas_size_setting.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage/redraw_on_input.h"
#include "mainwindow/stage/stage_board_frame.h"
#include "mainwindow/stage/stage_start.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/view_keeping.h"
#include "platform/settings/settings_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/qt_ui_services.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <limits>

MainWindow::MainWindow(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
    setWindowTitle(QStringLiteral("Ombrix动画设计"));
    setMinimumSize(kMinWindowWidth, kMinWindowHeight);
    // A handed-in UiServices is borrowed; only when none is given does the window own one,
    // parented to itself, so ui_ is never null after this.
    if (services_.Ui != nullptr) {
        ui_ = services_.Ui;
    } else {
        ownUi_ = std::make_unique<platform::QtUiServices>(this);
        ui_ = ownUi_.get();
    }
    // A borrowed draw timer lives outside the window, which is why the destructor sets its
    // interval to 0 rather than leaving it to member destruction.
    TimerService* drawTimer = services_.DrawTimer;
    if (drawTimer == nullptr) {
        // Coarse: at rest it and the hotkey watch wake the program together.
        ownDrawTimer_ = std::make_unique<QtTimerService>(Qt::CoarseTimer);
        drawTimer = ownDrawTimer_.get();
    }
    // Like the draw timer, the play timer may be borrowed; the destructor clears its tick because
    // that lambda captures this.
    playTimer_ = services_.PlayTimer;
    if (playTimer_ == nullptr) {
        ownPlayTimer_ = std::make_unique<QtTimerService>();
        playTimer_ = ownPlayTimer_.get();
    }
    state_.DrawTimer = drawTimer;
    // The key-check timer is always owned by the window; services cannot replace it.
    keyCheckTimer_ = std::make_unique<QtTimerService>();
    keyCheckTimer_->SetTick([this] { KeyCheckTimerTick(); });
    state_.KeyCheckTimer = keyCheckTimer_.get();
    redrawOnInput_ = std::make_unique<RedrawOnInput>(state_);
    state_.View = this;
    playback_ = std::make_unique<Playback>(state_, static_cast<PlaybackHost&>(*this), *playTimer_);
    // The timeline follows the played frame.
    playTimer_->SetTick([this] {
        playback_->PlayTimerTick();
        KeepCurrentFrameInView();
    });
    // Held hotkey work waits for the stage to show what long work left.
    stageSettled_ = std::make_unique<hotkeys::StageSettled>(
        [this]() -> QWidget* { return stageFrame_ ? Stage() : nullptr; },
        [this] { return state_.DrawTimer != nullptr && state_.DrawTimer->Interval() == 1; });
    // A Settle gate handed in through services wins; only an empty Settled lets the window's own
    // StageSettled gate held work. Its stage callback gives null until BuildWidgets makes
    // stageFrame_, and it counts a draw as pending while the draw timer's interval is 1, the
    // one-shot interval InitialiseStage sets.
    if (!services_.Hotkeys.Settle.Settled) {
        services_.Hotkeys.Settle = stageSettled_->Gate();
    }
    // Moved out only after the gate is filled in, so MainHotkeys receives it; services_.Hotkeys is
    // not read again after this.
    hotkeys_ = std::make_unique<hotkeys::MainHotkeys>(std::move(services_.Hotkeys));

    // Must come before the menus: the next lines use stageHost_ and desktop_, which BuildWidgets
    // creates.
    BuildWidgets();
    const MainMenus::Run run = [this](MainCommand command) {
        RunCommand(command);
    };
    menus_.BuildMenus(*menuBar(), *this, this, run);
    stageHost_->EditMenu = menus_.EditMenu();
    toolbar_ = menus_.BuildToolbar(desktop_, *this, this, run);

    int screenWidth = services_.ScreenWidth;
    int screenHeight = services_.ScreenHeight;
    // Both given sizes must be positive, or both come from the primary screen; with no screen at
    // all a 1394 by 988 area is assumed.
    if (screenWidth <= 0 || screenHeight <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1394, 988);
        screenWidth = area.width();
        screenHeight = area.height();
    }
    move(50, 50);
    // Runs only once every pane, menu and the toolbar exist, because it is handed this window
    // whole.
    MainWindowCreated(state_, *this, screenWidth, screenHeight, services_.IniPath);
    // Made last; InitialiseStage later calls MarkSaved once the fresh document is complete.
    guard_ = std::make_unique<DocumentGuard>(state_, static_cast<const DraftWindow&>(*this));
}

MainWindow::~MainWindow() {
    // Goes first, as its member comment requires, so that input during the teardown asks no redraw
    // of a half-gone window.
    redrawOnInput_.reset();
    // Child widgets still signal while they are torn down (a box losing focus finishes its
    // editing); by then this window is no longer whole.
    QObject::disconnect(FrameRateBox(), nullptr, this, nullptr);
    // The panels go before the state they edit; their boxes, deleted later with the window,
    // no longer reach them.
    propertyFrame_->ReleasePanel();
    // After ReleasePanel, Properties() and Tools() return null, so nothing below may use the
    // panels.
    toolFrame_->ReleasePanel();
    keyCheckTimer_->SetInterval(0);
    // state_ is declared before keyCheckTimer_ and so outlives it; the pointers it holds to the
    // timer and to this view are cleared so that they do not dangle.
    state_.KeyCheckTimer = nullptr;
    state_.View = nullptr;
    // The draw timer and the play timer may be borrowed and outlive the window, so both are
    // stopped here.
    state_.DrawTimer->SetInterval(0);
    playTimer_->SetInterval(0);
    // The play tick captures this and playback_, which are about to go.
    playTimer_->SetTick({});
    // In declaration order the stage frame would outlive toolFrame_ and stageHost_; resetting it
    // here destroys it before them.
    stageFrame_.reset();
}

void MainWindow::BuildWidgets() {
    // Every pane is a child of this widget, placed by geometry rather than by a layout.
    desktop_ = new QWidget(this);
    setCentralWidget(desktop_);

    timelinePane_ =
        std::make_unique<TimelinePane>(desktop_, state_, timeline_, static_cast<TimelineHost&>(*this),
                                       [this](const QPoint& p) { ShowFrameMenu(p); });
    // The line ends where the panes begin.
    separator_ = MakeFrameAt(desktop_, QRect(0, 70, 936, 5));
    // Only its width changes later: MainWindowResized stretches it to the client width and keeps
    // the 5-pixel height.
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);

    propertyFrame_ = std::make_unique<PropertyFrame>(
        desktop_, state_, *ui_, [this] { TogglePropertyPane(); }, this);
    PropertyPanel* properties = Properties();
    properties->Changed = [this](ChangeNotice notice) {
        ApplyChange(notice);
    };
    properties->OpenBackgroundPicture = [this] {
        OpenWindow(MainCommand::BackgroundPicture, this);
    };
    // The button is enabled only when services gave an opener for that window; the same check
    // holds for path settings below.
    properties->BackgroundPictureButton()->setEnabled(WindowAvailable(MainCommand::BackgroundPicture));
    properties->OpenPathSettings = [this] {
        OpenWindow(MainCommand::PathSettings, this);
    };
    properties->PathSettingsButton()->setEnabled(WindowAvailable(MainCommand::PathSettings));
    propertyFontBox_ = properties->List(PropertyControl::FontName);
    canvasWidth_ = properties->Box(PropertyControl::CanvasWidth);
    canvasHeight_ = properties->Box(PropertyControl::CanvasHeight);

    // Made before toolFrame_, which takes a reference to it for its drawing tools.
    stageHost_ = std::make_unique<BoardStageHost>(PropertyBoxHooks{[this] { return PropertyBoxVisible(); },
                                                                   [this] { HidePropertyBox(); },
                                                                   [this] {
                                                                       ShowSelectedElement();
                                                                   }});
    toolFrame_ = std::make_unique<ToolFrame>(
        desktop_, state_, stageEdit_, *stageHost_, *ui_, [this] { ToggleToolPane(); }, this);
    connect(FrameRateBox(), &QComboBox::currentTextChanged, this, [this] { FrameRateTextChanged(); });
    Tools()->Changed = [this](ChangeNotice notice) {
        ApplyChange(notice);
    };
    Tools()->TypingLookChanged = [this](const TypingBoxLook& look) {
        stageHost_->ShowTypingLook(look);
    };

    stageFrame_ = std::make_unique<StageBoardFrame>(
        desktop_, state_, [this] { LayoutStageWindow(); },
        [this] {
            // Widened by its edge, the frame stops short of the tool pane on its right.
            const QWidget* frame = StagePane();
            const QWidget* tools = ToolPane();
            // The limit applies only when the visible tool pane starts to the right of the stage
            // frame and overlaps it vertically. Example: tools at x 700 give a right edge of 696;
            // any other case returns the int maximum, meaning no limit.
            const bool beside = tools->isVisible() && tools->x() > frame->x() &&
                                tools->geometry().bottom() > frame->y() &&
                                tools->y() < frame->geometry().bottom();
            return beside ? tools->x() - 4 : std::numeric_limits<int>::max();
        });
    // Needs both the stage board and the tool frame's drawing tools, so it comes after both are
    // built.
    stageHost_->Attach(Stage(), &DrawingTools());
    ConnectStageEditing(*Stage(), state_, stageEdit_, *stageHost_);
    stageHost_->EditMenuAllowed = [this] {
        return playback_->State().PlayState != 1;
    };
    stageHost_->CanvasSizeShown = [this](int width, int height) {
        canvasWidth_->setText(QString::number(width));
        canvasHeight_->setText(QString::number(height));
    };
    stageHost_->MessageShown = [this](const QString& text) {
        ui_->MessageBox(text, platform::MbIconInformation, QString());
    };

    // The frame number stays in a field of its own: menu hints are temporary messages of the
    // bar and would wipe it.
    statusField_ = new QLabel(this);
    // A permanent widget, so temporary bar messages leave its text alone.
    statusField_->setMinimumWidth(120);
    statusBar()->addPermanentWidget(statusField_);
}

bool MainWindow::WindowAvailable(MainCommand command) const {
    const auto it = services_.Windows.find(command);
    // A command counts as available only with an entry that holds a callable opener.
    return it != services_.Windows.end() && it->second;
}

QWidget* MainWindow::OpenWindow(MainCommand command, QWidget* parent) {
    const auto it = services_.Windows.find(command);
    if (it == services_.Windows.end() || !it->second) {
        return nullptr;
    }
    QWidget* window = it->second(parent);
    // Focus goes back to the stage only for windows parented to this one; the parentless recording
    // window leaves focus alone.
    if (parent == this) {
        // A modal window has closed already (null); a tool window gives the keys back as it closes.
        if (window == nullptr) {
            ReturnFocusTo(Stage());
        } else {
            ReturnFocusWhenClosed(window, Stage());
        }
    }
    return window;
}

QString MainWindow::StatusText() const {
    return statusField_->text();
}

// --- start-up hooks ---

void MainWindow::ApplyTitleColours() {
    const QString style = PaneTitleStyleSheet();
    StageTitle()->setStyleSheet(style);
    PropertyTitle()->setStyleSheet(style);
    ToolTitle()->setStyleSheet(style);
}

void MainWindow::ApplyPaneColours() {
    const QString pane = PaneStyleSheet();
    for (QFrame* box : {PropertyPane(), ToolPane()}) {
        box->setObjectName(QStringLiteral("pane"));
        box->setStyleSheet(pane);
    }
}

void MainWindow::SizeMainWindow(int width, int height) {
    // A small screen still gets a window the panes fit in.
    resize(std::max(width, kMinWindowWidth), std::max(height, kMinWindowHeight));
}

void MainWindow::PlaceStageAndPropertyBox() {
    stageFrame_->PlaceBoard();
    propertyFrame_->PlaceBox();
}

void MainWindow::SetUpPropertyLabels() {
    Properties()->SetUpLabels();
}

int MainWindow::TimelineCanvasWidth() const {
    return TimelineBoard()->width();
}

int MainWindow::TimelineCanvasHeight() const {
    return TimelineBoard()->height();
}

namespace {
// The client area as the layout sees it: the window without menu bar and status bar.
QSize ClientSize(QMainWindow* window) {
    // Before the first show the menu bar reads as hidden, so its hint height is counted while the
    // window is unshown. Example: a 1000 by 700 window with a 25-pixel menu and a 22-pixel status
    // bar gives 1000 by 653.
    const int menu =
        window->menuBar()->isVisible() || !window->isVisible() ? window->menuBar()->sizeHint().height() : 0;
    return QSize(window->width(), window->height() - menu - window->statusBar()->sizeHint().height());
}
} // namespace

void MainWindow::SizeStagePane() {
    const QSize client = ClientSize(this);
    // Example: a client 1000 wide with a 200-wide property pane and a 180-wide tool pane gives
    // 611; the 9 pixels are taken off as the gaps.
    const int width = client.width() - PropertyPane()->width() - ToolPane()->width() - 9;
    const int height = PropertyPane()->height() - 1;
    // The stage frame keeps room for its title bar and a board of at least one pixel.
    StagePane()->resize(std::max(width, 120), std::max(height, 60));
    // Recorded so that KeepPaneInView can tell whether the stage frame still sits where the layout
    // put it.
    stagePaneLaidAt_ = StagePane()->geometry();
}

void MainWindow::RegisterHotkeys() {
    hotkeys_->RegisterMainHotkeys();
}

// --- panes ---

void MainWindow::TogglePropertyPane() {
    QAction* item = MenuAction(MainCommand::TogglePropertyPane);
    // The menu check is the pane's shown state: it is flipped first, and the pane follows it.
    const bool show = !item->isChecked();
    item->setChecked(show);
    PropertyPane()->setVisible(show);
    if (show) {
        KeepPaneInView(PropertyPane());
    }
}

void MainWindow::ToggleToolPane() {
    QAction* item = MenuAction(MainCommand::ToggleToolPane);
    const bool show = !item->isChecked();
    item->setChecked(show);
    ToolPane()->setVisible(show);
    if (show) {
        KeepPaneInView(ToolPane());
    }
}

void MainWindow::LayoutToolPane() {
    toolFrame_->Layout(ClientSize(this).width(), TimelineStrip()->height());
    // Kept so that KeepPaneInView can tell whether the user has moved the tool pane since the
    // layout placed it.
    toolPaneLaidAt_ = ToolPane()->pos();
}

void MainWindow::LayoutPropertyPane() {
    propertyFrame_->Layout(ClientSize(this), TimelineStrip()->height());
}

void MainWindow::LayoutStageWindow() {
    stageFrame_->Layout();
}

void MainWindow::MainWindowResized() {
    // The order matters: the strip and the property pane are laid out first, FollowWindowSize
    // works from that, and only then are the panes pulled back inside.
    const QSize client = ClientSize(this);
    separator_->resize(client.width(), separator_->height());
    timelinePane_->FitWidth(client.width());
    LayoutPropertyPane();
    FollowWindowSize();
    for (QWidget* pane : {static_cast<QWidget*>(PropertyPane()), static_cast<QWidget*>(ToolPane()),
                          static_cast<QWidget*>(StagePane())}) {
        KeepPaneInView(pane);
    }
}

void MainWindow::KeepPaneInView(QWidget* pane) {
    // Panes live below the timeline strip, in the client area.
    const QSize client = ClientSize(this);
    const int top = TimelineStrip()->y() + TimelineStrip()->height();
    // A pane the layout placed counts as placed by it still when kept in view.
    const bool toolLaid = pane == ToolPane() && toolPaneLaidAt_ && pane->pos() == *toolPaneLaidAt_;
    const bool stageLaid = pane == StagePane() && stagePaneLaidAt_ && pane->geometry() == *stagePaneLaidAt_;
    pane->move(PanePlaceInside(pane->geometry(), QRect(0, top, client.width(), client.height() - top)));
    if (toolLaid) {
        toolPaneLaidAt_ = pane->pos();
    }
    if (stageLaid) {
        stagePaneLaidAt_ = pane->geometry();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A minimised window is not laid out; changeEvent lays it out again once the state changes
    // back.
    if (!isMinimized()) {
        MainWindowResized();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        MainWindowResized();
    }
}

// --- stage ---

void MainWindow::InitialiseStage() {
    // Every show reaches here through MainWindowActivated, and this check is what makes the
    // start-up run only once.
    if (stageFrame_->Started()) {
        return;
    }
    GdiplusStart();
    stageFrame_->Start();
    // The same setting that MainWindowClosing writes back from the two size boxes.
    const CanvasSizeSetting canvas = ReadCanvasSizeSetting(state_.IniPath);
    InitialiseStageValues(state_, canvas.Width, canvas.Height);
    toolFrame_->MinSegmentBox()->setText(QStringLiteral("15"));
    DrawingTools().ShowStyle();
    FillFontCombos();
    FontBox()->setEditText(QStringLiteral("宋体"));
    // Reads the box after setEditText, so the text box gets exactly what the font box shows.
    stageHost_->SetTextBoxFont(FontBox()->currentText());
    TypingBoxLook typing;
    typing.FontPixels = state_.TextInProgress.FontSize;
    stageHost_->ShowTypingLook(typing);

    MainWindowActivatedDocumentPart(state_);
    FrameRateChanged(state_, FrameRateBox()->currentText());
    canvasWidth_->setText(QString::number(canvas.Width));
    canvasHeight_->setText(QString::number(canvas.Height));
    // The first tick renders at once and re-arms with the regular interval.
    state_.DrawTimer->SetInterval(1);
    // The fresh document is complete only now.
    guard_->MarkSaved();
}

void MainWindow::FillFontCombos() {
    const QStringList families = ListFontNames();
    for (QComboBox* box : {propertyFontBox_, FontBox()}) {
        // Cleared first, so a later refill does not list every family twice.
        box->clear();
        box->addItems(families);
    }
}

void MainWindow::DrawingTimerTick() {
    stageFrame_->View().DrawingTimerTick();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    MainWindowActivated();
    // Over the window once it is up; a settings file that is not used is told once a run.
    QTimer::singleShot(0, this, [this] {
        if (const auto notice = platform::SettingsFile::At(state_.IniPath)->TakeRefusalNotice()) {
            ui_->MessageBox(notice->Text, platform::MbIconWarning, QString(), notice->Detail);
        }
    });
}

void MainWindow::MainWindowClosing() {
    // Set before any work is done, so a second closeEvent skips both the save question and these
    // writes.
    if (closingDone_) {
        return;
    }
    closingDone_ = true;
    // The recording window has no parent; it goes with the main window.
    delete recordingWindow_.data();
    // The box texts are written as they stand, including any edits the user left unapplied.
    WriteCanvasSizeSetting(state_.IniPath, canvasWidth_->text(), canvasHeight_->text());
    // Once, after the last setting of the run was written: whatever could not be written is lost.
    if (const auto notice = platform::SettingsFile::At(state_.IniPath)->TakeUnsavedNotice()) {
        ui_->MessageBox(notice->Text, platform::MbIconWarning, QString(), notice->Detail);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // With closingDone_ already set, the question is not asked again; an ignored event keeps the
    // window open.
    if (!closingDone_ && !MayCloseWindow(
                             *guard_, *ui_, [this] { return SaveDraftCommand() == DraftFileOutcome::Saved; },
                             hotkeys_->Held())) {
        event->ignore();
        return;
    }
    MainWindowClosing();
    QMainWindow::closeEvent(event);
}

// --- commands ---

void MainWindow::RunCommand(MainCommand command) {
    CommandContext context{state_, *ui_, *this, guard_.get()};
    ApplyChange(RunMainCommand(command, context));
}

void MainWindow::ApplyChange(ChangeNotice notice) {
    // A command that reports no change may still have edited records in place.
    RequestStageRedraw(state_);
    if (notice.Has(change::Stage)) {
        LayoutStageWindow();
    }
    if (notice.Has(change::Selection) || notice.Has(change::Elements)) {
        Properties()->SelectionChanged();
    }
    if (notice.Has(change::Frames)) {
        KeepCurrentFrameInView();
    }
}

void MainWindow::ToggleMoveTool() {
    DrawingTools().ToggleMoveTool();
}

void MainWindow::RefreshPropertyPanel() {
    Properties()->Refresh();
}

void MainWindow::ShowLayerNumber(int layer) {
    Properties()->ShowLayerNumber(layer);
}

void MainWindow::KeyCheckTimerTick() {
    // A true result from KeyCheckTick means the stage frame must be laid out again.
    if (KeyCheckTick(state_, (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0)) {
        LayoutStageWindow();
    }
}

void MainWindow::OpenGenerateWindow() {
    // Example: with one used frame the hint is shown and no window opens; two or more frames open
    // it.
    if (UsedFrameCount(state_) <= 1) {
        ui_->MessageBox(QStringLiteral("最少添加2帧才能生成动画"), platform::MbIconInformation,
                        QStringLiteral("提示："));
        return;
    }
    OpenWindow(MainCommand::GenerateAnimation, this);
}

void MainWindow::OpenRecordingWindow() {
    // Checked before minimising, so the window is never minimised with nothing opened.
    if (!WindowAvailable(MainCommand::RecordAnimation)) {
        return;
    }
    // The recording window has no parent, so it stays on screen while this one is minimised.
    recordingWindow_ = OpenWindow(MainCommand::RecordAnimation, nullptr);
    // The window is minimised after opening, leaving the parentless recording window on screen.
    setWindowState(windowState() | Qt::WindowMinimized);
}

void MainWindow::ShowFrameMenu(const QPoint& globalPos) {
    // The frame menu is the one holding "添加帧"; its actions belong to it.
    QAction* addFrame = MenuAction(MainCommand::AddFrame);
    // With no AddFrame action, or one whose parent is not a menu, no menu pops up.
    if (auto* menu = addFrame != nullptr ? qobject_cast<QMenu*>(addFrame->parent()) : nullptr) {
        menu->popup(globalPos);
    }
}

void MainWindow::FrameRateTextChanged() {
    FrameRateChanged(state_, FrameRateBox()->currentText());
}

// --- timeline host ---

void MainWindow::SetStatusText(const QString& text) {
    statusField_->setText(text);
}

bool MainWindow::PropertyBoxVisible() const {
    return propertyFrame_->BoxVisible();
}

void MainWindow::HidePropertyBox() {
    propertyFrame_->HideBox();
}

void MainWindow::ShowSelectedElement() {
    propertyFrame_->ShowSelectedElement(state_);
}

void MainWindow::StartHintTimer(int milliseconds) {
    timelinePane_->StartHintTimer(milliseconds);
}

// --- playback host ---

QString MainWindow::FrameRateText() const {
    return FrameRateBox()->currentText();
}

bool MainWindow::LoopChecked() const {
    return LoopBox()->isChecked();
}

void MainWindow::SetPlayButtons(bool play, bool stop, bool pause) {
    ToolbarAction(MainCommand::Play)->setEnabled(play);
    ToolbarAction(MainCommand::Stop)->setEnabled(stop);
    ToolbarAction(MainCommand::Pause)->setEnabled(pause);
}

bool MainWindow::PlayButtonEnabled() const {
    return ToolbarAction(MainCommand::Play)->isEnabled();
}
bool MainWindow::StopButtonEnabled() const {
    return ToolbarAction(MainCommand::Stop)->isEnabled();
}
bool MainWindow::PauseButtonEnabled() const {
    return ToolbarAction(MainCommand::Pause)->isEnabled();
}

void MainWindow::HidePropertyPane() {
    propertyFrame_->HideBox();
    state_.SelectedElement = 0;
    // An empty selection list is left empty; only an existing first entry is reset to 0.
    if (!state_.SelectionList.empty()) {
        state_.SelectionList.front() = 0;
    }
}

// --- drafts ---

DraftWindowValues MainWindow::WindowValues() const {
    DraftWindowValues values;
    values.ShapeBoxWidth = propertyFrame_->RecordedShapeBox().width();
    values.ShapeBoxHeight = propertyFrame_->RecordedShapeBox().height();
    values.BoardWidth = Stage()->width();
    values.BoardHeight = Stage()->height();
    // The draft text holds the frame rate in GBK, and ApplyDraftHeader converts it back.
    values.FrameRateText = platform::QStringToGbk(FrameRateBox()->currentText());
    return values;
}

void MainWindow::ApplyDraftHeader(const DraftHeader& header) {
    // The draft's size is kept for the next save; the frame itself stays inside the box.
    propertyFrame_->TakeRecordedShapeBox(header.ShapeBoxWidth, header.ShapeBoxHeight);
    // A header size of 0 or below still gives a 1 by 1 board.
    Stage()->resize(std::max(header.BoardWidth, 1), std::max(header.BoardHeight, 1));
    canvasWidth_->setText(platform::GbkToQString(header.WidthText));
    canvasHeight_->setText(platform::GbkToQString(header.HeightText));
    Properties()->Picker(PropertyControl::BackgroundColour)->SetColour(header.BackColour);
    // With no frame-rate text the box and the playback rate keep their current values.
    if (header.HasFrameRateText) {
        FrameRateBox()->setEditText(platform::GbkToQString(header.FrameRateText));
        // The rate is taken again from what the box now shows, as in FrameRateTextChanged.
        FrameRateChanged(state_, FrameRateBox()->currentText());
    }
}

void MainWindow::LayOutStage() {
    LayoutStageWindow();
}

// --- document view ---

void MainWindow::ShowTimeline(const QImage& cells) {
    TimelineBoard()->ShowCells(cells);
}

void MainWindow::TimelineWidthChanged(int width) {
    TimelineBoard()->resize(width, TimelineBoard()->height());
}
