#pragma once
// "转移至PS": each cached frame pasted, one after another, into a running picture editor through
// the clipboard. The editor is a Windows program running under a compatibility layer; it is
// found by the program file names it runs as (ImageReady first, then Photoshop).

#include "platform/x11/screen_capture.h"
#include "tools/export/export_writer.h"

#include <string>

// What the transfer does to windows, the clipboard and the keyboard. The real one works on the
// X server; tests use a fake that records.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // A top-level window of the first running process whose program file is `exeName`; 0: none.
    virtual platform::NativeWindow FindProcessWindow(const QString& exeName) = 0;
    virtual void RaiseEditor(platform::NativeWindow editor) = 0;
    virtual void RaiseExportWindow() = 0;
    // Puts the picture (file bytes) on the clipboard as a bitmap.
    virtual void PutPictureOnClipboard(const std::string& picture) = 0;
    virtual void PressPaste() = 0; // Ctrl+V for the focused window
    // Waits, keeping the window's messages flowing.
    virtual void Wait(int milliseconds) = 0;
};

// The program files looked for, in order.
inline const char* const kEditorProgramNames[] = {"ImageReady.exe", "Photoshop.exe", "PhotoshopCS5.EXE"};

// The transfer as a writer without a file: it runs on the window's thread and asks its own
// questions ("没有可转移的动画", "请先打开PS窗口再使用此功能", the speed). Saved when every frame
// was handed over; a paste the editor misses is not seen.
class EditorTransferWriter : public ExportWriter {
public:
    EditorTransferWriter(platform::UiServices& ui, EditorHost& host) : ui_(ui), host_(host) {}
    QString Name() const override { return QStringLiteral("转移至PS"); }
    QString DialogFilter() const override { return {}; }
    QString DefaultExtension() const override { return {}; }
    bool RunsOnWorker() const override { return false; }
    ExportResult Write(const FrameCache& frames, const ExportOptions& options, const QString& path,
                       const ExportProgress& progress) override;

private:
    platform::UiServices& ui_;
    EditorHost& host_;
};

// The editor host of the running program: the X server, Qt's clipboard, waits that process
// events. `exportWindow` is raised between the frames.
class X11EditorHost : public EditorHost {
public:
    explicit X11EditorHost(platform::NativeWindow exportWindow) : exportWindow_(exportWindow) {}
    platform::NativeWindow FindProcessWindow(const QString& exeName) override;
    void RaiseEditor(platform::NativeWindow editor) override;
    void RaiseExportWindow() override;
    void PutPictureOnClipboard(const std::string& picture) override;
    void PressPaste() override;
    void Wait(int milliseconds) override;

private:
    platform::NativeWindow exportWindow_ = 0;
};
