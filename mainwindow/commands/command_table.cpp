/*
 * Maps each MainCommand to a routine and an availability, and runs commands through that map.
 * Table builds its entries once, on first use, as a function-local static. Each routine takes the
 * CommandContext and returns the ChangeNotice the window uses to decide what to refresh.
 * RunMainCommand checks CommandAvailable first. It then either calls the routine or, for entries
 * with no routine, asks the window to open that command's own window. Some routines compute their
 * own notice, while others act and then return a fixed set of flags.
 */
#include "mainwindow/commands/command_table.h"

#include "document/commands/element_commands.h"
#include "document/commands/motion_tween.h"
#include "document/commands/paste.h"
#include "document/draft/draft_files.h"
#include "document/pictures/clipboard_paste.h"
#include "document/pictures/gif_import.h"
#include "document/timeline/frame_insertion.h"
#include "document/timeline/frame_table.h"
#include "mainwindow/commands/object_commands.h"
#include "mainwindow/commands/save_picture.h"
#include "mainwindow/document_guard/document_guard.h"
#include "mainwindow/playback.h"
#include "mainwindow/stage/text_on_path.h"
#include "mainwindow/timeline_panel.h"
#include "platform/ui/progress/work_progress_dialog.h"

#include <algorithm>
#include <vector>

namespace {

using C = MainCommand;
using A = CommandAvailability;

// All six change flags, reported when a whole draft has been opened.
constexpr unsigned kEverything =
    change::Elements | change::Frames | change::Layers | change::Selection | change::Stage | change::Redraw;
// Every flag but Frames and Stage.
constexpr unsigned kElementsAndSelection =
    change::Elements | change::Layers | change::Selection | change::Redraw;

const std::vector<CommandEntry>& Table() {
    // Lookup is a linear search, so if a command were listed twice the first entry would win.
    // Captureless lambdas convert to the Run function pointer, and an entry without a third field
    // takes the default, Always.
    static const std::vector<CommandEntry> table = {
        {C::GenerateAnimation,
         [](CommandContext& c) {
             c.Window.OpenGenerateWindow();
             return ChangeNotice{};
         },
         A::WhenWindowGiven},
        {C::OpenDraft,
         [](CommandContext& c) {
             // The dialog lives until the lambda returns, so it stays up for the whole open; only
             // an Opened outcome reports a change.
             platform::WorkProgressDialog progress(QStringLiteral("正在打开草稿……"));
             return GuardedOpenDraft(c.State, c.Ui, c.Window.Drafts(), c.Guard, progress.Callback()) ==
                            DraftFileOutcome::Opened
                        ? Changed(kEverything)
                        : ChangeNotice{};
         }},
        {C::SaveDraft,
         [](CommandContext& c) {
             SaveDraftUnderProgress(c.State, c.Ui, c.Window.Drafts(), c.Guard);
             return ChangeNotice{};
         }},
        {C::SavePicture,
         [](CommandContext& c) {
             ::SavePicture(c.State, c.Ui);
             return ChangeNotice{};
         }},
        {C::Undo,
         [](CommandContext& c) {
             // The notice is fixed and is returned whether or not anything was undone.
             UndoLastAdd(c.State, c.Ui);
             return Changed(kElementsAndSelection);
         }},
        {C::Copy,
         [](CommandContext& c) {
             // Copy, Cut and the other routines whose result is returned directly build their
             // notice from what they changed.
             return CopySelection(c.State);
         }},
        {C::Cut,
         [](CommandContext& c) {
             return CutSelection(c.State);
         }},
        {C::Paste,
         [](CommandContext& c) {
             PasteElements(c.State);
             return Changed(kElementsAndSelection);
         }},
        {C::CopyToClipboard,
         [](CommandContext& c) {
             return CopySelectedElementToClipboard(c.State, c.Ui);
         }},
        {C::PasteFromClipboard,
         [](CommandContext& c) {
             // Decoded aside: a large picture keeps the window answering.
             platform::WorkProgressDialog progress(QStringLiteral("正在粘贴图片……"));
             PasteClipboardPicture(c.State, c.Ui, progress.Callback());
             // Unlike Paste, this notice carries Frames and no Selection flag.
             return Changed(change::Elements | change::Layers | change::Frames | change::Redraw);
         }},
        {C::Delete,
         [](CommandContext& c) {
             DeleteSelection(c.State);
             return Changed(kElementsAndSelection);
         }},
        {C::LayerUp,
         [](CommandContext& c) {
             return MoveSelectionLayerUp(c.State, c.Ui);
         }},
        {C::LayerDown,
         [](CommandContext& c) {
             return MoveSelectionLayerDown(c.State, c.Ui);
         }},
        {C::MoveToTop,
         [](CommandContext& c) {
             MoveSelectionToTopLayer(c.State, c.Ui);
             return Changed(change::Layers | change::Redraw);
         }},
        {C::MoveToBottom,
         [](CommandContext& c) {
             return MoveSelectionToBottomLayer(c.State, c.Ui);
         }},
        {C::TextOnPath,
         [](CommandContext& c) {
             return ::TextOnPath(c.State, c.Ui);
         }},
        {C::MergeShapes,
         [](CommandContext& c) {
             return MergeShapes(c.State, c.Ui);
         }},
        {C::CopyStageToClipboard,
         [](CommandContext& c) {
             return CopyStageToClipboard(c.State, c.Ui);
         }},
        {C::NewElement, nullptr, A::WhenWindowGiven},
        {C::DrawElement, nullptr, A::WhenWindowGiven},
        {C::RecordAnimation,
         [](CommandContext& c) {
             c.Window.OpenRecordingWindow();
             return ChangeNotice{};
         },
         A::WhenWindowGiven},
        {C::OpenGif,
         [](CommandContext& c) {
             platform::WorkProgressDialog progress(QStringLiteral("正在导入GIF动画……"));
             ImportGifAnimation(c.State, c.Ui, progress.Callback());
             return Changed(change::Elements | change::Layers | change::Frames | change::Redraw);
         }},
        {C::SplitGif, nullptr, A::WhenWindowGiven},
        {C::PlayStop,
         [](CommandContext& c) {
             c.Window.Player().PlayStopCommand();
             // A start makes frame 1 current and marks its cell.
             return Changed(change::Frames);
         }},
        {C::AddFrame,
         [](CommandContext& c) {
             // Unlike AddFrames, this also reports Selection.
             AddFrame(c.State);
             return Changed(change::Frames | change::Selection);
         }},
        {C::AddFrames,
         [](CommandContext& c) {
             AddFramesPrompt(c.State, c.Ui);
             return Changed(change::Frames);
         }},
        {C::InsertFrame,
         [](CommandContext& c) {
             InsertFrameCommand(c.State, c.Ui);
             return Changed(change::Frames | change::Elements | change::Redraw);
         }},
        {C::DeleteFrame,
         [](CommandContext& c) {
             DeleteFrames(c.State, c.Ui);
             return Changed(change::Frames | kElementsAndSelection);
         }},
        {C::DeleteAllFrames,
         [](CommandContext& c) {
             // Besides the guard, the routine receives the player's current play state, and a
             // false return reports no change.
             return GuardedDeleteAllFrames(c.State, c.Ui, c.Window.Drafts(), c.Guard,
                                           c.Window.Player().State().PlayState)
                        ? Changed(change::Frames | kElementsAndSelection)
                        : ChangeNotice{};
         }},
        {C::MotionTween,
         [](CommandContext& c) {
             CreateMotionTween(c.State, c.Ui);
             return Changed(change::Elements | change::Redraw);
         }},
        {C::SizeTween,
         [](CommandContext& c) {
             return CreateTween(c.State, c.Ui);
         }},
        {C::TypingEffect,
         [](CommandContext& c) {
             MakeTypingEffect(c.State, c.Ui);
             return Changed(change::Elements | change::Redraw);
         }},
        {C::ToggleMoveTool,
         [](CommandContext& c) {
             c.Window.ToggleMoveTool();
             return ChangeNotice{};
         }},
        {C::BackgroundRemover, nullptr, A::WhenWindowGiven},
        {C::Screenshot, nullptr, A::WhenWindowGiven},
        {C::WindowShot, nullptr, A::WhenWindowGiven},
        {C::Settings, nullptr, A::WhenWindowGiven},
        {C::TogglePropertyPane,
         [](CommandContext& c) {
             c.Window.TogglePropertyPane();
             return ChangeNotice{};
         }},
        {C::ToggleToolPane,
         [](CommandContext& c) {
             c.Window.ToggleToolPane();
             return ChangeNotice{};
         }},
        {C::EffectText, nullptr, A::WhenWindowGiven},
        {C::Instructions, nullptr, A::WhenWindowGiven},
        {C::About, nullptr, A::WhenWindowGiven},
        {C::BackgroundPicture, nullptr, A::WhenWindowGiven},
        {C::PathSettings, nullptr, A::WhenWindowGiven},
        {C::Play,
         [](CommandContext& c) {
             c.Window.Player().PlayClicked();
             return Changed(change::Frames);
         }},
        {C::Stop,
         [](CommandContext& c) {
             c.Window.Player().StopClicked();
             return ChangeNotice{};
         }},
        {C::Pause,
         [](CommandContext& c) {
             c.Window.Player().PauseClicked();
             return ChangeNotice{};
         }},
    };
    return table;
}

} // namespace

const CommandEntry& FindCommand(MainCommand command) {
    // A command not in the table gets this empty entry: Command None, no routine, and Always
    // availability.
    static const CommandEntry none{};
    const auto& table = Table();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [command](const CommandEntry& entry) { return entry.Command == command; });
    return it == table.end() ? none : *it;
}

bool CommandAvailable(MainCommand command, const CommandWindow& window) {
    const CommandEntry& entry = FindCommand(command);
    switch (entry.Availability) {
    case CommandAvailability::Always:
        // Always still rejects None, so the empty entry is never available: an unlisted command,
        // or None itself, ends here with false.
        return entry.Command != MainCommand::None;
    case CommandAvailability::WhenWindowGiven:
        return window.WindowAvailable(command);
    case CommandAvailability::Later:
        return false;
    }
    // Reached only for an availability value other than the three named ones.
    return false;
}

ChangeNotice RunMainCommand(MainCommand command, CommandContext& context) {
    // Checked first, so a window command whose window was not given never reaches
    // OpenCommandWindow.
    if (!CommandAvailable(command, context.Window)) {
        return {};
    }
    const CommandEntry& entry = FindCommand(command);
    // Entries with a null Run, such as NewElement or Settings, open their window and report no
    // change here.
    if (entry.Run == nullptr) {
        context.Window.OpenCommandWindow(command);
        return {};
    }
    return entry.Run(context);
}
