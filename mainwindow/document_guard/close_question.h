#pragma once
// The main window's close: the question about unsaved changes, and nothing pressed meanwhile
// lost. A hotkey pressed while the close's question or save is under way is held (HeldHotkeys);
// the program must not end with it still held. So the close waits for held work to run once the
// save is done (the screen showing the saved document), and asks again when that work changed the
// document.

#include "mainwindow/document_guard/document_guard.h"
#include "mainwindow/hotkeys/held_hotkeys.h"
#include "platform/ui/dialog_services.h"

#include <functional>

// How long the close waits at most for held work that cannot run yet; past it the window stays
// open and the work runs when it can.
inline constexpr int kCloseWaitsForHeldWorkMs = 5000;

// Whether the window may close: MayDropDocument with `save` for 是, then held work run (waited for,
// the program's events turning meanwhile, user input kept for later) and the question asked again
// while the document is changed. False keeps the window open: the user cancelled, the save failed,
// or held work could not run within kCloseWaitsForHeldWorkMs.
bool MayCloseWindow(DocumentGuard& guard, platform::UiServices& ui, const std::function<bool()>& save,
                    hotkeys::HeldHotkeys& held);
