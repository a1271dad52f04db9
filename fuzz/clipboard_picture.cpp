// Pasting the clipboard's picture: whatever bytes another program put there as an image become
// one picture element, or nothing.
#include "document/designer_state.h"
#include "document/pictures/gif_import.h"
#include "document/timeline/frame_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the type the bytes are offered as.
    static const char* const kTypes[] = {"image/png", "image/bmp", "image/jpeg", "image/gif",
                                         "application/x-qt-image"};
    auto mime = std::make_unique<QMimeData>();
    mime->setData(kTypes[data[0] % 5],
                  QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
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
    if (state.ElementList.size() > before + 1)
        __builtin_trap();
    return 0;
}
