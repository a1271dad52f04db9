#pragma once
// GDI+ flat functions of image attributes (GpImageAttributes): the colour adjustments applied to
// images as they are drawn, one set per colour-adjust type. Colour profiles (ICM) have no meaning
// on this platform: switching one on returns NotImplemented.

#include "platform/gdiplus/gdiplus_types.h"

GpStatus GdipCreateImageAttributes(GpImageAttributes** imageattr);
GpStatus GdipCloneImageAttributes(const GpImageAttributes* imageattr, GpImageAttributes** cloneImageattr);
GpStatus GdipDisposeImageAttributes(GpImageAttributes* imageattr);
GpStatus GdipSetImageAttributesToIdentity(GpImageAttributes* imageattr, GpColorAdjustType type);
GpStatus GdipResetImageAttributes(GpImageAttributes* imageattr, GpColorAdjustType type);
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* imageattr, GpColorAdjustType type,
                                           BOOL enableFlag, const GpColorMatrix* colorMatrix,
                                           const GpColorMatrix* grayMatrix, GpColorMatrixFlags flags);
GpStatus GdipSetImageAttributesThreshold(GpImageAttributes* imageattr, GpColorAdjustType type,
                                         BOOL enableFlag, REAL threshold);
GpStatus GdipSetImageAttributesGamma(GpImageAttributes* imageattr, GpColorAdjustType type, BOOL enableFlag,
                                     REAL gamma);
GpStatus GdipSetImageAttributesNoOp(GpImageAttributes* imageattr, GpColorAdjustType type, BOOL enableFlag);
// Colours whose red, green and blue each lie between the low and the high key (inclusive) are
// drawn transparent.
GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* imageattr, GpColorAdjustType type,
                                         BOOL enableFlag, ARGB colorLow, ARGB colorHigh);
GpStatus GdipSetImageAttributesOutputChannel(GpImageAttributes* imageattr, GpColorAdjustType type,
                                             BOOL enableFlag, GpColorChannelFlags channelFlags);
GpStatus GdipSetImageAttributesOutputChannelColorProfile(GpImageAttributes* imageattr, GpColorAdjustType type,
                                                         BOOL enableFlag,
                                                         const char16_t* colorProfileFilename);
GpStatus GdipSetImageAttributesRemapTable(GpImageAttributes* imageattr, GpColorAdjustType type,
                                          BOOL enableFlag, UINT mapSize, const GpColorMap* map);
GpStatus GdipSetImageAttributesWrapMode(GpImageAttributes* imageattr, GpWrapMode wrap, ARGB argb, BOOL clamp);
GpStatus GdipGetImageAttributesAdjustedPalette(GpImageAttributes* imageattr, GpColorPalette* colorPalette,
                                               GpColorAdjustType colorAdjustType);
