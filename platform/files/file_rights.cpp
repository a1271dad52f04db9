#include "platform/files/file_rights.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool MayReplaceFile(const char* path, const struct stat& status, std::string& reason) {
    // The effective user's rights (its class of owner, group or others, and any ACL) decide for
    // everyone but root, for whom the system answers yes to every file.
    int error = 0;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error = EACCES;
    } else if (::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) {
        error = errno;
    }
    if (error == 0) {
        return true;
    }
    reason = std::string("the file is read-only: ") + std::strerror(error);
    return false;
}

mode_t ProgramMode(mode_t mode) {
    // Execute only where reading is allowed, as a freshly built program is.
    mode |= S_IXUSR;
    if (mode & S_IRGRP) {
        mode |= S_IXGRP;
    }
    if (mode & S_IROTH) {
        mode |= S_IXOTH;
    }
    return mode;
}

mode_t NewFileMode() {
    // Read, not set and restored: umask() changes the mask of the whole process, and a thread
    // creating a file meanwhile would get the wrong rights.
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

} // namespace platform
