/*
 * Implements the image-attribute handle functions. Each setter checks the arguments it can check
 * without the object, then resolves the handle through the registry and edits one per-type
 * adjustment set, or the wrap settings. Every successful edit bumps the object's generation
 * counter, and a refused edit leaves it unchanged. Because of this order, a bad argument together
 * with a bad handle still returns InvalidParameter. The adjusted-palette query uses the default
 * set when the requested type's set reports no adjustment.
 */
#include "platform/gdiplus/flat_attributes.h"

#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/surface_painter.h"

#include <cmath>

using namespace platform::gdiplus;

namespace {

// The range is half-open, so ColorAdjustTypeCount itself is refused.
bool ValidType(int type) {
    return type >= ColorAdjustTypeDefault && type < ColorAdjustTypeCount;
}

// Runs a change on the adjustments of one type and marks the attributes changed.
template <class F> GpStatus Change(GpImageAttributes* handle, GpColorAdjustType type, F&& f) {
    // The lambda returns a status, and the generation moves only when that status is Ok, so a
    // refused change is never counted as a change.
    GpImageAttributes* a = Find<GpImageAttributes>(handle);
    if (a == nullptr || !ValidType(type)) {
        return InvalidParameter;
    }
    const GpStatus s = f(a->adjust[size_t(type)]);
    if (s == Ok) {
        ++a->generation;
    }
    return s;
}

} // namespace

GpStatus GdipCreateImageAttributes(GpImageAttributes** imageattr) {
    if (imageattr == nullptr) {
        return InvalidParameter;
    }
    *imageattr = Register(std::make_unique<GpImageAttributes>());
    return Ok;
}

GpStatus GdipCloneImageAttributes(const GpImageAttributes* imageattr, GpImageAttributes** cloneImageattr) {
    GpImageAttributes* a = Find<GpImageAttributes>(imageattr);
    if (a == nullptr || cloneImageattr == nullptr) {
        return InvalidParameter;
    }
    // The copy takes every setting and the generation of the original but starts with an empty
    // cache, so nothing cached for the original carries over.
    auto copy = std::make_unique<GpImageAttributes>(*a);
    copy->cache = {};
    *cloneImageattr = Register(std::move(copy));
    return Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* imageattr) {
    // Any failure reported by Unregister, as for an unknown handle, gives InvalidParameter.
    return Unregister<GpImageAttributes>(imageattr) ? Ok : InvalidParameter;
}

GpStatus GdipSetImageAttributesToIdentity(GpImageAttributes* imageattr, GpColorAdjustType type) {
    // Only the colour and gray matrices are switched off; the threshold, gamma, keys, remap and
    // other settings of the type stay as they are.
    return Change(imageattr, type, [](GpImageAdjust& a) {
        a.hasColorMatrix = false;
        a.hasGrayMatrix = false;
        return Ok;
    });
}

GpStatus GdipResetImageAttributes(GpImageAttributes* imageattr, GpColorAdjustType type) {
    // Unlike ToIdentity, this returns every setting of the type to a default-constructed
    // GpImageAdjust.
    return Change(imageattr, type, [](GpImageAdjust& a) {
        a = GpImageAdjust();
        return Ok;
    });
}

GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* imageattr, GpColorAdjustType type,
                                           BOOL enableFlag, const GpColorMatrix* colorMatrix,
                                           const GpColorMatrix* grayMatrix, GpColorMatrixFlags flags) {
    // AltGray needs a gray matrix. With enableFlag false, the pointers and flags are not examined
    // at all.
    if (enableFlag &&
        (colorMatrix == nullptr || flags < ColorMatrixFlagsDefault || flags > ColorMatrixFlagsAltGray ||
         (flags == ColorMatrixFlagsAltGray && grayMatrix == nullptr))) {
        return InvalidParameter;
    }
    return Change(imageattr, type, [&](GpImageAdjust& a) {
        a.hasColorMatrix = enableFlag != 0;
        // A gray matrix is stored whenever one is passed, even when the flags do not ask for
        // AltGray. Disabling clears both switches but keeps the old matrices and flags.
        a.hasGrayMatrix = enableFlag && grayMatrix != nullptr;
        if (enableFlag) {
            a.colorMatrix = *colorMatrix;
            if (grayMatrix != nullptr) {
                a.grayMatrix = *grayMatrix;
            }
            a.matrixFlags = flags;
        }
        return Ok;
    });
}

GpStatus GdipSetImageAttributesThreshold(GpImageAttributes* imageattr, GpColorAdjustType type,
                                         BOOL enableFlag, REAL threshold) {
    // The range check applies only when enabling; a disabled threshold is stored as given.
    if (enableFlag && (threshold < 0 || threshold > 1)) {
        return InvalidParameter;
    }
    return Change(imageattr, type, [&](GpImageAdjust& a) {
        a.hasThreshold = enableFlag != 0;
        a.threshold = threshold;
        return Ok;
    });
}

GpStatus GdipSetImageAttributesGamma(GpImageAttributes* imageattr, GpColorAdjustType type, BOOL enableFlag,
                                     REAL gamma) {
    // When enabling, zero, negative and infinite gammas are refused. Disabling stores 1 whatever
    // value was passed.
    if (enableFlag && !(gamma > 0 && std::isfinite(gamma))) {
        return InvalidParameter;
    }
    return Change(imageattr, type, [&](GpImageAdjust& a) {
        a.hasGamma = enableFlag != 0;
        a.gamma = enableFlag ? gamma : 1;
        return Ok;
    });
}

GpStatus GdipSetImageAttributesNoOp(GpImageAttributes* imageattr, GpColorAdjustType type, BOOL enableFlag) {
    return Change(imageattr, type, [&](GpImageAdjust& a) {
        a.noOp = enableFlag != 0;
        return Ok;
    });
}

GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* imageattr, GpColorAdjustType type,
                                         BOOL enableFlag, ARGB colorLow, ARGB colorHigh) {
    // No order between the low and high key is checked, and both keys are stored even when
    // disabling.
    return Change(imageattr, type, [&](GpImageAdjust& a) {
        a.hasColorKey = enableFlag != 0;
        a.keyLow = colorLow;
        a.keyHigh = colorHigh;
        return Ok;
    });
}

GpStatus GdipSetImageAttributesOutputChannel(GpImageAttributes* imageattr, GpColorAdjustType type,
                                             BOOL enableFlag, GpColorChannelFlags channelFlags) {
    // When enabling, the channel must lie from C to K inclusive.
    if (enableFlag && (channelFlags < ColorChannelFlagsC || channelFlags > ColorChannelFlagsK)) {
        return InvalidParameter;
    }
    return Change(imageattr, type, [&](GpImageAdjust& a) {
        a.hasOutputChannel = enableFlag != 0;
        a.channel = channelFlags;
        return Ok;
    });
}

GpStatus GdipSetImageAttributesOutputChannelColorProfile(GpImageAttributes* imageattr, GpColorAdjustType type,
                                                         BOOL enableFlag, const char16_t*) {
    // A profile is never switched on: a known handle gives NotImplemented without touching the
    // attributes or their generation. Switching a profile off clears any stored profile.
    if (enableFlag) {
        return Find<GpImageAttributes>(imageattr) ? NotImplemented : InvalidParameter;
    }
    return Change(imageattr, type, [](GpImageAdjust& a) {
        a.hasProfile = false;
        a.profile.clear();
        return Ok;
    });
}

GpStatus GdipSetImageAttributesRemapTable(GpImageAttributes* imageattr, GpColorAdjustType type,
                                          BOOL enableFlag, UINT mapSize, const GpColorMap* map) {
    // An enabled table needs at least one entry. Its mapSize entries are copied, so the caller's
    // array need not outlive the call.
    if (enableFlag && (map == nullptr || mapSize == 0)) {
        return InvalidParameter;
    }
    return Change(imageattr, type, [&](GpImageAdjust& a) {
        a.hasRemap = enableFlag != 0;
        if (enableFlag) {
            a.remap.assign(map, map + mapSize);
        } else {
            a.remap.clear();
        }
        return Ok;
    });
}

GpStatus GdipSetImageAttributesWrapMode(GpImageAttributes* imageattr, GpWrapMode wrap, ARGB argb,
                                        BOOL clamp) {
    // Wrap settings belong to the whole object rather than to one adjust type, but they still bump
    // the generation like the per-type setters.
    GpImageAttributes* a = Find<GpImageAttributes>(imageattr);
    if (a == nullptr || wrap < WrapModeTile || wrap > WrapModeClamp) {
        return InvalidParameter;
    }
    a->wrap = wrap;
    a->wrapColor = argb;
    a->clamp = clamp != 0;
    ++a->generation;
    return Ok;
}

GpStatus GdipGetImageAttributesAdjustedPalette(GpImageAttributes* imageattr, GpColorPalette* colorPalette,
                                               GpColorAdjustType colorAdjustType) {
    GpImageAttributes* a = Find<GpImageAttributes>(imageattr);
    // The palette must have entries, and the type must be a concrete one: ColorAdjustTypeDefault
    // is refused here although the setters accept it.
    if (a == nullptr || colorPalette == nullptr || colorPalette->Count == 0 ||
        colorAdjustType < ColorAdjustTypeBitmap || colorAdjustType >= ColorAdjustTypeCount) {
        return InvalidParameter;
    }
    // If the requested type's set reports no adjustment, the default set is used; for example, a
    // Brush query on attributes that only have Default adjustments gets those.
    const GpImageAdjust& adjust = a->adjust[size_t(colorAdjustType)].Any()
                                      ? a->adjust[size_t(colorAdjustType)]
                                      : a->adjust[ColorAdjustTypeDefault];
    // The caller's entries are rewritten in place, Count of them.
    AdjustColors(adjust, reinterpret_cast<QRgb*>(colorPalette->Entries), colorPalette->Count);
    return Ok;
}
