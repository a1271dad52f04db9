#pragma once
// The element picker 组合框_物体 of the property panel: one item "Name Id" per element in use,
// brought up to date each time the list drops down; choosing an item selects its element.

#include "document/designer_state.h"

#include <QString>
#include <QStringList>

// The picker's items brought up to date: items of elements released or gone are dropped, the
// others show their element's current name, and every element in use without an item gets one
// at the end. Items are matched by their exact id, the text after the last blank.
void UpdatePickerItems(const DesignerState& state, QStringList& items);

// The id an item names (the text after its last blank), 0 when none.
int PickerItemId(const QString& item);

// Choosing an item, with the select tool active (CurrentTool 20): its element becomes the only
// selected one and its frames are marked on the timeline. Returns the element number, or 0 when
// nothing happened (another tool, an id of no element in use).
int PickElement(DesignerState& state, const QString& item);

// The select tool's number in CurrentTool.
inline constexpr int kSelectTool = 20;
