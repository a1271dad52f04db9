// Runs the tests inside a QApplication, so that widgets, fonts and images work. The platform
// plugin comes from QT_QPA_PLATFORM (CTest sets offscreen or xcb); run by hand it defaults to
// offscreen. The tests run in a working folder of their own, made for the run and removed after
// it: a file a test (or a program it starts) writes under a bare name lands there, never in the
// source tree, wherever the test program was started from.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) {
            return RUN_ALL_TESTS();
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QTemporaryDir workFolder(QDir::tempPath() + QStringLiteral("/ombrix-tests-XXXXXX"));
    if (!workFolder.isValid() || !QDir::setCurrent(workFolder.path())) {
        std::fprintf(stderr, "cannot make a working folder for the tests in %s\n",
                     qPrintable(QDir::tempPath()));
        return 1;
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
