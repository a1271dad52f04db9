/*
 * Builds the drawing window around one PaintSession. The constructor makes every control at a
 * fixed place and wires its signals to the session's free routines. The window also serves the
 * session as its PaintHost, so the session reads and updates the controls through the private
 * overrides at the end. PaintCanvasWidget draws a canvas image, or a preview picture in its place,
 * plus an overlay, and turns mouse input into signals in canvas pixels. Body resizes caught in
 * eventFilter drive LayOutBody. KeepControlsReachable sets the minimum size only once built_ is
 * true.
 */
#include "tools/draw_animation/draw_animation_window.h"

#include "document/pictures/decode_budget.h"
#include "document/pictures/picture_loading.h"
#include "platform/ui/wheel_scrolling.h"
#include "platform/ui/window_dialogs.h"
#include "platform/ui/window_placement.h"
#include "tools/draw_animation/colour_swatch.h"
#include "tools/draw_animation/draw_window_place.h"
#include "tools/draw_animation/hatch_brushes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Packs the modifiers into the bit mask the session routines take: Control 1, Shift 2, Alt 4. For
// example, Ctrl+Shift gives 3.
int KeysOf(const QInputEvent* event) {
    int keys = 0;
    if (event->modifiers() & Qt::ControlModifier) {
        keys |= 1;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        keys |= 2;
    }
    if (event->modifiers() & Qt::AltModifier) {
        keys |= 4;
    }
    return keys;
}

// The eraser's pointer: a hollow square.
QCursor EraserCursor() {
    // Only the top-left corner of the transparent 32×32 pixmap gets the square outline. With the
    // hot spot at (0, 0), the pointer's tip is the square's top-left corner.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 9, 9);
    return QCursor(pixmap, 0, 0);
}

} // namespace

PaintCanvasWidget::PaintCanvasWidget(const PaintCanvas* canvas, QWidget* parent)
    : QWidget(parent), canvas_(canvas) {
    // With tracking on, moves without a pressed button also reach mouseMoveEvent, so the session
    // sees hovering as well as dragging.
    setMouseTracking(true);
}

void PaintCanvasWidget::SetOverride(const QImage& picture) {
    override_ = picture;
    update();
}

void PaintCanvasWidget::ClearOverride() {
    override_ = QImage();
    update();
}

void PaintCanvasWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // While an override is set it replaces the canvas image and the overlay is left out, so a
    // preview shows the bare frame picture.
    painter.drawImage(0, 0, override_.isNull() ? canvas_->Image() : override_);
    if (overlay_ != nullptr && override_.isNull()) {
        DrawPaintOverlay(painter, *overlay_);
    }
}

void PaintCanvasWidget::leaveEvent(QEvent* event) {
    emit left();
    QWidget::leaveEvent(event);
}

// Only left and right presses are reported; a right press carries no key mask.
void PaintCanvasWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        emit pressed(p.x(), p.y(), KeysOf(event));
    } else if (event->button() == Qt::RightButton) {
        emit rightPressed(p.x(), p.y());
    }
}

void PaintCanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit moved(p.x(), p.y(), KeysOf(event));
}

void PaintCanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        emit released(p.x(), p.y(), KeysOf(event));
    } else if (event->button() == Qt::RightButton) {
        // The right release also carries the global position, so the window can pop a menu up
        // under the pointer.
        emit rightReleased(p.x(), p.y(), event->globalPosition().toPoint());
    }
}

// The order of steps matters. dialogs_ must exist before the session that is given it. The canvas
// widgets need the session's canvases. KeepControlsReachable only acts after built_ is set at the
// end.
DrawAnimationWindow::DrawAnimationWindow(DesignerState& document, platform::UiServices& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), document_(document) {
    // The window deletes itself once a close goes through; closeEvent can still refuse the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("绘制动画");
    // The window is placed on its parent's screen, or on the primary screen without a parent. With
    // no screen at all, the area is one of kDrawWindowSize at the origin. PlaceIn runs here before
    // any control exists, so its KeepControlsReachable call returns at once.
    const QWidget* owner = parent != nullptr ? parent->window() : nullptr;
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    PlaceIn(screen != nullptr ? screen->availableGeometry() : QRect(QPoint(0, 0), kDrawWindowSize),
            FrameMarginsAround(owner));
    // The session reaches this window only through its privately inherited PaintHost side.
    PaintHost& host = *this;
    // Its messages show over it, not over the main window the shared services belong to.
    dialogs_ = std::make_unique<platform::WindowDialogs>(&ui, this);
    session_ = std::make_unique<PaintSession>(host, *dialogs_);

    // The menu bar takes the height its font needs; the controls sit below it in the client area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    body_ = new QWidget(this);
    layout->addWidget(body_);
    // Resizes of the body reach eventFilter, which lays the body out again.
    body_->installEventFilter(this);
    QWidget* body = body_;

    // Where the window is too short for the canvas, the canvas scrolls.
    pictureArea_ = new QScrollArea(body);
    pictureArea_->setFrameShape(QFrame::NoFrame);
    // A resizable area stretches the picture box to at least its viewport; FitPictureBox gives the
    // box its minimum.
    pictureArea_->setWidgetResizable(true);
    pictureArea_->setFocusPolicy(Qt::NoFocus); // a click on the canvas leaves the focus where it was
    pictureArea_->setGeometry(64, 47, 728, 473);
    pictureBox_ = new QWidget;
    pictureArea_->setWidget(pictureBox_);
    // Presses and moves on the margin around the canvas, not on the canvas itself, reach
    // eventFilter, which shows and drags the size handles.
    pictureBox_->installEventFilter(this);
    pictureBox_->setMouseTracking(true);
    // The widget keeps a pointer into the session, so the session must outlive it; the destructor
    // arranges this.
    canvas_ = new PaintCanvasWidget(&session_->Canvas, pictureBox_);
    canvas_->setGeometry(0, 0, kPaintCanvasWidth, kPaintCanvasHeight);
    // LayOutBody returns early at this point, because the settings and outcome boxes are made
    // later.
    FitPictureBox();
    canvas_->SetOverlay(&session_->Overlay);
    // As a child of the canvas, the text box's position is in canvas pixels, and that position is
    // what a commit passes on.
    textBox_ = new QLineEdit(canvas_);
    textBox_->hide();
    textBox_->installEventFilter(this);

    // eventFilter reads each handle's tag to decide what a drag changes: tag 9 changes only the
    // width, 11 only the height, and 10 both.
    for (int i = 0; i < 3; ++i) {
        handles_[i] = new QLabel(pictureBox_);
        handles_[i]->setGeometry(0, 0, 8, 8);
        handles_[i]->setStyleSheet("background: black");
        handles_[i]->setProperty("tag", 9 + i);
        handles_[i]->installEventFilter(this);
        handles_[i]->hide();
    }
    handles_[0]->setCursor(Qt::SizeHorCursor);
    handles_[1]->setCursor(Qt::SizeFDiagCursor);
    handles_[2]->setCursor(Qt::SizeVerCursor);
    platform::ScrollAreaByWheel(pictureArea_);

    timelineBox_ = new QWidget(body);
    timelineBox_->setGeometry(54, 0, 620, 40);
    timeline_ = new PaintCanvasWidget(&session_->Timeline, timelineBox_);
    timeline_->setGeometry(0, 0, kPaintTimelineWidth, kPaintTimelineHeight);
    timelineScroll_ = new QScrollBar(Qt::Horizontal, timelineBox_);
    timelineScroll_->setGeometry(0, 16, 610, 20);
    timelineScroll_->setRange(0, 100);
    // Maps the bar's 0–100 onto how far the timeline is wider than its box, plus 11 − 3. For
    // example, a 1000-wide timeline in the 620-wide box gives a span of 388, and value 50 moves
    // the timeline to x = −194.
    connect(timelineScroll_, &QScrollBar::valueChanged, this, [this](int p) {
        const int span = timeline_->width() - timelineBox_->width() + 11 - 3;
        timeline_->move(static_cast<int>(-p / 100.0 * span), 0);
        RedrawDrawTimeline(*session_);
    });
    (new QLabel("时间轴：", body))->setGeometry(4, 2, 50, 16);
    (new QLabel("延迟：", body))->setGeometry(677, 2, 36, 18);
    delay_ = new QComboBox(body);
    delay_->setEditable(true);
    delay_->addItems({"50", "100", "200", "333", "500", "1000"});
    // The starting text is set before the change signal is connected, so it applies nothing to the
    // session.
    delay_->setCurrentText("200");
    delay_->setGeometry(713, 2, 54, 20);
    (new QLabel("毫秒", body))->setGeometry(768, 2, 28, 18);
    (new QLabel("当前帧：", body))->setGeometry(677, 24, 48, 18);
    currentFrame_ = new QLineEdit(body);
    currentFrame_->setReadOnly(true);
    currentFrame_->setGeometry(726, 24, 47, 18);

    // setMenuBar puts the bar above the body in the layout, which is why MinimumClientSize adds
    // the bar's height.
    layout->setMenuBar(BuildMenus());
    BuildTools();
    BuildSettings();

    auto* outcome = new QGroupBox(body);
    outcomeBox_ = outcome;
    outcome->setGeometry(592, 528, 197, 80);
    (new QLabel("透明色：", outcome))->setGeometry(6, 4, 48, 20);
    transparent_ = new QComboBox(outcome);
    transparent_->setEditable(true);
    transparent_->addItems({"无", "画板颜色"});
    transparent_->setGeometry(55, 3, 73, 20);
    // The swatch starts at the canvas background. A pick writes the colour's decimal number into
    // the editable transparency box, beside its two fixed choices.
    auto* pick = new ColourSwatch(session_->Canvas.Background, outcome);
    pick->setGeometry(131, 1, 40, 22);
    connect(pick, &ColourSwatch::picked, this,
            [this](int colour) { transparent_->setCurrentText(QString::number(colour)); });
    asObject_ = new QCheckBox("为动画物体", outcome);
    asObject_->setGeometry(7, 26, 90, 16);
    create_ = new QPushButton("创建", outcome);
    create_->setGeometry(16, 44, 76, 30);
    preview_ = new QPushButton("预览", outcome);
    preview_->setGeometry(113, 44, 76, 30);
    // The timer is created stopped; SetPreviewInterval starts and stops it.
    previewTimer_ = new QTimer(this);

    connect(create_, &QPushButton::clicked, this, [this] { CreateFromPaintFrames(*session_, document_); });
    connect(preview_, &QPushButton::clicked, this, [this] { PreviewButtonClicked(*session_); });
    connect(previewTimer_, &QTimer::timeout, this, [this] { PreviewTimerTick(*session_); });
    connect(canvas_, &PaintCanvasWidget::pressed, this,
            [this](int x, int y, int keys) { DrawCanvasMouseDown(*session_, x, y, keys); });
    connect(canvas_, &PaintCanvasWidget::moved, this,
            [this](int x, int y, int keys) { DrawCanvasMouseMove(*session_, x, y, keys); });
    connect(canvas_, &PaintCanvasWidget::released, this,
            [this](int x, int y, int keys) { DrawCanvasMouseUp(*session_, x, y, keys); });
    // Leaving the canvas calls DrawEraserToggle, as does every move over the picture box in
    // eventFilter.
    connect(canvas_, &PaintCanvasWidget::left, this, [this] { DrawEraserToggle(*session_); });
    connect(canvas_, &PaintCanvasWidget::rightPressed, this,
            [this](int, int) { DrawCanvasRightDown(*session_); });
    // The session handles the right release first, and then the edit menu pops up at the pointer.
    connect(canvas_, &PaintCanvasWidget::rightReleased, this, [this](int x, int y, const QPoint& global) {
        DrawCanvasRightUp(*session_, x, y);
        editMenu_->popup(global);
    });
    connect(timeline_, &PaintCanvasWidget::pressed, this,
            [this](int x, int y, int) { PaintTimelineMouseDown(*session_, x, y); });
    connect(timeline_, &PaintCanvasWidget::moved, this,
            [this](int x, int y, int) { PaintTimelineMouseMove(*session_, x, y); });
    connect(timeline_, &PaintCanvasWidget::released, this,
            [this](int, int, int) { PaintTimelineMouseUp(*session_); });
    // On the timeline only the right release is used, to pop up the frame menu; right presses
    // there go nowhere.
    connect(timeline_, &PaintCanvasWidget::rightReleased, this,
            [this](int, int, const QPoint& global) { frameMenu_->popup(global); });
    // This signal fires only when a list item is chosen; typed text is applied by Enter, through
    // eventFilter.
    connect(delay_, &QComboBox::currentIndexChanged, this, [this] { ApplyFrameDelay(*session_); });
    delay_->installEventFilter(this);

    // built_ is set first so that KeepControlsReachable now sets the minimum size. The session
    // hears of the window last, when every control is there.
    built_ = true;
    KeepControlsReachable();
    DrawWindowCreated(*session_);
}

DrawAnimationWindow::~DrawAnimationWindow() {
    // The controls call the session (the delay box applies its text when it loses the focus on
    // the way out): they go while the session is still there.
    previewTimer_->stop();
    // Deleting body_ destroys every control under it while session_ still lives. The unique_ptrs
    // then release session_ before dialogs_ (members go in reverse order), so the session never
    // outlives the dialogs it was given.
    delete body_;
}

// placed_ keeps the computed place so KeepControlsReachable can cap the minimum size by it. The
// minimum is set before the frame is placed. The outer rectangle is the client size grown by the
// frame margins, so an 800×640 client with margins of 4, 30, 4 and 4 becomes 808×674.
void DrawAnimationWindow::PlaceIn(const QRect& area, const QMargins& frame) {
    const DrawWindowPlace place = PlaceDrawWindow(area, frame);
    placed_ = place;
    KeepControlsReachable();
    PlaceWindowFrame(*this, QRect(place.FramePosition, place.ClientSize.grownBy(frame)), frame);
}

QMenuBar* DrawAnimationWindow::BuildMenus() {
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu("文件(&F)");
    connect(file->addAction("导入图片"), &QAction::triggered, this,
            [this] { ImportPaintPicture(*session_, DecodeBudgetSetting(document_.IniPath)); });
    connect(file->addAction("保存图片"), &QAction::triggered, this, [this] { SavePaintPicture(*session_); });
    frameMenu_ = bar->addMenu("帧操作(&Z)");
    const std::pair<const char*, FrameCommand> items[] = {
        {"添加画板为帧", FrameCommand::AddCanvas}, {"插入画板为帧", FrameCommand::InsertCanvas},
        {"添加空帧", FrameCommand::AddEmpty},      {"插入空帧", FrameCommand::InsertEmpty},
        {"删除帧", FrameCommand::Delete},          {"修改当前帧", FrameCommand::Modify}};
    for (const auto& [text, command] : items) {
        // A structured binding can't be captured by a lambda before C++20, so the command is
        // copied into c first.
        const FrameCommand c = command;
        connect(frameMenu_->addAction(text), &QAction::triggered, this,
                [this, c] { RunFrameCommand(*session_, c); });
    }
    editMenu_ = bar->addMenu("编辑(&W)");
    connect(editMenu_->addAction("复制"), &QAction::triggered, this, [this] { CopyDrawFrame(*session_); });
    connect(editMenu_->addAction("粘贴"), &QAction::triggered, this, [this] { PasteDrawShapes(*session_); });
    return bar;
}

void DrawAnimationWindow::BuildTools() {
    auto* box = new QGroupBox("工具", body_);
    toolsBox_ = box;
    box->setGeometry(4, 41, 59, kToolsHeight);
    const std::pair<const char*, int> tools[] = {
        {"线条", ToolFreehand},  {"直线", ToolStraight}, {"椭圆", ToolEllipse},
        {"矩形", ToolRectangle}, {"多形", ToolPolygon},  {"箭头", ToolArrow},
        {"文字", ToolText},      {"移动", ToolMove},     {"橡皮", ToolEraser}};
    // The check boxes work as one radio group. A click selects the tool in the session and then
    // checks only that tool's box. Clicking a box that was already checked, which unchecks it,
    // therefore checks it again.
    for (const auto& [caption, tag] : tools) {
        auto* check = new QCheckBox(caption, box);
        const int tool = tag;
        connect(check, &QCheckBox::clicked, this, [this, tool] {
            SelectPaintTool(*session_, tool);
            for (QCheckBox* other : tools_) {
                other->setChecked(other->property("tool").toInt() == tool);
            }
        });
        check->setProperty("tool", tool);
        tools_.push_back(check);
    }
    auto* clear = new QPushButton("清除", box);
    clear_ = clear;
    connect(clear, &QPushButton::clicked, this, [this] { DrawWindowButton1Clicked(*session_); });
    eraserLabel_ = new QLabel("橡皮：", box);
    auto* eraser = new QSpinBox(box);
    eraserSize_ = eraser;
    eraser->setRange(1, 100);
    eraser->setValue(5);
    // The eraser size goes straight into the session's field, with no routine in between.
    connect(eraser, &QSpinBox::valueChanged, this, [this](int v) { session_->EraserSize = v; });
    // The column is laid out at full height here; LayOutBody shrinks it once the body has a size.
    LayOutTools(kToolsHeight);
}

void DrawAnimationWindow::LayOutTools(int height) {
    toolsBox_->resize(toolsBox_->width(), height);
    if (height >= kToolsHeight) {
        // There is one top for each tool, in the order of the table in BuildTools.
        static constexpr int tops[] = {22, 59, 95, 132, 168, 205, 241, 283, 328};
        for (size_t i = 0; i < tools_.size(); ++i) {
            tools_[i]->setGeometry(5, tops[i], 52, 30);
        }
        clear_->setGeometry(4, 369, 48, 24);
        eraserLabel_->setGeometry(4, 396, 48, 16);
        eraserSize_->setGeometry(4, 414, 48, 22);
        return;
    }
    // Shorter: the rows keep their heights (a tool's as little as its box needs) and share out
    // what room is left between them, so that none runs into the next or past the frame.
    const int checkHeight = std::min(30, tools_.front()->sizeHint().height());
    const int eraserHeight = 16 + 2 + 22; // the label above its box
    const int rows = static_cast<int>(tools_.size()) + 2;
    const int used = static_cast<int>(tools_.size()) * checkHeight + 24 + eraserHeight;
    const int first = std::max(18, toolsBox_->contentsRect().top());
    const int room = height - first - 6 - used;
    // When room is negative, gap is clamped to 0 and the rows simply stack.
    const int gap = std::max(0, room / (rows - 1));
    int y = first;
    for (QCheckBox* check : tools_) {
        check->setGeometry(5, y, 52, checkHeight);
        y += checkHeight + gap;
    }
    clear_->setGeometry(4, y, 48, 24);
    y += 24 + gap;
    eraserLabel_->setGeometry(4, y, 48, 16);
    eraserSize_->setGeometry(4, y + 18, 48, 22);
}

void DrawAnimationWindow::FitPictureBox() {
    // The handles lie just right of and below the canvas.
    const QSize needed(canvas_->x() + canvas_->width() + 8, canvas_->y() + canvas_->height() + 8);
    pictureBox_->setMinimumSize(needed);
    // Set smaller, the area makes it as large as it shows again (and larger only as needed).
    pictureBox_->resize(needed);
    LayOutBody(); // the area follows the canvas's width, so that its scroll bar stays beside it
}

void DrawAnimationWindow::BuildSettings() {
    auto* box = new QGroupBox("画板设置", body_);
    settingsBox_ = box;
    // The rows start below the group's title.
    box->setGeometry(6, 528, 578, 100);
    // Each swatch starts with the colour the canvas draws with.
    const PaintCanvas& canvas = session_->Canvas;
    // Each swatch's picked signal goes to its own apply routine; the label takes the first 74
    // pixels and the swatch the next 40.
    auto colourButton = [this, box](const char* label, int x, int y, int colour,
                                    std::function<void(int)> apply) {
        (new QLabel(label, box))->setGeometry(x, y, 74, 20);
        auto* swatch = new ColourSwatch(colour, box);
        swatch->setGeometry(x + 74, y, 40, 20);
        connect(swatch, &ColourSwatch::picked, this, apply);
    };
    colourButton("画笔颜色：", 6, 22, canvas.PenColour, [this](int c) { ApplyPenColour(*session_, c); });
    colourButton("文本颜色：", 6, 46, canvas.TextColour, [this](int c) {
        ApplyTextColour(*session_, c);
        // The text box takes the text colour as well, so typed text shows in the colour it will be
        // drawn in.
        textBox_->setStyleSheet(QString("color: %1").arg(WindowColour(c).name()));
    });
    colourButton("刷子颜色：", 130, 22, canvas.BrushColour,
                 [this](int c) { ApplyBrushColour(*session_, c); });
    colourButton("画板背景色：", 130, 46, canvas.Background,
                 [this](int c) { ApplyBackgroundColour(*session_, c); });
    auto spin = [this, box](const char* label, int x, int y, int value, std::function<void(int)> apply) {
        (new QLabel(label, box))->setGeometry(x, y, 70, 20);
        auto* s = new QSpinBox(box);
        s->setRange(0, 100);
        s->setValue(value);
        s->setGeometry(x + 70, y, 50, 20);
        connect(s, &QSpinBox::valueChanged, this, apply);
    };
    // Thickness 0 draws one pixel wide and font size 0 is the default size.
    spin("画笔粗细：", 256, 22, canvas.PenThickness, [this](int v) { ApplyPenThickness(*session_, v); });
    // At 0 the text box's font is left as it was, with no pixel size set.
    spin("字体大小：", 256, 70, canvas.FontSize, [this](int v) {
        ApplyPaintFontSize(*session_, v);
        QFont f = textBox_->font();
        if (v > 0) {
            f.setPixelSize(v);
        }
        textBox_->setFont(f);
    });
    (new QLabel("刷子类型：", box))->setGeometry(390, 22, 70, 20);
    auto* brush = new QComboBox(box);
    brush->addItems(BrushTypeNames());
    // The starting index is set before the signal is connected, so it sends nothing to the
    // session.
    brush->setCurrentIndex(1);
    brush->setGeometry(460, 22, 110, 20);
    connect(brush, &QComboBox::currentIndexChanged, this, [this](int i) { ApplyBrushType(*session_, i); });
    (new QLabel("画板大小：宽", box))->setGeometry(6, 72, 80, 20);
    width_ = new QLineEdit(QString::number(kPaintCanvasWidth), box);
    width_->setGeometry(86, 72, 42, 20);
    (new QLabel("高", box))->setGeometry(132, 72, 16, 20);
    height_ = new QLineEdit(QString::number(kPaintCanvasHeight), box);
    height_->setGeometry(150, 72, 42, 20);
    // Enter in the width box applies the values of both boxes, and text that is not a number reads
    // as 0. The widget then takes the size the session reports, and the boxes are rewritten with
    // it.
    connect(width_, &QLineEdit::returnPressed, this, [this] {
        SetPaintCanvasSize(*session_, width_->text().toInt(), height_->text().toInt());
        canvas_->resize(session_->Canvas.Width(), session_->Canvas.Height());
        FitPictureBox();
        ShowCanvasSize();
    });
}

// The handles sit at the canvas's right middle, bottom right and bottom middle. For a 640×480
// canvas at the origin they sit at (640, 240), (640, 480) and (320, 480), inside the margin
// FitPictureBox leaves. Hidden handles are shown together.
void DrawAnimationWindow::PlaceCanvasSizeHandles() {
    const QRect c = canvas_->geometry();
    handles_[0]->move(c.x() + c.width(), c.y() + c.height() / 2);
    handles_[1]->move(c.x() + c.width(), c.y() + c.height());
    handles_[2]->move(c.x() + c.width() / 2, c.y() + c.height());
    if (handles_[0]->isHidden()) {
        for (QLabel* handle : handles_) {
            handle->show();
        }
    }
}

void DrawAnimationWindow::HideCanvasSizeHandles() {
    // Hiding the handles also ends any drag that was marked as under way.
    handleMode_ = 0;
    for (QLabel* handle : handles_) {
        handle->hide();
    }
}

void DrawAnimationWindow::ShowCanvasSize() {
    width_->setText(QString::number(session_->Canvas.Width()));
    height_->setText(QString::number(session_->Canvas.Height()));
}

void DrawAnimationWindow::LayOutBody() {
    // The settings boxes keep to the bottom; the canvas area takes what lies above them.
    if (settingsBox_ == nullptr || outcomeBox_ == nullptr) {
        return; // still being built
    }
    // The settings and outcome boxes are pinned kEdgeMargin above the body's bottom edge, and
    // everything else is fitted above them.
    const int bottom = body_->height() - kEdgeMargin;
    settingsBox_->move(settingsBox_->x(), bottom - settingsBox_->height());
    outcomeBox_->move(outcomeBox_->x(), bottom - outcomeBox_->height());
    // The tools column ends above the settings box that runs below it.
    LayOutTools(std::min(kToolsHeight, settingsBox_->y() - 4 - toolsBox_->y()));
    // The area is as wide as the canvas with its handles and its scroll bar, no wider: a bar at
    // the window's far edge lies out of reach of a hand at work on the canvas.
    const int height = std::max(0, settingsBox_->y() - 2 - pictureArea_->y());
    const int room = std::max(0, body_->width() - kEdgeMargin - pictureArea_->x());
    const int frame = 2 * pictureArea_->frameWidth();
    const int bar = pictureArea_->verticalScrollBar()->sizeHint().width();
    const QSize box = pictureBox_->minimumSize();
    // The vertical bar shows only when the box, with its frame, is taller than the area, and only
    // then is its width added. With a 648×488 box, no frame, a 17-wide bar and an area 400 high,
    // 665 is wanted; if room is 600, the area gets 600.
    const bool barShown = box.height() + frame > height;
    const int wanted = box.width() + frame + (barShown ? bar : 0);
    pictureArea_->resize(std::min(room, wanted), height);
}

void DrawAnimationWindow::KeepControlsReachable() {
    if (!built_) {
        return; // placed before its controls are made: they set it when they are
    }
    // Never so small that a control is out of reach, nor larger than the area the window was
    // placed in holds.
    const QSize reachable = MinimumClientSize();
    // For example, reachable 800×700 inside a placed client of 780×600 with a minimum height of
    // 500 gives a minimum of 780×600.
    setMinimumSize(
        std::min(reachable.width(), placed_.ClientSize.width()),
        std::max(placed_.MinimumHeight, std::min(reachable.height(), placed_.ClientSize.height())));
}

QSize DrawAnimationWindow::MinimumClientSize() const {
    // Wide enough for the controls at fixed places (the row of the delay and the outcome box), high
    // enough for the tools column closed up above 画板设置; the canvas area scrolls.
    int right = 0;
    // The width comes from the rightmost visible direct child of the body, leaving out the picture
    // area, which scrolls.
    for (const QWidget* child : body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != pictureArea_ && !child->isHidden()) {
            right = std::max(right, child->geometry().right() + 1);
        }
    }
    const int checkHeight = std::min(30, tools_.front()->sizeHint().height());
    // This is the tools column of LayOutTools with every gap at 0: first top, 9 rows, the clear
    // button's 24, the eraser's 16 + 2 + 22, and 6 at the bottom.
    const int toolsHeight = std::max(18, toolsBox_->contentsRect().top()) +
                            static_cast<int>(tools_.size()) * checkHeight + 24 + 16 + 2 + 22 + 6;
    const int bottom = toolsBox_->y() + toolsHeight + 4 + settingsBox_->height() + kEdgeMargin;
    // The body sits below the menu bar, so the window needs the bar's height on top.
    const int menu = layout()->menuBar() != nullptr ? layout()->menuBar()->sizeHint().height() : 0;
    return {right + kEdgeMargin, bottom + menu};
}

bool DrawAnimationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::Resize) {
        LayOutBody();
        // Returning false lets the body still handle its own resize.
        return false;
    }
    for (QLabel* handle : handles_) {
        if (watched == handle && event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            handleTag_ = handle->property("tag").toInt();
            const QPoint p = mouse->position().toPoint();
            // The press point inside the handle, plus 1, is kept as an offset, and the axis the
            // handle doesn't move is zeroed. Pressing tag 10 at (3, 5) keeps (4, 6); a later move
            // to (700, 500), with the canvas at the origin, asks for 696×494.
            handlePoint_ = QPoint(handleTag_ == 11 ? 0 : p.x() + 1, handleTag_ == 9 ? 0 : p.y() + 1);
            handleMode_ = 2;
            // The grab sends the following moves and the release to the picture box even when the
            // pointer leaves it.
            pictureBox_->grabMouse();
            return true;
        }
    }
    if (watched == pictureBox_) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A left press on the margin around the canvas toggles the handles.
            if (handles_[0]->isHidden()) {
                PlaceCanvasSizeHandles();
            } else {
                HideCanvasSizeHandles();
            }
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            // Every move over the box calls DrawEraserToggle, whether or not a handle is being
            // dragged.
            DrawEraserToggle(*session_);
            if (handleMode_ == 2) {
                const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
                int w = session_->Canvas.Width();
                int h = session_->Canvas.Height();
                if (handleTag_ == 9 || handleTag_ == 10) {
                    w = p.x() - handlePoint_.x() - canvas_->x();
                }
                if (handleTag_ == 10 || handleTag_ == 11) {
                    h = p.y() - handlePoint_.y() - canvas_->y();
                }
                // The session may adjust the asked size, so the widget, the handles and the size
                // boxes all follow what it reports.
                session_->Canvas.SetSize(w, h);
                canvas_->resize(session_->Canvas.Width(), session_->Canvas.Height());
                FitPictureBox();
                PlaceCanvasSizeHandles();
                ShowCanvasSize();
            }
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // Any release ends the drag. The offscreen canvases are resized once here, not on
            // every move.
            handleMode_ = 0;
            pictureBox_->releaseMouse();
            SizeOffscreenCanvases(*session_);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only Ctrl+Enter with no other modifier commits; plain Enter stays with the line edit.
        // The box is cleared before the session gets the text and its canvas position.
        if (watched == textBox_ && enter && key->modifiers() == Qt::ControlModifier) {
            const QString text = textBox_->text();
            const QPoint at = textBox_->pos();
            textBox_->clear();
            PaintTextCommitted(*session_, text, at.x(), at.y());
            return true;
        }
        // Enter in the delay box applies typed text, which its list signal would not report, and
        // is consumed.
        if (watched == delay_ && enter) {
            ApplyFrameDelay(*session_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DrawAnimationWindow::closeEvent(QCloseEvent* event) {
    // A refused close is ignored, so the window stays open and is not deleted.
    if (!ConfirmPaintClose(*session_)) {
        event->ignore();
        return;
    }
    // Stopping the timer means no preview tick runs during or after the window's teardown.
    previewTimer_->stop();
    event->accept();
}

QString DrawAnimationWindow::DelayText() const {
    return delay_->currentText();
}
void DrawAnimationWindow::SetDelayText(const QString& text) {
    // Blocking signals keeps the session's own update from looping back into ApplyFrameDelay
    // through currentIndexChanged.
    const QSignalBlocker block(delay_);
    delay_->setCurrentText(text);
}
void DrawAnimationWindow::SetCurrentFrameText(const QString& text) {
    currentFrame_->setText(text);
}
QString DrawAnimationWindow::TransparentText() const {
    return transparent_->currentText();
}
bool DrawAnimationWindow::AsObject() const {
    return asObject_->isChecked();
}
void DrawAnimationWindow::CloseWindow() {
    close();
}
void DrawAnimationWindow::CanvasChanged() {
    canvas_->update();
}
void DrawAnimationWindow::TimelineChanged() {
    // The timeline widget takes the session timeline's size first, so a grown timeline is not
    // clipped and the scroll span follows it.
    timeline_->resize(session_->Timeline.Width(), session_->Timeline.Height());
    timeline_->update();
}
void DrawAnimationWindow::SetPointer(int pointer) {
    // pointer_ starts at 0, so a first call with 0 changes nothing; repeated codes skip setCursor.
    if (pointer == pointer_) {
        return;
    }
    pointer_ = pointer;
    switch (pointer) {
    case 8:
        canvas_->setCursor(Qt::SizeAllCursor);
        break;
    case 9:
        canvas_->setCursor(Qt::SizeBDiagCursor);
        break;
    case 10:
        canvas_->setCursor(Qt::SizeVerCursor);
        break;
    case 11:
        canvas_->setCursor(Qt::SizeFDiagCursor);
        break;
    case 12:
        canvas_->setCursor(Qt::SizeHorCursor);
        break;
    case 20:
        canvas_->setCursor(EraserCursor());
        break;
    // Any code not listed gets the cross.
    default:
        canvas_->setCursor(Qt::CrossCursor);
        break;
    }
}
void DrawAnimationWindow::ShowTextBox(int x, int y, int w, int h) {
    // The box is never smaller than 20×16, so a zero-sized request still shows a usable box.
    textBox_->setGeometry(x, y, std::max(w, 20), std::max(h, 16));
    textBox_->show();
    textBox_->setFocus();
}
void DrawAnimationWindow::HideTextBox() {
    textBox_->hide();
    canvas_->update();
}
void DrawAnimationWindow::SetPreviewRunning(bool running, int interval) {
    preview_->setText(running ? "停止" : "预览");
    // While the preview runs the canvas is disabled, so its mouse input doesn't reach the session;
    // stopping removes the preview picture.
    canvas_->setEnabled(!running);
    if (!running) {
        canvas_->ClearOverride();
    }
    SetPreviewInterval(interval);
}
void DrawAnimationWindow::SetPreviewInterval(int interval) {
    // An interval of 0 or less only stops the timer.
    if (interval <= 0) {
        previewTimer_->stop();
        // The picture of the frame shown stays until the button is clicked.
    } else {
        previewTimer_->start(interval);
    }
    // When the session has a preview picture, it replaces the canvas image until ClearOverride.
    if (const std::string* picture = PreviewPicture(*session_)) {
        canvas_->SetOverride(PictureBytesToImage(*picture)); // through the checked decoder
    }
}
