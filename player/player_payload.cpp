#include "player/player_payload.h"

#include "document/draft/draft_budget.h"
#include "document/draft/draft_numbers.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/sound/sound_service.h"
#include "platform/text/gbk.h"
#include "platform/ui/dialog_services.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

const QString kErrorTitle = QStringLiteral("错误：");

// The state whose colours a shape's pen and brush start with: the one shown in the frame that
// was current when the text was written, or the first.
const FrameState& StartingState(const ElementRecord& e, int savedCurrentFrame) {
    if (e.FirstFrame <= savedCurrentFrame && savedCurrentFrame <= e.LastFrame) {
        const long long k = static_cast<long long>(savedCurrentFrame) - e.FirstFrame;
        if (k >= 0 && k < static_cast<long long>(e.States.size())) {
            return e.States[static_cast<size_t>(k)];
        }
    }
    return e.States.front();
}

// The stage header as the player takes it: size and colour (the stage starts at the board's top
// left), the frame count, and the frame rate with the play interval it gives.
void ApplyStageHeader(const DraftHeader& header, PlayerState& state) {
    PlayerCanvas& canvas = state.CanvasSettings;
    canvas.OriginX = 0;
    canvas.OriginY = 0;
    canvas.Width = header.Width;
    canvas.Height = header.Height;
    canvas.BackColour = header.BackColour;
    state.FrameCount = header.FrameCount;
    // An absent rate text is empty and reads as 0.
    state.FrameRate = ReadDraftFloat(header.FrameRateText);
    // Only a positive rate gives an interval; 0 or below leaves the timer without one.
    state.PlayInterval = 0;
    if (state.FrameRate > 0.0f) {
        const double interval = std::trunc(1000.0 / static_cast<double>(state.FrameRate));
        state.PlayInterval = interval >= INT_MAX ? INT_MAX : static_cast<int>(interval);
    }
    canvas.BackArgb = PlayerArgb(canvas.BackColour);
}

// Readies element `number`, just placed at the end of the list from a read draft: a released
// slot goes to FreeSlots, a live element into its layer. Returns true for a live element.
bool FinishElement(PlayerState& state, int number, int savedCurrentFrame) {
    ElementRecord& element = state.Element(number);
    // A record always holds one state, as a new record does, so that nothing downstream meets
    // an empty list.
    if (element.States.empty()) {
        element.States.emplace_back();
    }
    if (element.Kind < KindPicture) {
        const FrameState& k = StartingState(element, savedCurrentFrame);
        element.RenderCache.AppliedPenColour = k.PenColour;
        element.RenderCache.AppliedBrushColour = k.BrushColour;
    }
    if (!element.IsLive()) {
        element.Id = number;
        state.FreeSlots.push_back(number);
        return false;
    }
    // A number is handed out once: the new element cannot be listed yet, and searching the
    // layer for it would make reading a document grow with the square of its size.
    AddUnlistedElementToLayer(state, number, element.Layer);
    return true;
}

void ShowError(platform::UiServices& ui, const std::string& text) {
    ui.MessageBox(QString::fromStdString(text), platform::MbIconError, kErrorTitle);
}

void StartSound(PlayerState& state, const PayloadPieces& pieces, platform::SoundService& sound) {
    state.SoundTrack.assign(pieces.SoundBytes);
    if (pieces.SoundTag == "MP3") {
        // A folder of our own (mode 0700) keeps the file from other users and from other
        // players running at the same time.
        auto folder =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ombrix-player-XXXXXX"));
        if (!folder->isValid()) {
            // No place for the file: the track still sounds, from memory.
            sound.PlayBytes(state.SoundTrack, true);
            return;
        }
        const QString path = folder->filePath(QString::fromUtf8(kSoundFileName));
        if (!platform::WriteWholeFile(path, state.SoundTrack)) {
            // A full disk: the folder goes, and the track sounds from memory instead of from a
            // missing or cut-off file.
            sound.PlayBytes(state.SoundTrack, true);
            return;
        }
        state.SoundTempPath = path;
        state.SoundTempFolder = std::move(folder);
        sound.PlayFile(state.SoundTempPath, -1);
    } else {
        sound.PlayBytes(state.SoundTrack, true);
    }
}

} // namespace

int PlayerArgb(int colour) {
    const auto c = static_cast<std::uint32_t>(colour);
    const std::uint32_t argb = 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    return static_cast<int>(argb);
}

bool SplitPayload(std::string_view unpacked, PayloadPieces& pieces) {
    // The rules of splitting at the marker, taking only the first two pieces: no piece from empty
    // bytes, and a marker at the very end gives no second piece.
    if (unpacked.empty()) {
        return false;
    }
    pieces = PayloadPieces{};
    const size_t marker = unpacked.find(kPlayerPayloadMarker);
    pieces.DraftText = unpacked.substr(0, marker);
    if (marker == std::string_view::npos) {
        return true;
    }
    std::string_view sound = unpacked.substr(marker + kPlayerPayloadMarker.size());
    if (sound.empty()) {
        return true;
    }
    // The second piece ends at a further marker (it may then be empty).
    sound = sound.substr(0, sound.find(kPlayerPayloadMarker));
    pieces.HasSound = true;
    pieces.SoundTag = sound.substr(0, 3);
    pieces.SoundBytes = sound.size() > 3 ? sound.substr(3) : std::string_view();
    return true;
}

namespace {

void PlaceInLayer(PlayerState& state, int number, int layer, bool search) {
    ElementRecord& element = state.Element(number);
    element.Id = MakeElementId(state.ElementSerial % 65536, number % 65536);
    // The designer's rule, so a document plays on the layers it was made on.
    element.Layer = ClampLayer(layer);
    const size_t t = static_cast<size_t>(element.Layer) + 1;
    if (state.LayerTable.size() < t) {
        state.LayerTable.resize(t);
        LayerRecord& record = state.LayerTable[t - 1];
        record.Elements = {number};
        record.Count = 1;
        state.LayerCount = static_cast<int>(t);
        return;
    }
    LayerRecord& record = state.LayerTable[t - 1];
    if (search &&
        std::find(record.Elements.begin(), record.Elements.end(), number) != record.Elements.end()) {
        return;
    }
    record.Elements.push_back(number);
    record.Count = static_cast<int>(record.Elements.size());
}

} // namespace

void AddElementToLayer(PlayerState& state, int number, int layer) {
    PlaceInLayer(state, number, layer, true);
}

void AddUnlistedElementToLayer(PlayerState& state, int number, int layer) {
    PlaceInLayer(state, number, layer, false);
}

PlayerDraftResult LoadPlayerDraft(std::string_view draftText, PlayerState& state, platform::UiServices& ui) {
    PlayerDraftResult result;
    DraftReadResult read = ReadDraftText(draftText, kPlayerDraftRules);
    if (read.Problem == DraftProblem::Empty) {
        return result;
    }
    if (read.Problem == DraftProblem::Header) {
        ShowError(ui, read.UserMessage());
        result.Problem = PlayerDraftProblem::Header;
        return result;
    }
    DraftDocument& document = read.Document;
    if (document.HasHeader) {
        ApplyStageHeader(document.Header, state);
        result.SavedCurrentFrame = document.Header.CurrentFrame;
        result.HeaderRead = true;
    }
    // The read records become the element list as they are, without a second list beside them.
    const size_t first = state.ElementList.size();
    if (first == 0) {
        state.ElementList = std::move(document.Elements);
    } else {
        state.ElementList.reserve(first + document.Elements.size() + 1);
        std::move(document.Elements.begin(), document.Elements.end(), std::back_inserter(state.ElementList));
    }
    document.Elements = std::vector<ElementRecord>();
    // The background is not drawn by the player; its measure is of no use.
    for (DraftPictureMeasure& measure : document.PictureMeasures) {
        if (measure.Element > 0) {
            measure.Element += static_cast<int>(first);
            result.PictureMeasures.push_back(std::move(measure));
        }
    }
    for (size_t n = first + 1; n <= state.ElementList.size(); ++n) {
        if (FinishElement(state, static_cast<int>(n), result.SavedCurrentFrame)) {
            ++result.ElementsRead;
        }
    }
    if (read.Problem == DraftProblem::Element) {
        // The slot taken for the damaged section stays, empty and in no layer.
        state.ElementList.emplace_back();
        ShowError(ui, read.UserMessage());
        result.Problem = PlayerDraftProblem::Element;
    }
    return result;
}

PlayerDraftResult ParsePlayerPayload(std::string_view payload, PlayerState& state,
                                     platform::SoundService& sound, platform::UiServices& ui) {
    // A declared length beyond the memory budget is refused before anything is allocated; like
    // any payload that does not unpack, it plays nothing and shows nothing.
    std::string unpacked;
    platform::UnpackBlockInto(payload, DefaultDecodeBudget(), unpacked);
    PayloadPieces pieces;
    if (!SplitPayload(unpacked, pieces)) {
        return {};
    }
    if (pieces.HasSound) {
        StartSound(state, pieces, sound);
    }
    return LoadPlayerDraft(pieces.DraftText, state, ui);
}

void ReleaseSoundTrack(PlayerState& state, platform::SoundService& sound) {
    // Stop first: a player that still holds the file open could keep it from being removed.
    sound.StopAll();
    state.SoundTempFolder.reset();
    state.SoundTempPath.clear();
}
