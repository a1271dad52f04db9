/*
 * Keeps the picker's item texts in step with the document and turns a chosen item back into an
 * element. Each item ends in its element's id. FindElementById maps that id to an element number,
 * and only elements the state reports as live count.
 */
#include "mainwindow/panels/element_picker.h"

#include "document/elements/element_slots.h"
#include "mainwindow/timeline_panel.h"
#include "platform/text/gbk.h"

#include <map>

namespace {

QString ItemOf(const ElementRecord& e) {
    return platform::GbkToQString(e.Name) + QLatin1Char(' ') + QString::number(e.Id);
}

// The number of the element in use that carries `id`, or 0.
int LiveElementOfId(const DesignerState& state, int id) {
    int low = 0;
    const int n = FindElementById(state, id, low);
    return state.IsLiveElement(n) ? n : 0;
}

} // namespace

int PickerItemId(const QString& item) {
    const qsizetype blank = item.lastIndexOf(QLatin1Char(' '));
    bool ok = false;
    const int id = item.mid(blank + 1).toInt(&ok);
    // "Ball 12" gives 12. "Ball" has no blank and gives 0, as do "Ball x" and "Ball 0".
    return blank >= 0 && ok ? id : 0;
}

void UpdatePickerItems(const DesignerState& state, QStringList& items) {
    QStringList kept;
    // Keyed by element number. It keeps a second item with the same id from also staying, and it
    // tells the second pass which elements already have an item.
    std::map<int, bool> listed;
    for (const QString& item : items) {
        const int n = LiveElementOfId(state, PickerItemId(item));
        if (n > 0 && !listed[n]) {
            listed[n] = true;
            kept.push_back(ItemOf(state.Element(n)));
        }
    }
    // Element numbers run from 1 to the list's size.
    for (int n = 1; n <= static_cast<int>(state.ElementList.size()); ++n) {
        if (state.IsLiveElement(n) && !listed[n]) {
            kept.push_back(ItemOf(state.Element(n)));
        }
    }
    items = kept;
}

int PickElement(DesignerState& state, const QString& item) {
    if (state.CurrentTool != kSelectTool) {
        return 0;
    }
    const int n = LiveElementOfId(state, PickerItemId(item));
    if (n <= 0) {
        return 0;
    }
    // The selection is replaced, not extended. The marked frames then run from the element's first
    // display frame to its last.
    state.SelectionList.assign(1, n);
    MarkFrameRange(state, state.Element(n).FirstFrame, state.Element(n).LastFrame);
    return n;
}
