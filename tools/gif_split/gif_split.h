#pragma once
// The GIF split window's work without its widgets: every frame of a GIF animation, composed as
// it is shown, becomes document content with its own delay.

#include "document/designer_state.h"
#include "document/pictures/gif_import.h"
#include "platform/progress/work_progress.h"

#include <QString>

#include <string>
#include <string_view>

inline constexpr const char* kGifSplitOpenFirst = "请先打开要分解的GIF动画";
inline constexpr const char* kGifSplitDone = "分解完毕！";
inline constexpr const char* kGifSplitFailed = "分解GIF动画失败！请确定你提供的图片是否正确。";

// Makes one animation segment (asSegment) or one picture element per frame from the GIF's
// bytes, at (0, 0) in the GIF's size, each frame with its delay in ms. The transparent colour is
// the one of the GIF's own transparent index; a GIF without one keeps every colour. Anything but
// Ready leaves the document unchanged: bytes that are no readable GIF or lack what a frame needs,
// frames that would not fit the memory budget ([设定] 解码内存上限) or pass a limit of the reader,
// or a split the user cancelled through `progress`. `why` receives the reason for the user
// (UTF-8), or nothing for bytes that are no GIF at all (the window's own words say that).
GifImportOutcome SplitGifIntoElements(DesignerState& state, std::string_view gifBytes, bool asSegment,
                                      const platform::WorkProgress& progress = {},
                                      std::string* why = nullptr);

// The keeping of a split prepared before (PrepareGifImport with the settings' budget, which may
// run aside): the elements when it is Ready, else `why` as above; its outcome.
GifImportOutcome KeepGifSplit(DesignerState& state, GifImportResult&& gif, bool asSegment,
                              std::string* why = nullptr);
