#include "platform/files/private_record.h"

#include "platform/files/unique_fd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::string SystemError(const char* step, int error) {
    return std::string(step) + ": " + std::strerror(error);
}

// The trust the status of an opened record earns, with the reason when it earns none.
RecordTrust Judge(const struct stat& status, size_t maxBytes, RecordOwner owner, std::string& reason) {
    if (!S_ISREG(status.st_mode)) {
        reason = "is no regular file";
        return RecordTrust::NotRegular;
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = "may be changed by others than its owner";
        return RecordTrust::OthersMayWrite;
    }
    // Another name of the same file may be anything of the user's (a link planted in a folder
    // others can reach, to a file they cannot write): it would be read as a record and added to.
    if (status.st_nlink != 1) {
        reason = "has " + std::to_string(status.st_nlink) + " names (hard links)";
        return RecordTrust::HardLinked;
    }
    if (owner == RecordOwner::ThisUser && status.st_uid != ::geteuid()) {
        reason = "belongs to another user (" + std::to_string(status.st_uid) + ")";
        return RecordTrust::NotOwn;
    }
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes) {
        reason = "holds " + std::to_string(status.st_size) + " bytes, more than the " +
                 std::to_string(maxBytes) + " it may hold";
        return RecordTrust::TooLarge;
    }
    return RecordTrust::Trusted;
}

// What an open that failed with `error` says about the record: a link or a FIFO-like entry is
// told apart from a record this user may not open.
RecordTrust FailedOpen(int folder, const char* name, int error, PrivateRecord& record) {
    if (error == ENOENT) {
        return RecordTrust::Missing;
    }
    const bool seen = ::fstatat(folder, name, &record.Status, AT_SYMLINK_NOFOLLOW) == 0;
    if (seen && S_ISLNK(record.Status.st_mode)) {
        record.Reason = "is a symbolic link";
        return RecordTrust::Link;
    }
    if (seen && !S_ISREG(record.Status.st_mode)) {
        record.Reason = "is no regular file";
        return RecordTrust::NotRegular;
    }
    record.Reason = SystemError("cannot be opened", error);
    return error == EACCES ? RecordTrust::Closed : RecordTrust::Unreadable;
}

// At most `maxBytes` bytes of `fd`; false when reading fails or there are more.
bool ReadAtMost(int fd, size_t maxBytes, std::string& bytes, std::string& reason) {
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            reason = SystemError("reading failed", errno);
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            reason = "grew past the " + std::to_string(maxBytes) + " bytes it may hold while it was read";
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

PrivateRecord ReadPrivateRecord(int folder, const char* name, size_t maxBytes, RecordOwner owner) {
    PrivateRecord record;
    const UniqueFd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) {
        record.Trust = FailedOpen(folder, name, errno, record);
        return record;
    }
    if (::fstat(fd.Get(), &record.Status) != 0) {
        record.Trust = RecordTrust::Unreadable;
        record.Reason = SystemError("cannot be looked at", errno);
        return record;
    }
    record.Trust = Judge(record.Status, maxBytes, owner, record.Reason);
    if (record.Trust != RecordTrust::Trusted) {
        return record;
    }
    record.Bytes.reserve(static_cast<size_t>(record.Status.st_size));
    if (!ReadAtMost(fd.Get(), maxBytes, record.Bytes, record.Reason)) {
        record.Trust = RecordTrust::Unreadable;
        record.Bytes.clear();
    }
    return record;
}

bool IsPrivateFolder(int folder, std::string& reason) {
    struct stat status {};
    if (::fstat(folder, &status) != 0) {
        reason = SystemError("cannot be looked at", errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        reason = "is no folder";
        return false;
    }
    if (status.st_uid != ::geteuid()) {
        reason = "belongs to another user (" + std::to_string(status.st_uid) + ")";
        return false;
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = "may be changed by others than its owner";
        return false;
    }
    return true;
}

bool AppendPrivateRecord(int folder, const char* name, std::string_view line, size_t maxBytes,
                         std::string& reason) {
    // Read and write: the last byte tells whether the record ends in a line break. Opening
    // changes nothing: no truncation, and a FIFO opened so neither waits nor is written.
    const UniqueFd fd(
        ::openat(folder, name, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!fd.Valid()) {
        const int error = errno;
        PrivateRecord seen;
        FailedOpen(folder, name, error, seen);
        reason = seen.Reason.empty() ? SystemError("cannot be made", error) : seen.Reason;
        return false;
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) {
        reason = SystemError("cannot be looked at", errno);
        return false;
    }
    if (Judge(status, maxBytes, RecordOwner::ThisUser, reason) != RecordTrust::Trusted) {
        return false;
    }
    std::string added;
    char last = '\n';
    if (status.st_size > 0 && ::pread(fd.Get(), &last, 1, status.st_size - 1) != 1) {
        reason = SystemError("reading failed", errno);
        return false;
    }
    if (last != '\n') {
        added = "\n";
    }
    added.append(line);
    if (static_cast<unsigned long long>(status.st_size) + added.size() > maxBytes) {
        reason = "would pass the " + std::to_string(maxBytes) + " bytes it may hold";
        return false;
    }
    // One write: two starts adding at once each add their whole line.
    if (!WriteAll(fd.Get(), added)) {
        reason = SystemError("writing failed", errno);
        return false;
    }
    return true;
}

bool ReplacePrivateRecord(int folder, const char* name, std::string_view bytes, std::string& reason) {
    const std::string fresh = std::string(name) + ".new";
    // A leftover of a start that was killed half-way is this user's own, in this user's folder.
    ::unlinkat(folder, fresh.c_str(), 0);
    const UniqueFd fd(
        ::openat(folder, fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid()) {
        reason = SystemError("cannot make its new file", errno);
        return false;
    }
    if (!WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0) {
        reason = SystemError("writing failed", errno);
        ::unlinkat(folder, fresh.c_str(), 0);
        return false;
    }
    if (::renameat(folder, fresh.c_str(), folder, name) != 0) {
        reason = SystemError("cannot put its new file in place", errno);
        ::unlinkat(folder, fresh.c_str(), 0);
        return false;
    }
    return true;
}

} // namespace platform
