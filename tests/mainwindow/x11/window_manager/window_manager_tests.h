#pragma once
// What the tests of the window-manager display share with its main().

#include <QSize>

#include <string>

// The display's screen: the small screen the designer's users have.
inline constexpr QSize kWindowManagerScreen{1024, 600};

// Why there is no display with a window manager ("" when there is one); each test skips then.
const std::string& WindowManagerMissing();
