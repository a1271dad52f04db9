/*
 * Registers one opener per tool command in the given map. Every opener captures the same shared
 * ToolWindowsShared, so the context, the last recording and the remover's memory outlive each
 * window and carry over to the next opening. An opener returns the window it leaves open, which is
 * deleted once closed. It returns nullptr when the tool finished inside the call: the screenshots
 * and the modal dialogs run with exec. The main window is reached only through Context.Designer at
 * the moment an opener runs.
 */
#include "mainwindow/tool_windows.h"

#include "mainwindow/filechooser/choose_files.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "tools/background_remover/background_remover_window.h"
#include "tools/capture/menu_clearance.h"
#include "tools/draw_animation/draw_animation_window.h"
#include "tools/effect_text/effect_text_window.h"
#include "tools/export/generate_window.h"
#include "tools/gif_split/gif_split_window.h"
#include "tools/new_element/new_element_window.h"
#include "tools/path_settings/path_settings_window.h"

#include <QCheckBox>

#include <memory>

namespace {

// Held through a shared_ptr whose copies sit in every opener, so it lives until the last opener is
// gone.
struct ToolWindowsShared {
    ToolWindowsContext Context;
    // Filled by the recording window and read again by GenerateAnimation, so one recording
    // survives between the two tools.
    capture::RecordingMemory Recording;
    background_remover::RemoverMemory Remover;

    // Calls the stored function each time, so it may only run once the main window exists.
    MainWindow& Designer() const { return Context.Designer(); }
    DesignerState& State() const { return Context.Designer().State(); }
    // The main window's 显示到最后帧 box.
    bool ShowToLastFrame() const {
        // A missing box reads as unchecked rather than failing.
        const QCheckBox* box = Designer().DrawingTools().ExtendBox();
        return box != nullptr && box->isChecked();
    }
};

// A window that closes itself and is gone once closed.
QWidget* ShowOwnWindow(QWidget* window) {
    // Qt deletes the widget after it closes, so a caller must not use the returned pointer past
    // that point.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

} // namespace

void AddToolWindows(std::map<MainCommand, WindowOpener>& windows, ToolWindowsContext context) {
    // Shared rather than copied into each lambda, so all openers see the same Recording and
    // Remover state.
    auto s = std::make_shared<ToolWindowsShared>();
    s->Context = std::move(context);
    // Returns nullptr because no window stays open for the caller to track.
    windows[MainCommand::Screenshot] = [s](QWidget*) -> QWidget* {
        capture::ScreenshotFromMenu(s->State(), *s->Context.Screen, *s->Context.Ui);
        return nullptr;
    };
    windows[MainCommand::WindowShot] = [s](QWidget*) -> QWidget* {
        capture::WindowShotFromMenu(s->State(), *s->Context.Screen, *s->Context.Ui);
        return nullptr;
    };
    windows[MainCommand::RecordAnimation] = [s](QWidget* parent) -> QWidget* {
        // Built afresh at each opening from the context's pointers; Sound may be null when there
        // is no sound input.
        capture::RecordingServices services;
        services.Screen = s->Context.Screen;
        services.Cursor = s->Context.Cursor;
        services.Sound = s->Context.Sound;
        services.Ui = s->Context.Ui;
        services.Host = s->Context.RecordingHost;
        return ShowOwnWindow(new capture::RecordingWindow(s->State(), s->Recording, services, parent));
    };
    windows[MainCommand::GenerateAnimation] = [s](QWidget* parent) -> QWidget* {
        // The program export may carry the last recording's sound.
        s->State().RecordedSound = s->Recording.RecordedSound;
        GenerateWindowContext context{s->State(), *s->Context.Ui, {}, {}, nullptr};
        // Evaluated when the generate window asks, not at opening, so it sees the designer's
        // values as they are then.
        context.WindowValues = [s] {
            return s->Designer().DraftValues();
        };
        GenerateWindow window(std::move(context), parent);
        // Blocks until the dialog closes; the dialog lives on the stack and is destroyed on
        // return, hence nullptr.
        window.exec();
        return nullptr;
    };
    windows[MainCommand::NewElement] = [s](QWidget* parent) -> QWidget* {
        // 按钮_添加单张 chooses pictures with the program's own chooser, the picture type preset.
        NewElementWindow window(s->State(), s->Context.Ui, parent, [s](QWidget*) {
            return filechooser::ChooseFiles(s->State(), {2, false}, {s->Context.Ui, {}, {}});
        });
        // Read at each call, so it follows the box as it is when the window asks.
        window.SetShowToLastFrame([s] { return s->ShowToLastFrame(); });
        window.exec();
        return nullptr;
    };
    windows[MainCommand::SplitGif] = [s](QWidget* parent) -> QWidget* {
        return ShowOwnWindow(new GifSplitWindow(s->State(), s->Context.Ui, parent));
    };
    windows[MainCommand::PathSettings] = [s](QWidget* parent) -> QWidget* {
        PathSettingsWindow window(s->State(), parent);
        window.exec();
        return nullptr;
    };
    windows[MainCommand::EffectText] = [s](QWidget* parent) -> QWidget* {
        effect_text::EffectTextServices services;
        services.Redraw = [s] {
            // The redraw is requested by setting the shared draw timer's interval to 1.
            s->State().DrawTimer->SetInterval(1);
        };
        services.ShowToLastFrame = [s] {
            return s->ShowToLastFrame();
        };
        services.Ui = s->Context.Ui;
        return ShowOwnWindow(new effect_text::EffectTextWindow(s->State(), services, parent));
    };
    windows[MainCommand::BackgroundRemover] = [s](QWidget* parent) -> QWidget* {
        background_remover::RemoverServices services;
        services.Screen = s->Context.Screen;
        services.Ui = s->Context.Ui;
        // The hotkey table is taken when the window opens.
        services.Hotkeys = s->Designer().Hotkeys().Table();
        return ShowOwnWindow(
            new background_remover::BackgroundRemoverWindow(s->State(), s->Remover, services, parent));
    };
    windows[MainCommand::DrawElement] = [s](QWidget* parent) -> QWidget* {
        // It deletes itself as it closes.
        auto* window = new DrawAnimationWindow(s->State(), *s->Context.Ui, parent);
        window->show();
        return window;
    };
}
