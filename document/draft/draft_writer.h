#pragma once
// DraftWriter: the draft text of a document, byte for byte as draft files and player payloads
// hold it.

#include "document/designer_state.h"
#include "document/draft/draft_document.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// What the writer reads of the main window's controls.
struct DraftWindowValues {
    int ShapeBoxWidth = 0; // 外形框_图形
    int ShapeBoxHeight = 0;
    int BoardWidth = 0; // 画板_绘
    int BoardHeight = 0;
    std::string FrameRateText; // 组合框_帧率, GBK, unchanged
};

// The draft text of a header, a background picture and a list of elements (element 1 first,
// released slots included). Writes every value as it stands; cannot fail. The header's
// WidthText and HeightText are not used (fields 7 and 8 are written from Width and Height), and
// its frame-rate text is always written.
std::string WriteDraftText(const DraftHeader& header, std::string_view backPictureBytes,
                           const std::vector<ElementRecord>& elements);

// A hash of the text WriteDraftText writes with the first `elementCount` elements only, made as
// the text is written rather than from a copy of it: equal texts hash alike.
std::uint64_t DraftTextFingerprint(const DraftHeader& header, std::string_view backPictureBytes,
                                   const std::vector<ElementRecord>& elements, size_t elementCount);

// A draft text with the fingerprint of what it holds (DraftTextFingerprint), both from one pass
// over the pictures.
struct FingerprintedDraftText {
    std::string Text;
    std::uint64_t Fingerprint = 0;
};

// WriteDraftText of `header`, with the fingerprint of `fingerprintHeader` and the first
// `fingerprintElements` elements taken as the text is written: what a save writes and what it
// marks saved, without a second pass over the pictures. Looks at `stop` between elements and
// inside large pictures; nothing when asked to stop. Reads the elements only: they must be held
// still while it runs.
std::optional<FingerprintedDraftText>
WriteFingerprintedDraftText(const DraftHeader& header, const DraftHeader& fingerprintHeader,
                            std::string_view backPictureBytes, const std::vector<ElementRecord>& elements,
                            size_t fingerprintElements, std::stop_token stop = {});

// What the fingerprint of a document's content hashes: its draft header without what only the
// view holds (panel and board sizes, the canvas origin on the board, the current frame), and
// its elements without the released slots at the end of the list.
DraftHeader DocumentFingerprintHeader(const DesignerState& state, const std::string& frameRateText);
size_t DocumentFingerprintElements(const DesignerState& state);

// The draft text of the designer's document. Changes nothing.
std::string DraftWriter(const DesignerState& state, const DraftWindowValues& window);
// The header DraftWriter writes for the document and the window's values.
DraftHeader DocumentDraftHeader(const DesignerState& state, const DraftWindowValues& window);
