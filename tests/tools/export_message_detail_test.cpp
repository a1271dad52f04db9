// The message of a failed export stays "保存失败"; beneath it the user reads which file could not
// be written and why.

#include "export_fixture.h"

#include "platform/ui/fake_ui_services.h"
#include "tools/export/frame_rendering.h"
#include "tools/export/gif_animation_writer.h"
#include "tools/export/picture_group_writer.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fake UI answers the save dialog with a path that cannot be written, and the message under
// "保存失败" is checked to name that full path and the reason; the picture-group case shows the same
// wording comes from a second writer.
TEST(ExportMessages, AFailedSaveNamesTheFileAndTheReason) {
    ExportFixture f;
    FrameCache cache;
    FrameRenderRequest request;
    request.Kind = {2, false};
    ASSERT_EQ(RenderAllFrames(f.state, cache, request), RenderOutcome::Done);
    ExportOptions options;
    options.StageWidth = 60;
    options.StageHeight = 40;
    QTemporaryDir dir;
    // A folder named taken.gif makes the second case's chosen path an existing directory, which
    // gives the reason "已有同名的文件夹".
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.gif")));
    struct Case {
        const char* chosen;
        const char* reason;
        bool group; // the picture-group writer, else the GIF writer
    } cases[] = {
        {"missing/anim.gif", "文件夹不存在", false},
        {"taken.gif", "已有同名的文件夹", false},
        {"missing/anim.tpz", "文件夹不存在", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const QString chosen = dir.filePath(QString::fromUtf8(c.chosen));
        std::unique_ptr<ExportWriter> writer;
        if (c.group) {
            writer = std::make_unique<PictureGroupWriter>();
        } else {
            writer = std::make_unique<GifAnimationWriter>();
        }
        platform::FakeUiServices ui;
        // The queued answer stands for the user's choice in the save dialog, so the writer is
        // handed exactly this path.
        ui.fileDialogAnswers.push_back(chosen);
        const ExportResult r = RunExportWriter(*writer, ui, cache, options, {});
        EXPECT_EQ(r.status, ExportResult::Status::Failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("保存失败"));
        // The detail is exactly two lines, "文件：" with the path then "原因：" with the reason;
        // comparing std::string copies prints a readable mismatch.
        EXPECT_EQ(
            ui.messages[0].detail.toStdString(),
            (QStringLiteral("文件：") + chosen + QStringLiteral("\n原因：") + QString::fromUtf8(c.reason))
                .toStdString());
    }
}
