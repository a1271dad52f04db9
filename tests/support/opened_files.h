// Which files in a folder something opened, seen by the kernel (inotify), and a FIFO that nobody
// writes, guarded: a listing that reads only names and metadata opens none of a folder's files.
// A reader that opens the FIFO waits for a writer; the guard becomes that writer after a
// deadline, so that a regression fails the test instead of hanging it, and says so.
#pragma once

#include "support/wait_until.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Watches `folder` for files opened inside it from construction on.
class OpenedFiles {
public:
    explicit OpenedFiles(const QString& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0 && inotify_add_watch(fd_, folder.toLocal8Bit().constData(), IN_OPEN) < 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~OpenedFiles() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    bool Watching() const { return fd_ >= 0; }

    // The names of the files opened so far (the folder's own openings for listing not counted).
    QStringList Names() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && !names_.contains(QString::fromLocal8Bit(event->name))) {
                    names_.push_back(QString::fromLocal8Bit(event->name));
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names_;
    }

private:
    int fd_ = -1;
    QStringList names_;
};

// A FIFO at `path` that nobody writes; from `deadline` on, a reader stuck opening it is let go.
class GuardedFifo {
public:
    GuardedFifo(const QString& path, std::chrono::milliseconds deadline) : path_(path.toLocal8Bit()) {
        made_ = mkfifo(path_.constData(), 0600) == 0;
        if (made_) {
            guard_ = std::thread([this, deadline] { Guard(deadline); });
        }
    }
    ~GuardedFifo() {
        stop_ = true;
        if (guard_.joinable()) {
            guard_.join();
        }
    }
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;

    bool Made() const { return made_; }
    // True when a reader was found waiting on the FIFO and had to be let go.
    bool ReaderLetGo() const { return letGo_; }

private:
    void Guard(std::chrono::milliseconds deadline) {
        const auto start = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() - start < deadline) {
                continue;
            }
            // Opening for writing without waiting succeeds only while a reader has it open.
            const int fd = open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                letGo_ = true;
                close(fd); // the reader sees the end of the data
            }
        }
    }

    QByteArray path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> letGo_{false};
    std::thread guard_;
};

// Has `dialog` list `folder` and waits until the rows of `names` (files in it) show their types,
// which the dialog works out as it fills the rows in; whether they do.
inline bool ListedWithTypes(QFileDialog& dialog, const QString& folder, const QStringList& names) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (model == nullptr) {
        return false;
    }
    dialog.setDirectory(folder);
    return WaitUntil(
        [&] {
            for (const QString& name : names) {
                const QModelIndex row = model->index(folder + QLatin1Char('/') + name);
                if (!row.isValid() || model->type(row).isEmpty()) {
                    return false;
                }
            }
            return true;
        },
        10000);
}
