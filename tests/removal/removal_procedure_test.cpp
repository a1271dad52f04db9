// The removal procedure in a sandbox: what goes, what is refused, what is reported, and that the
// sibling folder beside the installation never changes.
#include "removal/removal_procedure.h"

#include "removal_sandbox.h"

#include <QFile>

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

using Sandbox = RemovalSandbox;

UnpaveSettings Listing(std::initializer_list<const char*> values) {
    UnpaveSettings settings;
    for (const char* value : values) {
        settings.listed.emplace_back(value);
    }
    return settings;
}

RemovalReport Remove(const Sandbox& sandbox, const UnpaveSettings& settings, bool removeAll) {
    RemovalOptions options;
    options.removeAll = removeAll;
    return RemoveInstallation(settings, options, sandbox.environment());
}

bool Reported(const RemovalReport& report, const QString& path) {
    for (const RemovalFailure& failure : report.failures) {
        if (failure.path == path) {
            return true;
        }
    }
    return false;
}

std::string Failures(const RemovalReport& report) {
    return DescribeFailures(report, 100).toStdString();
}

void MakeReadOnly(const QString& path) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
}

// The sandbox mixes names with and without dots, as files and as folders, with links to a file, to
// a folder, to the sibling folder itself and to nothing. Every link must go as a link: the
// sibling's keep.txt and deep must survive, which proves the walk never descends through data/up
// or linkeddir.
TEST(RemovalAllFiles, EverythingGoesButLinkTargetsAndTheSiblingStay) {
    Sandbox sandbox;
    sandbox.WriteConfig("[Info]\ntitle=t\n");
    Sandbox::WriteFile(sandbox.install() + "/README");          // no dot, a file
    Sandbox::WriteFile(sandbox.install() + "/lib.d/plugin.so"); // a dot, a folder
    Sandbox::WriteFile(sandbox.install() + "/data/sub/nodot");
    Sandbox::MakeLink(sandbox.sibling() + "/keep.txt", sandbox.install() + "/linked.txt");
    Sandbox::MakeLink(sandbox.sibling() + "/deep", sandbox.install() + "/linkeddir");
    Sandbox::MakeLink(sandbox.sibling(), sandbox.install() + "/data/up");
    Sandbox::MakeLink(sandbox.install() + "/missing", sandbox.install() + "/dangling");

    // Empty settings with removeAll true: nothing is listed, so everything under the installation
    // folder is the target.
    const RemovalReport report = Remove(sandbox, {}, true);

    EXPECT_TRUE(report.Succeeded()) << Failures(report);
    EXPECT_TRUE(report.programRemoved);
    EXPECT_TRUE(report.folderRemoved);
    EXPECT_FALSE(Sandbox::Exists(sandbox.install()));
    EXPECT_TRUE(sandbox.SiblingUntouched());
}

// Unlinking a file on Linux needs write permission on its folder, not on the file. Because the
// test expects locked.dat to stay, the procedure must itself leave and report files whose own mode
// forbids writing.
TEST(RemovalAllFiles, ReadOnlyFileStaysAndIsReportedWhileTheProgramStillGoes) {
    Sandbox sandbox;
    sandbox.WriteConfig("");
    Sandbox::WriteFile(sandbox.install() + "/locked.dat");
    Sandbox::WriteFile(sandbox.install() + "/sub/inner-locked");
    Sandbox::WriteFile(sandbox.install() + "/free.dat");
    MakeReadOnly(sandbox.install() + "/locked.dat");
    MakeReadOnly(sandbox.install() + "/sub/inner-locked");

    const RemovalReport report = Remove(sandbox, {}, true);

    EXPECT_FALSE(report.Succeeded());
    EXPECT_TRUE(Reported(report, sandbox.install() + "/locked.dat")) << Failures(report);
    EXPECT_TRUE(Reported(report, sandbox.install() + "/sub/inner-locked")) << Failures(report);
    // The installation folder is reported because it cannot go while locked files remain in it.
    EXPECT_TRUE(Reported(report, sandbox.install())) << Failures(report); // the folder stays
    // sub is not reported although it also stays: the failure of inner-locked already explains it,
    // so the report holds no duplicate.
    EXPECT_FALSE(Reported(report, sandbox.install() + "/sub"));           // explained by what is inside
    EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/locked.dat"));
    EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/sub/inner-locked"));
    EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/free.dat"));
    // The settings file goes like any other file. The program also goes although its folder stays,
    // so programRemoved and folderRemoved differ here.
    EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/unpave.ini"));
    EXPECT_TRUE(report.programRemoved);
    EXPECT_FALSE(Sandbox::Exists(sandbox.program()));
    EXPECT_FALSE(report.folderRemoved);
    EXPECT_TRUE(sandbox.SiblingUntouched());
}

// The home folder lies inside the installation, so removing everything would take the user's
// files. The whole removal is refused under the installation's path, and notes.txt and the folder
// both remain.
TEST(RemovalAllFiles, RefusedWhenTheInstallationFolderHoldsTheHomeFolder) {
    Sandbox sandbox;
    sandbox.WriteConfig("");
    Sandbox::WriteFile(sandbox.install() + "/user/notes.txt");
    RemovalEnvironment environment = sandbox.environment();
    environment.homeFolder = sandbox.install() + "/user";

    const RemovalReport report = RemoveInstallation({}, RemovalOptions{true}, environment);

    EXPECT_TRUE(Reported(report, sandbox.install())) << Failures(report);
    EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/user/notes.txt"));
    EXPECT_TRUE(Sandbox::Exists(sandbox.install()));
}

// Listed mode with a real list. The config written here only makes unpave.ini exist; the settings
// passed come from the separate text parsed below.
TEST(RemovalListed, OnlyListedEntriesGoUpToTheFirstGap) {
    Sandbox sandbox;
    sandbox.WriteConfig("[unpave]\n1=x\n");
    Sandbox::WriteFile(sandbox.install() + "/a.txt");
    Sandbox::WriteFile(sandbox.install() + "/nodot/inner.txt"); // a folder without a dot
    Sandbox::WriteFile(sandbox.install() + "/plug.d/x");        // a folder with one
    Sandbox::WriteFile(sandbox.install() + "/sub.d/file");      // a file inside a dotted folder
    Sandbox::WriteFile(sandbox.install() + "/after-gap.txt");
    Sandbox::WriteFile(sandbox.install() + "/user-file.txt");
    Sandbox::MakeLink(sandbox.sibling() + "/deep", sandbox.install() + "/linkeddir");
    // The parser stops at the first gap, so "after-gap.txt" is never listed.
    UnpaveSettings settings = ParseUnpaveSettings("[unpave]\n1=a.txt\n2=nodot\n3=plug.d\n4=./sub.d/file\n"
                                                  "5=missing.txt\n6=linkeddir\n8=after-gap.txt\n");

    // The entries are a file, a plain folder, a dotted folder, a file inside a dotted folder, a
    // missing name and a link to a folder. missing.txt must not count as a failure, since
    // Succeeded is expected true.
    const RemovalReport report = Remove(sandbox, settings, false);

    EXPECT_TRUE(report.Succeeded()) << Failures(report);
    EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/a.txt"));
    EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/nodot"));
    EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/plug.d"));
    EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/sub.d/file"));
    EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/linkeddir"));
    EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/unpave.ini"));
    // Only the listed file inside sub.d went, so the dotted folder itself stays.
    EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/sub.d"));
    EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/after-gap.txt"));
    EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/user-file.txt"));
    // Something is left, so the program and its folder stay.
    EXPECT_EQ(report.leftoverName, QStringLiteral("after-gap.txt"));
    // Three names remain (after-gap.txt, sub.d, user-file.txt), and any leftover keeps the program
    // in place.
    EXPECT_FALSE(report.programRemoved);
    EXPECT_TRUE(Sandbox::Exists(sandbox.program()));
    EXPECT_TRUE(sandbox.SiblingUntouched());
}

// Each value reaches outside the installation in a different way: a plain "..", a ".." hidden
// after a subfolder, an absolute path into the sibling, the root, the home folder and the desktop.
// It also covers the folder itself as "." or as its absolute path, and a route through a link.
// Each must yield exactly one failure and change nothing.
TEST(RemovalListed, ValuesLeavingTheFolderAreRefused) {
    Sandbox sandbox;
    sandbox.WriteConfig("");
    Sandbox::WriteFile(sandbox.install() + "/kept.txt");
    Sandbox::MakeLink(sandbox.sibling(), sandbox.install() + "/to-sibling");
    const std::string sibling = sandbox.sibling().toStdString();
    const std::string home = sandbox.home().toStdString();
    const std::string values[] = {
        "../sibling/keep.txt",
        "sub/../../sibling/noext",
        sibling + "/keep.txt",
        sibling,
        sandbox.install().toStdString() + "/../sibling/keep.txt",
        "/",
        home,
        home + "/Desktop",
        ".",
        sandbox.install().toStdString(),
        "to-sibling/keep.txt", // through a link to a folder
    };
    // One sandbox serves every value. Since each value must be refused, kept.txt, the desktop and
    // the program still exist for the next round; one wrong acceptance would also upset the checks
    // of the values after it.
    for (const std::string& value : values) {
        UnpaveSettings settings;
        settings.listed = {value};
        const RemovalReport report = Remove(sandbox, settings, false);
        EXPECT_EQ(report.failures.size(), 1u) << value << "\n" << Failures(report);
        EXPECT_TRUE(sandbox.SiblingUntouched()) << value;
        EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/kept.txt")) << value;
        EXPECT_TRUE(Sandbox::Exists(sandbox.desktop())) << value;
        EXPECT_TRUE(Sandbox::Exists(sandbox.program())) << value;
    }
}

// An absolute value is accepted when it names something below the installation folder; here the
// whole bin folder goes with its file.
TEST(RemovalListed, AbsoluteValueInsideTheFolderIsAccepted) {
    Sandbox sandbox;
    sandbox.WriteConfig("");
    Sandbox::WriteFile(sandbox.install() + "/bin/tool");
    UnpaveSettings settings;
    settings.listed = {(sandbox.install() + "/bin").toStdString()};
    const RemovalReport report = Remove(sandbox, settings, false);
    EXPECT_TRUE(report.Succeeded()) << Failures(report);
    EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/bin"));
}

// Listed mode keeps the same guard as removing everything. Here the refusal is reported under the
// raw listed value "user", not under an absolute path.
TEST(RemovalListed, HomeFolderInsideTheInstallationIsRefused) {
    Sandbox sandbox;
    sandbox.WriteConfig("");
    Sandbox::WriteFile(sandbox.install() + "/user/notes.txt");
    RemovalEnvironment environment = sandbox.environment();
    environment.homeFolder = sandbox.install() + "/user";
    const RemovalReport report = RemoveInstallation(Listing({"user"}), RemovalOptions{false}, environment);
    EXPECT_TRUE(Reported(report, "user")) << Failures(report);
    EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/user/notes.txt"));
}

// unpave.ini is listed second, before b. The settings are loaded into memory first, so deleting
// the file midway does not lose entry 3, and b still goes.
TEST(RemovalListed, NothingLeftRemovesTheProgramAndItsFolder) {
    Sandbox sandbox;
    sandbox.WriteConfig("[unpave]\n1=a\n2=unpave.ini\n3=b\n");
    Sandbox::WriteFile(sandbox.install() + "/a");
    Sandbox::WriteFile(sandbox.install() + "/b");
    // Listing the settings file early does not cut the list short: it was read beforehand.
    const RemovalReport report =
        Remove(sandbox, LoadUnpaveSettings(sandbox.environment().ConfigPath()).Settings, false);
    // With a, unpave.ini and b all gone, nothing is left: no leftover name, and both the program
    // and the folder are removed.
    EXPECT_TRUE(report.Succeeded()) << Failures(report);
    EXPECT_TRUE(report.leftoverName.isEmpty());
    EXPECT_TRUE(report.programRemoved);
    EXPECT_TRUE(report.folderRemoved);
    EXPECT_FALSE(Sandbox::Exists(sandbox.install()));
    EXPECT_TRUE(sandbox.SiblingUntouched());
}

// Two cases in their own scopes, each with a fresh sandbox, so the first one's removals cannot
// affect the second.
TEST(RemovalListed, DotNamesAreNoLeftoverAndStayWithTheirFolder) {
    {
        Sandbox sandbox;
        sandbox.WriteConfig("[unpave]\n1=a.txt\n");
        Sandbox::WriteFile(sandbox.install() + "/.user-settings");
        Sandbox::WriteFile(sandbox.install() + "/a.txt");
        const RemovalReport report =
            Remove(sandbox, LoadUnpaveSettings(sandbox.environment().ConfigPath()).Settings, false);
        EXPECT_TRUE(report.Succeeded()) << Failures(report);
        // .user-settings was never listed but is not named as a leftover. A dot name therefore
        // does not hold back the program, though it still keeps the folder from going.
        EXPECT_TRUE(report.leftoverName.isEmpty());
        // Nothing but dot names is left, so the program goes; the folder holding them stays.
        EXPECT_TRUE(report.programRemoved);
        EXPECT_FALSE(Sandbox::Exists(sandbox.program()));
        EXPECT_FALSE(report.folderRemoved);
        EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/.user-settings"));
        EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/unpave.ini"));
    }
    {
        // A listed folder keeps its dot names, so it stays and keeps the program.
        Sandbox sandbox;
        // Only data is listed. It holds a.txt and a dot file.
        sandbox.WriteConfig("[unpave]\n1=data\n");
        Sandbox::WriteFile(sandbox.install() + "/data/a.txt");
        Sandbox::WriteFile(sandbox.install() + "/data/.keep");
        const RemovalReport report =
            Remove(sandbox, LoadUnpaveSettings(sandbox.environment().ConfigPath()).Settings, false);
        EXPECT_TRUE(report.Succeeded()) << Failures(report);
        EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/data/.keep"));
        EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/data/a.txt"));
        // a.txt goes, but .keep keeps data, and data counts as a leftover although the dot name
        // alone would not. So the program stays.
        EXPECT_EQ(report.leftoverName, QStringLiteral("data"));
        EXPECT_TRUE(Sandbox::Exists(sandbox.program()));
    }
}

// Removing everything spares dot names at any depth. .cache stays whole, and data/sub keeps
// .hidden, so data and sub stay as well. other had no dot names, so it goes entirely.
TEST(RemovalAllFiles, DotNamesStayAtEveryLevel) {
    Sandbox sandbox;
    sandbox.WriteConfig("");
    Sandbox::WriteFile(sandbox.install() + "/.cache/x");
    Sandbox::WriteFile(sandbox.install() + "/data/sub/.hidden");
    Sandbox::WriteFile(sandbox.install() + "/data/sub/shown");
    Sandbox::WriteFile(sandbox.install() + "/other/file");
    const RemovalReport report = Remove(sandbox, {}, true);
    EXPECT_TRUE(report.Succeeded()) << Failures(report);
    EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/.cache/x"));
    EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/data/sub/.hidden"));
    EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/data/sub/shown"));
    EXPECT_FALSE(Sandbox::Exists(sandbox.install() + "/other"));
    // Only dot names remain, so the program goes while the folder stays, as in the listed case
    // above.
    EXPECT_TRUE(report.programRemoved);
    EXPECT_FALSE(report.folderRemoved);
}

// A listed read-only file is both reported under its listed value and named as the leftover, so
// the program stays.
TEST(RemovalListed, ReadOnlyListedFileIsReportedAndKeepsTheProgram) {
    Sandbox sandbox;
    sandbox.WriteConfig("");
    Sandbox::WriteFile(sandbox.install() + "/locked.dat");
    MakeReadOnly(sandbox.install() + "/locked.dat");
    const RemovalReport report = Remove(sandbox, Listing({"locked.dat"}), false);
    EXPECT_TRUE(Reported(report, "locked.dat")) << Failures(report);
    EXPECT_EQ(report.leftoverName, QStringLiteral("locked.dat"));
    EXPECT_TRUE(Sandbox::Exists(sandbox.install() + "/locked.dat"));
    EXPECT_TRUE(Sandbox::Exists(sandbox.program()));
}

// The listed name "unpave" is not removed in its turn. Because "other" is still there at the end,
// the program is expected to remain.
TEST(RemovalListed, TheProgramListedByNameIsLeftForTheEnd) {
    Sandbox sandbox;
    sandbox.WriteConfig("");
    Sandbox::WriteFile(sandbox.install() + "/other");
    const RemovalReport report = Remove(sandbox, Listing({"unpave"}), false);
    EXPECT_TRUE(report.Succeeded()) << Failures(report);
    EXPECT_TRUE(Sandbox::Exists(sandbox.program())); // "other" is left, so the program stays
}

// The menu group must be a single plain name of a folder directly in the applications folder. ".",
// "..", a nested path and an absolute path each give one failure and delete nothing.
TEST(RemovalMenuGroup, OnlyASingleFolderNameInTheApplicationsFolder) {
    struct Case {
        const char* name;
        bool refused;
    } cases[] = {{".", true}, {"..", true}, {"a/b", true}, {"/etc", true}, {"Ombrix", false}};
    for (const Case& c : cases) {
        Sandbox sandbox;
        sandbox.WriteConfig("");
        Sandbox::WriteFile(sandbox.applications() + "/a/b/x.desktop");
        Sandbox::WriteFile(sandbox.applications() + "/other.desktop");
        Sandbox::WriteFile(sandbox.applications() + "/Ombrix/player.desktop");
        Sandbox::WriteFile(sandbox.applications() + "/Ombrix/sub/help.desktop");
        // Unlike the installation folder, an accepted group goes whole: read-only player.desktop
        // and the sub folder vanish with it, since zero failures are expected.
        MakeReadOnly(sandbox.applications() + "/Ombrix/player.desktop");
        UnpaveSettings settings;
        settings.menuGroupName = c.name;
        Sandbox::WriteFile(sandbox.install() + "/keep-folder"); // keeps the run folder out of it
        const RemovalReport report = Remove(sandbox, settings, false);

        EXPECT_EQ(report.failures.size(), c.refused ? 1u : 0u) << c.name << "\n" << Failures(report);
        EXPECT_TRUE(Sandbox::Exists(sandbox.applications() + "/a/b/x.desktop")) << c.name;
        EXPECT_TRUE(Sandbox::Exists(sandbox.applications() + "/other.desktop")) << c.name;
        // The group folder exists afterwards exactly when the name was refused.
        EXPECT_EQ(Sandbox::Exists(sandbox.applications() + "/Ombrix"), c.refused) << c.name;
        EXPECT_TRUE(sandbox.SiblingUntouched()) << c.name;
    }
}

// desktop.ini is matched regardless of letter case and stays wherever it lies, at the top of the
// group and in sub. .directory goes, so dot names get no shelter inside a menu group.
TEST(RemovalMenuGroup, DesktopIniStaysWithItsFolderAndDotNamesGo) {
    Sandbox sandbox;
    sandbox.WriteConfig("");
    Sandbox::WriteFile(sandbox.applications() + "/Ombrix/player.desktop");
    Sandbox::WriteFile(sandbox.applications() + "/Ombrix/Desktop.INI");
    Sandbox::WriteFile(sandbox.applications() + "/Ombrix/.directory");
    Sandbox::WriteFile(sandbox.applications() + "/Ombrix/sub/desktop.ini");
    Sandbox::WriteFile(sandbox.applications() + "/Ombrix/sub/help.desktop");
    UnpaveSettings settings;
    settings.menuGroupName = "Ombrix";
    Sandbox::WriteFile(sandbox.install() + "/keep-folder");
    const RemovalReport report = Remove(sandbox, settings, false);
    EXPECT_TRUE(report.Succeeded()) << Failures(report);
    EXPECT_TRUE(Sandbox::Exists(sandbox.applications() + "/Ombrix/Desktop.INI"));
    EXPECT_TRUE(Sandbox::Exists(sandbox.applications() + "/Ombrix/sub/desktop.ini"));
    EXPECT_FALSE(Sandbox::Exists(sandbox.applications() + "/Ombrix/.directory"));
    EXPECT_FALSE(Sandbox::Exists(sandbox.applications() + "/Ombrix/player.desktop"));
    EXPECT_FALSE(Sandbox::Exists(sandbox.applications() + "/Ombrix/sub/help.desktop"));
}

// The group is a link to the sibling's deep folder. The link itself disappears while the sibling
// stays untouched, even with removeAll set.
TEST(RemovalMenuGroup, LinkedGroupIsUnlinkedNotFollowed) {
    Sandbox sandbox;
    sandbox.WriteConfig("");
    Sandbox::MakeLink(sandbox.sibling() + "/deep", sandbox.applications() + "/Ombrix");
    UnpaveSettings settings;
    settings.menuGroupName = "Ombrix";
    const RemovalReport report = Remove(sandbox, settings, true);
    EXPECT_TRUE(report.Succeeded()) << Failures(report);
    EXPECT_FALSE(Sandbox::Exists(sandbox.applications() + "/Ombrix"));
    EXPECT_TRUE(sandbox.SiblingUntouched());
}

// The name must lead to a folder. Plain files, links to files and a dangling link are refused and
// left in place. A link to a folder is accepted and removed as a link.
TEST(RemovalMenuGroup, OnlyAFolderIsTakenAsTheGroup) {
    struct Case {
        const char* name;
        bool refused;
        bool stays;
    } cases[] = {
        {"mimeapps.list", true, true},  // the user's own file of the applications folder
        {"other.desktop", true, true},  // another program's menu entry
        {"linked.desktop", true, true}, // a link to a file
        {"dangling", true, true},       // a link to nothing
        {"linked-group", false, false}, // a link to a folder: the link goes, not the folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox sandbox;
        sandbox.WriteConfig("");
        Sandbox::WriteFile(sandbox.applications() + "/mimeapps.list", "[Default Applications]\n");
        Sandbox::WriteFile(sandbox.applications() + "/other.desktop", "[Desktop Entry]\n");
        Sandbox::MakeLink(sandbox.sibling() + "/menu.desktop", sandbox.applications() + "/linked.desktop");
        Sandbox::MakeLink(sandbox.sibling() + "/missing", sandbox.applications() + "/dangling");
        Sandbox::MakeLink(sandbox.sibling() + "/deep", sandbox.applications() + "/linked-group");
        Sandbox::WriteFile(sandbox.install() + "/keep-folder");
        UnpaveSettings settings;
        settings.menuGroupName = c.name;
        const RemovalReport report = Remove(sandbox, settings, false);

        // Refusals are reported under the full path in the applications folder, not under the bare
        // group name.
        EXPECT_EQ(Reported(report, sandbox.applications() + "/" + c.name), c.refused) << Failures(report);
        EXPECT_EQ(report.failures.size(), c.refused ? 1u : 0u) << Failures(report);
        EXPECT_EQ(Sandbox::Exists(sandbox.applications() + "/" + c.name), c.stays);
        EXPECT_TRUE(Sandbox::Exists(sandbox.applications() + "/mimeapps.list"));
        EXPECT_TRUE(Sandbox::Exists(sandbox.applications() + "/other.desktop"));
        EXPECT_TRUE(sandbox.SiblingUntouched());
    }
}

// linkFileName is an absolute path. Only a regular .desktop file directly in the applications
// folder, in a subfolder of it, or on the desktop is removed. A sibling file, a non-.desktop file,
// a path with "..", a path through the escape link and a folder named like a .desktop file are
// each refused. A refusal makes the report fail, so Succeeded matches removed.
TEST(RemovalShortcut, OnlyDesktopFilesInTheApplicationsFolderOrOnTheDesktop) {
    struct Case {
        QString (*path)(const Sandbox&);
        bool removed;
    } cases[] = {
        {[](const Sandbox& s) { return s.applications() + "/ombrix.desktop"; }, true},
        {[](const Sandbox& s) { return s.applications() + "/group/ombrix.desktop"; }, true},
        {[](const Sandbox& s) { return s.desktop() + "/ombrix.desktop"; }, true},
        {[](const Sandbox& s) { return s.sibling() + "/menu.desktop"; }, false},
        {[](const Sandbox& s) { return s.desktop() + "/notes.txt"; }, false},
        {[](const Sandbox& s) { return s.desktop() + "/../Desktop/ombrix.desktop"; }, false},
        {[](const Sandbox& s) { return s.applications() + "/escape/menu.desktop"; }, false},
        {[](const Sandbox& s) { return s.applications() + "/folder.desktop"; }, false},
    };
    for (const Case& c : cases) {
        Sandbox sandbox;
        sandbox.WriteConfig("");
        Sandbox::WriteFile(sandbox.applications() + "/ombrix.desktop");
        Sandbox::WriteFile(sandbox.applications() + "/group/ombrix.desktop");
        Sandbox::WriteFile(sandbox.desktop() + "/ombrix.desktop");
        Sandbox::WriteFile(sandbox.desktop() + "/notes.txt");
        Sandbox::WriteFile(sandbox.applications() + "/folder.desktop/inner");
        Sandbox::MakeLink(sandbox.sibling(), sandbox.applications() + "/escape");
        const QString path = c.path(sandbox);
        UnpaveSettings settings;
        settings.linkFileName = path.toStdString();

        const RemovalReport report = Remove(sandbox, settings, true);

        // removeAll is true, so the run also empties the installation. The shortcut's refusal
        // alone decides Succeeded here.
        EXPECT_EQ(report.Succeeded(), c.removed) << path.toStdString() << "\n" << Failures(report);
        EXPECT_EQ(Sandbox::Exists(path), !c.removed) << path.toStdString();
        EXPECT_TRUE(sandbox.SiblingUntouched()) << path.toStdString();
        EXPECT_TRUE(Sandbox::Exists(sandbox.desktop() + "/notes.txt"));
    }
}

// A group, a shortcut and an unreg value naming things that do not exist are passed over without
// failure. With nothing listed and only the config present, the folder itself goes.
TEST(RemovalShortcut, MissingShortcutAndGroupArePassedOver) {
    Sandbox sandbox;
    sandbox.WriteConfig("");
    UnpaveSettings settings;
    settings.menuGroupName = "Gone";
    settings.linkFileName = (sandbox.desktop() + "/gone.desktop").toStdString();
    settings.unreg = "SOFTWARE\\Ombrix";
    const RemovalReport report = Remove(sandbox, settings, false);
    EXPECT_TRUE(report.Succeeded()) << Failures(report);
    EXPECT_TRUE(report.folderRemoved);
}

// The run path and the canonical path both stand for the installation folder, so an absolute value
// may begin with either. Values are split into names, with "." and empty parts dropped.
TEST(ResolveListedEntry, NamesBelowTheFolder) {
    const QString run = QStringLiteral("/srv/link/inst");
    const QString canonical = QStringLiteral("/data/inst");
    struct Case {
        QString value;
        QStringList names;
    } cases[] = {
        {"a.txt", {"a.txt"}},
        {"./a//b/", {"a", "b"}},
        {"/srv/link/inst/bin/x", {"bin", "x"}},
        {"/data/inst/bin", {"bin"}},
        {"/data/instx/bin", {}},
        {"/data/inst", {}},
        {"a/../b", {}},
        {"..", {}},
        {"", {}},
        {QStringLiteral("a") + QChar(0) + "b", {}},
    };
    // /data/instx shares a text prefix with the folder but is not below it. The folder itself, any
    // "..", an empty value and an embedded NUL all give no names.
    for (const Case& c : cases) {
        const ListedEntry entry = ResolveListedEntry(c.value, run, canonical);
        EXPECT_EQ(entry.names, c.names) << c.value.toStdString();
        // A refusal text is present exactly when no names came out, so every value lands in one of
        // the two outcomes.
        EXPECT_EQ(entry.refusal.isEmpty(), !c.names.isEmpty()) << c.value.toStdString();
    }
}

// Five failures with a limit of 3: f0 to f2 appear with their reason in full-width brackets, f3
// and f4 are left out, and the remaining 5 − 3 = 2 are counted in the summary text.
TEST(DescribeFailures, ListsPathsWithReasonsAndCountsTheRest) {
    RemovalReport report;
    for (int i = 0; i < 5; ++i) {
        report.failures.push_back({QStringLiteral("/opt/f%1").arg(i), QStringLiteral("只读文件")});
    }
    // The limit counts failures, not lines: the third one, f2, is the last to be named.
    const QString text = DescribeFailures(report, 3);
    EXPECT_TRUE(text.contains(QStringLiteral("/opt/f0（只读文件）")));
    EXPECT_TRUE(text.contains(QStringLiteral("/opt/f2")));
    EXPECT_FALSE(text.contains(QStringLiteral("/opt/f3")));
    EXPECT_TRUE(text.contains(QStringLiteral("另有 2 项")));
}

} // namespace
