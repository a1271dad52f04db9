#pragma once
// DraftWriter: the draft text of a document, byte for byte as draft files and player payloads
// hold it.

#include "document/designer_state.h"
#include "document/draft/draft_document.h"

#include <cstddef>
#include <cstdint>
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

// The draft text of the designer's document. Changes nothing.
std::string DraftWriter(const DesignerState& state, const DraftWindowValues& window);
// The header DraftWriter writes for the document and the window's values.
DraftHeader DocumentDraftHeader(const DesignerState& state, const DraftWindowValues& window);
