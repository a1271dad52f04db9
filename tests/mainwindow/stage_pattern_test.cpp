// The pattern tool: copies per click, their offsets, sizes and transparency, and the picture's
// transparent colour.
#include "stage_fixture.h"

#include "document/pictures/picture_loading.h"
#include "mainwindow/stage/pattern_tool.h"
#include "platform/file_reasons/file_reasons.h"
#include "platform/files/whole_file.h"
#include "platform/pictures/image_decode.h"
#include "platform/ui/fake_ui_services.h"
#include "support/grouped_bytes.h"
#include "support/memory_limit_pictures.h"
#include "support/test_pictures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Answers the draws in order; the bounds of each draw are recorded.
struct ScriptedRandom {
    std::deque<int> answers;
    std::vector<std::pair<int, int>> asked;
    PatternRandom Source() {
        return [this](int lo, int hi) {
            asked.emplace_back(lo, hi);
            const int a = answers.empty() ? lo : answers.front();
            if (!answers.empty()) {
                answers.pop_front();
            }
            return a;
        };
    }
};

struct PatternFixture : ::testing::Test, StageFixture {
    PatternFixture() {
        PatternSettingsRecord& p = state.PatternSettings;
        p.PictureBytes = PictureFileBytes(RenderFixture::Solid(20, 10, qRgb(255, 0, 0)));
        p.PictureWidth = 20;
        p.PictureHeight = 10;
        p.RangeMin = 10;
        p.RangeMax = 100;
        p.CountMin = 1;
        p.CountMax = 1;
        p.TransparentColour = -1;
        p.TransparencyMin = 100;
        p.TransparencyMax = 100;
    }
    std::vector<int> Pictures() const {
        std::vector<int> out;
        for (int n : Live()) {
            if (state.Element(n).Kind == KindPicture) {
                out.push_back(n);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(PatternFixture, EachCopyLiesWithinTheRangeOnARandomSide) {
    PatternSettingsRecord& p = state.PatternSettings;
    p.CountMin = 2;
    p.CountMax = 2;
    // transparency, then per copy: side and size of x, side and size of y.
    ScriptedRandom r{{100, 1, 30, 0, 40, 0, 10, 1, 100}, {}};
    PatternStamp(state, 50, 40, r.Source());
    const std::vector<int> copies = Pictures();
    ASSERT_EQ(copies.size(), 2u);
    const FrameState& a = state.Element(copies[0]).States[0];
    EXPECT_EQ(a.Left, 80);
    EXPECT_EQ(a.Top, 0);
    EXPECT_EQ(a.Width, 20);
    EXPECT_EQ(a.Height, 10);
    const FrameState& b = state.Element(copies[1]).States[0];
    EXPECT_EQ(b.Left, 40);
    EXPECT_EQ(b.Top, 140);
    for (auto [lo, hi] : std::vector<std::pair<int, int>>(r.asked.begin() + 1, r.asked.end())) {
        EXPECT_TRUE((lo == 0 && hi == 1) || (lo == 10 && hi == 100));
    }
    // Each copy is an element of its own on the undo list.
    EXPECT_EQ(state.UndoList.size(), 2u);
}

TEST_F(PatternFixture, ARandomWidthKeepsTheProportionsAndTheCopiesShareIt) {
    PatternSettingsRecord& p = state.PatternSettings;
    p.WidthMin = 10;
    p.WidthMax = 40;
    p.CountMin = 1;
    p.CountMax = 3;
    p.TransparencyMin = 40;
    p.TransparencyMax = 80;
    ScriptedRandom r{{60, 30, 3}, {}};
    PatternStamp(state, 50, 40, r.Source());
    const std::vector<int> copies = Pictures();
    ASSERT_EQ(copies.size(), 3u);
    for (int n : copies) {
        EXPECT_EQ(state.Element(n).States[0].Width, 30);
        EXPECT_EQ(state.Element(n).States[0].Height, 15);
        EXPECT_EQ(state.Element(n).States[0].Transparency, 60);
    }
}

TEST_F(PatternFixture, NothingWithoutAPictureAndHugeCountsAreCapped) {
    PatternSettingsRecord& p = state.PatternSettings;
    const std::string bytes = p.PictureBytes;
    p.PictureBytes.clear();
    Tool(kPatternTool);
    Click(50, 40);
    EXPECT_TRUE(Pictures().empty());
    p.PictureBytes = bytes;
    Click(50, 40); // the real generator
    EXPECT_EQ(Pictures().size(), 1u);
    p.CountMin = 2000000000;
    p.CountMax = 2000000000;
    ScriptedRandom r;
    PatternStamp(state, 50, 40, r.Source());
    EXPECT_EQ(Pictures().size(), 1u + kMaxPatternCopies);
}

// The chosen picture is measured and decoded once; every copy a click makes is an element of its
// own that takes the picture as it was decoded.
TEST_F(PatternFixture, TheChosenPictureIsDecodedOnceAndEveryCopyTakesIt) {
    QTemporaryDir dir;
    state.IniPath = dir.filePath("dravel.ini");
    const QString path = dir.filePath("dot.png");
    const std::string bytes = SolidPngBytes(Qt::blue, 12, 8);
    ASSERT_TRUE(platform::WriteWholeFile(path, bytes));
    platform::FakeUiServices ui;
    ui.fileDialogAnswers = {path};
    PatternSettingsRecord& p = state.PatternSettings;
    p.CountMin = 3;
    p.CountMax = 3;
    const platform::PictureDecodeCounts before = platform::DecodeCounts();
    ASSERT_TRUE(LoadPatternPicture(state, ui));
    ScriptedRandom r;
    PatternStamp(state, 50, 40, r.Source());
    PatternStamp(state, 90, 40, r.Source());
    const platform::PictureDecodeCounts after = platform::DecodeCounts();
    EXPECT_EQ(after.Measures - before.Measures, 1u);
    EXPECT_EQ(after.Decodes - before.Decodes, 1u);
    const std::vector<int> copies = Pictures();
    ASSERT_EQ(copies.size(), 6u);
    for (int n : copies) {
        ElementRecord& copy = state.Element(n);
        EXPECT_EQ(copy.PictureBytes, bytes);
        EXPECT_EQ(copy.States[0].Width, 12);
        EXPECT_EQ(copy.Bitmap.BitmapGetPixel(11, 7), 0xFF0000FFu);
        EXPECT_EQ(copy.Image.GetImageHeight(), 8);
    }
}

TEST_F(PatternFixture, TheTransparentColourComesFromTheChoiceOrTheCorner) {
    PatternSettingsRecord& p = state.PatternSettings;
    EXPECT_EQ(PatternTransparentColour(p, QStringLiteral("无")), -1);
    EXPECT_EQ(PatternTransparentColour(p, QStringLiteral("左上角色")), 0x0000FF); // red, stored form
    EXPECT_EQ(PatternTransparentColour(p, QStringLiteral("65280")), 0x00FF00);
    p.PictureBytes.clear();
    EXPECT_EQ(PatternTransparentColour(p, QStringLiteral("左上角色")), -1);
}

// The pattern picture is charged to the user's limit when it is chosen, and refused with its name
// and why; every copy a click makes decodes it again, so the copies of a click are charged
// together and those the limit does not hold are not made.
TEST_F(PatternFixture, ThePictureAndTheCopiesOfAClickAreChargedToTheUsersLimit) {
    QTemporaryDir dir;
    state.IniPath = dir.filePath("dravel.ini");
    ASSERT_TRUE(limit_test::SetDecodeLimit(state.IniPath, 1));
    const QString huge = dir.filePath("huge.bmp");
    ASSERT_TRUE(platform::WriteWholeFile(huge, limit_test::RunLengthBmp(16000, 16000)));
    const QString picture = dir.filePath("dot.png");
    ASSERT_TRUE(platform::WriteWholeFile(picture,
                                         SolidPngBytes(Qt::red, 300, 300))); // 353 KB decoded, with its bytes

    platform::FakeUiServices ui;
    ui.fileDialogAnswers = {huge, picture};
    const std::string before = state.PatternSettings.PictureBytes;
    EXPECT_FALSE(LoadPatternPicture(state, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("打开失败！"));
    EXPECT_EQ(
        ui.messages[0].detail,
        platform::FileProblemDetail(
            huge, QStringLiteral("图片“huge.bmp”（16000×16000）需要 977 MB，超过了可用的内存上限 1 MB。")));
    EXPECT_EQ(state.PatternSettings.PictureBytes, before);

    ASSERT_TRUE(LoadPatternPicture(state, ui));
    EXPECT_EQ(state.PatternSettings.PictureWidth, 300);
    EXPECT_EQ(state.PatternSettings.PictureHeight, 300);
    state.PatternSettings.CountMin = 1000;
    state.PatternSettings.CountMax = 1000;
    ScriptedRandom r;
    const PatternCopies copies = PatternStamp(state, 50, 40, r.Source());
    EXPECT_EQ(Pictures().size(), 2u); // 704 KB of 1 MB; a third would pass it
    EXPECT_EQ(copies.Asked, 1000);
    EXPECT_EQ(copies.Made, 2);
}

// A click that the decoding memory limit cuts short says how many copies it made of how many, and
// why, once the button is released; one that makes every copy says nothing.
TEST_F(PatternFixture, AClickTheLimitCutsShortSaysHowManyItMade) {
    QTemporaryDir dir;
    state.IniPath = dir.filePath("dravel.ini");
    ASSERT_TRUE(limit_test::SetDecodeLimit(state.IniPath, 1));
    PatternSettingsRecord& p = state.PatternSettings;
    p.PictureBytes = SolidPngBytes(Qt::red, 300, 300); // 353 KB decoded, with its bytes
    p.PictureWidth = p.PictureHeight = 300;
    p.CountMin = p.CountMax = 2;
    Tool(kPatternTool);
    Click(50, 40);
    EXPECT_EQ(Pictures().size(), 2u);
    EXPECT_TRUE(host.messages.empty());

    p.CountMin = p.CountMax = 5;
    Down(50, 40);
    EXPECT_EQ(Pictures().size(), 4u);
    EXPECT_TRUE(host.messages.empty()); // not while the button is held
    Up(50, 40);
    ASSERT_EQ(host.messages.size(), 1u);
    // 353 KB and 706 KB make 1.03 MB, which would read as the limit of 1.0 MB: exact bytes.
    const std::uint64_t each = 300 * 300 * 4 + p.PictureBytes.size();
    EXPECT_EQ(host.messages[0].toStdString(),
              "图案只复制了 2 个，要求的是 5 个。\n再复制一个图案需要 " + std::to_string(each) +
                  " 字节，加上此前已用的 " + std::to_string(2 * each) + " 字节，共 " + Grouped(3 * each) +
                  " 字节，超过了可用的内存上限 1,048,576 字节。");

    // A picture the limit does not hold at all makes none.
    p.PictureBytes = limit_test::RunLengthBmp(16000, 16000);
    p.PictureWidth = p.PictureHeight = 16000;
    Click(50, 40);
    EXPECT_EQ(Pictures().size(), 4u);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_TRUE(host.messages[1].startsWith(QStringLiteral("图案只复制了 0 个，要求的是 5 个。\n图案图片")))
        << host.messages[1].toStdString();
    Click(50, 40); // said once for each click
    EXPECT_EQ(host.messages.size(), 3u);
}
