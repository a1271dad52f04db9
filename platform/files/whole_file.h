#pragma once
// Whole-file reading and atomic whole-file writing.

#include <QString>

#include <string>
#include <string_view>

namespace platform {

// The file's bytes; empty bytes when it cannot be read.
std::string ReadWholeFile(const QString& path);

// Replaces the file with `bytes`: writes a temporary file in the same folder, then renames it
// over the target. Returns false, with the old file untouched, when anything fails.
bool WriteWholeFile(const QString& path, std::string_view bytes);

// The folder of the running program, without a trailing separator.
QString RunFolder();

} // namespace platform
