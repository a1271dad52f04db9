#pragma once
// Key names as hotkey combinations are written ("CTRL+F10", "Alt+回车键", "Ctrl+!") and their
// virtual-key codes, both ways, through one key-name table. Names match ignoring letter case.

#include "platform/hotkeys/key_state_source.h"

#include <QString>

namespace hotkeys {

// The key-name table: entries ",<name> <code>" with the whole text ending in ","; a code written
// with a leading "s" is a key typed with Shift.
const QString& KeyNameTable();

// What KeyNameToCode may do to CapsLock so that a letter comes out in the case it was named in:
// the program-wide record of what it did (0 untouched, 1 switched off, 2 switched on) and the
// keyboard it switches.
struct CapsLockControl {
    KeyStateSource& Keys;
    short& CapsLockState;
};

// Forward (reverse false): the virtual-key code of a key name, 0 when the name is unknown. Letters
// give their upper-case code with the description "大写" or "小写", shifted keys "上档"; an unknown
// name leaves the description alone. With `capsLock`, a letter switches CapsLock to its case.
// Reverse: `name` is a decimal code; the result is 1 and the description the key's name (the first
// name the table gives it; a letter or digit itself), or 0 when the code has no unshifted name.
int KeyNameToCode(const QString& name, bool reverse = false, QString* description = nullptr,
                  const CapsLockControl* capsLock = nullptr);

// Sends `key`: action 0 presses and releases it (waiting `delay` ms in between when not 0),
// 1 only presses it, 2 only releases it.
void ToggleCapsLock(KeyStateSource& keys, int key, int action, int delay = 0);

} // namespace hotkeys
