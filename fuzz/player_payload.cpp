// The player's payload reader on arbitrary bytes: as packed payloads, and as unpacked draft text
// (so that the fuzzer reaches the draft reading without having to find zlib streams).

#include "player/player_payload.h"
#include "platform/packed/packed_block.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_stage.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Pictures and painting want an application object.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        PlayerState state;
        platform::FakeSoundService sound;
        platform::FakeUiServices ui;
        ParsePlayerPayload(bytes, state, sound, ui);
        ReleaseSoundTrack(state, sound);
    }
    PlayerState state;
    platform::FakeUiServices ui;
    PayloadPieces pieces;
    if (SplitPayload(bytes, pieces)) {
        const PlayerDraftResult read = LoadPlayerDraft(pieces.DraftText, state, ui);
        // Every layer entry names an element or is below 1; the counts stay within the lists.
        for (const LayerRecord& layer : state.LayerTable) {
            if (layer.Count > static_cast<int>(layer.Elements.size())) {
                __builtin_trap();
            }
            for (int n : layer.Elements) {
                if (n >= 1 && !state.HasElement(n)) {
                    __builtin_trap();
                }
            }
        }
        if (state.CanvasSettings.Width <= 64 && state.CanvasSettings.Height <= 64) {
            // Text goes through the font engine, whose caches live for the process: not drawn here.
            for (ElementRecord& e : state.ElementList) {
                if (e.Kind == KindText || e.Kind == KindControlText) {
                    e.Hidden = 1;
                }
            }
            PlayerStage stage(state, read.SavedCurrentFrame);
            stage.Render(state, 1);
            stage.Render(state, 5);
        }
    }
    return 0;
}
