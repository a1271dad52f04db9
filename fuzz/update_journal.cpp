// Damaged bytes as an interrupted update's journal, recovered at a start: no crash, and every
// path that reaches a system call stays inside the installation folder. The check does not ask
// the journal's reader: the system calls are caught as the program makes them, and the place
// each one names (its folder descriptor and the bytes of its path, as far as the system reads
// them) is worked out and compared with the installation folder. Nothing beside the
// installation may change either.
//
// In the input, @D stands for the device of the test folders, @R for the installation folder's
// inode, @0 to @2 for the inodes of the staged files (whose witnesses are there), @P for the
// program's, @V for the inode of a file beside the installation.
#include "mainwindow/update/update_recovery.h"
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool watching = false;
std::string inside; // the installation folder, absolute

// The place `path` names from `folder` (a descriptor or AT_FDCWD), worked out by names alone.
std::string PlaceOf(int folder, const char* path) {
    std::string base;
    if (path[0] != '/') {
        char target[4096] = {};
        if (folder == AT_FDCWD) {
            if (::getcwd(target, sizeof target - 1) == nullptr) {
                std::abort();
            }
        } else {
            const std::string link = "/proc/self/fd/" + std::to_string(folder);
            if (::readlink(link.c_str(), target, sizeof target - 1) < 0) {
                std::abort();
            }
        }
        base = target;
    }
    std::vector<std::string> parts;
    const std::string whole = base + "/" + path;
    size_t start = 0;
    while (start <= whole.size()) {
        const size_t end = std::min(whole.find('/', start), whole.size());
        const std::string part = whole.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string place;
    for (const std::string& part : parts) {
        place += "/" + part;
    }
    return place;
}

void Check(int folder, const char* path) {
    if (!watching) {
        return;
    }
    const std::string place = PlaceOf(folder, path);
    if (place != inside && place.rfind(inside + "/", 0) != 0) {
        std::fprintf(stderr, "a system call reached %s, outside %s\n", place.c_str(), inside.c_str());
        std::abort();
    }
}

template <typename Function> Function Next(const char* name) {
    static_assert(sizeof(Function) == sizeof(void*));
    void* found = ::dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::abort();
    }
    Function function;
    std::memcpy(&function, &found, sizeof found);
    return function;
}

} // namespace

// The system calls through which the update reaches files by name.
extern "C" {

int open(const char* path, int flags, ...) {
    va_list more;
    va_start(more, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(more, mode_t) : 0;
    va_end(more);
    Check(AT_FDCWD, path);
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list more;
    va_start(more, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(more, mode_t) : 0;
    va_end(more);
    Check(folder, path);
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    return next(folder, path, flags, mode);
}

int fstatat(int folder, const char* path, struct stat* info, int flags) noexcept {
    Check(folder, path);
    static const auto next = Next<int (*)(int, const char*, struct stat*, int)>("fstatat");
    return next(folder, path, info, flags);
}

int faccessat(int folder, const char* path, int mode, int flags) noexcept {
    Check(folder, path);
    static const auto next = Next<int (*)(int, const char*, int, int)>("faccessat");
    return next(folder, path, mode, flags);
}

int mkdirat(int folder, const char* path, mode_t mode) noexcept {
    Check(folder, path);
    static const auto next = Next<int (*)(int, const char*, mode_t)>("mkdirat");
    return next(folder, path, mode);
}

int unlinkat(int folder, const char* path, int flags) noexcept {
    Check(folder, path);
    static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
    return next(folder, path, flags);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    Check(fromFolder, from);
    Check(toFolder, to);
    static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return next(fromFolder, from, toFolder, to, flags);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    Check(fromFolder, from);
    Check(toFolder, to);
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept {
    Check(fromFolder, from);
    Check(toFolder, to);
    static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return next(fromFolder, from, toFolder, to, flags);
}

int rmdir(const char* path) noexcept {
    Check(AT_FDCWD, path);
    static const auto next = Next<int (*)(const char*)>("rmdir");
    return next(path);
}

} // extern "C"

namespace {

struct Sandbox {
    Sandbox() {
        // In memory where there is a place for it: the recovery puts every step on disk.
        char inMemory[] = "/dev/shm/fuzz-update-journal-XXXXXX";
        char onDisk[] = "/tmp/fuzz-update-journal-XXXXXX";
        const char* made = ::mkdtemp(inMemory);
        made = made != nullptr ? made : ::mkdtemp(onDisk);
        if (made == nullptr) {
            std::abort();
        }
        parent = QString::fromLocal8Bit(made);
        folder = parent + QStringLiteral("/install");
        inside = QFile::encodeName(folder).toStdString();
        victim = parent + QStringLiteral("/victim");
    }
    ~Sandbox() { QDir(parent).removeRecursively(); }

    // A fresh installation with a private folder holding three staged files and their witnesses.
    void Fill() {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("/sub"));
        QDir().mkpath(Staging());
        platform::WriteWholeFile(folder + QStringLiteral("/a.dll"), "old a");
        platform::WriteProgramFile(folder + QStringLiteral("/designer"), "old program");
        platform::WriteWholeFile(victim, "beside the installation");
        for (int i = 0; i < 3; ++i) {
            const QString staged = Staging() + QStringLiteral("/download-%1").arg(i);
            platform::WriteWholeFile(staged, "new " + std::to_string(i));
            ::link(QFile::encodeName(staged).constData(),
                   QFile::encodeName(Staging() + QStringLiteral("/new-%1").arg(i)).constData());
        }
    }

    QString Staging() const { return folder + QStringLiteral("/.update-fuzz"); }

    static QByteArray Number(const QString& path, bool device) {
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return QByteArray::number(static_cast<qulonglong>(device ? info.st_dev : info.st_ino));
    }

    // The input with its placeholders filled in.
    QByteArray Journal(QByteArray text) const {
        text.replace("@D", Number(folder, true));
        text.replace("@R", Number(folder, false));
        text.replace("@P", Number(folder + QStringLiteral("/designer"), false));
        text.replace("@V", Number(victim, false));
        for (int i = 0; i < 3; ++i) {
            text.replace("@" + QByteArray::number(i),
                         Number(Staging() + QStringLiteral("/download-%1").arg(i), false));
        }
        return text;
    }

    // The entries beside the installation, and the file there.
    std::string Outside() const {
        std::string seen = platform::ReadWholeFile(victim);
        for (const QString& name :
             QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            seen += "\n" + name.toStdString();
        }
        return seen;
    }

    QString parent;
    QString folder;
    QString victim;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Sandbox sandbox;
    QLoggingCategory::setFilterRules(QStringLiteral("ombrix.update=false"));
    sandbox.Fill();
    const std::string before = sandbox.Outside();
    const QByteArray journal =
        sandbox.Journal(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!platform::WriteWholeFile(
            sandbox.Staging() + QStringLiteral("/journal"),
            std::string_view(journal.constData(), static_cast<size_t>(journal.size())))) {
        std::abort();
    }
    platform::FakeUiServices ui;
    watching = true;
    RecoverInterruptedUpdates(sandbox.folder, RecoveryServices{&ui, QStringLiteral("fuzz"), {}, {}});
    watching = false;
    if (sandbox.Outside() != before) {
        std::fprintf(stderr, "the recovery changed what lies beside the installation\n");
        std::abort();
    }
    return 0;
}
