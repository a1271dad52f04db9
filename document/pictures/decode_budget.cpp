#include "document/pictures/decode_budget.h"

#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/text/size_text.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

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

std::string TooLargeText(const std::string& what, std::uint64_t bytes, std::uint64_t limit,
                         std::uint64_t used) {
    // What alone fits is refused for what came before it: the message names the whole.
    if (bytes <= limit && used > 0) {
        const std::uint64_t total = bytes > UINT64_MAX - used ? UINT64_MAX : bytes + used;
        const std::vector<std::string> words = platform::SizesText({bytes, used, total, limit}, 2);
        return what + "需要 " + words[0] + "，加上此前已用的 " + words[1] + "，共 " + words[2] +
               "，超过了可用的内存上限 " + words[3] + "。";
    }
    const std::vector<std::string> words = platform::SizesText({bytes, limit});
    return what + "需要 " + words[0] + "，超过了可用的内存上限 " + words[1] + "。";
}
