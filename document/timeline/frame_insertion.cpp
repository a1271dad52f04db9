/*
 * Inserts a frame and builds a text element's typing states. InsertFrame appends a cell to the
 * frame table, shifts or extends each live element's range, then redraws the cells.
 * MakeTypingEffect checks the selection and the rate, splits the text into GBK characters, and
 * writes one state per frame with a growing byte count of visible text.
 */
#include "document/timeline/frame_insertion.h"

#include "document/timeline/frame_table.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <cmath>

void InsertFrameCommand(DesignerState& state, platform::UiServices& ui) {
    if (state.CurrentFrame > 0) {
        InsertFrame(state, state.CurrentFrame);
    } else {
        ui.MessageBox(QStringLiteral("清选择插入位置"), platform::MbIconInformation, QString());
    }
}

void InsertFrame(DesignerState& state, int f) {
    AppendFrameCell(state);
    for (ElementRecord& record : state.ElementList) {
        // A released record holds a single state whatever its old range says.
        if (record.NoHitTest == 1) {
            continue;
        }
        // Elements starting at or after f move whole; their states keep their indices relative to
        // FirstFrame.
        if (record.FirstFrame >= f) {
            record.FirstFrame += 1;
            record.LastFrame += 1;
        } else if (f <= record.LastFrame) {
            // k is f's one-based place in the states: FirstFrame 3 and f 5 give k 3, so index 2
            // (frame 5) is copied to index 3, and frames 5 and 6 show it.
            const long long k = static_cast<long long>(f) - record.FirstFrame + 1;
            if (k >= 1 && k <= static_cast<long long>(record.States.size())) {
                const FrameState copy = record.States[static_cast<size_t>(k) - 1];
                record.States.insert(record.States.begin() + static_cast<long>(k), copy);
                record.LastFrame += 1;
            }
        }
    }
    DrawFrameCells(state);
}

std::vector<std::string> SplitCharacters(std::string_view text) {
    std::vector<std::string> characters;
    size_t i = 0;
    while (i < text.size()) {
        // The same character rule as the renderer's, so that the counts agree with what it shows.
        const size_t length = platform::IsGbkLeadByteAt(text, i) ? 2 : 1;
        characters.emplace_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

void MakeTypingEffect(DesignerState& state, platform::UiServices& ui) {
    const int e = state.SelectionList.empty() ? 0 : state.SelectionList.front();
    if (e <= 0 || !state.HasElement(e)) {
        ui.MessageBox(QStringLiteral("请选择要设为打字效果的文本"), platform::MbOk, QString());
        return;
    }
    ElementRecord& record = state.Element(e);
    if (record.Kind != KindText) {
        ui.MessageBox(QStringLiteral("只有文本才能生成打字效果"), platform::MbOk, QString());
        return;
    }
    QString answer;
    if (!ui.InputBox(QStringLiteral("输入每秒打字数："), QString(), QString(), answer)) {
        return;
    }
    bool ok = false;
    const double rate = answer.trimmed().toDouble(&ok);
    // Non-numbers, infinities and rates below 1 (with a 1e-7 tolerance) are dropped silently,
    // which also keeps the division below from dividing by zero.
    if (!ok || !std::isfinite(rate) || rate - 1.0 < -1e-7) {
        return;
    }
    const std::vector<std::string> chars = SplitCharacters(record.Text.Text);
    const int n = static_cast<int>(chars.size());
    // A single character has nothing to type out, and an empty text neither; both leave the
    // element untouched.
    if (n <= 1) {
        return;
    }
    // The result is truncated: 3 per second gives 333 ms. With FrameRate 100 and 5 characters,
    // frames is 1665 / 100 = 16, so there are at most 17 states.
    const long long charTime = static_cast<long long>(1000.0 / rate);
    // The frame interval comes from the frame-rate list; a zero would divide and never advance
    // the count.
    const long long frameMs = std::max(state.FrameRate, 1);
    // At most one character a frame, so the states are bounded by the typing time in frames.
    const long long frames =
        static_cast<long long>(static_cast<double>(charTime) * n / static_cast<double>(frameMs));

    // prefix[c] is the byte length of the first c characters, so VisibleChars counts bytes rather
    // than characters.
    std::vector<int> prefix(static_cast<size_t>(n) + 1, 0);
    for (int c = 0; c < n; ++c) {
        prefix[static_cast<size_t>(c) + 1] =
            prefix[static_cast<size_t>(c)] + static_cast<int>(chars[static_cast<size_t>(c)].size());
    }
    int i = 0;
    int shown = 0;
    long long acc = 0;
    for (long long j = 1; j <= frames + 1; ++j) {
        i += 1;
        // Missing states copy the last existing one (or a default), so the element keeps its look
        // beyond its old end.
        if (static_cast<int>(record.States.size()) < i) {
            const FrameState last = record.States.empty() ? FrameState{} : record.States.back();
            record.States.push_back(last);
        }
        acc += frameMs;
        if (acc >= charTime) {
            // One character, and the count starts again: what is left over is not carried.
            shown += 1;
            acc = 0;
        }
        // The first state shows one character. With charTime 333 and frameMs 100, acc reaches 400
        // on the fourth frame and resets, so a character is added every fourth frame.
        shown = std::clamp(shown, 1, n);
        record.States[static_cast<size_t>(i) - 1].VisibleChars = prefix[static_cast<size_t>(shown)];
        if (shown == n) {
            break;
        }
    }
    record.Text.TypingEffect = 1;
    record.Text.TypingFrames = i;
    // The range only ever grows; a longer range keeps its later states.
    if (record.LastFrame < record.FirstFrame + i - 1) {
        record.LastFrame = record.FirstFrame + i - 1;
    }
    ui.MessageBox(QStringLiteral("生成完毕！"), platform::MbOk, QString());
}
