#pragma once
// The keys held with a mouse event or a key, as the stage and timeline routines take them.

#include <Qt>

// 1 Ctrl, 2 Shift, 4 Alt, added.
int ModifierKeys(Qt::KeyboardModifiers modifiers);
