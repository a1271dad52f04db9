/*
 * Turns outside picture bytes into a charge and, when the charge holds, a decoded picture. Charge
 * is the common step: it refuses a reported problem (Damaged), then bytes no decoder reads
 * (NotAPicture), then a picture past the decoder's limits (TooLarge), and only then takes the
 * decoded size plus the bytes the caller holds from the DecodeBudget. The decoding paths run only
 * on an Ok charge. When decoding fails, a requested stop makes the refusal Stopped; otherwise
 * Undecoded blames the memory or the data. A charge refused after decoding keeps the Bytes it
 * took.
 */
#include "document/pictures/outside_picture.h"

#include "platform/bytes/saturating.h"
#include "platform/pictures/first_frame_in_box.h"
#include "platform/pictures/gif_picture.h"
#include "platform/pictures/image_decode.h"
#include "platform/text/size_text.h"

#include <QFileInfo>

#include <algorithm>
#include <new>

namespace {

// "（W×H）", or "（W×H，N 帧）" for a picture of several frames.
std::string SizeNote(const platform::PictureBounds& bounds) {
    // For 640×480 with 3 frames this gives "（640×480，3 帧）"; with 1 frame, "（640×480）".
    std::string note = "（" + std::to_string(bounds.Width) + "×" + std::to_string(bounds.Height);
    if (bounds.Frames > 1)
        note += "，" + std::to_string(bounds.Frames) + " 帧";
    return note + "）";
}

// True when the picture is past what the decoder takes (the pixels of a frame, or of every frame
// composed), whatever memory is left.
bool BeyondDecoderLimits(const platform::PictureBounds& bounds) {
    // Checking each side first keeps the product on the next line below 2^64, so it cannot wrap to
    // a small value that passes the limits.
    if (bounds.Width > UINT32_MAX || bounds.Height > UINT32_MAX)
        return true;
    const std::uint64_t framePixels = bounds.Width * bounds.Height;
    // Only the frames the decoder would take count toward the total: a file declaring more frames
    // than kDecodeMaxFrames is counted at that cap.
    const std::uint64_t frames = std::min<std::uint64_t>(bounds.Frames, platform::kDecodeMaxFrames);
    // A GIF's frames are not all composed at once: its plan has checked what the decoder takes.
    const bool composedWhole = bounds.KeptBytes == 0;
    return framePixels > static_cast<std::uint64_t>(platform::kDecodeMaxFramePixels) ||
           (composedWhole &&
            framePixels * frames > static_cast<std::uint64_t>(platform::kDecodeMaxTotalPixels));
}

// A refusal that took nothing: Bytes, Width and Height stay 0.
PictureCharge Refused(PictureRefusal refusal, std::string message) {
    PictureCharge charge;
    charge.Refusal = refusal;
    charge.Message = std::move(message);
    return charge;
}

// Memory is blamed only when the bounds were readable and MemoryWouldAllow fails for the full
// decoded size now. When AddressSpaceLeft gives UINT64_MAX, the message states only the size
// needed, not what is left.
std::string UndecodedText(const std::string& what, const platform::PictureBounds& bounds, bool* forMemory) {
    const std::uint64_t needed = bounds.DecodedBytes();
    const bool memory = bounds.Readable && !MemoryWouldAllow(needed);
    if (forMemory != nullptr)
        *forMemory = memory;
    if (memory) {
        const std::uint64_t left = AddressSpaceLeft();
        const std::string name =
            what + "（" + std::to_string(bounds.Width) + "×" + std::to_string(bounds.Height) + "）";
        return left == UINT64_MAX ? name + "需要 " + platform::SizeText(needed) + "，而可用的内存不足。"
                                  : TooLargeText(name, needed, left);
    }
    // Any other failure, including unreadable bounds, is put down to the data.
    return what + "已损坏，无法解码。";
}

// The charge turned into a refusal for a picture that measured sound but did not decode.
void Undecoded(PictureCharge& charge, const std::string& what, const platform::PictureBounds& bounds) {
    bool forMemory = false;
    charge.Message = UndecodedText(what, bounds, &forMemory);
    charge.Refusal = forMemory ? PictureRefusal::TooLarge : PictureRefusal::Damaged;
}

// The checks run from cheapest to costliest, and only the last one takes from the budget, so every
// earlier refusal leaves the budget as it was.
PictureCharge Charge(const platform::PictureBounds& bounds, DecodeBudget& budget, const std::string& what,
                     std::uint64_t heldBytes) {
    if (!bounds.Problem.empty())
        return Refused(PictureRefusal::Damaged, what + bounds.Problem);
    if (!bounds.Readable)
        return Refused(PictureRefusal::NotAPicture, what + "不是可以读取的图片。");
    // Beyond what the decoder takes the picture would be left out without a word: say so.
    if (BeyondDecoderLimits(bounds))
        return Refused(PictureRefusal::TooLarge, what + SizeNote(bounds) + "太大，无法解码。");
    PictureCharge charge;
    charge.Width = bounds.Width;
    charge.Height = bounds.Height;
    // Saturating, so a huge decoded size plus the file's length pins at the maximum, which the
    // budget refuses, rather than wrapping to a small amount it would accept.
    const std::uint64_t bytes = platform::SaturatingAdd(bounds.DecodedBytes(), heldBytes);
    // On refusal, Width and Height stay set and Bytes stays 0. The message cites the budget's
    // limit and what it had used before.
    if (!budget.Take(bytes)) {
        charge.Refusal = PictureRefusal::TooLarge;
        charge.Message = TooLargeText(what + SizeNote(bounds), bytes, budget.Limit(), budget.Used());
        return charge;
    }
    // What was actually taken, so the caller knows the amount this picture accounts for.
    charge.Bytes = bytes;
    return charge;
}

// A decoding the user stopped: nothing kept, and nothing to tell.
OutsidePicture Stopped(const PictureCharge& charge, const std::string& what) {
    // The charge's Bytes and size are kept; only the refusal and the message change.
    OutsidePicture stopped;
    stopped.Charge = charge;
    stopped.Charge.Refusal = PictureRefusal::Stopped;
    stopped.Charge.Message = what + "的读取已取消。";
    return stopped;
}

} // namespace

PictureCharge ChargePicture(const platform::PictureBounds& bounds, DecodeBudget& budget,
                            const std::string& what, std::uint64_t heldBytes) {
    return Charge(bounds, budget, what, heldBytes);
}

PictureCharge ChargePicture(std::string_view bytes, DecodeBudget& budget, const std::string& what) {
    // Measured here and charged with no held bytes, so the file's own length is left out.
    return Charge(platform::MeasurePicture(bytes), budget, what, 0);
}

OutsidePicture DecodeOutsidePicture(std::string_view bytes, DecodeBudget& budget, const std::string& what,
                                    QSize box, const std::stop_token& stop) {
    OutsidePicture result;
    // Measured once: the charge and the decoding use the same measurement, so they agree on what
    // the picture is.
    const platform::MeasuredPicture measured = platform::Measure(bytes);
    // The file's length is charged too, since the bytes are held while the picture decodes.
    result.Charge = Charge(measured.Bounds, budget, what, bytes.size());
    if (!result.Charge.Ok())
        return result;
    // Checked before decoding starts, so a stop asked during measuring costs no decode.
    if (stop.stop_requested())
        return Stopped(result.Charge, what);
    QImage first;
    bool decoded = false;
    // An allocation failure in the decoder or the conversion becomes a failed decoding, judged
    // below like any other.
    try {
        decoded = box.isValid() ? platform::DecodeFirstFrameInBox(measured, bytes, box, first, nullptr, stop)
                                : platform::DecodeFirstFrame(measured, bytes, first, nullptr, stop);
        // A few decoders hand over their own format (a run-length BMP its palette indices).
        if (decoded && first.format() != QImage::Format_ARGB32 && first.format() != QImage::Format_RGB32)
            first.convertTo(first.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    } catch (const std::bad_alloc&) {
        decoded = false;
        // A part-made image is dropped so a refusal carries a null Image.
        first = QImage();
    }
    if (decoded && !first.isNull()) {
        result.Image = std::move(first);
        return result;
    }
    // A decoding the stop ended is no fault of the picture's.
    if (stop.stop_requested())
        return Stopped(result.Charge, what);
    Undecoded(result.Charge, what, measured.Bounds);
    return result;
}

TakenPicture DecodeChargedPicture(const platform::MeasuredPicture& measured, std::string_view bytes,
                                  const PictureCharge& charge, const std::string& what,
                                  const std::stop_token& stop) {
    TakenPicture taken;
    taken.Charge = charge;
    // A refused charge decodes nothing and returns an empty bitmap.
    if (!taken.Charge.Ok())
        return taken;
    bool ok = false;
    try {
        platform::DecodedPicture decoded;
        // The chain stops at the first failure: a bitmap of zero width or height counts as a
        // failed decode.
        ok = platform::Decode(measured, bytes, decoded, nullptr, platform::DecodeFrames::Every, stop) &&
             taken.Bitmap.CreateBitmapFromDecoded(std::move(decoded)) && taken.Bitmap.GetImageWidth() > 0 &&
             taken.Bitmap.GetImageHeight() > 0;
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        // A part-made bitmap is freed, so a refusal holds an empty bitmap.
        if (!taken.Bitmap.IsEmpty())
            taken.Bitmap.DisposeImage();
        if (stop.stop_requested())
            taken.Charge = Stopped(taken.Charge, what).Charge;
        else
            Undecoded(taken.Charge, what, measured.Bounds);
    }
    return taken;
}

TakenPicture TakeOutsidePicture(std::string_view bytes, DecodeBudget& budget, const std::string& what,
                                const std::stop_token& stop) {
    const platform::MeasuredPicture measured = platform::Measure(bytes);
    // The measurement is made first and passed to both the charge and the decoding.
    return DecodeChargedPicture(measured, bytes, Charge(measured.Bounds, budget, what, bytes.size()), what,
                                stop);
}

std::string PictureFileName(const QString& path) {
    return "图片“" + QFileInfo(path).fileName().toStdString() + "”";
}

std::string UndecodedPictureText(const std::string& what, std::string_view bytes, bool* forMemory) {
    // Measures the bytes afresh to judge memory against data.
    return UndecodedText(what, platform::MeasurePicture(bytes), forMemory);
}
