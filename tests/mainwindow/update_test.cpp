// The update end to end against a loopback HTTPS server: what lands, what is refused, and that
// nothing of the old installation changes unless the whole update was sound.
#include "mainwindow/update/auto_update_window.h"
#include "mainwindow/update/fetch_reason.h"
#include "mainwindow/update/update_controller.h"
#include "mainwindow/update/update_install.h"

#include "document/stage/timer_service.h"
#include "folder_snapshot.h"
#include "loopback_https_server.h"
#include "mainwindow/main_window.h"
#include "mainwindow/test_window_services.h"
#include "platform/files/whole_file.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "platform/ui/plain_text_layout.h"
#include "support/test_zip.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <map>

namespace {

// 12 bytes of text plus 3000 gives 3012 in all; the size cases below count on this and on the 11
// bytes of kNewLibrary.
const std::string kNewProgram = "new program " + std::string(3000, 'p');
const std::string kNewLibrary = "new library";

// Each case gets a fresh temporary folder holding app/ with an old program named designer and an
// old a.dll. It also gets a loopback HTTPS server whose base is written to the ini, with a.dll and
// new.bin already routed. Tests change routes and fields first, then call Make or Run.
struct UpdateFixture {
    UpdateFixture() {
        EXPECT_TRUE(server.Listening());
        EXPECT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("app")));
        // The old program goes in through WriteProgramFile; later cases check that the installed
        // one is still executable.
        EXPECT_TRUE(platform::WriteProgramFile(Program(), "old program"));
        EXPECT_TRUE(platform::WriteWholeFile(Folder() + QStringLiteral("/a.dll"), "old library"));
        SetBase(server.Base());
        server.Route("/xiaz/a.dll", {200, kNewLibrary, -1});
        server.Route("/xiaz/new.bin", {200, kNewProgram, -1});
    }

    QString Folder() const { return dir.filePath(QStringLiteral("app")); }
    QString Program() const { return Folder() + QStringLiteral("/designer"); }
    QString Ini() const { return dir.filePath(QStringLiteral("dravel.ini")); }
    void SetBase(const QString& base) {
        EXPECT_TRUE(platform::WriteIniValue(Ini(), platform::Utf8ToGbk("更新"), platform::Utf8ToGbk("地址"),
                                            platform::QStringToGbk(base)));
    }
    void Reply(const char* utf8) {
        // This path is the info address the settings build from the base, so the controller's
        // first request is answered here.
        server.Route("/gxxt/Dgxsj.asp?id=1005", {200, platform::Utf8ToGbk(utf8), -1});
    }

    // Each call builds a new controller from the fixture's current fields, so those fields must be
    // set beforehand. Replacing the pointer destroys any earlier controller.
    UpdateController& Make(bool trustServer = true) {
        UpdateServices services;
        services.Ui = &ui;
        services.IniPath = Ini();
        services.Target = InstallTarget{Folder(), Program()};
        services.Target.Rename = rename;
        services.MaxFileBytes = maxFileBytes;
        services.MaxTotalBytes = maxTotalBytes;
        services.Arguments = {QStringLiteral("--x"), QStringLiteral("draft.dcg")};
        // Trust comes only from these extra authorities. Without the server's certificate the TLS
        // handshake fails, and no request reaches a route.
        if (trustServer) {
            services.Network.ExtraAuthorities =
                QList<QSslCertificate>{server.Certificate()} + extraAuthorities;
        }
        services.Network.TimeoutMilliseconds = timeout;
        // The callbacks record what the controller asks for: the unsaved state, each save with its
        // scripted result, and each restart, which is stored instead of starting a process.
        services.HasUnsavedChanges = [this] {
            return unsaved;
        };
        services.SaveDocument = [this] {
            ++saves;
            return saveSucceeds;
        };
        services.Restart = [this](const QString& program, const QStringList& arguments) {
            restarts.push_back({program, arguments});
            return true;
        };
        controller = std::make_unique<UpdateController>(services);
        // The record is handed in before the check, so the user and password set on task are what
        // the transfers use.
        controller->SetDownloadTask(task);
        return *controller;
    }

    // Runs the check and waits until the update has come to rest.
    UpdateStage Run(bool trustServer = true) {
        UpdateController& c = Make(trustServer);
        // A check that does not start leaves the stage as it is, so there is nothing to wait for.
        if (!c.StartUpdateCheck()) {
            return c.Stage();
        }
        // This waits up to 30 seconds, processing events, until the stage leaves Checking and
        // Downloading; Offered, Refused and the other stages all end the run.
        EXPECT_TRUE(QTest::qWaitFor([&c] { return Resting(c.Stage()); }, 30000));
        return c.Stage();
    }

    static bool Resting(UpdateStage stage) {
        return stage != UpdateStage::Checking && stage != UpdateStage::Downloading;
    }

    QTemporaryDir dir;
    loopback::Server server;
    platform::FakeUiServices ui;
    int timeout = 10000;
    QList<QSslCertificate> extraAuthorities;
    DownloadTaskRecord task;
    update_files::RenameFunction rename;
    qint64 maxFileBytes = kMaxUpdateFileBytes;
    qint64 maxTotalBytes = kMaxUpdateTotalBytes;
    bool unsaved = false;
    bool saveSucceeds = true;
    int saves = 0;
    std::vector<std::pair<QString, QStringList>> restarts;
    std::unique_ptr<UpdateController> controller;
};

} // namespace

TEST(Update, FilesLandAreInstalledAndTheProgramRestarts) {
    UpdateFixture f;
    // The archive holds a folder entry, a file inside it and a file at the top. All of them land
    // in the program's folder, and data.zip itself stays there too.
    f.server.Route("/xiaz/data.zip",
                   {200, testzip::MakeZip({{"res/", ""}, {"res/x.txt", "x"}, {"readme.txt", "r"}}), -1});
    // With the flag 1 the run goes on to download and install without a click. new.bin is the last
    // name, and it lands as the program rather than under its own name.
    f.Reply("1.3|a.dll,data.zip,new.bin,|修正\\n新增|1");
    EXPECT_EQ(f.Run(), UpdateStage::Restarting);
    const std::map<std::string, std::string> files = Snapshot(f.Folder());
    EXPECT_EQ(files.at("a.dll"), kNewLibrary);
    EXPECT_EQ(files.at("designer"), kNewProgram);
    EXPECT_EQ(files.at("res/x.txt"), "x");
    EXPECT_EQ(files.at("readme.txt"), "r");
    EXPECT_EQ(files.count("data.zip"), 1u);
    // Renamed into place: no temporary file is left, the program is still executable.
    for (const auto& [name, bytes] : files) {
        EXPECT_FALSE(QString::fromStdString(name).endsWith(QStringLiteral(".tmp"))) << name;
    }
    EXPECT_EQ(files.count("new.bin"), 0u);
    EXPECT_TRUE(QFileInfo(f.Program()).isExecutable());
    // There is one restart, of the installed program, with the arguments the services were given.
    ASSERT_EQ(f.restarts.size(), 1u);
    EXPECT_EQ(f.restarts[0].first, f.Program());
    EXPECT_EQ(f.restarts[0].second, (QStringList{QStringLiteral("--x"), QStringLiteral("draft.dcg")}));
    EXPECT_EQ(f.server.Requests("/xiaz/a.dll"), 1);
    EXPECT_EQ(f.server.Requests("/xiaz/new.bin"), 1);
    // A successful update shows no message box.
    EXPECT_TRUE(f.ui.messages.empty());
    // The download record as the last transfer filled it; the login stays as configured.
    EXPECT_EQ(f.controller->DownloadTask().Url,
              platform::QStringToGbk(f.server.Base() + QStringLiteral("xiaz/new.bin")));
    EXPECT_EQ(f.controller->DownloadTask().BufferSize, 10240);
}

// Long notes are shown in the plain text box: set, they are laid out three times (the text, the
// whole text selected for its format, the scroll bar they bring), not once for every line.
TEST(Update, LongNotesAreLaidOutAFewTimes) {
    AutoUpdateWindow window;
    window.show();
    const auto* lines =
        qobject_cast<const platform::PlainTextLayout*>(window.NotesBox()->document()->documentLayout());
    ASSERT_NE(lines, nullptr);
    // 262144 letters on one line. The count is read before the notes are set, so only the layout
    // work they cause is compared.
    const QString notes(1 << 18, QLatin1Char('x'));
    const long before = lines->BlocksLaidOut();
    window.AutoUpdaterCreated(QStringLiteral("更新"), QStringLiteral("2.0"), notes);
    QApplication::processEvents();
    EXPECT_EQ(window.NotesBox()->toPlainText(), notes);
    EXPECT_LE(lines->BlocksLaidOut() - before, 3);
}

TEST(Update, TheWindowShowsTheOfferAndWaitsForItsButton) {
    UpdateFixture f;
    // Without the flag the controller stops at Offered and shows the window; nothing is fetched
    // until the update button is pressed.
    f.Reply("1.3|a.dll,new.bin|第一行\\n第二行");
    EXPECT_EQ(f.Run(), UpdateStage::Offered);
    AutoUpdateWindow* window = f.controller->Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ombrix动画设计——自动更新"));
    EXPECT_EQ(window->VersionLabel()->text(), QStringLiteral("1.3"));
    EXPECT_EQ(window->NotesBox()->toPlainText(), QStringLiteral("第一行\n第二行"));
    EXPECT_FALSE(window->ProgressBar()->isVisible());
    EXPECT_EQ(f.server.Requests("/xiaz/a.dll"), 0);

    // The click disables the button and shows the progress bar at once. The stage then goes on
    // through the download to Restarting.
    QTest::mouseClick(window->UpdateButton(), Qt::LeftButton);
    EXPECT_FALSE(window->UpdateButton()->isEnabled());
    EXPECT_TRUE(window->ProgressBar()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&f] { return f.controller->Stage() == UpdateStage::Restarting; }, 30000));
    // Without a trailing comma the last name is fetched as well, and it is the new program.
    EXPECT_EQ(platform::ReadWholeFile(f.Program()), kNewProgram);
    EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/a.dll")), kNewLibrary);
}

TEST(Update, PostponedNothingIsFetched) {
    UpdateFixture f;
    f.Reply("1.3|a.dll,new.bin");
    ASSERT_EQ(f.Run(), UpdateStage::Offered);
    const auto before = Snapshot(f.Folder());
    // Postponing closes and drops the window. The reply page was the only request the server saw,
    // and the folder is unchanged.
    QTest::mouseClick(f.controller->Window()->PostponeButton(), Qt::LeftButton);
    EXPECT_EQ(f.controller->Stage(), UpdateStage::Postponed);
    EXPECT_EQ(f.controller->Window(), nullptr);
    EXPECT_EQ(f.server.TotalRequests(), 1);
    EXPECT_EQ(Snapshot(f.Folder()), before);
}

TEST(Update, RejectionsInstallNothing) {
    struct Case {
        const char* name;
        const char* reply;
        const char* base; // empty: the server's own https address
        UpdateStage stage;
        bool message;
        std::function<void(loopback::Server&)> setUp;
    };
    const Case cases[] = {
        {"a file missing (404)", "1.3|a.dll,new.bin|x|1", "", UpdateStage::Refused, true,
         [](loopback::Server& s) {
             s.Route("/xiaz/new.bin", {404, "gone", -1});
         }},
        {"a body cut short", "1.3|a.dll,new.bin|x|1", "", UpdateStage::Refused, true,
         [](loopback::Server& s) {
             // 500 bytes are sent of an announced 1000, so the transfer ends short of its length.
             s.Route("/xiaz/new.bin", {200, std::string(500, 'n'), 1000});
         }},
        {"a name with a slash", "1.3|a.dll,sub/new.bin|x|1", "", UpdateStage::Refused, true, {}},
        {"a name with ..", "1.3|a.dll,../new.bin|x|1", "", UpdateStage::Refused, true, {}},
        {"an http base", "1.3|a.dll,new.bin|x|1", "http://127.0.0.1:1/", UpdateStage::Idle, false, {}},
        {"an older version", "1.1.0.0|a.dll,new.bin|x|1", "", UpdateStage::NothingToDo, false, {}},
        {"the own version", "1.2.0.0|a.dll,new.bin|x|1", "", UpdateStage::NothingToDo, false, {}},
        {"a ZIP entry with ../", "1.3|a.dll,evil.zip,new.bin|x|1", "", UpdateStage::Refused, true,
         [](loopback::Server& s) {
             s.Route("/xiaz/evil.zip",
                     {200, testzip::MakeZip({{"ok.txt", "ok"}, {"../evil.txt", "evil"}}), -1});
         }},
    };
    // Each refusal leaves the whole temporary folder as it was, ini included. It keeps no window,
    // restarts nothing, and shows one error box only where a fault was found after the offer. An
    // http base or a version not above the own one ends quietly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture f;
        f.Reply(c.reply);
        if (c.setUp) {
            c.setUp(f.server);
        }
        if (*c.base != '\0') {
            f.SetBase(QString::fromLatin1(c.base));
        }
        // Taken after the setup, so a changed base in the ini is not counted as a change.
        const auto before = Snapshot(f.dir.path());
        EXPECT_EQ(f.Run(), c.stage);
        EXPECT_EQ(f.controller->Window(), nullptr);
        EXPECT_TRUE(f.restarts.empty());
        EXPECT_EQ(Snapshot(f.dir.path()), before);
        EXPECT_EQ(f.ui.messages.size(), c.message ? 1u : 0u);
        if (c.message && !f.ui.messages.empty()) {
            EXPECT_EQ(f.ui.messages[0].flags, platform::MbIconError);
        }
    }
}

TEST(Update, NoBaseAddressNoCheckAndAnUntrustedServerIsNotAsked) {
    {
        UpdateFixture f;
        // With an empty base nothing is asked: the stage stays Idle and the server counts no
        // request.
        f.SetBase(QString());
        f.Reply("1.3|a.dll,new.bin|x|1");
        EXPECT_EQ(f.Run(), UpdateStage::Idle);
        EXPECT_EQ(f.server.TotalRequests(), 0);
    }
    {
        // Without the test's authority the certificate is not trusted: the reply is never read.
        UpdateFixture f;
        f.Reply("1.3|a.dll,new.bin|x|1");
        const auto before = Snapshot(f.dir.path());
        // An unreachable or untrusted server ends the check as NothingToDo, the same as a reply
        // with no newer version.
        EXPECT_EQ(f.Run(false), UpdateStage::NothingToDo);
        EXPECT_EQ(f.server.TotalRequests(), 0);
        EXPECT_EQ(Snapshot(f.dir.path()), before);
    }
}

TEST(Update, WithUnsavedChangesNothingExits) {
    struct Case {
        const char* name;
        int answer;
        bool saveSucceeds;
        int saves;
        bool restarts;
    };
    // The queued answer goes to the yes/no question. No skips saving, and Yes saves. Only a save
    // that succeeds leads to a restart. The files are installed in all three cases, so without a
    // restart the stage is Installed.
    const Case cases[] = {
        {"not now", platform::IdNo, true, 0, false},
        {"save failed or cancelled", platform::IdYes, false, 1, false},
        {"saved", platform::IdYes, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture f;
        f.unsaved = true;
        f.saveSucceeds = c.saveSucceeds;
        f.ui.messageAnswers.push_back(c.answer);
        f.Reply("1.3|a.dll,new.bin|x|1");
        EXPECT_EQ(f.Run(), c.restarts ? UpdateStage::Restarting : UpdateStage::Installed);
        ASSERT_FALSE(f.ui.messages.empty());
        EXPECT_EQ(f.ui.messages[0].flags, platform::MbYesNo | platform::MbIconQuestion);
        EXPECT_EQ(f.saves, c.saves);
        EXPECT_EQ(f.restarts.size(), c.restarts ? 1u : 0u);
        // The new files are in place either way; without a restart they run from the next start.
        EXPECT_EQ(platform::ReadWholeFile(f.Program()), kNewProgram);
    }
}

TEST(AutoUpdateWindow, ProgressBarIsBusyWhileTheSizeIsUnknown) {
    AutoUpdateWindow window;
    window.AutoUpdaterCreated(QString(), QStringLiteral("1.3"), QString());
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("——自动更新")));
    EXPECT_EQ(window.NotesBox()->toPlainText(), QStringLiteral("无说明"));
    std::pair<qint64, qint64> progress{0, 0};
    // The window calls this on each tick for bytes received and the total.
    window.DownloadStarted([&progress] { return progress; });
    // A maximum of 0 makes a QProgressBar show as busy; it stays so while the total is -1. Once
    // 200 is known, 50 bytes give 25 of 100.
    EXPECT_EQ(window.ProgressBar()->maximum(), 0);
    progress = {500, -1};
    window.UpdateProgressTick();
    EXPECT_EQ(window.ProgressBar()->maximum(), 0);
    progress = {50, 200};
    window.UpdateProgressTick();
    EXPECT_EQ(window.ProgressBar()->maximum(), 100);
    EXPECT_EQ(window.ProgressBar()->value(), 25);
}

TEST(Update, TheMainWindowStartsTheCheckOnceAtCreation) {
    QTemporaryDir dir;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    int checks = 0;
    MainWindowServices services =
        TestWindowServices(ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")));
    // This counts calls instead of checking the network: building the window calls it once, and
    // showing it does not call it again.
    services.UpdateCheck = [&checks] {
        ++checks;
    };
    MainWindow window(services);
    EXPECT_EQ(checks, 1);
    window.show();
    EXPECT_EQ(checks, 1);
}

TEST(Update, ClosingWhileTheServerIsSilentEndsTheCheck) {
    // A server that takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    UpdateFixture f;
    // Only closing can end this check: the server's silence would outlast the test.
    f.timeout = 3600 * 1000;
    f.SetBase(QStringLiteral("https://127.0.0.1:%1/").arg(silent.serverPort()));
    UpdateController& c = f.Make();
    ASSERT_TRUE(c.StartUpdateCheck());
    // The accepted connection shows that the check is under way. The server never replies, so the
    // stage stays Checking.
    EXPECT_TRUE(QTest::qWaitFor([&silent] { return silent.hasPendingConnections(); }, 10000));
    EXPECT_EQ(c.Stage(), UpdateStage::Checking);
    // Destroying the controller while the request is open ends the check, and reset returns
    // without waiting for the hour-long timeout.
    f.controller.reset();
    EXPECT_EQ(f.controller, nullptr);
}

TEST(Update, CollidingPathsRefuseTheWholeUpdate) {
    struct Case {
        const char* name;
        const char* reply;
        std::vector<testzip::Entry> archive; // served as data.zip and as more.zip
    };
    // Each case makes two paths meet or reaches into the update's own folder. A name can be
    // repeated, or a later download can overwrite an archive entry. A file and a folder can share
    // a name, or an entry can take the program's or an archive's name. Two archives can give one
    // entry, or an entry can sit inside .update-old. All are refused with nothing changed, and the
    // program stays executable.
    const Case cases[] = {
        {"one name twice", "1.3|a.dll,a.dll,new.bin|x|1", {}},
        {"an archive entry and a later file",
         "1.3|data.zip,a.dll,new.bin|x|1",
         {{"a.dll", "from the archive"}}},
        {"a file where a folder must be",
         "1.3|a.dll,data.zip,new.bin|x|1",
         {{"d", "a file"}, {"d/x", "in d"}}},
        {"a folder entry and a file of one name",
         "1.3|a.dll,data.zip,new.bin|x|1",
         {{"d/", ""}, {"d", "a file"}}},
        {"an entry named like the program",
         "1.3|a.dll,data.zip,new.bin|x|1",
         {{"designer", "not the program"}}},
        {"two archives with one entry", "1.3|data.zip,more.zip,new.bin|x|1", {{"x.txt", "x"}}},
        {"an entry named like an archive", "1.3|data.zip,more.zip,new.bin|x|1", {{"more.zip", "x"}}},
        {"an entry in a private folder an earlier update left",
         "1.3|a.dll,data.zip,new.bin|x|1",
         {{".update-old/journal", "ombrix update journal 1\nend\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture f;
        if (!c.archive.empty()) {
            // Both archive names serve the same entries, so the two-archive cases produce the same
            // path twice.
            f.server.Route("/xiaz/data.zip", {200, testzip::MakeZip(c.archive), -1});
            f.server.Route("/xiaz/more.zip", {200, testzip::MakeZip(c.archive), -1});
        }
        f.Reply(c.reply);
        const auto before = Snapshot(f.dir.path());
        EXPECT_EQ(f.Run(), UpdateStage::Refused);
        EXPECT_EQ(Snapshot(f.dir.path()), before);
        EXPECT_TRUE(QFileInfo(f.Program()).isExecutable());
        EXPECT_TRUE(f.restarts.empty());
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_TRUE(f.ui.messages[0].text.contains(QStringLiteral("本次更新已取消，程序未作任何更改。")))
            << f.ui.messages[0].text.toStdString();
    }
}

TEST(Update, NamesEndingInTmpAreFilesOfTheirOwn) {
    {
        UpdateFixture f;
        f.server.Route("/xiaz/a.dll.tmp", {200, "the bytes of a.dll.tmp", -1});
        // a.dll.tmp and a.dll are both listed, and each ends up holding its own bytes, so neither
        // is treated as the other's temporary copy.
        f.Reply("1.3|a.dll.tmp,a.dll,new.bin|x|1");
        EXPECT_EQ(f.Run(), UpdateStage::Restarting);
        EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/a.dll")), kNewLibrary);
        EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/a.dll.tmp")),
                  "the bytes of a.dll.tmp");
        EXPECT_EQ(platform::ReadWholeFile(f.Program()), kNewProgram);
    }
    {
        UpdateFixture f;
        const std::string entry = "an entry of twenty-7 bytes.";
        // An entry named new.bin.tmp is unpacked as a file of its own, while the program still
        // gets new.bin's bytes and stays executable.
        f.server.Route("/xiaz/data.zip", {200, testzip::MakeZip({{"new.bin.tmp", entry}}), -1});
        f.Reply("1.3|data.zip,new.bin|x|1");
        EXPECT_EQ(f.Run(), UpdateStage::Restarting);
        EXPECT_EQ(platform::ReadWholeFile(f.Program()), kNewProgram);
        EXPECT_TRUE(QFileInfo(f.Program()).isExecutable());
        EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/new.bin.tmp")), entry);
    }
}

TEST(Update, ALinkBesideATargetIsNeitherFollowedNorReplaced) {
    UpdateFixture f;
    const QString outside = f.dir.filePath(QStringLiteral("outside.txt"));
    ASSERT_TRUE(platform::WriteWholeFile(outside, "outside"));
    // Both links point to a file outside the program's folder, under the names a.dll and new.bin
    // take with .tmp appended.
    ASSERT_TRUE(QFile::link(outside, f.Folder() + QStringLiteral("/a.dll.tmp")));
    ASSERT_TRUE(QFile::link(outside, f.Folder() + QStringLiteral("/new.bin.tmp")));
    f.Reply("1.3|a.dll,new.bin|x|1");
    EXPECT_EQ(f.Run(), UpdateStage::Restarting);
    // The outside file keeps its bytes and the a.dll.tmp link is still a link, yet both targets
    // are installed.
    EXPECT_EQ(platform::ReadWholeFile(outside), "outside");
    EXPECT_TRUE(QFileInfo(f.Folder() + QStringLiteral("/a.dll.tmp")).isSymLink());
    EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/a.dll")), kNewLibrary);
    EXPECT_EQ(platform::ReadWholeFile(f.Program()), kNewProgram);
}

TEST(Update, TheLoginGoesOnlyToTheUpdateHost) {
    // This is the header value a Basic login for updater:secret sends.
    const std::string login = "Basic " + QByteArray("updater:secret").toBase64().toStdString();
    {
        // The update host itself asks: it gets the login, once.
        UpdateFixture f;
        f.task.User = "updater";
        f.task.Password = "secret";
        loopback::Response library{200, kNewLibrary, -1};
        library.AskLogin = true;
        f.server.Route("/xiaz/a.dll", library);
        f.Reply("1.3|a.dll,new.bin|x|1");
        EXPECT_EQ(f.Run(), UpdateStage::Restarting);
        // The first request goes without a login. After the server asks, the second carries it,
        // and no third is made.
        EXPECT_EQ(f.server.Logins("/xiaz/a.dll"), (std::vector<std::string>{"", login}));
        EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/a.dll")), kNewLibrary);
    }
    {
        // Another https host, reached through a redirect, asks: it gets nothing.
        loopback::Server other;
        UpdateFixture f;
        f.extraAuthorities = {other.Certificate()};
        f.task.User = "updater";
        f.task.Password = "secret";
        // The update host answers new.bin with a 302 to the same path on a second loopback server.
        // That server is trusted through extraAuthorities and asks for a login.
        loopback::Response moved{302, "", -1};
        moved.Location = other.Base().toStdString() + "xiaz/new.bin";
        f.server.Route("/xiaz/new.bin", moved);
        loopback::Response program{200, kNewProgram, -1};
        program.AskLogin = true;
        other.Route("/xiaz/new.bin", program);
        f.Reply("1.3|a.dll,new.bin|x|1");
        const auto before = Snapshot(f.dir.path());
        EXPECT_EQ(f.Run(), UpdateStage::Refused);
        // The other host is reached once, and no request it got carried a login. Its download
        // fails, and the update is refused with the folder unchanged.
        EXPECT_EQ(other.Requests("/xiaz/new.bin"), 1);
        for (const std::string& sent : other.Logins("/xiaz/new.bin")) {
            EXPECT_EQ(sent, "");
        }
        EXPECT_EQ(Snapshot(f.dir.path()), before);
    }
}

TEST(Update, DownloadsAreCappedEachAndAllTogether) {
    struct Case {
        const char* name;
        qint64 maxFile;
        qint64 maxTotal;
        const char* problem;
    };
    // The files: a.dll (11 bytes), b.dll (2000) and new.bin (3012).
    const Case cases[] = {
        {"one file too large", 3000, kMaxUpdateTotalBytes, "超过 3000 字节"},
        {"each small enough, together too large", 3500, 4000, "全部更新文件合计超过 3.9 KB"},
    };
    // With a 3000-byte cap per file, a.dll and b.dll pass and new.bin's 3012 bytes fail. With 3500
    // each and 4000 together, the running total 11 + 2000 + 3012 = 5023 first passes 4000 at
    // new.bin, and the message gives 4000 / 1024 as 3.9 KB.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture f;
        f.maxFileBytes = c.maxFile;
        f.maxTotalBytes = c.maxTotal;
        f.server.Route("/xiaz/b.dll", {200, std::string(2000, 'b'), -1});
        f.Reply("1.3|a.dll,b.dll,new.bin|x|1");
        const auto before = Snapshot(f.dir.path());
        EXPECT_EQ(f.Run(), UpdateStage::Refused);
        EXPECT_EQ(Snapshot(f.dir.path()), before);
        ASSERT_EQ(f.ui.messages.size(), 1u);
        const QString message = f.ui.messages[0].text;
        EXPECT_TRUE(message.startsWith(QStringLiteral("下载更新文件 new.bin 失败"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.problem))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("本次更新已取消，程序未作任何更改。")));
    }
    {
        // At the limits exactly everything is taken.
        UpdateFixture f;
        // A file cap equal to new.bin's size and a total equal to both downloads still pass, so
        // each limit allows its exact value.
        f.maxFileBytes = static_cast<qint64>(kNewProgram.size());
        f.maxTotalBytes = static_cast<qint64>(kNewLibrary.size() + kNewProgram.size());
        f.Reply("1.3|a.dll,new.bin|x|1");
        EXPECT_EQ(f.Run(), UpdateStage::Restarting);
        EXPECT_EQ(platform::ReadWholeFile(f.Program()), kNewProgram);
    }
}

TEST(Update, WhatArchivesUnpackCountsAgainstTheSameLimits) {
    // Deflated, 3000 bytes of one letter are a few dozen bytes to download.
    const std::string unpacked(3000, 'z');
    const std::string archive = testzip::MakeZip({{"big.bin", unpacked}});
    const std::string other = testzip::MakeZip({{"more.bin", unpacked}});
    // This is what the usual three-file reply downloads: 11 bytes, the archive's compressed size,
    // and 3012.
    const qint64 downloads = static_cast<qint64>(kNewLibrary.size() + archive.size() + kNewProgram.size());
    struct Case {
        const char* name;
        const char* reply;
        qint64 maxFile;
        qint64 maxTotal;
        QString message;
    };
    // The first total leaves room for 2999 unpacked bytes, one short of big.bin's 3000. The second
    // adds more.zip's download and room for 5999, one short of two 3000-byte entries, so it fails
    // only after more.zip. The third caps each file at 2999, which big.bin passes by one.
    const Case cases[] = {
        {"the downloads and the archive together", "1.3|a.dll,data.zip,new.bin|x|1", kMaxUpdateFileBytes,
         downloads + 2999,
         QStringLiteral("更新文件 data.zip 解压后，全部更新文件合计超过 %1")
             .arg(UpdateSizeText(downloads + 2999))},
        {"two archives, each small enough", "1.3|a.dll,data.zip,more.zip,new.bin|x|1", kMaxUpdateFileBytes,
         downloads + static_cast<qint64>(other.size()) + 5999,
         QStringLiteral("更新文件 more.zip 解压后，全部更新文件合计超过 %1")
             .arg(UpdateSizeText(downloads + static_cast<qint64>(other.size()) + 5999))},
        {"one entry larger than one file may be", "1.3|a.dll,data.zip,new.bin|x|1", 2999,
         kMaxUpdateTotalBytes, QStringLiteral("更新文件 data.zip 中的 big.bin 超过 2.9 KB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture f;
        f.maxFileBytes = c.maxFile;
        // new.bin's 3012 bytes would break a 2999 cap too, so it is swapped for a small body and
        // the failure stays on the archive entry.
        if (c.maxFile < static_cast<qint64>(kNewProgram.size())) {
            f.server.Route("/xiaz/new.bin", {200, "small program", -1}); // the download itself is taken
        }
        f.maxTotalBytes = c.maxTotal;
        f.server.Route("/xiaz/data.zip", {200, archive, -1});
        f.server.Route("/xiaz/more.zip", {200, other, -1});
        f.Reply(c.reply);
        const auto before = Snapshot(f.dir.path());
        EXPECT_EQ(f.Run(), UpdateStage::Refused);
        EXPECT_EQ(Snapshot(f.dir.path()), before);
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].text.toStdString(),
                  (c.message + QStringLiteral("\n本次更新已取消，程序未作任何更改。")).toStdString());
    }
    {
        // At the limit exactly everything is taken.
        UpdateFixture f;
        // Exactly the downloads plus 3000 unpacked bytes is accepted, and big.bin lands.
        f.maxTotalBytes = downloads + 3000;
        f.server.Route("/xiaz/data.zip", {200, archive, -1});
        f.Reply("1.3|a.dll,data.zip,new.bin|x|1");
        EXPECT_EQ(f.Run(), UpdateStage::Restarting);
        EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/big.bin")), unpacked);
    }
}

TEST(Update, ADownloadGoesToItsPrivateFileAsItArrives) {
    UpdateFixture f;
    // Half of the announced body, then the server waits.
    loopback::Response half{200, std::string(100000, 'h'), 200000};
    half.Hold = true;
    f.server.Route("/xiaz/new.bin", half);
    f.Reply("1.3|a.dll,new.bin|x|1");
    f.timeout = 3600 * 1000;
    const auto before = Snapshot(f.dir.path());
    UpdateController& c = f.Make();
    ASSERT_TRUE(c.StartUpdateCheck());
    // The record's Url moves to new.bin once that transfer starts, and SaveTo then names the file
    // it writes to.
    ASSERT_TRUE(QTest::qWaitFor(
        [&c] { return QByteArray::fromStdString(c.DownloadTask().Url).endsWith("new.bin"); }, 30000));
    const QString staged = platform::GbkToQString(c.DownloadTask().SaveTo);
    // The file reaches the 100000 bytes sent while the server still holds back the rest, so bytes
    // are written as they arrive rather than at the end.
    EXPECT_TRUE(QTest::qWaitFor([&staged] { return QFileInfo(staged).size() == 100000; }, 30000));
    EXPECT_EQ(c.Stage(), UpdateStage::Downloading);
    // Not beside its target: in a folder of the update's own inside the program's folder.
    const QString folder = QFileInfo(staged).absolutePath();
    EXPECT_NE(folder, f.Folder());
    EXPECT_EQ(QFileInfo(folder).absolutePath(), f.Folder());

    // Postponing mid-download leaves the folder as it was before, with the private folder and its
    // partial file gone.
    QTest::mouseClick(c.Window()->PostponeButton(), Qt::LeftButton);
    EXPECT_EQ(c.Stage(), UpdateStage::Postponed);
    EXPECT_EQ(Snapshot(f.dir.path()), before);
}

TEST(Update, AFailedInstallSaysWhetherTheOldFilesAreBack) {
    struct Case {
        const char* name;
        bool undoFails;
    };
    const Case cases[] = {{"the third of four files cannot go in", false},
                          {"and a.dll cannot go back", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture f;
        ASSERT_TRUE(platform::WriteWholeFile(f.Folder() + QStringLiteral("/c.dll"), "old c"));
        f.server.Route("/xiaz/b.dll", {200, "new b", -1});
        f.server.Route("/xiaz/c.dll", {200, "new c", -1});
        // Renames go through folder descriptors (`to` is the target's own name); a file goes in
        // with flags and goes back without.
        f.rename = [undoFails = c.undoFails](int fromFolder, const char* from, int toFolder, const char* to,
                                             unsigned flags) {
            const QByteArray target(to);
            // Installing c.dll, the third of four, fails. In the second case, putting the old
            // a.dll back fails as well.
            if ((flags != 0 && target == "c.dll") || (undoFails && flags == 0 && target == "a.dll")) {
                errno = EIO;
                return -1;
            }
            return ::renameat2(fromFolder, from, toFolder, to, flags);
        };
        f.Reply("1.3|a.dll,b.dll,c.dll,new.bin|x|1");
        const auto before = Snapshot(f.dir.path());
        EXPECT_EQ(f.Run(), UpdateStage::Refused);
        EXPECT_TRUE(f.restarts.empty());
        ASSERT_EQ(f.ui.messages.size(), 1u);
        const QString message = f.ui.messages[0].text;
        // The message names c.dll. Only when every undo worked does it say nothing was changed;
        // otherwise it says the update was only partly installed.
        EXPECT_TRUE(
            message.startsWith(QStringLiteral("无法替换文件：") + f.Folder() + QStringLiteral("/c.dll")))
            << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("本次更新已取消，程序未作任何更改。")), !c.undoFails);
        EXPECT_EQ(message.contains(QStringLiteral("更新只安装了一部分")), c.undoFails);
        EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/c.dll")), "old c");
        EXPECT_EQ(platform::ReadWholeFile(f.Program()), "old program");
        // The full snapshot is compared only where every undo worked.
        if (!c.undoFails) {
            EXPECT_EQ(Snapshot(f.dir.path()), before);
        }
    }
}

TEST(Update, AFailedDownloadSaysWhyInTheProgramsLanguage) {
    struct Case {
        const char* name;
        loopback::Response response;
        const char* reason;
    };
    loopback::Response login{200, kNewLibrary, -1};
    login.AskLogin = true; // and the program has no login to give
    // 100 bytes are announced and 4 sent, and the connection is held, so the timeout set below has
    // to end it.
    loopback::Response stalled{200, "half", 100};
    stalled.Hold = true;
    const Case cases[] = {
        {"a login is asked for", login, "服务器要求登录，登录未被接受"},
        {"no such file", {404, "not found", -1}, "服务器上没有这个文件"},
        {"the server fails", {500, "oops", -1}, "服务器出错（HTTP 500）"},
        {"the server stops sending", stalled, "连接超时"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture f;
        // 500 ms keeps the stalled case short; the other cases answer at once.
        f.timeout = 500;
        f.server.Route("/xiaz/a.dll", c.response);
        f.Reply("1.3|a.dll,new.bin|x|1");
        EXPECT_EQ(f.Run(), UpdateStage::Refused);
        ASSERT_EQ(f.ui.messages.size(), 1u);
        // Each failure gives one message: the file name, the reason in parentheses, and the
        // closing line that nothing was changed.
        EXPECT_EQ(f.ui.messages[0].text.toStdString(), std::string("下载更新文件 a.dll 失败（") + c.reason +
                                                           "）。\n本次更新已取消，程序未作任何更改。");
    }
}
