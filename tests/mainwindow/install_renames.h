#pragma once
// One rename of a test install, shared by the install fixture and the program that installs in a
// process of its own (so that both count the same steps): counted, refused with EINVAL where two
// names cannot be exchanged (as on a file system that cannot), or failed with EIO where `fail`
// says so.

#include <cerrno>
#include <cstdio>
#include <functional>

using RenameFault = std::function<bool(int count, const char* from, const char* to, unsigned flags)>;

inline int CountedRename(int& renames, bool noExchange, const RenameFault& fail, int fromFolder,
                         const char* from, int toFolder, const char* to, unsigned flags) {
    if (noExchange && (flags & RENAME_EXCHANGE) != 0) {
        errno = EINVAL;
        return -1;
    }
    ++renames;
    if (fail && fail(renames, from, to, flags)) {
        errno = EIO;
        return -1;
    }
    return ::renameat2(fromFolder, from, toFolder, to, flags);
}
