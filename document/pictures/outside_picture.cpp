#include "document/pictures/outside_picture.h"

#include "document/draft/draft_budget.h"
#include "platform/gdiplus/image_decode.h"
#include "platform/gdiplus/image_gif.h"
#include "platform/gdiplus/picture_bounds.h"

#include <algorithm>
#include <new>

std::string PictureTooLargeText(const std::string& what, std::uint64_t width, std::uint64_t height,
                                std::uint64_t bytes, std::uint64_t limit) {
    return TooLargeText(what + "（" + std::to_string(width) + "×" + std::to_string(height) + "）", bytes,
                        limit);
}

OutsidePictureCheck CheckOutsidePicture(std::string_view bytes, std::uint64_t memoryLimit,
                                        const std::string& what) {
    OutsidePictureCheck check;
    const DeclaredPicture bounds = DeclarePicture(bytes);
    if (!bounds.Problem.empty()) {
        check.Refusal = OutsidePictureRefusal::Damaged;
        check.Message = what + bounds.Problem;
        return check;
    }
    if (!bounds.Readable) {
        check.Refusal = OutsidePictureRefusal::NotAPicture;
        check.Message = what + "不是可以读取的图片。";
        return check;
    }
    check.Bytes = bounds.DecodedBytes();
    check.Width = bounds.Width;
    check.Height = bounds.Height;
    // Beyond what the decoder takes the picture would be left out without a word: say so.
    if (BeyondDecoderLimits(bounds)) {
        check.Refusal = OutsidePictureRefusal::TooLarge;
        check.Message = what + "（" + std::to_string(bounds.Width) + "×" + std::to_string(bounds.Height) +
                        "）太大，无法解码。";
        return check;
    }
    if (check.Bytes > memoryLimit) {
        check.Refusal = OutsidePictureRefusal::TooLarge;
        check.Message = PictureTooLargeText(what, bounds.Width, bounds.Height, check.Bytes, memoryLimit);
    }
    return check;
}

OutsidePicture DecodeOutsidePicture(std::string_view bytes, std::uint64_t memoryLimit,
                                    const std::string& what) {
    OutsidePicture result;
    result.Check = CheckOutsidePicture(bytes, memoryLimit, what);
    if (!result.Check.Ok())
        return result;
    QImage first;
    bool decoded = false;
    try {
        decoded = platform::DecodeFirstFrame(bytes, first);
    } catch (const std::bad_alloc&) {
        decoded = false;
        first = QImage();
    }
    if (decoded && !first.isNull()) {
        result.Image = std::move(first);
        return result;
    }
    bool forMemory = false;
    result.Check.Message = UndecodedPictureText(what, bytes, &forMemory);
    result.Check.Refusal = forMemory ? OutsidePictureRefusal::TooLarge : OutsidePictureRefusal::Damaged;
    return result;
}

std::string UndecodedPictureText(const std::string& what, std::string_view bytes, bool* forMemory) {
    const platform::PictureBounds bounds = platform::MeasurePicture(bytes);
    const std::uint64_t needed = bounds.DecodedBytes();
    const bool memory = bounds.Readable && !MemoryWouldAllow(needed);
    if (forMemory != nullptr)
        *forMemory = memory;
    if (memory) {
        const std::uint64_t left = AddressSpaceLeft();
        const std::string name =
            what + "（" + std::to_string(bounds.Width) + "×" + std::to_string(bounds.Height) + "）";
        return left == UINT64_MAX ? name + "需要 " + SizeText(needed) + "，而可用的内存不足。"
                                  : TooLargeText(name, needed, left);
    }
    return what + "已损坏，无法解码。";
}
