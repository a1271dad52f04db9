// A payload carrying tiny pictures that declare far more than their bytes hold: the player
// leaves them out before decoding anything, for the reason the reader gives, and plays the
// honest pictures beside them.

#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"
#include "player/player_stage.h"
#include "support/hostile_pictures.h"
#include "test_payloads.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerHostilePictures, PicturesTheirBytesCannotHoldAreLeftOutBeforeDecoding) {
    const std::string honest = SolidPngBytes(Qt::green, 6, 5);
    std::vector<ElementRecord> elements;
    elements.push_back(PictureElement(hostile::PngWithHugeTextChunk()));
    elements.push_back(PictureElement(hostile::PngOfHugeHeader(16384)));
    elements.push_back(PictureElement(honest));
    const std::string draft = player_test::Draft(player_test::Header(300, 200, 255, 1, "25"), elements);

    // The reader's reasons, under the player's rules.
    const DraftReadResult read = ReadDraftText(draft, kPlayerDraftRules);
    ASSERT_TRUE(read.Ok()) << read.Detail;
    ASSERT_EQ(read.Document.RefusedPictures.size(), 2u);
    EXPECT_EQ(read.Document.RefusedPictures[0].Reason,
              "第 1 个元素的图片已损坏：其中的数据块 tEXt 声明有 1900000000 字节，而文件只余下 200 字节。");
    EXPECT_EQ(read.Document.RefusedPictures[1].Reason,
              "第 2 个元素的图片（16384×16384）的图像数据只有 10 字节，解压后至多 11344 字节，而图片至少需要 "
              "805306368 字节。");

    PlayerState state;
    platform::FakeSoundService sound;
    platform::FakeUiServices ui;
    const PlayerDraftResult result = ParsePlayerPayload(player_test::Payload(draft), state, sound, ui);
    EXPECT_EQ(result.ElementsRead, 3);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(state.ElementList.size(), 3u);
    EXPECT_TRUE(state.Element(1).PictureBytes.empty());
    EXPECT_TRUE(state.Element(2).PictureBytes.empty());
    PlayerStage stage(state, result.SavedCurrentFrame);
    EXPECT_TRUE(state.Element(1).Bitmap.IsEmpty());
    EXPECT_TRUE(state.Element(2).Bitmap.IsEmpty());
    ASSERT_FALSE(state.Element(3).Bitmap.IsEmpty());
    EXPECT_EQ(state.Element(3).Bitmap.BitmapGetPixel(5, 4), QColor(Qt::green).rgb());
}

} // namespace
