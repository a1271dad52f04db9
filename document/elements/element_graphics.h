#pragma once
// The graphics objects an element record owns: loading its pictures, setting up the picture
// attributes, and releasing them when the slot is released.

#include "document/element_record.h"

// Loads Image and Bitmap of a picture element from its PictureBytes.
void LoadElementPicture(ElementRecord& record);

// Loads Image and Bitmap of a segment picture from its PictureBytes.
void LoadFramePicture(AnimationFrame& frame);

// The same with the picture decoded already (its PictureBytes decoded through the door): the
// bitmap is taken as it is and the image made a clone of it, sharing its pixels.
void TakeElementPicture(ElementRecord& record, GdiplusBitmap&& bitmap);
void TakeFramePicture(AnimationFrame& frame, GdiplusBitmap&& bitmap);

// Makes the native image attributes of a picture, sets ColourMatrix on them and, when
// TransparentColour is above -1, the colour key (low and high key both that colour). A matrix
// that was never set (all zero) starts as the one for AppliedTransparency. Returns false when a
// step failed; AppliedTransparency then names no opacity, so the next drawing sets it again.
bool ApplyPictureAttributes(ElementRecord& record);

// The attributes of a picture or segment read from a file, where neither the matrix nor the
// applied opacity is stored: the opacity of `transparency` percent and the colour key.
bool BuildPictureAttributes(ElementRecord& record, int transparency);

// AppliedTransparency of a picture whose attributes hold no opacity (never a state's value).
inline constexpr int kNoAppliedTransparency = -1;

// Disposes the pictures, picture attributes and text objects a record holds by kind.
void ReleaseElementGraphics(ElementRecord& record);

// The drawing objects of a pasted copy, made anew from the source's: pictures loaded from the
// copy's own bytes with fresh picture attributes (colour matrix and colour key), for texts the
// font family by name, the font and the text brush, for shapes the pen (colour, width, unit,
// dash style) and, with a fill or an arrow head, the plain brush.
void CopyElementGraphics(ElementRecord& source, ElementRecord& copy);
