#pragma once
// Start-up of the designer as far as the document is concerned. The main window's own steps
// (colours, layout, panes, the update check, the hotkeys) run through MainWindowHooks, in the
// order the start-up needs them; the document's steps run here.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"

#include <QString>

// The main window's part of start-up. The main window implements these; the defaults do nothing
// so that a test or a window under construction can leave steps out.
class MainWindowHooks {
public:
    virtual ~MainWindowHooks() = default;
    virtual void ApplyTitleColours() {} // title-bar colours 0xFFF6ED, 0xFEDCA1, 0xFEDCA1
    virtual void ApplyPaneColours() {}  // the pane boxes take the title colours
    virtual void SizeMainWindow(int /*width*/, int /*height*/) {}
    virtual void PlaceStageAndPropertyBox() {} // stage 5, 22, 518 x 422; property box 0, 3
    virtual int TimelineCanvasWidth() const { return 956; }
    virtual int TimelineCanvasHeight() const { return 20; }
    virtual void TogglePropertyPane() {}
    virtual void LayoutToolPane() {}
    virtual void LayoutPropertyPane() {}
    virtual void SetUpPropertyLabels() {}
    virtual void SizeStagePane() {} // the stage pane box fills the space between the panes
    virtual void LayoutStageWindow() {}
    virtual void StartUpdateCheck() {} // on its own thread; not waited for
    virtual void RegisterHotkeys() {}  // CTRL+F9 截屏, CTRL+F10 截窗口 (1, 200, 1000)
};

// The settings file beside the program: <run folder>/dravel.ini.
QString DefaultIniPath();

// The main window's size on a screen of the given size: 400 narrower and 200 lower.
void MainWindowSize(int screenWidth, int screenHeight, int& width, int& height);

// Most frames the start-up adds from the setting 设定/默认帧数.
inline constexpr int kMaxDefaultFrames = 10000;

// The named-routine start step, and the download login from the settings (下载/用户, 下载/密码;
// empty unless configured).
void StartProgram(DesignerState& state, platform::UiServices& ui);

// The main window's creation handler: steps in order, the window's own through `hooks`.
// `iniPath` replaces the default settings file (tests); the screen size sizes the window.
void MainWindowCreated(DesignerState& state, MainWindowHooks& hooks, int screenWidth, int screenHeight,
                       const QString& iniPath = QString());

// The document's part of the first activation: serial, layers, point type, drawing timer
// interval and the switch on (the timer then ticks at once).
void MainWindowActivatedDocumentPart(DesignerState& state);
