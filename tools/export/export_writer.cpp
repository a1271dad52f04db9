#include "tools/export/export_writer.h"

ExportResult RunExportWriter(ExportWriter& writer, platform::UiServices& ui, const FrameCache& frames,
                             const ExportOptions& options, const ExportProgress& progress) {
    platform::FileDialogState& dialog = ui.FileDialog();
    dialog.filter = writer.DialogFilter();
    dialog.defaultExtension = writer.DefaultExtension();
    if (!ui.ShowFileDialog()) {
        ExportResult cancelled;
        cancelled.status = ExportResult::Status::Cancelled;
        return cancelled;
    }
    ExportResult result = writer.Write(frames, options, dialog.fileName, progress);
    if (result.status == ExportResult::Status::Failed && !result.message.isEmpty())
        ui.MessageBox(result.message, result.messageFlags, result.messageTitle);
    return result;
}
