#pragma once
// The memory a document may take once read and decoded: its records, states, point lists and
// the pictures it decodes. A draft is checked against it while it is read, from the counts it
// holds and the sizes its pictures' headers declare, so that a small file cannot make a program
// allocate more than the machine can give; a draft that needs more is refused with a message
// saying what is too large, never opened with pieces left out.

#include "document/element_record.h"
#include "platform/gdiplus/picture_bounds.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

// A quarter of the physical memory (at least 256 MiB): what the settings give when they name
// no budget of their own. Under an address-space limit (`ulimit -v`) every budget is at most half
// of what the process may still map.
std::uint64_t DefaultDecodeBudget();

// What the process may still map under its address-space limit; UINT64_MAX without one.
std::uint64_t AddressSpaceLeft();

// True when a block of `bytes` can be had now (it is taken and given back untouched): after a
// decoding failed, whether the memory was the cause.
bool MemoryWouldAllow(std::uint64_t bytes);

// The dimensions, frame count and decoding cost a picture's header declares, read without decoding
// it (see platform::MeasurePicture).
using DeclaredPicture = platform::PictureBounds;
inline DeclaredPicture DeclarePicture(std::string_view bytes) {
    return platform::MeasurePicture(bytes);
}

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

// The pieces of what a read element costs, each charged before it is made, so that no element
// takes more than the budget while it is being read: the record as a new slot holds it (its
// one-entry lists included), a list of points, a text (or picture bytes) held by a record.
std::uint64_t FreshRecordCost();
std::uint64_t PointListCost(std::uint64_t points);
std::uint64_t TextCost(std::uint64_t bytes);
// Takes `bytes`; when they do not fit, `tooLarge` says (UTF-8, for the user) that `what` did not.
bool Charge(DecodeBudget& budget, std::uint64_t bytes, std::string& tooLarge, const std::string& what);
// Takes the decoded pixels of a picture, from its header. False, with `refusal` saying why (UTF-8,
// for the user), for bytes that are no picture this program decodes, a picture beyond what the
// decoder takes, or pixels the budget cannot hold. Empty bytes take nothing.
bool ChargePicture(std::string_view bytes, DecodeBudget& budget, std::string& refusal,
                   const std::string& what);
// True when the picture is past what the decoder takes (the pixels of a frame, or of every frame
// composed), whatever memory is left.
bool BeyondDecoderLimits(const DeclaredPicture& declared);

// The budget the designer's settings name ([设定] 解码内存上限, in MB), or the default.
std::uint64_t DecodeBudgetSetting(const QString& iniPath);

// "<what>需要 N MB，超过了可用的内存上限 M MB。" When `what` alone would fit and `used` bytes were
// taken before it, the message names them and the total instead, as they are the cause. What is
// needed is named in the unit that shows it truly (字节, KB or MB).
std::string TooLargeText(const std::string& what, std::uint64_t bytes, std::uint64_t limit,
                         std::uint64_t used = 0);

// "<what>声明解压后有 N MB，超过了文件格式的上限 M MB。": refused by the format, whatever the memory.
std::string BeyondFormatText(const std::string& what, std::uint64_t bytes, std::uint64_t formatLimit);

// The budget, in MiB, as a message names it.
std::string BudgetMegabytes(std::uint64_t bytes);

// A size as a message names it: bytes below 1 KB, KB below 1 MB, MB beyond (rounded up), so
// that a record of 1.3 KB is not said to need 1 MB.
std::string SizeText(std::uint64_t bytes);
