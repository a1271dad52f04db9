#pragma once
// Reading a draft file: its bytes become a document value, its pictures decoded, without touching
// the open document; applying it is draft_files.h's. A file the user named is read aside from the
// window: the head of the file tells how much the rest may be (what the packed text declares,
// within the memory budget) before the rest is read, so that no file costs more than a draft could
// hold; the reading, the unpacking, the reading of the text and the decoding of its pictures stop
// when they are asked to.

#include "document/draft/draft_document.h"
#include "platform/packed/packed_block.h"

#include <QString>

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

// Reads the bytes of a draft file: unpacks them and reads the text (its pictures measured and
// charged, not decoded). A file that is not a packed block gives an Empty problem. A stop asked of
// `stop` ends the unpacking or the reading early (an Empty problem).
DraftReadResult ReadDraftFile(std::string_view fileBytes, const DraftReadRules& rules = {},
                              std::stop_token stop = {});
// The same, letting go of the file's bytes once they are unpacked, before the text is read.
DraftReadResult ReadDraftFile(std::string&& fileBytes, const DraftReadRules& rules = {},
                              std::stop_token stop = {});

// A draft file as read aside: the document, and whether its bytes were a packed block at all.
struct DraftFileRead {
    DraftReadResult Result;
    bool Packed = false;
    // Why the file itself was not read (not a regular file, missing, changed while it was read),
    // in the user's words and for the log; empty when it was.
    QString Refusal;
    std::string RefusalDetail;
};

// Reads the draft file at `path` under `rules` (its memory budget binds the file as well as the
// text) and, when it reads without a problem, decodes its pictures (DecodeDraftPictures): what is
// left to do with the document is to apply it. A stop asked of `stop` ends it early, with a result
// nobody is to use.
DraftFileRead ReadDraftFileAt(const QString& path, const DraftReadRules& rules, std::stop_token stop = {});

// The problem of a packed draft that did not unpack (`outcome`), declaring `declared` bytes
// under `budget`.
DraftReadResult UnpackedDraftProblem(platform::UnpackOutcome outcome, std::uint64_t declared,
                                     std::uint64_t budget);
