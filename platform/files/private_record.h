#pragma once
// Small files the program keeps for itself in folders it does not control (a record in the user's
// cache folder, a journal beside the installation). Such a file is believed only when it is a
// regular file, no link, the only name of its file, writable by no one but its owner, owned by
// this user, and small: all of that is seen on the opened file before a byte is read, so that a
// FIFO cannot stop a start, a huge or sparse file cannot eat its time and memory, another user
// cannot plant what it says, and no other file of the user's is added to under its name.
// Opening never follows a link and never waits.

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform {

enum class RecordTrust {
    Trusted,        // read: Bytes holds it
    Missing,        // there is none
    Closed,         // this user may not open it
    Link,           // a symbolic link
    HardLinked,     // a file with another name (a hard link) besides this one
    NotRegular,     // a folder, a FIFO, a socket, a device
    OthersMayWrite, // its group or everyone may change it
    NotOwn,         // another user owns it
    TooLarge,       // more bytes than such a record ever holds
    Unreadable,     // reading it failed
};

// Whether the owner has to be this user: a record read only to tell the user about another
// user's file (never to act on it) may be that user's.
enum class RecordOwner { ThisUser, AnyUser };

struct PrivateRecord {
    RecordTrust Trust = RecordTrust::Missing;
    std::string Bytes;     // when Trusted
    struct stat Status {}; // of the file (of the link itself for Link), when it was there
    std::string Reason;    // why it was not read, for the log; empty when Trusted or Missing
};

// The record `name` in the folder `folder` (a descriptor, or AT_FDCWD for a path), read only
// when it is trusted and holds at most `maxBytes`.
PrivateRecord ReadPrivateRecord(int folder, const char* name, size_t maxBytes,
                                RecordOwner owner = RecordOwner::ThisUser);

// Whether the folder `folder` is this user's own and writable by no one else, so that no one
// else can put a file in a record's place; false with the reason when not.
bool IsPrivateFolder(int folder, std::string& reason);

// Adds `line` at the end of the record `name` in `folder`, creating it (0600) when missing: one
// write in append mode, never through a link, only into a record the checks of ReadPrivateRecord
// trust (made on the opened file) and only while it stays within `maxBytes`. A record that does
// not end in a line break gets one first, so that the line stands on its own. False, with the
// reason, when nothing was written.
bool AppendPrivateRecord(int folder, const char* name, std::string_view line, size_t maxBytes,
                         std::string& reason);

// Puts a new record holding `bytes` in the place of `name` in `folder` (a new file renamed over
// it, so that a link in its place is replaced, never written through). False, with the reason,
// when the old record stays.
bool ReplacePrivateRecord(int folder, const char* name, std::string_view bytes, std::string& reason);

} // namespace platform
