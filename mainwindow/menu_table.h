#pragma once
// The main window's menu bar and toolbar as data: captions, accelerators, check marks and
// tooltips, exactly as the window shows them. The window builds its menus from these tables.

#include <QString>

#include <vector>

enum class MainCommand {
    None,
    GenerateAnimation, // 生成动画(&B)
    OpenDraft,
    SaveDraft,
    SavePicture,
    Undo,
    Copy,
    Cut,
    Paste,
    CopyToClipboard,
    PasteFromClipboard,
    Delete,
    LayerUp,
    LayerDown,
    MoveToTop,
    MoveToBottom,
    TextOnPath,
    MergeShapes,
    CopyStageToClipboard,
    NewElement,
    DrawElement,
    RecordAnimation,
    OpenGif,
    SplitGif,
    PlayStop,
    AddFrame,
    AddFrames,
    InsertFrame,
    DeleteFrame,
    DeleteAllFrames,
    MotionTween,
    SizeTween,
    TypingEffect,
    ToggleMoveTool,
    BackgroundRemover,
    Screenshot,
    WindowShot,
    Settings,
    TogglePropertyPane,
    ToggleToolPane,
    EffectText,
    Instructions,
    About,
};

struct MenuItemSpec {
    QString Caption;     // empty: a separator
    QString Accelerator; // QKeySequence text, empty when none
    MainCommand Command = MainCommand::None;
    bool Checkable = false;
    bool Checked = false; // in the window data, before start-up toggles the property pane
};

struct MenuSpec {
    QString Caption;
    std::vector<MenuItemSpec> Items;
};

// The menu bar, menus in order.
const std::vector<MenuSpec>& MainMenuTable();

// Whether the command runs without a window of its own; the commands that open a window are
// available once the window is given, the others stay visible and disabled.
bool CommandAvailable(MainCommand command);

struct ToolbarButtonSpec {
    int Index = 0;
    QString ToolTip; // empty for the separators 3 and 7
    bool Separator = false;
    bool StartsEnabled = true;
};

// Toolbar 工具条1: eleven buttons, indexes 0..10.
const std::vector<ToolbarButtonSpec>& ToolbarTable();
