#pragma once
// When a file came into being, as the file system keeps it (statx's birth time). A rename keeps
// it, so an entry born after the update's private folder was made by the update (or by whoever
// may write that folder, which is this user alone), while one born before it existed already.

#include <QString>

#include <cstdint>
#include <optional>

namespace update_files {

struct BirthTime {
    std::int64_t Seconds = 0;
    std::uint32_t Nanoseconds = 0;

    auto operator<=>(const BirthTime&) const = default;
};

// The birth time of `name` in the folder `folder` (the folder itself for an empty name), never
// through a link; nothing where the file is not there or its file system keeps no birth time.
std::optional<BirthTime> BirthTimeOf(int folder, const QString& name);

// Whether `name` in `folder` is shown to be born no earlier than `since`; false where either
// birth time is unknown. Births are stamped by a coarse clock: one in the same tick as `since`
// counts as born since.
bool BornSince(int folder, const QString& name, const std::optional<BirthTime>& since);

} // namespace update_files
