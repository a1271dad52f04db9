#include "document/pictures/clipboard_paste.h"

#include "document/elements/element_slots.h"
#include "document/pictures/clipboard_picture.h"
#include "document/pictures/decode_budget.h"
#include "platform/ui/dialog_services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace {

// The picture the system clipboard offers, charged, not decoded yet; nothing when there is no
// clipboard or it holds no data.
ClipboardPictureBytes OfferedClipboardPicture(std::uint64_t memoryLimit) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    return data != nullptr ? OfferedClipboardPicture(*data, memoryLimit) : ClipboardPictureBytes{};
}

// The same decoded here.
ClipboardPictureBytes TakeSystemClipboardPicture(std::uint64_t memoryLimit) {
    ClipboardPictureBytes taken = OfferedClipboardPicture(memoryLimit);
    DecodeClipboardPicture(taken, memoryLimit);
    return taken;
}

// The clipboard's picture made into file bytes and decoded aside, reporting to `progress`;
// nothing when cancelled.
std::optional<ClipboardPictureBytes> TakeClipboardPictureAside(std::uint64_t memoryLimit,
                                                               const platform::WorkProgress& progress) {
    ClipboardPictureBytes offered = OfferedClipboardPicture(memoryLimit);
    if (offered.File.isEmpty() && offered.Image.isNull())
        return offered;
    return platform::RunWorkAside(
        [offered = std::move(offered), memoryLimit](std::stop_token stop) mutable {
            DecodeClipboardPicture(offered, memoryLimit, stop);
            return std::move(offered);
        },
        progress);
}

// A picture element of the taken picture; why it was refused, if it was.
std::string PasteTaken(DesignerState& state, ClipboardPictureBytes taken) {
    if (!taken.Bytes.empty()) {
        // The element keeps the picture as it was decoded.
        std::vector<ElementPicture> pictures(1);
        pictures.front().Bytes = std::move(taken.Bytes);
        pictures.front().Bitmap = std::move(taken.Bitmap);
        CreateElementFromDecoded(state, std::move(pictures));
    }
    return taken.Refusal;
}

} // namespace

std::string ClipboardBitmapBytes() {
    return TakeSystemClipboardPicture(DefaultDecodeBudget()).Bytes;
}

std::string PasteClipboardPicture(DesignerState& state) {
    return PasteTaken(state, TakeSystemClipboardPicture(DecodeBudgetSetting(state.IniPath)));
}

void PasteClipboardPicture(DesignerState& state, platform::UiServices& ui,
                           const platform::WorkProgress& progress) {
    std::optional<ClipboardPictureBytes> taken =
        TakeClipboardPictureAside(DecodeBudgetSetting(state.IniPath), progress);
    if (!taken)
        return; // cancelled: nothing pasted
    const std::string refusal = PasteTaken(state, std::move(*taken));
    if (!refusal.empty())
        ui.MessageBox(QStringLiteral("无法从剪贴板粘贴图片。\n") + QString::fromStdString(refusal), 16,
                      QString());
}
