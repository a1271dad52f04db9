#include "tools/gif_split/gif_preview_frames.h"

#include "platform/progress/work_progress.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <thread>
#include <utility>

namespace gifsplit {

PreviewFrame ComposePreviewFrame(std::unique_ptr<platform::GifCompositor>& compositor,
                                 const platform::GifAnimation& animation, QSize box,
                                 const std::stop_token& stop) {
    PreviewFrame frame;
    if (animation.frames.empty() || stop.stop_requested())
        return frame;
    if (!compositor || compositor->AtEnd())
        compositor =
            std::make_unique<platform::GifCompositor>(animation, platform::GifClearColour(animation));
    frame.Index = compositor->NextIndex();
    frame.Delay = animation.frames[frame.Index].delay;
    const QImage shown = compositor->Next(stop);
    if (shown.isNull() || stop.stop_requested()) {
        // Stopped part-way through the frame: the next one asked starts from the first again.
        compositor.reset();
        return frame;
    }
    const QSize fitted = shown.size().boundedTo(box.expandedTo(QSize(1, 1)));
    if (shown.width() > fitted.width() || shown.height() > fitted.height()) {
        frame.Picture = shown.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        // Its own copy: the compositor's screen changes with the next frame.
        frame.Picture = shown.copy();
    }
    return frame;
}

// What the frames of one opened animation are made from; only one frame is made at a time.
struct PreviewFrames::Player {
    Player(std::shared_ptr<const platform::GifAnimation> shown, QSize fit)
        : animation(std::move(shown)), box(fit) {}
    std::mutex lock;
    std::shared_ptr<const platform::GifAnimation> animation;
    QSize box;
    std::unique_ptr<platform::GifCompositor> compositor;
};

// What the window and the work aside share. `context` is read and cleared under the lock, so that
// no frame is posted to a window that is going; `generation`, `making` and `show` belong to the
// window's thread.
struct PreviewFrames::Shared {
    std::mutex lock;
    QObject* context = nullptr;
    std::uint64_t generation = 0;
    bool making = false;
    Show show;
};

PreviewFrames::PreviewFrames(QObject* context, Show show) : shared_(std::make_shared<Shared>()) {
    shared_->context = context;
    shared_->show = std::move(show);
}

PreviewFrames::~PreviewFrames() {
    Drop();
    const std::lock_guard<std::mutex> held(shared_->lock);
    shared_->context = nullptr;
}

void PreviewFrames::Drop() {
    current_.request_stop();
    current_ = std::stop_source(std::nostopstate);
    ++shared_->generation;
    shared_->making = false;
    player_.reset();
}

bool PreviewFrames::Making() const {
    return shared_->making;
}

void PreviewFrames::Open(std::shared_ptr<const platform::GifAnimation> animation, QSize box) {
    Drop();
    if (animation && !animation->frames.empty())
        player_ = std::make_shared<Player>(std::move(animation), box);
}

void PreviewFrames::RequestNext() {
    if (!player_ || shared_->making)
        return;
    current_ = std::stop_source();
    const std::uint64_t generation = shared_->generation;
    shared_->making = true;
    // Counted as work aside, so that the program's end waits for it to stop.
    const std::uint64_t ticket = platform::work_aside::Started(current_);
    try {
        std::thread([shared = shared_, player = player_, generation, stop = current_.get_token(), ticket] {
            PreviewFrame frame;
            {
                const std::lock_guard<std::mutex> held(player->lock);
                frame = ComposePreviewFrame(player->compositor, *player->animation, player->box, stop);
            }
            if (!stop.stop_requested()) {
                const std::lock_guard<std::mutex> held(shared->lock);
                if (shared->context != nullptr) {
                    QMetaObject::invokeMethod(
                        shared->context,
                        [shared, generation, frame = std::move(frame)]() mutable {
                            // Only the animation opened last is shown.
                            if (generation != shared->generation)
                                return;
                            shared->making = false;
                            if (shared->show)
                                shared->show(std::move(frame));
                        },
                        Qt::QueuedConnection);
                }
            }
            platform::work_aside::Ended(ticket);
        }).detach();
    } catch (...) {
        shared_->making = false;
        platform::work_aside::Ended(ticket);
        throw;
    }
}

} // namespace gifsplit
