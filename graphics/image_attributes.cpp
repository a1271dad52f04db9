/*
 * Every GDI+ call here passes its status through Record, and each method returns whether that
 * status was success. Creating and cloning go through Adopt, which passes the new handle and its
 * status to AdoptCreated. Each adjustment is switched on by passing 1 with its values and switched
 * off by passing 0 with zeroed values or null pointers. Type turns a left-out colour-adjust type
 * into 0, and ToMatrix checks a matrix's size before GDI+ reads it.
 */
#include "graphics/image_attributes.h"

#include <cstring>

using graphics_detail::Record;

namespace {

// An unset type becomes 0. A given value is cast into GpColorAdjustType unchecked, so out-of-range
// numbers reach GDI+ as they are.
GpColorAdjustType Type(std::optional<int> type) {
    return GpColorAdjustType(type.value_or(0));
}

// Only exactly 25 values are copied, row by row, into the 5 by 5 matrix. For any other size it
// returns false and leaves out untouched, so GDI+ never reads a short vector.
bool ToMatrix(const std::vector<REAL>& values, GpColorMatrix& out) {
    if (values.size() != 25) {
        return false;
    }
    std::memcpy(out.m, values.data(), sizeof out.m);
    return true;
}

} // namespace

// The self-move check keeps the object from disposing the handle it is about to take. Disposing
// only when a handle is held means moving into an empty object records no status.
GdiplusImageAttributes& GdiplusImageAttributes::operator=(GdiplusImageAttributes&& other) noexcept {
    if (this != &other) {
        if (TypedHandle != nullptr) {
            DisposeImageAttributes();
        }
        TakeFrom(other);
    }
    return *this;
}

GdiplusImageAttributes::~GdiplusImageAttributes() {
    // Destroying an empty object calls nothing: the status of others' calls stays as it was.
    if (TypedHandle != nullptr) {
        DisposeImageAttributes();
    }
}

bool GdiplusImageAttributes::DisposeImageAttributes() {
    // The handle is cleared even when GDI+ reports failure. The destructor then sees null and does
    // not dispose the same handle again.
    const bool ok = Record(GdipDisposeImageAttributes(A()));
    SetNativeHandle(nullptr);
    return ok;
}

bool GdiplusImageAttributes::Adopt(GpStatus status, GpImageAttributes* made) {
    // The lambda gives AdoptCreated a way to dispose whatever A() holds when it calls it.
    return AdoptCreated(status, made, [this] { GdipDisposeImageAttributes(A()); });
}

bool GdiplusImageAttributes::CreateImageAttributes() {
    GpImageAttributes* made = nullptr;
    const GpStatus created = GdipCreateImageAttributes(&made);
    return Adopt(created, made);
}

bool GdiplusImageAttributes::CloneImageAttributes(GdiplusImageAttributes& target) const {
    GpImageAttributes* made = nullptr;
    const GpStatus created = GdipCloneImageAttributes(A(), &made);
    // The copy is adopted by target, not by this object, which stays unchanged.
    return target.Adopt(created, made);
}

bool GdiplusImageAttributes::SetImageAttributesToIdentity(int type) {
    return Record(GdipSetImageAttributesToIdentity(A(), GpColorAdjustType(type)));
}

bool GdiplusImageAttributes::ResetImageAttributes(std::optional<int> type) {
    return Record(GdipResetImageAttributes(A(), Type(type)));
}

bool GdiplusImageAttributes::SetImageAttributesThreshold(REAL threshold, std::optional<int> type) {
    // Threshold2 below passes 0 with a zero threshold to switch the threshold off for the same
    // type.
    return Record(GdipSetImageAttributesThreshold(A(), Type(type), 1, threshold));
}

bool GdiplusImageAttributes::SetImageAttributesThreshold2(std::optional<int> type) {
    return Record(GdipSetImageAttributesThreshold(A(), Type(type), 0, 0));
}

bool GdiplusImageAttributes::SetImageAttributesNoOp(std::optional<int> type) {
    return Record(GdipSetImageAttributesNoOp(A(), Type(type), 1));
}

bool GdiplusImageAttributes::SetImageAttributesNoOp2(std::optional<int> type) {
    return Record(GdipSetImageAttributesNoOp(A(), Type(type), 0));
}

bool GdiplusImageAttributes::SetImageAttributesGamma(REAL gamma, std::optional<int> type) {
    return Record(GdipSetImageAttributesGamma(A(), Type(type), 1, gamma));
}

bool GdiplusImageAttributes::SetImageAttributesGamma2(std::optional<int> type) {
    return Record(GdipSetImageAttributesGamma(A(), Type(type), 0, 0));
}

bool GdiplusImageAttributes::SetImageAttributesColorKeys(ARGB low, ARGB high, std::optional<int> type) {
    return Record(GdipSetImageAttributesColorKeys(A(), Type(type), 1, low, high));
}

bool GdiplusImageAttributes::SetImageAttributesColorKeys2(std::optional<int> type) {
    return Record(GdipSetImageAttributesColorKeys(A(), Type(type), 0, 0, 0));
}

bool GdiplusImageAttributes::SetImageAttributesOutputChannel(int channel, std::optional<int> type) {
    return Record(GdipSetImageAttributesOutputChannel(A(), Type(type), 1, GpColorChannelFlags(channel)));
}

bool GdiplusImageAttributes::SetImageAttributesOutputChannel2(std::optional<int> type) {
    // Switching the output channel off still needs a channel argument, so ColorChannelFlagsC is
    // passed.
    return Record(GdipSetImageAttributesOutputChannel(A(), Type(type), 0, ColorChannelFlagsC));
}

bool GdiplusImageAttributes::SetImageAttributesOutputChannelColorProfile(const std::string& profileName,
                                                                         std::optional<int> type) {
    // WideText converts the name for GDI+. As a local, it outlives the call that reads
    // name.data().
    const graphics_detail::WideText name(profileName);
    return Record(GdipSetImageAttributesOutputChannelColorProfile(A(), Type(type), 1, name.data()));
}

bool GdiplusImageAttributes::SetImageAttributesOutputChannelColorProfile2(std::optional<int> type) {
    return Record(GdipSetImageAttributesOutputChannelColorProfile(A(), Type(type), 0, u""));
}

bool GdiplusImageAttributes::SetImageAttributesRemapTable(const std::vector<ColorMap>& map,
                                                          std::optional<int> type) {
    // An empty map passes a count of 0 together with whatever map.data() gives for an empty
    // vector.
    return Record(GdipSetImageAttributesRemapTable(A(), Type(type), 1, UINT(map.size()), map.data()));
}

bool GdiplusImageAttributes::SetImageAttributesRemapTable2(std::optional<int> type) {
    return Record(GdipSetImageAttributesRemapTable(A(), Type(type), 0, 0, nullptr));
}

bool GdiplusImageAttributes::SetImageAttributesWrapMode(int wrap, std::optional<ARGB> colour) {
    // A left-out colour is 0, with every channel zero. The last argument is always 0 here.
    return Record(GdipSetImageAttributesWrapMode(A(), GpWrapMode(wrap), colour.value_or(0), 0));
}

bool GdiplusImageAttributes::GetImageAttributesAdjustedPalette(ColorPalette& palette, int type) {
    // Only one entry is exchanged with GDI+. Count becomes 1 when the record has any entries and 0
    // otherwise. For example, a record with Count 16 is sent with Count 1, and only Entry is
    // adjusted. On failure the record is left as it was.
    GpColorPalette native{UINT(palette.Flags), UINT(palette.Count > 0 ? 1 : 0), {palette.Entry}};
    const bool ok = Record(GdipGetImageAttributesAdjustedPalette(A(), &native, GpColorAdjustType(type)));
    if (ok) {
        palette.Entry = native.Entries[0];
    }
    return ok;
}

bool GdiplusImageAttributes::SetImageAttributesColorMatrix(const std::vector<REAL>& colourMatrix,
                                                           const std::vector<REAL>& greyMatrix,
                                                           std::optional<int> flags,
                                                           std::optional<int> type) {
    GpColorMatrix colour{}, grey{};
    // A 24-float colour matrix, or a non-empty grey matrix of 26 floats, fails here with
    // InvalidParameter recorded. An empty grey matrix skips the check.
    if (!ToMatrix(colourMatrix, colour) || (!greyMatrix.empty() && !ToMatrix(greyMatrix, grey))) {
        return Record(InvalidParameter); // a matrix is 25 floats; a shorter one would be read past its end
    }
    // The grey matrix is passed only when given, and flags default to 0.
    return Record(GdipSetImageAttributesColorMatrix(A(), Type(type), 1, &colour,
                                                    greyMatrix.empty() ? nullptr : &grey,
                                                    GpColorMatrixFlags(flags.value_or(0))));
}

bool GdiplusImageAttributes::SetImageAttributesColorMatrix2(const ColorMatrix& colourSource,
                                                            const std::optional<ColorMatrix>& greySource,
                                                            std::optional<int> flags,
                                                            std::optional<int> type) {
    // The records are copied into vectors so the size check in SetImageAttributesColorMatrix
    // applies to them as well. A record that does not give 25 values is rejected there.
    const std::vector<REAL> colour(colourSource.begin(), colourSource.end());
    const std::vector<REAL> grey =
        greySource ? std::vector<REAL>(greySource->begin(), greySource->end()) : std::vector<REAL>();
    return SetImageAttributesColorMatrix(colour, grey, flags, type);
}

bool GdiplusImageAttributes::SetImageAttributesColorMatrix3(std::optional<int> type) {
    // Both matrices are null and the flags are the default, because 0 switches the colour matrix
    // off.
    return Record(
        GdipSetImageAttributesColorMatrix(A(), Type(type), 0, nullptr, nullptr, ColorMatrixFlagsDefault));
}
