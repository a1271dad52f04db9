/*
 * Starts GDI+ and fills DesignerState with the stage's first working values: the white canvas
 * placed on the back buffers, the dashed frame pen, the handle pen, the drawing style and the text
 * in progress. The canvas gets its size before PlaceCanvasOnStage, so the placement uses the new
 * size.
 */
#include "mainwindow/stage/stage_start.h"

#include "document/elements/text_font.h"
#include "document/geometry.h"
#include "document/stage/stage_view.h"
#include "mainwindow/stage/drawing_tools.h"
#include "platform/text/gbk.h"

ULONG_PTR GdiplusStart(int version) {
    GdiplusStartupInput input;
    input.GdiplusVersion = static_cast<UINT>(version);
    ULONG_PTR token = 0;
    GdiplusStartup(&token, &input, nullptr);
    return token;
}

void InitialiseStageValues(DesignerState& state, int canvasWidth, int canvasHeight) {
    state.CurrentPointType = 1;
    // Three zero points as the path's starting contents.
    state.PathPoints.assign(3, GpPointF{0.0f, 0.0f});

    CanvasSettingsRecord& canvas = state.CanvasSettings;
    canvas.BackColour = 0xFFFFFF;
    canvas.BackArgb = static_cast<int>(MakeArgb(0xFFFFFF));
    canvas.Width = canvasWidth;
    canvas.Height = canvasHeight;
    PlaceCanvasOnStage(state);
    // The brush is built from BackColour set above, so both colour fields agree.
    canvas.BackBrush.CreateSolidFill(MakeArgb(canvas.BackColour));

    // The stage draws in pixels.
    constexpr int kUnitPixel = 2;
    state.FramePen.CreatePen1(MakeArgb(0x0000FF), 1.0f, kUnitPixel);
    state.FramePen.SetPenDashArray({3.0f, 1.0f});
    state.HandlePen.CreatePen1(MakeArgb(0xC56A31), 1.0f, kUnitPixel);
    InitialiseDrawStyle(state);

    TextInProgressRecord& text = state.TextInProgress;
    text.Brush.CreateSolidFill(MakeArgb(0));
    // The font name is kept in GBK; the font family and the 12-pixel font are built from it in
    // that order.
    text.FontName = platform::Utf8ToGbk("宋体");
    CreateTextFontFamily(text.FontFamily, text.FontName);
    text.Font.CreateFont(text.FontFamily, 12.0f, 0, kUnitPixel);
}
