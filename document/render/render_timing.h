#pragma once
// The clock of the renderer: how frames turn into elapsed milliseconds, distances travelled,
// the picture an animation segment shows, and the part of a text the typing effect shows.
// Pure computations; every divisor is checked, so a zero from a file never divides.

#include "document/element_record.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Distance travelled after `elapsedFrames` frames of `frameMs` milliseconds each, moving
// `moveStep` pixels every `moveInterval` ms: trunc(t / moveInterval * moveStep). 0 in the
// first frame, and 0 when the interval is not positive.
int TravelledDistance(int elapsedFrames, int frameMs, int moveInterval, int moveStep);

// Position along one pass of a motion path of length `pathLength` after `distance` pixels,
// with `moveCount` passes (0 = endless): the remainder within the current pass, or the whole
// length once every pass is done.
int PathPosition(int distance, int pathLength, int moveCount);

// The picture an animation segment shows `elapsedFrames` frames after its first frame.
struct SegmentChoice {
    int Index = 0;   // 1-based picture number; 0 when the segment has no picture to show
    int Elapsed = 0; // elapsed milliseconds (truncated), the clock of the timed rotation
};

// `delays` are the pictures' delays in order; only the first `pictureLimit` of them take part
// (the player form passes the stored picture count; it never reaches past the list).
// `segmentDuration` is the stored length of one pass; a zero or negative one is not a period.
SegmentChoice ChooseSegmentPicture(int elapsedFrames, int frameMs, int segmentDuration,
                                   std::span<const int> delays, int pictureLimit);
// The same over a segment's pictures, read in place (no list of delays is made per frame).
SegmentChoice ChooseSegmentFrame(int elapsedFrames, int frameMs, int segmentDuration,
                                 std::span<const AnimationFrame> pictures, int pictureLimit);

// Timed rotation angle after `elapsedMs`: elapsed / interval * step, kept below 360 when it
// goes beyond. 0 when the interval is not positive.
float TimedRotationAngle(int elapsedMs, int rotationInterval, float rotationStep);

// The GBK text a typing-effect frame shows: the first `visibleChars` bytes (cut back to a
// whole character) followed by "_"; empty when nothing is visible yet.
std::string TypedText(std::string_view text, int visibleChars);

// Length in bytes of the longest prefix of at most `maxBytes` bytes that ends on a whole
// GBK character.
size_t WholeCharacterPrefix(std::string_view text, int64_t maxBytes);
