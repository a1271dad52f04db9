#pragma once
// The main window's menu bar and toolbar as data: captions, accelerators, check marks and
// tooltips, exactly as the window shows them. Every item names the MainCommand it runs; what a
// command does and when it is available is the command table's (command_table.h).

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
    // Toolbar only: the play, stop and pause buttons.
    Play,
    Stop,
    Pause,
    // The property pane's button "背景图片.".
    BackgroundPicture,
    // The property pane's button "查看.." beside "路径：".
    PathSettings,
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

struct ToolbarButtonSpec {
    MainCommand Command = MainCommand::None; // None: a separator
    QString ToolTip;
    bool StartsEnabled = true; // before the command table is asked (stop and pause start off)
    const char* IconName = ""; // freedesktop icon name looked up in the desktop's icon theme
};

// Toolbar 工具条1: eleven buttons (two of them separators), in order.
const std::vector<ToolbarButtonSpec>& ToolbarTable();
