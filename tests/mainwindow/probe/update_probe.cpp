// The update tests' second process: an install that ends part-way as if the program were killed,
// and the designer's start that recovers it as another user. Run as a program of its own, not as
// a fork of the test process, whose other threads may hold locks a forked child would wait on.
//
//   update_probe install <folder> <program> <private folder> <crash at> <no exchange> <name>=<staged>...
//     installs the staged files and ends before rename <crash at> (never, when it is past the
//     last), without letting go of the private folder either way, as a killed program does.
//   update_probe start <folder> <program> <notice record> <starts> <as nobody>
//     starts the designer's recovery <starts> times, first becoming the user nobody when asked,
//     and writes each message shown, followed by "\n--\n", to its output.
#include "../install_renames.h"
#include "mainwindow/update/update_controller.h"
#include "mainwindow/update/update_install.h"
#include "mainwindow/update/update_staging.h"
#include "platform/ui/fake_ui_services.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

int Install(char** arguments, int count) {
    if (count < 5) {
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(arguments[0]);
    auto staging = update_files::UpdateStaging::Reopen(folder, QString::fromLocal8Bit(arguments[2]));
    if (!staging) {
        std::fprintf(stderr, "cannot take the private folder %s\n", arguments[2]);
        return 3;
    }
    const int crashAt = std::atoi(arguments[3]);
    const bool noExchange = std::strcmp(arguments[4], "1") == 0;
    std::vector<StagedDownload> files;
    for (int i = 5; i < count; ++i) {
        const QString pair = QString::fromLocal8Bit(arguments[i]);
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        files.push_back({pair.left(equals), pair.mid(equals + 1)});
    }
    const RenameFault crash = [crashAt](int rename, const char*, const char*, unsigned) {
        if (rename == crashAt) {
            ::_exit(0); // the process ends here, as if killed
        }
        return false;
    };
    int renames = 0;
    InstallTarget target(folder, QString::fromLocal8Bit(arguments[1]));
    target.Rename = [&](int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
        return CountedRename(renames, noExchange, crash, fromFolder, from, toFolder, to, flags);
    };
    InstallUpdateFiles(files, *staging, target);
    ::_exit(0); // the private folder stays as the killed program leaves it
}

int Start(int argc, char** argv, char** arguments, int count) {
    if (count < 5) {
        return 2;
    }
    if (std::strcmp(arguments[4], "1") == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        std::fputs("could not become another user", stdout);
        return 1;
    }
    QApplication app(argc, argv);
    const int starts = std::atoi(arguments[3]);
    std::string said;
    for (int start = 0; start < starts; ++start) {
        platform::FakeUiServices ui;
        UpdateServices services;
        services.Ui = &ui;
        services.Target =
            InstallTarget(QString::fromLocal8Bit(arguments[0]), QString::fromLocal8Bit(arguments[1]));
        services.NoticeRecord = QString::fromLocal8Bit(arguments[2]);
        UpdateController(services).RecoverInterruptedUpdate();
        for (const auto& message : ui.messages) {
            said += message.text.toStdString() + "\n--\n";
        }
    }
    return std::fwrite(said.data(), 1, said.size(), stdout) == said.size() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "install") == 0) {
        return Install(argv + 2, argc - 2);
    }
    if (argc >= 2 && std::strcmp(argv[1], "start") == 0) {
        return Start(argc, argv, argv + 2, argc - 2);
    }
    std::fputs("usage: update_probe install|start ...\n", stderr);
    return 2;
}
