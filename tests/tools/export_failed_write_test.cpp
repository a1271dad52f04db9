// Every writer of the export window on a disk that fills up part-way or on a read-only file: the
// user is told "保存失败", the log learns why, the file that was under the chosen name is still
// there as it was, and no temporary or intermediate file is left behind.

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
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct WriterCase {
    const char* name;
    const char* chosen;
    const char* kept; // the file the write would replace
    rlim_t room;
    std::function<std::unique_ptr<ExportWriter>(const QString& work)> make;
};

std::vector<WriterCase> EveryWriter() {
    return {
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
}

struct SixFrames {
    SixFrames() {
        FrameRenderRequest request;
        request.Kind = {2, false};
        EXPECT_EQ(RenderAllFrames(f.state, cache, request), RenderOutcome::Done);
        EXPECT_EQ(cache.Count(), 6); // 60 x 40 BMPs of 7,254 bytes
        options.StageWidth = 60;
        options.StageHeight = 40;
    }
    ExportFixture f;
    FrameCache cache;
    ExportOptions options;
};

// One writer's export chosen over an old file "old" in a folder of its own.
struct OverAnOldFile {
    explicit OverAnOldFile(const WriterCase& c)
        : kept(dir.filePath(QString::fromUtf8(c.kept))),
          writer(c.make(dir.filePath(QStringLiteral("lsml")))) {
        EXPECT_TRUE(platform::WriteWholeFile(kept, "old"));
        ui.fileDialogAnswers.push_back(dir.filePath(QString::fromUtf8(c.chosen)));
    }
    ExportResult Export(SixFrames& six) { return RunExportWriter(*writer, ui, six.cache, six.options, {}); }

    QTemporaryDir dir;
    QString kept;
    std::unique_ptr<ExportWriter> writer;
    platform::FakeUiServices ui;
};

} // namespace

TEST(ExportWriters, AFullDiskSaysSaveFailedAndKeepsTheOldFile) {
    SixFrames six;
    for (const WriterCase& c : EveryWriter()) {
        SCOPED_TRACE(c.name);
        OverAnOldFile run(c);
        const QString& kept = run.kept;
        const platform::FakeUiServices& ui = run.ui;
        ExportResult r;
        {
            FileSizeLimit limit(c.room);
            ASSERT_TRUE(limit.Active());
            r = run.Export(six);
        }
        EXPECT_EQ(r.status, ExportResult::Status::Failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("保存失败"));
        if (std::string(c.name) != "swf") { // its disk fills while its scratch pictures are made
            EXPECT_NE(r.detail.find("File too large"), std::string::npos) << r.detail;
            // The user is told the cause the write met, which the roomy folder does not show.
            EXPECT_EQ(r.systemError, EFBIG);
            EXPECT_TRUE(ui.messages[0].detail.contains(QStringLiteral("文件超出了系统允许的大小")))
                << ui.messages[0].detail.toStdString();
        }
        EXPECT_EQ(platform::ReadWholeFile(kept), "old");
        EXPECT_EQ(QDir(run.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QString::fromUtf8(c.kept)});
    }
}

// A file of mode 0444 in a folder the user may write is not replaced behind the user's back; the
// reason reaches the log. (Also as root, for whom no write bit means read-only.)
TEST(ExportWriters, AReadOnlyFileIsRefusedWithItsReason) {
    SixFrames six;
    for (const WriterCase& c : EveryWriter()) {
        SCOPED_TRACE(c.name);
        OverAnOldFile run(c);
        const QString& kept = run.kept;
        const platform::FakeUiServices& ui = run.ui;
        ASSERT_TRUE(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
        const ExportResult r = run.Export(six);
        EXPECT_EQ(r.status, ExportResult::Status::Failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("保存失败"));
        EXPECT_NE(r.detail.find("read-only"), std::string::npos) << r.detail;
        EXPECT_EQ(platform::ReadWholeFile(kept), "old");
        EXPECT_EQ(QFileInfo(kept).permissions() &
                      (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        if (std::string(c.name) != "picture files") {
            EXPECT_EQ(QDir(run.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QString::fromUtf8(c.kept)});
        }
    }
}

// The set of pictures is replaced as a whole: when the third cannot be written, the first two
// keep their old content too, and no staged picture is left about.
TEST(ExportWriters, PictureFilesThatFailPartWayReplaceNone) {
    SixFrames six;
    QTemporaryDir dir;
    QStringList names;
    for (int n = 1; n <= 6; ++n) {
        names << QStringLiteral("anim%1-100.bmp").arg(n);
        ASSERT_TRUE(platform::WriteWholeFile(dir.filePath(names.back()), "old"));
    }
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(names[2]), QFileDevice::ReadOwner));
    PictureFilesWriter writer;
    const ExportResult r = writer.Write(six.cache, six.options, dir.filePath(QStringLiteral("anim.bmp")), {});
    EXPECT_EQ(r.status, ExportResult::Status::Failed);
    EXPECT_EQ(r.path, dir.filePath(names[2]));
    EXPECT_NE(r.detail.find("no picture was replaced"), std::string::npos) << r.detail;
    for (const QString& name : names)
        EXPECT_EQ(platform::ReadWholeFile(dir.filePath(name)), "old") << name.toStdString();
    names.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);

    ASSERT_TRUE(
        QFile::setPermissions(dir.filePath(names[2]), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_EQ(writer.Write(six.cache, six.options, dir.filePath(QStringLiteral("anim.bmp")), {}).status,
              ExportResult::Status::Saved);
    for (const QString& name : names)
        EXPECT_EQ(platform::ReadWholeFile(dir.filePath(name)),
                  six.cache.Entry(1 + names.indexOf(name)).Picture);
}

TEST(ExportWriters, AStoppedVideoLeavesNothing) {
    ExportFixture f;
    FrameCache cache;
    FrameRenderRequest request;
    request.Kind = {2, false};
    ASSERT_EQ(RenderAllFrames(f.state, cache, request), RenderOutcome::Done);
    QTemporaryDir dir;
    std::stop_source stop;
    ExportOptions options;
    options.Stop = stop.get_token();
    AviVideoWriter writer(10, dir.filePath(QStringLiteral("lsml")), QString());
    const ExportResult r =
        writer.Write(cache, options, dir.filePath(QStringLiteral("anim.avi")), [&](int percent) {
            if (percent >= 50) {
                stop.request_stop();
            }
        });
    EXPECT_EQ(r.status, ExportResult::Status::Cancelled);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
