// The image encoders and saving.
#include "platform/gdiplus/flat_encoder.h"

#include "platform/files/whole_file.h"
#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/image_encode.h"
#include "platform/gdiplus/image_internal.h"
#include "platform/gdiplus/stream_hglobal.h"
#include "platform/gif/gif_writer.h"

#include <QString>

#include <array>
#include <cstring>
#include <optional>
#include <string>

using platform::gdiplus::Find;

namespace {

// One row for each encoder: the identifiers, texts and signature that GdipGetImageEncoders lays
// out, and the format handed to the encoder.
struct EncoderEntry {
    CLSID clsid;
    GUID format;
    const char16_t* name;
    const char16_t* description;
    const char16_t* extension;
    const char16_t* mime;
    DWORD sigCount;
    DWORD sigSize;
    // The patterns run back to back: the GIF row holds two 6-byte patterns, 12 bytes in all.
    const char* signature; // sigCount * sigSize bytes
    platform::EncodeFormat encode;
};

// In GDI+'s order.
const std::array<EncoderEntry, 5> kEncoders{{
    {EncoderClsidBMP, ImageFormatBMP, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp", 1, 2,
     "BM", platform::EncodeFormat::Bmp},
    {EncoderClsidJPEG, ImageFormatJPEG, u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg", 1, 2, "\xFF\xD8", platform::EncodeFormat::Jpeg},
    {EncoderClsidGIF, ImageFormatGIF, u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif", 2, 6,
     "GIF89aGIF87a", platform::EncodeFormat::Gif},
    {EncoderClsidTIFF, ImageFormatTIFF, u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF", u"image/tiff", 2, 4,
     "II*\0MM\0*", platform::EncodeFormat::Tiff},
    {EncoderClsidPNG, ImageFormatPNG, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png", 1, 8,
     "\x89PNG\r\n\x1A\n", platform::EncodeFormat::Png},
}};

// Counts UTF-16 units including the terminator, so a three-letter text takes 4 units and 8 bytes.
size_t TextUnits(const char16_t* text) {
    size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n + 1;
}

// The byte size of the block GdipGetImageEncoders fills: the ImageCodecInfo array first, then
// every text and signature. It must add up exactly what putText and putBytes place there.
size_t EncodersBytes() {
    size_t size = sizeof(ImageCodecInfo) * kEncoders.size();
    for (const EncoderEntry& e : kEncoders) {
        size +=
            2 * (TextUnits(e.name) + TextUnits(e.description) + TextUnits(e.extension) + TextUnits(e.mime));
        // The mask is as long as the pattern, hence the factor 2.
        size += 2 * static_cast<size_t>(e.sigCount) * e.sigSize; // pattern and mask
    }
    return size;
}

// A null or unknown CLSID gives null.
const EncoderEntry* EncoderOf(const CLSID* clsid) {
    if (clsid == nullptr) {
        return nullptr;
    }
    for (const EncoderEntry& e : kEncoders) {
        if (e.clsid == *clsid) {
            return &e;
        }
    }
    return nullptr;
}

// The encoding options the parameters ask for; false for a parameter the encoder cannot honour.
bool ReadParameters(const EncoderEntry& encoder, const EncoderParameters* params,
                    platform::EncodeOptions& options) {
    if (params == nullptr) {
        return true;
    }
    // Rejecting a large count before the loop keeps a bogus count from walking far past the
    // caller's array.
    if (params->Count > 64) {
        return false;
    }
    for (UINT i = 0; i < params->Count; ++i) {
        const EncoderParameter& p = params->Parameter[i];
        // Any parameter with no values or a null Value fails the whole call.
        if (p.NumberOfValues == 0 || p.Value == nullptr) {
            return false;
        }
        // Quality counts only for JPEG with long values; for other encoders it matches neither
        // branch and is accepted but ignored.
        if (p.Guid == EncoderQuality && encoder.encode == platform::EncodeFormat::Jpeg &&
            p.Type == EncoderParameterValueTypeLong) {
            std::uint32_t quality = 0;
            // Only the first value is read; memcpy avoids assuming Value is aligned.
            std::memcpy(&quality, p.Value, 4);
            if (quality > 100) {
                return false;
            }
            options.quality = static_cast<int>(quality);
        } else if (p.Guid == EncoderColorDepth && p.Type == EncoderParameterValueTypeLong) {
            std::uint32_t depth = 0;
            std::memcpy(&depth, p.Value, 4);
            options.bitsPerPixel = static_cast<int>(depth);
        }
        // Other categories (transformation, compression, save flags) are accepted and left at
        // their defaults.
    }
    return true;
}

// Shared by both save functions: checks the handles, reads the parameters, encodes the active
// frame's pixels and puts the result in `bytes`. An empty result is GenericError.
GpStatus Encode(GpImage* handle, const CLSID* clsid, const EncoderParameters* params, std::string& bytes) {
    GpImage* image = Find<GpImage>(handle);
    if (image == nullptr || clsid == nullptr) {
        return InvalidParameter;
    }
    const EncoderEntry* encoder = EncoderOf(clsid);
    if (encoder == nullptr) {
        // An unknown CLSID is told apart from a dead image handle, which gives InvalidParameter.
        return FileNotFound; // GDI+'s answer for an encoder it does not have
    }
    platform::EncodeOptions options;
    // The resolution comes from the image; no parameter changes it.
    options.dpiX = image->dpiX;
    options.dpiY = image->dpiY;
    if (!ReadParameters(*encoder, params, options)) {
        return InvalidParameter;
    }
    const QImage pixels = platform::gdiplus::ActivePixels(*image);
    if (encoder->encode == platform::EncodeFormat::Gif) {
        // The GIF path takes no options, so quality and colour depth do not reach it.
        bytes = platform::EncodeGifPicture(pixels);
    } else {
        if (encoder->encode == platform::EncodeFormat::Bmp && options.bitsPerPixel == 0) {
            // A BMP with no depth asked for is written at 32 bits when the pixel format has alpha,
            // so alpha is kept, and at 24 bits otherwise.
            options.bitsPerPixel = platform::gdiplus::FormatHasAlpha(image->pixelFormat) ? 32 : 24;
        }
        bytes = platform::EncodePicture(pixels, encoder->encode, options);
    }
    return bytes.empty() ? GenericError : Ok;
}

} // namespace

GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size) {
    if (numEncoders == nullptr || size == nullptr) {
        return InvalidParameter;
    }
    *numEncoders = static_cast<UINT>(kEncoders.size());
    *size = static_cast<UINT>(EncodersBytes());
    return Ok;
}

GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
    // Both must match exactly, since the layout is written to fill precisely EncodersBytes bytes.
    if (encoders == nullptr || numEncoders != kEncoders.size() || size != EncodersBytes()) {
        return GenericError; // GDI+'s answer for a wrong count or size
    }
    char* base = reinterpret_cast<char*>(encoders);
    // Texts and signatures start right after the array of all the ImageCodecInfo entries.
    size_t at = sizeof(ImageCodecInfo) * kEncoders.size();
    // Copies a text with its terminator and returns where it landed, so the pointers in each
    // ImageCodecInfo point into the caller's own block.
    auto putText = [&](const char16_t* text) {
        const size_t bytes = 2 * TextUnits(text);
        std::memcpy(base + at, text, bytes);
        const auto* placed = reinterpret_cast<const char16_t*>(base + at);
        at += bytes;
        return placed;
    };
    auto putBytes = [&](const char* bytes, size_t n, bool mask) {
        if (mask) {
            // A mask of all 0xFF bytes means every byte of the pattern must match.
            std::memset(base + at, 0xFF, n);
        } else {
            std::memcpy(base + at, bytes, n);
        }
        const auto* placed = reinterpret_cast<const BYTE*>(base + at);
        at += n;
        return placed;
    };
    for (size_t i = 0; i < kEncoders.size(); ++i) {
        const EncoderEntry& e = kEncoders[i];
        ImageCodecInfo info{};
        info.Clsid = e.clsid;
        info.FormatID = e.format;
        info.CodecName = putText(e.name);
        info.DllName = nullptr;
        info.FormatDescription = putText(e.description);
        info.FilenameExtension = putText(e.extension);
        info.MimeType = putText(e.mime);
        info.Flags = 0x10007; // encoder, decoder, bitmap, built in
        info.Version = 1;
        info.SigCount = e.sigCount;
        info.SigSize = e.sigSize;
        const size_t sigBytes = static_cast<size_t>(e.sigCount) * e.sigSize;
        info.SigPattern = putBytes(e.signature, sigBytes, false);
        info.SigMask = putBytes(nullptr, sigBytes, true);
        // Each entry is built on the stack and copied into its slot, because the block is written
        // as raw bytes.
        std::memcpy(base + i * sizeof(ImageCodecInfo), &info, sizeof info);
    }
    return Ok;
}

GpStatus GdipSaveImageToFile(GpImage* image, const char16_t* filename, const CLSID* clsidEncoder,
                             const EncoderParameters* encoderParams) {
    if (filename == nullptr) {
        return InvalidParameter;
    }
    std::string bytes;
    const GpStatus status = Encode(image, clsidEncoder, encoderParams, bytes);
    if (status != Ok) {
        return status;
    }
    size_t n = 0;
    // Counts UTF-16 units up to the terminator to give fromUtf16 a length.
    while (filename[n] != 0) {
        ++n;
    }
    return platform::WriteWholeFile(QString::fromUtf16(filename, static_cast<qsizetype>(n)), bytes)
               ? Ok
               : Win32Error;
}

GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                               const EncoderParameters* encoderParams) {
    // The stream is checked before encoding, so a dead stream costs no encoding work.
    if (!platform::IsLiveStream(stream)) {
        return InvalidParameter;
    }
    std::string bytes;
    const GpStatus status = Encode(image, clsidEncoder, encoderParams, bytes);
    if (status != Ok) {
        return status;
    }
    size_t done = 0;
    // A short write counts as failure, as does a failed one.
    return stream->Write(bytes.data(), bytes.size(), &done) && done == bytes.size() ? Ok : Win32Error;
}

GpStatus GdipSaveAdd(GpImage* image, const EncoderParameters*) {
    // Adding frames is not done: a live image gives NotImplemented, a dead handle
    // InvalidParameter.
    return Find<GpImage>(image) == nullptr ? InvalidParameter : NotImplemented;
}

GpStatus GdipSaveAddImage(GpImage* image, GpImage* newImage, const EncoderParameters*) {
    return Find<GpImage>(image) == nullptr || Find<GpImage>(newImage) == nullptr ? InvalidParameter
                                                                                 : NotImplemented;
}

namespace {

// One listed parameter: its category, its value type and its 32-bit values.
struct ListedParameter {
    GUID guid;
    std::uint32_t type;
    std::vector<std::uint32_t> values;
};

// GIF and PNG list no parameters.
std::vector<ListedParameter> ParametersOf(const EncoderEntry& encoder) {
    switch (encoder.encode) {
    case platform::EncodeFormat::Jpeg:
        // Quality from 0 to 100; the rotations and flips GDI+ lists (13 to 17).
        return {{EncoderTransformation, EncoderParameterValueTypeLong, {13, 14, 15, 16, 17}},
                {EncoderQuality, EncoderParameterValueTypeLong, {0, 100}}};
    case platform::EncodeFormat::Tiff:
        return {{EncoderColorDepth, EncoderParameterValueTypeLong, {24, 32}}};
    case platform::EncodeFormat::Bmp:
        return {{EncoderColorDepth, EncoderParameterValueTypeLong, {24, 32}}};
    default:
        return {};
    }
}

size_t ListBytes(const std::vector<ListedParameter>& list) {
    // The header up to Parameter, room for at least one EncoderParameter, then 4 bytes for each
    // value. Example: JPEG's two parameters with 5 and 2 values need the header, two
    // EncoderParameters and 28 bytes.
    size_t size =
        offsetof(EncoderParameters, Parameter) + sizeof(EncoderParameter) * std::max<size_t>(list.size(), 1);
    for (const ListedParameter& p : list) {
        size += 4 * p.values.size();
    }
    return size;
}

} // namespace

GpStatus GdipGetEncoderParameterListSize(GpImage* image, const CLSID* clsidEncoder, UINT* size) {
    // The image must be live even though the list depends only on the encoder.
    if (Find<GpImage>(image) == nullptr || size == nullptr) {
        return InvalidParameter;
    }
    const EncoderEntry* encoder = EncoderOf(clsidEncoder);
    if (encoder == nullptr) {
        return FileNotFound;
    }
    const auto list = ParametersOf(*encoder);
    if (list.empty()) {
        return NotImplemented; // GDI+'s answer for encoders without parameters
    }
    *size = static_cast<UINT>(ListBytes(list));
    return Ok;
}

GpStatus GdipGetEncoderParameterList(GpImage* image, const CLSID* clsidEncoder, UINT size,
                                     EncoderParameters* buffer) {
    UINT needed = 0;
    // Reusing the size call makes both functions give the same errors for a dead image, an unknown
    // encoder or an encoder without parameters.
    const GpStatus status = GdipGetEncoderParameterListSize(image, clsidEncoder, &needed);
    if (status != Ok) {
        return status;
    }
    // Only the exact size is accepted.
    if (buffer == nullptr || size != needed) {
        return InvalidParameter;
    }
    // EncoderOf cannot give null here, because the size call already found this encoder.
    const auto list = ParametersOf(*EncoderOf(clsidEncoder));
    char* base = reinterpret_cast<char*>(buffer);
    // Zeroing the whole block first leaves every byte not written below at zero.
    std::memset(base, 0, size);
    buffer->Count = static_cast<UINT>(list.size());
    // Values follow an array of exactly list.size() parameters; the list is never empty here, so
    // this matches the room ListBytes reserved.
    size_t at = offsetof(EncoderParameters, Parameter) + sizeof(EncoderParameter) * list.size();
    for (size_t i = 0; i < list.size(); ++i) {
        EncoderParameter p{};
        p.Guid = list[i].guid;
        p.NumberOfValues = static_cast<std::uint32_t>(list[i].values.size());
        p.Type = list[i].type;
        // Each Value points into the caller's buffer, just past the values of the parameters
        // before it.
        p.Value = base + at;
        std::memcpy(base + at, list[i].values.data(), 4 * list[i].values.size());
        at += 4 * list[i].values.size();
        std::memcpy(base + offsetof(EncoderParameters, Parameter) + i * sizeof(EncoderParameter), &p,
                    sizeof p);
    }
    return Ok;
}
