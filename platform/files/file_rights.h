#pragma once
// Whether a writer may put a new file in an existing file's place. Every writer replaces files
// by renaming a fresh one over them, which the folder's rights allow even where the file's own
// rights forbid writing; this is the one check they all make first, so that a read-only file is
// refused as an editor that wrote into it would be refused.

#include <string>
#include <sys/stat.h>

namespace platform {

// False, with the reason in `reason`, when the file at `path` (whose status is `status`) may not
// be written by this process. A file with no write bit at all counts as read-only for every
// user, root included, whom the system would otherwise let write anything.
bool MayReplaceFile(const char* path, const struct stat& status, std::string& reason);

// `mode` with execute rights where it allows reading, as a freshly built program has: what a file
// that is to run as a program is given.
mode_t ProgramMode(mode_t mode);

// The rights a new file gets when created with 0666 under the process's umask: what a file that
// replaces nothing is given once it is put in place.
mode_t NewFileMode();

} // namespace platform
