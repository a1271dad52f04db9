#include "document/draft/draft_file_reading.h"

#include "document/draft/draft_budget.h"
#include "document/draft/draft_files.h"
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
    return read;
}
