#include "mainwindow/main_window.h"

#include "document/commands/element_commands.h"
#include "document/commands/motion_tween.h"
#include "document/commands/paste.h"
#include "document/elements/text_font.h"
#include "document/geometry.h"
#include "document/pictures/gif_import.h"
#include "document/pictures/picture_loading.h"
#include "document/stage/drawing_switch.h"
#include "document/stage/stage_layout.h"
#include "document/stage/stage_redraw.h"
#include "document/timeline/frame_insertion.h"
#include "document/timeline/frame_table.h"
#include "mainwindow/commands/toolbar_icons.h"
#include "mainwindow/focus_return.h"
#include "mainwindow/pane_frame.h"
#include "mainwindow/panels/font_names.h"
#include "mainwindow/panels/list_width.h"
#include "mainwindow/panels/property_panel.h"
#include "mainwindow/panels/tool_page_rows.h"
#include "mainwindow/panels/tool_panel.h"
#include "mainwindow/stage/board_stage_host.h"
#include "mainwindow/stage/drawing_tools.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage/redraw_on_input.h"
#include "mainwindow/stage/stage_frame_resize.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/view_keeping.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/flat_startup.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/settings_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/qt_ui_services.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {

// The title-bar gradient (window colours) and the pane colour taken from its third stop.
constexpr int kTitleColours[3] = {0xFFF6ED, 0xFEDCA1, 0xFEDCA1};

QString CssColour(int colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).name();
}

QString TitleStyle() {
    return QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:0.5 %2, "
                          "stop:1 %3); padding-left: 3px;")
        .arg(CssColour(kTitleColours[0]), CssColour(kTitleColours[1]), CssColour(kTitleColours[2]));
}

QFrame* MakeBox(QWidget* parent, const QRect& rect) {
    auto* box = new QFrame(parent);
    box->setGeometry(rect);
    return box;
}

QGroupBox* MakeGroup(const QString& title, QWidget* parent, const QRect& rect) {
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(rect);
    return group;
}

// A canvas side read from the settings: at least 1, at most what a draft may hold.
int CanvasSide(const std::string& text) {
    return std::clamp(platform::IniTextToInt(text), kMinCanvasSide, kDraftMaxCanvasSide);
}

} // namespace

ULONG_PTR GdiplusStart(int version) {
    GdiplusStartupInput input;
    input.GdiplusVersion = static_cast<UINT>(version);
    ULONG_PTR token = 0;
    GdiplusStartup(&token, &input, nullptr);
    return token;
}

int ModifierKeys(Qt::KeyboardModifiers modifiers) {
    int keys = 0;
    if (modifiers & Qt::ControlModifier) {
        keys += 1;
    }
    if (modifiers & Qt::ShiftModifier) {
        keys += 2;
    }
    if (modifiers & Qt::AltModifier) {
        keys += 4;
    }
    return keys;
}

// --- TimelineWidget ---

TimelineWidget::TimelineWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TimelineWidget::ShowCells(const QImage& cells) {
    cells_ = cells.copy();
    update();
}

void TimelineWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, cells_);
}

void TimelineWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        emit pressed(p.x(), p.y(), ModifierKeys(event->modifiers()));
    }
}

void TimelineWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit moved(p.x(), p.y(), ModifierKeys(event->modifiers()));
}

void TimelineWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        emit released(p.x(), p.y(), ModifierKeys(event->modifiers()));
    } else if (event->button() == Qt::RightButton) {
        emit rightReleased(event->globalPosition().toPoint());
    }
}

// --- MainWindow ---

MainWindow::MainWindow(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
    setWindowTitle(QStringLiteral("Ombrix动画设计"));
    setMinimumSize(kMinWindowWidth, kMinWindowHeight);
    if (services_.Ui != nullptr) {
        ui_ = services_.Ui;
    } else {
        ownUi_ = std::make_unique<platform::QtUiServices>(this);
        ui_ = ownUi_.get();
    }
    TimerService* drawTimer = services_.DrawTimer;
    if (drawTimer == nullptr) {
        // Coarse: at rest it and the hotkey watch wake the program together.
        ownDrawTimer_ = std::make_unique<QtTimerService>(Qt::CoarseTimer);
        drawTimer = ownDrawTimer_.get();
    }
    playTimer_ = services_.PlayTimer;
    if (playTimer_ == nullptr) {
        ownPlayTimer_ = std::make_unique<QtTimerService>();
        playTimer_ = ownPlayTimer_.get();
    }
    state_.DrawTimer = drawTimer;
    keyCheckTimer_ = std::make_unique<QtTimerService>();
    keyCheckTimer_->SetTick([this] { KeyCheckTimerTick(); });
    state_.KeyCheckTimer = keyCheckTimer_.get();
    stageView_ = std::make_unique<StageView>(state_);
    stageView_->ConnectTimer();
    redrawOnInput_ = std::make_unique<RedrawOnInput>(state_);
    state_.View = this;
    playback_ = std::make_unique<Playback>(state_, static_cast<PlaybackHost&>(*this), *playTimer_);
    // The timeline follows the played frame.
    playTimer_->SetTick([this] {
        playback_->PlayTimerTick();
        KeepCurrentFrameInView();
    });
    hotkeys_ = std::make_unique<hotkeys::MainHotkeys>(std::move(services_.Hotkeys));

    hintTimer_ = new QTimer(this);
    hintTimer_->setSingleShot(true);
    connect(hintTimer_, &QTimer::timeout, this, [this] { TimelineHintTick(); });

    BuildWidgets();
    stageView_->Present = [this](const QImage& frame, int width, int height) {
        stage_->ShowFrame(frame, width, height);
    };
    BuildMenus();
    BuildToolbar();

    int screenWidth = services_.ScreenWidth;
    int screenHeight = services_.ScreenHeight;
    if (screenWidth <= 0 || screenHeight <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1394, 988);
        screenWidth = area.width();
        screenHeight = area.height();
    }
    move(50, 50);
    MainWindowCreated(state_, *this, screenWidth, screenHeight, services_.IniPath);
    guard_ = std::make_unique<DocumentGuard>(state_, static_cast<const DraftWindow&>(*this));
}

MainWindow::~MainWindow() {
    redrawOnInput_.reset();
    // Child widgets still signal while they are torn down (a box losing focus finishes its
    // editing); by then this window is no longer whole.
    for (QObject* child :
         std::initializer_list<QObject*>{frameRate_, timelineScroll_, timelineBoard_, hintTimer_}) {
        QObject::disconnect(child, nullptr, this, nullptr);
    }
    // The panels go before the state they edit; their boxes, deleted later with the window,
    // no longer reach them.
    delete propertyPanel_;
    propertyPanel_ = nullptr;
    delete toolPanel_;
    toolPanel_ = nullptr;
    keyCheckTimer_->SetInterval(0);
    state_.KeyCheckTimer = nullptr;
    state_.View = nullptr;
    state_.DrawTimer->SetInterval(0);
    playTimer_->SetInterval(0);
    playTimer_->SetTick({});
    stageView_.reset();
    ReleaseStageBoard();
}

void MainWindow::BuildWidgets() {
    desktop_ = new QWidget(this);
    setCentralWidget(desktop_);

    // Timeline strip 外形框2: the viewport 图片框1 holds the cells and the scroll bar.
    strip_ = MakeBox(desktop_, QRect(1, 27, 983, 43));
    strip_->setFrameShape(QFrame::StyledPanel);
    timelineView_ = new QWidget(strip_);
    timelineView_->setGeometry(2, 2, 733, 38);
    timelineBoard_ = new TimelineWidget(timelineView_);
    timelineBoard_->setGeometry(0, 2, 956, 20);
    timelineScroll_ = new QScrollBar(Qt::Horizontal, timelineView_);
    timelineScroll_->setGeometry(0, 22, 461, 16);
    timelineScroll_->setRange(0, 100);
    connect(timelineScroll_, &QScrollBar::valueChanged, this, [this] { TimelineScrolled(); });
    connect(timelineBoard_, &TimelineWidget::pressed, this,
            [this](int x, int y, int keys) { TimelineMouseDown(state_, timeline_, *this, x, y, keys); });
    connect(timelineBoard_, &TimelineWidget::moved, this,
            [this](int x, int y, int keys) { TimelineMouseMove(state_, timeline_, *this, x, y, keys); });
    connect(timelineBoard_, &TimelineWidget::released, this,
            [this](int x, int y, int keys) { TimelineMouseUp(state_, timeline_, *this, x, y, keys); });
    connect(timelineBoard_, &TimelineWidget::rightReleased, this,
            [this](const QPoint& p) { ShowFrameMenu(p); });

    // The line ends where the panes begin.
    separator_ = MakeBox(desktop_, QRect(0, 70, 936, 5));
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);

    // Property pane 外形框_属性窗.
    propertyPane_ = MakeBox(desktop_, QRect(1, 75, 291, 629));
    propertyPane_->setFrameShape(QFrame::StyledPanel);
    propertyTitle_ = new PaneTitleLabel(QStringLiteral("属性"), propertyPane_, propertyPane_);
    propertyTitle_->setGeometry(2, 1, 221, 18);
    propertyClose_ = new PaneCloseLabel(propertyPane_, [this] { TogglePropertyPane(); });
    propertyClose_->setGeometry(199, 3, 16, 16);
    propertyGroup_ = MakeGroup(QStringLiteral("属性"), propertyPane_, QRect(6, 46, 273, 738));
    propertyContainer_ = MakeBox(propertyGroup_, QRect(6, 15, 267, 600));
    propertyBox_ = MakeBox(propertyContainer_, QRect(0, 3, 292, 776));
    propertyScroll_ = new QScrollBar(Qt::Vertical, propertyContainer_);
    propertyScroll_->setGeometry(242, 0, 20, 540);
    pictureBox_ = MakeBox(propertyBox_, QRect(0, PropertyPanel::kKindFramesTop, 184, 180));
    shapeBox_ = MakeBox(propertyBox_, QRect(75, 209, 184, 385));
    shapeBoxRecorded_ = shapeBox_->size();
    textBox_ = MakeBox(propertyBox_, QRect(115, 322, 184, 209));
    for (QFrame* frame : {pictureBox_, shapeBox_, textBox_}) {
        frame->hide(); // each shows only for its kind
    }
    // The property box shows an element only while one is selected.
    propertyBox_->hide();
    canvasGroup_ = MakeGroup(QStringLiteral("画板"), propertyPane_, QRect(152, 223, 207, 66));
    propertyPanel_ = new PropertyPanel(state_, *ui_,
                                       PropertyPanel::Frames{propertyPane_, propertyContainer_, propertyBox_,
                                                             propertyScroll_, pictureBox_, shapeBox_,
                                                             textBox_, canvasGroup_},
                                       this);
    propertyPanel_->Changed = [this](ChangeNotice notice) {
        ApplyChange(notice);
    };
    propertyPanel_->OpenBackgroundPicture = [this] {
        OpenWindow(MainCommand::BackgroundPicture, this);
    };
    propertyPanel_->BackgroundPictureButton()->setEnabled(WindowAvailable(MainCommand::BackgroundPicture));
    propertyPanel_->OpenPathSettings = [this] {
        OpenWindow(MainCommand::PathSettings, this);
    };
    propertyPanel_->PathSettingsButton()->setEnabled(WindowAvailable(MainCommand::PathSettings));
    propertyFontBox_ = propertyPanel_->List(PropertyControl::FontName);
    FitListToEntries(propertyFontBox_);
    canvasWidth_ = propertyPanel_->Box(PropertyControl::CanvasWidth);
    canvasHeight_ = propertyPanel_->Box(PropertyControl::CanvasHeight);

    // Tool pane 外形框_工具窗.
    toolPane_ = MakeBox(desktop_, QRect(774, 71, 202, 557));
    toolPane_->setFrameShape(QFrame::StyledPanel);
    toolTitle_ = new PaneTitleLabel(QStringLiteral("工具"), toolPane_, toolPane_);
    toolTitle_->setGeometry(1, 1, 200, 18);
    toolClose_ = new PaneCloseLabel(toolPane_, [this] { ToggleToolPane(); });
    toolClose_->setGeometry(180, 3, 16, 16);
    toolTabs_ = new QTabWidget(toolPane_);
    // As wide as the pane allows: three tool boxes a row keep their captions whole.
    toolTabs_->setGeometry(4, 23, 194, 526);
    auto* toolPage = new QWidget();
    toolTabs_->addTab(toolPage, QStringLiteral("工具"));
    stageHost_ = std::make_unique<BoardStageHost>(PropertyBoxHooks{[this] { return PropertyBoxVisible(); },
                                                                   [this] { HidePropertyBox(); },
                                                                   [this] {
                                                                       ShowSelectedElement();
                                                                   }});
    drawingTools_ = std::make_unique<DrawingToolsPanel>(toolPage, state_, stageEdit_, *stageHost_);
    auto* rateLabel = new QLabel(QStringLiteral("帧率"), toolPage);
    rateLabel->setGeometry(8, kToolRateRowTop, 30, 22);
    frameRate_ = new QComboBox(toolPage);
    frameRate_->setEditable(true);
    for (const char* item : kFrameRateItems) {
        frameRate_->addItem(QString::fromUtf8(item));
    }
    frameRate_->setEditText(QString::fromUtf8(kDefaultFrameRateText));
    frameRate_->setGeometry(40, kToolRateRowTop, 60, 22);
    connect(frameRate_, &QComboBox::currentTextChanged, this, [this] { FrameRateTextChanged(); });
    loop_ = new QCheckBox(QStringLiteral("循环播放"), toolPage);
    loop_->setGeometry(106, kToolRateRowTop, 76, 22);
    const QPoint groups(kToolOptionGroupLeft, OptionGroupTop());
    textGroup_ = MakeGroup(QStringLiteral("文本"), toolPage, QRect(groups, QSize(176, 124)));
    fontBox_ = new QComboBox(textGroup_);
    fontBox_->setEditable(true);
    fontBox_->setGeometry(8, 20, 150, 22);
    FitListToEntries(fontBox_);
    pathGroup_ = MakeGroup(QStringLiteral("路径"), toolPage, QRect(groups, QSize(176, 80)));
    patternGroup_ = MakeGroup(QStringLiteral("图案"), toolPage, QRect(groups, QSize(176, 100)));
    toolPanel_ = new ToolPanel(state_, ToolPanel::Frames{toolPage, textGroup_, pathGroup_}, this);
    toolPanel_->Changed = [this](ChangeNotice notice) {
        ApplyChange(notice);
    };
    toolPanel_->TypingLookChanged = [this](const TypingBoxLook& look) {
        stageHost_->ShowTypingLook(look);
    };
    minSegmentBox_ = toolPanel_->Box(ToolControl::LongCurveMinSegment);
    // The option groups show with their tool; none is chosen at start.
    textGroup_->hide();
    pathGroup_->hide();
    patternGroup_->hide();
    drawingTools_->SetOptionGroups(textGroup_, pathGroup_, patternGroup_, *ui_);
    drawingTools_->SetFontBox(fontBox_);

    // Stage frame 外形框_舞台窗 with its title bar, window buttons and the stage board 画板_绘.
    stagePane_ = new StageFrame(desktop_);
    stagePane_->setGeometry(225, 76, 528, 516);
    stagePane_->setFrameShape(QFrame::StyledPanel);
    auto* resizer =
        new StageFrameResizer(*stagePane_, state_, [this] { LayoutStageWindow(); }); // owned by the frame
    // Widened by its edge, the frame stops short of the tool pane on its right.
    resizer->RightLimit = [this] {
        const bool beside = toolPane_->isVisible() && toolPane_->x() > stagePane_->x() &&
                            toolPane_->geometry().bottom() > stagePane_->y() &&
                            toolPane_->y() < stagePane_->geometry().bottom();
        return beside ? toolPane_->x() - 4 : std::numeric_limits<int>::max();
    };
    stageTitle_ = new PaneTitleLabel(QStringLiteral("舞台"), stagePane_, stagePane_);
    stageTitle_->setGeometry(0, 0, 528, 22);
    for (const char* caption : {"_", "□", "✕"}) {
        auto* button = new QToolButton(stagePane_);
        button->setText(QString::fromUtf8(caption));
        button->setGeometry(0, 2, 18, 18);
        // The stage frame's window buttons are part of its title only: they have no handlers.
        button->setEnabled(false);
        stageButtons_.push_back(button);
    }
    stage_ = new StageWidget(stagePane_);
    stage_->setGeometry(5, 22, 518, 422);
    stageHost_->Attach(stage_, drawingTools_.get());
    ConnectStageEditing(*stage_, state_, stageEdit_, *stageHost_);
    stageHost_->EditMenuAllowed = [this] {
        return playback_->State().PlayState != 1;
    };
    stageHost_->CanvasSizeShown = [this](int width, int height) {
        canvasWidth_->setText(QString::number(width));
        canvasHeight_->setText(QString::number(height));
    };

    // The frame number stays in a field of its own: menu hints are temporary messages of the
    // bar and would wipe it.
    statusField_ = new QLabel(this);
    statusField_->setMinimumWidth(120);
    statusBar()->addPermanentWidget(statusField_);
}

void MainWindow::BuildMenus() {
    for (const MenuSpec& spec : MainMenuTable()) {
        QMenu* menu = menuBar()->addMenu(spec.Caption);
        for (const MenuItemSpec& item : spec.Items) {
            if (item.Caption.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.Caption);
            if (!item.Accelerator.isEmpty()) {
                action->setShortcut(QKeySequence(item.Accelerator));
            }
            action->setCheckable(item.Checkable);
            action->setChecked(item.Checked);
            action->setEnabled(CommandAvailable(item.Command, *this));
            const MainCommand command = item.Command;
            // A checkable item's mark is the pane's state, which the toggle sets itself: the mark
            // Qt has already flipped is put back first.
            connect(action, &QAction::triggered, this, [this, action, command] {
                if (action->isCheckable()) {
                    action->setChecked(!action->isChecked());
                }
                RunCommand(command);
            });
            menuActions_[command] = action;
            if (command == MainCommand::Paste) {
                stageHost_->EditMenu = menu; // the stage's pop-up menu
            }
        }
    }
}

void MainWindow::BuildToolbar() {
    toolbar_ = new QToolBar(desktop_);
    // The bar ends where the timeline strip begins.
    toolbar_->setGeometry(8, 0, 774, 27);
    toolbar_->setIconSize(QSize(20, 20));
    for (const ToolbarButtonSpec& spec : ToolbarTable()) {
        if (spec.Command == MainCommand::None) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* action = toolbar_->addAction(spec.ToolTip);
        ShowToolbarIcon(*toolbar_, *action, spec.IconName);
        action->setEnabled(spec.StartsEnabled && CommandAvailable(spec.Command, *this));
        const MainCommand command = spec.Command;
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        toolbarActions_[command] = action;
    }
}

bool MainWindow::WindowAvailable(MainCommand command) const {
    const auto it = services_.Windows.find(command);
    return it != services_.Windows.end() && it->second;
}

QWidget* MainWindow::OpenWindow(MainCommand command, QWidget* parent) {
    const auto it = services_.Windows.find(command);
    if (it == services_.Windows.end() || !it->second) {
        return nullptr;
    }
    QWidget* window = it->second(parent);
    if (parent == this) {
        // A modal window has closed already (null); a tool window gives the keys back as it closes.
        if (window == nullptr) {
            ReturnFocusTo(stage_);
        } else {
            ReturnFocusWhenClosed(window, stage_);
        }
    }
    return window;
}

QAction* MainWindow::MenuAction(MainCommand command) const {
    const auto it = menuActions_.find(command);
    return it == menuActions_.end() ? nullptr : it->second;
}

QAction* MainWindow::ToolbarAction(MainCommand command) const {
    const auto it = toolbarActions_.find(command);
    return it == toolbarActions_.end() ? nullptr : it->second;
}

QWidget* MainWindow::PropertyTitle() const {
    return propertyTitle_;
}
QWidget* MainWindow::ToolTitle() const {
    return toolTitle_;
}
QWidget* MainWindow::StageTitle() const {
    return stageTitle_;
}

QString MainWindow::StatusText() const {
    return statusField_->text();
}

// --- start-up hooks ---

void MainWindow::ApplyTitleColours() {
    const QString style = TitleStyle();
    stageTitle_->setStyleSheet(style);
    propertyTitle_->setStyleSheet(style);
    toolTitle_->setStyleSheet(style);
}

void MainWindow::ApplyPaneColours() {
    const QString pane = QStringLiteral("QFrame#pane { background: %1; }").arg(CssColour(kTitleColours[2]));
    for (QFrame* box : {propertyPane_, toolPane_}) {
        box->setObjectName(QStringLiteral("pane"));
        box->setStyleSheet(pane);
    }
}

void MainWindow::SizeMainWindow(int width, int height) {
    // A small screen still gets a window the panes fit in.
    resize(std::max(width, kMinWindowWidth), std::max(height, kMinWindowHeight));
}

void MainWindow::PlaceStageAndPropertyBox() {
    stage_->setGeometry(5, 22, 518, 422);
    propertyBox_->move(0, 3);
}

void MainWindow::SetUpPropertyLabels() {
    propertyPanel_->SetUpLabels();
}

int MainWindow::TimelineCanvasWidth() const {
    return timelineBoard_->width();
}

int MainWindow::TimelineCanvasHeight() const {
    return timelineBoard_->height();
}

namespace {
// The client area as the layout sees it: the window without menu bar and status bar.
QSize ClientSize(QMainWindow* window) {
    const int menu =
        window->menuBar()->isVisible() || !window->isVisible() ? window->menuBar()->sizeHint().height() : 0;
    return QSize(window->width(), window->height() - menu - window->statusBar()->sizeHint().height());
}
} // namespace

void MainWindow::SizeStagePane() {
    const QSize client = ClientSize(this);
    const int width = client.width() - propertyPane_->width() - toolPane_->width() - 9;
    const int height = propertyPane_->height() - 1;
    // The stage frame keeps room for its title bar and a board of at least one pixel.
    stagePane_->resize(std::max(width, 120), std::max(height, 60));
    stagePaneLaidAt_ = stagePane_->geometry();
}

void MainWindow::RegisterHotkeys() {
    hotkeys_->RegisterMainHotkeys();
}

// --- panes ---

void MainWindow::TogglePropertyPane() {
    QAction* item = MenuAction(MainCommand::TogglePropertyPane);
    const bool show = !item->isChecked();
    item->setChecked(show);
    propertyPane_->setVisible(show);
    if (show) {
        KeepPaneInView(propertyPane_);
    }
}

void MainWindow::ToggleToolPane() {
    QAction* item = MenuAction(MainCommand::ToggleToolPane);
    const bool show = !item->isChecked();
    item->setChecked(show);
    toolPane_->setVisible(show);
    if (show) {
        KeepPaneInView(toolPane_);
    }
}

void MainWindow::LayoutToolPane() {
    const QSize client = ClientSize(this);
    toolPane_->move(client.width() - toolPane_->width() - 1, strip_->height() + 32);
    toolPaneLaidAt_ = toolPane_->pos();
    for (QGroupBox* group : {textGroup_, pathGroup_, patternGroup_}) {
        group->move(kToolOptionGroupLeft, OptionGroupTop());
    }
}

int MainWindow::OptionGroupTop() const {
    // Under the box 显示到最后帧, the last row every tool has.
    return drawingTools_->ExtendBox()->geometry().bottom() + 5;
}

void MainWindow::LayoutPropertyPane() {
    const QSize client = ClientSize(this);
    const int title = propertyTitle_->height();
    propertyPane_->setGeometry(1, strip_->height() + 32, 220,
                               std::max(client.height() - strip_->height() - 60, 200));
    // The title bar stays inside the pane's border.
    propertyTitle_->resize(propertyPane_->width() - 2 * propertyTitle_->x(), title);
    propertyClose_->move(propertyPane_->width() - propertyClose_->width() - 5, propertyClose_->y());
    propertyGroup_->setGeometry(6, 46, propertyPane_->width() - 12,
                                std::max(propertyPane_->height() - canvasGroup_->height() - 40 - title, 60));
    // The scrolled frame starts under the group's title.
    const int groupTop = std::max(propertyGroup_->contentsRect().top(), 15);
    propertyContainer_->setGeometry(6, groupTop, propertyGroup_->width() - 10,
                                    propertyGroup_->height() - groupTop - 8);
    propertyScroll_->setGeometry(propertyContainer_->width() - propertyScroll_->width(), propertyScroll_->y(),
                                 propertyScroll_->width(), propertyContainer_->height() - 1);
    // The kind frames lie in one place under the common rows, inside the box; the box is tall
    // enough to scroll to the end of the tallest.
    const int boxWidth = propertyContainer_->width() - 23;
    const int top = PropertyPanel::kKindFramesTop;
    pictureBox_->setGeometry(0, top, boxWidth, pictureBox_->height());
    shapeBox_->setGeometry(3, top, boxWidth - 3, shapeBox_->height());
    // Drafts record the frame as wide as the box, as they always have.
    shapeBoxRecorded_ = QSize(boxWidth, shapeBox_->height());
    textBox_->setGeometry(3, top, boxWidth - 3, 209);
    int bottom = 776;
    for (const QFrame* frame : {pictureBox_, shapeBox_, textBox_}) {
        bottom = std::max(bottom, frame->y() + frame->height() + 3);
    }
    propertyBox_->setGeometry(3, 3, boxWidth, bottom);
    canvasGroup_->setGeometry(6, propertyGroup_->y() + propertyGroup_->height() + 6, propertyGroup_->width(),
                              canvasGroup_->height());
}

void MainWindow::LayoutStageWindow() {
    const int titleHeight = stageTitle_->height();
    const StagePaneLayout layout =
        ComputeStagePaneLayout(stagePane_->width(), stagePane_->height(), titleHeight,
                               stageButtons_[0]->width(), stageButtons_[1]->width());
    stage_->resize(std::max(layout.BoardWidth, 1), std::max(layout.BoardHeight, 1));
    stageTitle_->resize(layout.TitleWidth, titleHeight);
    stageButtons_[0]->move(layout.MinimiseLeft, stageButtons_[0]->y());
    stageButtons_[1]->move(layout.MaximiseLeft, stageButtons_[1]->y());
    stageButtons_[2]->move(layout.CloseLeft, stageButtons_[2]->y());
    if (!stageInitialised_) {
        return;
    }
    DrawingOff(state_);
    RegisterStageBoard();
    stageView_->RecreateBackBuffer(stage_->width(), stage_->height());
    DrawingOn(state_);
}

void MainWindow::MainWindowResized() {
    const QSize client = ClientSize(this);
    separator_->resize(client.width(), separator_->height());
    strip_->resize(client.width() - 2, strip_->height());
    timelineView_->resize(strip_->width() - 3, timelineView_->height());
    // The cells keep their width when the table grew past the view.
    timelineBoard_->resize(std::max(timelineView_->width() - 1, state_.TimelineWidth),
                           timelineBoard_->height());
    timelineScroll_->resize(timelineView_->width() - 1, timelineScroll_->height());
    LayoutPropertyPane();
    FollowWindowSize();
    for (QWidget* pane : {static_cast<QWidget*>(propertyPane_), static_cast<QWidget*>(toolPane_),
                          static_cast<QWidget*>(stagePane_)}) {
        KeepPaneInView(pane);
    }
}

void MainWindow::KeepPaneInView(QWidget* pane) {
    // Panes live below the timeline strip, in the client area.
    const QSize client = ClientSize(this);
    const int top = strip_->y() + strip_->height();
    // A pane the layout placed counts as placed by it still when kept in view.
    const bool toolLaid = pane == toolPane_ && toolPaneLaidAt_ && pane->pos() == *toolPaneLaidAt_;
    const bool stageLaid = pane == stagePane_ && stagePaneLaidAt_ && pane->geometry() == *stagePaneLaidAt_;
    pane->move(PanePlaceInside(pane->geometry(), QRect(0, top, client.width(), client.height() - top)));
    if (toolLaid) {
        toolPaneLaidAt_ = pane->pos();
    }
    if (stageLaid) {
        stagePaneLaidAt_ = pane->geometry();
    }
}

void MainWindow::KeepCurrentFrameInView() {
    const int frame = state_.CurrentFrame;
    if (frame < 1 || frame > static_cast<int>(state_.FrameTable.size())) {
        return;
    }
    const RECT& cell = state_.FrameTable[static_cast<size_t>(frame - 1)].Rect;
    const int viewWidth = timelineView_->width();
    const int left =
        BoardLeftShowing(timelineBoard_->x(), timelineBoard_->width(), viewWidth, cell.left, cell.right);
    if (left == timelineBoard_->x()) {
        return;
    }
    timelineBoard_->move(left, timelineBoard_->y());
    // The scroll bar shows the place without moving the board again by its coarser steps.
    const QSignalBlocker blocker(timelineScroll_);
    timelineScroll_->setValue(TimelineScrollPercent(left, timelineBoard_->width(), viewWidth));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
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

void MainWindow::RegisterStageBoard() {
    ReleaseStageBoard();
    stageCanvasImage_ = QImage(std::max(stage_->width(), 1), std::max(stage_->height(), 1),
                               QImage::Format_ARGB32_Premultiplied);
    stageCanvasImage_.fill(Qt::white);
    state_.PaintTarget = platform::gdi::RegisterWindow(
        &stageCanvasImage_, {}, [this] { return stage_->isVisible() && !isMinimized(); });
    state_.StageCanvasDC = GetDC(state_.PaintTarget);
}

void MainWindow::ReleaseStageBoard() {
    if (state_.PaintTarget == nullptr) {
        return;
    }
    if (state_.StageCanvasDC != nullptr) {
        ReleaseDC(state_.PaintTarget, state_.StageCanvasDC);
    }
    platform::gdi::UnregisterWindow(state_.PaintTarget);
    state_.PaintTarget = nullptr;
    state_.StageCanvasDC = nullptr;
}

void MainWindow::InitialiseStage() {
    if (stageInitialised_) {
        return;
    }
    stageInitialised_ = true;
    GdiplusStart();
    RegisterStageBoard();
    stageView_->RecreateBackBuffer(stage_->width(), stage_->height());
    state_.CurrentPointType = 1;
    minSegmentBox_->setText(QStringLiteral("15"));
    state_.PathPoints.assign(3, GpPointF{0.0f, 0.0f});

    CanvasSettingsRecord& canvas = state_.CanvasSettings;
    canvas.BackColour = 0xFFFFFF;
    canvas.BackArgb = static_cast<int>(MakeArgb(0xFFFFFF));
    canvas.Width = CanvasSide(platform::ReadIniValue(state_.IniPath, platform::Utf8ToGbk("画板"),
                                                     platform::Utf8ToGbk("宽 "), "550"));
    canvas.Height = CanvasSide(platform::ReadIniValue(state_.IniPath, platform::Utf8ToGbk("画板"),
                                                      platform::Utf8ToGbk("高 "), "400"));
    PlaceCanvasOnStage(state_);

    canvas.BackBrush.CreateSolidFill(MakeArgb(canvas.BackColour));

    // The stage draws in pixels.
    constexpr int kUnitPixel = 2;
    state_.FramePen.CreatePen1(MakeArgb(0x0000FF), 1.0f, kUnitPixel);
    state_.FramePen.SetPenDashArray({3.0f, 1.0f});
    state_.HandlePen.CreatePen1(MakeArgb(0xC56A31), 1.0f, kUnitPixel);
    InitialiseDrawStyle(state_);
    drawingTools_->ShowStyle();

    TextInProgressRecord& text = state_.TextInProgress;
    text.Brush.CreateSolidFill(MakeArgb(0));
    text.FontName = platform::Utf8ToGbk("宋体");
    CreateTextFontFamily(text.FontFamily, text.FontName);
    text.Font.CreateFont(text.FontFamily, 12.0f, 0, kUnitPixel);

    FillFontCombos();
    fontBox_->setEditText(QStringLiteral("宋体"));
    stageHost_->SetTextBoxFont(fontBox_->currentText());
    TypingBoxLook typing;
    typing.FontPixels = text.FontSize;
    stageHost_->ShowTypingLook(typing);

    MainWindowActivatedDocumentPart(state_);
    FrameRateChanged(state_, frameRate_->currentText());
    canvasWidth_->setText(QString::number(canvas.Width));
    canvasHeight_->setText(QString::number(canvas.Height));
    // The first tick renders at once and re-arms with the regular interval.
    state_.DrawTimer->SetInterval(1);
    // The fresh document is complete only now.
    guard_->MarkSaved();
}

void MainWindow::FillFontCombos() {
    const QStringList families = ListFontNames();
    for (QComboBox* box : {propertyFontBox_, fontBox_}) {
        box->clear();
        box->addItems(families);
    }
}

void MainWindow::DrawingTimerTick() {
    stageView_->DrawingTimerTick();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    MainWindowActivated();
}

void MainWindow::MainWindowClosing() {
    if (closingDone_) {
        return;
    }
    closingDone_ = true;
    // The recording window has no parent; it goes with the main window.
    delete recordingWindow_.data();
    const std::string section = platform::Utf8ToGbk("画板");
    platform::SettingsFile::At(state_.IniPath)
        ->Write({{section, platform::Utf8ToGbk("宽 "), platform::QStringToGbk(canvasWidth_->text())},
                 {section, platform::Utf8ToGbk("高 "), platform::QStringToGbk(canvasHeight_->text())}});
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closingDone_ && !guard_->MayDropDocument(*ui_, [this] {
            return ::SaveDraft(state_, *ui_, *this) == DraftFileOutcome::Saved;
        })) {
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
        propertyPanel_->SelectionChanged();
    }
    if (notice.Has(change::Frames)) {
        KeepCurrentFrameInView();
    }
}

void MainWindow::ToggleMoveTool() {
    drawingTools_->ToggleMoveTool();
}

void MainWindow::RefreshPropertyPanel() {
    propertyPanel_->Refresh();
}

void MainWindow::ShowLayerNumber(int layer) {
    propertyPanel_->ShowLayerNumber(layer);
}

void MainWindow::KeyCheckTimerTick() {
    if (KeyCheckTick(state_, (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0)) {
        LayoutStageWindow();
    }
}

void MainWindow::OpenGenerateWindow() {
    if (UsedFrameCount(state_) <= 1) {
        ui_->MessageBox(QStringLiteral("最少添加2帧才能生成动画"), platform::MbIconInformation,
                        QStringLiteral("提示："));
        return;
    }
    OpenWindow(MainCommand::GenerateAnimation, this);
}

void MainWindow::OpenRecordingWindow() {
    if (!WindowAvailable(MainCommand::RecordAnimation)) {
        return;
    }
    // The recording window has no parent, so it stays on screen while this one is minimised.
    recordingWindow_ = OpenWindow(MainCommand::RecordAnimation, nullptr);
    setWindowState(windowState() | Qt::WindowMinimized);
}

void MainWindow::ShowFrameMenu(const QPoint& globalPos) {
    // The frame menu is the one holding "添加帧"; its actions belong to it.
    QAction* addFrame = MenuAction(MainCommand::AddFrame);
    if (auto* menu = addFrame != nullptr ? qobject_cast<QMenu*>(addFrame->parent()) : nullptr) {
        menu->popup(globalPos);
    }
}

void MainWindow::FrameRateTextChanged() {
    FrameRateChanged(state_, frameRate_->currentText());
}

// --- timeline host ---

void MainWindow::SetStatusText(const QString& text) {
    statusField_->setText(text);
}

bool MainWindow::PropertyBoxVisible() const {
    return propertyBox_->isVisibleTo(propertyPane_);
}

void MainWindow::HidePropertyBox() {
    propertyBox_->hide();
}

void MainWindow::ShowSelectedElement() {
    const int first = state_.SelectionList.empty() ? 0 : state_.SelectionList.front();
    if (!state_.IsLiveElement(first)) {
        return;
    }
    propertyBox_->show();
    propertyPanel_->SelectionChanged();
}

void MainWindow::StartHintTimer(int milliseconds) {
    hintTimer_->start(milliseconds);
}

void MainWindow::TimelineHintTick() {
    hintTimer_->stop();
    const QPoint p = timelineBoard_->mapFromGlobal(QCursor::pos());
    if (!QRect(0, 0, timelineBoard_->width(), timelineBoard_->height()).contains(p)) {
        DrawFrameCells(state_);
    }
}

void MainWindow::TimelineScrolled() {
    const double p = timelineScroll_->value();
    const int left = static_cast<int>(-p / 100.0 * (timelineBoard_->width() - timelineView_->width()));
    timelineBoard_->move(std::min(left, 0), timelineBoard_->y());
    DrawFrameCells(state_);
}

// --- playback host ---

QString MainWindow::FrameRateText() const {
    return frameRate_->currentText();
}

bool MainWindow::LoopChecked() const {
    return loop_->isChecked();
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
    propertyBox_->hide();
    state_.SelectedElement = 0;
    if (!state_.SelectionList.empty()) {
        state_.SelectionList.front() = 0;
    }
}

// --- drafts ---

DraftWindowValues MainWindow::WindowValues() const {
    DraftWindowValues values;
    values.ShapeBoxWidth = shapeBoxRecorded_.width();
    values.ShapeBoxHeight = shapeBoxRecorded_.height();
    values.BoardWidth = stage_->width();
    values.BoardHeight = stage_->height();
    values.FrameRateText = platform::QStringToGbk(frameRate_->currentText());
    return values;
}

void MainWindow::ApplyDraftHeader(const DraftHeader& header) {
    // The draft's size is kept for the next save; the frame itself stays inside the box.
    shapeBoxRecorded_ = QSize(header.ShapeBoxWidth, header.ShapeBoxHeight);
    shapeBox_->resize(std::clamp(header.ShapeBoxWidth, 1, propertyBox_->width() - shapeBox_->x()),
                      std::clamp(header.ShapeBoxHeight, 1, propertyBox_->height() - shapeBox_->y()));
    stage_->resize(std::max(header.BoardWidth, 1), std::max(header.BoardHeight, 1));
    canvasWidth_->setText(platform::GbkToQString(header.WidthText));
    canvasHeight_->setText(platform::GbkToQString(header.HeightText));
    propertyPanel_->Picker(PropertyControl::BackgroundColour)->SetColour(header.BackColour);
    if (header.HasFrameRateText) {
        frameRate_->setEditText(platform::GbkToQString(header.FrameRateText));
        FrameRateChanged(state_, frameRate_->currentText());
    }
}

void MainWindow::LayOutStage() {
    LayoutStageWindow();
}

// --- document view ---

void MainWindow::ShowTimeline(const QImage& cells) {
    timelineBoard_->ShowCells(cells);
}

void MainWindow::TimelineWidthChanged(int width) {
    timelineBoard_->resize(width, timelineBoard_->height());
}
