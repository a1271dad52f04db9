// Pasting the clipboard's picture: whatever picture another program put there, in whatever pixel
// format, becomes one picture element. A decoded picture is offered as an image: the bytes are
// decoded first (or, when they are no picture, taken as raw pixels). With the first byte's top
// bit set the bytes are offered instead as a picture file, as another program offers one on X11,
// and become at most one element, decoded under the checks every outside picture meets.
#include "document/designer_state.h"
#include "document/pictures/clipboard_paste.h"
#include "document/timeline/frame_table.h"
#include "platform/pictures/image_decode.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The formats other programs' pictures arrive in.
constexpr QImage::Format kFormats[] = {
    QImage::Format_ARGB32, QImage::Format_RGB32,      QImage::Format_ARGB32_Premultiplied,
    QImage::Format_RGB888, QImage::Format_Indexed8,   QImage::Format_Mono,
    QImage::Format_RGB16,  QImage::Format_Grayscale8, QImage::Format_RGBA8888,
    QImage::Format_RGBA64, QImage::Format_BGR888,     QImage::Format_Grayscale16,
};

// The bytes as a picture file, within a size a clipboard could hold.
QImage DecodedPicture(const QByteArray& bytes) {
    platform::DecodedPicture picture;
    if (!platform::DecodePicture(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                 picture))
        return {};
    const QImage& first = picture.frames.front();
    if (static_cast<int64_t>(first.width()) * first.height() > 1 << 20)
        return {};
    return first;
}

// Picture file bytes under a type another program names for them.
QMimeData* OfferedFile(const QByteArray& bytes) {
    static const char* const kTypes[] = {"image/png", "image/bmp", "image/jpeg", "image/gif", "image/tiff"};
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kTypes[static_cast<size_t>(bytes.size()) % std::size(kTypes)]), bytes);
    return mime;
}

// The bytes as raw pixels: the first two give the width and height (1 to 256), the rest the
// pixels, repeated as far as the picture needs.
QImage RawPixels(const uint8_t* data, size_t size) {
    if (size < 3)
        return {};
    QImage image(1 + data[0], 1 + data[1], QImage::Format_ARGB32);
    const size_t have = size - 2;
    const size_t need = image.sizeInBytes();
    auto* pixels = image.bits();
    for (size_t at = 0; at < need; at += have)
        std::memcpy(pixels + at, data + 2, std::min(have, need - at));
    return image;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The first byte picks the pixel format the picture is offered in.
    const QImage::Format format = kFormats[data[0] % std::size(kFormats)];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] & 0x80) {
        QGuiApplication::clipboard()->setMimeData(OfferedFile(bytes)); // the clipboard owns it now
        DesignerState state;
        state.CurrentFrame = 1;
        state.ElementSerial = 1;
        state.LayerCount = 1;
        PasteClipboardPicture(state);
        if (state.ElementList.size() > 1)
            __builtin_trap();
        return 0;
    }
    QImage picture = DecodedPicture(bytes);
    if (picture.isNull())
        picture = RawPixels(data + 1, size - 1);
    if (picture.isNull())
        return 0;
    picture = picture.convertToFormat(format);
    auto mime = std::make_unique<QMimeData>();
    mime->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(mime.release()); // the clipboard owns it now
    DesignerState state;
    state.TimelineCellWidth = 10;
    state.TimelineCellHeight = 20;
    SetUpTimeline(state, 956);
    AppendFrameCell(state);
    state.CurrentFrame = 1;
    state.ElementSerial = 1;
    state.LayerCount = 1;
    const size_t before = state.ElementList.size();
    PasteClipboardPicture(state);
    // A picture on the clipboard is one new element, never none and never more.
    if (state.ElementList.size() != before + 1)
        __builtin_trap();
    return 0;
}
