#pragma once
// Text in the ANSI code page of the documents (GBK, code page 936) and its conversions.
// Document texts are GBK byte strings (std::string); conversion happens only at the UI and
// font boundary. A byte that does not convert becomes a replacement character; conversion
// never fails.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// GBK bytes <-> Qt text.
QString GbkToQString(std::string_view gbk);
std::string QStringToGbk(const QString& text);

// GBK bytes <-> UTF-16 code units; GbkToUtf16 converts the text up to its first zero byte
// and appends a terminating 0 unit, as MultiByteToWideChar with a length of -1 does.
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);

// GBK bytes <-> UTF-8 bytes.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// True when the byte at `index` starts a two-byte GBK character (lead byte 0x81..0xFE followed
// by a trail byte 0x40..0xFE other than 0x7F). Only meaningful at a character boundary: scan
// from the start and step over two bytes whenever this is true.
bool IsGbkLeadByteAt(std::string_view gbk, size_t index);

// Splitting: pieces between the occurrences of `separator`, scanning from the left without
// overlap. Empty pieces between separators and at the start are kept; a separator at the very
// end gives no empty last piece; an empty input gives no pieces.
// SplitBytes matches anywhere; SplitText never matches from the second byte of a two-byte
// GBK character. An empty separator gives the whole input as one piece.
std::vector<std::string> SplitBytes(std::string_view bytes, std::string_view separator);
std::vector<std::string> SplitText(std::string_view gbk, std::string_view separator);

// Folds full-width ASCII (GBK A3A1..A3FE, the ideographic space A1A1 and the full-width tilde
// A1AB) to its ASCII form, so that number readers accept full-width digits. Other two-byte
// characters are kept whole (a trail byte is never folded).
std::string FoldFullWidthAscii(std::string_view gbk);

// Bytes up to (not including) the first zero byte.
std::string TextUpToNul(std::string_view bytes);

} // namespace platform
