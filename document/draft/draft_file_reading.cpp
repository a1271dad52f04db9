#include "document/draft/draft_file_reading.h"

#include "document/draft/draft_budget.h"
#include "document/draft/draft_pictures.h"
#include "platform/files/named_file.h"

DraftReadResult UnpackedDraftProblem(platform::UnpackOutcome outcome, std::uint64_t declared,
                                     std::uint64_t budget) {
    DraftReadResult result;
    result.Problem = DraftProblem::Empty;
    switch (outcome) {
    case platform::UnpackOutcome::TooLarge:
        if (declared > platform::kPackedBlockMaxLength) {
            result.Detail =
                "the draft declares " + std::to_string(declared) + " bytes, beyond what the format allows";
            result.TooLarge = BeyondFormatText("草稿", declared, platform::kPackedBlockMaxLength);
        } else {
            result.Detail =
                "the draft declares " + std::to_string(declared) + " bytes, beyond the memory budget";
            result.TooLarge = TooLargeText("草稿", declared, budget);
        }
        break;
    case platform::UnpackOutcome::Damaged:
        result.Detail = "a damaged packed draft";
        break;
    case platform::UnpackOutcome::Stopped:
        result.Detail = "stopped";
        break;
    case platform::UnpackOutcome::NotABlock:
    case platform::UnpackOutcome::Unpacked:
        result.Detail = "not a packed draft";
        break;
    }
    return result;
}

namespace {

// ReadDraftFile; `held`, when given, holds the file's bytes, which are let go once unpacked.
DraftReadResult ReadDraft(std::string_view fileBytes, const DraftReadRules& rules, std::string* held,
                          const std::stop_token& stop) {
    // The unpacked text is held while the document is read from it, so its length counts
    // against the same budget: a file cannot make the reader allocate more than that.
    const std::uint64_t budget = rules.MemoryBudget > 0 ? rules.MemoryBudget : DefaultDecodeBudget();
    std::string text;
    const platform::UnpackOutcome outcome = platform::UnpackBlockInto(fileBytes, budget, text, stop);
    if (outcome != platform::UnpackOutcome::Unpacked || text.empty())
        return UnpackedDraftProblem(outcome, platform::DeclaredBlockLength(fileBytes), budget);
    // Reading the text copies its pictures out of it: the file's bytes are not kept beside both.
    if (held != nullptr)
        std::string().swap(*held);
    return ReadDraftText(text, rules, stop);
}

} // namespace

DraftReadResult ReadDraftFile(std::string_view fileBytes, const DraftReadRules& rules, std::stop_token stop) {
    return ReadDraft(fileBytes, rules, nullptr, stop);
}

DraftReadResult ReadDraftFile(std::string&& fileBytes, const DraftReadRules& rules, std::stop_token stop) {
    return ReadDraft(fileBytes, rules, &fileBytes, stop);
}

DraftFileRead ReadDraftFileAt(const QString& path, const DraftReadRules& rules, std::stop_token stop) {
    DraftFileRead read;
    const platform::NamedFile file(path);
    platform::NamedFileRead head = file.Read(0, platform::kPackedBlockHeadSize, {stop, {}});
    if (head.Ok()) {
        const std::uint64_t budget = rules.MemoryBudget > 0 ? rules.MemoryBudget : DefaultDecodeBudget();
        const std::uint32_t declared = platform::DeclaredBlockLength(*head.Bytes);
        read.Packed = declared != 0;
        // What the head declares bounds the whole file: a file that cannot be a draft within
        // the budget is refused before the rest of it is read.
        if (const std::optional<platform::UnpackOutcome> refused =
                platform::CheckBlockHead(*head.Bytes, file.Size(), budget)) {
            read.Result = UnpackedDraftProblem(*refused, declared, budget);
            read.Result.Detail += " (" + std::to_string(file.Size()) + " bytes, told from its head)";
            return read;
        }
    }
    platform::NamedFileRead whole = head.Ok() ? file.Read(0, file.Size(), {stop, {}}) : std::move(head);
    if (!whole.Ok()) {
        read.Result.Problem = DraftProblem::Empty; // nothing was read
        read.Refusal = whole.Reason;
        read.RefusalDetail = std::move(whole.Detail);
        return read;
    }
    read.Result = ReadDraftFile(std::move(*whole.Bytes), rules, stop);
    // Decoded here, aside, so that opening the document only moves its pictures into place.
    if (read.Result.Ok() && !DecodeDraftPictures(read.Result.Document, stop)) {
        read.Result = DraftReadResult{};
        read.Result.Problem = DraftProblem::Empty;
        read.Result.Detail = "stopped";
    }
    return read;
}
