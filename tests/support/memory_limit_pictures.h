#pragma once
// For the tests of the ways pictures come in under the user's decoding memory limit: a picture
// of a few dozen bytes that decodes to a gigabyte, the settings file that names the limit, and
// the process's peak memory, to see that a refusal allocated nothing large.

#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <sys/resource.h>

namespace limit_test {

// An RLE8 BMP of `width` x `height` with the codes `data` (rows bottom-up, ended by "\0\1") and
// the colours `palette` (0xRRGGBB).
inline std::string RunLengthBmpOf(std::uint32_t width, std::uint32_t height, const std::string& data,
                                  std::initializer_list<std::uint32_t> palette) {
    std::string b;
    const auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto colours = static_cast<std::uint32_t>(palette.size());
    const std::uint32_t dataOffset = 14 + 40 + 4 * colours;
    b += "BM";
    put(dataOffset + static_cast<std::uint32_t>(data.size()), 4); // file size
    put(0, 4);
    put(dataOffset, 4);
    put(40, 4); // info header
    put(width, 4);
    put(height, 4);
    put(1, 2); // planes
    put(8, 2); // bits a pixel
    put(1, 4); // BI_RLE8
    put(static_cast<std::uint32_t>(data.size()), 4);
    put(2835, 4);
    put(2835, 4);
    put(colours, 4); // colours used
    put(0, 4);
    for (std::uint32_t colour : palette)
        put(colour & 0xFFFFFF, 4);
    return b + data;
}

// A run-length (RLE8) BMP of `width` x `height` whose only code ends the picture: 64 bytes that
// common readers show as a picture of the first palette colour, decoded to 4 bytes a pixel.
inline std::string RunLengthBmp(std::uint32_t width, std::uint32_t height) {
    return RunLengthBmpOf(width, height, std::string("\0\1", 2), {0x00C08040, 0x00FFFFFF});
}

// Writes [设定] 解码内存上限=<megabytes> into the settings file at `iniPath`.
inline bool SetDecodeLimit(const QString& iniPath, int megabytes) {
    return platform::WriteIniValue(iniPath, platform::Utf8ToGbk("设定"), platform::Utf8ToGbk("解码内存上限"),
                                   std::to_string(megabytes));
}

// The most memory the process has held at once, in MB.
inline double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace limit_test
