#pragma once
// A GIF file written by a test, read back by the program's GIF reader.

#include "platform/files/whole_file.h"
#include "platform/gif/gif_reader.h"

#include <QString>

#include <optional>
#include <string>

inline platform::GifReadResult ReadGifAnimationFile(const QString& path) {
    const std::optional<std::string> bytes = platform::TryReadWholeFile(path);
    if (!bytes) {
        platform::GifReadResult unread;
        unread.error = "the file cannot be read";
        return unread;
    }
    return platform::ReadGifAnimation(*bytes);
}
