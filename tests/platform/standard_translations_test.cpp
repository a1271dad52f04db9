// Qt's own Chinese texts in the standard dialogs, and input boxes titled by the program.
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/standard_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Removes the translators a test installed, so the other tests see Qt's own texts.
struct TranslatorsRemoved {
    // Installed translators are expected to be direct children of qApp; each one is removed from
    // the application and then deleted.
    ~TranslatorsRemoved() {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

} // namespace

// Skipped rather than failed where the .qm file is missing; contains, not equality, lets the
// button text carry characters beyond the word.
TEST(StandardTranslations, MessageBoxButtonsSpeakChinese) {
    const QString folder = platform::StandardTranslationsFolder();
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_zh_CN.qm"))) {
        GTEST_SKIP() << "Qt's Chinese translations are not installed in " << folder.toStdString();
    }
    // Declared before installing, so its destructor also runs when a later ASSERT ends the test.
    TranslatorsRemoved removed;
    ASSERT_TRUE(platform::InstallStandardTranslations(*qApp));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")))
        << box.button(QMessageBox::Yes)->text().toStdString();
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")));
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("取消")));
    EXPECT_TRUE(box.button(QMessageBox::Ok)->text().contains(QStringLiteral("确定")));
}

TEST(StandardTranslations, AMissingFileInstallsNothing) {
    TranslatorsRemoved removed;
    // A folder without the files returns false and must leave no translator behind, so the Cancel
    // button keeps Qt's English text.
    EXPECT_FALSE(platform::InstallStandardTranslations(*qApp, QStringLiteral("/nonexistent/translations")));
    EXPECT_TRUE(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly).isEmpty());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}

// InputBox runs a modal dialog; the zero-delay timer, queued before that, fires inside the
// dialog's loop, reads its title and closes it, so InputBox returns false. An empty title is
// expected to fall back to the program window's title.
TEST(QtUiServicesInputBox, WithoutATitleItCarriesTheProgramWindowsTitle) {
    QWidget program;
    program.setWindowTitle(QStringLiteral("Ombrix动画设计"));
    program.show();
    platform::QtUiServices ui(&program);
    const struct {
        QString given;
        QString shown;
    } cases[] = {
        {QString(), QStringLiteral("Ombrix动画设计")},
        {QStringLiteral("添加帧"), QStringLiteral("添加帧")},
    };
    for (const auto& c : cases) {
        QString shownTitle;
        QTimer::singleShot(0, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shownTitle = dialog->windowTitle();
                dialog->close();
            }
        });
        QString answer;
        EXPECT_FALSE(ui.InputBox(QStringLiteral("输入欲添加帧数："), c.given, QString(), answer));
        EXPECT_EQ(shownTitle, c.shown);
    }
}
