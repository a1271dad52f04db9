#pragma once
// The GIF writer's choices that follow the pictures: which frames keep the shared table, how
// strongly errors diffuse and which frames redraw still pixels; and how far a pixel may drift
// and stay, which only measuring sets.

#include "platform/gif/gif_writer.h"
#include "platform/gif/internal/frame_coding.h"

#include <QImage>

namespace platform::gif_internal {

// A shared table whose mean squared error per pixel is below this shows a picture exactly enough.
constexpr double kExactEnoughError = 2;

// Mean neighbour differences (per channel) between which dithering fades out.
constexpr double kSmoothRoughness = 3;
constexpr double kGrainyRoughness = 9;
// The table's error (root mean square, levels per channel) from which diffusion is at full
// strength: bands that far apart are plainly seen.
constexpr double kFullDiffusionError = 8;

// Mean squared error per pixel (sum over R, G, B) below which a frame keeps the shared table.
constexpr double kSharedTableMse = 12.0;

// How many frames after the first may draw still pixels again with colours of their own tables;
// each costs a table and the pixels it redraws, and a further one gains little.
constexpr int kRedrawingFrames = 4;
// A redrawing frame pays for its table and pixels only over the frames that go on showing what it
// brought closer: it needs at least this many frames from itself to the end.
constexpr int kRedrawPayback = 16;

// How well the colour tables suit the pictures, measured on the first frame, which the strength
// of diffusion follows.
struct FirstFrameFit {
    double sharedError = 0; // mean squared error per pixel (sum over R, G, B) of the shared table
    double usedError = 0;   // the same of the table the frame is shown with: the better one
    double roughness = 0;
};

FirstFrameFit MeasureFirstFrame(const QImage& first, const ColourTable* shared, bool mustShare);

// Every change is drawn unless a tolerance is set for measuring. Leaving grainy pixels undrawn
// while they drift within the shared table's error saved a grainy scene about 1 % of its bytes at
// the cost of about 1 dB, far dearer than the shared table's threshold trades bytes for fidelity;
// on smooth pictures a pixel left behind while its neighbours move shows as a blotch.
int UnchangedTolerance(const GifAnimationSettings& settings);

// Diffusion breaks up the bands between neighbouring table colours. Grainy pictures
// (photographs, noise) hide banding by themselves, and a table whose colours lie within a few
// levels of every pixel leaves bands too faint to see: there the diffused error only adds noise,
// which costs bytes and fidelity. Smooth pictures served coarsely get the full default strength.
int DitherStrengthFor(const FirstFrameFit& fit);

} // namespace platform::gif_internal
