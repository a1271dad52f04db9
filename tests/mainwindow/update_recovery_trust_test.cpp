// What the recovery at the designer's start trusts: only a private folder and journal of the
// starting user's own that no one else may change, holding nothing but plain files; and of what
// a journal names, only what was born after its private folder is taken away. A user who cannot
// act is told what a start that can will do.
#include "install_fixture.h"
#include "mainwindow/update/birth_time.h"
#include "mainwindow/update/notice_record.h"
#include "mainwindow/update/update_controller.h"
#include "mainwindow/update/update_journal.h"
#include "platform/ui/fake_ui_services.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Messages = std::vector<platform::FakeUiServices::ShownMessage>;

constexpr uid_t kOtherUser = 65534;

// The designer's start: what it reports. `noticeRecord` is the user's own record of reports.
Messages Start(InstallFixture& f, const QString& noticeRecord = {}) {
    platform::FakeUiServices ui;
    UpdateServices services;
    services.Ui = &ui;
    services.Target = f.Target();
    services.NoticeRecord = noticeRecord;
    UpdateController(services).RecoverInterruptedUpdate();
    return ui.messages;
}

struct Interrupted {};

// The fixture's update (DownloadUpdate) installed until rename `at`, where the program stops as
// if killed: the private folder keeps its journal and nothing is put back. Returns the folder.
QString InterruptInstall(InstallFixture& f, int at) {
    InstallTarget target = f.Target();
    int renames = 0;
    target.Rename = [&renames, at](int fromFolder, const char* from, int toFolder, const char* to,
                                   unsigned flags) {
        if (++renames == at) {
            throw Interrupted{};
        }
        return ::renameat2(fromFolder, from, toFolder, to, flags);
    };
    bool stopped = false;
    try {
        InstallUpdateFiles(f.files, *f.staging, target);
    } catch (const Interrupted&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    const QString path = f.staging->Path();
    f.staging->Keep();
    f.staging.reset(); // lets go of the folder, as the killed program's end does
    return path;
}

// Every entry of `folder` outside the update's private folders, which are not read: they may
// hold a FIFO.
std::map<std::string, std::string> Installation(const QString& folder) {
    std::map<std::string, std::string> files;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const std::string name = entry.fileName().toStdString();
        if (name.starts_with(".update-")) {
            continue;
        }
        files[name] = entry.isDir() ? "<folder>" : platform::ReadWholeFile(entry.filePath());
        if (entry.isDir()) {
            for (const auto& [inner, bytes] : Snapshot(entry.filePath())) {
                files[name + "/" + inner] = bytes;
            }
        }
    }
    return files;
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

int Chmod(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode);
}

// Runs `work` on a thread that acts as another user: the raw system calls change the ids of the
// calling thread alone (the C library's wrappers change every thread's), so that the thread meets
// the permissions that user would and owns what it makes. Needs root.
template <typename Work> auto AsOtherUser(Work work) {
    decltype(work()) result{};
    std::thread([&] {
        const long keep = -1;
        if (::syscall(SYS_setresgid, keep, long(kOtherUser), keep) != 0 ||
            ::syscall(SYS_setresuid, keep, long(kOtherUser), keep) != 0 || ::geteuid() != kOtherUser) {
            ADD_FAILURE() << "could not act as another user";
            return;
        }
        result = work();
    }).join();
    return result;
}

// Runs `work` on a thread; should it wait on the FIFO `fifo`, it fails and the FIFO is opened from
// here so that the wait ends.
template <typename Work> auto WithoutWaitingOn(const QString& fifo, Work work) {
    std::packaged_task<decltype(work())()> task(work);
    auto result = task.get_future();
    std::thread runner(std::move(task));
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "waits on the FIFO " << fifo.toStdString();
        do { // as often as it opens the FIFO again
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
            }
        } while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    }
    runner.join();
    return result.get();
}

std::optional<update_files::BirthTime> BirthOf(const QString& path) {
    return update_files::BirthTimeOf(AT_FDCWD, path);
}

// Waits until a file made in `folder` is born after `path`, whose clock ticks coarsely.
void WaitForALaterBirthThan(const QString& folder, const QString& path) {
    const std::optional<update_files::BirthTime> reference = BirthOf(path);
    ASSERT_TRUE(reference);
    const QString probe = folder + QStringLiteral("/probe");
    for (int i = 0; i < 1000000; ++i) {
        ASSERT_TRUE(platform::WriteWholeFile(probe, "probe"));
        const std::optional<update_files::BirthTime> born = BirthOf(probe);
        ASSERT_TRUE(QFile::remove(probe));
        if (born && *born > *reference) {
            return;
        }
    }
    FAIL() << "the clock never moved";
}

} // namespace

TEST(UpdateRecoveryTrust, AJournalTakesAwayOnlyWhatWasBornAfterItsPrivateFolder) {
    InstallFixture f;
    f.staging.reset();
    if (!BirthOf(f.Folder())) {
        GTEST_SKIP() << "this file system keeps no birth times";
    }
    const QString plugins = f.Folder() + QStringLiteral("/plugins"); // an empty folder of the installation
    ASSERT_TRUE(QDir().mkdir(plugins));
    ASSERT_NO_FATAL_FAILURE(WaitForALaterBirthThan(f.Folder(), plugins));

    // A journal as the install writes it, naming the program, a.dll and the empty folder as
    // added by the install, with witnesses that are second names of them; beside them a file and
    // a folder that are newer than the private folder; and a new file that is gone, so that the
    // install cannot be finished and is taken back.
    auto staging = update_files::UpdateStaging::Create(f.Folder());
    ASSERT_NE(staging, nullptr);
    const QString fresh = f.Folder() + QStringLiteral("/fresh.dll");
    ASSERT_TRUE(platform::WriteWholeFile(fresh, "fresh"));
    ASSERT_TRUE(QDir().mkdir(f.Folder() + QStringLiteral("/made")));
    ASSERT_TRUE(staging->WriteFile(QStringLiteral("download-3"), "new b"));
    update_files::UpdateJournal journal;
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(f.Folder()).constData(), &info), 0);
    journal.InstallDevice = info.st_dev;
    journal.InstallInode = info.st_ino;
    journal.NewFolders = QStringList{QStringLiteral("plugins"), QStringLiteral("made")};
    const QStringList named{f.Program(), f.Folder() + QStringLiteral("/a.dll"), fresh,
                            staging->FilePath(QStringLiteral("download-3"))};
    const QStringList targets{QStringLiteral("designer"), QStringLiteral("a.dll"),
                              QStringLiteral("fresh.dll"), QStringLiteral("b.dll")};
    for (qsizetype i = 0; i < named.size(); ++i) {
        const QString staged = QStringLiteral("download-%1").arg(i);
        if (i < 3) {
            ASSERT_EQ(::link(QFile::encodeName(named[i]).constData(),
                             QFile::encodeName(staging->FilePath(staged)).constData()),
                      0);
        }
        ASSERT_EQ(::stat(QFile::encodeName(named[i]).constData(), &info), 0);
        journal.Files.push_back({targets[i], staged, info.st_dev, info.st_ino, false});
    }
    ASSERT_TRUE(update_files::WriteJournal(*staging, journal));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(staging->Remove(QStringLiteral("download-%1").arg(i)));
    }
    const QString kept = staging->Path();
    staging->Keep();
    staging.reset();

    const Messages messages = Start(f);
    EXPECT_EQ(platform::ReadWholeFile(f.Program()), "old program");
    EXPECT_TRUE(QFileInfo(f.Program()).isExecutable());
    EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/a.dll")), "old a");
    EXPECT_TRUE(QFileInfo(plugins).isDir());
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_FALSE(QFileInfo::exists(f.Folder() + QStringLiteral("/made")));
    ASSERT_EQ(messages.size(), 1u);
    for (const QString& left : {f.Program(), f.Folder() + QStringLiteral("/a.dll"), plugins}) {
        EXPECT_TRUE(messages[0].text.contains(left + QLatin1Char('\n'))) << left.toStdString();
    }
    EXPECT_TRUE(QFileInfo(kept).isDir());
}

// An entry of the private folder that is no plain file, one per test, so that one that cannot be
// made here is skipped in plain sight.
struct SpecialEntryCase {
    const char* name; // the test's name
    const char* entry;
    mode_t type;
};

// A row shows as its name, in the test's output and in CTest's list.
void PrintTo(const SpecialEntryCase& c, std::ostream* out) {
    *out << c.name;
}

class SpecialEntry : public testing::TestWithParam<SpecialEntryCase> {};

TEST_P(SpecialEntry, InThePrivateFolderIsRefusedWithoutWaiting) {
    const SpecialEntryCase& c = GetParam();
    InstallFixture f;
    DownloadUpdate(f);
    const QString kept = InterruptInstall(f, 3);
    const QString special = kept + QLatin1Char('/') + QLatin1String(c.entry);
    const QByteArray path = QFile::encodeName(special);
    if (c.type == S_IFIFO) {
        ASSERT_TRUE(QFile::remove(special));
        ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    } else if (c.type == S_IFSOCK) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), qsizetype(sizeof address.sun_path));
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    } else if (::mknod(path.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "a device cannot be made here: " << std::strerror(errno);
    }
    const auto installation = Installation(f.Folder());
    const QStringList entries = Entries(kept);

    const Messages messages = WithoutWaitingOn(special, [&] { return Start(f); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("发现一次没有完成的更新，但它的文件夹中有不是普通文件的项目 %1，"
                             "程序没有改动任何文件。\n它的文件保存在：%2")
                  .arg(QLatin1String(c.entry), kept));
    EXPECT_EQ(Installation(f.Folder()), installation);
    EXPECT_EQ(Entries(kept), entries);
}

INSTANTIATE_TEST_SUITE_P(UpdateRecoveryTrust, SpecialEntry,
                         testing::Values(SpecialEntryCase{"AFifoForTheJournal", "journal", S_IFIFO},
                                         SpecialEntryCase{"ASocketBesideTheJournal", "socket", S_IFSOCK},
                                         SpecialEntryCase{"ADeviceBesideTheJournal", "device", S_IFCHR}),
                         [](const testing::TestParamInfo<SpecialEntryCase>& info) {
                             return std::string(info.param.name);
                         });

// A private folder made anew where a reported one was removed may be given the removed folder's
// number: it is still a folder its user has not been told about.
TEST(UpdateRecoveryTrust, AFolderMadeWhereAReportedOneWasIsReportedToo) {
    InstallFixture f;
    f.staging.reset();
    if (!BirthOf(f.Folder())) {
        GTEST_SKIP() << "this file system keeps no birth times";
    }
    QTemporaryDir userCache;
    ASSERT_TRUE(userCache.isValid());
    const QString record = userCache.filePath(QStringLiteral("ombrix/update-notices"));
    const QString folder = f.Folder() + QStringLiteral("/.update-made");
    const QString journal = folder + QStringLiteral("/journal");
    const auto makeFolder = [&] {
        return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 &&
               ::mkfifo(QFile::encodeName(journal).constData(), 0600) == 0;
    };
    const auto inode = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        return QByteArray::number(static_cast<qulonglong>(info.st_ino));
    };
    ASSERT_TRUE(makeFolder());
    const QByteArray first = inode();
    EXPECT_EQ(WithoutWaitingOn(journal, [&] { return Start(f, record); }).size(), 1u);
    EXPECT_TRUE(WithoutWaitingOn(journal, [&] { return Start(f, record); }).empty()); // told once
    ASSERT_NO_FATAL_FAILURE(WaitForALaterBirthThan(f.Folder(), folder));
    ASSERT_TRUE(QFile::remove(journal));
    ASSERT_TRUE(QDir().rmdir(folder));

    ASSERT_TRUE(makeFolder());
    // As if the new folder had been given the removed one's number.
    QByteArray lines = QByteArray::fromStdString(platform::ReadWholeFile(record));
    ASSERT_TRUE(lines.contains('\t' + first + '\t')) << lines.toStdString();
    lines.replace('\t' + first + '\t', '\t' + inode() + '\t');
    ASSERT_TRUE(platform::WriteWholeFile(record, lines.toStdString()));

    const Messages messages = WithoutWaitingOn(journal, [&] { return Start(f, record); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(folder)) << messages[0].text.toStdString();
    EXPECT_TRUE(WithoutWaitingOn(journal, [&] { return Start(f, record); }).empty());
}

TEST(UpdateRecoveryTrust, AStagedFifoIsNeitherReadNorWaitedOn) {
    InstallFixture f;
    const QString fifo = f.staging->FilePath(QStringLiteral("download-0"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const bool read =
        WithoutWaitingOn(fifo, [&] { return f.staging->OpenToRead(QStringLiteral("download-0")).Valid(); });
    EXPECT_FALSE(read);
}

// A private folder or journal that another user owns or may change, one per test: giving a file
// away needs root, and a row that cannot run here is skipped in plain sight.
struct ForeignCase {
    const char* name;  // the test's name
    const char* entry; // in the private folder; empty: the folder itself
    uid_t owner;       // kSameOwner: as it is
    mode_t addedMode;
};

constexpr uid_t kSameOwner = static_cast<uid_t>(-1);

void PrintTo(const ForeignCase& c, std::ostream* out) {
    *out << c.name;
}

class ForeignFolder : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignFolder, OrJournalThatAnotherUserOwnsOrMayChangeChangesNothing) {
    const ForeignCase& c = GetParam();
    if (c.owner != kSameOwner && ::geteuid() != 0) {
        GTEST_SKIP() << "only root gives files away to another user";
    }
    InstallFixture f;
    DownloadUpdate(f);
    const QString kept = InterruptInstall(f, 3);
    ASSERT_TRUE(QFile::remove(kept + QStringLiteral("/download-4"))); // taken back, were it trusted
    const QString path =
        QString::fromLatin1(c.entry).isEmpty() ? kept : kept + QLatin1Char('/') + QLatin1String(c.entry);
    if (c.owner != kSameOwner) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), c.owner, c.owner), 0);
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    ASSERT_EQ(Chmod(path, (info.st_mode & 07777) | c.addedMode), 0);
    const auto crashed = Installation(f.Folder());

    const Messages messages = Start(f);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("发现一次没有完成的更新，但它的文件夹或记录属于其他用户，或其他用户可以改写，"
                             "程序没有改动任何文件。\n它的文件保存在：") +
                  kept);
    EXPECT_EQ(Installation(f.Folder()), crashed);
    ASSERT_EQ(::stat(QFile::encodeName(f.Program()).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid());

    // Once the folder is this user's own and closed to others again, the install is taken back.
    ASSERT_EQ(::lchown(QFile::encodeName(kept).constData(), ::geteuid(), ::getegid()), 0);
    ASSERT_EQ(
        ::lchown(QFile::encodeName(kept + QStringLiteral("/journal")).constData(), ::geteuid(), ::getegid()),
        0);
    ASSERT_EQ(Chmod(kept, 0700), 0);
    ASSERT_EQ(Chmod(kept + QStringLiteral("/journal"), 0600), 0);
    EXPECT_TRUE(Start(f).empty());
    EXPECT_EQ(Snapshot(f.Folder()), f.before);
}

INSTANTIATE_TEST_SUITE_P(
    UpdateRecoveryTrust, ForeignFolder,
    testing::Values(ForeignCase{"TheFolderStagedByAnotherUser", "", kOtherUser, 0},
                    ForeignCase{"TheJournalAnotherUsers", "journal", kOtherUser, 0},
                    ForeignCase{"TheFolderWritableByItsGroup", "", kSameOwner, S_IWGRP},
                    ForeignCase{"TheFolderWritableByAll", "", kSameOwner, S_IWOTH},
                    ForeignCase{"TheJournalWritableByItsGroup", "journal", kSameOwner, S_IWGRP},
                    ForeignCase{"TheJournalWritableByAll", "journal", kSameOwner, S_IWOTH}),
    [](const testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });

TEST(UpdateRecoveryTrust, AUserWhoMayNotOpenThePrivateFolderIsToldOnceThatAStartWithWriteAccessFinishesIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "acting as another user needs root";
    }
    InstallFixture f;
    const std::string archive = DownloadUpdate(f);
    const QString kept = InterruptInstall(f, 3); // 0700, as the install made it
    ASSERT_EQ(Chmod(f.Folder(), 0755), 0);       // others may read the installation
    QTemporaryDir userCache;                     // the other user's own
    ASSERT_EQ(Chmod(userCache.path(), 0777), 0);
    const QString record = userCache.filePath(QStringLiteral("ombrix/update-notices"));
    const auto crashed = Installation(f.Folder());

    const Messages messages = AsOtherUser([&] {
        Messages both = Start(f, record);
        for (const auto& message : Start(f, record)) {
            both.push_back(message);
        }
        return both;
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("上次更新可能没有完成。当前用户无权读取它的文件夹 %1，无法完成这次更新；\n"
                             "有写入权限的用户启动本程序时，会自动完成它。")
                  .arg(kept));
    EXPECT_EQ(messages[0].flags & platform::MbIconInformation, platform::MbIconInformation);
    EXPECT_EQ(Installation(f.Folder()), crashed);

    EXPECT_TRUE(Start(f).empty());
    EXPECT_EQ(Snapshot(f.Folder()), Updated(archive));
}

TEST(UpdateRecoveryTrust, AUserWhoMayNotWriteIsToldThatADamagedJournalStopsEveryStart) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "acting as another user needs root";
    }
    InstallFixture f;
    ASSERT_TRUE(f.staging->WriteFile(QLatin1String(update_files::kJournalName),
                                     "ombrix update journal 2\ninstall\t1\t2\n")); // cut short
    const QString kept = f.staging->Path();
    ASSERT_EQ(Chmod(kept, 0755), 0);
    ASSERT_EQ(Chmod(kept + QStringLiteral("/journal"), 0644), 0);
    f.staging->Keep();
    f.staging.reset();
    ASSERT_EQ(Chmod(f.Folder(), 0755), 0);
    const auto before = Snapshot(f.Folder());

    const Messages messages = AsOtherUser([&] { return Start(f); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("发现一次没有完成的更新，但它的记录已损坏，无法确认它属于本程序目录，"
                             "程序没有改动任何文件。\n"
                             "有写入权限的用户启动本程序时同样无法完成它，也不会改动任何文件。\n"
                             "它的文件保存在：") +
                  kept);

    // And so it is.
    const Messages written = Start(f);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(
        written[0].text.startsWith(QStringLiteral("发现一次没有完成的更新，但无法确认它属于本程序目录")));
    auto after = Snapshot(f.Folder());
    std::erase_if(after, [](const auto& entry) { return entry.first.ends_with("/reported"); });
    EXPECT_EQ(after, before);
}

namespace {

// What the recovery logs while it is alive.
class RecoveryLog {
public:
    RecoveryLog() {
        heard_ = &lines_;
        previous_ = qInstallMessageHandler(Hear);
    }
    ~RecoveryLog() {
        qInstallMessageHandler(previous_);
        heard_ = nullptr;
    }
    RecoveryLog(const RecoveryLog&) = delete;
    RecoveryLog& operator=(const RecoveryLog&) = delete;

    // Whether a line holds every one of `words`.
    bool Says(const QStringList& words) const {
        const std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(), [&](const QString& line) {
            return std::all_of(words.begin(), words.end(),
                               [&](const QString& word) { return line.contains(word); });
        });
    }
    QString All() const {
        const std::lock_guard lock(mutex_);
        return lines_.join(QLatin1Char('\n'));
    }

private:
    static void Hear(QtMsgType, const QMessageLogContext&, const QString& message) {
        const std::lock_guard lock(mutex_);
        if (heard_ != nullptr) {
            heard_->append(message);
        }
    }

    static inline std::mutex mutex_;
    static inline QStringList* heard_ = nullptr;
    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

// A journal larger than any install writes, one per test: it is not read (a sparse file costs
// nothing to make, and a start that read it seconds and gigabytes), the start changes nothing
// and the log says why.
struct LargeJournalCase {
    const char* name;
    off_t size;
    bool anotherUsers;
};

void PrintTo(const LargeJournalCase& c, std::ostream* out) {
    *out << c.name;
}

class LargeJournal : public testing::TestWithParam<LargeJournalCase> {};

TEST_P(LargeJournal, IsNotReadAndChangesNothing) {
    const LargeJournalCase& c = GetParam();
    if (c.anotherUsers && ::geteuid() != 0) {
        GTEST_SKIP() << "only root gives files away to another user";
    }
    InstallFixture f;
    DownloadUpdate(f);
    const QString kept = InterruptInstall(f, 3);
    // The journal as the install wrote it, which would be taken whole, and then nothing.
    const QByteArray journal = QFile::encodeName(kept + QStringLiteral("/journal"));
    ASSERT_EQ(::truncate(journal.constData(), c.size), 0);
    if (c.anotherUsers) {
        ASSERT_EQ(::chown(journal.constData(), kOtherUser, kOtherUser), 0);
    }
    const auto crashed = Installation(f.Folder());
    RecoveryLog log;

    const Messages messages = Start(f);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(
        c.anotherUsers ? QStringLiteral("发现一次没有完成的更新，但它的文件夹或记录属于其他用户")
                       : QStringLiteral("发现一次没有完成的更新，但无法确认它属于本程序目录")))
        << messages[0].text.toStdString();
    EXPECT_EQ(Installation(f.Folder()), crashed);
    EXPECT_TRUE(log.Says({kept, QString::number(c.size), QStringLiteral("not read")}))
        << log.All().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    UpdateRecoveryTrust, LargeJournal,
    testing::Values(LargeJournalCase{"OneBytePastTheLimit", off_t(update_files::kMaxJournalBytes) + 1, false},
                    LargeJournalCase{"OfFourGibibytes", off_t(4) << 30, false},
                    LargeJournalCase{"OfFourGibibytesOfAnotherUser", off_t(4) << 30, true}),
    [](const testing::TestParamInfo<LargeJournalCase>& info) { return std::string(info.param.name); });

} // namespace

// The reader's limit is the writer's: the largest journal an install writes is read back whole,
// and an install that would need a larger one writes none (nor any witness) and changes nothing.
TEST(UpdateRecoveryTrust, TheLargestJournalAnInstallWritesIsReadAndNoLargerOneIsWritten) {
    InstallFixture f;
    ASSERT_TRUE(f.staging->WriteFile(QStringLiteral("download-0"), "new"));
    struct stat staged {};
    ASSERT_EQ(
        ::stat(QFile::encodeName(f.staging->FilePath(QStringLiteral("download-0"))).constData(), &staged), 0);
    update_files::UpdateJournal journal;
    journal.InstallDevice = staged.st_dev;
    journal.InstallInode = 1;
    for (int i = 0; i < 1000; ++i) {
        journal.Files.push_back({QStringLiteral("deep/%1").arg(i) + QString(8000, QLatin1Char('x')),
                                 QStringLiteral("download-0"), staged.st_dev, staged.st_ino, false});
    }
    // The last path takes what is left up to the limit, and one more byte.
    const size_t short_of = update_files::kMaxJournalBytes - update_files::JournalText(journal).size();
    journal.Files.back().Relative += QString(qsizetype(short_of) + 1, QLatin1Char('y'));
    ASSERT_EQ(update_files::JournalText(journal).size(), update_files::kMaxJournalBytes + 1);
    const QStringList before = Entries(f.staging->Path());

    EXPECT_FALSE(update_files::WriteJournal(*f.staging, journal));
    EXPECT_EQ(Entries(f.staging->Path()), before);

    journal.Files.back().Relative.chop(1);
    ASSERT_TRUE(update_files::WriteJournal(*f.staging, journal));
    const update_files::JournalRead read = update_files::ReadJournal(*f.staging);
    EXPECT_TRUE(read.Ok) << read.Refusal.toStdString();
    ASSERT_EQ(read.Journal.Files.size(), journal.Files.size());
    EXPECT_EQ(read.Journal.Files.back().Relative, journal.Files.back().Relative);
}

namespace {

// Each entry of `folder`, seen without following a link or opening anything but a regular file:
// its type and rights, its owner and its bytes or a link's target.
std::map<std::string, std::string> Seen(const QString& folder) {
    std::map<std::string, std::string> seen;
    for (const QString& name : Entries(folder)) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat info {};
        EXPECT_EQ(::lstat(path.constData(), &info), 0);
        std::string entry = std::to_string(info.st_mode) + ' ' + std::to_string(info.st_uid) + ' ';
        if (S_ISLNK(info.st_mode)) {
            char target[4096] = {};
            const ssize_t length = ::readlink(path.constData(), target, sizeof target);
            entry += std::string(target, static_cast<size_t>(std::max<ssize_t>(length, 0)));
        } else if (S_ISREG(info.st_mode)) {
            entry += platform::ReadWholeFile(QFile::decodeName(path));
        }
        seen[name.toStdString()] = entry;
    }
    return seen;
}

ino_t InodeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// An installation with a private folder whose journal is a FIFO (so that nothing is changed and
// the notice is this user's own matter, noted in the user's record), the user's record folder
// (cache/ombrix, as the start makes it) and, apart, a file of the user's for links to point at.
struct NoticeFixture {
    NoticeFixture() {
        f.staging.reset();
        EXPECT_EQ(::mkdir(QFile::encodeName(Private()).constData(), 0700), 0);
        EXPECT_EQ(::mkfifo(QFile::encodeName(Private() + QStringLiteral("/journal")).constData(), 0600), 0);
        EXPECT_TRUE(QDir().mkpath(Elsewhere()));
        EXPECT_EQ(::mkdir(QFile::encodeName(RecordFolder()).constData(), 0700), 0);
        EXPECT_TRUE(platform::WriteWholeFile(Mine(), "the user's own\n"));
    }

    QString Private() const { return f.Folder() + QStringLiteral("/.update-left"); }
    QString RecordFolder() const { return cache.filePath(QStringLiteral("ombrix")); }
    QString Record() const { return RecordFolder() + QStringLiteral("/update-notices"); }
    QString Elsewhere() const { return cache.filePath(QStringLiteral("elsewhere")); }
    QString Mine() const { return Elsewhere() + QStringLiteral("/mine"); }

    Messages Start() {
        return WithoutWaitingOn(Record(), [&] { return ::Start(f, Record()); });
    }

    // The line a start adds for the private folder, learnt from a start with a record of its own.
    std::string Line() {
        QTemporaryDir other;
        const QString record = other.filePath(QStringLiteral("update-notices"));
        EXPECT_EQ(::Start(f, record).size(), 1u);
        std::string line = platform::ReadWholeFile(record);
        EXPECT_TRUE(line.ends_with('\n'));
        line.pop_back();
        EXPECT_NE(line.find(QFile::encodeName(Private()).toPercentEncoding().toStdString()),
                  std::string::npos);
        return line;
    }

    InstallFixture f;
    QTemporaryDir cache;
};

enum class Planted {
    Nothing,
    OwnRecord, // the user's own, naming the folder
    Fifo,
    LinkToOwnFile,     // to a file of the user's that names the folder
    HardLinkToOwnFile, // a second name of a file of the user's, which a believed record adds to
    DanglingLink,
    OpenToAll,        // 0666, naming the folder
    OtherUsers,       // another user's, naming the folder
    LinkInOpenFolder, // another user's link to the user's file, in a record folder anyone may write
    PastTheLimit,     // the user's own, naming the folder, one byte too long
    NearTheLimit,     // the user's own, with no room for one more line
    NoFinalLineBreak, // the user's own, naming another folder, its last line unfinished
};

// What becomes of the record.
enum class After {
    Unchanged,
    TheLine,        // it holds the folder's line alone
    AppendedToLast, // the line is added on a line of its own, in the same file
};

struct PlantedRecordCase {
    const char* name;
    Planted planted;
    bool believed; // the first start is silent
    After after;   // Unchanged for a record not trusted: the next start tells the user again
};

void PrintTo(const PlantedRecordCase& c, std::ostream* out) {
    *out << c.name;
}

class PlantedRecord : public testing::TestWithParam<PlantedRecordCase> {};

TEST_P(PlantedRecord, IsBelievedAndAddedToOnlyWhenItIsTheUsersOwnSmallRegularFile) {
    const PlantedRecordCase& c = GetParam();
    if ((c.planted == Planted::OtherUsers || c.planted == Planted::LinkInOpenFolder) && ::geteuid() != 0) {
        GTEST_SKIP() << "only root gives files away to another user";
    }
    NoticeFixture n;
    const std::string line = n.Line();
    const QByteArray record = QFile::encodeName(n.Record());
    const auto write = [&](const std::string& bytes, mode_t mode) {
        ASSERT_TRUE(platform::WriteWholeFile(n.Record(), bytes));
        ASSERT_EQ(::chmod(record.constData(), mode), 0);
    };
    switch (c.planted) {
    case Planted::Nothing:
        break;
    case Planted::OwnRecord:
        ASSERT_NO_FATAL_FAILURE(write("1\t2\t%2Fgone\tb1.2\n" + line + "\n", 0600));
        break;
    case Planted::Fifo:
        ASSERT_EQ(::mkfifo(record.constData(), 0600), 0);
        break;
    case Planted::LinkToOwnFile:
        ASSERT_TRUE(platform::WriteWholeFile(n.Mine(), line + "\n"));
        ASSERT_EQ(::symlink(QFile::encodeName(n.Mine()).constData(), record.constData()), 0);
        break;
    case Planted::HardLinkToOwnFile:
        ASSERT_TRUE(platform::WriteWholeFile(n.Mine(), "1\t2\t%2Fgone\tb1.2\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(n.Mine()).constData(), 0600), 0);
        ASSERT_EQ(::link(QFile::encodeName(n.Mine()).constData(), record.constData()), 0);
        break;
    case Planted::DanglingLink:
        ASSERT_EQ(::symlink(QFile::encodeName(n.Elsewhere() + QStringLiteral("/made")).constData(),
                            record.constData()),
                  0);
        break;
    case Planted::OpenToAll:
        ASSERT_NO_FATAL_FAILURE(write(line + "\n", 0666));
        break;
    case Planted::OtherUsers:
        ASSERT_NO_FATAL_FAILURE(write(line + "\n", 0644));
        ASSERT_EQ(::chown(record.constData(), kOtherUser, kOtherUser), 0);
        break;
    case Planted::LinkInOpenFolder:
        ASSERT_TRUE(platform::WriteWholeFile(n.Mine(), line + "\n"));
        ASSERT_EQ(Chmod(n.RecordFolder(), 01777), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(n.Mine()).constData(), record.constData()), 0);
        ASSERT_EQ(::lchown(record.constData(), kOtherUser, kOtherUser), 0);
        break;
    case Planted::PastTheLimit:
        ASSERT_NO_FATAL_FAILURE(
            write(line + "\n" + std::string(kMaxNoticeRecordBytes - line.size(), '\n'), 0600));
        break;
    case Planted::NearTheLimit:
        ASSERT_NO_FATAL_FAILURE(write(std::string(kMaxNoticeRecordBytes - 10, '\n'), 0600));
        break;
    case Planted::NoFinalLineBreak:
        ASSERT_NO_FATAL_FAILURE(write("1\t2\t%2Fgone\tb1.2", 0600));
        break;
    }
    const auto records = Seen(n.RecordFolder());
    const auto elsewhere = Seen(n.Elsewhere());
    const ino_t inode = InodeOf(n.Record());
    RecoveryLog log;

    EXPECT_EQ(n.Start().size(), c.believed ? 0u : 1u);
    EXPECT_EQ(n.Start().size(), c.after == After::Unchanged && !c.believed ? 1u : 0u) << "at the next start";
    EXPECT_EQ(Seen(n.Elsewhere()), elsewhere) << "written through a link";
    switch (c.after) {
    case After::Unchanged:
        EXPECT_EQ(Seen(n.RecordFolder()), records);
        if (!c.believed) {
            EXPECT_TRUE(log.Says({n.RecordFolder()})) << log.All().toStdString();
        }
        break;
    case After::TheLine:
        EXPECT_EQ(Seen(n.RecordFolder()),
                  (std::map<std::string, std::string>{
                      {"update-notices", std::to_string(S_IFREG | 0600) + ' ' + std::to_string(::geteuid()) +
                                             ' ' + line + '\n'}}));
        break;
    case After::AppendedToLast:
        EXPECT_EQ(platform::ReadWholeFile(n.Record()), "1\t2\t%2Fgone\tb1.2\n" + line + "\n");
        EXPECT_EQ(InodeOf(n.Record()), inode) << "rewritten rather than added to";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    UpdateRecoveryTrust, PlantedRecord,
    testing::Values(
        PlantedRecordCase{"None", Planted::Nothing, false, After::TheLine},
        PlantedRecordCase{"TheUsersOwn", Planted::OwnRecord, true, After::Unchanged},
        PlantedRecordCase{"AFifo", Planted::Fifo, false, After::Unchanged},
        PlantedRecordCase{"ALinkToAFileOfTheUsers", Planted::LinkToOwnFile, false, After::Unchanged},
        PlantedRecordCase{"AHardLinkToAFileOfTheUsers", Planted::HardLinkToOwnFile, false, After::Unchanged},
        PlantedRecordCase{"ADanglingLink", Planted::DanglingLink, false, After::Unchanged},
        PlantedRecordCase{"OneAnyoneMayWrite", Planted::OpenToAll, false, After::Unchanged},
        PlantedRecordCase{"AnotherUsers", Planted::OtherUsers, false, After::Unchanged},
        PlantedRecordCase{"AnotherUsersLinkInAFolderAnyoneMayWrite", Planted::LinkInOpenFolder, false,
                          After::Unchanged},
        PlantedRecordCase{"PastItsLimit", Planted::PastTheLimit, false, After::TheLine},
        PlantedRecordCase{"NearItsLimit", Planted::NearTheLimit, false, After::TheLine},
        PlantedRecordCase{"WithoutAFinalLineBreak", Planted::NoFinalLineBreak, false, After::AppendedToLast}),
    [](const testing::TestParamInfo<PlantedRecordCase>& info) { return std::string(info.param.name); });

} // namespace
