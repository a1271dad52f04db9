#pragma once
// A draft file opened as the designer opens one: read whole, then made the document of a fresh
// state with the designer's starting timeline, without a window.

#include "document/designer_state.h"
#include "document/draft/draft_files.h"
#include "document/timeline/frame_table.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace bench {

// Aborts on a file that does not read: a benchmark's own draft always does.
inline std::unique_ptr<DesignerState> OpenDraftAsDesigner(const std::string& file) {
    class NoWindow : public DraftWindow {
    public:
        DraftWindowValues WindowValues() const override { return {180, 250, 518, 422, "25"}; }
        void ApplyDraftHeader(const DraftHeader&) override {}
        void LayOutStage() override {}
    };
    auto document = std::make_unique<DesignerState>();
    document->TimelineCellWidth = 10;
    document->TimelineCellHeight = 20;
    SetUpTimeline(*document, 956);
    AppendFrameCell(*document);
    document->CurrentFrame = 1;
    document->ElementSerial = 1;
    document->LayerCount = 1;
    DraftReadResult read = ReadDraftFile(file);
    if (!read.Ok())
        std::abort();
    NoWindow window;
    ApplyDraftDocument(*document, std::move(read.Document), &window);
    return document;
}

} // namespace bench
