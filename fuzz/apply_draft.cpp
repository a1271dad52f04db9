// Loading a read draft into the designer (ApplyDraftDocument): pictures decoded, layers, free
// slots and the undo list rebuilt. Whatever the reader accepts must load into a document whose
// lists all name elements it holds.
#include "document/draft/draft_files.h"
#include "document/timeline/frame_table.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Pictures want an application object.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DraftReadRules rules;
    // Within libFuzzer's memory limit, with room for the process itself.
    rules.MemoryBudget = std::uint64_t{512} << 20;
    DraftReadResult read = ReadDraftText(std::string_view(reinterpret_cast<const char*>(data), size), rules);
    if (!read.Ok())
        return 0;
    DesignerState state;
    state.TimelineCellWidth = 10;
    state.TimelineCellHeight = 20;
    SetUpTimeline(state, 956);
    AppendFrameCell(state);
    state.CurrentFrame = 1;
    state.ElementSerial = 1;
    state.LayerCount = 1;
    ApplyDraftDocument(state, std::move(read.Document), nullptr);

    const auto names = [&state](int n) {
        return n >= 1 && state.HasElement(n);
    };
    for (const LayerRecord& layer : state.LayerTable) {
        if (layer.Count > static_cast<int>(layer.Elements.size()))
            __builtin_trap();
        for (int n : layer.Elements)
            if (n >= 1 && (!names(n) || !state.Element(n).IsLive()))
                __builtin_trap();
    }
    for (int n : state.UndoList)
        if (!names(n))
            __builtin_trap();
    for (int n : state.FreeSlots)
        if (!names(n) || state.Element(n).IsLive())
            __builtin_trap();
    if (state.CurrentFrame < 1)
        __builtin_trap();
    return 0;
}
