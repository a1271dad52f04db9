#pragma once
// The image encoders as texts (GUIDs in registry form with braces), their
// lookup, and the GUID and text conversions the image classes rest on.

#include "graphics/gdiplus_base.h"
#include "platform/gdiplus/encoder_guid.h"
#include "platform/gdiplus/flat_encoder.h"

#include <string>
#include <vector>

// One installed encoder.
struct ImageEncoderInfo {
    std::string Clsid;
    std::string FormatId;
    std::string CodecName;
    std::string DllName;
    std::string FormatDescription;
    std::string FilenameExtension;
    std::string MimeType;
    int Flags = 0;
    int Version = 0;
    int SigCount = 0;
    int SigSize = 0;
    std::string SigPattern;
    std::string SigMask;
};

// One encoder parameter: its category GUID text, value type (1 byte ... 8
// rational range) and values. The Value bytes stay with the record.
struct EncoderParameterRecord {
    std::string Guid;
    int NumberOfValues = 0;
    int Type = 0;
    std::string Value;
};

// What callers pass to the saving methods and what GetEncoderParameterList
// fills.
struct EncoderParameterList {
    int Count = 0;
    std::vector<EncoderParameterRecord> Parameters;
};

// Well-known format texts.
inline constexpr const char* kImageFormatBmp = "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr const char* kImageFormatJpeg = "{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr const char* kImageFormatPng = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr const char* kImageFormatGif = "{B96B3CB0-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr const char* kImageFormatTiff = "{B96B3CB1-0728-11D3-9D7B-0000F81EF32E}";

// Replaces `list` by one record per encoder in GDI+'s order and returns the
// count; 0 (list untouched) when the encoders cannot be listed.
int ListImageEncoders(std::vector<ImageEncoderInfo>& list);
// The class identifier text of the first encoder whose format text equals
// `format` exactly (case-sensitive); "" when none does.
std::string FindEncoderClsid(const std::string& format);
// Braces, upper-case hexadecimal, 38 characters.
std::string GuidToText(const GUID& guid);
// The same from 16 GUID bytes (fewer bytes give "").
std::string GuidToText(const std::string& bytes16);
// A UTF-16 text (ending in a 0 unit) as GBK text, the code page of every other
// conversion.
std::string WideToAnsi(const char16_t* text);
// The GUID of a text; all zero when the text is no GUID.
GUID TextToClsid(const std::string& text);

namespace graphics_detail {
// Bytes of one value of an encoder parameter type (0 for types without a
// defined size).
size_t ValueSize(int type);
// The flat parameter block for a list (Count, then one entry per record; the
// values point into the records, which must outlive the call).
std::vector<char> FlatParameters(const EncoderParameterList& list);
} // namespace graphics_detail
