/*
 * Runs one export writer on the calling thread. ChooseExportFile shows the save dialog only for
 * writers that write a file; RunExportWriter then calls AskBeforeWriting and Write in that order,
 * and ShowExportMessage puts the result's message in a message box.
 */
#include "tools/export/export_writer.h"

#include "platform/file_reasons/file_reasons.h"

QString ChooseExportFile(const ExportWriter& writer, platform::UiServices& ui) {
    if (!WritesAFile(writer)) {
        return {};
    }
    platform::FileDialogState& dialog = ui.FileDialog();
    dialog.kind = 1;
    dialog.filter = writer.DialogFilter();
    dialog.defaultExtension = writer.DefaultExtension();
    if (!ui.ShowFileDialog()) {
        return {};
    }
    return dialog.fileName;
}

void ShowExportMessage(const ExportResult& result, platform::UiServices& ui, const QString& path) {
    if (result.message.isEmpty()) {
        return;
    }
    QString detail;
    // The result's own path wins; a result without one and a caller path "a.gif" give "a.gif".
    const QString file = result.path.isEmpty() ? path : result.path;
    // Only the bare "保存失败" of a failure gets the file and its reason added; any other message is
    // shown as it stands.
    if (result.status == ExportResult::Status::Failed && !file.isEmpty() &&
        result.message == QStringLiteral("保存失败")) {
        // The writer's system error (a full disk, a size limit), else the folder and the disk
        // tell why.
        detail = platform::FileProblemDetail(file, platform::WriteProblemReason(file, result.systemError));
    }
    ui.MessageBox(result.message, result.messageFlags, result.messageTitle, detail);
}

ExportResult ExportCancelled() {
    ExportResult cancelled;
    cancelled.status = ExportResult::Status::Cancelled;
    return cancelled;
}

ExportResult RunExportWriter(ExportWriter& writer, platform::UiServices& ui, const FrameCache& frames,
                             const ExportOptions& options, const ExportProgress& progress) {
    QString path;
    // A writer without a dialog filter goes straight to AskBeforeWriting with an empty path.
    if (WritesAFile(writer)) {
        path = ChooseExportFile(writer, ui);
        if (path.isEmpty()) {
            return ExportCancelled();
        }
    }
    if (!writer.AskBeforeWriting(ui)) {
        return ExportCancelled();
    }
    ExportResult result = writer.Write(frames, options, path, progress);
    // A result whose message is empty, such as one from ExportCancelled, shows nothing here.
    ShowExportMessage(result, ui, path);
    return result;
}
