/*
 * Builds the fixed-size recording dialog and ties its controls to a Recorder, two timer services
 * and the region overlay. The record timer drives Recorder::Tick one capture at a time. The pick
 * timer polls the active window and the window under the pointer to choose a window. The overlay
 * hands its region back through state_.RecordRegion and RegionChosen. The chosen source and the
 * picked window live in RecordingMemory, while the delay, the frame limit and two checkboxes are
 * kept in the ini section. On 确定 the recording becomes an element, and RecordingWindowClosing,
 * reached from closeEvent or the destructor, stops everything once.
 */
#include "tools/capture/recording_window.h"

#include "document/elements/element_slots.h"
#include "document/pictures/picture_loading.h"
#include "document/timeline/frame_table.h"
#include "platform/files/whole_file.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/settings_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/window_dialogs.h"
#include "tools/capture/region_overlay_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <chrono>

namespace capture {
namespace {

const char* const kSection = "录制";

// Reads std::chrono::steady_clock in milliseconds; that clock never goes backwards when the system
// time changes, so measured delays stay non-negative.
RecordClock SteadyClock() {
    return [] {
        using namespace std::chrono;
        return static_cast<int64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
}

// Why sound cannot be recorded; empty when it can.
QString NoSoundReason(const platform::SoundRecorder* sound) {
    // A missing sound recorder reads as having no input device.
    const platform::SoundInputState state =
        sound != nullptr ? sound->InputState() : platform::SoundInputState::NoInput;
    switch (state) {
    case platform::SoundInputState::Ready:
        return QString();
    case platform::SoundInputState::NoServer:
        return QStringLiteral("录制声音需要 PulseAudio（或 PipeWire-Pulse）声音服务，现在连不上它");
    case platform::SoundInputState::NoInput:
        break;
    }
    return QStringLiteral("没有可用的录音设备，不能录制声音");
}

int TextNumber(const QString& text) {
    return platform::IniTextToInt(platform::QStringToGbk(text));
}

QComboBox* EditableCombo(QWidget* parent, const QStringList& items, QRect geometry) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(items);
    box->setGeometry(geometry);
    return box;
}

} // namespace

RecordingWindow::RecordingWindow(DesignerState& state, RecordingMemory& memory, RecordingServices services,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), memory_(memory), services_(std::move(services)),
      recorder_(*services_.Screen, services_.Clock ? services_.Clock : SteadyClock(), services_.Cursor) {
    if (services_.Ui != nullptr) {
        // Its messages show over it, not over the main window the shared services belong to.
        dialogs_ = std::make_unique<platform::WindowDialogs>(services_.Ui, this);
        // From here on services_.Ui points at the wrapper owned by dialogs_, which lives as long
        // as the window does.
        services_.Ui = dialogs_.get();
    }
    setWindowTitle(QStringLiteral("动画录制"));
    setFixedSize(443, 157);
    // Timers passed in through services are used as they are; otherwise Qt timers are created and
    // owned here.
    recordTimer_ = services_.RecordTimer;
    if (recordTimer_ == nullptr) {
        ownRecordTimer_ = std::make_unique<QtTimerService>();
        recordTimer_ = ownRecordTimer_.get();
    }
    pickTimer_ = services_.PickTimer;
    if (pickTimer_ == nullptr) {
        ownPickTimer_ = std::make_unique<QtTimerService>();
        pickTimer_ = ownPickTimer_.get();
    }
    recordTimer_->SetTick([this] { RecordTimerTick(); });
    pickTimer_->SetTick([this] { WindowPickerTick(); });
    // The controls are built first, then RecordingWindowCreated fills them from memory_ and the
    // ini.
    BuildControls();
    RecordingWindowCreated();
}

// The child widgets read by RecordingWindowClosing still exist here, because QWidget deletes its
// children only after this body has run.
RecordingWindow::~RecordingWindow() {
    // Deleted without being closed: the main window is going away and is not to be restored.
    RecordingWindowClosing(false);
    // The ticks capture this, and a timer passed in through services may outlive the window, so
    // the callbacks are cleared.
    recordTimer_->SetTick({});
    pickTimer_->SetTick({});
}

// Places the controls at fixed pixel positions in the 443×157 window; RecordingWindowCreated later
// overrides the defaults set here with the ini values.
void RecordingWindow::BuildControls() {
    auto* group = new QGroupBox(QStringLiteral("录制设置"), this); // 分组框1
    group->setGeometry(6, 2, 431, 96);
    auto* delayLabel = new QLabel(QStringLiteral("每帧延迟：          毫秒"), group); // 标签14
    delayLabel->setGeometry(8, 20, 160, 20);
    delay_ = EditableCombo(group,
                           {QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200"),
                            QStringLiteral("333"), QStringLiteral("500"), QStringLiteral("1000")},
                           QRect(68, 18, 64, 24));
    delay_->setEditText(QStringLiteral("200"));
    auto* limitLabel = new QLabel(QStringLiteral("录制帧数："), group); // 标签15
    limitLabel->setGeometry(176, 20, 64, 20);
    limit_ = EditableCombo(group,
                           {QStringLiteral("不限"), QStringLiteral("1"), QStringLiteral("2"),
                            QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                            QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("1000")},
                           QRect(240, 18, 72, 24));
    limit_->setEditText(QStringLiteral("不限"));
    fullScreen_ = new QRadioButton(QStringLiteral("全屏录制"), group);
    fullScreen_->setGeometry(8, 46, 84, 20);
    window_ = new QRadioButton(QStringLiteral("选定窗口"), group);
    window_->setGeometry(96, 46, 84, 20);
    region_ = new QRadioButton(QStringLiteral("圈选区域"), group);
    region_->setGeometry(184, 46, 84, 20);
    clientArea_ = new QCheckBox(QStringLiteral("录客户区"), group);
    clientArea_->setGeometry(8, 70, 84, 20);
    cursor_ = new QCheckBox(QStringLiteral("记录光标"), group);
    cursor_->setGeometry(96, 70, 84, 20);
    sound_ = new QCheckBox(QStringLiteral("录制声音"), group);
    sound_->setGeometry(184, 70, 84, 20);
    // Without a working sound input the box is disabled, and the reason is shown both as its
    // tooltip and in the info line.
    const QString noSound = NoSoundReason(services_.Sound);
    if (!noSound.isEmpty()) {
        sound_->setEnabled(false);
        sound_->setToolTip(noSound);
    }
    pickWindow_ = new QCheckBox(QStringLiteral("选择窗口"), group);
    pickWindow_->setGeometry(320, 46, 100, 20);
    pickRegion_ = new QCheckBox(QStringLiteral("圈选区域"), group);
    pickRegion_->setGeometry(320, 70, 100, 20);

    record_ = new QPushButton(QStringLiteral("录制"), this); // 按钮_录制
    record_->setGeometry(8, 104, 72, 26);
    asElement_ = new QCheckBox(QStringLiteral("生成动态元素"), this);
    asElement_->setGeometry(92, 106, 110, 22);
    resizeStage_ = new QCheckBox(QStringLiteral("调整画板大小"), this);
    resizeStage_->setGeometry(206, 106, 110, 22);
    ok_ = new QPushButton(QStringLiteral("确定"), this); // 按钮1
    ok_->setGeometry(360, 104, 72, 26);
    info_ = new QLabel(this); // 标签_录制信息
    info_->setGeometry(8, 134, 427, 20);
    // Why 录制声音 is greyed out is shown until a recording starts, not only on hover.
    info_->setText(noSound);

    connect(fullScreen_, &QRadioButton::clicked, this, [this] { SourceClicked(RecordFullScreen); });
    connect(window_, &QRadioButton::clicked, this, [this] { SourceClicked(RecordWindow); });
    connect(region_, &QRadioButton::clicked, this, [this] { SourceClicked(RecordRegion); });
    // These two checkboxes are saved at once on every click, while the delay and the frame limit
    // are written only when the window closes.
    connect(resizeStage_, &QCheckBox::clicked, this,
            [this](bool on) { WriteSetting("调画板", on ? QStringLiteral("真") : QStringLiteral("假")); });
    connect(asElement_, &QCheckBox::clicked, this,
            [this](bool on) { WriteSetting("动态元素", on ? QStringLiteral("真") : QStringLiteral("假")); });
    connect(pickWindow_, &QCheckBox::clicked, this, [this] { WindowPickerClicked(); });
    connect(pickRegion_, &QCheckBox::clicked, this, [this] { RegionPickClicked(); });
    connect(record_, &QPushButton::clicked, this, [this] { RecordButtonClicked(); });
    connect(ok_, &QPushButton::clicked, this, [this] { RecordingOkClicked(); });
}

QString RecordingWindow::ReadSetting(const char* key, const char* fallback) const {
    // Section, key and fallback are converted from UTF-8 to GBK for the ini file, and the value is
    // converted back to a QString.
    return platform::GbkToQString(platform::ReadIniValue(state_.IniPath, platform::Utf8ToGbk(kSection),
                                                         platform::Utf8ToGbk(key),
                                                         platform::Utf8ToGbk(fallback)));
}

void RecordingWindow::WriteSetting(const char* key, const QString& value) {
    platform::WriteIniValue(state_.IniPath, platform::Utf8ToGbk(kSection), platform::Utf8ToGbk(key),
                            platform::QStringToGbk(value));
}

void RecordingWindow::RecordingWindowCreated() {
    // CaptureMode 0 (before any choice) and 1 both select full screen.
    QRadioButton* source = memory_.CaptureMode == RecordWindow   ? window_
                           : memory_.CaptureMode == RecordRegion ? region_
                                                                 : fullScreen_;
    source->setChecked(true);
    // 录客户区 applies only to a picked window, so it is enabled only in window mode; SourceClicked
    // keeps this true afterwards.
    clientArea_->setEnabled(memory_.CaptureMode == RecordWindow);
    limit_->setEditText(ReadSetting("帧数", "不限"));
    delay_->setEditText(ReadSetting("帧延迟", "200"));
    asElement_->setChecked(ReadSetting("动态元素", "假") == QStringLiteral("真"));
    resizeStage_->setChecked(ReadSetting("调画板", "假") == QStringLiteral("真"));
}

void RecordingWindow::SourceClicked(int mode) {
    memory_.CaptureMode = mode;
    clientArea_->setEnabled(mode == RecordWindow);
}

QString RecordingWindow::InfoText() const {
    return info_->text();
}

void RecordingWindow::ShowMinimised(bool minimised) {
    if (minimised) {
        setWindowState(windowState() | Qt::WindowMinimized);
    } else {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
}

void RecordingWindow::WindowPickerClicked() {
    // An interval above zero means the picker is running, so a second click stops it without
    // picking anything.
    if (pickTimer_->Interval() > 0) {
        pickTimer_->SetInterval(0);
        return;
    }
    // The picker ends as soon as the active window is no longer this one, so it records its own
    // native id first.
    pickerOwnWindow_ = static_cast<NativeWindow>(winId());
    pickTimer_->SetInterval(200);
}

void RecordingWindow::WindowPickerTick() {
    ScreenSource& screen = *services_.Screen;
    const NativeWindow foreground = screen.ActiveWindow();
    const NativeWindow candidate = screen.WindowUnderMouse();
    // Both info texts show the candidate's id in parentheses, followed by its title.
    const QString described = QStringLiteral("(%1)：%2").arg(candidate).arg(screen.Title(candidate));
    if (foreground != pickerOwnWindow_) {
        // The user brought another window to the front: the one under the pointer is taken.
        pickTimer_->SetInterval(0);
        memory_.PickedWindow = candidate;
        // click() emits clicked, so SourceClicked(RecordWindow) stores the mode and enables 录客户区
        // just as a user click would.
        window_->click();
        screen.Flash(candidate);
        pickWindow_->setChecked(false);
        info_->setText(QStringLiteral("选择窗口") + described);
    } else {
        info_->setText(QStringLiteral("将选择窗口") + described);
    }
}

void RecordingWindow::RegionPickClicked() {
    ShowMinimised(true);
    // When an overlay is already open, the window only minimises again.
    if (overlay_) {
        return;
    }
    // right == 0 makes Recorder::Start reject the region until the overlay finishes a new one.
    state_.RecordRegion.right = 0;
    state_.RecordRegion.bottom = 0;
    // The overlay freezes the screen once this window is gone from it.
    QTimer::singleShot(200, this, [this] {
        QString message;
        overlay_ = OpenRegionOverlay(
            state_, *services_.Screen, [this] { RegionChosen(); }, &message);
        // When the overlay cannot open, its message is shown, the box is unchecked and this window
        // comes back.
        if (!overlay_ && services_.Ui != nullptr) {
            services_.Ui->MessageBox(message, platform::MbIconInformation, QString());
            pickRegion_->setChecked(false);
            ShowMinimised(false);
        }
    });
}

void RecordingWindow::RegionChosen() {
    pickRegion_->setChecked(false);
    // click() triggers SourceClicked(RecordRegion), so the new region is what gets recorded next.
    region_->click();
    ShowMinimised(false);
}

void RecordingWindow::RecordButtonClicked() {
    // The button's text holds the recording state: any text other than 录制 means a recording is
    // running, and the click stops it.
    if (record_->text() != QStringLiteral("录制")) {
        StopRecording();
        return;
    }
    RecordingOptions options;
    // When no source is checked, the result is RecordNone.
    options.Source = fullScreen_->isChecked() ? RecordFullScreen
                     : window_->isChecked()   ? RecordWindow
                     : region_->isChecked()   ? RecordRegion
                                              : RecordNone;
    options.PickedWindow = memory_.PickedWindow;
    options.ClientArea = clientArea_->isChecked();
    options.DrawCursor = cursor_->isChecked();
    options.Region = state_.RecordRegion;
    options.Delay = TextNumber(delay_->currentText());
    options.FrameLimit = TextNumber(limit_->currentText());
    if (options.Delay <= 0) {
        // A delay that is no number would make the timer spin.
        options.Delay = 200;
    }
    // When a message comes back nothing has started: no sound, no timer, and the window stays on
    // the screen.
    const QString message = recorder_.Start(options);
    if (!message.isEmpty()) {
        if (services_.Ui != nullptr) {
            services_.Ui->MessageBox(message, platform::MbIconInformation, QString());
        }
        return;
    }
    // Without sound, the path of an earlier saved sound is cleared so it is not taken as this
    // recording's sound.
    if (sound_->isChecked() && services_.Sound != nullptr) {
        services_.Sound->Start(platform::kRecordSampleRate);
    } else {
        memory_.RecordedSound.clear();
    }
    record_->setText(QStringLiteral("停止"));
    ShowMinimised(true);
    info_->setText(QStringLiteral("录制中……"));
    // The first capture comes 500 ms after the window is asked to minimise; later captures follow
    // the delay box.
    recordTimer_->SetInterval(500);
}

void RecordingWindow::RecordTimerTick() {
    // The timer is stopped before the capture so a slow capture cannot pile up ticks; it is
    // restarted only after the capture.
    recordTimer_->SetInterval(0);
    const bool limit = recorder_.Tick();
    if (limit) {
        StopRecording();
        return;
    }
    info_->setText(QStringLiteral("已录帧数：%1").arg(recorder_.RecordedFrames()));
    // The delay box is read again on each tick, so a changed delay applies during the recording; a
    // value below 1 gives 1 ms.
    recordTimer_->SetInterval(std::max(TextNumber(delay_->currentText()), 1));
}

void RecordingWindow::StopRecording() {
    recorder_.Stop();
    const int frames = recorder_.RecordedFrames();
    // With zero frames, as when every capture failed, the text shows 停止录制 instead of a count.
    info_->setText(frames > 0 ? QStringLiteral("录制完毕。帧数：%1").arg(frames)
                              : QStringLiteral("停止录制"));
    record_->setText(QStringLiteral("录制"));
    recordTimer_->SetInterval(0);
    // The window is restored before the sound is saved, so the save dialog comes up over a visible
    // window.
    ShowMinimised(false);
    SaveRecordedSound();
}

void RecordingWindow::SaveRecordedSound() {
    if (services_.Sound == nullptr || !services_.Sound->Recording()) {
        return;
    }
    // The sound is stopped here whatever follows, so without Ui, or when the dialog is cancelled,
    // the samples are dropped.
    const std::string samples = services_.Sound->Stop();
    // Cancelled or failed, the sound saved before stays the one the exports take.
    if (services_.Ui == nullptr) {
        return;
    }
    platform::FileDialogState& dialog = services_.Ui->FileDialog();
    dialog.kind = 1;
    dialog.title = QStringLiteral("保存录制声音");
    dialog.filter = QStringLiteral("声音文件(*.wav)|*.wav");
    dialog.defaultExtension = QStringLiteral("wav");
    if (!services_.Ui->ShowFileDialog()) {
        return;
    }
    // RecordedSound changes only when the WAV file was written.
    const QString path = dialog.fileName;
    if (platform::WriteWholeFile(path, platform::WavFileBytes(samples, platform::kRecordSampleRate))) {
        memory_.RecordedSound = path;
    } else {
        services_.Ui->MessageBox(QStringLiteral("声音文件保存失败：") + path, platform::MbIconError,
                                 QString());
    }
}

void RecordingWindow::RecordingOkClicked() {
    // A recording that is still running is stopped first, which also offers to save its sound.
    if (recorder_.Recording()) {
        StopRecording();
    }
    std::vector<std::string> pictures;
    std::vector<int> delays;
    recorder_.TakeRecording(pictures, delays);
    if (!pictures.empty()) {
        int width = 0;
        int height = 0;
        // The element's size, and the stage size when it is resized, come from the first picture
        // decoded from its BMP bytes.
        LoadPictureFromBytes(pictures.front(), width, height);
        if (resizeStage_->isChecked() && services_.Host != nullptr) {
            services_.Host->ResizeStage(width, height);
        }
        CreateElementOptions options;
        options.delays = std::move(delays);
        options.width = width;
        options.height = height;
        options.asSegment = asElement_->isChecked() ? 1 : 0;
        CreateElement(state_, pictures, options);
    }
    // close() leads through closeEvent to RecordingWindowClosing(true), which restores the main
    // window.
    close();
}

void RecordingWindow::closeEvent(QCloseEvent* event) {
    RecordingWindowClosing(true);
    QWidget::closeEvent(event);
}

void RecordingWindow::RecordingWindowClosing(bool restoreMainWindow) {
    // closed_ makes the closing run only once, whether closeEvent or the destructor comes first.
    if (closed_) {
        return;
    }
    closed_ = true;
    recordTimer_->SetInterval(0);
    pickTimer_->SetInterval(0);
    recorder_.Stop();
    if (services_.Sound != nullptr && services_.Sound->Recording()) {
        // A sound still recording when the window closes is stopped and its samples are discarded,
        // without asking where to save them.
        services_.Sound->Stop();
    }
    // overlay_ is a QPointer, so an overlay that is already deleted is null here and skipped.
    if (overlay_) {
        overlay_->close();
    }
    if (restoreMainWindow && services_.Host != nullptr) {
        services_.Host->RestoreMainWindow();
        DrawFrameCells(state_);
    }
    // The delay and the frame limit are written together through SettingsFile, exactly as the box
    // texts stand.
    const std::string section = platform::Utf8ToGbk(kSection);
    platform::SettingsFile::At(state_.IniPath)
        ->Write({{section, platform::Utf8ToGbk("帧数"), platform::QStringToGbk(limit_->currentText())},
                 {section, platform::Utf8ToGbk("帧延迟"), platform::QStringToGbk(delay_->currentText())}});
}

} // namespace capture
