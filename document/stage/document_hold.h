#pragma once
// Holding the document still while work aside reads it. The save writes the draft text from
// every element on a thread of its own while the progress window turns the program's event loop;
// nothing that loop runs may change an element meanwhile. The drawing timer's render does (it
// moves elements along their motion paths), so a held document is not drawn: the drawing timer
// stops, a tick that comes anyway renders nothing, and drawing goes on where it was on once the
// hold ends. The hotkeys wait while any document is held (AnyHeld); user input is kept out by the
// progress window, which is modal.

#include "document/designer_state.h"

class DocumentHold {
public:
    explicit DocumentHold(DesignerState& state);
    ~DocumentHold();
    DocumentHold(const DocumentHold&) = delete;
    DocumentHold& operator=(const DocumentHold&) = delete;

    static bool Held(const DesignerState& state);
    static bool AnyHeld();

private:
    DesignerState& state_;
};
