#pragma once
// The small interface every export format implements. The export window fills the frame cache,
// prepares the common file dialog (kind save, title "保存"), picks one writer and runs it with
// RunExportWriter; it never contains a writer itself.

#include "platform/ui/dialog_services.h"
#include "tools/export/frame_cache.h"

#include <QString>

#include <functional>
#include <stop_token>
#include <string>

// What the export window hands to a writer: the stage and the state of its option controls.
struct ExportOptions {
    int StageWidth = 0; // CanvasWidth of the stage
    int StageHeight = 0;
    // The GIF group of the window.
    QString LoopText = QStringLiteral("无限次"); // text of 次数框
    bool Dither = true;                          // 选择框_算法
    bool Interlace = false;                      // 选择框_交错
    bool Transparent = false;                    // 选择框_透明
    int DisposalIndex = 0;                       // selected index of 组合框_重画方式
    int DepthIndex = 0;                          // selected index of 组合框_位深
    // The colour a transparent GIF leaves out, as 0xRRGGBB (the stage background); -1 takes the
    // top-left pixel of each picture.
    int TransparentColour = -1;
    // Asked by the window's 取消 while a writer runs: the writer stops at its next frame, block of
    // a read or of packing, writes nothing and returns Cancelled. Empty: no one can stop it.
    std::stop_token Stop;
    bool StopRequested() const { return Stop.stop_requested(); }
};

// Gets the percentage for the window's progress bar as the writer goes on; the window processes
// its pending messages in it, so that it stays responsive.
using ExportProgress = std::function<void(int percent)>;

struct ExportResult {
    enum class Status { Saved, Cancelled, Failed };
    Status status = Status::Failed;
    QString path;         // the file written
    QString message;      // what the user is told (a failure, or a writer's own success message)
    int messageFlags = 0; // its message-box flags
    QString messageTitle;
    std::string detail;  // for the log
    int systemError = 0; // the errno of a failed write, which the folder alone may not show
};

class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    virtual QString Name() const = 0;
    virtual QString DialogFilter() const = 0;     // the file dialog's filter, "desc|*.ext"
    virtual QString DefaultExtension() const = 0; // without the point
    // Runs on the window's thread once the file is chosen and before Write: asks what else the
    // writer needs (the program writer's sound file). False ends the save quietly.
    virtual bool AskBeforeWriting(platform::UiServices& /*ui*/) { return true; }
    // Whether Write may run on a worker thread (on a snapshot of the cache, reporting progress
    // from there). A writer that works windows or the clipboard says false.
    virtual bool RunsOnWorker() const { return true; }
    // Writes the frames to `path`, replacing an existing file only when everything succeeded.
    virtual ExportResult Write(const FrameCache& frames, const ExportOptions& options, const QString& path,
                               const ExportProgress& progress) = 0;
};

// A writer that asks for no file (the transfer to a picture editor) has an empty filter.
inline bool WritesAFile(const ExportWriter& writer) {
    return !writer.DialogFilter().isEmpty();
}

// Sets the dialog's filter and default extension from the writer and shows it. Returns the chosen
// file, or an empty text when the dialog was cancelled. A writer that writes no file gets no
// dialog and an empty text as well; callers test WritesAFile first.
QString ChooseExportFile(const ExportWriter& writer, platform::UiServices& ui);

// Shows the result's message, if it has one (a failure, or a success message such as "保存完毕！").
// A failed save whose message says no more than "保存失败" gets the file (the result's, else
// `path`) and the reason it could not be written beneath.
void ShowExportMessage(const ExportResult& result, platform::UiServices& ui, const QString& path = QString());

// The whole flow on the calling thread: the dialog (a cancelled one writes nothing: Cancelled),
// the writer, its message.
ExportResult RunExportWriter(ExportWriter& writer, platform::UiServices& ui, const FrameCache& frames,
                             const ExportOptions& options, const ExportProgress& progress);

// The result a writer returns when it was stopped or its own dialog was cancelled.
ExportResult ExportCancelled();
