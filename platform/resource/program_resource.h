#pragma once
// Resources stored in a program file. On Linux a program file carries its resources in a table
// appended after the ELF image; the ELF loader ignores what follows the image, so the program
// stays runnable. Layout of a file with resources (all numbers little-endian):
//
//   [program image: imageSize bytes]
//   [resource bytes, one block per entry, back to back]
//   [directory: count entries of 32 bytes]
//       type u32, id u32, language u16, reserved u16 (0), reserved u32 (0),
//       offset u64 (from the start of the file), size u64
//   [trailer: 32 bytes]
//       imageSize u64, directoryOffset u64, count u32, version u32 (1), magic "OMBXRES\x01"
//
// A table is valid only when the trailer ends the file, the directory ends where the trailer
// begins, and every entry lies between the image and the directory. Updating a file replaces its
// table (never a second table appended after the first).

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr uint32_t kResourceTypeRcData = 10;

// The largest program file UpdateProgramResource rewrites (it holds the file twice in memory): a
// player program with the largest payload, 1 GiB packed, stands well within it.
inline constexpr std::uint64_t kProgramFileMaxBytes = std::uint64_t{2} << 30;

// Stores (or replaces) the resource with this type, id and language in the program file,
// keeping its other resources; empty bytes remove the resource. The file is replaced atomically
// and keeps its permissions. A file whose table is damaged is treated as an image without
// resources. Returns whether the resource was stored: not for a file larger than
// kProgramFileMaxBytes.
bool UpdateProgramResource(const QString& programPath, uint32_t type, uint32_t id, uint16_t language,
                           std::string_view bytes);

// The program file's bytes with the resource stored (or replaced, or removed for empty bytes),
// as UpdateProgramResource writes them.
std::string WithProgramResource(std::string_view programBytes, uint32_t type, uint32_t id, uint16_t language,
                                std::string_view bytes);

// Reads a resource from a program file's bytes; empty bytes when there is none
// or the table is damaged (every offset and size is checked against the bytes). The
// language-neutral (0) resource is preferred; without one, the first of any language is read.
std::string FindProgramResource(std::string_view programBytes, uint32_t type, uint32_t id);

// The same for a program file on disk, reading only the trailer, the directory and the
// resource itself.
std::string ReadProgramResource(const QString& programPath, uint32_t type, uint32_t id);

// Reads a resource of the running program's own file (/proc/self/exe).
std::string ReadOwnResource(uint32_t type, uint32_t id);

} // namespace platform
