#pragma once
// Reading a draft file the user named, aside from the window: the head of the file tells how
// much the rest may be (what the packed text declares, within the memory budget) before the rest
// is read, so that no file costs more than a draft could hold; the reading and the unpacking stop
// between two blocks when they are asked to.

#include "document/draft/draft_document.h"
#include "platform/packed/packed_block.h"

#include <QString>

#include <cstdint>
#include <stop_token>
#include <string>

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
// text); a stop asked of `stop` ends it early, with a result nobody is to use.
DraftFileRead ReadDraftFileAt(const QString& path, const DraftReadRules& rules, std::stop_token stop = {});

// The problem of a packed draft that did not unpack (`outcome`), declaring `declared` bytes
// under `budget`.
DraftReadResult UnpackedDraftProblem(platform::UnpackOutcome outcome, std::uint64_t declared,
                                     std::uint64_t budget);
