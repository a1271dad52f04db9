#pragma once
// The one way a window turns picture bytes from outside (a chosen file, a pasted picture) into
// pixels: what the bytes declare is measured and checked against what they can hold, its cost is
// charged to the decoding memory limit, and only then is the picture decoded. A refusal says why
// in the user's words.

#include <QImage>

#include <cstdint>
#include <string>
#include <string_view>

enum class OutsidePictureRefusal {
    None,
    NotAPicture, // no picture format this program decodes
    Damaged,     // the bytes cannot hold what they declare, or did not decode
    TooLarge,    // beyond the decoder's limits or the memory limit, or the memory ran out
};

struct OutsidePictureCheck {
    OutsidePictureRefusal Refusal = OutsidePictureRefusal::None;
    std::string Message;     // UTF-8, for the user; empty when taken
    std::uint64_t Bytes = 0; // what decoding is charged
    std::uint64_t Width = 0;
    std::uint64_t Height = 0;
    bool Ok() const { return Refusal == OutsidePictureRefusal::None; }
};

// Measures the bytes and charges their decoding against `memoryLimit`, decoding nothing. `what`
// names the picture at the start of the message ("图片", "剪贴板中的图片").
OutsidePictureCheck CheckOutsidePicture(std::string_view bytes, std::uint64_t memoryLimit,
                                        const std::string& what);

struct OutsidePicture {
    OutsidePictureCheck Check;
    QImage Image; // the first frame, ARGB32 or RGB32; null when refused
};

// Checks as above and then decodes the first frame (of a GIF, reading no frame after it).
OutsidePicture DecodeOutsidePicture(std::string_view bytes, std::uint64_t memoryLimit,
                                    const std::string& what);

// "<what>（W×H）需要 N MB，超过了可用的内存上限 M MB。"
std::string PictureTooLargeText(const std::string& what, std::uint64_t width, std::uint64_t height,
                                std::uint64_t bytes, std::uint64_t limit);

// The message for a picture whose decoding failed though its bytes measured sound: too large for
// the memory when an allocation of what it needs fails now (`forMemory` then true), else damaged.
std::string UndecodedPictureText(const std::string& what, std::string_view bytes, bool* forMemory = nullptr);
