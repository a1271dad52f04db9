#pragma once
// A composed GIF frame made ready for a picture element on the thread that composed it: packed as
// the PNG bytes a draft saves, and kept as the bitmap those bytes decode to, without decoding
// them. The window's thread then only moves both into the element.

#include "document/elements/element_slots.h"

#include <QImage>

#include <functional>
#include <string>

// Packs `composed` (ARGB32) as PNG and makes it the element's bitmap, taking its pixels as they
// are. `goOn` is asked before each block the PNG writer hands over: a false answer ends the
// packing at once (a large frame takes seconds to pack), and nothing is given (empty bytes and
// bitmap), as when the packing fails.
ElementPicture PackComposedFrame(QImage composed, const std::function<bool()>& goOn = {});

// The same PNG bytes alone.
std::string PackedFrameBytes(const QImage& composed, const std::function<bool()>& goOn = {});
