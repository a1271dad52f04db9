#include "mainwindow/filechooser/chooser_preview.h"

#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_file.h"
#include "platform/files/named_file.h"
#include "platform/progress/work_progress.h"
#include "platform/text/size_text.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <mutex>
#include <thread>

namespace filechooser {

QString NotAFileText(const QString& path) {
    // Follows links: what counts is what the row leads to.
    const QFileInfo info(path);
    if (!info.exists() || info.isFile() || info.isDir()) {
        return {};
    }
    // The reader tells the kind from the name's status alone, before it would open anything.
    return platform::NamedFile(path).Refusal().Reason;
}

ChooserPreview PreviewPicture(const QString& path, QSize box, std::uint64_t memoryLimit,
                              const std::stop_token& stop) {
    ChooserPreview preview;
    // A file larger than a preview needs is not read, so that moving over it costs nothing. (A
    // folder or a pipe tells its size as 0 here; the reader refuses it.)
    const std::uint64_t bound = std::min(kPreviewFileBytes, memoryLimit);
    const qint64 size = QFileInfo(path).size();
    if (size > 0 && static_cast<std::uint64_t>(size) > bound) {
        // Worded together, so that two figures that round alike still read apart.
        const std::vector<std::string> words = platform::SizesText({static_cast<std::uint64_t>(size), bound});
        preview.Refusal = QStringLiteral("文件有 %1，预览只读入 %2 以内的图片")
                              .arg(QString::fromStdString(words[0]), QString::fromStdString(words[1]));
        return preview;
    }
    const platform::NamedFileRead file = ReadPictureFile(path, bound, stop);
    if (stop.stop_requested()) {
        preview.Stopped = true;
        return preview;
    }
    const std::optional<std::string>& bytes = file.Bytes;
    if (!bytes) {
        preview.Refusal = file.Reason;
        return preview;
    }
    // Charged as the picture would be opened, so that the preview refuses what opening would;
    // decoded toward the box, so that showing it costs the box.
    DecodeBudget budget(memoryLimit);
    OutsidePicture picture = DecodeOutsidePicture(*bytes, budget, "图片", box.expandedTo(QSize(1, 1)), stop);
    if (stop.stop_requested() || picture.Charge.Refusal == PictureRefusal::Stopped) {
        preview.Stopped = true;
        return preview;
    }
    if (!picture.Charge.Ok()) {
        preview.Refusal = QString::fromStdString(picture.Charge.Message);
        return preview;
    }
    preview.Picture = std::move(picture.Image);
    return preview;
}

// What the loader and its work aside share. `context` is read and cleared under the lock, so that
// no result is posted to a window that is going; `generation` and `show` belong to the window's
// thread.
struct PreviewLoader::Shared {
    std::mutex lock;
    QObject* context = nullptr;
    std::uint64_t generation = 0;
    bool loading = false;
    Show show;
    Make make;
};

PreviewLoader::PreviewLoader(QObject* context, Show show, Make make) : shared_(std::make_shared<Shared>()) {
    shared_->context = context;
    shared_->show = std::move(show);
    shared_->make = make ? std::move(make) : Make(&PreviewPicture);
}

PreviewLoader::~PreviewLoader() {
    Drop();
    const std::lock_guard<std::mutex> held(shared_->lock);
    shared_->context = nullptr;
}

void PreviewLoader::Drop() {
    current_.request_stop();
    current_ = std::stop_source(std::nostopstate);
    ++shared_->generation;
    shared_->loading = false;
}

bool PreviewLoader::Loading() const {
    return shared_->loading;
}

void PreviewLoader::Load(const QString& path, QSize box, std::uint64_t memoryLimit) {
    Drop();
    current_ = std::stop_source();
    const std::uint64_t generation = shared_->generation;
    shared_->loading = true;
    // Counted as work aside, so that the program's end waits for it to stop.
    const std::uint64_t ticket = platform::work_aside::Started(current_);
    try {
        std::thread([shared = shared_, make = shared_->make, generation, path, box, memoryLimit,
                     stop = current_.get_token(), ticket] {
            ChooserPreview preview = make(path, box, memoryLimit, stop);
            if (!preview.Stopped && !stop.stop_requested()) {
                const std::lock_guard<std::mutex> held(shared->lock);
                if (shared->context != nullptr) {
                    QMetaObject::invokeMethod(
                        shared->context,
                        [shared, generation, preview = std::move(preview)] {
                            // Only the newest request is shown; an older one was stopped.
                            if (generation != shared->generation)
                                return;
                            shared->loading = false;
                            if (shared->show)
                                shared->show(preview);
                        },
                        Qt::QueuedConnection);
                }
            }
            platform::work_aside::Ended(ticket);
        }).detach();
    } catch (...) {
        platform::work_aside::Ended(ticket);
        throw;
    }
}

} // namespace filechooser
