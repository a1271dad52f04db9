/*
 * Builds a throw-away tree under a QTemporaryDir and offers helpers to fill and inspect it. The
 * constructor makes the home, applications, desktop and installation folders and the program file.
 * It also fills a sibling folder with a plain file, an extensionless file, a nested file, a hidden
 * file and a .desktop file, then snapshots it, so SiblingUntouched can compare against that first
 * state. Snapshot walks a folder with lstat and maps each relative path to its mode plus its
 * bytes, link target, "folder" or "special". Any change of content, permission, kind or link
 * target therefore shows as a difference. The helpers use gtest ASSERT macros, so a failure
 * returns from the helper itself.
 */
#include "removal_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

RemovalSandbox::RemovalSandbox() {
    MakeFolder(applications());
    MakeFolder(desktop());
    MakeFolder(install());
    WriteFile(program(), "\x7f"
                         "ELF stand-in");
    WriteFile(sibling() + "/keep.txt", "sibling bytes");
    WriteFile(sibling() + "/noext", "no dot");
    WriteFile(sibling() + "/deep/er/file.dat", "deep");
    WriteFile(sibling() + "/.hidden", "hidden");
    WriteFile(sibling() + "/menu.desktop", "[Desktop Entry]\n");
    // Taken last, after every sibling entry exists and before any test code runs.
    siblingBefore_ = Snapshot(sibling());
}

// No installation folder is set here; only programFile points into it.
RemovalEnvironment RemovalSandbox::environment() const {
    RemovalEnvironment environment;
    environment.programFile = program();
    environment.applicationsFolder = applications();
    environment.desktopFolder = desktop();
    environment.homeFolder = home();
    return environment;
}

// Parents are made first, so deep paths such as deep/er/file.dat work; Truncate drops any longer
// earlier content, and comparing the written count with the size fails a short write.
void RemovalSandbox::WriteFile(const QString& path, std::string_view bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

void RemovalSandbox::MakeFolder(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
}

// The target is stored as given, not resolved; a relative target is read from the link's own
// folder.
void RemovalSandbox::MakeLink(const QString& target, const QString& link) {
    QDir().mkpath(QFileInfo(link).path());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString();
}

// lstat counts a dangling link as existing and does not look through a link to a folder.
bool RemovalSandbox::Exists(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The bytes go to disk unchanged, so callers encode the text themselves.
void RemovalSandbox::WriteConfig(std::string_view bytes) const {
    WriteFile(install() + "/unpave.ini", bytes);
}

std::map<std::string, std::string> RemovalSandbox::Snapshot(const QString& folder) {
    std::map<std::string, std::string> entries;
    const std::string base = QFile::encodeName(folder).toStdString();
    auto walk = [&](auto&& self, const std::string& relative) -> void {
        // An empty relative path means the root, and keys stay relative to it, so snapshots of the
        // same folder taken at different times compare directly.
        const std::string path = relative.empty() ? base : base + "/" + relative;
        DIR* dir = ::opendir(path.c_str());
        // A missing or unreadable folder adds nothing; a missing root yields an empty map.
        if (dir == nullptr) {
            return;
        }
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string child = relative.empty() ? name : relative + "/" + name;
            const std::string full = base + "/" + child;
            struct stat info {};
            ::lstat(full.c_str(), &info);
            // The mode holds both type and permission bits, so a chmod alone changes the
            // description.
            std::string description = std::to_string(info.st_mode) + ":";
            if (S_ISLNK(info.st_mode)) {
                char target[4096];
                // readlink does not add a terminator, so only n bytes are taken; n of -1 on
                // failure gives an empty target.
                ssize_t n = ::readlink(full.c_str(), target, sizeof target);
                description += "link:" + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
            } else if (S_ISDIR(info.st_mode)) {
                description += "folder";
                self(self, child);
            } else if (S_ISREG(info.st_mode)) {
                std::ifstream in(full, std::ios::binary);
                description += std::string(std::istreambuf_iterator<char>(in), {});
            } else {
                description += "special"; // a pipe is not read: nobody writes to it
            }
            entries[child] = description;
        }
        ::closedir(dir);
    };
    // A lambda cannot name itself, so the generic lambda receives itself as self to recurse.
    walk(walk, "");
    return entries;
}
