#include "document/draft/draft_budget.h"

#include "platform/gdiplus/image_decode.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {

// Each heap block carries bookkeeping beyond what it holds.
constexpr std::uint64_t kBlockOverhead = 16;

// Every frame of a GIF is decoded onto the whole logical screen. The screen size is in the
// header; the frames are counted by walking the blocks, skipping their data undecoded.
DeclaredPicture DeclareGif(std::string_view b) {
    DeclaredPicture declared;
    if (b.size() < 13)
        return declared;
    const auto byte = [&b](size_t at) {
        return static_cast<unsigned char>(b[at]);
    };
    declared.Readable = true;
    declared.Width = byte(6) | byte(7) << 8;
    declared.Height = byte(8) | byte(9) << 8;
    size_t at = 13;
    if (byte(10) & 0x80)
        at += 3u << ((byte(10) & 7) + 1);
    const auto skipSubBlocks = [&b, &byte](size_t& at) {
        while (at < b.size() && byte(at) != 0)
            at += byte(at) + 1u;
        ++at;
    };
    while (at < b.size()) {
        const unsigned char kind = byte(at);
        if (kind == 0x21) {
            at += 2;
            skipSubBlocks(at);
        } else if (kind == 0x2C) {
            if (at + 10 > b.size())
                break;
            const unsigned char flags = byte(at + 9);
            at += 10;
            if (flags & 0x80)
                at += 3u << ((flags & 7) + 1);
            at += 1; // the LZW code size
            skipSubBlocks(at);
            ++declared.Frames;
        } else {
            break; // the trailer, or bytes no decoder reads further
        }
    }
    declared.Frames = std::max<std::uint64_t>(declared.Frames, 1);
    return declared;
}

} // namespace

std::uint64_t DefaultDecodeBudget() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::uint64_t floor = std::uint64_t{256} << 20;
    if (pages <= 0 || pageSize <= 0)
        return std::uint64_t{1} << 30;
    return std::max(floor, static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 4);
}

DeclaredPicture DeclarePicture(std::string_view bytes) {
    DeclaredPicture declared;
    const platform::PictureFormat format = platform::DetectPictureFormat(bytes);
    if (format == platform::PictureFormat::Unknown)
        return declared;
    if (format == platform::PictureFormat::Gif)
        return DeclareGif(bytes);
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return declared;
    declared.Readable = true;
    declared.Width = static_cast<std::uint64_t>(size.width());
    declared.Height = static_cast<std::uint64_t>(size.height());
    declared.Frames = static_cast<std::uint64_t>(std::max(1, reader.imageCount()));
    return declared;
}

std::uint64_t DeclaredPicture::DecodedBytes() const {
    std::uint64_t bytes = 4;
    for (std::uint64_t factor : {Width, Height, Frames})
        if (__builtin_mul_overflow(bytes, factor, &bytes))
            return UINT64_MAX;
    return bytes;
}

std::uint64_t DecodeBudgetSetting(const QString& iniPath) {
    const long long megabytes = platform::IniTextToInt(platform::ReadIniValue(
        iniPath, platform::Utf8ToGbk("设定"), platform::Utf8ToGbk("解码内存上限"), ""));
    return megabytes > 0 ? static_cast<std::uint64_t>(megabytes) << 20 : DefaultDecodeBudget();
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

// A picture is decoded once when an element is built (its image shares the bitmap's pixels).
bool ChargePicture(std::string_view bytes, DecodeBudget& budget, std::string& tooLarge,
                   const std::string& what) {
    if (bytes.empty())
        return true;
    const DeclaredPicture declared = DeclarePicture(bytes);
    // Beyond what the decoder takes the picture would be left out without a word: say so.
    const std::uint64_t frames = std::min<std::uint64_t>(declared.Frames, platform::kDecodeMaxFrames);
    const std::uint64_t framePixels = declared.Width * declared.Height;
    if (framePixels > static_cast<std::uint64_t>(platform::kDecodeMaxFramePixels) ||
        framePixels * frames > static_cast<std::uint64_t>(platform::kDecodeMaxTotalPixels)) {
        tooLarge = what + "（" + std::to_string(declared.Width) + "×" + std::to_string(declared.Height) +
                   "，" + std::to_string(declared.Frames) + " 帧）太大，无法解码。";
        return false;
    }
    return Charge(budget, declared.DecodedBytes(), tooLarge, what);
}

bool ChargeBackPicture(std::string_view bytes, DecodeBudget& budget, std::string& tooLarge) {
    return Charge(budget, bytes.size(), tooLarge, "背景图片") &&
           ChargePicture(bytes, budget, tooLarge, "背景图片");
}

std::string TooLargeText(const std::string& what, std::uint64_t bytes, std::uint64_t limit,
                         std::uint64_t used) {
    // What alone fits is refused for what came before it: the message names the whole.
    if (bytes <= limit && used > 0) {
        const std::uint64_t total = bytes > UINT64_MAX - used ? UINT64_MAX : bytes + used;
        return what + "需要 " + BudgetMegabytes(bytes) + "，加上此前已用的 " + BudgetMegabytes(used) +
               "，共 " + BudgetMegabytes(total) + "，超过了可用的内存上限 " + BudgetMegabytes(limit) + "。";
    }
    return what + "需要 " + BudgetMegabytes(bytes) + "，超过了可用的内存上限 " + BudgetMegabytes(limit) +
           "。";
}

std::string BeyondFormatText(const std::string& what, std::uint64_t bytes, std::uint64_t formatLimit) {
    return what + "声明解压后有 " + BudgetMegabytes(bytes) + "，超过了文件格式的上限 " +
           BudgetMegabytes(formatLimit) + "。";
}

std::string BudgetMegabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}
