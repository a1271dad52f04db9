#pragma once
// Image attributes: colour adjustments applied to pictures as they are drawn. Each adjustment has a
// pair of methods: the first switches it on with its values, the one ending in "2" switches it
// off. The colour-adjust type (0 default, 1 bitmap, 2 brush, 3 pen, 4 text) is 0 when left out.

#include "graphics/gdiplus_base.h"

class GdiplusImageAttributes : public GdiplusBase {
public:
    GdiplusImageAttributes() = default;
    GdiplusImageAttributes(GdiplusImageAttributes&& other) noexcept : GdiplusBase(std::move(other)) {}
    GdiplusImageAttributes& operator=(GdiplusImageAttributes&& other) noexcept;
    ~GdiplusImageAttributes() override;

    // No empty test: on an empty object GDI+ answers InvalidParameter, which is recorded.
    bool DisposeImageAttributes();
    bool CreateImageAttributes();
    bool CloneImageAttributes(GdiplusImageAttributes& target) const;
    bool SetImageAttributesToIdentity(int type);
    bool ResetImageAttributes(std::optional<int> type = {});
    bool SetImageAttributesThreshold(REAL threshold, std::optional<int> type = {});
    bool SetImageAttributesThreshold2(std::optional<int> type = {});
    bool SetImageAttributesNoOp(std::optional<int> type = {});
    bool SetImageAttributesNoOp2(std::optional<int> type = {});
    bool SetImageAttributesGamma(REAL gamma, std::optional<int> type = {});
    bool SetImageAttributesGamma2(std::optional<int> type = {});
    // Colours between low and high (inclusive, per channel) are drawn transparent.
    bool SetImageAttributesColorKeys(ARGB low, ARGB high, std::optional<int> type = {});
    bool SetImageAttributesColorKeys2(std::optional<int> type = {});
    bool SetImageAttributesOutputChannel(int channel, std::optional<int> type = {});
    bool SetImageAttributesOutputChannel2(std::optional<int> type = {});
    bool SetImageAttributesOutputChannelColorProfile(const std::string& profileName,
                                                     std::optional<int> type = {});
    bool SetImageAttributesOutputChannelColorProfile2(std::optional<int> type = {});
    bool SetImageAttributesRemapTable(const std::vector<ColorMap>& map, std::optional<int> type = {});
    bool SetImageAttributesRemapTable2(std::optional<int> type = {});
    bool SetImageAttributesWrapMode(int wrap, std::optional<ARGB> colour = {});
    bool GetImageAttributesAdjustedPalette(ColorPalette& palette, int type);
    // Matrices of 25 floats row by row; an empty grey matrix means none.
    bool SetImageAttributesColorMatrix(const std::vector<REAL>& colourMatrix,
                                       const std::vector<REAL>& greyMatrix = {},
                                       std::optional<int> flags = {}, std::optional<int> type = {});
    // As SetImageAttributesColorMatrix with the matrices as records.
    bool SetImageAttributesColorMatrix2(const ColorMatrix& colourSource,
                                        const std::optional<ColorMatrix>& greySource = {},
                                        std::optional<int> flags = {}, std::optional<int> type = {});
    bool SetImageAttributesColorMatrix3(std::optional<int> type = {});

private:
    GpImageAttributes* A() const { return static_cast<GpImageAttributes*>(TypedHandle); }
    bool Adopt(GpStatus status, GpImageAttributes* made);
};
