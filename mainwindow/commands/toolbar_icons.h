#pragma once
// The toolbar's buttons show the desktop icon theme's pictures, with their captions as tooltips;
// a button whose icon the theme lacks shows its caption instead.

class QAction;
class QToolBar;

// Looks `iconName` (a freedesktop icon name) up in the current icon theme for the button of
// `action` in `toolbar`: an icon-only button when the theme has it, a text button otherwise. The
// action's text becomes its tooltip either way.
void ShowToolbarIcon(QToolBar& toolbar, QAction& action, const char* iconName);
