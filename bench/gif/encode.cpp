// gif_encode <frames folder> <out.gif> [delay hundredths=10] [dither=1]
// [--cache|--tolerance=N|--shared-error=E|--redraw-frames=N|--dither-strength=S]...
// Encodes the folder's PNG files, in name order, as one endless GIF animation with our coder, as
// the export writer does (disposal 1). The frames are read from their files whenever the coder
// asks for them; with --cache they are first held in memory as BMP bytes, as the export's frame
// cache holds them. For the trade-off curves, in place of the coder's own choices:
// --tolerance=N the squared colour distance the coder treats as unchanged, --shared-error=E the
// shared table's mean squared error per pixel below which a frame keeps it, --redraw-frames=N how
// many frames after the first may draw still pixels again, --dither-strength=S the diffusion's
// strength in sixteenths. The peak resident memory goes to standard error.
#include "platform/gif/gif_writer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

class FolderFrames : public platform::GifFrameSource {
public:
    FolderFrames(QStringList paths, int delay, bool dither, bool cache)
        : paths_(std::move(paths)), delay_(delay), dither_(dither) {
        if (!cache)
            return;
        for (const QString& path : paths_) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImage(path).save(&buffer, "BMP");
            bmp_.push_back(std::move(bytes));
        }
    }
    int Count() const override { return static_cast<int>(paths_.size()); }
    bool Frame(int index, platform::GifFrameSettings& settings, QImage& picture,
               std::string& error) const override {
        bool read = false;
        if (bmp_.empty()) {
            QImageReader reader(paths_[index]);
            read = reader.read(&picture);
        } else {
            QBuffer buffer;
            buffer.setData(bmp_[size_t(index)]);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "BMP");
            read = reader.read(&picture);
        }
        if (!read) {
            error = "cannot read " + paths_[index].toStdString();
            return false;
        }
        settings = {};
        settings.delay = static_cast<uint16_t>(delay_);
        settings.disposal = 1;
        settings.dither = dither_;
        return true;
    }
    QSize Size() const { return QImage(paths_.front()).size(); }

private:
    QStringList paths_;
    int delay_;
    bool dither_;
    std::vector<QByteArray> bmp_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: gif_encode <frames folder> <out.gif> [delay] [dither 0/1] [--cache] [--tolerance=N] "
            "[--shared-error=E] [--redraw-frames=N] [--dither-strength=S]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QStringList paths;
    for (const QString& name : folder.entryList({"*.png"}, QDir::Files, QDir::Name))
        paths << folder.filePath(name);
    if (paths.isEmpty()) {
        std::fprintf(stderr, "no PNG files in %s\n", argv[1]);
        return 1;
    }
    const int delay = argc > 3 ? std::atoi(argv[3]) : 10;
    const bool dither = argc > 4 ? std::atoi(argv[4]) != 0 : true;
    bool cache = false;
    double tolerance = -1, sharedError = -1;
    int redrawFrames = -1, ditherStrength = -1;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cache") == 0)
            cache = true;
        else if (std::strncmp(argv[i], "--tolerance=", 12) == 0)
            tolerance = std::atof(argv[i] + 12);
        else if (std::strncmp(argv[i], "--shared-error=", 15) == 0)
            sharedError = std::atof(argv[i] + 15);
        else if (std::strncmp(argv[i], "--redraw-frames=", 16) == 0)
            redrawFrames = std::atoi(argv[i] + 16);
        else if (std::strncmp(argv[i], "--dither-strength=", 18) == 0)
            ditherStrength = std::atoi(argv[i] + 18);
    }
    const FolderFrames frames(paths, delay, dither, cache);
    platform::GifAnimationSettings settings;
    const QSize size = frames.Size();
    settings.width = static_cast<uint16_t>(size.width());
    settings.height = static_cast<uint16_t>(size.height());
    settings.looping = 1;
    settings.frameCount = frames.Count();
    settings.unchangedTolerance = tolerance;
    settings.sharedTableError = sharedError;
    settings.redrawingFrames = redrawFrames;
    settings.ditherStrength = ditherStrength;
    const platform::GifEncodeResult encoded = platform::EncodeGifAnimation(settings, frames);
    if (!encoded.ok) {
        std::fprintf(stderr, "gif_encode: %s\n", encoded.error.c_str());
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(encoded.bytes.data(), qint64(encoded.bytes.size())) != qint64(encoded.bytes.size())) {
        std::fprintf(stderr, "gif_encode: cannot write %s\n", argv[2]);
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak_rss_kb %ld\n", usage.ru_maxrss);
    return 0;
}
