/*
 * Runs the background remover window: two white canvases, one holding the background and one the
 * picture with the object, which are filled from BMP files, from screen grabs made by hotkeys, or
 * from a timed recording of a screen area. "开始提取" runs the removal on a worker thread and posts
 * the result back, while "全部提取" runs it in turn over every recorded frame and keeps the results in
 * the shared RemoverMemory. generation_ counts every picture change, so a worker result that
 * arrives after the canvases changed is dropped. The destructor stops the worker and detaches the
 * record timer before the members go away. "添加至画板" hands the frames, or the single foreground, to
 * CreateElement.
 */
#include "tools/background_remover/background_remover_window.h"

#include "document/elements/element_slots.h"
#include "document/pictures/decode_budget.h"
#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_file.h"
#include "document/pictures/picture_loading.h"
#include "platform/files/named_file.h"
#include "platform/files/whole_file.h"
#include "platform/ui/progress/work_progress_dialog.h"
#include "platform/ui/window_dialogs.h"
#include "tools/background_remover/background_removal.h"
#include "tools/capture/capture_area.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace background_remover {

namespace {

// Starting canvas size; a hotkey grab later resizes both canvases to the grabbed size.
constexpr int kCanvasWidth = 350;
constexpr int kCanvasHeight = 400;

// Integer in an edit box, surrounding spaces ignored: " 12 " gives 12, while "", "abc" and "1.5"
// all give 0.
int NumberOf(const QLineEdit* box) {
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Sizes below 1 become 1, so the image is never null.
QImage BlankCanvas(int width, int height) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A picture loaded for a canvas: laid on it, or why not.
struct LoadedPicture {
    // Null when the picture was refused; Refusal may then hold the reason, or be empty.
    QImage Canvas; // null when refused
    QString Refusal;
};

// The picture on a canvas of the given size: what does not fit is cut, the rest stays white.
QImage OnCanvas(const QImage& picture, int width, int height) {
    // Example: a 500x300 picture on a 350x400 canvas copies rows 0 to 299, 350 pixels each, and
    // rows 300 to 399 stay white.
    QImage canvas = BlankCanvas(width, height);
    // Converted first so that each scan line is a run of QRgb values that copy_n can take
    // directly.
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < std::min(source.height(), canvas.height()); ++y) {
        std::copy_n(reinterpret_cast<const QRgb*>(source.constScanLine(y)),
                    std::min(source.width(), canvas.width()), reinterpret_cast<QRgb*>(canvas.scanLine(y)));
    }
    return canvas;
}

} // namespace

BackgroundRemoverWindow::BackgroundRemoverWindow(DesignerState& state, RemoverMemory& memory,
                                                 RemoverServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), memory_(memory), services_(std::move(services)) {
    // Without UI services the window shows no messages and no file dialogs.
    if (services_.Ui != nullptr) {
        // Its messages show over it, not over the main window the shared services belong to.
        dialogs_ = std::make_unique<platform::WindowDialogs>(services_.Ui, this);
        // From here on, every message and file dialog goes through the wrapper made for this
        // window.
        services_.Ui = dialogs_.get();
    }
    setWindowTitle(QStringLiteral("背景清除器"));
    resize(728, 592);
    // Both canvases start white at the default size.
    background_ = BlankCanvas(kCanvasWidth, kCanvasHeight);
    foreground_ = BlankCanvas(kCanvasWidth, kCanvasHeight);

    backgroundCanvas_ = new QLabel(this);
    foregroundCanvas_ = new QLabel(this);
    for (QLabel* canvas : {backgroundCanvas_, foregroundCanvas_}) {
        canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        canvas->setMinimumSize(kCanvasWidth, kCanvasHeight);
    }
    // Makes a button parented to the window and connects its click to a member of this window.
    auto button = [this](const QString& caption, auto handler) {
        auto* b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto edit = [this](const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setMaximumWidth(60);
        return e;
    };
    x_ = edit(QString());
    y_ = edit(QString());
    // Default recording size 100x100 and delay 200; tolerance 0 passes only exact colour matches
    // to RemoveBackground.
    width_ = edit(QStringLiteral("100"));
    height_ = edit(QStringLiteral("100"));
    delay_ = edit(QStringLiteral("200"));
    tolerance_ = edit(QStringLiteral("0"));
    segment_ = new QCheckBox(QStringLiteral("为动画图形"), this);
    record_ = button(QStringLiteral("录制图片"), &BackgroundRemoverWindow::RecordClicked);
    auto* fillButton = new QPushButton(this);
    fillButton->setFixedWidth(40);
    // White matches the default fill_ of 0xFFFFFF.
    fillButton->setStyleSheet(QStringLiteral("background-color: white"));
    connect(fillButton, &QPushButton::clicked, this, [this, fillButton] {
        // fill_ is 0x00BBGGRR, so red is the low byte: 0x563412 opens the dialog at red 0x12,
        // green 0x34, blue 0x56.
        const QColor chosen =
            QColorDialog::getColor(QColor(fill_ & 0xFF, (fill_ >> 8) & 0xFF, fill_ >> 16), this);
        if (chosen.isValid()) {
            // Packed back the same way: red 0x12, green 0x34, blue 0x56 give 0x563412.
            fill_ = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
            fillButton->setStyleSheet(QStringLiteral("background-color: %1").arg(chosen.name()));
        }
    });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("背景图片："), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("含前景图片："), this), 0, 1);
    grid->addWidget(backgroundCanvas_, 1, 0);
    grid->addWidget(foregroundCanvas_, 1, 1);
    auto* loads = new QHBoxLayout;
    loads->addWidget(button(QStringLiteral("载入背景"), &BackgroundRemoverWindow::LoadBackgroundClicked));
    loads->addWidget(button(QStringLiteral("载入前景"), &BackgroundRemoverWindow::LoadForegroundClicked));
    loads->addWidget(button(QStringLiteral("保存图片"), &BackgroundRemoverWindow::SavePictureClicked));
    loads->addWidget(
        button(QStringLiteral("保存所有图片"), &BackgroundRemoverWindow::SaveAllPicturesClicked));
    auto* recording = new QHBoxLayout;
    recording->addWidget(new QLabel(QStringLiteral("录制位置：x"), this));
    recording->addWidget(x_);
    recording->addWidget(new QLabel(QStringLiteral("y"), this));
    recording->addWidget(y_);
    recording->addWidget(new QLabel(QStringLiteral("录制宽："), this));
    recording->addWidget(width_);
    recording->addWidget(new QLabel(QStringLiteral("高"), this));
    recording->addWidget(height_);
    recording->addWidget(new QLabel(QStringLiteral("延迟："), this));
    recording->addWidget(delay_);
    recording->addWidget(new QLabel(QStringLiteral("毫秒"), this));
    recording->addWidget(record_);
    auto* removal = new QHBoxLayout;
    removal->addWidget(new QLabel(QStringLiteral("色差："), this));
    removal->addWidget(tolerance_);
    removal->addWidget(new QLabel(QStringLiteral("填充色："), this));
    removal->addWidget(fillButton);
    removal->addWidget(segment_);
    removal->addWidget(button(QStringLiteral("开始提取"), &BackgroundRemoverWindow::StartExtraction));
    removal->addWidget(button(QStringLiteral("全部提取"), &BackgroundRemoverWindow::ExtractAllClicked));
    removal->addWidget(button(QStringLiteral("添加至画板"), &BackgroundRemoverWindow::AddClicked));
    removal->addWidget(button(QStringLiteral("取消"), &QWidget::close));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(loads);
    layout->addLayout(recording);
    layout->addLayout(removal);
    layout->addWidget(
        new QLabel(QStringLiteral("快捷键说明：F5-录制；F8截图背景；F9截图前景；F12固定截取位置"), this));
    // Puts the two white starting canvases on screen.
    ShowPictures();

    // A timer from the services is shared; otherwise the window owns one that lives as long as it
    // does.
    recordTimer_ = services_.RecordTimer;
    if (recordTimer_ == nullptr) {
        ownRecordTimer_ = std::make_unique<QtTimerService>();
        recordTimer_ = ownRecordTimer_.get();
    }
    // The tick only fires once RecordClicked sets a nonzero interval.
    recordTimer_->SetTick([this] { RecordTick(); });

    // No hotkey table means no watcher, so Hotkeys() returns null.
    if (services_.Hotkeys) {
        TimerService* hotkeyTimer = services_.HotkeyTimer;
        if (hotkeyTimer == nullptr) {
            ownHotkeyTimer_ = std::make_unique<QtTimerService>();
            hotkeyTimer = ownHotkeyTimer_.get();
        }
        watcher_ = std::make_unique<hotkeys::HotkeyWatcher>(services_.Hotkeys, *hotkeyTimer);
        // The routine can outlive the window inside the watcher; the QPointer makes a call after
        // destruction do nothing.
        const QPointer<BackgroundRemoverWindow> self(this);
        const hotkeys::HotkeyRoutineFn routine = [self](const QString& name) {
            if (self) {
                self->HotkeyRoutine(name);
            }
        };
        watcher_->RegisterHotkey(QStringLiteral("F8"), QStringLiteral("取图片左"), routine);
        watcher_->RegisterHotkey(QStringLiteral("F5"), QStringLiteral("录制"), routine);
        watcher_->RegisterHotkey(QStringLiteral("F12"), QStringLiteral("坐标确定"), routine);
        // F9 alone is registered with the extra arguments 1, 50 and 1000.
        watcher_->RegisterHotkey(QStringLiteral("F9"), QStringLiteral("取图片右"), routine, 1, 50, 1000);
    }
}

BackgroundRemoverWindow::~BackgroundRemoverWindow() {
    // First, so the worker thread, which uses this window's members, has ended before anything is
    // torn down.
    StopWorker();
    // Interval 0 stops the timer, and the empty tick keeps a shared timer from calling RecordTick
    // on a destroyed window.
    recordTimer_->SetInterval(0);
    recordTimer_->SetTick({});
    // The watcher takes only the records it registered with it.
    watcher_.reset();
}

// stop_ is handed to RemoveBackground as its stop flag; it is cleared after the join so the next
// extraction starts unstopped.
void BackgroundRemoverWindow::StopWorker() {
    stop_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    stop_ = false;
}

void BackgroundRemoverWindow::ShowPictures() {
    // Called after every canvas change; the labels show pixmap copies, not the images themselves.
    backgroundCanvas_->setPixmap(QPixmap::fromImage(background_));
    foregroundCanvas_->setPixmap(QPixmap::fromImage(foreground_));
}

std::uint64_t BackgroundRemoverWindow::MemoryLimit() const {
    // Reads the setting from the settings file on every call.
    return DecodeBudgetSetting(state_.IniPath);
}

void BackgroundRemoverWindow::Message(const QString& text, int flags) {
    if (services_.Ui != nullptr) {
        services_.Ui->MessageBox(text, flags, QString());
    }
}

// Bumping generation_ discards any extraction result still on its way back.
void BackgroundRemoverWindow::SetBackground(const QImage& picture) {
    ++generation_;
    // The picture is laid on a canvas of the current size, not on one of its own size.
    background_ = OnCanvas(picture, background_.width(), background_.height());
    ShowPictures();
}

void BackgroundRemoverWindow::SetForeground(const QImage& picture) {
    ++generation_;
    foreground_ = OnCanvas(picture, foreground_.width(), foreground_.height());
    ShowPictures();
}

void BackgroundRemoverWindow::StartExtraction() {
    // Running means a thread exists whose lambda has not yet set workerDone_.
    if (ExtractionRunning()) {
        return;
    }
    // A finished thread must be joined before worker_ is assigned again: assigning to a joinable
    // std::thread terminates the program.
    if (worker_.joinable()) {
        worker_.join();
    }
    workerDone_ = false;
    // The generation is taken now; a picture change before the result arrives makes the result
    // stale.
    const int generation = generation_;
    // Deep copies, so the worker never touches the images the UI thread keeps changing.
    const QImage background = background_.copy();
    QImage foreground = foreground_.copy();
    const int tolerance = NumberOf(tolerance_);
    const int fill = fill_;
    worker_ = std::thread([this, generation, background, foreground, tolerance, fill]() mutable {
        // Returns false when stopped through stop_, in which case nothing is posted.
        const bool done = RemoveBackground(background, foreground, tolerance, fill, &stop_);
        if (done) {
            // Queued to this window: dropped with it when it is gone before the event runs.
            QMetaObject::invokeMethod(
                this,
                [this, generation, result = std::move(foreground)] {
                    // Runs on the window's thread, so generation_ and the canvases are read there
                    // and never by the worker.
                    if (generation == generation_) {
                        foreground_ = result;
                        ShowPictures();
                        emit ExtractionFinished();
                    }
                },
                Qt::QueuedConnection);
        }
        // Set after the result is posted, so ExtractionRunning stays true until the thread has
        // nothing left to touch.
        workerDone_ = true;
    });
}

void BackgroundRemoverWindow::ExtractAllClicked() {
    // A running extraction is stopped and waited for, so it cannot overwrite the canvas during
    // this loop.
    StopWorker();
    // Earlier results are dropped even when nothing is recorded, which leaves Frames empty.
    memory_.Frames.clear();
    const int tolerance = NumberOf(tolerance_);
    const std::uint64_t limit = MemoryLimit();
    for (const std::string& bytes : recorded_) {
        // Each frame is decoded with the memory limit and laid on the current foreground canvas,
        // which also bumps generation_.
        SetForeground(CanvasPicture(bytes, limit, "图片"));
        // Synchronous and in place on the foreground canvas; the UI is blocked until every frame
        // is done.
        RemoveBackground(background_, foreground_, tolerance, fill_);
        ShowPictures();
        // The extracted frame is kept as BMP bytes; AddClicked and SaveAllPicturesClicked read
        // them from here.
        memory_.Frames.push_back(BmpBytes(foreground_));
    }
    Message(QStringLiteral("提取结束"));
}

void BackgroundRemoverWindow::AddClicked() {
    std::vector<std::string> pictures;
    std::vector<int> delays;
    // Extracted frames take priority, each with the same delay from the delay box; otherwise the
    // one foreground is added with delay 0.
    if (!memory_.Frames.empty()) {
        pictures = memory_.Frames;
        delays.assign(pictures.size(), NumberOf(delay_));
    } else {
        pictures.push_back(BmpBytes(foreground_));
        delays.push_back(0);
    }
    int width = 0;
    int height = 0;
    // Either branch leaves at least one picture, so front() is valid; the element takes its size
    // from that first picture.
    LoadPictureFromBytes(pictures.front(), width, height);
    CreateElementOptions options;
    options.delays = delays;
    options.width = width;
    options.height = height;
    options.asSegment = segment_->isChecked() ? 1 : 0;
    // The fill colour is what the element treats as see-through.
    options.transparentColour = fill_;
    CreateElement(state_, pictures, options);
    close();
}

bool BackgroundRemoverWindow::LoadInto(QImage& canvas) {
    // No UI services means no file dialog, so nothing is loaded.
    if (services_.Ui == nullptr) {
        return false;
    }
    platform::FileDialogState& dialog = services_.Ui->FileDialog();
    dialog.kind = 0;
    dialog.filter = QStringLiteral("位图文件(*.BMP)|*.BMP");
    if (!services_.Ui->ShowFileDialog()) {
        return false;
    }
    // Read, decoded and laid on a canvas of this one's size aside, the window answering; 取消 stops
    // the work and leaves the canvas as it was.
    const std::uint64_t limit = MemoryLimit();
    std::optional<LoadedPicture> loaded = ReadChosenFileAside(
        dialog.fileName, limit, ChosenFileKind::Picture,
        [limit, what = PictureFileName(dialog.fileName), width = canvas.width(),
         height = canvas.height()](platform::NamedFileRead&& file, std::stop_token stop) {
            LoadedPicture picture;
            // Filled first so a failed read carries its reason; a decode failure may overwrite it
            // through the pointer.
            picture.Refusal = file.Reason;
            if (!file.Ok())
                return picture;
            const QImage decoded = CanvasPicture(*file.Bytes, limit, what, &picture.Refusal, stop);
            if (!decoded.isNull())
                picture.Canvas = OnCanvas(decoded, width, height);
            return picture;
        },
        platform::WorkProgressDialog(QStringLiteral("正在读取图片……"), this).Callback());
    // No result means the read was cancelled: the canvas stays as it was and no message is shown.
    if (!loaded) {
        return false;
    }
    if (loaded->Canvas.isNull()) {
        const QString& refusal = loaded->Refusal;
        Message(QStringLiteral("无法载入图片：%1").arg(dialog.fileName) +
                    (refusal.isEmpty() ? QString() : QLatin1Char('\n') + refusal),
                16);
        return false;
    }
    // Bumped only on success, so a failed load keeps a running extraction's result valid.
    ++generation_;
    // The canvas keeps its size, because the picture was laid on a canvas of that width and
    // height.
    canvas = std::move(loaded->Canvas);
    ShowPictures();
    return true;
}

void BackgroundRemoverWindow::LoadBackgroundClicked() {
    LoadInto(background_);
}

void BackgroundRemoverWindow::LoadForegroundClicked() {
    LoadInto(foreground_);
}

void BackgroundRemoverWindow::SavePictureClicked() {
    if (services_.Ui == nullptr) {
        return;
    }
    platform::FileDialogState& dialog = services_.Ui->FileDialog();
    dialog.kind = 1;
    dialog.filter = QStringLiteral("图片文件(gif,jpg,png,bmp)|*.gif;*.jpg;*.png;*.bmp|位图文件(*.bmp)|*.bmp|"
                                   "gif文件(*.gif)|*.gif|jpg文件(*.jpg)|*.jpg|png文件(*.png)|*.png");
    if (!services_.Ui->ShowFileDialog()) {
        return;
    }
    // The encoding follows the chosen file name; empty bytes count as failure just as a failed
    // write does.
    const std::string bytes = EncodeForName(foreground_, dialog.fileName);
    if (bytes.empty() || !platform::WriteWholeFile(dialog.fileName, bytes)) {
        Message(QStringLiteral("图片保存失败：%1").arg(dialog.fileName), 16);
    }
}

void BackgroundRemoverWindow::SaveAllPicturesClicked() {
    if (services_.Ui == nullptr) {
        return;
    }
    platform::FileDialogState& dialog = services_.Ui->FileDialog();
    dialog.kind = 1;
    dialog.filter = QStringLiteral("位图文件(*.BMP)|*.BMP");
    if (!services_.Ui->ShowFileDialog()) {
        return;
    }
    // Checked after the dialog, so the user picks a name before learning there is nothing to save.
    if (memory_.Frames.empty()) {
        Message(QStringLiteral("没有可保存的图片：请先录制并全部提取。"), 64);
        return;
    }
    // File names are derived from the chosen name, as many as there are frames.
    const std::vector<QString> paths =
        NumberedPaths(dialog.fileName, static_cast<int>(memory_.Frames.size()));
    QStringList failed;
    const std::uint64_t limit = MemoryLimit();
    for (size_t i = 0; i < paths.size(); ++i) {
        // Each frame is decoded from its BMP bytes and encoded again for its own path; a failure
        // is recorded and the loop goes on.
        const std::string bytes = EncodeForName(CanvasPicture(memory_.Frames[i], limit, "图片"), paths[i]);
        if (bytes.empty() || !platform::WriteWholeFile(paths[i], bytes)) {
            failed << paths[i];
        }
    }
    if (failed.isEmpty()) {
        Message(QStringLiteral("保存完毕"));
    } else {
        Message(QStringLiteral("以下图片未能保存：\n%1").arg(failed.join(QLatin1Char('\n'))), 16);
    }
}

void BackgroundRemoverWindow::RecordClicked() {
    // The button text is the recording state: "录制图片" means idle, so the click starts recording.
    if (record_->text() == QStringLiteral("录制图片")) {
        recorded_.clear();
        // Size, position and limit are fixed at start; edits made while recording do not apply
        // until the next start.
        recordWidth_ = NumberOf(width_);
        recordHeight_ = NumberOf(height_);
        recordPoint_ = QPoint(NumberOf(x_), NumberOf(y_));
        // Cleared so that the first tick is always recorded.
        lastRecorded_.clear();
        // Read once: the settings file is not read again on every tick.
        recordMemoryLimit_ = MemoryLimit();
        // A delay of 0, or one that is not a number, gives interval 0, which leaves the timer
        // stopped.
        recordTimer_->SetInterval(NumberOf(delay_));
        record_->setText(QStringLiteral("停止录制"));
    } else {
        // Stopping keeps recorded_ for "全部提取"; only the next start clears it.
        recordTimer_->SetInterval(0);
        record_->setText(QStringLiteral("录制图片"));
    }
}

void BackgroundRemoverWindow::RecordTick() {
    // A width or height below 1 makes every tick do nothing, since CaptureScreenArea would read
    // such a size as the whole screen or as reaching to the edge.
    if (services_.Screen == nullptr || recordWidth_ < 1 || recordHeight_ < 1) {
        return;
    }
    const std::string picture = capture::CaptureScreenArea(*services_.Screen, recordPoint_.x(),
                                                           recordPoint_.y(), recordWidth_, recordHeight_);
    if (picture.empty()) {
        return;
    }
    // The canvas shows every tick, and this also bumps generation_, discarding any extraction in
    // flight.
    SetForeground(CanvasPicture(picture, recordMemoryLimit_, "图片"));
    // Only a change is stored: an area that stays the same for ten ticks yields one frame.
    if (picture != lastRecorded_) {
        recorded_.push_back(picture);
        lastRecorded_ = picture;
    }
}

void BackgroundRemoverWindow::HotkeyRoutine(const QString& name) {
    if (name == QStringLiteral("取图片左") || name == QStringLiteral("取图片右")) {
        if (services_.Screen == nullptr) {
            return;
        }
        QPoint corner = services_.Screen->CursorPosition();
        // After F12 the grab uses the typed position instead of the pointer.
        if (memory_.PickConfirmToggle != 0) {
            corner = QPoint(NumberOf(x_), NumberOf(y_));
        }
        // The position used is written back into the boxes, so "录制" and the next grab start from
        // it.
        x_->setText(QString::number(corner.x()));
        y_->setText(QString::number(corner.y()));
        const QImage picture = capture::CaptureScreenAreaImage(*services_.Screen, corner.x(), corner.y(),
                                                               NumberOf(width_), NumberOf(height_));
        if (picture.isNull()) {
            return;
        }
        ++generation_;
        // Both canvases take the grabbed size first, keeping their top-left content; then the
        // grabbed picture replaces one of them, the background for "取图片左" and the foreground for
        // "取图片右".
        background_ = OnCanvas(background_, picture.width(), picture.height());
        foreground_ = OnCanvas(foreground_, picture.width(), picture.height());
        (name == QStringLiteral("取图片左") ? background_ : foreground_) =
            OnCanvas(picture, picture.width(), picture.height());
        ShowPictures();
    } else if (name == QStringLiteral("录制")) {
        RecordClicked();
    } else if (name == QStringLiteral("坐标确定")) {
        // Each press flips between the pointer position and the typed one.
        memory_.PickConfirmToggle = memory_.PickConfirmToggle == 0 ? 1 : 0;
    }
}

} // namespace background_remover
