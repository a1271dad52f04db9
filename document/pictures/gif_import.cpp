#include "document/pictures/gif_import.h"

#include "document/elements/element_slots.h"
#include "document/pictures/picture_loading.h"
#include "platform/files/whole_file.h"
#include "platform/gif/gif_reader.h"
#include "platform/ui/dialog_services.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

std::string PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return {};
    }
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

std::optional<GifImport> PrepareGifImport(std::string_view bytes) {
    const platform::GifReadResult read = platform::ReadGifAnimation(bytes);
    if (!read.ok || read.animation.frames.empty()) {
        return std::nullopt;
    }
    const platform::GifAnimation& gif = read.animation;
    GifImport out;
    out.Width = gif.width;
    out.Height = gif.height;
    // The transparent colour is the colour of a frame's transparent index: the background
    // index says which colour fills the screen, not which one is see-through.
    QRgb key = 0; // what see-through pixels hold: that colour, alpha 0
    for (const platform::GifFrame& f : gif.frames) {
        if (f.transparentIndex >= 0) {
            const QRgb c = platform::GifPaletteColour(f.palette, f.transparentIndex);
            out.TransparentColour = qRed(c) | qGreen(c) << 8 | qBlue(c) << 16;
            key = qRgba(qRed(c), qGreen(c), qBlue(c), 0);
            break;
        }
    }
    platform::GifCompositor compositor(gif);
    for (const platform::GifFrame& f : gif.frames) {
        QImage shown = compositor.Next();
        if (shown.isNull()) {
            return std::nullopt;
        }
        // Where nothing shows, the transparent colour (still see-through): a picture drawn
        // through its colour key and one drawn with its alpha look the same.
        shown = shown.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < shown.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x) {
                if (qAlpha(line[x]) == 0) {
                    line[x] = key;
                }
            }
        }
        std::string picture = PngBytes(shown);
        if (picture.empty()) {
            return std::nullopt;
        }
        out.Pictures.push_back(std::move(picture));
        out.Delays.push_back(f.delay * 10);
    }
    return out;
}

void ImportGifAnimation(DesignerState& state, platform::UiServices& ui) {
    platform::FileDialogState& dialog = ui.FileDialog();
    dialog.kind = 0;
    dialog.title = QStringLiteral("打开");
    dialog.filter = QStringLiteral("GIF动画(*.gif)|*.gif");
    if (!ui.ShowFileDialog()) {
        return;
    }
    const std::optional<GifImport> gif = PrepareGifImport(platform::ReadWholeFile(dialog.fileName));
    if (!gif) {
        ui.MessageBox(QStringLiteral("打开失败！"), 0, QString());
        return;
    }
    CreateElementOptions options;
    options.delays = gif->Delays;
    options.width = gif->Width;
    options.height = gif->Height;
    options.transparentColour = gif->TransparentColour;
    CreateElement(state, gif->Pictures, options);
}

std::string ClipboardBitmapBytes() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return {};
    }
    const QMimeData* data = clipboard->mimeData();
    if (data == nullptr || !data->hasImage()) {
        return {};
    }
    return ImageToBmpBytes(clipboard->image());
}

void PasteClipboardPicture(DesignerState& state) {
    const std::string bytes = ClipboardBitmapBytes();
    if (bytes.empty()) {
        return;
    }
    CreateElement(state, {bytes});
}
