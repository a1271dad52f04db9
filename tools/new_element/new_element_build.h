#pragma once
// What "确定" of the new-element window makes of its list: one animation segment holding every
// picture, or one picture element per row on consecutive frames of the timeline, each sized,
// keyed and faded as the window's settings say.

#include "document/designer_state.h"
#include "platform/progress/work_progress.h"
#include "tools/new_element/new_element_list.h"

#include <QString>

#include <cstdint>
#include <stop_token>
#include <vector>

// The scaling radio buttons ("缩放方式").
enum class NewElementScaling {
    Unset,        // none checked: own size
    Keep,         // 不缩放
    Proportional, // 比例缩放: fitted to the stage, aspect kept
    Stretch,      // 缩放: the stage size
    FixedWidth,   // 指定宽度: the given width, aspect kept
};

struct NewElementSettings {
    QString TransparentColour = QStringLiteral("无"); // "无", "左上角色" or a colour number
    QString Transparency = QStringLiteral("100");     // opacity in percent
    bool AsSegment = false;                           // 为动态元素
    NewElementScaling Scaling = NewElementScaling::Unset;
    QString FixedWidth;
    QString Left;
    QString Top;
    bool ExtendToLastFrame = false; // the main window's 至末帧 box: a segment reaches the last frame
};

inline constexpr const char* kNoPicturesMessage = "没有添加图片";
inline constexpr const char* kTooFewFramesMessage = "最少添加2帧才能生成动画元素";
// The start of the message for rows the decoding memory limit does not hold together, or that are
// no picture; the refusal of the first such row follows on the next line.
inline constexpr const char* kRowsRefusedMessage = "无法添加图片：\n";

// The displayed size of a picture of own size (w, h) on a stage of (stageWidth, stageHeight).
void NewElementSize(const NewElementSettings& settings, int w, int h, int stageWidth, int stageHeight,
                    int& width, int& height);

// The transparent colour (0x00BBGGRR, -1 none) a row's picture gets: none, its top-left pixel, or
// the number the colour picker wrote.
int NewElementTransparentColour(const QString& choice, const NewElementRow& row);

// The number of timeline frames a picture of `delay` ms spends: whole frames of `frameDuration`,
// at least one (also for a frame duration of 0).
int NewElementFrameSpan(int delay, int frameDuration);

// Every row's picture through the picture door: measured once, all charged together to
// `memoryLimit` before any is decoded, then decoded, one bitmap per row (an empty picture, as a
// picture group may end with, costs nothing and gives an empty bitmap). On a refusal `refusal`
// names the first row refused and why (kRowsRefusedMessage first) and no bitmap is given. A stop
// asked of `stop` ends the decoding between rows and inside one: no bitmap and no refusal.
std::vector<GdiplusBitmap> TakeNewElementRows(const NewElementList& list, std::uint64_t memoryLimit,
                                              QString& refusal, const std::stop_token& stop = {});

// Builds the elements once their pictures were charged together to the decoding memory limit
// ([设定] 解码内存上限 of state.IniPath) and decoded; the elements keep them as they were decoded.
// Returns the message to show instead (the list then stays as it is, and nothing was made), or an
// empty text when the elements were made.
// The rows' pictures move into the elements once they are made (the window then closes). With a
// `progress`, the pictures are decoded aside, reporting to it: 取消 makes nothing and leaves the
// list as it was (Cancelled then true).
QString BuildNewElement(DesignerState& state, NewElementList& list, const NewElementSettings& settings,
                        const platform::WorkProgress& progress = {}, bool* cancelled = nullptr);
// The same leaving `list` as it is (its pictures copied into the elements).
QString BuildNewElement(DesignerState& state, const NewElementList& list, const NewElementSettings& settings);
