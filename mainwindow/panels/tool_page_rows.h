#pragma once
// Where the rows of the tool pane's page begin, top to bottom, so that the controls the window,
// the tool panel and the drawing tools build there lie one under the other.

inline constexpr int kToolRateRowTop = 96;     // 帧率 and 循环播放, under the four rows of tool boxes
inline constexpr int kToolLayerRowTop = 122;   // 层次 and 清除
inline constexpr int kToolStyleGroupTop = 148; // the group 绘画
// 显示到最后帧 follows the group 绘画, and the option groups 文本, 路径 and 图案 follow it, in
// one place, at this left edge.
inline constexpr int kToolOptionGroupLeft = 4;

// Inside the group 路径: the auto-trace rows under the long curve, point type and radius rows.
inline constexpr int kPathTraceRowTop = 116;
inline constexpr int kPathGroupHeight = 164;
