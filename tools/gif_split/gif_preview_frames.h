#pragma once
// The split window's playing preview, made aside: each frame of the opened animation is composed
// and reduced to the preview's size on a thread of its own, and the window's thread only sets the
// small picture it is handed. A large GIF would otherwise hold the window for every frame it
// shows. One frame is asked for at a time; opening another animation drops what was under way.

#include "platform/gif/gif_reader.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>

class QObject;

namespace gifsplit {

struct PreviewFrame {
    QImage Picture;   // the frame as shown, fitted into the preview's box (never enlarged)
    size_t Index = 0; // of the animation's frames
    int Delay = 0;    // hundredths of a second, as the file gives it
};

// The next frame `compositor` composes of `animation` (made anew at the start and after the last
// frame, so that it plays from the first again), fitted into `box`; a null picture when the stop
// was asked first.
PreviewFrame ComposePreviewFrame(std::unique_ptr<platform::GifCompositor>& compositor,
                                 const platform::GifAnimation& animation, QSize box,
                                 const std::stop_token& stop = {});

class PreviewFrames {
public:
    using Show = std::function<void(PreviewFrame&&)>;
    // `show` hears of each frame asked for, in the thread of `context` (the window's).
    PreviewFrames(QObject* context, Show show);
    ~PreviewFrames();
    PreviewFrames(const PreviewFrames&) = delete;
    PreviewFrames& operator=(const PreviewFrames&) = delete;

    // Plays `animation` from its first frame, fitted into `box`; what was under way is dropped.
    void Open(std::shared_ptr<const platform::GifAnimation> animation, QSize box);
    // Makes the next frame aside (the first after the last). Nothing while one is under way.
    void RequestNext();
    // Stops what is under way; nothing more is shown of the animation.
    void Drop();
    // A frame is being made whose result will be shown.
    bool Making() const;

private:
    struct Shared;
    struct Player;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Player> player_;
    std::stop_source current_;
};

} // namespace gifsplit
