#pragma once
// GenerateWindow "生成动画": where an animation leaves the designer. The user picks a format,
// sets the GIF options, may add a sound, previews the rendered frames or saves. Every format but
// the program renders the used frames into the frame cache first; the writers read a snapshot of
// it. Rendering runs on this thread (the renderer draws through the shared stage buffer) and
// keeps the window's messages flowing; the writers run on a worker thread.

#include "document/designer_state.h"
#include "document/draft/draft_writer.h"
#include "tools/export/editor_transfer.h"
#include "tools/export/export_formats.h"
#include "tools/export/frame_rendering.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <stop_token>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;

// What the window works with.
struct GenerateWindowContext {
    DesignerState& State;
    platform::UiServices& Ui;
    // The main window's values the program's draft text holds.
    std::function<DraftWindowValues()> WindowValues;
    // Opens a written file with the desktop's default action, or runs it when `run` (a written
    // program); false when nothing could do it. Null: the desktop's.
    std::function<bool(const QString& path, bool run)> OpenFile;
    // The picture editor's side of "转移至PS". Null: the X server's.
    EditorHost* Editor = nullptr;
};

class GenerateWindow : public QDialog {
    Q_OBJECT
public:
    explicit GenerateWindow(GenerateWindowContext context, QWidget* parent = nullptr);
    ~GenerateWindow() override;

    // 保存钮: renders the cache when it is empty or was made for another kind, then runs the
    // selected format's writer. A click while a render or a writer runs does nothing.
    void SaveButtonClicked();
    // 按钮_预览: renders when needed and opens the preview.
    void PreviewButtonClicked();
    // 保存钮1: stops a render or a writer and closes the window.
    void CancelButtonClicked();
    // The list of 组合框1 brought up to date, as just before it drops down.
    void FillBackgroundShapeList();
    // Empties the frame cache (a running writer keeps its snapshot).
    void ResetFrameCache();

    // Hooks for tests: called when the preview is open (instead of running it modally) and when
    // a writer's worker has started.
    std::function<void(class PreviewWindow&)> PreviewOpened;

    const FrameCache& Cache() const { return *cache_; }
    const FrameCacheKind& CacheKind() const { return cacheKind_; }
    bool Rendering() const { return rendering_; }
    bool WriterRunning() const;
    int RenderCount() const { return renderCount_; } // renders started, for tests

    QRadioButton* Radio(const QString& name) const;
    QComboBox* LoopBox() const { return loopBox_; }
    QCheckBox* DitherBox() const { return ditherBox_; }
    QCheckBox* InterlaceBox() const { return interlaceBox_; }
    QCheckBox* TransparentBox() const { return transparentBox_; }
    QComboBox* DisposalBox() const { return disposalBox_; }
    QComboBox* DepthBox() const { return depthBox_; }
    QComboBox* ShapeBox() const { return shapeBox_; }
    QCheckBox* NewSoundBox() const { return newSoundBox_; }
    QPushButton* SaveButton() const { return saveButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* PreviewButton() const { return previewButton_; }
    QProgressBar* Progress() const { return progress_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void BuildWidgets();
    void ReadSettings();
    void WriteSetting(const char* key, bool value);
    void FormatChosen(const ExportFormat& format);
    const ExportFormat* SelectedFormat() const;
    FrameCacheKind WantedKind(const ExportFormat* format) const;
    // Renders the cache for `kind`; false when the render was stopped, or refused for want of
    // memory for the whole canvas (which it says).
    bool Render(const FrameCacheKind& kind);
    ExportOptions Options() const;
    // What must not change under a render or a writer is disabled while one runs.
    void SetBusy(bool busy);
    void RunWriter(std::shared_ptr<ExportWriter> writer, const ExportFormat& format, const QString& path);
    void FinishSave(const ExportResult& result, const ExportFormat* format, const QString& path);
    void EndSave();
    void StopEverything();

    GenerateWindowContext context_;
    std::unique_ptr<EditorHost> ownEditor_;
    std::shared_ptr<FrameCache> cache_ = std::make_shared<FrameCache>();
    FrameCacheKind cacheKind_;
    bool rendering_ = false; // ExportRendering
    bool stopRender_ = false;
    int renderCount_ = 0;
    std::stop_source stopWriter_;
    std::unique_ptr<QThread> worker_; // the writer's, while it runs and until the next one
    QString workFolder_;              // ExportWorkFolder

    std::map<QString, QRadioButton*> radios_;
    QComboBox* loopBox_ = nullptr;         // 次数框
    QCheckBox* ditherBox_ = nullptr;       // 选择框_算法
    QCheckBox* interlaceBox_ = nullptr;    // 选择框_交错
    QCheckBox* transparentBox_ = nullptr;  // 选择框_透明
    QComboBox* disposalBox_ = nullptr;     // 组合框_重画方式
    QComboBox* depthBox_ = nullptr;        // 组合框_位深
    QComboBox* shapeBox_ = nullptr;        // 组合框1
    QCheckBox* newSoundBox_ = nullptr;     // 新配音_选框
    QPushButton* saveButton_ = nullptr;    // 保存钮
    QPushButton* cancelButton_ = nullptr;  // 保存钮1
    QPushButton* previewButton_ = nullptr; // 按钮_预览
    QProgressBar* progress_ = nullptr;     // 进度条1
};

// The save button's captions: idle, rendering, writing.
inline const char* const kSaveIdle = "保存(&S)";
inline const char* const kSaveRendering = "准备保存";
inline const char* const kSaveWriting = "保存中……";
