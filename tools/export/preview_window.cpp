/*
 * A preview dialog over the shared frame cache: a two-column list of entry numbers and delays
 * beside a board that shows the selected entry's picture. Row r of the list stands for entry r + 1
 * throughout, so deleting rows removes the same entries from the cache and renumbers the rows
 * below them. Playing steps PreviewFrame through the cache with a single-shot timer that each tick
 * restarts with the shown entry's delay, and the button's text holds the play state.
 */
#include "tools/export/preview_window.h"

#include "platform/pictures/image_decode.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace {

const QString kStart = QStringLiteral("开始预览");
const QString kStop = QStringLiteral("停止预览");

} // namespace

PreviewWindow::PreviewWindow(FrameCache& cache, platform::UiServices& ui, QWidget* parent)
    : QDialog(parent), cache_(cache), ui_(ui) {
    setWindowTitle(QStringLiteral("动画预览"));
    resize(557, 485);

    list_ = new QTableWidget(0, 2, this);
    list_->setObjectName(QStringLiteral("超级列表框1"));
    list_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("延迟")});
    list_->setColumnWidth(0, 40);
    list_->setColumnWidth(1, 70);
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setGeometry(0, 0, 130, 435);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);

    board_ = new QLabel(this);
    board_->setObjectName(QStringLiteral("画板1"));
    board_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    board_->setGeometry(135, 0, 417, 484);

    playButton_ = new QPushButton(kStart, this);
    playButton_->setObjectName(QStringLiteral("按钮1"));
    playButton_->setGeometry(10, 445, 110, 28);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);

    menu_ = new QMenu(QStringLiteral("操作"), this);
    menu_->addAction(QStringLiteral("删除"), this, [this] { DeleteSelectedFrames(); });

    // The list is filled once from the cache, with entry i in row i - 1.
    for (int i = 1; i <= cache_.Count(); ++i) {
        const int row = list_->rowCount();
        list_->insertRow(row);
        list_->setItem(row, 0, new QTableWidgetItem(QString::number(i)));
        list_->setItem(row, 1, new QTableWidgetItem(QString::number(cache_.Entry(i).Delay)));
    }
    if (list_->rowCount() > 0) {
        list_->selectRow(0);
    }
    // Showing the first entry before sizing lets that frame's pixmap decide the window size below.
    ShowSelectedFrame();
    // The window opens large enough to show the whole frame beside the list.
    if (const QPixmap frame = board_->pixmap(); !frame.isNull()) {
        // A 600×500 frame makes the window 135 + 600 + 5 = 740 wide and 501 high; a smaller frame
        // keeps the default 557×485.
        resize(std::max(width(), board_->x() + frame.width() + 5), std::max(height(), frame.height() + 1));
    }

    connect(list_, &QTableWidget::currentCellChanged, this, [this] { ShowSelectedFrame(); });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menu_->popup(list_->viewport()->mapToGlobal(p)); });
    connect(playButton_, &QPushButton::clicked, this, [this] { PlayClicked(); });
    connect(timer_, &QTimer::timeout, this, [this] { PlayTick(); });
}

void PreviewWindow::ShowEntry(int number) {
    if (number < 1 || number > cache_.Count()) {
        return;
    }
    const std::string& picture = cache_.Entry(number).Picture;
    platform::DecodedPicture decoded;
    // Only the first decoded frame is shown; a picture that does not decode clears the board.
    board_->setPixmap(platform::DecodePicture(picture, decoded) ? QPixmap::fromImage(decoded.frames.front())
                                                                : QPixmap());
    shownEntry_ = number;
}

void PreviewWindow::ShowSelectedFrame() {
    const int row = list_->currentRow();
    // currentRow is -1 when there is no current row, and the board then keeps what it showed.
    if (row > -1) {
        ShowEntry(row + 1);
    }
}

void PreviewWindow::DeleteSelectedFrames() {
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (rows.empty()) {
        ui_.MessageBox(QStringLiteral("请选择要删除的帧"), platform::MbOk, QString());
        return;
    }
    std::sort(rows.begin(), rows.end());
    // From the last to the first, so the remaining numbers stay valid.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        list_->removeRow(*it);
        cache_.Remove(*it + 1);
    }
    // Only rows from the first deleted one down change number. Selecting entries 2 and 4 of 5
    // removes entry 4 first, then entry 2, and relabels the rows from the second one as 2 and 3;
    // the delay column keeps its values.
    for (int row = rows.front(); row < list_->rowCount(); ++row) {
        list_->item(row, 0)->setText(QString::number(row + 1));
    }
}

void PreviewWindow::PlayClicked() {
    // The button's text is the only play state. Start resets PreviewFrame and ticks first after 1
    // ms; stop only halts the timer.
    if (playButton_->text() == kStart) {
        PreviewFrame = 0;
        PreviewFrameCount = cache_.Count();
        timer_->start(1);
        playButton_->setText(kStop);
    } else {
        timer_->stop();
        playButton_->setText(kStart);
    }
}

void PreviewWindow::PlayTick() {
    ++PreviewFrame;
    // Frames deleted while playing shorten the play: it never reaches past the cache's end.
    if (PreviewFrame <= std::min(PreviewFrameCount, cache_.Count())) {
        ShowEntry(PreviewFrame);
        // The entry's delay is the timer's interval, and an interval of 0 is a stopped timer:
        // the play halts on a frame of no delay until 停止预览.
        const int delay = cache_.Entry(PreviewFrame).Delay;
        if (delay > 0) {
            timer_->start(delay);
        } else {
            timer_->stop();
        }
    } else {
        // Past the last entry the play ends by itself and the button goes back to 开始预览.
        timer_->stop();
        playButton_->setText(kStart);
    }
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const QSize client = event->size();
    // With a 557×485 client area this gives the constructor's layout: the list 435 high, the board
    // 422×484 at x 135, and the button at y 445.
    list_->resize(list_->width(), std::max(client.height() - 50, 0));
    board_->resize(std::max(client.width() - list_->width() - 5, 0), std::max(client.height() - 1, 0));
    playButton_->move(playButton_->x(), list_->height() + 10);
}
