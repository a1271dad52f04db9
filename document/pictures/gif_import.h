#pragma once
// Outside pictures into the document: every frame of a GIF animation as a picture element laid
// out along the timeline by its delay.

#include "document/designer_state.h"
#include "document/elements/element_slots.h"
#include "platform/gif/gif_reader.h"
#include "platform/progress/work_progress.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class UiServices;
}

// What a GIF animation becomes: one picture per frame (the frame as shown, composed onto the
// logical screen, as the PNG bytes a draft saves and the bitmap they decode to, made where the
// frames were composed), its delay in ms, the screen size and the transparent colour (0x00BBGGRR
// from the frames' transparent index; -1 when no frame has one). `Charged` is what the import took
// from the memory budget: the pictures it keeps, and the file and the frames' indices while it
// composed them.
struct GifImport {
    std::vector<ElementPicture> Pictures;
    std::vector<int> Delays;
    int Width = 0;
    int Height = 0;
    int TransparentColour = -1;
    std::uint64_t Charged = 0;
};

enum class GifImportOutcome {
    Ready,
    Unreadable, // no readable GIF, or it lacks what a frame needs (a whole frame, pixels on the
                // screen, a colour table)
    TooLarge,   // its frames, decoded, would exceed the memory budget, or it passes a limit of the
                // reader (screen, frames, pixels); nothing was decoded
    Cancelled,
};

struct GifImportResult {
    GifImportOutcome Outcome = GifImportOutcome::Unreadable;
    GifImport Import; // when Ready
    // For the user (UTF-8). When TooLarge: what is too large and the limit. When Unreadable: what
    // the file lacks or that its data is damaged, or empty when it is no GIF at all.
    std::string Message;
};

// Why a GIF that is Unreadable cannot be imported: its Message, or else kUnreadableGifReason.
inline constexpr const char* kUnreadableGifReason = "不是GIF动画，或数据已损坏";
std::string UnreadableGifReason(const GifImportResult& result);

// platform::ReadGifAnimation with every frame's indices, asking `goOn` after each frame is read
// (with the number read so far) whether to read on: nothing when it said no, the frames after
// left unread, or when a stop was asked of `stop` (looked at between a frame's rows too).
std::optional<platform::GifReadResult> ReadGifAnimationFrames(std::string_view bytes,
                                                              const std::function<bool(size_t read)>& goOn,
                                                              const std::stop_token& stop = {});

// Composes every frame as it is shown and packs it. What the file declares (screen x frames, 32
// bits a pixel, the frames' indices and the file itself) is checked against `budget` before
// anything is decoded, and each frame's packed bytes are charged as they are made. `progress`
// hears of each frame read and composed, and of each block of a frame being packed, and may
// cancel (Cancelled), as may a stop asked of `stop`, which the reading and the composing look at
// between a frame's rows and the packing between its blocks.
GifImportResult PrepareGifImport(std::string_view bytes, std::uint64_t budget,
                                 const platform::WorkProgress& progress = {},
                                 const std::stop_token& stop = {});

// The same with the default budget and no progress; nothing unless Ready.
std::optional<GifImport> PrepareGifImport(std::string_view bytes);

// The picture elements of a prepared import, at (0, 0) in the screen's size along the timeline
// from the current frame (one animation segment instead when asSegment). The pictures are moved
// into the elements as they are: nothing is decoded here.
void CreateGifElements(DesignerState& state, GifImport&& gif, bool asSegment);

// Asks for a GIF file ("打开", "GIF动画(*.gif)|*.gif") and creates one picture element per frame
// at (0, 0) from the current frame. A file that cannot be read gives "打开失败！" with the file and
// the reason beneath, and creates nothing; one whose frames would not fit the memory budget ([设定]
// 解码内存上限), or that passes a limit of the reader (screen size, frame count), says which and creates
// nothing; a cancelled dialog or a cancelled import does nothing. The document is only changed once every
// frame is ready.
void ImportGifAnimation(DesignerState& state, platform::UiServices& ui,
                        const platform::WorkProgress& progress = {});
