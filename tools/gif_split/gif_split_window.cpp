#include "tools/gif_split/gif_split_window.h"

#include "document/pictures/decode_budget.h"
#include "document/pictures/picture_file.h"
#include "platform/file_reasons/file_reasons.h"
#include "platform/files/named_file.h"
#include "platform/progress/work_progress.h"
#include "platform/ui/progress/work_progress_dialog.h"
#include "platform/ui/wheel_scrolling.h"
#include "platform/ui/window_dialogs.h"
#include "tools/gif_split/gif_split.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

GifSplitWindow::GifSplitWindow(DesignerState& state, platform::UiServices* ui, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui) {
    // Its messages show over it, not over the main window the shared services belong to.
    ownUi_ = std::make_unique<platform::WindowDialogs>(ui, this);
    ui_ = ownUi_.get();
    setWindowTitle(QStringLiteral("GIF动画分解"));
    resize(563, 426);

    auto* frame = new QScrollArea(this); // 外形框1
    frame_ = frame;
    box_ = new QLabel; // 动画框1
    box_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frame->setWidget(box_);
    frame->setWidgetResizable(false);
    platform::ScrollAreaByWheel(frame);
    preview_ = std::make_unique<gifsplit::PreviewFrames>(
        this, [this](gifsplit::PreviewFrame&& made) { FrameMade(std::move(made)); });
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &GifSplitWindow::ShowNextFrame);

    auto* open = new QPushButton(QStringLiteral("打开GIF动画"), this);
    split_ = new QPushButton(QStringLiteral("开始分解"), this);
    segment_ = new QCheckBox(QStringLiteral("生成元素"), this);
    connect(open, &QPushButton::clicked, this, &GifSplitWindow::OpenGifClicked);
    connect(split_, &QPushButton::clicked, this, &GifSplitWindow::SplitClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(split_);
    buttons->addWidget(segment_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
}

GifSplitWindow::~GifSplitWindow() = default;

namespace {

// What choosing a file gives: its bytes and the animation they show, or why it was refused.
struct OpenedGif {
    platform::NamedFileRead File;
    platform::GifReadResult Shown;
};

} // namespace

void GifSplitWindow::OpenGifClicked() {
    platform::FileDialogState& dialog = ui_->FileDialog();
    dialog.kind = 0;
    dialog.title = QStringLiteral("打开");
    dialog.filter = QStringLiteral("GIF动画(*.gif)|*.gif");
    if (!ui_->ShowFileDialog()) {
        return;
    }
    const QString path = dialog.fileName;
    // A file that is not read (a pipe, a folder, no GIF, one past the memory limit beside the
    // frames it decodes) is refused and the window keeps what it showed. Reading it whole, once,
    // and reading its frames run aside: a large file keeps the window answering, and 取消 stops
    // the work between blocks and frames and leaves the window as it was.
    std::optional<OpenedGif> opened =
        ReadChosenFileAside(
            path, DecodeBudgetSetting(state_.IniPath), ChosenFileKind::Gif,
            [](platform::NamedFileRead&& file, std::stop_token stop) -> std::optional<OpenedGif> {
                OpenedGif opened;
                opened.File = std::move(file);
                if (opened.File.Ok()) {
                    std::optional<platform::GifReadResult> shown = ReadGifAnimationFrames(
                        *opened.File.Bytes, [&stop](size_t) { return !stop.stop_requested(); }, stop);
                    if (!shown)
                        return std::nullopt; // stopped
                    opened.Shown = std::move(*shown);
                }
                return opened;
            },
            platform::WorkProgressDialog(QStringLiteral("正在打开GIF动画……"), this).Callback())
            .value_or(std::nullopt);
    if (!opened) {
        return;
    }
    if (!opened->File.Ok()) {
        ui_->MessageBox(QStringLiteral("打开失败！"), 0, QString(),
                        platform::FileProblemDetail(path, opened->File.Reason));
        return;
    }
    file_ = path;
    bytes_ = std::make_shared<const std::string>(std::move(*opened->File.Bytes));
    timer_->stop();
    box_->clear();
    box_->adjustSize();
    ready_.reset();
    auto shown = std::make_shared<const platform::GifAnimation>(
        opened->Shown.ok ? std::move(opened->Shown.animation) : platform::GifAnimation{});
    frameCount_ = shown->frames.size();
    preview_->Open(std::move(shown), PreviewBox());
    // The first frame shows as soon as it is made.
    due_ = true;
    preview_->RequestNext();
}

QSize GifSplitWindow::PreviewBox() {
    // A window not shown yet lays out its widgets only as it is shown: here, so that the box has the
    // size it will show.
    if (!isVisible() && layout() != nullptr)
        layout()->setGeometry(rect());
    // The scroll area lays out its viewport only once it is shown too: its size from the area's.
    return frame_->maximumViewportSize().expandedTo(QSize(1, 1));
}

void GifSplitWindow::ShowNextFrame() {
    if (ready_) {
        gifsplit::PreviewFrame next = std::move(*ready_);
        ready_.reset();
        ShowFrame(std::move(next));
    } else {
        due_ = true;
    }
}

void GifSplitWindow::FrameMade(gifsplit::PreviewFrame&& frame) {
    if (due_)
        ShowFrame(std::move(frame));
    else
        ready_ = std::move(frame);
}

void GifSplitWindow::ShowFrame(gifsplit::PreviewFrame&& frame) {
    due_ = false;
    box_->setPixmap(QPixmap::fromImage(frame.Picture));
    box_->adjustSize();
    shownIndex_ = frame.Index;
    ++framesShown_;
    if (frameCount_ > 1) {
        // Delays below 2 hundredths are shown as 10, as browsers do, so that no animation spins.
        timer_->start(frame.Delay < 2 ? 100 : frame.Delay * 10);
        preview_->RequestNext();
    }
}

void GifSplitWindow::SplitClicked() {
    const QString idle = QStringLiteral("开始分解");
    if (split_->text() != idle) {
        return;
    }
    if (file_.isEmpty()) {
        ui_->MessageBox(QString::fromUtf8(kGifSplitOpenFirst), platform::MbIconWarning, QString());
        return;
    }
    split_->setText(QStringLiteral("分解中……"));
    // The bytes read when the file was chosen: the file is not read again. Held here, in case
    // another file is chosen while the split reports.
    // Held by the work, in case another file is chosen meanwhile. Decoded, composed and packed
    // aside, the window answering; 取消 stops it between frames and changes nothing. The window's
    // thread only makes the elements.
    std::optional<GifImportResult> prepared;
    {
        platform::WorkProgressDialog progress(QStringLiteral("正在分解GIF动画……"), this);
        prepared = platform::RunWorkAside(
            [bytes = bytes_, budget = DecodeBudgetSetting(state_.IniPath)](
                std::stop_token stop, const platform::WorkProgress& aside) {
                return PrepareGifImport(*bytes, budget, aside, stop);
            },
            progress.Callback());
    }
    std::string why;
    const GifImportOutcome outcome =
        prepared ? KeepGifSplit(state_, std::move(*prepared), segment_->isChecked(), &why)
                 : GifImportOutcome::Cancelled;
    split_->setText(idle);
    if (outcome == GifImportOutcome::Cancelled) {
        return;
    }
    if (outcome != GifImportOutcome::Ready) {
        QString text = QString::fromUtf8(kGifSplitFailed);
        if (!why.empty()) {
            text += QStringLiteral("\n") + QString::fromStdString(why);
        }
        ui_->MessageBox(text, 0, QString());
        return;
    }
    ui_->MessageBox(QString::fromUtf8(kGifSplitDone), 64, QString());
    close();
}
