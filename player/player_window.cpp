/*
 * Builds the player's main window and the windows around it. StageBoard shows each rendered frame
 * and passes right clicks and keys to PlayerWindow. ControllerWindow holds six tool bar slots, a
 * slider and three status parts for PlaybackController to drive, and PlayerAboutWindow is a fixed
 * dialog. PlayerWindow reads the payload in Start, makes the PlayerStage, lays itself out windowed
 * or full screen and opens the controller; playback is started on first activation, or one second
 * after set-up. The window is the playback controller's host, and its timer ticks that controller.
 */
#include "player/player_window.h"

#include "document/stage/timer_service.h"
#include "platform/gdiplus/flat_startup.h"
#include "platform/sound/sound_service.h"
#include "platform/ui/dialog_services.h"
#include "platform/ui/window_placement.h"
#include "player/click_before_toggle.h"
#include "player/controller_placement.h"
#include "player/player_payload.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include <cstdio>

namespace {

QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A fixed 1024 x 768 is used when there is no primary screen.
    return screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
}

bool HasFrame(const FrameMargins& m) {
    // OR-ing the four sides tests them all at once; any nonzero side counts as a frame.
    return (m.left | m.top | m.right | m.bottom) != 0;
}

// Tool tips by button index. Index 3 is the separator slot and gets no action, so its entry is
// empty.
const char* const kHints[6] = {"播放", "暂停", "停止", "", "上一帧", "下一帧"};

} // namespace

// --- 画板1 ---

StageBoard::StageBoard(PlayerWindow& owner)
    : QWidget(&owner), owner_(owner),
      reportFirstFrame_(qEnvironmentVariableIsSet("OMBRIX_REPORT_FIRST_FRAME")) {
    setObjectName(QStringLiteral("画板1"));
    // Strong focus lets the board take key presses, and that is how Escape reaches StageKeyDown.
    setFocusPolicy(Qt::StrongFocus);
    // The board is filled with its palette's Window colour, which SetUpStage sets to the stage
    // colour.
    setAutoFillBackground(true);
}

void StageBoard::ShowFrame(const QImage& image) {
    frame_ = image;
    // repaint paints before returning rather than scheduling a paint, so each tick's frame is on
    // screen at once.
    repaint();
}

void StageBoard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only the stage rectangle is painted by a frame; the rest keeps the board's colour.
    painter.drawImage(0, 0, frame_);
    // The report is written once, on the first paint that has a non-null frame, and only if the
    // environment variable was set when the board was made.
    if (reportFirstFrame_ && !frame_.isNull()) {
        reportFirstFrame_ = false;
        std::fputs("first frame\n", stderr);
        std::fflush(stderr);
    }
}

void StageBoard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The menu opens on release, at the pointer's position on the screen.
        owner_.ShowMenu(event->globalPosition().toPoint());
    }
}

void StageBoard::keyPressEvent(QKeyEvent* event) {
    owner_.StageKeyDown(event->key());
}

// --- 控制器 ---

ControllerWindow::ControllerWindow(QWidget* owner, PlaybackController& playback)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      playback_(playback) {
    setObjectName(QStringLiteral("控制器"));
    setWindowTitle(QStringLiteral("控制器"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kControllerWidth - 6, kControllerHeight - 16);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("工具条1"));
    toolbar_->setGeometry(0, 0, 237, 28);
    toolbar_->setIconSize(QSize(16, 15));
    // SP_CustomBase only fills the separator's index; the loop never asks the style for it.
    const QStyle::StandardPixmap icons[6] = {QStyle::SP_MediaPlay,         QStyle::SP_MediaPause,
                                             QStyle::SP_MediaStop,         QStyle::SP_CustomBase,
                                             QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward};
    // The indices match the Button constants, so ButtonState, AddButtonState and Button find each
    // action by the same number.
    for (int i = 0; i < 6; ++i) {
        if (i == ButtonSeparator) {
            buttons_[i] = toolbar_->addSeparator();
            continue;
        }
        buttons_[i] = toolbar_->addAction(style()->standardIcon(icons[i]), QString::fromUtf8(kHints[i]));
        buttons_[i]->setToolTip(QString::fromUtf8(kHints[i]));
        // Each click reports its own index, captured by value, to the playback controller.
        ConnectClickBeforeToggle(buttons_[i], this, [this, i] { playback_.ToolbarClicked(i); });
    }
    // At start only play and the two seek buttons are enabled.
    buttons_[ButtonPause]->setEnabled(false);
    buttons_[ButtonStop]->setEnabled(false);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("滑块条1"));
    slider_->setGeometry(-3, 26, 243, 19);
    slider_->setSingleStep(1);
    slider_->setPageStep(5);
    // Only the user's moves report; positions set by the playback are blocked below.
    connect(slider_, &QSlider::valueChanged, this, [this] { playback_.SliderChanged(); });

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("状态条1"));
    bar->setGeometry(0, 55, 233, 20);
    bar->setSizeGripEnabled(false);
    // Three labels of fixed width fill the status bar; SetStatusText and StatusText reach them by
    // index 0 to 2.
    const int widths[3] = {70, 70, 100};
    for (int i = 0; i < 3; ++i) {
        status_[i] = new QLabel(bar);
        status_[i]->setFixedWidth(widths[i]);
        bar->addWidget(status_[i]);
    }
}

int ControllerWindow::ButtonState(int index) const {
    // An index out of range reads as 0, which means enabled and not checked.
    if (index < 0 || index >= 6) {
        return 0;
    }
    const QAction* button = buttons_[index];
    return (button->isEnabled() ? 0 : ButtonDisabled) | (button->isChecked() ? ButtonChecked : 0);
}

void ControllerWindow::AddButtonState(int index, int flags) {
    if (index < 0 || index >= 6) {
        return;
    }
    if ((flags & ButtonDisabled) != 0) {
        buttons_[index]->setEnabled(false);
    }
    // An action is made checkable only while it is checked, so a plain click does not toggle it on
    // its own.
    if ((flags & ButtonChecked) != 0) {
        buttons_[index]->setCheckable(true);
        buttons_[index]->setChecked(true);
    }
}

void ControllerWindow::RemoveButtonState(int index, int flags) {
    if (index < 0 || index >= 6) {
        return;
    }
    if ((flags & ButtonDisabled) != 0) {
        buttons_[index]->setEnabled(true);
    }
    if ((flags & ButtonChecked) != 0) {
        // It is unchecked before being made uncheckable, which reverses the order used in
        // AddButtonState.
        buttons_[index]->setChecked(false);
        buttons_[index]->setCheckable(false);
    }
}

void ControllerWindow::SetStatusText(int part, const QString& text) {
    if (part >= 0 && part < 3) {
        status_[part]->setText(text);
    }
}

QString ControllerWindow::StatusText(int part) const {
    return part >= 0 && part < 3 ? status_[part]->text() : QString();
}

QAction* ControllerWindow::Button(int index) const {
    return index >= 0 && index < 6 ? buttons_[index] : nullptr;
}

void ControllerWindow::SetSliderPosition(int position) {
    // Blocking signals keeps positions set by the playback from reaching SliderChanged as if the
    // user had moved the slider.
    const QSignalBlocker blocker(slider_);
    slider_->setValue(position);
}

int ControllerWindow::SliderPosition() const {
    return slider_->value();
}

void ControllerWindow::SetSliderRange(int minimum, int maximum) {
    const QSignalBlocker blocker(slider_);
    // setRange may clamp the current value, and without the blocker that would emit valueChanged.
    slider_->setRange(minimum, maximum);
}

// --- 关于 ---

PlayerAboutWindow::PlayerAboutWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(321, 94);
    auto* label = new QLabel(QStringLiteral("此录像由Vintrel制作"), this);
    label->setGeometry(8, 8, 168, 24);
    // Each link is a rich-text label: the target goes into href and the shown text is
    // HTML-escaped.
    const auto link = [this](const QString& text, const QString& target, QRect rect) {
        auto* l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(target, text.toHtmlEscaped()), this);
        l->setGeometry(rect);
        l->setTextInteractionFlags(Qt::TextBrowserInteraction);
        // The address is opened by the desktop; what happens then is not looked at.
        connect(l, &QLabel::linkActivated, this,
                [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
    };
    link(QStringLiteral("ombrix.example.org"), QStringLiteral("https://ombrix.example.org/"),
         QRect(2, 36, 176, 16));
    link(QStringLiteral("联系作者"), QStringLiteral("mailto:vintrel@ombrix.example.org"),
         QRect(7, 60, 107, 16));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setGeometry(217, 46, 88, 32);
    // OK accepts the dialog, which ends exec in AboutClicked.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// --- 播放器 ---

PlayerWindow::PlayerWindow(std::string payload, platform::SoundService& sound, platform::UiServices& ui,
                           QWidget* parent)
    : QWidget(parent), payload_(std::move(payload)), sound_(sound), ui_(ui) {
    setObjectName(QStringLiteral("播放器"));
    setWindowTitle(QStringLiteral("播放器"));
    QPalette colours = palette();
    // This colour shows wherever the board does not cover the window.
    colours.setColor(QPalette::Window, QColor(128, 128, 255));
    setPalette(colours);
    setAutoFillBackground(true);

    // SetUpStage later gives the board the stage's size.
    board_ = new StageBoard(*this);
    board_->setGeometry(0, 0, 496, 424);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("命令"));
    fullScreenAction_ = menu_->addAction(QStringLiteral("全屏"));
    fullScreenAction_->setCheckable(true);
    ConnectClickBeforeToggle(fullScreenAction_, this, [this] { FullScreenClicked(); });
    menu_->addAction(QStringLiteral("打开控制器"), this, [this] { OpenControllerClicked(); });
    menu_->addAction(QStringLiteral("关于"), this, [this] { AboutClicked(); });
    menu_->addAction(QStringLiteral("退出"), this, [this] { ExitClicked(); });

    // While a framed window waits for its frame, it is checked every 50 ms in FitOnceFramed.
    frameWatch_.setInterval(50);
    connect(&frameWatch_, &QTimer::timeout, this, [this] { FitOnceFramed(); });

    timer_.setObjectName(QStringLiteral("时钟_播放"));
    // A coarse timer may fire 5% late; the schedule corrects the rest.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { playback_->TimerTick(); });
    // The window is passed as the controller's host. The timer handler above dereferences
    // playback_, but the timer cannot fire before this line has run.
    playback_ = std::make_unique<PlaybackController>(state_, static_cast<PlaybackHost&>(*this), sound_);
}

PlayerWindow::~PlayerWindow() {
    // The failure path of Start and closeEvent both release the track already; released_ keeps it
    // from being released twice.
    if (!released_) {
        ReleaseSoundTrack(state_, sound_);
    }
    if (controller_ != nullptr) {
        // The playback is detached from the controller before the controller is deleted, so it
        // keeps no pointer to a dead window.
        playback_->AttachView(nullptr);
        delete controller_.data();
    }
}

bool PlayerWindow::Start() {
    // GDI+ before the payload: reading it already makes brushes, pictures and fonts. It stays
    // started until the process ends.
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    GdiplusStartup(&token, &input, nullptr);
    // Reading fills state_, including the sound track. The raw bytes are dropped at once, and
    // shrink_to_fit asks for their memory to be given back.
    const PlayerDraftResult read = ParsePlayerPayload(payload_, state_, sound_, ui_);
    payload_.clear();
    payload_.shrink_to_fit();
    if (!read.HeaderRead) {
        // Without a stage there is nothing to show: an empty window would only hang there.
        // A header problem has been reported by the reading already.
        if (read.Problem != PlayerDraftProblem::Header) {
            ui_.MessageBox(QString::fromUtf8(kDamagedPayloadMessage), platform::MbIconError,
                           QStringLiteral("错误："));
        }
        // The sound read so far is released here and flagged, so that the destructor does not
        // release it again.
        ReleaseSoundTrack(state_, sound_);
        released_ = true;
        return false;
    }
    // The stage is made from the frame saved in the payload and from the pictures the reader has
    // already measured.
    stage_ = std::make_unique<PlayerStage>(state_, read.SavedCurrentFrame, read.PictureMeasures);
    SetUpStage();
    return true;
}

void PlayerWindow::SetUpStage() {
    const PlayerCanvas& canvas = state_.CanvasSettings;
    // The board covers exactly the stage; the window's own colour shows around it.
    board_->setGeometry(0, 0, canvas.Width, canvas.Height);
    QPalette colours = board_->palette();
    colours.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(PlayerArgb(canvas.BackColour))));
    board_->setPalette(colours);

    const QSize screen = ScreenSize();
    // The first layout assumes no frame, since nothing more is known before the window is shown.
    layout_ =
        ComputePlayerLayout(canvas.Width, canvas.Height, screen.width(), screen.height(), FrameMargins{});
    fullScreenAction_->setChecked(layout_.FullScreen);
    SetFramed(!layout_.FullScreen, layout_.Outer);
    // The frame is known only once the window is shown: centre the outer frame then.
    const FrameMargins margins = CurrentFrameMargins();
    // If the frame is already known, the layout is computed again with it and the window is placed
    // by its client rectangle.
    if (!layout_.FullScreen && HasFrame(margins)) {
        knownFrame_ = margins;
        layout_ = ComputePlayerLayout(canvas.Width, canvas.Height, screen.width(), screen.height(), margins);
        setGeometry(layout_.Client.left, layout_.Client.top, layout_.Client.width, layout_.Client.height);
    }
    // The back buffer starts as a stage-sized image in the stage colour; DrawFrame replaces it
    // with each rendered frame.
    backBuffer_ = QImage(canvas.Width, canvas.Height, QImage::Format_ARGB32_Premultiplied);
    backBuffer_.fill(QColor::fromRgba(static_cast<QRgb>(PlayerArgb(canvas.BackColour))));
    // The controller opens with the stage, and the board takes focus so that keys reach it.
    OpenControllerClicked();
    board_->setFocus();
    activateWindow();
    // Without a window manager a window may never be activated; playback still starts.
    QTimer::singleShot(1000, this, [this] { FirstActivation(); });
}

void PlayerWindow::SetFramed(bool framed, const PlayerRect& outer) {
    const bool wasVisible = isVisible();
    // Changing flags on a shown window hides it, so wasVisible has to be read before this call.
    setWindowFlag(Qt::FramelessWindowHint, !framed);
    // When framed, move places the outer frame's corner and resize sets the client size; when
    // frameless, the outer and client rectangles are the same.
    if (framed) {
        move(outer.left, outer.top);
        resize(outer.width, outer.height);
    } else {
        setGeometry(outer.left, outer.top, outer.width, outer.height);
    }
    // Changing the flags hides the window; show it again.
    if (wasVisible || !isVisible()) {
        show();
    }
}

void PlayerWindow::FitFramedOuter(const PlayerRect& outer) {
    // The client area is what the frame leaves of `outer`. A window manager frames the window
    // only some time after it is shown framed, and tells no one: until then a frame seen before
    // stands in for it (none after a full-screen start), and the window is looked at until its
    // frame shows, to be fitted again then.
    const FrameMargins seen = CurrentFrameMargins();
    // Any earlier wait ends first, so only one outer rectangle is waited for at a time.
    unframedOuter_.reset();
    frameWatch_.stop();
    if (!HasFrame(seen)) {
        unframedOuter_ = outer;
        framesWatched_ = 0;
        frameWatch_.start();
        move(outer.left, outer.top);
        // Until the frame shows, the client is the outer rectangle less the last frame seen. For
        // example, an outer 640 x 480 with known margins 4, 30, 4, 4 gives 632 x 446. With no
        // frame ever seen, the client is the whole outer size, and never less than 1 x 1.
        resize(std::max(outer.width - knownFrame_.left - knownFrame_.right, 1),
               std::max(outer.height - knownFrame_.top - knownFrame_.bottom, 1));
        return;
    }
    // The frame seen now is what the next guess will use.
    knownFrame_ = seen;
    // Placed by its client area: the frame is known, and a window manager keeps the client
    // where it is asked to be.
    setGeometry(outer.left + seen.left, outer.top + seen.top,
                std::max(outer.width - seen.left - seen.right, 1),
                std::max(outer.height - seen.top - seen.bottom, 1));
}

void PlayerWindow::FitOnceFramed() {
    constexpr int kFrameWatchTicks = 100; // a window manager that has not framed it by then never will
    // Watching stops without a fit when nothing is waiting, or after 100 ticks of 50 ms, about
    // five seconds.
    if (!unframedOuter_ || ++framesWatched_ > kFrameWatchTicks) {
        unframedOuter_.reset();
        frameWatch_.stop();
        return;
    }
    if (HasFrame(CurrentFrameMargins())) {
        // The rectangle is copied out first because FitFramedOuter resets unframedOuter_.
        const PlayerRect outer = *unframedOuter_;
        FitFramedOuter(outer);
    }
}

FrameMargins PlayerWindow::CurrentFrameMargins() const {
    // The platform's own answer: the widget's frame geometry is only brought up to date when the
    // window moves or changes size, and a frame may come without either.
    const QWindow* handle = windowHandle();
    // A hidden window, or one without a native handle, reports no frame, and HasFrame reads that
    // as unframed.
    if (handle == nullptr || !isVisible()) {
        return {};
    }
    const QMargins m = handle->frameMargins();
    return FrameMargins{m.left(), m.top(), m.right(), m.bottom()};
}

bool PlayerWindow::FullScreenChecked() const {
    return fullScreenAction_->isChecked();
}

void PlayerWindow::FullScreenClicked() {
    if (fullScreenAction_->isChecked()) {
        // A checked mark means full screen now, so this click returns to the window. The window is
        // framed at the windowed rectangle and fitted to it, and the mark is cleared here.
        const PlayerRect outer = WindowedRect();
        SetFramed(true, outer);
        FitFramedOuter(outer);
        fullScreenAction_->setChecked(false);
    } else {
        // Going full screen ends any wait for a frame, since a frameless window gets none.
        unframedOuter_.reset();
        frameWatch_.stop();
        const QSize screen = ScreenSize();
        SetFramed(false, FullScreenRect(screen.width(), screen.height()));
        fullScreenAction_->setChecked(true);
    }
}

void PlayerWindow::StageKeyDown(int key) {
    // Escape only leaves full screen; it never enters it.
    if (key == Qt::Key_Escape && fullScreenAction_->isChecked()) {
        FullScreenClicked();
    }
}

void PlayerWindow::ShowMenu(const QPoint& globalPosition) {
    menu_->popup(globalPosition);
}

void PlayerWindow::OpenControllerClicked() {
    // While a controller exists, this does nothing.
    if (controller_ != nullptr) {
        return;
    }
    auto* controller = new ControllerWindow(this, *playback_);
    controller_ = controller;
    // The controller deletes itself on close (WA_DeleteOnClose), and its destruction detaches it
    // from the playback.
    connect(controller, &QObject::destroyed, this, [this] { playback_->AttachView(nullptr); });
    playback_->AttachView(controller);
    // The layout's corner, counted with the frame the controller gets rather than one assumed for
    // it, so that its title bar and borders stay on the screen too.
    new ControllerPlacement(*controller, QPoint(layout_.ControllerLeft, layout_.ControllerTop),
                            QRect(QPoint(0, 0), ScreenSize()), FrameMarginsAround(this));
    controller->show();
}

void PlayerWindow::AboutClicked() {
    // exec is modal and runs until the dialog is closed or accepted.
    PlayerAboutWindow about(this);
    // Centred on the screen, not over the main window.
    const QSize screen = ScreenSize();
    // For example, on a 1920 x 1080 screen the 321 x 94 dialog lands at (799, 493).
    about.move((screen.width() - about.width()) / 2, (screen.height() - about.height()) / 2);
    about.exec();
}

void PlayerWindow::ExitClicked() {
    // Closing goes through closeEvent, which stops the timer and releases the sound.
    close();
}

void PlayerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The board follows the window's size only while the current frame is 1.
    if (state_.CurrentFrame == 1) {
        board_->resize(size());
    }
}

void PlayerWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Every activation calls FirstActivation, which acts only on the first call.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FirstActivation();
    }
}

void PlayerWindow::FirstActivation() {
    // Nothing happens before Start has made the stage, or after the first call. Activation and the
    // one-second timer from SetUpStage both lead here, and whichever comes first starts playback.
    if (activated_ || stage_ == nullptr) {
        return;
    }
    activated_ = true;
    // Playback is started by passing the playback controller a click on the pause slot.
    playback_->ToolbarClicked(ButtonPause);
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
    // The timer stops first, so no further tick reaches the playback once the track is released.
    timer_.stop();
    ReleaseSoundTrack(state_, sound_);
    released_ = true;
    if (controller_ != nullptr) {
        // The controller only needs close; it deletes itself when closed.
        controller_->close();
    }
    QWidget::closeEvent(event);
}

void PlayerWindow::SetTimerInterval(int ms) {
    // Zero or a negative interval stops the timer. Any other value restarts it with that interval.
    if (ms <= 0) {
        timer_.stop();
    } else {
        timer_.start(ms);
    }
}

void PlayerWindow::DrawFrame(int frame) {
    // Before Start has made a stage, there is nothing to draw.
    if (stage_ == nullptr) {
        return;
    }
    stage_->Render(state_, frame);
    // backBuffer_ and the board share the same copied image of the stage rectangle.
    backBuffer_ = stage_->Frame();
    board_->ShowFrame(backBuffer_);
}

QDateTime PlayerWindow::Now() const {
    return QDateTime::currentDateTime();
}

std::int64_t PlayerWindow::ClockMicroseconds() const {
    return SteadyMicroseconds();
}
