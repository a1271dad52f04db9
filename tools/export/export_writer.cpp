#include "tools/export/export_writer.h"

QString ChooseExportFile(const ExportWriter& writer, platform::UiServices& ui) {
    if (!WritesAFile(writer)) {
        return {};
    }
    platform::FileDialogState& dialog = ui.FileDialog();
    dialog.filter = writer.DialogFilter();
    dialog.defaultExtension = writer.DefaultExtension();
    if (!ui.ShowFileDialog()) {
        return {};
    }
    return dialog.fileName;
}

void ShowExportMessage(const ExportResult& result, platform::UiServices& ui) {
    if (!result.message.isEmpty()) {
        ui.MessageBox(result.message, result.messageFlags, result.messageTitle);
    }
}

ExportResult ExportCancelled() {
    ExportResult cancelled;
    cancelled.status = ExportResult::Status::Cancelled;
    return cancelled;
}

ExportResult RunExportWriter(ExportWriter& writer, platform::UiServices& ui, const FrameCache& frames,
                             const ExportOptions& options, const ExportProgress& progress) {
    QString path;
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
    ShowExportMessage(result, ui);
    return result;
}
