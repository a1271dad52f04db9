/*
 * Builds the removal window with fixed positions, fills its texts from the settings file and runs
 * the removal when 卸载 is clicked. RemovalStart drives the required order: construct, then
 * OnWizardCreated, which reads the settings once into settings_, and only if that succeeds show
 * the window and run the event loop. The exit code stays 0 unless the settings file is missing or
 * unreadable, or the removal reports a failure; 取消 leaves it at 0.
 */
#include "removal/removal_wizard.h"

#include "platform/file_reasons/file_reasons.h"
#include "platform/text/gbk.h"
#include "platform/ui/dialog_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace {

// Shared title of every error box this window shows.
const QString kErrorTitle = QStringLiteral("错误：");

} // namespace

RemovalWizard::RemovalWizard(platform::UiServices& ui, RemovalEnvironment environment, QWidget* parent)
    : QWidget(parent), ui_(ui), environment_(std::move(environment)) {
    setWindowTitle(QStringLiteral("卸载向导"));
    setFixedSize(396, 250);
    move(50, 50);

    allFilesBox_ = new QCheckBox(QStringLiteral("删除所有文件"), this);
    allFilesBox_->setGeometry(6, 135, 96, 16);
    // Checked by default, which matches RemovalOptions::removeAll's default of true.
    allFilesBox_->setChecked(true);

    noteLabel_ = new QLabel(this);
    noteLabel_->setGeometry(14, 48, 360, 72);
    noteLabel_->setWordWrap(true);
    noteLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    questionLabel_ = new QLabel(this);
    questionLabel_->setGeometry(14, 15, 360, 25);
    questionLabel_->setWordWrap(true);
    questionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont questionFont;
    questionFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                              QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    questionFont.setPixelSize(14);
    questionFont.setWeight(QFont::Bold);
    questionLabel_->setFont(questionFont);

    cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
    cancelButton_->setGeometry(219, 176, 80, 30);

    removeButton_ = new QPushButton(QStringLiteral("卸载"), this);
    removeButton_->setGeometry(99, 176, 80, 30);

    // The sunken frame around the question and the note lies beneath them.
    frameLabel_ = new QLabel(this);
    frameLabel_->setGeometry(6, 8, 378, 120);
    frameLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frameLabel_->setLineWidth(1);
    // The frame is created after the labels, so as a later sibling it would stack above them and
    // hide their text; lower() moves it beneath every sibling.
    frameLabel_->lower();

    // Tab order runs box, 取消, 卸载, although 卸载 sits to the left of 取消.
    setTabOrder(allFilesBox_, cancelButton_);
    setTabOrder(cancelButton_, removeButton_);

    connect(cancelButton_, &QPushButton::clicked, this, &RemovalWizard::OnCancelClicked);
    connect(removeButton_, &QPushButton::clicked, this, [this] { OnRemoveClicked(); });
}

bool RemovalWizard::OnWizardCreated() {
    // Kept in configPath_ so that ConfigPath() can report it afterwards.
    configPath_ = environment_.ConfigPath();
    if (!ConfigFileExists(configPath_)) {
        ui_.MessageBox(QStringLiteral("记录安装信息的配置文件不存在！"),
                       platform::MbOk | platform::MbIconError, kErrorTitle);
        exitCode_ = 1;
        return false;
    }
    // Read once: the window's texts and the removal both come from this reading.
    UnpaveSettingsRead read = LoadUnpaveSettings(configPath_);
    if (!read.Ok()) {
        // Without its record the removal knows neither what it removes nor what it would ask
        // about: it says why and ends, having removed nothing.
        ui_.MessageBox(
            QStringLiteral("记录安装信息的配置文件无法读取（%1），没有删除任何文件。").arg(read.Refusal),
            platform::MbOk | platform::MbIconError, kErrorTitle,
            platform::FileProblemDetail(configPath_, read.Refusal));
        exitCode_ = 1;
        return false;
    }
    settings_ = std::move(read.Settings);
    // The title is stored as GBK bytes and is converted before it is put into the question text.
    const QString title = platform::GbkToQString(settings_.title);
    questionLabel_->setText(QStringLiteral("确定卸载“") + title + QStringLiteral("”吗？"));
    // The folder the removal will actually empty, not what the settings file claims it is.
    const QString folder = environment_.InstallationFolder();
    noteLabel_->setText(QStringLiteral("★注意：卸载时默认只删除“") + folder +
                        QStringLiteral("”目录下安装时生成的文件和文件夹，以及对系统菜单项和桌面快捷方式文件。"
                                       "选中下面复选框将删除此目录下所有文件。"));
    return true;
}

int RemovalWizard::OnRemoveClicked() {
    // The window takes no further clicks while the removal runs and after it.
    setEnabled(false);
    RemovalOptions options;
    options.removeAll = allFilesBox_->isChecked();
    // Uses settings_ as OnWizardCreated read it, so this must only run after that call has
    // returned true; otherwise settings_ is still default-constructed.
    const RemovalReport report = RemoveInstallation(settings_, options, environment_);
    if (!report.Succeeded()) {
        ui_.MessageBox(DescribeFailures(report), platform::MbOk | platform::MbIconError, kErrorTitle);
    }
    // Any failure, including a refused list entry, makes the exit code 1.
    exitCode_ = report.Succeeded() ? 0 : 1;
    // With Qt's default of quitting when the last window closes, closing this only window lets
    // QApplication::exec in RemovalStart return.
    close();
    return exitCode_;
}

void RemovalWizard::OnCancelClicked() {
    close();
}

int RemovalStart(platform::UiServices& ui, const RemovalEnvironment& environment) {
    RemovalWizard wizard(ui, environment);
    // When the settings file is missing or unreadable, the window is never shown and no event loop
    // runs; the error box has already been shown.
    if (!wizard.OnWizardCreated()) {
        return wizard.ExitCode();
    }
    wizard.show();
    // The return value of exec is ignored; the wizard's own exit code is what the program returns.
    QApplication::exec();
    return wizard.ExitCode();
}
