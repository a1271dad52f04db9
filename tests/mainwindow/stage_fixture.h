#pragma once
// The render fixture's document (a 100 x 80 canvas at (20, 10) in a 140 x 100 stage) with a
// stage editor over it. The gestures take stage coordinates and hand the editor board pixels,
// as the board does.

#include "document/render_test_fixture.h"
#include "document/stage/drawing_switch.h"
#include "mainwindow/stage/drawing_tools.h"
#include "mainwindow/stage/stage_editor.h"

#include <QRect>
#include <QSize>

#include <string>
#include <vector>

struct FakeStageHost : StageHost {
    void SetStagePointer(int code) override { pointers.push_back(code); }
    bool ExtendToLastFrame() const override { return extend; }
    bool PropertyBoxVisible() const override { return boxVisible; }
    void HidePropertyBox() override {
        boxVisible = false;
        ++hides;
    }
    void RefreshPropertyPanel() override {
        boxVisible = true;
        ++refreshes;
    }
    bool AutoTraceChecked() const override { return autoTrace; }
    bool TraceColourChecked() const override { return traceColour; }
    void ShowMessage(const QString& text) override { messages.push_back(text); }

    std::vector<int> pointers;
    std::vector<QString> messages;
    bool extend = false;
    bool boxVisible = false;
    bool autoTrace = false;
    bool traceColour = false;
    int hides = 0;
    int refreshes = 0;
};

// A host with the in-place text box and the stage size boxes.
struct TextHost : FakeStageHost {
    bool TextBoxVisible() const override { return shown; }
    void HideTextBox() override { shown = false; }
    void OpenTextBox(int x, int y, int width, int height) override {
        shown = true;
        box = QRect(x, y, width, height);
    }
    std::string TextBoxText() const override { return text; }
    void ClearTextBox() override { text.clear(); }
    void ShowCanvasSize(int width, int height) override { canvas = QSize(width, height); }
    bool shown = false;
    QRect box;
    std::string text;
    QSize canvas;
};

struct StageFixture : RenderFixture {
    StageFixture() {
        DrawingOn(state);
        InitialiseDrawStyle(state);
        state.DrawTimerInterval = 50;
    }

    int BoardX(int x) const { return x + state.CanvasSettings.OriginX; }
    int BoardY(int y) const { return y + state.CanvasSettings.OriginY; }

    void Tool(int tool) { ChooseTool(state, edit, host, tool); }
    void Down(int x, int y, int keys = 0) { StageMouseDown(state, edit, host, BoardX(x), BoardY(y), keys); }
    void Move(int x, int y, int keys = 0) { StageMouseMove(state, edit, host, BoardX(x), BoardY(y), keys); }
    void Up(int x, int y, int keys = 0) { StageMouseUp(state, edit, host, BoardX(x), BoardY(y), keys); }
    void Click(int x, int y, int keys = 0) {
        Down(x, y, keys);
        Up(x, y, keys);
    }
    // Press at the first point, move through the others, release at the last.
    void Drag(const std::vector<POINT>& points, int keys = 0) {
        Down(points.front().x, points.front().y, keys);
        for (size_t i = 1; i < points.size(); ++i) {
            Move(points[i].x, points[i].y, keys);
        }
        Up(points.back().x, points.back().y, keys);
    }
    // The live elements, in number order.
    std::vector<int> Live() const {
        std::vector<int> live;
        for (int n = 1; n <= static_cast<int>(state.ElementList.size()); ++n) {
            if (state.IsLiveElement(n)) {
                live.push_back(n);
            }
        }
        return live;
    }

    StageEditState edit;
    FakeStageHost host;
};
