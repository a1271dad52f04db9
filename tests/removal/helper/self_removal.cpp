// Runs the removal as the program does, on the folder this copy of the program lies in, so that a
// test can watch a running program take away its own file and folder. The arguments name the
// home folder (its applications folder and desktop lie inside it) and "all" or "list".
#include "removal/removal_procedure.h"
#include "removal/unpave_settings.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        return 2;
    }
    RemovalEnvironment environment = RemovalEnvironment::FromSystem();
    environment.homeFolder = QString::fromLocal8Bit(argv[1]);
    environment.applicationsFolder = environment.homeFolder + "/.local/share/applications";
    environment.desktopFolder = environment.homeFolder + "/Desktop";
    RemovalOptions options;
    options.removeAll = QByteArray(argv[2]) == "all";
    const UnpaveSettingsRead read = LoadUnpaveSettings(environment.ConfigPath());
    if (!read.Ok()) {
        return 2;
    }
    const RemovalReport report = RemoveInstallation(read.Settings, options, environment);
    std::fputs(DescribeFailures(report).toLocal8Bit().constData(), stdout);
    return report.Succeeded() ? 0 : 1;
}
