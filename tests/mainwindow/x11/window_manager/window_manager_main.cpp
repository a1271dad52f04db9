// Runs the tests inside a QApplication on a 1024 x 600 display of their own, with openbox framing
// the windows: the offscreen platform draws no frames, and the shared test display has no window
// manager. Without Xvfb or openbox every test is skipped and says why.
#include "display_with_window_manager.h"
#include "window_manager_tests.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {
std::string missing;
}

const std::string& WindowManagerMissing() {
    return missing;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) {
            return RUN_ALL_TESTS();
        }
    }
    const QTemporaryDir workFolder(QDir::tempPath() + QStringLiteral("/ombrix-tests-XXXXXX"));
    if (!workFolder.isValid() || !QDir::setCurrent(workFolder.path())) {
        std::fprintf(stderr, "cannot make a working folder for the tests in %s\n",
                     qPrintable(QDir::tempPath()));
        return 1;
    }
    const DisplayWithWindowManager display(kWindowManagerScreen.width(), kWindowManagerScreen.height());
    missing = display.Fault();
    if (!missing.empty()) {
        return RUN_ALL_TESTS();
    }
    int code = 0;
    {
        QApplication app(argc, argv);
        code = RUN_ALL_TESTS();
    }
    return code;
}
