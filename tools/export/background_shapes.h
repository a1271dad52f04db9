#pragma once
// The list 组合框1 "背景图形：" of the export window: "无", then one item per element, its name, a
// blank and its identifier. The element chosen there is left out of a transparent GIF's pictures
// from frame 2 on, so that it is stored once as the background.

#include "document/designer_state.h"

#include <QString>
#include <QStringList>

// Brings the list up to date before it drops down: an item whose element has been released is
// deleted, a live element without an item gets one at the end. Items are matched by the exact
// identifier after their last blank (element 1 never takes the item of element 12). Item 0
// ("无") stays as it is; an empty list gets it.
void FillBackgroundShapeList(const DesignerState& state, QStringList& items);

// The identifier an item names: the number after its last blank; 0 for "无" or no number.
int BackgroundShapeId(const QString& item);
