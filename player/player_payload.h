#pragma once
// Reading the animation an exported player carries: the payload (resource 1024 of the
// player's own file) is a packed block holding the draft text, the marker "$#@*&$" and an
// optional sound track ("MP3" or "WAV" followed by the sound file's bytes). The draft text is
// read by the document's draft reader under the player's rules; the stage header then gives
// size, colour, frame count and frame rate, and every element section becomes one element at
// the end of the element list.

#include "document/draft/draft_document.h"
#include "document/draft/player_payload_format.h"
#include "player/player_state.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SoundService;
class UiServices;
} // namespace platform

// The name of the MP3 file written for an MP3 track, inside a private temporary folder.
inline constexpr const char* kSoundFileName = "伴音文件.MP3";

// The player plays what it finds, so it reads the draft text more loosely than the designer,
// which rebuilds its panels and frame table from it:
// - the header's first group needs 9 values, up to the background colour, as the player reads
//   no later one;
// - a stage of 0 x 0 is no damage (nothing is shown); a side beyond kDraftMaxCanvasSide or
//   below 0 still is, as the back buffer is stage-sized;
// - the panel sizes are not checked, a missing current frame or frame count reads as 0 and the
//   frame count is taken as written;
// - an element section needs its 28 properties, and anything missing after them reads as 0 or
//   empty; a display range is taken as written (the renderer draws only states it has);
// - the background picture is never drawn, so it is not decoded: only its bytes count.
inline constexpr DraftReadRules kPlayerDraftRules{
    .MinHeaderValues = 9,
    .MinCanvasSide = 0,
    .CheckDesignerHeader = false,
    .RequireEveryPiece = false,
    .CheckDisplayRange = false,
    .CheckBackPicture = false,
};

// The parts of an unpacked payload: views into the unpacked bytes, valid while they are.
struct PayloadPieces {
    std::string_view DraftText;
    bool HasSound = false;       // something followed the marker
    std::string_view SoundTag;   // its first three bytes (fewer when the piece is shorter)
    std::string_view SoundBytes; // the rest
};

// Splits unpacked payload bytes at the marker; false for empty bytes (nothing to play). Pieces
// after a second marker are ignored.
bool SplitPayload(std::string_view unpacked, PayloadPieces& pieces);

// What reading the draft text found wrong; the message it showed is the user's.
enum class PlayerDraftProblem {
    None,
    Header,  // "草稿文件读入错误": group 1 too short or a stage size out of range
    Element, // "读取动画信息错误！": an element section with fewer than 28 properties
};

struct PlayerDraftResult {
    PlayerDraftProblem Problem = PlayerDraftProblem::None;
    bool HeaderRead = false; // the stage header was found and read
    int SavedCurrentFrame = 0;
    int ElementsRead = 0; // elements loaded into their layers
    // The pictures as the reader measured them when it charged them, their elements numbered as
    // in the element list: the stage decodes them from this without measuring them again.
    std::vector<DraftPictureMeasure> PictureMeasures;
};

// Reads the stage header and the element sections of a draft text into `state`, with
// kPlayerDraftRules. Shows "草稿文件读入错误" or "读取动画信息错误！" (title "错误：", error
// icon) through `ui` when a section is damaged; what was read before it stays, and the slot
// taken for a damaged element section stays as an empty record in no layer. Pictures the reader
// leaves out stay empty, as pictures that do not decode do.
PlayerDraftResult LoadPlayerDraft(std::string_view draftText, PlayerState& state, platform::UiServices& ui);

// The player's first reading step: unpacks the payload, starts the sound track in a loop (an
// MP3 track from a file in a private temporary folder, any other track from memory), then
// reads the draft text. An empty, short, foreign or damaged payload does nothing and shows
// nothing. Returns what the draft reading found (nothing read for such a payload).
PlayerDraftResult ParsePlayerPayload(std::string_view payload, PlayerState& state,
                                     platform::SoundService& sound, platform::UiServices& ui);

// Puts element `number` on `layer` (0 = first) as the player's loading does: the layer number
// is clamped by ClampLayer and written back into the element's Layer, the layer table grows
// when the layer is new, and a number already on the layer is not added again.
void AddElementToLayer(PlayerState& state, int number, int layer);
// The same for a number just handed out, which no layer can list yet: without looking through
// the layer, so that loading takes time in proportion to the number of elements.
void AddUnlistedElementToLayer(PlayerState& state, int number, int layer);

// Stops the sound and removes the temporary MP3 file with its folder (the end of a run).
void ReleaseSoundTrack(PlayerState& state, platform::SoundService& sound);

// MakeArgb as the player calls it: red and blue swapped, alpha 0xFF.
int PlayerArgb(int colour);
