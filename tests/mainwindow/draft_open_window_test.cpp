// 打开草稿 through the real window: the draft's pictures are decoded in the work the progress
// window waits for, so 取消 while they decode ends that work and leaves the open document.
#include "document/draft/draft_writer.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/pictures/image_decode.h"
#include "platform/progress/work_progress.h"
#include "support/designer_window.h"
#include "support/memory_limit_pictures.h"
#include "support/pictures_draft.h"
#include "support/stage_header.h"

#include <QAction>
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

// Chooses `file` for 打开草稿 and triggers it, calling `watch` at every turn of the event loop
// with each progress window there is.
void OpenThroughTheMenu(DesignerWindow& w, const QString& file,
                        const std::function<void(QProgressDialog&)>& watch) {
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&watch] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(widget))
                watch(*dialog);
    });
    watcher.start();
    w.ui.fileDialogAnswers = {file};
    w.W().MenuAction(MainCommand::OpenDraft)->trigger();
}

} // namespace

TEST(DraftOpenWindow, CancelWhileThePicturesDecodeEndsTheWorkAndKeepsTheDocument) {
    DesignerWindow w;
    w.WriteSetting("设定", "解码内存上限", "4000");
    constexpr int kPictures = 120;
    const QString kept = w.Path(QStringLiteral("kept.dcg"));
    const QString costly = w.Path(QStringLiteral("costly.dcg"));
    ASSERT_TRUE(platform::WriteWholeFile(
        kept, platform::PackBlock(DraftOfPictures(1, limit_test::RunLengthBmp(2048, 2048)))));
    ASSERT_TRUE(platform::WriteWholeFile(
        costly, platform::PackBlock(DraftOfPictures(kPictures, limit_test::RunLengthBmp(2048, 2048)))));
    OpenThroughTheMenu(w, kept, [](QProgressDialog&) {});
    ASSERT_EQ(w.S().ElementList.size(), 1u);
    ASSERT_FALSE(w.S().Element(1).Bitmap.IsEmpty());
    const std::string before = DraftWriter(w.S(), {});

    // 取消 once the first of its pictures has begun to decode.
    const std::uint64_t decodes = platform::DecodeCounts().Decodes;
    bool cancelled = false;
    OpenThroughTheMenu(w, costly, [&](QProgressDialog& dialog) {
        if (!cancelled && platform::DecodeCounts().Decodes > decodes) {
            dialog.cancel();
            cancelled = true;
        }
    });
    EXPECT_TRUE(cancelled);
    // The work ends by itself soon after, having decoded far from all of its pictures.
    EXPECT_TRUE(platform::WaitForWorkAside(std::chrono::seconds(5)));
    EXPECT_LT(platform::DecodeCounts().Decodes - decodes, static_cast<std::uint64_t>(kPictures));
    EXPECT_TRUE(w.ui.messages.empty());
    ASSERT_EQ(w.S().ElementList.size(), 1u);
    EXPECT_FALSE(w.S().Element(1).Bitmap.IsEmpty());
    EXPECT_EQ(DraftWriter(w.S(), {}), before);
}
