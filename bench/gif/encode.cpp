// gif_encode <frames folder> <out.gif> [delay hundredths=10] [dither=1]
// Encodes the folder's PNG files, in name order, as one endless GIF animation with our coder.
#include "platform/gif/gif_writer.h"

#include <QDir>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gif_encode <frames folder> <out.gif> [delay] [dither 0/1]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QStringList names = folder.entryList({"*.png"}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        std::fprintf(stderr, "no PNG files in %s\n", argv[1]);
        return 1;
    }
    const int delay = argc > 3 ? std::atoi(argv[3]) : 10;
    const bool dither = argc > 4 ? std::atoi(argv[4]) != 0 : true;
    std::vector<QImage> frames;
    for (const QString& name : names)
        frames.push_back(QImage(folder.filePath(name)));
    platform::GifAnimationSettings settings;
    settings.width = static_cast<uint16_t>(frames.front().width());
    settings.height = static_cast<uint16_t>(frames.front().height());
    settings.looping = 1;
    settings.frameCount = static_cast<int>(frames.size());
    platform::GifEncoder encoder(settings);
    for (const QImage& frame : frames) {
        platform::GifFrameSettings f;
        f.delay = static_cast<uint16_t>(delay);
        f.disposal = 1;
        f.dither = dither;
        encoder.AddFrame(f, frame);
    }
    std::string error;
    if (!encoder.Save(QString::fromLocal8Bit(argv[2]), &error)) {
        std::fprintf(stderr, "gif_encode: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
