// The designer's start on a real X server, run as the program it is: a message the start has for
// its user (here the refusal of an interrupted update whose journal is a FIFO) is mapped on the
// screen before the main window, and the start waits for its answer; only then does the main
// window come. A second start, in a private folder made anew where the first one was, is told
// again, though the folder was given the removed folder's number.

#include "platform/x11/window_queries.h"
#include "platform/x11/x11_connection.h"

#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::x11::Reply;

const QString kMessageTitle = QStringLiteral("Ombrix动画设计——自动更新");
const QString kMainTitle = QStringLiteral("Ombrix动画设计");
constexpr int kDeadlineMs = 60000;

struct ShownWindow {
    xcb_window_t Id = 0;
    QString Title;
};

bool Viewable(xcb_connection_t* c, xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

qint64 WindowPid(xcb_connection_t* c, xcb_window_t w) {
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, platform::x11::Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) {
        return -1;
    }
    std::uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(r.get()), 4);
    return pid;
}

// The viewable windows of process `pid` at or below `w`: on a bare server the top-level windows
// are the root's children, under a window manager they sit inside its frames.
void CollectShown(xcb_connection_t* c, xcb_window_t w, qint64 pid, int depth,
                  std::vector<ShownWindow>& shown) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!tree) {
        return;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (!Viewable(c, children[i])) {
            continue;
        }
        if (WindowPid(c, children[i]) == pid) {
            shown.push_back({children[i], platform::WindowTitle(children[i])});
        } else if (depth > 1) {
            CollectShown(c, children[i], pid, depth - 1, shown);
        }
    }
}

std::vector<ShownWindow> ShownWindowsOf(qint64 pid) {
    std::vector<ShownWindow> shown;
    CollectShown(platform::x11::Connection(), platform::x11::RootWindow(), pid, 3, shown);
    return shown;
}

// A shown window of `pid` whose title is `title`, or for the main window starts with it (a
// document's name may follow); 0 when there is none.
xcb_window_t ShownWindowTitled(qint64 pid, const QString& title) {
    for (const ShownWindow& window : ShownWindowsOf(pid)) {
        if (title == kMessageTitle ? window.Title == title
                                   : window.Title.startsWith(title) && window.Title != kMessageTitle) {
            return window.Id;
        }
    }
    return 0;
}

// The CPU time the process's main thread has used so far, in clock ticks; -1 when it is gone.
long long MainThreadTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/task/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray line = stat.readAll();
    // After the command's name in parentheses: state, then 10 fields, then utime and stime.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// Closes `window` as its window manager's close button does.
void AskToClose(xcb_window_t window) {
    xcb_connection_t* c = platform::x11::Connection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = platform::x11::Atom("WM_PROTOCOLS");
    event.data.data32[0] = platform::x11::Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// An installation holding a copy of the designer, and a private folder left by an update whose
// journal is a FIFO; the user's own folders beside it.
class RefusedUpdate {
public:
    RefusedUpdate() {
        EXPECT_TRUE(dir_.isValid());
        EXPECT_TRUE(QDir().mkpath(Installation()));
        EXPECT_TRUE(QFile::copy(QStringLiteral(OMBRIX_DESIGNER_PROGRAM),
                                Installation() + QStringLiteral("/designer")));
        EXPECT_TRUE(QFile::setPermissions(Installation() + QStringLiteral("/designer"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QString Installation() const { return dir_.filePath(QStringLiteral("installation")); }
    QString PrivateFolder() const { return Installation() + QStringLiteral("/.update-left"); }
    QString Record() const { return dir_.filePath(QStringLiteral("cache/ombrix/update-notices")); }

    bool MakePrivateFolder() const {
        return ::mkdir(QFile::encodeName(PrivateFolder()).constData(), 0700) == 0 &&
               ::mkfifo(QFile::encodeName(PrivateFolder() + QStringLiteral("/journal")).constData(), 0600) ==
                   0;
    }
    bool RemovePrivateFolder() const {
        return QFile::remove(PrivateFolder() + QStringLiteral("/journal")) && QDir().rmdir(PrivateFolder());
    }

    // Starts the designer as its user starts it.
    void Start(QProcess& designer) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir_.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        designer.setProcessEnvironment(environment);
        designer.setWorkingDirectory(dir_.path());
        designer.setProcessChannelMode(QProcess::ForwardedChannels);
        designer.start(Installation() + QStringLiteral("/designer"), {});
    }

private:
    QTemporaryDir dir_;
};

// Ends the designer however the test ends.
struct Running {
    QProcess& designer;
    ~Running() {
        designer.kill();
        designer.waitForFinished(kDeadlineMs);
    }
};

// The message of the start is shown, the start waits for it (the main window does not come
// while the designer sits idle under it), and answering it lets the main window come.
void ExpectMessageBeforeTheMainWindow(const RefusedUpdate& update) {
    QProcess designer;
    update.Start(designer);
    ASSERT_TRUE(designer.waitForStarted(kDeadlineMs)) << designer.errorString().toStdString();
    const Running running{designer};
    const qint64 pid = designer.processId();

    bool mainFirst = false;
    xcb_window_t message = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            mainFirst = mainFirst || ShownWindowTitled(pid, kMainTitle) != 0;
            message = ShownWindowTitled(pid, kMessageTitle);
            return message != 0 || mainFirst || designer.state() != QProcess::Running;
        },
        kDeadlineMs))
        << "the message was never shown";
    ASSERT_FALSE(mainFirst) << "the main window came before the message";
    ASSERT_NE(message, 0u) << "the message was never shown";

    // A start that went on would be busy making the main window: it is idle under the message.
    long long ticks = MainThreadTicks(pid);
    int still = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            QTest::qWait(100);
            const long long now = MainThreadTicks(pid);
            still = now == ticks ? still + 1 : 0;
            ticks = now;
            return still >= 3 || ShownWindowTitled(pid, kMainTitle) != 0;
        },
        kDeadlineMs));
    EXPECT_EQ(ShownWindowTitled(pid, kMainTitle), 0u) << "the start did not wait for the answer";
    EXPECT_EQ(ShownWindowTitled(pid, kMessageTitle), message);

    AskToClose(message);
    EXPECT_TRUE(WaitUntil([&] { return ShownWindowTitled(pid, kMainTitle) != 0; }, kDeadlineMs))
        << "the main window never came after the answer";
    EXPECT_EQ(ShownWindowTitled(pid, kMessageTitle), 0u);
}

} // namespace

TEST(StartUpMessage, IsShownBeforeTheMainWindowWhichWaitsForItsAnswer) {
    ASSERT_NE(platform::x11::Connection(), nullptr);
    RefusedUpdate update;
    ASSERT_TRUE(update.MakePrivateFolder());
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBeforeTheMainWindow(update));

    // The folder goes and one is made anew where it was, given the removed one's number.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(update.PrivateFolder()).constData(), &info), 0);
    const QByteArray first = QByteArray::number(static_cast<qulonglong>(info.st_ino));
    ASSERT_TRUE(update.RemovePrivateFolder());
    ASSERT_TRUE(update.MakePrivateFolder());
    ASSERT_EQ(::stat(QFile::encodeName(update.PrivateFolder()).constData(), &info), 0);
    QFile record(update.Record());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    QByteArray lines = record.readAll();
    record.close();
    ASSERT_TRUE(lines.contains('\t' + first + '\t')) << lines.toStdString();
    lines.replace('\t' + first + '\t',
                  '\t' + QByteArray::number(static_cast<qulonglong>(info.st_ino)) + '\t');
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(record.write(lines), lines.size());
    record.close();
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBeforeTheMainWindow(update));
}
