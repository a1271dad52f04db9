// A GIF shows the same frames wherever it is opened: as a picture element (and so as a background
// or in the player), through 打开GIF动画 and through the GIF split. Files beyond a limit are refused
// with the limit named, and files of a few bytes declaring huge sizes cost nothing on any path.
#include "doc_fixture.h"

#include "document/draft/draft_document.h"
#include "document/draft/draft_files.h"
#include "document/draft/refused_pictures.h"
#include "document/pictures/gif_import.h"
#include "document/pictures/picture_loading.h"
#include "platform/files/whole_file.h"
#include "platform/gif/gif_layout.h"
#include "platform/gif/gif_reader.h"
#include "platform/ui/fake_ui_services.h"
#include "support/gif_maker.h"
#include "support/gifs_lacking_a_frame.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

QRgb MadeColour(int index) {
    const GifColorType c = MadeGifColour(index);
    return qRgb(c.Red, c.Green, c.Blue);
}

// The frames 打开GIF动画 makes of the file: one picture element each, decoded.
struct Imported {
    std::vector<QImage> frames;
    std::vector<int> delays; // ms, as the import lays the elements out by them
    std::vector<QString> messages;
    std::vector<QString> details; // beneath each message
    int lastFrame = 0;            // where the timeline's last picture ends
};

Imported ImportThroughTheMenu(const std::string& gif) {
    Imported out;
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gif");
    EXPECT_TRUE(platform::WriteWholeFile(path, gif));
    DocFixture doc(1);
    platform::FakeUiServices ui;
    ui.fileDialogAnswers.push_back(path);
    ImportGifAnimation(doc.state, ui);
    for (const auto& m : ui.messages) {
        out.messages.push_back(m.text);
        out.details.push_back(m.detail);
    }
    for (int n = 1; n <= static_cast<int>(doc.state.ElementList.size()); ++n) {
        const ElementRecord& e = doc.state.Element(n);
        if (doc.state.IsLiveElement(n) && e.Kind == KindPicture) {
            out.frames.push_back(PictureBytesToImage(e.PictureBytes).convertToFormat(QImage::Format_ARGB32));
            out.lastFrame = std::max(out.lastFrame, e.LastFrame);
        }
    }
    if (const std::optional<GifImport> prepared = PrepareGifImport(gif))
        out.delays = prepared->Delays;
    return out;
}

// The frames of a picture element made of the file, as its bitmap holds them.
std::vector<QImage> PictureElementFrames(const std::string& gif, std::vector<int>* delays = nullptr) {
    DocFixture doc(1);
    CreateElement(doc.state, {gif});
    std::vector<QImage> frames;
    if (doc.state.ElementList.empty())
        return frames;
    GdiplusBitmap& bitmap = doc.state.Element(1).Bitmap;
    std::vector<std::string> dimensions;
    if (bitmap.IsEmpty() || !bitmap.ImageGetFrameDimensionsList(dimensions) || dimensions.empty())
        return frames;
    const int count = bitmap.ImageGetFrameCount(dimensions[0]);
    for (int k = 0; k < count; ++k) {
        EXPECT_TRUE(bitmap.ImageSelectActiveFrame(dimensions[0], k));
        QImage frame(bitmap.GetImageWidth(), bitmap.GetImageHeight(), QImage::Format_ARGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, bitmap.BitmapGetPixel(x, y));
        frames.push_back(frame);
    }
    if (delays != nullptr && count > 1)
        bitmap.GetFrameDelays(*delays);
    return frames;
}

// Equal pixel for pixel; see-through pixels are equal whatever colour they hold.
void ExpectSameFrames(const std::vector<QImage>& a, const std::vector<QImage>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        ASSERT_EQ(a[k].size(), b[k].size()) << k;
        for (int y = 0; y < a[k].height(); ++y) {
            for (int x = 0; x < a[k].width(); ++x) {
                const QRgb p = a[k].pixel(x, y);
                const QRgb q = b[k].pixel(x, y);
                if (qAlpha(p) != 0 || qAlpha(q) != 0) {
                    ASSERT_EQ(p, q) << "frame " << k << " at " << x << "," << y;
                }
            }
        }
    }
}

} // namespace

// An opaque screen left in place, then an interlaced frame 1 to 17 rows high whose every row has its own
// colour (and, in some cases, see-through pixels), then a one-pixel frame: with each disposal
// method, the picture element shows what 打开GIF动画 makes, and the rows lie where they belong.
TEST(PictureGifFrames, InterlacedFramesAndDisposalsShowAlikeEverywhere) {
    for (int disposal = 0; disposal <= 3; ++disposal) {
        for (const bool seeThrough : {false, true}) {
            for (int height = 1; height <= 17; ++height) {
                SCOPED_TRACE(testing::Message() << "disposal " << disposal << ", see-through " << seeThrough
                                                << ", height " << height);
                MadeGifFrame screen;
                screen.width = 6;
                screen.height = 17;
                screen.disposal = 1;
                screen.delay = 3;
                screen.pixel = [](int x, int y) {
                    return static_cast<std::uint8_t>(1 + (x + y) % 5);
                };
                MadeGifFrame rows;
                rows.left = 1;
                rows.width = 4;
                rows.height = height;
                rows.interlaced = true;
                rows.disposal = disposal;
                rows.delay = 5;
                rows.transparent = seeThrough ? 0 : -1;
                rows.pixel = [](int x, int y) {
                    return static_cast<std::uint8_t>(x == 3 ? 0 : 20 + y);
                };
                MadeGifFrame dot;
                dot.left = 5;
                dot.top = 16;
                dot.disposal = disposal;
                dot.delay = 7;
                dot.pixel = [](int, int) {
                    return std::uint8_t(40);
                };
                const std::string gif = MakeGif(6, 17, {screen, rows, dot});

                std::vector<int> delays;
                const std::vector<QImage> element = PictureElementFrames(gif, &delays);
                const Imported imported = ImportThroughTheMenu(gif);
                EXPECT_TRUE(imported.messages.empty());
                ExpectSameFrames(element, imported.frames);
                EXPECT_EQ(delays, (std::vector<int>{3, 5, 7}));
                EXPECT_EQ(imported.delays, (std::vector<int>{30, 50, 70}));
                ASSERT_EQ(element.size(), 3u);
                // Each row of the interlaced frame in its own place.
                for (int y = 0; y < height; ++y)
                    ASSERT_EQ(element[1].pixel(2, y), MadeColour(20 + y)) << y;
                // What the interlaced frame's disposal left where it lay.
                const QRgb after = element[2].pixel(2, 0);
                if (disposal == 2)
                    EXPECT_EQ(qAlpha(after), 0);
                else if (disposal == 3)
                    EXPECT_EQ(after, MadeColour(1 + 2 % 5));
                else
                    EXPECT_EQ(after, MadeColour(20));
                EXPECT_EQ(element[2].pixel(5, 16), MadeColour(40));
            }
        }
    }
}

// A frame without pixels is skipped everywhere, its time given to the frame before it.
TEST(PictureGifFrames, FrameWithoutPixelsIsSkippedEverywhere) {
    MadeGifFrame red;
    red.width = red.height = 2;
    red.delay = 10;
    MadeGifFrame empty;
    empty.width = 0;
    empty.height = 2;
    empty.delay = 15;
    MadeGifFrame blue = red;
    blue.delay = 20;
    blue.pixel = [](int, int) {
        return std::uint8_t(2);
    };
    const std::string gif = MakeGif(2, 2, {red, empty, blue});
    const Imported imported = ImportThroughTheMenu(gif);
    EXPECT_TRUE(imported.messages.empty());
    EXPECT_EQ(imported.delays, (std::vector<int>{250, 200}));
    std::vector<int> delays;
    ExpectSameFrames(PictureElementFrames(gif, &delays), imported.frames);
    EXPECT_EQ(delays, (std::vector<int>{25, 20}));
}

// Tens of thousands of frames without pixels at the longest delay the format holds give the frame
// before them no more than the longest time a frame is kept, never a negative one; laid out on the
// timeline, the pictures end by the last frame a draft holds.
TEST(PictureGifFrames, TheTimeOfManyFramesWithoutPixelsStopsAtTheLongest) {
    MadeGifFrame red;
    red.width = red.height = 2;
    red.delay = 10;
    MadeGifFrame blue = red;
    blue.delay = 20;
    blue.pixel = [](int, int) {
        return std::uint8_t(2);
    };
    MadeGifFrame empty;
    empty.width = 0;
    empty.delay = 65535;
    const std::vector<MadeGifFrame> empties(32769, empty); // 2,147,516,415 hundredths together
    std::vector<MadeGifFrame> between{red};
    between.insert(between.end(), empties.begin(), empties.end());
    between.push_back(blue);
    std::vector<MadeGifFrame> before = empties;
    before.push_back(red);
    before.push_back(blue);
    for (const auto& frames : {between, before}) {
        SCOPED_TRACE(&frames == &between ? "between the frames" : "before the first frame");
        const std::string gif = MakeGif(2, 2, frames);
        std::vector<int> delays;
        EXPECT_EQ(PictureElementFrames(gif, &delays).size(), 2u);
        EXPECT_EQ(delays, (std::vector<int>{platform::kMaxGifFrameDelay, 20}));
        const Imported imported = ImportThroughTheMenu(gif);
        EXPECT_TRUE(imported.messages.empty());
        EXPECT_EQ(imported.frames.size(), 2u);
        EXPECT_EQ(imported.delays, (std::vector<int>{platform::kMaxGifFrameDelay * 10, 200}));
        EXPECT_EQ(imported.lastFrame, kDraftMaxFrames);
    }
}

namespace {

std::string Le16(int v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// A screen and `frames` one-pixel frames with `data` of LZW bytes each.
std::string Declaring(int width, int height, int frames) {
    std::string gif = "GIF89a" + Le16(width) + Le16(height) + std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9);
    const std::string frame = std::string("\x21\xF9\x04\x00\x01\x00\x00\x00", 8) + "," + Le16(0) + Le16(0) +
                              Le16(1) + Le16(1) + std::string("\0\x02\x02\x44\x01\0", 6);
    for (int i = 0; i < frames; ++i)
        gif += frame;
    return gif + ";";
}

// The draft text of an empty 550 x 400 stage with `picture` as its background.
std::string DraftWithBackground(const std::string& picture) {
    return "v1000180,250,518,422,0,0,550,400,0,0,0,0,0,1|1,3,25" + std::string(kDraftBlockSeparator) +
           picture + std::string(kDraftSectionSeparator);
}

} // namespace

// A valid GIF beyond a limit is not called damaged: 打开GIF动画 and a draft's background name the
// size and the limit it passed.
TEST(PictureGifFrames, LimitsAreNamedNotCalledDamage) {
    const std::string beyondData = Declaring(4096, 4096, 1);
    // Its one frame brings 2 bytes of LZW data at code size 2: 16 bits are at most four 3-bit
    // codes (the k-th after a clear standing for at most k pixels: 1 + 2 + 3 + 4), the table has
    // then passed 8 entries, and one 4-bit code of at most 5 pixels: 15 pixels.
    const std::string fillable = "15";
    const struct {
        const char* name;
        std::string gif;
        std::string import;     // what 打开GIF动画 says after "打开失败！"
        std::string background; // what a draft says of it as its background
    } cases[] = {
        {"screen beyond what its data fills", beyondData,
         "GIF动画（4096×4096）的画面有 16777216 像素，超过了上限 8388608 "
         "像素；更大的画面须能由其图像数据填满，"
         "而它的数据最多能填满 " +
             fillable + " 像素。",
         "背景图片（4096×4096）的画面有 16777216 像素，超过了上限 8388608 "
         "像素；更大的画面须能由其图像数据填满，"
         "而它的数据最多能填满 " +
             fillable + " 像素。"},
        {"screen beyond the reader's", Declaring(9000, 9000, 1),
         "GIF动画（9000×9000）的画面有 81000000 像素，超过了上限 67108864 像素。",
         "背景图片（9000×9000）的画面有 81000000 像素，超过了上限 8388608 "
         "像素；更大的画面须能由其图像数据填满，"
         "而它的数据最多能填满 " +
             fillable + " 像素。"},
        {"more frames than the import takes", Declaring(1, 1, 100001),
         "GIF动画（1×1）有 100001 帧，超过了上限 100000 帧。", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Imported imported = ImportThroughTheMenu(c.gif);
        ASSERT_EQ(imported.messages.size(), 1u);
        EXPECT_EQ(imported.messages[0].toStdString(), "打开失败！\n" + c.import);
        EXPECT_TRUE(imported.frames.empty());

        const DraftReadResult read = ReadDraftText(DraftWithBackground(c.gif));
        ASSERT_TRUE(read.Ok()) << read.Detail;
        if (c.background.empty()) {
            // A picture keeps its first frames and leaves out the rest.
            EXPECT_TRUE(read.Document.RefusedPictures.empty());
            continue;
        }
        ASSERT_EQ(read.Document.RefusedPictures.size(), 1u);
        EXPECT_EQ(read.Document.RefusedPictures[0].Reason, c.background);
    }
}

// A few bytes declaring a huge screen or frame decode to nothing on every path that takes
// outside bytes: a picture element, a draft's background (and so the player's), 打开GIF动画.
TEST(PictureGifFrames, TinyFilesDeclaringHugeSizesCostNothing) {
    // Screen 0 x 4096, one frame 0 wide at x = 19778: once drawn 19778 x 4096.
    const std::string zeroScreen =
        "GIF89a" + Le16(0) + Le16(4096) + std::string("\0\0\0", 3) + "," + Le16(19778) + Le16(0) + Le16(0) +
        Le16(4096) + std::string("\0\x02\x0B", 3) + std::string(11, '\x55') + std::string("\0;", 2);
    ASSERT_EQ(zeroScreen.size(), 38u);
    const struct {
        const char* name;
        std::string gif;
        const char* background;
    } cases[] = {
        {"38 bytes, screen 0 wide", zeroScreen, "背景图片（0×4096）的画面没有一个像素。"},
        {"screen 65535 x 65535", Declaring(65535, 65535, 1),
         "背景图片（65535×65535）的画面有 4294836225 像素，超过了上限 268435456 像素。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int width = -1, height = -1;
        LoadPictureFromBytes(c.gif, width, height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_TRUE(PictureBytesToImage(c.gif).isNull());
        EXPECT_TRUE(PictureElementFrames(c.gif).empty());
        EXPECT_FALSE(PrepareGifImport(c.gif).has_value());

        // As a draft's background: left out with its reason and kept for saving.
        const DraftReadResult read = ReadDraftText(DraftWithBackground(c.gif));
        ASSERT_TRUE(read.Ok()) << read.Detail;
        ASSERT_EQ(read.Document.RefusedPictures.size(), 1u);
        EXPECT_EQ(read.Document.RefusedPictures[0].Reason, c.background);
        EXPECT_TRUE(read.Document.RefusedPictures[0].Bytes == c.gif);
    }
}

namespace {

// Each frame as shown, a row per text: a digit is that colour index, '.' see-through.
void ExpectShows(const std::vector<QImage>& frames, const std::vector<std::vector<std::string>>& shown) {
    ASSERT_EQ(frames.size(), shown.size());
    for (size_t k = 0; k < frames.size(); ++k) {
        const std::vector<std::string>& rows = shown[k];
        ASSERT_EQ(frames[k].size(), QSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())))
            << k;
        for (int y = 0; y < frames[k].height(); ++y) {
            for (int x = 0; x < frames[k].width(); ++x) {
                const char c = rows[size_t(y)][size_t(x)];
                const QRgb p = frames[k].pixel(x, y);
                if (c == '.')
                    EXPECT_EQ(qAlpha(p), 0) << "frame " << k << " at " << x << "," << y;
                else
                    EXPECT_EQ(p, MadeColour(c - '0')) << "frame " << k << " at " << x << "," << y;
            }
        }
    }
}

MadeGifFrame Solid(int left, int top, int width, int height, int index, int delay = 10) {
    MadeGifFrame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    f.delay = delay;
    f.pixel = [index](int, int) {
        return static_cast<std::uint8_t>(index);
    };
    return f;
}

} // namespace

// Frames reaching past the screen, as ordinary tools write them, are clipped to it; a screen that
// does not hold the first frame grows to hold it. 打开GIF动画 and a picture element show the same
// frames, pixel for pixel.
TEST(PictureGifFrames, FramesPastTheScreenAreClippedAlikeEverywhere) {
    MadeGifFrame rows = Solid(0, 1, 2, 8, 0); // interlaced, each row its own colour
    rows.interlaced = true;
    rows.pixel = [](int, int y) {
        return static_cast<std::uint8_t>(2 + y);
    };
    const struct {
        const char* name;
        int screenWidth;
        int screenHeight;
        std::vector<MadeGifFrame> frames;
        std::vector<std::vector<std::string>> shown;
        std::vector<int> delays; // hundredths
    } cases[] = {
        // ImageMagick's convert a.png b.png, and Pillow's append_images, write the first size.
        {"a larger second picture",
         2,
         2,
         {Solid(0, 0, 2, 2, 1), Solid(0, 0, 3, 3, 2)},
         {{"11", "11"}, {"22", "22"}},
         {10, 10}},
        {"past the right edge",
         3,
         2,
         {Solid(0, 0, 3, 2, 1), Solid(1, 0, 4, 1, 2)},
         {{"111", "111"}, {"122", "111"}},
         {10, 10}},
        {"an offset past the page",
         3,
         3,
         {Solid(0, 0, 3, 3, 1), Solid(2, 1, 3, 4, 2)},
         {{"111", "111", "111"}, {"111", "112", "112"}},
         {10, 10}},
        {"interlaced, past the bottom",
         2,
         3,
         {Solid(0, 0, 2, 3, 1), rows},
         {{"11", "11", "11"}, {"11", "22", "33"}},
         {10, 10}},
        {"screen 0 x 0", 0, 0, {Solid(0, 0, 2, 1, 1), Solid(0, 0, 3, 2, 2)}, {{"11"}, {"22"}}, {10, 10}},
        {"screen smaller than the first frame",
         1,
         1,
         {Solid(0, 0, 2, 2, 1), Solid(1, 1, 2, 2, 2)},
         {{"11", "11"}, {"11", "12"}},
         {10, 10}},
        {"first frame at an offset on a 0 x 0 screen",
         0,
         0,
         {Solid(1, 1, 1, 1, 1), Solid(0, 0, 1, 1, 2)},
         {{"..", ".1"}, {"2.", ".1"}},
         {10, 10}},
        {"a frame wholly outside",
         2,
         2,
         {Solid(0, 0, 2, 2, 1, 10), Solid(5, 0, 1, 1, 2, 7), Solid(1, 1, 1, 1, 3, 20)},
         {{"11", "11"}, {"11", "13"}},
         {17, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string gif = MakeGif(c.screenWidth, c.screenHeight, c.frames);
        std::vector<int> delays;
        const std::vector<QImage> element = PictureElementFrames(gif, &delays);
        ExpectShows(element, c.shown);
        EXPECT_EQ(delays, c.delays);
        const Imported imported = ImportThroughTheMenu(gif);
        EXPECT_TRUE(imported.messages.empty());
        ExpectSameFrames(element, imported.frames);
        std::vector<int> ms;
        for (const int d : c.delays)
            ms.push_back(d * 10);
        EXPECT_EQ(imported.delays, ms);
    }
}

// A GIF that holds no frame to show is refused for what it lacks, in those words, by 打开GIF动画 and
// in a draft.
TEST(PictureGifFrames, WhatAGifLacksIsNamed) {
    for (const GifLackingAFrame& c : GifsLackingAFrame()) {
        SCOPED_TRACE(c.name);
        const Imported imported = ImportThroughTheMenu(c.gif);
        ASSERT_EQ(imported.messages.size(), 1u);
        EXPECT_EQ(imported.messages[0], QStringLiteral("打开失败！"));
        const std::string detail = imported.details[0].toStdString();
        const std::string reason = "\n原因：GIF动画" + c.reason;
        EXPECT_EQ(detail.substr(detail.size() - std::min(detail.size(), reason.size())), reason);
        EXPECT_TRUE(imported.frames.empty());

        const DraftReadResult read = ReadDraftText(DraftWithBackground(c.gif));
        ASSERT_TRUE(read.Ok()) << read.Detail;
        ASSERT_EQ(read.Document.RefusedPictures.size(), 1u);
        EXPECT_EQ(read.Document.RefusedPictures[0].Reason, "背景图片" + c.reason);
    }
    // Whole frames declared, and data that breaks in the first: damage, said so.
    // A 2 x 1 frame whose data is a clear code, then code 7, which is not in the table yet.
    const std::string broken = "GIF89a" + Le16(2) + Le16(1) + std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9) +
                               "," + Le16(0) + Le16(0) + Le16(2) + Le16(1) +
                               std::string("\0\x02\x02\x7C\x01\0;", 7);
    const GifImportResult damaged = PrepareGifImport(broken, std::uint64_t{1} << 30);
    EXPECT_EQ(damaged.Outcome, GifImportOutcome::Unreadable);
    EXPECT_EQ(damaged.Message, "GIF动画的数据已损坏，没有一帧完整的画面。");
}
