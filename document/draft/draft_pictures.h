#pragma once
// Decoding the pictures of a draft that was read: from what the reader measured and charged, side by
// side on the machine's cores, aside from the window, and stopped between pictures (and inside one,
// as far as its decoder looks) when asked, so that opening a draft of large pictures can be
// cancelled and applying the document only moves what was decoded.

#include "document/draft/draft_document.h"
#include "document/element_record.h"

#include <span>
#include <stop_token>
#include <vector>

// Decodes the pictures of the live elements of `records` (a picture element's own, a segment's
// pictures) into their bitmaps and images, each once: those `measures` names (element i being
// records[i - 1]; the background's measure is passed over) as they were measured and charged,
// any other measured as it is decoded. Returns the pictures that did not decode, element by
// element, with the reason for the user. A stop asked of `stop` starts
// no further picture; what was not decoded then stays empty and is not named.
std::vector<RefusedPicture> DecodeElementPictures(std::span<ElementRecord> records,
                                                  std::span<const DraftPictureMeasure> measures,
                                                  const std::stop_token& stop = {});

// Decodes every picture of a document read without a problem: its elements' (as above) and, when
// its header shows one (FitMode above 0), the background's into BackPicture; those that did not
// decode go to UndecodedPictures, and PicturesDecoded is set. False when `stop` asked it to stop:
// the document is then to be dropped.
bool DecodeDraftPictures(DraftDocument& document, const std::stop_token& stop = {});
