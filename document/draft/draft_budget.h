#pragma once
// The memory a document may take once read and decoded: its records, states, point lists and
// the pictures it decodes. A draft is checked against it while it is read, from the counts it
// holds and the sizes its pictures' headers declare, so that a small file cannot make a program
// allocate more than the machine can give; a draft that needs more is refused with a message
// saying what is too large, never opened with pieces left out. Its pictures are charged to the
// same budget through the picture door (document/pictures/outside_picture.h).

#include "document/element_record.h"
#include "document/pictures/decode_budget.h"
#include "platform/pictures/picture_bounds.h"

#include <cstdint>
#include <string>
#include <string_view>

// The dimensions, frame count and decoding cost a picture's header declares, read without decoding
// it (see platform::MeasurePicture).
using DeclaredPicture = platform::PictureBounds;
inline DeclaredPicture DeclarePicture(std::string_view bytes) {
    return platform::MeasurePicture(bytes);
}

// The pieces of what a read element costs, each charged before it is made, so that no element
// takes more than the budget while it is being read: the record as a new slot holds it (its
// one-entry lists included), a list of points, a text (or picture bytes) held by a record.
std::uint64_t FreshRecordCost();
std::uint64_t PointListCost(std::uint64_t points);
std::uint64_t TextCost(std::uint64_t bytes);
// Takes `bytes`; when they do not fit, `tooLarge` says (UTF-8, for the user) that `what` did not.
bool Charge(DecodeBudget& budget, std::uint64_t bytes, std::string& tooLarge, const std::string& what);
// "<what>声明解压后有 N MB，超过了文件格式的上限 M MB。": refused by the format, whatever the memory.
std::string BeyondFormatText(const std::string& what, std::uint64_t bytes, std::uint64_t formatLimit);
