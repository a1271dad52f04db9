#pragma once
// Reading picture group files (".tpz"): no header and no count, one record per frame until the
// end of the file, each a little-endian 32-bit picture length L, a 32-bit delay in ms and the L
// picture bytes. The export window writes them; the new-element window reads them back.
//
// The whole file is checked before anything is handed on: a record cut short (fewer than 8
// bytes of header, or a length past the end of the file) refuses the file, so a damaged group
// never half-fills a list.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PictureGroupFrame {
    std::string Picture; // picture file bytes (BMP as written); empty for a zero-length record
    int Delay = 0;       // ms
};

struct PictureGroupLimits {
    int64_t maxFileBytes = int64_t(1) << 30;
    size_t maxFrames = 100000;
};

struct PictureGroupReadResult {
    bool Ok = false;
    std::string Message; // what the user is told when Ok is false (UTF-8)
    std::string Detail;  // what was wrong, for the log
    std::vector<PictureGroupFrame> Frames;
};

// The message of a refused picture group file.
inline constexpr const char* kPictureGroupReadError = "读取图片组文件失败！文件不完整或不是图片组文件。";

// The frames of a picture group file, in file order. A record of length 0 ends the file: it
// still counts as a frame with an empty picture, and what follows it is not read.
PictureGroupReadResult ReadPictureGroup(std::string_view bytes, const PictureGroupLimits& limits = {});
