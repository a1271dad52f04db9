#pragma once
// The whole GDI+ flat API of this platform.

#include "platform/gdiplus/flat_attributes.h"
#include "platform/gdiplus/flat_effect.h"
#include "platform/gdiplus/flat_encoder.h"
#include "platform/gdiplus/flat_font.h"
#include "platform/gdiplus/flat_graphics.h"
#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/flat_matrix.h"
#include "platform/gdiplus/flat_path.h"
#include "platform/gdiplus/flat_pen_brush.h"
#include "platform/gdiplus/flat_region.h"
#include "platform/gdiplus/flat_startup.h"
#include "platform/gdiplus/flat_text.h"
#include "platform/gdiplus/gdiplus_types.h"
