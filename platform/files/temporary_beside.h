#pragma once
// The hidden temporary files a save writes beside its target (".name.ombrix-save-XXXX.tmp"), made
// readable by their owner only until the writer gives them their final rights. Each is locked
// (flock) for as long as its writer holds it, so one whose writer was killed is known by the
// lock anyone can take: such leftovers are removed at the next save of the same target.

#include <QByteArray>

#include <string>

namespace platform {

// Creates a new, empty, locked temporary file beside `target` (an encoded path), with 0600.
// Returns its descriptor, which holds the lock, and its path in `tempPath`; -1 with the reason
// in `reason` when none could be made.
int CreateTemporaryBeside(const QByteArray& target, QByteArray& tempPath, std::string& reason);

// Removes the temporary files of `target` that no writer holds any more. Files without the
// marker in their name (a user's ".name.backup.tmp"), links and folders are left alone. Returns
// how many were removed.
int RemoveStaleTemporaries(const QByteArray& target);

} // namespace platform
