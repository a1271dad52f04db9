// The shared frame renderer in the player's form, on the player's state: pixel facts.

#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"
#include "player/player_stage.h"
#include "test_payloads.h"

#include <QBuffer>

#include <gtest/gtest.h>

using platform::FakeUiServices;
using namespace player_test;

namespace {

bool Near(QRgb pixel, QRgb want) {
    return std::abs(qRed(pixel) - qRed(want)) <= 2 && std::abs(qGreen(pixel) - qGreen(want)) <= 2 &&
           std::abs(qBlue(pixel) - qBlue(want)) <= 2;
}

// Loads a document through the player's reading, as a payload brings it.
PlayerDraftResult Load(PlayerState& state, const DraftHeader& header, std::vector<ElementRecord> list) {
    FakeUiServices ui;
    return LoadPlayerDraft(Draft(header, list), state, ui);
}

} // namespace

TEST(PlayerStage, DrawsTheLoadedAnimationLayerByLayer) {
    std::vector<ElementRecord> list;
    list.push_back(FilledRectangle(10, 10, 20, 20, 0x0000FF, 1, 3, 1)); // red, upper layer
    list.push_back(FilledRectangle(20, 20, 20, 10, 0x00FF00, 1, 3, 0)); // green, lower layer
    list.push_back(FilledRectangle(50, 0, 5, 5, 0x000000, 2, 3));
    PlayerState state;
    const PlayerDraftResult loaded = Load(state, Header(60, 40, 0xFF0000, 3, "10"), std::move(list));
    PlayerStage stage(state, loaded.SavedCurrentFrame);

    stage.Render(state, 0);
    QImage frame = stage.Frame();
    ASSERT_EQ(frame.size(), QSize(60, 40));
    EXPECT_TRUE(Near(frame.pixel(15, 15), 0xFF0000FF)); // frame 0: the stage colour alone

    stage.Render(state, 1);
    frame = stage.Frame();
    EXPECT_TRUE(Near(frame.pixel(15, 15), 0xFFFF0000));
    EXPECT_TRUE(Near(frame.pixel(25, 25), 0xFFFF0000)); // the upper layer over the lower
    EXPECT_TRUE(Near(frame.pixel(35, 25), 0xFF00FF00));
    EXPECT_TRUE(Near(frame.pixel(52, 2), 0xFF0000FF));
    EXPECT_TRUE(Near(frame.pixel(45, 35), 0xFF0000FF));
    stage.Render(state, 2);
    EXPECT_TRUE(Near(stage.Frame().pixel(52, 2), 0xFF000000));
    // The elements came back to the player's state.
    EXPECT_EQ(state.ElementList.size(), 3u);
    EXPECT_EQ(state.LayerCount, 2);
}
