#include "tools/export/editor_transfer.h"

#include "document/pictures/picture_loading.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/x11/editor_windows.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace {

ExportResult Told(ExportResult::Status status, const QString& message, int flags, const QString& title = {}) {
    ExportResult result;
    result.status = status;
    result.message = message;
    result.messageFlags = flags;
    result.messageTitle = title;
    return result;
}

// The longest pause taken between frames (a typed 10-digit number would wait for weeks).
constexpr int kLongestPause = 60000;

} // namespace

ExportResult EditorTransferWriter::Write(const FrameCache& frames, const ExportOptions& options,
                                         const QString&, const ExportProgress& progress) {
    if (frames.Empty()) {
        return Told(ExportResult::Status::Failed, QStringLiteral("没有可转移的动画"),
                    platform::MbIconInformation);
    }
    platform::NativeWindow editor = 0;
    for (const char* name : kEditorProgramNames) {
        editor = host_.FindProcessWindow(QString::fromLatin1(name));
        if (editor != 0) {
            break;
        }
    }
    if (editor == 0) {
        return Told(ExportResult::Status::Failed, QStringLiteral("请先打开PS窗口再使用此功能"),
                    platform::MbIconError, QStringLiteral("错误："));
    }
    QString answer;
    if (!ui_.InputBox(QStringLiteral("输入转移速度。根据你电脑情况设置，不宜过快，否则有的帧会转移失败。"),
                      QString(), QStringLiteral("200"), answer)) {
        return ExportCancelled();
    }
    const int pause = std::clamp(platform::IniTextToInt(platform::QStringToGbk(answer)), 0, kLongestPause);
    host_.RaiseEditor(editor);
    if (progress) {
        progress(0);
    }
    for (int n = 1; n <= frames.Count(); ++n) {
        if (options.StopRequested()) {
            return ExportCancelled();
        }
        host_.RaiseExportWindow();
        host_.Wait(200);
        host_.PutPictureOnClipboard(frames.Entry(n).Picture);
        host_.RaiseEditor(editor);
        host_.Wait(pause);
        host_.PressPaste();
        host_.Wait(200);
        if (progress) {
            progress(n * 100 / frames.Count());
        }
    }
    ExportResult done;
    done.status = ExportResult::Status::Saved;
    return done;
}

platform::NativeWindow X11EditorHost::FindProcessWindow(const QString& exeName) {
    return platform::FindProcessWindow(exeName);
}

void X11EditorHost::RaiseEditor(platform::NativeWindow editor) {
    platform::RaiseWindow(editor);
}

void X11EditorHost::RaiseExportWindow() {
    platform::RaiseWindow(exportWindow_);
}

void X11EditorHost::PutPictureOnClipboard(const std::string& picture) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setImage(PictureBytesToImage(picture));
    }
}

void X11EditorHost::PressPaste() {
    platform::PressKeyCombination(platform::kCtrlV);
}

void X11EditorHost::Wait(int milliseconds) {
    // The clipboard's owner must answer the editor's request while we wait.
    QEventLoop loop;
    QTimer::singleShot(std::max(milliseconds, 0), &loop, &QEventLoop::quit);
    loop.exec();
}
