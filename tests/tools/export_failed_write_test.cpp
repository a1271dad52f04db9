// Every writer of the export window on a disk that fills up part-way: the user is told "保存失败",
// the file that was under the chosen name is still there as it was, and no temporary or
// intermediate file is left behind.

#include "export_fixture.h"

#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"
#include "support/write_fault.h"
#include "tools/export/avi_writer.h"
#include "tools/export/frame_rendering.h"
#include "tools/export/gif_animation_writer.h"
#include "tools/export/picture_files_writer.h"
#include "tools/export/picture_group_writer.h"
#include "tools/export/player_program_writer.h"
#include "tools/export/swf_writer.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

TEST(ExportWriters, AFullDiskSaysSaveFailedAndKeepsTheOldFile) {
    ExportFixture f;
    FrameCache cache;
    FrameRenderRequest request;
    request.Kind = {2, false};
    ASSERT_EQ(RenderAllFrames(f.state, cache, request), RenderOutcome::Done);
    ASSERT_EQ(cache.Count(), 6); // 60 x 40 BMPs of 7,254 bytes
    ExportOptions options;
    options.StageWidth = 60;
    options.StageHeight = 40;

    struct Case {
        const char* name;
        const char* chosen;
        const char* kept; // the file the write would replace
        rlim_t room;
        std::function<std::unique_ptr<ExportWriter>(const QString& work)> make;
    } cases[] = {
        {"gif", "anim.gif", "anim.gif", 100,
         [](const QString&) {
             return std::make_unique<GifAnimationWriter>();
         }},
        {"picture files", "anim.bmp", "anim1-100.bmp", 1000,
         [](const QString&) {
             return std::make_unique<PictureFilesWriter>();
         }},
        {"picture group", "anim.tpz", "anim.tpz", 20000,
         [](const QString&) {
             return std::make_unique<PictureGroupWriter>();
         }},
        {"player program", "anim.exe", "anim.exe", 20000,
         [](const QString&) {
             return std::make_unique<PlayerProgramWriter>("v1000draft", QString());
         }},
        // Room for every frame's intermediate file, not for the video.
        {"avi", "anim.avi", "anim.avi", 20000,
         [](const QString& work) {
             return std::make_unique<AviVideoWriter>(10, work, QString());
         }},
        // The movie of six flat frames is smaller than one scratch picture: the disk fills
        // while the pictures are made.
        {"swf", "anim.swf", "anim.swf", 1000,
         [](const QString& work) {
             return std::make_unique<SwfMovieWriter>(10, work, QString());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString kept = dir.filePath(QString::fromUtf8(c.kept));
        ASSERT_TRUE(platform::WriteWholeFile(kept, "old"));
        std::unique_ptr<ExportWriter> writer = c.make(dir.filePath(QStringLiteral("lsml")));
        platform::FakeUiServices ui;
        ui.fileDialogAnswers.push_back(dir.filePath(QString::fromUtf8(c.chosen)));
        ExportResult r;
        {
            FileSizeLimit limit(c.room);
            ASSERT_TRUE(limit.Active());
            r = RunExportWriter(*writer, ui, cache, options, {});
        }
        EXPECT_EQ(r.status, ExportResult::Status::Failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("保存失败"));
        EXPECT_EQ(platform::ReadWholeFile(kept), "old");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QString::fromUtf8(c.kept)});
    }
}

TEST(ExportWriters, AStoppedVideoLeavesNothing) {
    ExportFixture f;
    FrameCache cache;
    FrameRenderRequest request;
    request.Kind = {2, false};
    ASSERT_EQ(RenderAllFrames(f.state, cache, request), RenderOutcome::Done);
    QTemporaryDir dir;
    std::atomic<bool> stop{false};
    ExportOptions options;
    options.Stop = &stop;
    AviVideoWriter writer(10, dir.filePath(QStringLiteral("lsml")), QString());
    const ExportResult r =
        writer.Write(cache, options, dir.filePath(QStringLiteral("anim.avi")), [&](int percent) {
            if (percent >= 50) {
                stop = true;
            }
        });
    EXPECT_EQ(r.status, ExportResult::Status::Cancelled);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
