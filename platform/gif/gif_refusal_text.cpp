/*
 * Turns a decode plan's refusal into a message for the user, naming the file (`what`) with its
 * declared screen size and setting the plan's figure against its limit. It also tells which
 * refusals come from a limit rather than from the file itself.
 */
#include "platform/gif/gif_refusal_text.h"

namespace platform {

std::string GifRefusalText(const GifDecodePlan& plan, const std::string& what) {
    // Every message starts with the name and the screen, so a 640 by 480 screen gives
    // what（640×480）.
    const std::string screen =
        what + "（" + std::to_string(plan.screenWidth) + "×" + std::to_string(plan.screenHeight) + "）";
    const std::string figure = std::to_string(plan.figure);
    const std::string limit = std::to_string(plan.limit);
    switch (plan.refusal) {
    case GifRefusal::kEmptyScreen:
        return screen + "的画面没有一个像素。";
    case GifRefusal::kScreenTooLarge:
        return screen + "的画面有 " + figure + " 像素，超过了上限 " + limit + " 像素。";
    case GifRefusal::kScreenBeyondData:
        // A larger screen is taken when its frames' data could fill it: say how far it could.
        return screen + "的画面有 " + figure + " 像素，超过了上限 " + limit +
               " 像素；更大的画面须能由其图像数据填满，而它的数据最多能填满 " +
               std::to_string(plan.fillablePixels) + " 像素。";
    case GifRefusal::kTooManyFrames:
        return screen + "有 " + figure + " 帧，超过了上限 " + limit + " 帧。";
    case GifRefusal::kTooManyPixels:
        return screen + "的各帧共有 " + figure + " 像素，超过了上限 " + limit + " 像素。";
    case GifRefusal::kNoWholeFrame:
        return screen + "的第一帧的图像数据不够填满这一帧，没有一帧完整的画面。";
    case GifRefusal::kNoFrame:
        // Here figure counts the frames, and none, one or several are each worded apart.
        if (plan.figure == 0)
            return screen + "中没有一帧图像。";
        if (plan.figure == 1)
            return screen + "中唯一的一帧没有一个像素。";
        return screen + "中的 " + figure + " 帧都没有一个像素。";
    case GifRefusal::kNoColourTable:
        // Here figure is the number of the frame that lacks a colour table.
        return screen + "的第 " + figure + " 帧没有颜色表：文件没有全局颜色表，这一帧也没有自己的颜色表。";
    // These give the empty string: kNone is no refusal, and kNotGif has no text here.
    case GifRefusal::kNone:
    case GifRefusal::kNotGif:
        break;
    }
    return {};
}

// True only for the four refusals that set a figure against a limit.
bool GifRefusedForALimit(const GifDecodePlan& plan) {
    switch (plan.refusal) {
    case GifRefusal::kScreenTooLarge:
    case GifRefusal::kScreenBeyondData:
    case GifRefusal::kTooManyFrames:
    case GifRefusal::kTooManyPixels:
        return true;
    case GifRefusal::kNone:
    case GifRefusal::kNotGif:
    case GifRefusal::kEmptyScreen:
    case GifRefusal::kNoWholeFrame:
    case GifRefusal::kNoFrame:
    case GifRefusal::kNoColourTable:
        break;
    }
    return false;
}

} // namespace platform
