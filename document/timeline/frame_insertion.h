#pragma once
// "插入帧(&C)" and "生成打字效果": inserting a frame at the current frame, and turning the selected
// text into one that is typed out character by character.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"

#include <string>
#include <string_view>
#include <vector>

// "插入帧(&C)": InsertFrame at CurrentFrame; "清选择插入位置" when there is no current frame.
void InsertFrameCommand(DesignerState& state, platform::UiServices& ui);

// Adds a frame at the end of the animation; elements starting at or after f start one frame
// later; elements running through f show their frame-f state twice. Released records are left
// alone.
void InsertFrame(DesignerState& state, int f);

// The characters of a GBK text, one entry each (one byte below 0x80, two bytes from a lead byte
// on; a lead byte at the very end stands alone).
std::vector<std::string> SplitCharacters(std::string_view text);

// "生成打字效果": asks for characters per second and writes the typing states of the selected
// text element: at most one more character a frame, the time count starting again at each,
// for at most the typing time in frames + 1 states. Typing faster than the frames therefore
// ends with part of the text; from the next state on the renderer shows all of it.
void MakeTypingEffect(DesignerState& state, platform::UiServices& ui);
