#include "document/draft/draft_budget.h"

#include "platform/gdiplus/image_decode.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Each heap block carries bookkeeping beyond what it holds.
constexpr std::uint64_t kBlockOverhead = 16;

} // namespace

std::uint64_t AddressSpaceLeft() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    // The process's mapped size: the first figure of /proc/self/statm, in pages.
    char text[128] = {};
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return static_cast<std::uint64_t>(limit.rlim_cur);
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::uint64_t mapped =
        n > 0 && pageSize > 0 ? std::strtoull(text, nullptr, 10) * static_cast<std::uint64_t>(pageSize) : 0;
    const std::uint64_t cap = static_cast<std::uint64_t>(limit.rlim_cur);
    return cap > mapped ? cap - mapped : 0;
}

bool MemoryWouldAllow(std::uint64_t bytes) {
    // Beyond any address space a process is given (and beyond what a checked allocator serves).
    if (bytes > (std::uint64_t{1} << 40))
        return false;
    void* block = std::malloc(static_cast<size_t>(bytes));
    std::free(block);
    return block != nullptr;
}

namespace {

// Decoding needs working copies beside what the budget counts: at most half of the address
// space left goes to the budget, so a process under `ulimit -v` refuses rather than fails to
// allocate.
std::uint64_t WithinAddressSpace(std::uint64_t budget) {
    return std::min(budget, AddressSpaceLeft() / 2);
}

} // namespace

std::uint64_t DefaultDecodeBudget() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::uint64_t floor = std::uint64_t{256} << 20;
    if (pages <= 0 || pageSize <= 0)
        return WithinAddressSpace(std::uint64_t{1} << 30);
    return WithinAddressSpace(
        std::max(floor, static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 4));
}

std::uint64_t DecodeBudgetSetting(const QString& iniPath) {
    const long long megabytes = platform::IniTextToInt(platform::ReadIniValue(
        iniPath, platform::Utf8ToGbk("设定"), platform::Utf8ToGbk("解码内存上限"), ""));
    return megabytes > 0 ? WithinAddressSpace(static_cast<std::uint64_t>(megabytes) << 20)
                         : DefaultDecodeBudget();
}

bool DecodeBudget::Take(std::uint64_t bytes) {
    if (bytes > limit_ - used_)
        return false;
    used_ += bytes;
    return true;
}

std::uint64_t PointListCost(std::uint64_t points) {
    return points * sizeof(GpPointF) + kBlockOverhead;
}

std::uint64_t TextCost(std::uint64_t bytes) {
    // Short texts live inside the record.
    return bytes > 15 ? bytes + 1 + kBlockOverhead : 0;
}

std::uint64_t FreshRecordCost() {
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
    tooLarge = TooLargeText(what, bytes, budget.Limit(), budget.Used());
    return false;
}

bool BeyondDecoderLimits(const DeclaredPicture& declared) {
    if (declared.Width > UINT32_MAX || declared.Height > UINT32_MAX)
        return true;
    const std::uint64_t framePixels = declared.Width * declared.Height;
    const std::uint64_t frames = std::min<std::uint64_t>(declared.Frames, platform::kDecodeMaxFrames);
    // A GIF's frames are not all composed at once: its plan has checked what the decoder takes.
    const bool composedWhole = declared.KeptBytes == 0;
    return framePixels > static_cast<std::uint64_t>(platform::kDecodeMaxFramePixels) ||
           (composedWhole &&
            framePixels * frames > static_cast<std::uint64_t>(platform::kDecodeMaxTotalPixels));
}

// A picture is decoded once when an element is built (its image shares the bitmap's pixels).
bool ChargePicture(std::string_view bytes, DecodeBudget& budget, std::string& refusal,
                   const std::string& what) {
    if (bytes.empty())
        return true;
    const DeclaredPicture declared = DeclarePicture(bytes);
    if (!declared.Readable) {
        refusal = what + (declared.Problem.empty() ? std::string("不是可以读取的图片。") : declared.Problem);
        return false;
    }
    // Beyond what the decoder takes the picture would be left out without a word: say so.
    if (BeyondDecoderLimits(declared)) {
        refusal = what + "（" + std::to_string(declared.Width) + "×" + std::to_string(declared.Height) +
                  "，" + std::to_string(declared.Frames) + " 帧）太大，无法解码。";
        return false;
    }
    return Charge(budget, declared.DecodedBytes(), refusal, what);
}

std::string TooLargeText(const std::string& what, std::uint64_t bytes, std::uint64_t limit,
                         std::uint64_t used) {
    // What alone fits is refused for what came before it: the message names the whole.
    if (bytes <= limit && used > 0) {
        const std::uint64_t total = bytes > UINT64_MAX - used ? UINT64_MAX : bytes + used;
        return what + "需要 " + SizeText(bytes) + "，加上此前已用的 " + SizeText(used) + "，共 " +
               SizeText(total) + "，超过了可用的内存上限 " + BudgetMegabytes(limit) + "。";
    }
    return what + "需要 " + SizeText(bytes) + "，超过了可用的内存上限 " + BudgetMegabytes(limit) + "。";
}

std::string BeyondFormatText(const std::string& what, std::uint64_t bytes, std::uint64_t formatLimit) {
    return what + "声明解压后有 " + BudgetMegabytes(bytes) + "，超过了文件格式的上限 " +
           BudgetMegabytes(formatLimit) + "。";
}

std::string BudgetMegabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

std::string SizeText(std::uint64_t bytes) {
    if (bytes < 1024)
        return std::to_string(bytes) + " 字节";
    if (bytes < (1u << 20))
        return std::to_string((bytes + 1023) >> 10) + " KB";
    return BudgetMegabytes(bytes);
}
