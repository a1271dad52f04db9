/*
 * Builds and drives the dialog that exports the designer's animation: the user picks a format with
 * a radio button, sets the GIF options, then previews or saves. Preview and save share one frame
 * cache, which Render fills on this thread while it keeps events flowing and checks stopRender_;
 * the cache is tagged with the FrameCacheKind it was made for and is rendered again when the
 * wanted kind differs. Saving asks the chosen format's Make for a writer, may ask for a file path,
 * then RunWriter runs that writer either inline or on a QThread over a shared snapshot of the
 * cache. FinishSave reports the outcome and may offer to open the file. The save button's caption
 * doubles as the busy state, and StopEverything ends any render or writer before the window closes
 * or is destroyed.
 */
#include "tools/export/generate_window.h"

#include "document/program/text_unscrambler.h"
#include "document/stage/canvas_capture.h"
#include "platform/files/whole_file.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "tools/export/background_shapes.h"
#include "tools/export/preview_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace {

// INI section that holds the loop count and the two GIF check boxes; it is converted to GBK each
// time it is used.
const char* const kSection = "录制设置";

// 组合框1: brings its list up to date just before it drops down.
class ShapeComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // The window sets this to refill the list from the background shapes, so the list is brought
    // up to date every time it opens.
    std::function<void()> BeforePopup;
    void showPopup() override {
        if (BeforePopup) {
            BeforePopup();
        }
        QComboBox::showPopup();
    }
};

// With run, the file starts as a detached program with no arguments; otherwise a file URL goes to
// the desktop's opener. Either way the path is made absolute first.
bool OpenWithDesktop(const QString& path, bool run) {
    const QString file = QFileInfo(path).absoluteFilePath();
    if (run) {
        return QProcess::startDetached(file, {});
    }
    // False where the desktop has no opener (no xdg-open).
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

} // namespace

GenerateWindow::GenerateWindow(GenerateWindowContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
    setWindowTitle(QStringLiteral("生成动画"));
    // Without an EditorHost from the caller, the window makes its own one on this dialog's native
    // window id and keeps ownership in ownEditor_. Past this point context_.Editor is not null.
    if (context_.Editor == nullptr) {
        ownEditor_ = std::make_unique<X11EditorHost>(static_cast<platform::NativeWindow>(winId()));
        context_.Editor = ownEditor_.get();
    }
    BuildWidgets();
    // This must follow BuildWidgets, because it writes into loopBox_ and the check boxes.
    ReadSettings();
}

GenerateWindow::~GenerateWindow() {
    // Stops a render or a writer and waits for the worker thread before the members it uses are
    // destroyed.
    StopEverything();
}

void GenerateWindow::BuildWidgets() {
    auto* formats = new QGroupBox(QStringLiteral("选择文件格式"), this);
    formats->setObjectName(QStringLiteral("分组框1"));
    formats->setGeometry(8, 4, 365, 76);
    for (const ExportFormat& format : ExportFormats()) {
        auto* radio = new QRadioButton(format.Caption, formats);
        radio->setObjectName(format.RadioName);
        // Four radios to a row, 89 px apart and 26 px per row. For example, LayoutSlot 5 gives
        // column 1 and row 1, so x = 95 and y = 46.
        radio->setGeometry(6 + (format.LayoutSlot % 4) * 89, 20 + (format.LayoutSlot / 4) * 26, 88, 22);
        if (!format.Make) {
            radio->setEnabled(false);
            radio->setToolTip(QStringLiteral("此版本不能生成这种格式"));
        }
        // The lambda keeps the address of an element of the list ExportFormats returns, so that
        // list must outlive the window.
        const ExportFormat* entry = &format;
        connect(radio, &QRadioButton::clicked, this, [this, entry] { FormatChosen(*entry); });
        radios_[format.RadioName] = radio;
    }
    radios_.at(ExportFormats().front().RadioName)->setChecked(true);

    auto* gif = new QGroupBox(QStringLiteral("GIF动画设置"), this);
    gif->setObjectName(QStringLiteral("分组框4"));
    gif->setGeometry(8, 84, 365, 150);
    // Makes a 70×22 caption inside the GIF group.
    auto label = [gif](const QString& text, int x, int y) {
        auto* l = new QLabel(text, gif);
        l->setGeometry(x, y, 70, 22);
    };
    label(QStringLiteral("播放次数："), 8, 20);
    loopBox_ = new QComboBox(gif);
    loopBox_->setObjectName(QStringLiteral("次数框"));
    // Editable, so a count can be typed as well as picked; Options passes the text through as
    // LoopText.
    loopBox_->setEditable(true);
    loopBox_->addItems({QStringLiteral("无限次"), QStringLiteral("禁止循环")});
    loopBox_->setGeometry(78, 20, 90, 22);
    ditherBox_ = new QCheckBox(QStringLiteral("抖动算法"), gif);
    ditherBox_->setObjectName(QStringLiteral("选择框_算法"));
    ditherBox_->setGeometry(178, 20, 80, 22);
    interlaceBox_ = new QCheckBox(QStringLiteral("Interlace交错"), gif);
    interlaceBox_->setObjectName(QStringLiteral("选择框_交错"));
    interlaceBox_->setGeometry(260, 20, 102, 22);
    transparentBox_ = new QCheckBox(QStringLiteral("透明"), gif);
    transparentBox_->setObjectName(QStringLiteral("选择框_透明"));
    transparentBox_->setGeometry(178, 50, 70, 22);
    label(QStringLiteral("重画方式："), 8, 50);
    disposalBox_ = new QComboBox(gif);
    disposalBox_->setObjectName(QStringLiteral("组合框_重画方式"));
    // The order of these items is the index Options passes as DisposalIndex.
    disposalBox_->addItems({QStringLiteral("不定义"), QStringLiteral("离开"), QStringLiteral("恢复背景"),
                            QStringLiteral("恢复前景")});
    disposalBox_->setGeometry(78, 50, 90, 22);
    label(QStringLiteral("位深度："), 8, 80);
    depthBox_ = new QComboBox(gif);
    depthBox_->setObjectName(QStringLiteral("组合框_位深"));
    // The order of these items is the index Options passes as DepthIndex.
    depthBox_->addItems({QStringLiteral("默认"), QStringLiteral("单色"), QStringLiteral("4位色(16色)"),
                         QStringLiteral("8位色(256色)"), QStringLiteral("16位色(65536色)"),
                         QStringLiteral("24位色(16777216色)")});
    depthBox_->setGeometry(78, 80, 170, 22);
    label(QStringLiteral("背景图形："), 8, 110);
    // Starts with only 无 at index 0, which Render treats as no shape to skip.
    auto* shapes = new ShapeComboBox(gif);
    shapes->BeforePopup = [this] {
        FillBackgroundShapeList();
    };
    shapeBox_ = shapes;
    shapeBox_->setObjectName(QStringLiteral("组合框1"));
    shapeBox_->addItem(QStringLiteral("无"));
    shapeBox_->setGeometry(78, 110, 170, 22);

    newSoundBox_ = new QCheckBox(QStringLiteral("添加新配音"), this);
    newSoundBox_->setObjectName(QStringLiteral("新配音_选框"));
    newSoundBox_->setGeometry(16, 240, 100, 22);
    newSoundBox_->setEnabled(false);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("进度条1"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    // As high as the style draws a bar with its percentage (lower it shows as a thin strip); the
    // buttons and the window's bottom follow it.
    const int barHeight = std::max(14, progress_->minimumSizeHint().height());
    progress_->setGeometry(8, 266, 365, barHeight);
    // The buttons sit 5 px below the bar, so their row moves with the bar's height.
    const int buttonsTop = progress_->geometry().bottom() + 5;

    previewButton_ = new QPushButton(QStringLiteral("预览."), this);
    previewButton_->setObjectName(QStringLiteral("按钮_预览"));
    previewButton_->setGeometry(16, buttonsTop, 80, 26);
    saveButton_ = new QPushButton(QString::fromUtf8(kSaveIdle), this);
    saveButton_->setObjectName(QStringLiteral("保存钮"));
    saveButton_->setGeometry(160, buttonsTop, 80, 26);
    saveButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("取消(&Q)"), this);
    cancelButton_->setObjectName(QStringLiteral("保存钮1"));
    cancelButton_->setGeometry(250, buttonsTop, 80, 26);
    // Wide enough for the captions of four formats a row.
    setFixedSize(381, buttonsTop + 26 + 6);

    // Dither and interlace are stored the moment they are clicked. Transparency and the background
    // shape change what Render draws, so they drop the cache instead, and the next save or preview
    // renders again.
    connect(ditherBox_, &QCheckBox::clicked, this, [this](bool on) { WriteSetting("抖动算法", on); });
    connect(interlaceBox_, &QCheckBox::clicked, this, [this](bool on) { WriteSetting("IL交错方式", on); });
    connect(transparentBox_, &QCheckBox::clicked, this, [this] { ResetFrameCache(); });
    connect(shapeBox_, &QComboBox::activated, this, [this] { ResetFrameCache(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { SaveButtonClicked(); });
    connect(previewButton_, &QPushButton::clicked, this, [this] { PreviewButtonClicked(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelButtonClicked(); });
}

// Missing keys fall back to 无限次, 真 and 假. A check box is ticked only when its stored text is
// exactly 真.
void GenerateWindow::ReadSettings() {
    const QString& ini = context_.State.IniPath;
    const auto read = [&ini](const char* key, const char* fallback) {
        return platform::GbkToQString(platform::ReadIniValue(
            ini, platform::Utf8ToGbk(kSection), platform::Utf8ToGbk(key), platform::Utf8ToGbk(fallback)));
    };
    loopBox_->setEditText(read("播放次数", "无限次"));
    ditherBox_->setChecked(read("抖动算法", "真") == QStringLiteral("真"));
    interlaceBox_->setChecked(read("IL交错方式", "假") == QStringLiteral("真"));
}

// Key, section and value all go to the profile as GBK, matching how ReadSettings reads them back.
void GenerateWindow::WriteSetting(const char* key, bool value) {
    platform::WriteIniValue(context_.State.IniPath, platform::Utf8ToGbk(kSection), platform::Utf8ToGbk(key),
                            platform::Utf8ToGbk(value ? "真" : "假"));
}

// Returns nullptr for an unknown name, where radios_.at would throw.
QRadioButton* GenerateWindow::Radio(const QString& name) const {
    const auto it = radios_.find(name);
    return it == radios_.end() ? nullptr : it->second;
}

// A GIF format enables the GIF controls and disables the new-sound box, and a format offering
// sound enables that box. Any other format leaves every control as it was.
void GenerateWindow::FormatChosen(const ExportFormat& format) {
    if (format.GifOptions) {
        loopBox_->setEnabled(true);
        ditherBox_->setEnabled(true);
        interlaceBox_->setEnabled(true);
        newSoundBox_->setEnabled(false);
    } else if (format.OffersSound) {
        newSoundBox_->setEnabled(true);
    }
}

// The first checked radio in list order, or nullptr when none is checked.
const ExportFormat* GenerateWindow::SelectedFormat() const {
    for (const ExportFormat& format : ExportFormats()) {
        if (radios_.at(format.RadioName)->isChecked()) {
            return &format;
        }
    }
    return nullptr;
}

// The kind depends on whether GIF options apply and whether transparency is ticked. A null format,
// as preview may pass, counts as non-GIF and merged.
FrameCacheKind GenerateWindow::WantedKind(const ExportFormat* format) const {
    FrameCacheKind kind;
    kind.Mode = ExportCacheModeFor(format != nullptr && format->GifOptions, transparentBox_->isChecked());
    kind.Merged = format == nullptr || format->MergeRepeats;
    return kind;
}

// Lets the global function of the same name update a copy of the items, then rebuilds the box with
// its signals blocked so that activated does not fire. The old choice is kept by its text. For
// example, if "B" was chosen and the list becomes 无, A, then indexOf gives -1, index 0 is
// selected, and the cache is dropped because it was drawn with B.
void GenerateWindow::FillBackgroundShapeList() {
    QStringList items;
    for (int i = 0; i < shapeBox_->count(); ++i) {
        items << shapeBox_->itemText(i);
    }
    const QString chosen = shapeBox_->currentText();
    ::FillBackgroundShapeList(context_.State, items);
    const QSignalBlocker block(shapeBox_);
    shapeBox_->clear();
    shapeBox_->addItems(items);
    const int keep = static_cast<int>(items.indexOf(chosen));
    shapeBox_->setCurrentIndex(keep >= 0 ? keep : 0);
    if (keep < 0) {
        ResetFrameCache(); // the chosen shape is gone
    }
}

// Replaces the pointer rather than clearing it, so a writer holding the old pointer keeps reading
// intact frames. The default kind marks the cache as made for nothing.
void GenerateWindow::ResetFrameCache() {
    // A writer that runs keeps its own snapshot; the window just lets go of this one.
    cache_ = std::make_shared<FrameCache>();
    cacheKind_ = {};
}

// Radios come back only for formats that have a Make, as in BuildWidgets. 取消 stays enabled so that
// a render or a writer can be stopped.
void GenerateWindow::SetBusy(bool busy) {
    for (auto& [name, radio] : radios_) {
        const ExportFormat* format = FindExportFormat(name);
        radio->setEnabled(!busy && format != nullptr && format->Make);
    }
    transparentBox_->setEnabled(!busy);
    shapeBox_->setEnabled(!busy);
    previewButton_->setEnabled(!busy);
    saveButton_->setEnabled(!busy);
}

bool GenerateWindow::Render(const FrameCacheKind& kind) {
    // Dropping the cache first means a stopped or refused render leaves it empty, not holding
    // frames under the wrong kind.
    ResetFrameCache();
    FrameRenderRequest request;
    request.Kind = kind;
    // In mode 1 the render skips one element: the shape chosen in 组合框1, or id 0 when 无 at index 0
    // is chosen.
    if (kind.Mode == 1) {
        request.SetSkipElement = true;
        request.SkipElementId =
            shapeBox_->currentIndex() > 0 ? BackgroundShapeId(shapeBox_->currentText()) : 0;
    }
    rendering_ = true;
    // Clearing the flag keeps an earlier stop from ending this render.
    stopRender_ = false;
    ++renderCount_;
    FrameCache rendered;
    // Each progress step pumps events so the window responds and 取消 can set stopRender_; returning
    // false asks the renderer to stop.
    const RenderOutcome outcome = RenderAllFrames(context_.State, rendered, request, [this](int percent) {
        progress_->setValue(percent);
        QCoreApplication::processEvents();
        return !stopRender_;
    });
    rendering_ = false;
    // Only a refused canvas buffer is reported; a stopped render ends without a message.
    if (outcome == RenderOutcome::NoCanvasBuffer) {
        context_.Ui.MessageBox(CanvasBufferRefusal(context_.State), platform::MbIconError,
                               QStringLiteral("错误："));
    }
    if (outcome != RenderOutcome::Done) {
        return false;
    }
    *cache_ = std::move(rendered);
    cacheKind_ = kind;
    return true;
}

ExportOptions GenerateWindow::Options() const {
    ExportOptions o;
    o.StageWidth = context_.State.CanvasSettings.Width;
    o.StageHeight = context_.State.CanvasSettings.Height;
    o.LoopText = loopBox_->currentText();
    o.Dither = ditherBox_->isChecked();
    o.Interlace = interlaceBox_->isChecked();
    o.Transparent = transparentBox_->isChecked();
    o.DisposalIndex = disposalBox_->currentIndex();
    o.DepthIndex = depthBox_->currentIndex();
    // The stage colour (0x00BBGGRR) is what a transparent GIF leaves out.
    const int c = context_.State.CanvasSettings.BackColour;
    // Swaps the red and blue bytes. For example, 0x00332211 (R 0x11, G 0x22, B 0x33) becomes
    // 0x112233, the 0x00RRGGBB order a QRgb uses.
    o.TransparentColour = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    // RunWriter renews stopWriter_ before calling this, so the token belongs to the current save.
    o.Stop = stopWriter_.get_token();
    return o;
}

void GenerateWindow::SaveButtonClicked() {
    // Any caption other than idle means work is under way.
    if (saveButton_->text() != QString::fromUtf8(kSaveIdle)) {
        return; // a render or a save is under way
    }
    const ExportFormat* format = SelectedFormat();
    if (format == nullptr || !format->Make) {
        return;
    }
    // Formats that use no frames skip rendering entirely.
    if (format->UsesFrames) {
        const FrameCacheKind wanted = WantedKind(format);
        // A cache made for another kind is dropped so it is rendered for this one.
        if (!cache_->Empty() && !(cacheKind_ == wanted)) {
            ResetFrameCache();
        }
        if (cache_->Empty()) {
            saveButton_->setText(QString::fromUtf8(kSaveRendering));
            SetBusy(true);
            if (!Render(wanted)) {
                // Stopped by 取消 (the window is closing), or refused: the save ends with it.
                EndSave();
                return;
            }
        }
        // A render that completed can still yield no frames.
        if (cache_->Empty()) {
            context_.Ui.MessageBox(QStringLiteral("没有可保存的动画"), platform::MbIconError,
                                   QStringLiteral("错误："));
            EndSave();
            return;
        }
    }
    saveButton_->setText(QString::fromUtf8(kSaveWriting));
    SetBusy(true);
    workFolder_ = platform::RunFolder() + QStringLiteral("/lsml");
    platform::FileDialogState& dialog = context_.Ui.FileDialog();
    // The shared file-dialog state is set up before Make, which receives the same Ui.
    dialog.kind = 1;
    dialog.title = QStringLiteral("保存");

    // Fields filled in by position here are then overwritten by name below.
    ExportJob job{context_.State, context_.Ui, {}, false, {}, nullptr, workFolder_};
    job.Window = context_.WindowValues ? context_.WindowValues() : DraftWindowValues{};
    // A new sound counts only when the box is both ticked and enabled, which happens when the
    // chosen format offers sound.
    job.NewSoundTicked = newSoundBox_->isEnabled() && newSoundBox_->isChecked();
    job.RecordedSound = context_.State.RecordedSound;
    job.Editor = context_.Editor;
    std::shared_ptr<ExportWriter> writer = format->Make(job);
    // A null writer ends the save without a message.
    if (!writer) {
        EndSave();
        return;
    }
    QString path;
    // Writers that write no file get an empty path and no dialog. An empty path from the dialog
    // ends the save.
    if (WritesAFile(*writer)) {
        path = ChooseExportFile(*writer, context_.Ui);
        if (path.isEmpty()) {
            EndSave();
            return;
        }
    }
    if (!writer->AskBeforeWriting(context_.Ui)) {
        EndSave();
        return;
    }
    RunWriter(std::move(writer), *format, path);
}

void GenerateWindow::RunWriter(std::shared_ptr<ExportWriter> writer, const ExportFormat& format,
                               const QString& path) {
    // A fresh source, so a stop requested for an earlier save does not carry over.
    stopWriter_ = std::stop_source(); // a stop asked of an earlier save does not carry over
    const ExportOptions options = Options();
    // The writer reads this snapshot: the window may drop or rebuild its cache meanwhile.
    std::shared_ptr<const FrameCache> snapshot = cache_;
    const ExportFormat* entry = &format;
    // Inline writers block this thread and set the bar directly.
    if (!writer->RunsOnWorker()) {
        const ExportResult result =
            writer->Write(*snapshot, options, path, [this](int percent) { progress_->setValue(percent); });
        FinishSave(result, entry, path);
        return;
    }
    // Progress from the worker is queued to this window's thread. The QPointer skips the update if
    // the bar is gone by the time the call runs.
    QPointer<QProgressBar> bar = progress_;
    const ExportProgress progress = [this, bar](int percent) {
        QMetaObject::invokeMethod(
            this,
            [bar, percent] {
                if (bar) {
                    bar->setValue(percent);
                }
            },
            Qt::QueuedConnection);
    };
    // Waits for the previous worker before replacing it, because destroying a QThread that is
    // still running is not allowed.
    if (worker_ != nullptr) {
        worker_->wait();
    }
    auto outcome = std::make_shared<ExportResult>();
    // Captures are copies, so the thread owns the writer, the snapshot and the options; outcome is
    // shared with the finished handler.
    worker_.reset(QThread::create([writer, snapshot, options, path, progress, outcome] {
        *outcome = writer->Write(*snapshot, options, path, progress);
    }));
    // The receiver is this window, so the handler runs on its thread. The wait makes sure the
    // thread has fully returned before FinishSave.
    connect(worker_.get(), &QThread::finished, this, [this, outcome, entry, path] {
        worker_->wait();
        FinishSave(*outcome, entry, path);
    });
    worker_->start();
}

void GenerateWindow::FinishSave(const ExportResult& result, const ExportFormat* format, const QString& path) {
    // The bar is reset before the outcome message is shown.
    progress_->setValue(0);
    ShowExportMessage(result, context_.Ui, path);
    // The question follows only a file that was really written.
    if (result.status == ExportResult::Status::Saved && format->Offer != OpenOffer::None &&
        !result.path.isEmpty() && QFileInfo(result.path).isFile()) {
        // The question says what yes does.
        const bool run = format->Offer == OpenOffer::RunProgram;
        const QString question = platform::GbkToQString(
            StoredTextValue(run ? StoredText::ExportRunQuestion : StoredText::ExportOpenQuestion));
        const QString title = platform::GbkToQString(StoredTextValue(StoredText::ExportTitle));
        if (context_.Ui.MessageBox(question, platform::MbYesNo | platform::MbIconQuestion, title) ==
            platform::IdYes) {
            // The context's OpenFile, when given, is used in place of the desktop.
            const bool opened =
                context_.OpenFile ? context_.OpenFile(result.path, run) : OpenWithDesktop(result.path, run);
            if (!opened) {
                // The file is saved all the same: the user is told where to find it.
                const QString where = QDir::toNativeSeparators(QFileInfo(result.path).absoluteFilePath());
                context_.Ui.MessageBox(
                    run ? QStringLiteral("无法运行生成的程序。它已保存在：\n%1").arg(where)
                        : QStringLiteral("无法打开导出的文件。它已保存在：\n%1").arg(where),
                    platform::MbOk | platform::MbIconWarning, title);
            }
        }
    }
    // Every path through this method ends the save here.
    EndSave();
}

void GenerateWindow::EndSave() {
    saveButton_->setText(QString::fromUtf8(kSaveIdle));
    SetBusy(false);
}

void GenerateWindow::PreviewButtonClicked() {
    if (saveButton_->text() != QString::fromUtf8(kSaveIdle)) {
        return;
    }
    // SelectedFormat may be null; WantedKind accepts that.
    const FrameCacheKind wanted = WantedKind(SelectedFormat());
    if (cache_->Empty() || !(cacheKind_ == wanted)) {
        saveButton_->setText(QString::fromUtf8(kSaveRendering));
        SetBusy(true);
        const bool done = Render(wanted);
        // Preview stays busy only while rendering, so EndSave follows the render right away.
        EndSave();
        if (!done) {
            return;
        }
    }
    PreviewWindow preview(*cache_, context_.Ui, this);
    // The test hook gets the open preview in place of a modal exec.
    if (PreviewOpened) {
        PreviewOpened(preview);
    } else {
        preview.exec();
    }
}

void GenerateWindow::StopEverything() {
    // Render's callback sees this at its next step. The writer sees the stop request through the
    // token it took in Options.
    stopRender_ = true;
    stopWriter_.request_stop();
    if (worker_ != nullptr) {
        // The writer stops at its next frame; its result no longer concerns a closing window.
        disconnect(worker_.get(), nullptr, this, nullptr);
        worker_->wait();
    }
}

void GenerateWindow::CancelButtonClicked() {
    close();
}

void GenerateWindow::closeEvent(QCloseEvent* event) {
    StopEverything();
    ResetFrameCache();
    QDialog::closeEvent(event);
}

// Covers accept, reject and Escape, which reach done rather than closeEvent.
void GenerateWindow::done(int result) {
    StopEverything();
    ResetFrameCache();
    QDialog::done(result);
}

bool GenerateWindow::WriterRunning() const {
    // worker_ is kept after it finishes, so isRunning tells a finished worker from one still
    // writing.
    return worker_ != nullptr && worker_->isRunning();
}
