/*
 * Runs the 新建动画元素 dialog. It builds the widgets and keeps list_ as the model of the picture rows,
 * rebuilding the tree view from it after each change. Every handler first changes list_ through
 * the new_element_list routines and only then calls ShowRows, which repaints the view with its
 * signals blocked and restores list_.Current. The currentItemChanged handler works the other way:
 * it writes the view's current row into list_.Current and shows that row's preview and delay.
 * Reading, cutting and decoding pictures run aside under a progress window, and cancelling it
 * leaves list_ untouched. Previews are made at that time, at PreviewBox's size, so showing a row
 * never decodes anything.
 */
#include "tools/new_element/new_element_window.h"

#include "tools/new_element/new_element_aside.h"

#include "document/pictures/decode_budget.h"
#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_file.h"
#include "document/pictures/picture_group.h"
#include "platform/files/named_file.h"
#include "platform/progress/work_progress.h"
#include "platform/ui/file_name_icons.h"
#include "platform/ui/fitting_picture.h"
#include "platform/ui/progress/work_progress_dialog.h"
#include "platform/ui/window_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QStringList StandardPictureChooser(QWidget* parent) {
    platform::FileNameIconProvider icons; // outlives the dialog, which only borrows it
    QFileDialog dialog(parent, QString(), QString(),
                       QStringLiteral("图片文件(*.jpg *.gif *.bmp *.png);;所有文件(*)"));
    dialog.setIconProvider(&icons);
    // ExistingFiles lets several files be picked at once, all of them existing; a cancelled dialog
    // yields the empty list that callers treat as nothing chosen.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

} // namespace

NewElementWindow::NewElementWindow(DesignerState& state, platform::UiServices* ui, QWidget* parent,
                                   PictureChooser chooser)
    : QDialog(parent), state_(state), ui_(ui), chooser_(std::move(chooser)) {
    // Its messages show over it, not over the main window the shared services belong to.
    ownUi_ = std::make_unique<platform::WindowDialogs>(ui, this);
    // ui_ now points to the wrapper, which ownUi_ keeps alive as long as the window, so the
    // messages and file dialogs of every handler go through it.
    ui_ = ownUi_.get();
    if (!chooser_) {
        chooser_ = StandardPictureChooser;
    }
    setWindowTitle(QStringLiteral("新建动画元素"));
    setModal(true);
    BuildLayout();
    // This must run after BuildLayout, which creates delay_ and sets it to 200; the document's
    // frame rate then replaces that value. setEditText emits no textEdited, so no row is
    // rewritten.
    delay_->setEditText(QString::number(state_.FrameRate));
}

NewElementWindow::~NewElementWindow() = default;

void NewElementWindow::BuildLayout() {
    listView_ = new QTreeWidget(this);
    listView_->setColumnCount(3);
    listView_->setHeaderLabels({QStringLiteral("索引"), QStringLiteral("延迟"), QStringLiteral("文件名")});
    listView_->setRootIsDecorated(false);
    // Several rows can be selected at once. Deleting and the delay box act on all selected rows,
    // while the preview and the moves act on the current row only.
    listView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listView_->setContextMenuPolicy(Qt::CustomContextMenu);
    listView_->setMinimumWidth(220);

    frameMenu_ = new QMenu(QStringLiteral("帧编辑"), this);
    connect(frameMenu_->addAction(QStringLiteral("上移")), &QAction::triggered, this,
            &NewElementWindow::MoveNewElementEntryUp);
    connect(frameMenu_->addAction(QStringLiteral("下移")), &QAction::triggered, this,
            &NewElementWindow::MoveNewElementEntryDown);
    connect(frameMenu_->addAction(QStringLiteral("删除")), &QAction::triggered, this,
            &NewElementWindow::DeleteNewElementEntries);
    connect(frameMenu_->addAction(QStringLiteral("全部删除")), &QAction::triggered, this,
            &NewElementWindow::ClearNewElementEntries);
    connect(listView_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { frameMenu_->popup(listView_->viewport()->mapToGlobal(at)); });
    // Only changes made by the user reach here. ShowRows and SetCurrentRow block the view's
    // signals, so clearing the items during a rebuild does not reset list_.Current to -1.
    connect(listView_, &QTreeWidget::currentItemChanged, this, [this] {
        list_.Current = listView_->currentItem() == nullptr
                            ? -1
                            : listView_->indexOfTopLevelItem(listView_->currentItem());
        ShowNewElementEntry();
    });

    auto* split = new QGroupBox(QStringLiteral("分割图片"), this);
    tileWidth_ = new QLineEdit(split);
    tileHeight_ = new QLineEdit(split);
    auto* splitButton = new QPushButton(QStringLiteral("分割"), split);
    auto* splitLayout = new QHBoxLayout(split);
    splitLayout->addWidget(new QLabel(QStringLiteral("分块宽度："), split));
    splitLayout->addWidget(tileWidth_);
    splitLayout->addWidget(new QLabel(QStringLiteral("高度："), split));
    splitLayout->addWidget(tileHeight_);
    splitLayout->addWidget(splitButton);
    connect(splitButton, &QPushButton::clicked, this, &NewElementWindow::AddPictureGroupClicked);

    auto* look = new QGroupBox(QStringLiteral("图片设置"), this);
    transparent_ = new QComboBox(look);
    transparent_->setEditable(true);
    transparent_->addItems({QStringLiteral("无"), QStringLiteral("左上角色")});
    transparent_->setEditText(QStringLiteral("无"));
    auto* colourPicker = new QPushButton(QStringLiteral("…"), look);
    connect(colourPicker, &QPushButton::clicked, this, [this] {
        const QColor colour = QColorDialog::getColor(Qt::white, this);
        // A cancelled dialog gives an invalid colour and the text stays as it was. As an example,
        // orange (255, 128, 0) becomes 255 | 128<<8 = 33023.
        if (colour.isValid()) {
            // As a Windows colour number: red in the low byte.
            transparent_->setEditText(
                QString::number(colour.red() | colour.green() << 8 | colour.blue() << 16));
        }
    });
    transparency_ = new QLineEdit(QStringLiteral("100"), look);
    segment_ = new QCheckBox(QStringLiteral("为动态元素"), look);
    keep_ = new QRadioButton(QStringLiteral("不缩放"), look);
    proportional_ = new QRadioButton(QStringLiteral("比例缩放"), look);
    stretch_ = new QRadioButton(QStringLiteral("缩放"), look);
    fixedWidth_ = new QRadioButton(QStringLiteral("指定宽度："), look);
    // The four buttons share the group box as parent, so Qt keeps only one of them checked; 不缩放 is
    // the starting choice.
    keep_->setChecked(true);
    width_ = new QLineEdit(look);
    left_ = new QLineEdit(look);
    top_ = new QLineEdit(look);
    auto* lookLayout = new QGridLayout(look);
    lookLayout->addWidget(new QLabel(QStringLiteral("透明色："), look), 0, 0);
    lookLayout->addWidget(transparent_, 0, 1, 1, 2);
    lookLayout->addWidget(colourPicker, 0, 3);
    lookLayout->addWidget(new QLabel(QStringLiteral("透明度："), look), 1, 0);
    lookLayout->addWidget(transparency_, 1, 1);
    lookLayout->addWidget(segment_, 1, 2, 1, 2);
    lookLayout->addWidget(new QLabel(QStringLiteral("绽放方式："), look), 2, 0);
    lookLayout->addWidget(keep_, 2, 1);
    lookLayout->addWidget(proportional_, 2, 2);
    lookLayout->addWidget(stretch_, 3, 1);
    lookLayout->addWidget(fixedWidth_, 3, 2);
    lookLayout->addWidget(width_, 3, 3);
    lookLayout->addWidget(new QLabel(QStringLiteral("位置：x"), look), 4, 0);
    lookLayout->addWidget(left_, 4, 1);
    lookLayout->addWidget(new QLabel(QStringLiteral("y"), look), 4, 2);
    lookLayout->addWidget(top_, 4, 3);

    auto* addOne = new QPushButton(QStringLiteral("添加单张"), this);
    import_ = new QPushButton(QStringLiteral("从图片组导入"), this);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    connect(addOne, &QPushButton::clicked, this, &NewElementWindow::AddSinglePictureClicked);
    connect(import_, &QPushButton::clicked, this, &NewElementWindow::ImportPictureGroup);
    connect(ok_, &QPushButton::clicked, this, &NewElementWindow::BuildNewElementClicked);

    // It shrinks with the window on a small screen, a large picture scaled down to fit.
    preview_ = new platform::FittingPicture(QSize(400, 332), QSize(200, 120), this);
    preview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    preview_->setWordWrap(true); // why a row is not shown, inside the box
    preview_->setFrameShape(QFrame::StyledPanel);
    delay_ = new QComboBox(this);
    delay_->setEditable(true);
    delay_->addItems({QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200"),
                      QStringLiteral("333"), QStringLiteral("500"), QStringLiteral("1000")});
    delay_->setEditText(QStringLiteral("200"));
    // textActivated covers picking a listed value and textEdited covers typing. setEditText from
    // code emits neither, which is why ShowNewElementEntry can load a row's delay without writing
    // it back to the selected rows.
    connect(delay_, &QComboBox::textActivated, this, &NewElementWindow::ApplyNewElementDelay);
    connect(delay_->lineEdit(), &QLineEdit::textEdited, this, &NewElementWindow::ApplyNewElementDelay);

    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(new QLabel(QStringLiteral("延迟："), this));
    delayRow->addWidget(delay_);
    delayRow->addWidget(new QLabel(QStringLiteral("毫秒"), this));
    delayRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addOne);
    buttons->addWidget(import_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* right = new QVBoxLayout;
    right->addWidget(preview_, 1);
    right->addLayout(delayRow);
    right->addWidget(split);
    right->addWidget(look);
    right->addLayout(buttons);
    auto* whole = new QHBoxLayout(this);
    whole->addWidget(listView_, 1);
    whole->addLayout(right);
}

NewElementSettings NewElementWindow::Settings() const {
    NewElementSettings s;
    // The text is 无, 左上角色, or the colour number the picker wrote. Every setting leaves here as raw
    // text and is read only when the elements are built.
    s.TransparentColour = transparent_->currentText();
    s.Transparency = transparency_->text();
    s.AsSegment = segment_->isChecked();
    if (keep_->isChecked()) {
        s.Scaling = NewElementScaling::Keep;
    } else if (proportional_->isChecked()) {
        s.Scaling = NewElementScaling::Proportional;
    } else if (stretch_->isChecked()) {
        s.Scaling = NewElementScaling::Stretch;
    } else if (fixedWidth_->isChecked()) {
        s.Scaling = NewElementScaling::FixedWidth;
    }
    s.FixedWidth = width_->text();
    s.Left = left_->text();
    s.Top = top_->text();
    // False when no callback was given through SetShowToLastFrame.
    s.ExtendToLastFrame = showToLastFrame_ && showToLastFrame_();
    return s;
}

void NewElementWindow::ShowRows() {
    const QSignalBlocker blocker(listView_);
    listView_->clear();
    for (const NewElementRow& row : list_.Rows) {
        listView_->addTopLevelItem(new QTreeWidgetItem({row.Index, row.Delay, row.FileName}));
    }
    // Restores the current row that clear() dropped. When the row is past the new end, the view
    // has no current row.
    SetCurrentRow(list_.Current);
}

void NewElementWindow::SetCurrentRow(int row) {
    const QSignalBlocker blocker(listView_);
    list_.Current = row;
    // -1, or any negative row, means no row.
    QTreeWidgetItem* item = row >= 0 ? listView_->topLevelItem(row) : nullptr;
    listView_->setCurrentItem(item);
    // Clears the selection so no row stays highlighted, and acted on, once none is current.
    if (item == nullptr) {
        listView_->clearSelection();
    }
}

std::vector<int> NewElementWindow::SelectedRows() const {
    std::vector<int> rows;
    for (QTreeWidgetItem* item : listView_->selectedItems()) {
        rows.push_back(listView_->indexOfTopLevelItem(item));
    }
    // Sorted ascending, whatever order the rows were picked in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QSize NewElementWindow::PreviewBox() const {
    // The box at the size it asks for, or larger when the window was made larger: a smaller box
    // shows the preview scaled down.
    const int frame = 2 * preview_->frameWidth();
    // With a frame width of 1, a hint of 400x332 and a widget resized to 500x300, the box is
    // 500x332 less 2x2, which is 498x330.
    return preview_->sizeHint().expandedTo(preview_->size()) - QSize(frame, frame);
}

void NewElementWindow::AddSinglePictureClicked() {
    const QStringList paths = chooser_(this);
    if (paths.isEmpty()) {
        return;
    }
    // AppendRows makes row 0 current only when no row was current. ShowRows blocks the view's
    // signals, so in that case the preview has to be shown by hand below.
    const bool hadCurrent = list_.Current >= 0;
    const std::uint64_t limit = DecodeBudgetSetting(state_.IniPath);
    // Bytes the rows already hold count against the decode budget. Each file gets what is left,
    // clamped to 0 once the rows hold the whole limit, and held grows after each file, so later
    // files get less.
    std::uint64_t held = HeldPictureBytes(list_);
    // Each file is read and its preview decoded in one piece of work aside, under one progress
    // window for all of them; 取消 adds none of them.
    std::vector<NewElementRow> rows;
    QStringList unreadable;
    {
        // Scoped so the progress window closes before the message about unreadable files appears.
        platform::WorkProgressDialog progress(QStringLiteral("正在读取图片……"), this);
        for (const QString& path : paths) {
            // The place this file's row will take, counting the list's existing rows, so that a
            // refusal can name it as 第 n 张图片.
            const int row = static_cast<int>(list_.Rows.size() + rows.size());
            std::optional<PictureFileRows> taken = ReadChosenFileAside(
                path, limit > held ? limit - held : 0, ChosenFileKind::Picture,
                [path, delay = delay_->currentText(), box = PreviewBox(), limit, held,
                 row](platform::NamedFileRead&& read, std::stop_token stop) {
                    return ChosenPictureRow(path, std::move(read), delay, box, limit, held, row, stop);
                },
                progress.Callback());
            if (!taken) {
                // Cancelled: the rows read from earlier files are dropped as well, and list_ stays
                // as it was.
                return;
            }
            unreadable += taken->Unreadable;
            for (NewElementRow& added : taken->Rows) {
                held += HeldRowBytes(added);
                rows.push_back(std::move(added));
            }
        }
    }
    AppendRows(list_, std::move(rows));
    ShowRows();
    if (!hadCurrent && list_.Current >= 0) {
        ShowNewElementEntry();
    }
    if (!unreadable.isEmpty()) {
        // All failures are listed in one message, shown after the readable files' rows have been
        // added.
        ui_->MessageBox(QStringLiteral("以下文件无法读取：\n") + unreadable.join(QLatin1Char('\n')), 16,
                        QString());
    }
}

void NewElementWindow::AddPictureGroupClicked() {
    // The tile size is checked before any file dialog opens, so a bad size costs no reading.
    const std::optional<std::pair<int, int>> size = ParseTileSize(tileWidth_->text(), tileHeight_->text());
    if (!size) {
        ui_->MessageBox(QString::fromUtf8(kTileSizeMessage), 64, QString());
        return;
    }
    // The file dialog state is shared through ui_, so its kind and filter are set anew each time;
    // the chosen path is read back from the same state.
    platform::FileDialogState& dialog = ui_->FileDialog();
    dialog.kind = 0;
    dialog.filter = QStringLiteral(
        "图片文件(gif,jpg,png,bmp)|*.gif;*.jpg;*.png;*.bmp|位图文件(*.bmp)|*.bmp|gif文件(*.gif)|"
        "*.gif|jpg文件(*.jpg)|*.jpg|png文件(*.png)|*.png");
    if (!ui_->ShowFileDialog()) {
        return;
    }
    // Read, decoded, cut and previewed in one piece of work aside; 取消 keeps the list.
    std::optional<SplitRows> split = ReadChosenFileAside(
        dialog.fileName, DecodeBudgetSetting(state_.IniPath), ChosenFileKind::Picture,
        [path = dialog.fileName, tile = *size, delay = delay_->currentText(), box = PreviewBox(),
         limit = DecodeBudgetSetting(state_.IniPath)](platform::NamedFileRead&& read, std::stop_token stop) {
            // The full budget is passed here, not reduced by held bytes, and the result replaces
            // every row instead of adding to them.
            return SplitPictureRows(path, std::move(read), tile.first, tile.second, delay, box, limit, stop);
        },
        platform::WorkProgressDialog(QStringLiteral("正在读取图片……"), this).Callback());
    if (!split) {
        return;
    }
    // A refusal is shown with the flags the work chose, and the list stays as it was.
    if (!split->Message.isEmpty()) {
        ui_->MessageBox(split->Message, split->Flags, QString());
        return;
    }
    // No row is current after the replace, so ShowRows leaves the view with no current row and no
    // selection.
    ReplaceRows(list_, std::move(split->Rows));
    ShowRows();
}

void NewElementWindow::ImportPictureGroup() {
    const QString idle = QStringLiteral("从图片组导入");
    // The button's caption serves as a busy flag: while it reads 导入中…… a repeated call returns at
    // once.
    if (import_->text() != idle) {
        return;
    }
    import_->setText(QStringLiteral("导入中……"));
    platform::FileDialogState& dialog = ui_->FileDialog();
    dialog.kind = 0;
    dialog.title = QStringLiteral("打开");
    dialog.filter = QStringLiteral("图片组文件(*.tpz)|*.tpz");
    // A cancelled file dialog falls through to the end, which restores the caption.
    if (ui_->ShowFileDialog()) {
        // Read, and each frame's preview made, aside; 取消 leaves the list as it was.
        std::optional<GroupRows> read;
        {
            platform::WorkProgressDialog progress(QStringLiteral("正在导入图片组……"), this);
            read = platform::RunWorkAside(
                [path = dialog.fileName, box = PreviewBox(), limit = DecodeBudgetSetting(state_.IniPath)](
                    std::stop_token stop) { return ReadPictureGroupRows(path, box, limit, stop); },
                progress.Callback());
        }
        // Cancelled in the progress window: the caption is restored and the list is unchanged.
        if (!read) {
            import_->setText(idle);
            return;
        }
        // On failure the rows are left alone and the reason is shown.
        if (read->Ok) {
            ReplaceRows(list_, std::move(read->Rows));
            ShowRows();
        } else {
            ui_->MessageBox(QString::fromStdString(read->Message), 16, QString());
        }
    }
    import_->setText(idle);
}

void NewElementWindow::ShowNewElementEntry() {
    const int r = list_.Current;
    // Current can be -1, or past the end after rows changed; in either case the preview is left as
    // it is.
    if (r < 0 || r >= static_cast<int>(list_.Rows.size())) {
        return;
    }
    const NewElementRow& row = list_.Rows[static_cast<size_t>(r)];
    // Made aside when the row was added: nothing is decoded here.
    preview_->SetPicture(row.Preview);
    if (row.Preview.isNull()) {
        // The refusal is worked out now, so it names the row by where it sits after moves and
        // deletes.
        preview_->setText(RowPreviewRefusal(list_, r));
    }
    // setEditText emits no textEdited, so loading this row's delay does not overwrite the delays
    // of the other selected rows.
    delay_->setEditText(row.Delay);
}

void NewElementWindow::ApplyNewElementDelay() {
    // The model is updated first. Then only column 1 of each selected item is rewritten, so the
    // view keeps its selection and current row without a rebuild.
    ApplyDelayToRows(list_, SelectedRows(), delay_->currentText());
    for (int r : SelectedRows()) {
        listView_->topLevelItem(r)->setText(1, delay_->currentText());
    }
}

void NewElementWindow::MoveNewElementEntryUp() {
    // The list swaps the rows' contents but keeps the current index. After ShowRows the current
    // row therefore holds the neighbour's former picture, and the preview is reloaded to match.
    if (MoveEntryUp(list_)) {
        ShowRows();
        ShowNewElementEntry();
    }
}

void NewElementWindow::MoveNewElementEntryDown() {
    if (MoveEntryDown(list_)) {
        ShowRows();
        ShowNewElementEntry();
    }
}

void NewElementWindow::DeleteNewElementEntries() {
    // With nothing selected, nothing is removed and the view is left alone.
    if (!DeleteEntries(list_, SelectedRows())) {
        return;
    }
    ShowRows();
    // The list chooses the new current row; when no rows are left, the preview is emptied.
    if (list_.Current >= 0) {
        ShowNewElementEntry();
    } else {
        preview_->SetPicture({});
    }
}

void NewElementWindow::ClearNewElementEntries() {
    // ClearEntries empties the list only when a row is current; in both cases the view is rebuilt
    // from list_.
    ClearEntries(list_);
    ShowRows();
}

void NewElementWindow::BuildNewElementClicked() {
    const QString caption = ok_->text();
    // The original caption is saved first and put back whatever the outcome, while the button
    // shows a busy caption during the build.
    ok_->setText(QStringLiteral("添加中……"));
    bool cancelled = false;
    QString message;
    {
        platform::WorkProgressDialog progress(QStringLiteral("正在添加元素……"), this);
        // BuildNewElement receives the document, the rows and the settings read from the widgets
        // at this moment. It reports a cancel through the flag and returns a message when it
        // refuses.
        message = BuildNewElement(state_, list_, Settings(), progress.Callback(), &cancelled);
    }
    ok_->setText(caption);
    if (cancelled)
        return; // the window stays as it was
    // A refusal keeps the window open with its rows, so they can be corrected.
    if (!message.isEmpty()) {
        ui_->MessageBox(message, 64, QString());
        return;
    }
    // Only a build that was neither cancelled nor refused closes the dialog as accepted.
    accept();
}
