#pragma once
// Handing pictures to another program's window on X11: finding a running program's top-level
// window by the file name in its command line (a Windows program under a compatibility layer
// shows its .exe there), bringing a window to the front, and pressing a key combination for
// the focused window through the XTEST extension. Outside X11 each reports failure.

#include "platform/x11/screen_capture.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace platform {

// The process ids whose command line holds an argument with the file name `exeName` (after its
// last "/" or "\"), compared without regard to case, in ascending order.
std::vector<int64_t> FindProcessesByFileName(const QString& exeName);

// Whether one command line (arguments separated by NUL bytes, as /proc/<pid>/cmdline holds it)
// names `exeName` as above.
bool CommandLineNames(const QByteArray& commandLine, const QString& exeName);

// A mapped top-level window of the first process (lowest id) whose command line names `exeName`,
// found by the window's _NET_WM_PID; 0 when there is none.
NativeWindow FindProcessWindow(const QString& exeName);

// Brings the window to the front and gives it the keyboard focus; false when it is not there.
bool RaiseWindow(NativeWindow window);

// Presses the keys (X keysyms) one after another and releases them in reverse order, as typed
// by the user; the focused window receives them. False when XTEST is not available or a key
// has no key code.
bool PressKeyCombination(const std::vector<uint32_t>& keysyms);

// The keysyms of Ctrl+V.
inline const std::vector<uint32_t> kCtrlV = {0xFFE3u /* Control_L */, 0x0076u /* v */};

} // namespace platform
