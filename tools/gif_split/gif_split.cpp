#include "tools/gif_split/gif_split.h"

#include "document/draft/draft_budget.h"

GifImportOutcome SplitGifIntoElements(DesignerState& state, std::string_view gifBytes, bool asSegment,
                                      const platform::WorkProgress& progress, std::string* why) {
    // The frames come composed from the reader rather than captured from a playing animation,
    // so each picture and its delay belong to the same frame.
    return KeepGifSplit(state, PrepareGifImport(gifBytes, DecodeBudgetSetting(state.IniPath), progress),
                        asSegment, why);
}

GifImportOutcome KeepGifSplit(DesignerState& state, GifImportResult&& gif, bool asSegment, std::string* why) {
    if (gif.Outcome == GifImportOutcome::Ready) {
        CreateGifElements(state, std::move(gif.Import), asSegment);
    } else if (why != nullptr) {
        *why = gif.Message;
    }
    return gif.Outcome;
}
