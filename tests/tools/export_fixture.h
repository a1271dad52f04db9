#pragma once
// A small document for the export tests, made the way the designer makes one from a file: the
// draft text of a 60 x 40 white stage with six frames, read back and applied. A red box shows in
// every frame and a green one in frames 3 and 4, so the frames pair up: (1, 2), (3, 4), (5, 6).

#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/stage/stage_view.h"
#include "document/stage/timer_service.h"
#include "document/timeline/frame_table.h"
#include "support/filled_rectangle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::string SmallAnimationDraft(int frames = 6, bool withGreen = true, bool withRed = true) {
    DraftHeader h;
    h.BoardWidth = h.Width = 60;
    h.BoardHeight = h.Height = 40;
    h.ShapeBoxWidth = 180;
    h.ShapeBoxHeight = 250;
    h.BackColour = 0xFFFFFF;
    h.CurrentFrame = 1;
    h.FrameCount = frames;
    h.HasFrameRateText = true;
    h.FrameRateText = "10";
    std::vector<ElementRecord> list;
    if (withRed) {
        list.push_back(FilledRectangle(5, 5, 20, 20, 0x0000FF, 1, frames)); // red
    }
    if (withGreen) {
        list.push_back(FilledRectangle(30, 10, 10, 10, 0x00FF00, 3, 4)); // green
    }
    return WriteDraftText(h, {}, list);
}

struct ExportFixture {
    explicit ExportFixture(const std::string& draft = SmallAnimationDraft()) {
        state.DrawTimer = &timer;
        state.TimelineCellWidth = 10;
        state.TimelineCellHeight = 20;
        SetUpTimeline(state, 956);
        AppendFrameCell(state);
        state.CurrentFrame = 1;
        state.ElementSerial = 1;
        state.LayerCount = 1;
        state.FrameRate = 100; // 10 frames per second
        Load(draft);
    }

    void Load(const std::string& draft) {
        DraftReadResult read = ReadDraftText(draft);
        ASSERT_TRUE(read.Ok()) << read.Detail;
        ApplyDraftDocument(state, std::move(read.Document), nullptr);
        // The board is larger than the stage, as in the designer: the stage sits at (20, 10).
        view.RecreateBackBuffer(100, 60);
    }

    ManualTimerService timer;
    DesignerState state;
    StageView view{state};
};
