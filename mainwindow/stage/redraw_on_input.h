#pragma once
// Every input the user gives any window of the program (the board's gestures, the panels, the
// menus and their keys, the tool windows) may change what the stage shows, often by editing
// element records in place, which leaves no other trace. So each such event asks the drawing
// timer for a redraw; with none of them (and no change the tick sees for itself) the stage is at
// rest and its timer's ticks render nothing. Queued calls are not input: Qt's own widgets and
// style animations post them all the time.

#include "document/designer_state.h"

#include <QEvent>
#include <QObject>

class RedrawOnInput : public QObject {
public:
    // Filters the events of the whole application from now on; the filter is removed again when
    // this object goes, which must be before `state`.
    explicit RedrawOnInput(DesignerState& state);
    ~RedrawOnInput() override;

    // Whether an event of this type may change the document or the view of it.
    static bool MayChangeTheStage(QEvent::Type type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DesignerState& state_;
};
