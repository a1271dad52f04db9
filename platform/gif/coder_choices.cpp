/*
 * Derives encoder choices from the first frame and the settings. MeasureFirstFrame records how
 * well a shared table or the frame's own table fits the frame. DitherStrengthFor turns that fit
 * and the frame's roughness into a strength, and UnchangedTolerance clamps the settings' tolerance
 * at 0.
 */
#include "platform/gif/internal/coder_choices.h"

#include "platform/gif/colour_quantiser.h"
#include "platform/gif/internal/canvas_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::gif_internal {

FirstFrameFit MeasureFirstFrame(const QImage& first, const ColourTable* shared, bool mustShare) {
    FirstFrameFit fit;
    fit.roughness = Roughness(first);
    const QImage argb = Argb(first);
    const size_t count = size_t(argb.width()) * argb.height();
    // An empty picture, or one with padded rows, is not measured: only roughness is set and both
    // errors stay 0.
    if (count == 0 || argb.bytesPerLine() != qsizetype(argb.width()) * 4)
        return fit;
    const auto* pixels = reinterpret_cast<const uint32_t*>(argb.constBits());
    fit.sharedError = shared ? PaletteError(pixels, count, nullptr, shared->visible) / double(count) : 0;
    fit.usedError = fit.sharedError;
    // Frames whose colours the shared table serves badly get tables of their own (a moving
    // colour field spreads the animation's colours far wider than any one frame's).
    if (!mustShare && (!shared || fit.sharedError >= kExactEnoughError)) {
        const std::vector<PaletteColour> own = BuildPalette(pixels, count, nullptr, 255);
        const double ownError = PaletteError(pixels, count, nullptr, own) / double(count);
        // With a shared table the lower of the two errors is kept, so usedError never exceeds
        // sharedError.
        fit.usedError = shared ? std::min(fit.sharedError, ownError) : ownError;
    }
    return fit;
}

int UnchangedTolerance(const GifAnimationSettings& settings) {
    return settings.unchangedTolerance >= 0 ? int(settings.unchangedTolerance) : 0;
}

int DitherStrengthFor(const FirstFrameFit& fit) {
    double grain = 1;
    if (fit.roughness >= kGrainyRoughness)
        grain = 0;
    else if (fit.roughness > kSmoothRoughness)
        grain = (kGrainyRoughness - fit.roughness) / (kGrainyRoughness - kSmoothRoughness);
    // Example: roughness halfway between the smooth and grainy limits gives grain 0.5. With
    // coarseness at its cap of 1, the strength is then half the default, rounded to the nearest
    // whole number.
    const double levels = std::sqrt(fit.usedError / 3);
    const double coarseness = std::min(1.0, levels / kFullDiffusionError);
    return int(kDefaultDitherStrength * grain * coarseness + 0.5);
}

} // namespace platform::gif_internal
