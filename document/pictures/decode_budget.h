#pragma once
// The decoding memory limit: what decoded pictures (and a document being read) may take, the
// user's 解码内存上限 or a share of the machine's memory, and the budget that charges against it.
// The messages that name a size and the limit it passes are made here, so that every refusal
// reads alike.

#include <QString>

#include <cstdint>
#include <string>

// A quarter of the physical memory (at least 256 MiB): what the settings give when they name
// no budget of their own. Under an address-space limit (`ulimit -v`) every budget is at most half
// of what the process may still map.
std::uint64_t DefaultDecodeBudget();

// The budget the designer's settings name ([设定] 解码内存上限, in MB), or the default.
std::uint64_t DecodeBudgetSetting(const QString& iniPath);

// What the process may still map under its address-space limit; UINT64_MAX without one.
std::uint64_t AddressSpaceLeft();

// True when a block of `bytes` can be had now (it is taken and given back untouched): after a
// decoding failed, whether the memory was the cause.
bool MemoryWouldAllow(std::uint64_t bytes);

// What one piece of work (a draft read, a window's pictures taken together) may still allocate.
class DecodeBudget {
public:
    explicit DecodeBudget(std::uint64_t limit) : limit_(limit) {}
    // Takes `bytes` from what is left; false (and nothing taken) when they do not fit.
    bool Take(std::uint64_t bytes);
    // True when `bytes` more would still fit; takes nothing.
    bool Fits(std::uint64_t bytes) const { return bytes <= limit_ - used_; }
    std::uint64_t Limit() const { return limit_; }
    std::uint64_t Used() const { return used_; }

private:
    std::uint64_t limit_;
    std::uint64_t used_ = 0;
};

// "<what>需要 1.5 MB，超过了可用的内存上限 1.0 MB。" When `what` alone would fit and `used` bytes
// were taken before it, the message names them and the total instead, as they are the cause. The
// figures are worded together (platform::SizesText), so the parts add up to the total and the
// total reads above the limit.
std::string TooLargeText(const std::string& what, std::uint64_t bytes, std::uint64_t limit,
                         std::uint64_t used = 0);
