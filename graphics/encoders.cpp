/*
 * Lists the installed GDI+ image encoders as text records and finds an encoder's class identifier
 * by its format text. Also converts between GUIDs, their braced text form and GBK text.
 * FlatParameters turns an EncoderParameterList into the contiguous EncoderParameters block that
 * the GDI+ save calls take. That block's entries point into the records' Value strings rather than
 * copying them. Listing statuses are kept in LastGdiplusStatus.
 */
#include "graphics/encoders.h"

#include "platform/text/gbk.h"

#include <algorithm>
#include <cstring>

namespace {

std::string TextAt(const char16_t* text) {
    return text != nullptr ? WideToAnsi(text) : std::string();
}

std::string BytesAt(const BYTE* bytes, size_t n) {
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), n) : std::string();
}

} // namespace

int ListImageEncoders(std::vector<ImageEncoderInfo>& list) {
    UINT count = 0;
    UINT size = 0;
    // The first call yields the encoder count and the byte size of the whole block, which holds
    // the records and their strings together.
    LastGdiplusStatus = GdipGetImageEncodersSize(&count, &size);
    if (LastGdiplusStatus != Ok) {
        return 0;
    }
    // Filled before the second call, so if that call fails the list holds count empty records and
    // count is still returned.
    list.assign(count, ImageEncoderInfo{});
    // 64-bit words give the block an alignment suited to the pointers inside ImageCodecInfo; size
    // / 8 + 1 rounds up, e.g. size 1000 gives 126 words, 1008 bytes.
    std::vector<std::uint64_t> buffer(size / 8 + 1, 0);
    auto* infos = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    LastGdiplusStatus = GdipGetImageEncoders(count, size, infos);
    if (LastGdiplusStatus != Ok) {
        return static_cast<int>(count);
    }
    for (UINT i = 0; i < count; ++i) {
        const ImageCodecInfo& in = infos[i];
        ImageEncoderInfo& out = list[i];
        out.Clsid = GuidToText(in.Clsid);
        out.FormatId = GuidToText(in.FormatID);
        out.CodecName = TextAt(in.CodecName);
        out.DllName = TextAt(in.DllName);
        out.FormatDescription = TextAt(in.FormatDescription);
        out.FilenameExtension = TextAt(in.FilenameExtension);
        out.MimeType = TextAt(in.MimeType);
        out.Flags = static_cast<int>(in.Flags);
        out.Version = static_cast<int>(in.Version);
        out.SigCount = static_cast<int>(in.SigCount);
        out.SigSize = static_cast<int>(in.SigSize);
        // Multiplied in size_t so the product cannot wrap in UINT; e.g. 2 signatures of 8 bytes
        // give 16 bytes, for the pattern and for the mask.
        const size_t sigBytes = static_cast<size_t>(in.SigCount) * in.SigSize;
        out.SigPattern = BytesAt(in.SigPattern, sigBytes);
        out.SigMask = BytesAt(in.SigMask, sigBytes);
    }
    return static_cast<int>(count);
}

std::string FindEncoderClsid(const std::string& format) {
    std::vector<ImageEncoderInfo> list;
    ListImageEncoders(list);
    for (const ImageEncoderInfo& info : list) {
        if (info.FormatId == format) {
            return info.Clsid;
        }
    }
    return {};
}

std::string GuidToText(const GUID& guid) {
    return platform::GuidToText(guid);
}

std::string GuidToText(const std::string& bytes16) {
    if (bytes16.size() < sizeof(GUID)) {
        return {};
    }
    GUID guid{};
    std::memcpy(&guid, bytes16.data(), sizeof guid);
    return platform::GuidToText(guid);
}

std::string WideToAnsi(const char16_t* text) {
    if (text == nullptr) {
        return {};
    }
    return platform::Utf16ToGbk(std::u16string_view(text));
}

GUID TextToClsid(const std::string& text) {
    return platform::TextToGuid(text).value_or(GUID{});
}

namespace graphics_detail {

size_t ValueSize(int type) {
    // Sizes follow GDI+'s EncoderParameterValueType numbering: byte, ASCII and undefined take 1
    // byte, short 2, long 4, rational and long range 8 (two longs), rational range 16.
    switch (type) {
    case 1:
    case 2:
    case 7:
        return 1;
    case 3:
        return 2;
    case 4:
        return 4;
    case 5:
    case 6:
        return 8;
    case 8:
        return 16;
    default:
        return 0;
    }
}

std::vector<char> FlatParameters(const EncoderParameterList& list) {
    const size_t n = list.Parameters.size();
    std::vector<char> block(
        offsetof(EncoderParameters, Parameter) + sizeof(EncoderParameter) * std::max<size_t>(n, 1), 0);
    auto* flat = reinterpret_cast<EncoderParameters*>(block.data());
    // The count handed over is the number of records really there, so GDI+ never
    // reads past them.
    flat->Count = static_cast<UINT>(n);
    for (size_t i = 0; i < n; ++i) {
        const EncoderParameterRecord& record = list.Parameters[i];
        EncoderParameter p{};
        p.Guid = TextToClsid(record.Guid);
        p.NumberOfValues = static_cast<std::uint32_t>(record.NumberOfValues);
        p.Type = static_cast<std::uint32_t>(record.Type);
        // A value shorter than its count of values of its type is not handed over (the encoder
        // would read past it); the encoder then refuses the parameter.
        const size_t size = ValueSize(record.Type);
        // Example: type 4 with NumberOfValues 2 needs 8 bytes; a 7-byte Value gives 7 / 4 = 1 < 2,
        // so Value is null. A type of size 0 passes any length, and a count of 0 or less always
        // gives null.
        const bool whole = record.NumberOfValues > 0 &&
                           (size == 0 || record.Value.size() / size >= size_t(record.NumberOfValues));
        p.Value = record.Value.empty() || !whole ? nullptr : const_cast<char*>(record.Value.data());
        std::memcpy(block.data() + offsetof(EncoderParameters, Parameter) + i * sizeof(EncoderParameter), &p,
                    sizeof p);
    }
    return block;
}

} // namespace graphics_detail
