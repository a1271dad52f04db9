#pragma once
// The pattern tool: each click stamps a random number of copies of the pattern picture around
// the click, each a picture element of its own with a random offset, transparency and width.

#include "document/designer_state.h"
#include "mainwindow/stage/stage_tool.h"
#include "platform/ui/dialog_services.h"

#include <functional>
#include <string>

// A random whole number from lo to hi, both included.
using PatternRandom = std::function<int(int lo, int hi)>;

// The generator the stage uses: seeded once, so draws made in one instant still differ.
PatternRandom DefaultPatternRandom();

// Most copies one click makes; a larger count typed in is taken as this many.
inline constexpr int kMaxPatternCopies = 1000;

// A signed offset: from min to max pixels, on a random side.
int PatternRandomOffset(int min, int max, const PatternRandom& random);

// What one click made: the copies asked for (at most kMaxPatternCopies) and those made.
struct PatternCopies {
    int Asked = 0;
    int Made = 0;
    // When fewer were made, how many of how many and why (UTF-8, for the user); else empty.
    std::string Shortfall;
};

// Stamps the copies for a click at stage point (x, y); nothing without a picture. Each copy
// decodes the picture: the copies are charged together to the decoding memory limit ([设定]
// 解码内存上限), and only as many as it holds are made. The tool tells the user of a shortfall
// once the button is released.
PatternCopies PatternStamp(DesignerState& state, int x, int y, const PatternRandom& random);

// Lets the user choose the pattern picture and stores its bytes and size, once the picture door
// has charged it to the decoding memory limit. False when nothing was taken: a file that cannot
// be read, is no picture, is damaged or too large gives "打开失败！" with the file and the reason.
bool LoadPatternPicture(DesignerState& state, platform::UiServices& ui);

// The transparent colour of the choice "无" (-1), "左上角色" (the stored picture's top-left
// pixel) or a number typed in.
int PatternTransparentColour(const PatternSettingsRecord& pattern, const QString& choice);

const StageTool& PatternTool();
