#include "platform/gif/gif_refusal_text.h"

namespace platform {

std::string GifRefusalText(const GifDecodePlan& plan, const std::string& what) {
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
    case GifRefusal::kTooManyComposed:
        return screen + "的 " + std::to_string(plan.frames) + " 帧合成后共有 " + figure +
               " 像素，超过了上限 " + limit + " 像素。";
    case GifRefusal::kNone:
    case GifRefusal::kNotGif:
    case GifRefusal::kNoWholeFrame:
    case GifRefusal::kNoFrame:
    case GifRefusal::kFrameOutsideScreen:
        break;
    }
    return {};
}

} // namespace platform
