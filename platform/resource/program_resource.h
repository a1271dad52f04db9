#pragma once
// Resources stored in a program file. On Linux a program file carries its resources in a table
// appended after the ELF image: the resource bytes, then a directory of entries (type, id,
// language, offset, size), then a trailer with the entry count and a magic. The ELF loader
// ignores what follows the image, so the program stays runnable.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr uint32_t kResourceTypeRcData = 10;

// Stores (or replaces) the resource in the program file, keeping its other resources; the file
// is replaced atomically and keeps its permissions. Returns whether the resource was stored.
bool UpdateProgramResource(const QString& programPath, uint32_t type, uint32_t id, uint16_t language,
                           std::string_view bytes);

// Reads a resource from a program file's bytes; empty bytes when there is none or the table is
// damaged (every offset and size is checked against the bytes).
std::string FindProgramResource(std::string_view programBytes, uint32_t type, uint32_t id);

// Reads a resource of the running program's own file (/proc/self/exe).
std::string ReadOwnResource(uint32_t type, uint32_t id);

} // namespace platform
