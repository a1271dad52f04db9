/*
 * Converts between GBK (code page 936) and UTF-16, UTF-8 or QString through iconv. It also splits,
 * folds and cuts GBK bytes without breaking a two-byte character. Each direction keeps one iconv
 * descriptor per thread and resets it before use. All-ASCII text skips iconv, as its bytes and
 * code units match. A sequence that does not convert becomes U+FFFD toward UTF-16 and "?" toward
 * GBK, so a conversion never fails as a whole; a descriptor that failed to open yields empty
 * output.
 */
#include "platform/text/gbk.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace platform {
namespace {

// One conversion direction. iconv descriptors are costly to open and not thread-safe, so each
// thread keeps its own and resets it before every use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in`; at a sequence that does not convert, `skip(rest)` tells how many input
    // bytes to drop and `replacement` is written in their place.
    template <typename Skip> std::string Run(std::string_view in, std::string_view replacement, Skip skip) {
        std::string out;
        if (!ok()) {
            return out;
        }
        // Resets the shift state so nothing carries over from the previous conversion on this
        // thread.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // A first guess of twice the input plus 16 (10 bytes give 36); E2BIG below doubles it as
        // often as needed.
        out.resize(in.size() * 2 + 16);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        size_t used = 0;
        while (inLeft > 0) {
            char* outPtr = out.data() + used;
            size_t outLeft = out.size() - used;
            size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            // Taken after every call, so output written before an error or a full buffer is kept.
            used = out.size() - outLeft;
            // Anything but -1 means iconv took all the input.
            if (r != static_cast<size_t>(-1)) {
                break;
            }
            // The input pointers already stand where iconv stopped, so the loop resumes there.
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (a cut sequence at the end): replace and go on.
            size_t drop = skip(std::string_view(inPtr, inLeft));
            inPtr += drop;
            inLeft -= drop;
            // Makes room for the replacement before it is copied in.
            if (out.size() - used < replacement.size()) {
                out.resize(out.size() * 2 + replacement.size());
            }
            std::memcpy(out.data() + used, replacement.data(), replacement.size());
            used += replacement.size();
            // Each replacement restarts the descriptor from its initial state.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

Converter& GbkToUtf16Converter() {
    // Opened on first use in each thread and closed when that thread ends.
    thread_local Converter converter("UTF-16LE", "CP936");
    return converter;
}

Converter& Utf16ToGbkConverter() {
    thread_local Converter converter("CP936", "UTF-16LE");
    return converter;
}

bool AllAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// GBK trail bytes: 0x40 to 0xFE except 0x7F.
bool IsTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// Little-endian bytes, to match the "UTF-16LE" the converter was opened with.
std::string Utf16Bytes(std::u16string_view utf16) {
    std::string bytes(utf16.size() * 2, '\0');
    for (size_t i = 0; i < utf16.size(); ++i) {
        bytes[2 * i] = static_cast<char>(utf16[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
    }
    return bytes;
}

// GBK bytes as UTF-16 code units, without a terminator.
std::u16string ConvertGbk(std::string_view gbk) {
    std::u16string result;
    // Each ASCII byte is its own code unit.
    if (AllAscii(gbk)) {
        result.assign(gbk.begin(), gbk.end());
        return result;
    }
    static constexpr char16_t kReplacement = 0xFFFD;
    const char replacement[2] = {static_cast<char>(kReplacement & 0xFF),
                                 static_cast<char>(kReplacement >> 8)};
    std::string bytes = GbkToUtf16Converter().Run(gbk, std::string_view(replacement, 2),
                                                  [](std::string_view) { return size_t{1}; });
    // Pairs of bytes back to code units; an odd last byte is ignored.
    result.resize(bytes.size() / 2);
    for (size_t i = 0; i < result.size(); ++i) {
        result[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                          (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return result;
}

} // namespace

QString GbkToQString(std::string_view gbk) {
    std::u16string utf16 = ConvertGbk(gbk);
    return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size()));
}

std::string QStringToGbk(const QString& text) {
    return Utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                          static_cast<size_t>(text.size())));
}

std::u16string GbkToUtf16(std::string_view gbk) {
    // Like a conversion with length -1, the text ends at its first zero byte.
    std::u16string result = ConvertGbk(gbk.substr(0, gbk.find('\0')));
    result.push_back(u'\0');
    return result;
}

std::string Utf16ToGbk(std::u16string_view utf16) {
    bool ascii = true;
    for (char16_t c : utf16) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        return std::string(utf16.begin(), utf16.end());
    }
    // Each failing character costs one "?". A surrogate pair counts as one character, so a
    // character beyond the basic plane with no GBK form gives one "?", not two.
    return Utf16ToGbkConverter().Run(Utf16Bytes(utf16), "?", [](std::string_view rest) -> size_t {
        // Drop one character: a surrogate pair as a whole, anything else as one unit.
        if (rest.size() >= 4) {
            auto unit = [&](size_t i) {
                return static_cast<unsigned>(static_cast<unsigned char>(rest[i]) |
                                             (static_cast<unsigned char>(rest[i + 1]) << 8));
            };
            if (unit(0) >= 0xD800 && unit(0) <= 0xDBFF && unit(2) >= 0xDC00 && unit(2) <= 0xDFFF) {
                return 4;
            }
        }
        return rest.size() < 2 ? rest.size() : 2;
    });
}

std::string GbkToUtf8(std::string_view gbk) {
    if (AllAscii(gbk)) {
        return std::string(gbk);
    }
    return GbkToQString(gbk).toUtf8().toStdString();
}

std::string Utf8ToGbk(std::string_view utf8) {
    if (AllAscii(utf8)) {
        return std::string(utf8);
    }
    return QStringToGbk(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// True only when a lead byte 0x81 to 0xFE has a valid trail after it; the last byte never starts a
// pair.
bool IsGbkLeadByteAt(std::string_view gbk, size_t index) {
    if (index + 1 >= gbk.size()) {
        return false;
    }
    auto lead = static_cast<unsigned char>(gbk[index]);
    return lead >= 0x81 && lead <= 0xFE && IsTrailByte(static_cast<unsigned char>(gbk[index + 1]));
}

namespace {

template <typename Step>
std::vector<std::string> Split(std::string_view bytes, std::string_view separator, Step step) {
    std::vector<std::string> pieces;
    if (bytes.empty()) {
        return pieces;
    }
    if (separator.empty()) {
        pieces.emplace_back(bytes);
        return pieces;
    }
    size_t pieceStart = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        if (bytes.compare(i, separator.size(), separator) == 0) {
            pieces.emplace_back(bytes.substr(pieceStart, i - pieceStart));
            i += separator.size();
            pieceStart = i;
        } else {
            i += step(bytes, i);
        }
    }
    if (pieceStart < bytes.size()) {
        pieces.emplace_back(bytes.substr(pieceStart));
    }
    return pieces;
}

} // namespace

std::vector<std::string> SplitBytes(std::string_view bytes, std::string_view separator) {
    return Split(bytes, separator, [](std::string_view, size_t) { return size_t{1}; });
}

std::vector<std::string> SplitText(std::string_view gbk, std::string_view separator) {
    return Split(gbk, separator, [](std::string_view text, size_t i) {
        // Two bytes for a lead byte with a valid trail, so a separator byte inside a character is
        // stepped over.
        return IsGbkLeadByteAt(text, i) ? size_t{2} : size_t{1};
    });
}

std::string FoldFullWidthAscii(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size());
    size_t i = 0;
    while (i < gbk.size()) {
        if (IsGbkLeadByteAt(gbk, i)) {
            auto lead = static_cast<unsigned char>(gbk[i]);
            auto trail = static_cast<unsigned char>(gbk[i + 1]);
            // The A3 row maps onto ASCII 0x21 to 0x7E by subtracting 0x80: A3 C1 becomes 0x41.
            if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
                out.push_back(static_cast<char>(trail - 0x80));
            } else if (lead == 0xA1 && trail == 0xA1) {
                out.push_back(' ');
            } else if (lead == 0xA1 && trail == 0xAB) {
                out.push_back('~');
            } else {
                // Any other two-byte character is copied whole, so its trail byte is never read as
                // ASCII.
                out.append(gbk.substr(i, 2));
            }
            i += 2;
        } else {
            out.push_back(gbk[i]);
            ++i;
        }
    }
    return out;
}

std::string TextUpToNul(std::string_view bytes) {
    // With no zero byte, find gives npos and the whole view is kept.
    size_t end = bytes.find('\0');
    return std::string(bytes.substr(0, end));
}

} // namespace platform
