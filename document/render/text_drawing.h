#pragma once
// Drawing of texts (kind 15), with the frame's colour and size and the typing effect, and of
// control texts (kind 16), one character at each of its positions.

#include "document/element_record.h"

#include <string>

struct RenderPass;

void DrawTextElement(RenderPass& pass, ElementRecord& e, int stateIndex);

// The text a kind-15 element shows in state `stateIndex`: the typed part and "_" while the
// typing effect lasts, else the whole text. Empty when nothing is to be drawn.
std::string ShownText(const ElementRecord& e, int stateIndex);

// The UTF-16 text a control text draws: no more characters than it has positions.
std::u16string ControlTextCharacters(const std::string& gbkText, size_t positions);
