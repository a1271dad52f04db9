// A cancel while the pictures of a draft decode side by side ends the decoding: the picture each
// thread is in ends at its next row, and no picture is begun after the stop. The stop is asked
// from inside the decoding, at a row a watch counts on whichever thread decodes it, so no clock
// decides what is tested.

#include "document/draft/draft_document.h"
#include "document/draft/draft_pictures.h"
#include "document/draft/draft_writer.h"
#include "platform/pictures/image_decode.h"
#include "platform/threads/parallel_work.h"
#include "platform/threads/stop_steps.h"
#include "support/pictures_draft.h"
#include "support/test_pictures.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using platform::StopStep;

// A draft of `count` picture elements, each the same BMP (24 bits, bottom-up, as Qt writes it).
std::string DraftOfBmps(int count, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 7 + y) & 0xFF, (x * y) & 0xFF, (x ^ y) & 0xFF);
    }
    return DraftOfPictures(count, PictureFileBytes(image, "BMP"));
}

TEST(DraftPicturesStop, ACancelEndsThePicturesInHandAndBeginsNoOther) {
    // More pictures than threads, so that some are still waiting when the stop comes.
    const size_t workers = platform::ParallelWorkers(SIZE_MAX);
    const int count = static_cast<int>(2 * workers + 1);
    DraftReadResult read = ReadDraftText(DraftOfBmps(count, 600, 450));
    ASSERT_TRUE(read.Ok()) << read.Detail;
    ASSERT_EQ(read.Document.PictureMeasures.size(), static_cast<size_t>(count));

    std::stop_source stop;
    const std::uint64_t decodesBefore = platform::DecodeCounts().Decodes;
    std::atomic<int> rows{0};
    std::atomic<int> rowsAfterStop{0};
    {
        // The stop is asked at the tenth row decoded on any thread: no picture is whole by then.
        const platform::StopStepWatch watch([&](StopStep step) {
            if (step != StopStep::Row)
                return;
            if (stop.stop_requested())
                ++rowsAfterStop;
            else if (++rows == 10)
                stop.request_stop();
        });
        EXPECT_FALSE(DecodeDraftPictures(read.Document, stop.get_token()));
    }
    ASSERT_TRUE(stop.stop_requested());
    // Each thread was in one picture at most, which ended at the first row it began after the stop.
    EXPECT_LT(rowsAfterStop.load(), static_cast<int>(workers));
    EXPECT_LE(platform::DecodeCounts().Decodes - decodesBefore, static_cast<std::uint64_t>(workers));
    EXPECT_FALSE(read.Document.PicturesDecoded);
    EXPECT_TRUE(std::all_of(read.Document.Elements.begin(), read.Document.Elements.end(),
                            [](const ElementRecord& e) { return e.Bitmap.IsEmpty(); }));
}

} // namespace
