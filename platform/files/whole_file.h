#pragma once
// Whole-file reading and atomic whole-file writing.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file's bytes; empty bytes when it cannot be read (missing, a folder, no permission, not a
// regular file). Read as ReadNamedFile reads, which a file the user names goes through with its
// reason for a refusal.
std::string ReadWholeFile(const QString& path);

// The file's bytes, or nothing when it cannot be read; lets a caller tell an empty file from
// one it could not read.
std::optional<std::string> TryReadWholeFile(const QString& path);

// Replaces the file with `bytes`: writes a temporary file in the same folder, checks that every
// byte was written and is on disk (fsync), then renames it over the target and syncs the folder.
// Returns false, with the old file untouched byte for byte, when any write fails (a full disk,
// a file size limit, no permission); errno then holds the failed call's error (0 when none did). An existing
// file keeps its permissions (an executable stays executable); a symbolic link is written through to its
// target. A folder in the target's place and a file this process may not write (read-only) are refused.
bool WriteWholeFile(const QString& path, std::string_view bytes);
// The same, with why it failed in `reason` (for the log: "the file is read-only: Permission
// denied", "writing failed: No space left on device").
bool WriteWholeFile(const QString& path, std::string_view bytes, std::string& reason);

// WriteWholeFile for a program: the file is also executable wherever it is readable. Returns
// false, with the old file untouched, when it cannot be made executable either.
bool WriteProgramFile(const QString& path, std::string_view bytes);
bool WriteProgramFile(const QString& path, std::string_view bytes, std::string& reason);

// The path of the running program's file (/proc/self/exe resolved).
QString RunProgramPath();

// The folder of the running program, without a trailing separator.
QString RunFolder();

} // namespace platform
