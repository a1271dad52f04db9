// The test programs work in a folder of the run's own, outside the source tree: a file written
// under a bare name lands there.
#include "platform/files/whole_file.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(TestRun, BareNamesAreWrittenInAFolderOfTheRunOutsideTheSources) {
    const QString here = QDir::currentPath();
    const QString sources = QFileInfo(QStringLiteral(OMBRIX_SOURCE_DIR)).canonicalFilePath();
    EXPECT_FALSE((here + QLatin1Char('/')).startsWith(sources + QLatin1Char('/'))) << here.toStdString();
    EXPECT_TRUE(here.startsWith(QFileInfo(QDir::tempPath()).canonicalFilePath() + QLatin1Char('/')))
        << here.toStdString();
    ASSERT_TRUE(platform::WriteWholeFile(QStringLiteral("bare_name.raw"), "x"));
    EXPECT_TRUE(QFileInfo::exists(here + QStringLiteral("/bare_name.raw")));
}
