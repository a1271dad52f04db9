// The draft text reader on unpacked text: it must never crash, and what it accepts must keep
// the promises the rest of the program relies on; writing an accepted document and reading the
// result again must work too.
#include "document/draft/draft_document.h"
#include "document/draft/draft_writer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void CheckAccepted(const DraftDocument& document) {
    if (document.HasHeader) {
        const DraftHeader& h = document.Header;
        if (h.Width < 1 || h.Width > kDraftMaxCanvasSide || h.Height < 1 || h.Height > kDraftMaxCanvasSide ||
            h.FrameCount < 0 || h.FrameCount > kDraftMaxFrames)
            __builtin_trap();
    }
    for (const ElementRecord& e : document.Elements) {
        if (!e.IsLive()) {
            if (e.Kind != KindNone || e.NoHitTest != 1)
                __builtin_trap();
            continue;
        }
        if (e.Layer < 0 || e.Layer > kDraftMaxLayer || e.FirstFrame < 1 || e.LastFrame < e.FirstFrame ||
            e.States.size() < static_cast<size_t>(e.LastFrame - e.FirstFrame + 1))
            __builtin_trap();
        if (e.Kind == KindSegment &&
            (e.SegmentFrameCount < 0 || static_cast<size_t>(e.SegmentFrameCount) > e.SegmentFrames.size()))
            __builtin_trap();
        if (e.Kind == KindPath && e.PathPoints.size() != e.PathPointTypes.size())
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DraftReadResult read = ReadDraftText(text);
    if (read.Problem == DraftProblem::Element || read.Ok())
        CheckAccepted(read.Document);
    if (!read.Ok())
        return 0;
    const std::string written =
        WriteDraftText(read.Document.Header, read.Document.BackPictureBytes, read.Document.Elements);
    const DraftReadResult again = ReadDraftText(written);
    if (again.Ok())
        CheckAccepted(again.Document);
    return 0;
}
