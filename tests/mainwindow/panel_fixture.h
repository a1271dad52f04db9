#pragma once
// A document read from a small draft the way the designer opens one: a 100 x 80 canvas with a
// green background (so that keyed-out white shows), frames 1..`frames`, drawn into a 140 x 100
// stage, so the canvas lies at (20, 10) of the back buffer. Shapes and texts come from draft
// sections; pictures are added through CreateElement like the picture commands do.

#include "document/designer_state.h"
#include "document/draft/draft_document.h"
#include "document/draft/draft_files.h"
#include "document/elements/element_slots.h"
#include "document/geometry.h"
#include "document/stage/stage_view.h"
#include "document/stage/timer_service.h"
#include "document/timeline/frame_table.h"
#include "platform/ui/fake_ui_services.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panel_test {

inline constexpr int kGreen = 0x00FF00; // window form: 0x00BBGGRR

// One state of a draft section: left;top;width;height;a;b;c with the 4th..7th values of its kind.
struct StateText {
    int left = 0;
    int top = 0;
    int width = 10;
    int height = 10;
    int a = 0; // pen colour / text colour / transparency
    int b = 0; // brush colour / font size
    int c = 1; // pen width / visible characters
};

// The 28 properties of an element of `kind` named `name`, on `layer`, shown in first..last.
inline std::string Properties(const std::string& name, int kind, int layer, int first, int last) {
    const std::vector<std::string> values = {name,
                                             std::to_string(kind),
                                             "0",
                                             "0",
                                             "0",
                                             "0",
                                             "0",
                                             "0",
                                             std::to_string(layer),
                                             "0",
                                             std::to_string(first),
                                             std::to_string(last),
                                             "0",
                                             "0",
                                             "0",
                                             "200",
                                             "2",
                                             "0",
                                             "1",
                                             "",
                                             "0",
                                             "0",
                                             "",
                                             "0",
                                             "",
                                             "",
                                             "",
                                             ""};
    std::string text;
    for (const auto& v : values) {
        text += v + ";";
    }
    return text;
}

// A rectangle (kind 2) with one state per frame first..last.
inline std::string RectSection(int first, int last, const std::vector<StateText>& states, int layer = 0) {
    std::string text = Properties("r", KindRectangle, layer, first, last) + std::string(kDraftBlockSeparator);
    for (const StateText& s : states) {
        text += std::to_string(s.left) + ";" + std::to_string(s.top) + ";" + std::to_string(s.width) + ";" +
                std::to_string(s.height) + ";" + std::to_string(s.a) + ";" + std::to_string(s.b) + ";" +
                std::to_string(s.c) + ";0,0 |";
    }
    return text + "\\/1,0";
}

// A text (kind 15) shown in first..last, in the face `font` (GBK) 12 pixels in `style`.
inline std::string TextSection(int first, int last, int style, const std::string& shown,
                               const std::string& font = "Arial") {
    std::string text = Properties("t", KindText, 0, first, last) + std::string(kDraftBlockSeparator);
    for (int f = first; f <= last; ++f) {
        text += "5;5;60;20;255;12;0|";
    }
    return text + "\\/" + font + ",12,," + std::to_string(style) + ",255,5,5,60,20,0,0\\/" + shown;
}

struct PanelFixture {
    explicit PanelFixture(const std::vector<std::string>& sections = {}, int frames = 5) {
        state.DrawTimer = &timer;
        state.TimelineCellWidth = 10;
        state.TimelineCellHeight = 20;
        SetUpTimeline(state, 956);
        state.FrameRate = 100;
        std::string text = "v1000180,250,518,422,20,10,100,80," + std::to_string(kGreen) + ",0,0,0,0,0|1," +
                           std::to_string(frames) + ",10" + std::string(kDraftBlockSeparator) +
                           std::string(kDraftSectionSeparator);
        for (const auto& s : sections) {
            text += s + std::string(kDraftSectionSeparator);
        }
        DraftReadResult read = ReadDraftText(text);
        EXPECT_TRUE(read.Ok()) << read.Detail;
        ApplyDraftDocument(state, std::move(read.Document), nullptr);
        state.HandlePen.CreatePen1(MakeArgb(0xC56A31), 1.0f, UnitPixel);
        state.FramePen.CreatePen1(MakeArgb(0x0000FF), 1.0f, UnitPixel);
        view.RecreateBackBuffer(140, 100);
    }

    // A picture element of a solid colour (0xRRGGBB) placed at (left, top) in the current frame.
    int AddPicture(QRgb rgb, int left, int top, int width, int height, int transparentColour = -1) {
        CreateElementOptions options;
        options.left = left;
        options.top = top;
        options.transparentColour = transparentColour;
        CreateElement(state, {SolidPngBytes(QColor(rgb), width, height)}, options);
        return static_cast<int>(state.ElementList.size());
    }

    void Select(std::vector<int> elements) { state.SelectionList = std::move(elements); }

    ManualTimerService timer;
    DesignerState state;
    StageView view{state};
    platform::FakeUiServices ui;
};

} // namespace panel_test
