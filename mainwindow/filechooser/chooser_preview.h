#pragma once
// The chooser's picture preview: the chosen file charged and decoded through the picture door,
// toward the preview box, or the reason it is not shown. It is made aside (PreviewLoader), so
// that a large picture never holds the window while the user moves over the rows.

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

class QObject;

namespace filechooser {

struct ChooserPreview {
    QImage Picture;       // scaled to fit the box; null when not shown
    QString Refusal;      // why not, for the user (a file that cannot be read too); empty when shown
    bool Stopped = false; // asked to stop before it was made: nothing to show
};

// The largest file a preview reads: a row becomes current by a key alone.
inline constexpr std::uint64_t kPreviewFileBytes = std::uint64_t{16} << 20;

// What the preview box says while the picture is being made.
inline constexpr const char* kPreviewLoadingText = "正在读取图片……";

// What the preview box says of a row that is there but no file to read: a pipe, a device or a
// socket, or a link to one, in the reader's own words ("这是一个设备，不是普通文件"). Empty for a
// regular file, a folder, or a name with nothing behind it. Only looked at, never opened.
QString NotAFileText(const QString& path);

// The picture file at `path` fitted into `box` (aspect kept), charged against `memoryLimit` bytes
// as opening it would be; what the fitting costs is the box's. A file larger than
// kPreviewFileBytes (or the limit) is not read, and one that is no picture by its head not past it.
// A stop asked of `stop` ends the read or the decoding, and the preview comes back Stopped.
ChooserPreview PreviewPicture(const QString& path, QSize box, std::uint64_t memoryLimit,
                              const std::stop_token& stop = {});

// Makes one preview at a time aside and hands it to `show` in the thread of `context` (the
// window's). A newer request asks the older one to stop, and the older one's result is dropped
// whenever it comes, as it is when the loader goes.
class PreviewLoader {
public:
    using Show = std::function<void(const ChooserPreview&)>;
    using Make = std::function<ChooserPreview(const QString& path, QSize box, std::uint64_t memoryLimit,
                                              const std::stop_token& stop)>;
    // `make` empty: PreviewPicture.
    PreviewLoader(QObject* context, Show show, Make make = {});
    ~PreviewLoader();
    PreviewLoader(const PreviewLoader&) = delete;
    PreviewLoader& operator=(const PreviewLoader&) = delete;

    // Starts PreviewPicture(path, box, memoryLimit) aside, stopping the one under way.
    void Load(const QString& path, QSize box, std::uint64_t memoryLimit);
    // Stops the one under way; nothing is shown of it.
    void Drop();
    // A preview is being made whose result will be shown.
    bool Loading() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::stop_source current_;
};

} // namespace filechooser
