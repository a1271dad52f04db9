// The player's drawing of a 4000 x 2000 picture (32 MB of pixels) from its payload holds no second
// copy of it, as the memory the process holds shows: the stage draws from the decoded picture's
// own pixels, faded ones through the painter's opacity.
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"
#include "player/player_stage.h"
#include "support/held_memory.h"
#include "support/test_pictures.h"
#include "test_payloads.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace player_test;

namespace {

// Allows a difference of up to 3 in each of red, green and blue; alpha is not compared.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
           std::abs(qBlue(a) - qBlue(b)) <= 3;
}

constexpr int kWidth = 4000;
constexpr int kHeight = 2000;
// 4000 x 2000 x 4 = 32,000,000 bytes. The limits below are a sixteenth of that kept (2,000,000)
// and a quarter at peak (8,000,000), both far below one more copy.
constexpr std::int64_t kPictureBytes = std::int64_t{kWidth} * kHeight * 4;

} // namespace

TEST(PlayerPictureCopies, DrawingAPayloadsPictureDrawsFromItsOwnPixels) {
    struct Case {
        int width; // shown size
        int height;
        int transparency;
        QRgb colour; // on the white stage
    };
    // The 20 x 10 case shrinks the picture further, and the 50% case on the white stage blends red
    // to (255, 128, 128).
    const Case cases[] = {
        {40, 20, 100, qRgb(255, 0, 0)}, {20, 10, 100, qRgb(255, 0, 0)}, {40, 20, 50, qRgb(255, 128, 128)}};
    const std::string picture = SolidPngBytes(Qt::red, kWidth, kHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.transparency << "%");
        ElementRecord e;
        e.Kind = KindPicture;
        e.FirstFrame = e.LastFrame = 1;
        e.TransparentColour = -1;
        e.NaturalWidth = kWidth;
        e.NaturalHeight = kHeight;
        e.PictureBytes = picture;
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
        // Measuring starts after the payload is read and the stage built, so only what Render
        // holds is counted.
        test_memory::HeldMemory held;

        stage.Render(state, 1);

        EXPECT_LT(held.Kept(), kPictureBytes / 16);
        // Peak growth is checked only when HeldMemory reports that it counted a peak.
        if (held.PeakCounted()) {
            EXPECT_LT(held.PeakGrowth(), kPictureBytes / 4);
        }
        const QImage frame = stage.Frame();
        const QRgb inside = frame.pixel(5 + c.width / 2, 5 + c.height / 2) | 0xFF000000u;
        EXPECT_TRUE(Near(inside, c.colour)) << std::hex << inside;
        // Two pixels right of the picture the white stage still shows, so the picture is drawn no
        // wider than its shown size.
        EXPECT_EQ(frame.pixel(5 + c.width + 2, 5) | 0xFF000000u, 0xFFFFFFFFu);
    }
}
