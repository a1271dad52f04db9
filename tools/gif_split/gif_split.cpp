#include "tools/gif_split/gif_split.h"

#include "document/elements/element_slots.h"
#include "document/pictures/gif_import.h"

bool SplitGifIntoElements(DesignerState& state, std::string_view gifBytes, bool asSegment) {
    // The frames come composed from the reader rather than captured from a playing animation,
    // so each picture and its delay belong to the same frame.
    const std::optional<GifImport> gif = PrepareGifImport(gifBytes);
    if (!gif) {
        return false;
    }
    CreateElementOptions options;
    options.delays = gif->Delays;
    options.width = gif->Width;
    options.height = gif->Height;
    options.asSegment = asSegment ? 1 : 0;
    options.transparentColour = gif->TransparentColour;
    CreateElement(state, gif->Pictures, options);
    return true;
}
