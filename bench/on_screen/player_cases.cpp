// The player's case: a looping animation played in its window.
#include "bench/on_screen/on_screen_support.h"

#include "platform/packed/packed_block.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_window.h"
#include "tools/export/player_program_writer.h"

#include <QTimer>

#include <cstdio>

namespace on_screen {

int PlayPlayer(int fps, int seconds) {
    // Enough frames that the run never reaches the end (the player stops there).
    const int frames = fps * (seconds + 10);
    platform::FakeSoundService sound;
    platform::FakeUiServices ui;
    const std::string payload = platform::PackBlock(BuildPlayerPayload(MovingDraft(frames, fps), "", ""));
    PlayerWindow player(payload, sound, ui);
    if (!player.Start()) {
        std::fputs("the player did not start\n", stderr);
        return 2;
    }
    // The player plays its frames once; the benchmark starts it again at the end.
    PlayerState& state = player.State();
    Wait(1500);
    const auto window = static_cast<xcb_window_t>(player.winId());
    StageBoard* board = player.Board();
    DamageCounter damage(window, QRect(board->mapTo(&player, QPoint(0, 0)), board->size()));
    long long stepped = 0;
    int last = state.CurrentFrame;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (state.CurrentFrame != last) {
            stepped += state.CurrentFrame > last ? state.CurrentFrame - last : 1;
            last = state.CurrentFrame;
        }
        if (state.PlayState == PlayStopped) {
            player.Playback().ToolbarClicked(ButtonPlay);
        }
    });
    player.Playback().ToolbarClicked(ButtonPlay);
    watch.start(2);
    MeasurePlay("player", fps, seconds, window, damage, stepped);
    player.Playback().ToolbarClicked(ButtonStop);
    return 0;
}

} // namespace on_screen
