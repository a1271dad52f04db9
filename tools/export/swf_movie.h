#pragma once
// Builds a compressed SWF movie ("CWS", version 8) in memory, frame by frame: a white
// background, each picture as a lossless bitmap (DefineBitsLossless2, premultiplied ARGB) in a
// rectangle shape of its size, placed at depth 1 in place of the picture before, then shown for
// a number of movie frames. An optional event sound starts in the first frame and is stopped
// after the last.

#include "tools/export/swf_sound.h"

#include <QImage>

#include <memory>
#include <string>

// The zlib level of the pictures' pixels.
inline constexpr int kSwfBitmapLevel = 6;

// A picture's pixels as a lossless bitmap holds them: premultiplied alpha, red, green, blue, row
// by row, zlib-compressed. Empty pixels: compression failed.
struct SwfBitmap {
    int Width = 0;
    int Height = 0;
    std::string Pixels;
};

// Safe to call for several pictures at once from several threads.
SwfBitmap MakeSwfBitmap(const QImage& picture);

class SwfMovieBuilder {
public:
    // The movie runs at `framesPerSecond` (1 to 255) on a width x height pixel stage and has
    // `frameCount` frames (at most 65535): the caller knows them before the first picture.
    SwfMovieBuilder(int framesPerSecond, int width, int height, int frameCount);
    ~SwfMovieBuilder();
    SwfMovieBuilder(const SwfMovieBuilder&) = delete;
    SwfMovieBuilder& operator=(const SwfMovieBuilder&) = delete;

    // Defines the sound and starts it; called before the first picture.
    void StartSound(const SwfSound& sound);
    // Shows the bitmap of a picture (at most 65535 pixels a side) at (x, y) of the stage for
    // `frames` movie frames (at least 1). At most 32767 pictures.
    void AddPicture(const SwfBitmap& bitmap, int x, int y, int frames);
    // Stops the sound, ends the movie and returns the whole file; empty when compression failed.
    std::string Finish();

    int FramesShown() const { return framesShown_; }

private:
    class Body;
    std::unique_ptr<Body> body_;
    int nextId_ = 1;
    int pictures_ = 0;
    int framesShown_ = 0;
    int soundId_ = 0;
    bool failed_ = false;
};

// The highest number of pictures and of frames a movie can hold.
inline constexpr int kSwfMaxPictures = 32767;
inline constexpr int kSwfMaxFrames = 65535;
