// A running copy of the program removes its own file, and its folder when nothing else is left.
#include "removal_sandbox.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Copies the helper program into the sandbox's installation folder and runs it from there.
int RunCopy(const RemovalSandbox& sandbox, const char* mode, QString* output) {
    // QFile::copy will not overwrite, and the sandbox already wrote a program file there.
    QFile::remove(sandbox.program());
    if (!QFile::copy(QStringLiteral(OMBRIX_SELF_REMOVAL_PROGRAM), sandbox.program())) {
        return -1;
    }
    // Adds owner execute, so the copy can start whatever permissions it ended up with.
    QFile::setPermissions(sandbox.program(), QFile::permissions(sandbox.program()) | QFile::ExeOwner);
    QProcess process;
    // The helper receives the home folder and the mode word as its two arguments.
    process.start(sandbox.program(), {sandbox.home(), QString::fromLatin1(mode)});
    if (!process.waitForFinished(60000)) {
        return -1;
    }
    *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Timeout, crash and failed copy all give -1, apart from any real exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// In "list" mode, once the only listed entry is gone nothing else remains, so the program and its
// folder go too.
TEST(SelfRemoval, NothingLeftTakesTheProgramAndItsFolder) {
    RemovalSandbox sandbox;
    sandbox.WriteConfig("[unpave]\n1=lib\n");
    RemovalSandbox::WriteFile(sandbox.install() + "/lib/a.so");
    QString output;
    EXPECT_EQ(RunCopy(sandbox, "list", &output), 0) << output.toStdString();
    EXPECT_FALSE(RemovalSandbox::Exists(sandbox.program()));
    EXPECT_FALSE(RemovalSandbox::Exists(sandbox.install()));
    EXPECT_TRUE(sandbox.SiblingUntouched());
}

// An unlisted file keeps the folder, and with it the program.
TEST(SelfRemoval, SomethingLeftKeepsTheFolderAndTheProgram) {
    RemovalSandbox sandbox;
    sandbox.WriteConfig("[unpave]\n1=lib\n");
    RemovalSandbox::WriteFile(sandbox.install() + "/lib/a.so");
    RemovalSandbox::WriteFile(sandbox.install() + "/saved-by-user.txt");
    QString output;
    EXPECT_EQ(RunCopy(sandbox, "list", &output), 0) << output.toStdString();
    EXPECT_FALSE(RemovalSandbox::Exists(sandbox.install() + "/lib"));
    EXPECT_TRUE(RemovalSandbox::Exists(sandbox.install() + "/saved-by-user.txt"));
    EXPECT_TRUE(RemovalSandbox::Exists(sandbox.program()));
}

TEST(SelfRemoval, AllFilesTakesTheProgramEvenWhenAFileStays) {
    RemovalSandbox sandbox;
    // An empty settings file lists nothing; "all" mode still reaches every file.
    sandbox.WriteConfig("");
    RemovalSandbox::WriteFile(sandbox.install() + "/locked");
    // Owner read only; the test expects this file to remain and to be named in the output.
    QFile::setPermissions(sandbox.install() + "/locked", QFile::ReadOwner);
    QString output;
    // Exit code 1 is expected because a file stays, yet the program file is still removed.
    EXPECT_EQ(RunCopy(sandbox, "all", &output), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("locked"))) << output.toStdString();
    EXPECT_FALSE(RemovalSandbox::Exists(sandbox.program()));
    EXPECT_TRUE(RemovalSandbox::Exists(sandbox.install() + "/locked"));
    EXPECT_TRUE(sandbox.SiblingUntouched());
}

} // namespace
