/*
 * Prices the pieces of a draft being read, in bytes, and charges them to a DecodeBudget. Each heap
 * list or long text adds a fixed 16-byte block overhead to its contents. Charge turns a refusal
 * into the user's message.
 */
#include "document/draft/draft_budget.h"

#include "platform/text/size_text.h"

#include <vector>

namespace {

// Each heap block carries bookkeeping beyond what it holds.
constexpr std::uint64_t kBlockOverhead = 16;

} // namespace

std::uint64_t PointListCost(std::uint64_t points) {
    // Three points cost 3 × sizeof(GpPointF) + 16.
    return points * sizeof(GpPointF) + kBlockOverhead;
}

std::uint64_t TextCost(std::uint64_t bytes) {
    // Short texts live inside the record.
    return bytes > 15 ? bytes + 1 + kBlockOverhead : 0;
}

std::uint64_t FreshRecordCost() {
    // Measured once from a default record, so the lists' starting capacities are counted as they
    // are.
    static const std::uint64_t cost = [] {
        const ElementRecord fresh;
        std::uint64_t bytes = sizeof(ElementRecord) + fresh.PathPointTypes.capacity() + kBlockOverhead;
        bytes += fresh.States.capacity() * sizeof(FrameState) + kBlockOverhead;
        for (const FrameState& state : fresh.States)
            bytes += PointListCost(state.Points.capacity());
        bytes += fresh.SegmentFrames.capacity() * sizeof(AnimationFrame) + kBlockOverhead;
        for (const PointList* points : {&fresh.MotionPath, &fresh.PathPoints, &fresh.StagePoints})
            bytes += PointListCost(points->capacity());
        return bytes;
    }();
    return cost;
}

bool Charge(DecodeBudget& budget, std::uint64_t bytes, std::string& tooLarge, const std::string& what) {
    if (budget.Take(bytes))
        return true;
    // The message names the bytes asked, the limit and what was already used.
    tooLarge = TooLargeText(what, bytes, budget.Limit(), budget.Used());
    return false;
}

std::string BeyondFormatText(const std::string& what, std::uint64_t bytes, std::uint64_t formatLimit) {
    // Both sizes are formatted in one call, bytes first, then the limit.
    const std::vector<std::string> words = platform::SizesText({bytes, formatLimit});
    return what + "声明解压后有 " + words[0] + "，超过了文件格式的上限 " + words[1] + "。";
}
