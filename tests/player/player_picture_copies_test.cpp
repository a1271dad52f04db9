// The player's drawing of a picture from its payload holds no second copy of it: the stage draws
// from the decoded picture's own pixels, faded ones through the painter's opacity.
#include "platform/gdiplus/surface_painter.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"
#include "player/player_stage.h"
#include "support/test_pictures.h"
#include "test_payloads.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace player_test;

namespace {

bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
           std::abs(qBlue(a) - qBlue(b)) <= 3;
}

} // namespace

TEST(PlayerPictureCopies, DrawingAPayloadsPictureDrawsFromItsOwnPixels) {
    struct Case {
        int width; // shown size of the 40 x 20 picture
        int height;
        int transparency;
        QRgb colour; // on the white stage
    };
    const Case cases[] = {
        {40, 20, 100, qRgb(255, 0, 0)}, {20, 10, 100, qRgb(255, 0, 0)}, {40, 20, 50, qRgb(255, 128, 128)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.transparency << "%");
        ElementRecord e;
        e.Kind = KindPicture;
        e.FirstFrame = e.LastFrame = 1;
        e.TransparentColour = -1;
        e.NaturalWidth = 40;
        e.NaturalHeight = 20;
        e.PictureBytes = SolidPngBytes(Qt::red, 40, 20);
        e.States[0].Left = 5;
        e.States[0].Top = 5;
        e.States[0].Width = c.width;
        e.States[0].Height = c.height;
        e.States[0].Transparency = c.transparency;
        std::vector<ElementRecord> elements;
        elements.push_back(std::move(e));
        PlayerState state;
        platform::FakeSoundService sound;
        platform::FakeUiServices ui;
        const PlayerDraftResult read =
            ParsePlayerPayload(Payload(Draft(Header(60, 40, 0xFFFFFF, 1, "10"), elements)), state, sound, ui);
        ASSERT_EQ(read.Problem, PlayerDraftProblem::None);
        PlayerStage stage(state, read.SavedCurrentFrame, read.PictureMeasures);
        const std::uint64_t copiedBefore = platform::gdiplus::PixelsCopiedForDrawing();

        stage.Render(state, 1);

        EXPECT_EQ(platform::gdiplus::PixelsCopiedForDrawing(), copiedBefore);
        const QImage frame = stage.Frame();
        const QRgb inside = frame.pixel(5 + c.width / 2, 5 + c.height / 2) | 0xFF000000u;
        EXPECT_TRUE(Near(inside, c.colour)) << std::hex << inside;
        EXPECT_EQ(frame.pixel(5 + c.width + 2, 5) | 0xFF000000u, 0xFFFFFFFFu);
    }
}
