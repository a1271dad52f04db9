/*
 * Keeps each element listed in a layer of LayerTable and keeps its per-frame States matched to its
 * display range. PlaceInLayer stamps an element, lists it in a layer (growing the table through
 * EnsureLayer), records it in the undo list and applies the behaviour defaults. MoveElementToLayer
 * unlists an element from one layer and lists it in another. SetElementDisplayRange and
 * ExtendElementStates grow or shrink States by copying the end states, with ResizeStates used when
 * both ends change. LayerCount is raised to cover each layer written to.
 */
#include "document/elements/layers.h"

#include "document/timeline/frame_table.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <array>

namespace {

// Makes sure layer `layer` exists; returns true when it had to be made.
bool EnsureLayer(DesignerState& state, int layer) {
    // Layer L lives at index L, so layer 3 needs a table of 4; both callers pass a clamped layer,
    // so no negative value reaches here.
    const auto needed = static_cast<size_t>(layer) + 1;
    if (state.LayerTable.size() >= needed) {
        return false;
    }
    // New records are default-constructed, so the caller fills the new entry instead of appending
    // to it.
    state.LayerTable.resize(needed);
    return true;
}

// Sets the state count to `wanted`, dropping from the end or padding with copies of the last
// state: wanted 3 with {a} gives {a, a, a}, wanted 1 with {a, b, c} gives {a}.
void ResizeStates(ElementRecord& record, long long wanted) {
    // At least one state always stays, so a copy of the last can be made.
    wanted = std::max<long long>(wanted, 1);
    auto& states = record.States;
    if (states.empty()) {
        states.emplace_back();
    }
    while (static_cast<long long>(states.size()) > wanted) {
        states.pop_back();
    }
    if (static_cast<long long>(states.size()) < wanted) {
        // The last state is copied before resize, which may reallocate and leave a reference to
        // back() dangling.
        const FrameState last = states.back();
        states.resize(static_cast<size_t>(wanted), last);
    }
}

} // namespace

int ClampLayer(int layer) {
    // -5 becomes 0 and 12000 becomes kMaxLayerNumber.
    return std::clamp(layer, 0, kMaxLayerNumber);
}

namespace {

// `search`: look for n in the layer first. Only an element that may already be listed needs it;
// the search grows with the layer, so opening a document skips it.
void PlaceInLayer(DesignerState& state, int n, std::optional<int> layer, bool search) {
    if (!state.HasElement(n)) {
        return;
    }
    // Without a layer the top layer is used; with LayerCount 0 that is -1, which the clamp turns
    // into 0.
    const int L = ClampLayer(layer ? *layer : state.LayerCount - 1);
    ElementRecord& record = state.Element(n);
    // Id and Layer are set before the search below, so they change even when n is found already
    // listed and nothing else happens.
    record.Id = MakeElementId(state.ElementSerial, n);
    record.Layer = L;
    // A freshly made layer holds nothing else, so its list is just n and no search is needed.
    if (EnsureLayer(state, L)) {
        LayerRecord& entry = state.LayerTable[static_cast<size_t>(L)];
        entry.Elements.assign(1, n);
        entry.Count = 1;
        state.LayerCount = std::max(state.LayerCount, L + 1);
    } else {
        LayerRecord& entry = state.LayerTable[static_cast<size_t>(L)];
        // With search set, an element already in the layer gets no second entry, no undo record
        // and no defaults.
        if (search && std::find(entry.Elements.begin(), entry.Elements.end(), n) != entry.Elements.end()) {
            return;
        }
        entry.Elements.push_back(n);
        entry.Count = static_cast<int>(entry.Elements.size());
        state.LayerCount = std::max(state.LayerCount, L + 1);
    }
    state.UndoList.push_back(n);
    // At 1001 entries the oldest 500 go, leaving 501.
    if (state.UndoList.size() > kUndoLimit) {
        state.UndoList.erase(state.UndoList.begin(), state.UndoList.begin() + kUndoTrim);
    }
    // Runs on every placement that gets this far, so a placed element's behaviour fields are
    // reset.
    ApplyElementDefaults(state, n);
}

} // namespace

void AddElementToLayer(DesignerState& state, int n, std::optional<int> layer) {
    PlaceInLayer(state, n, layer, true);
}

void AddUnlistedElementToLayer(DesignerState& state, int n, int layer) {
    PlaceInLayer(state, n, layer, false);
}

void ApplyElementDefaults(DesignerState& state, int n) {
    if (!state.HasElement(n)) {
        return;
    }
    ElementRecord& record = state.Element(n);
    record.MoveCount = 1;
    record.MoveInterval = 200;
    record.MoveStep = 2;
    record.PlayCount = 1;
}

void MoveElementToLayer(DesignerState& state, int n, int from, int to) {
    if (from == to || !state.HasElement(n)) {
        return;
    }
    to = ClampLayer(to);
    // A `from` outside the table is skipped and the element is only added to `to`.
    if (from >= 0 && static_cast<size_t>(from) < state.LayerTable.size()) {
        LayerRecord& source = state.LayerTable[static_cast<size_t>(from)];
        // Only the first Count entries are searched, held to the list size, so a Count of 0 or
        // below finds nothing and nothing is removed.
        const auto limit = std::min(source.Elements.size(), static_cast<size_t>(std::max(source.Count, 0)));
        const auto end = source.Elements.begin() + static_cast<long>(limit);
        const auto found = std::find(source.Elements.begin(), end, n);
        if (found != end) {
            source.Elements.erase(found);
            source.Count -= 1;
        }
    }
    if (EnsureLayer(state, to)) {
        LayerRecord& target = state.LayerTable[static_cast<size_t>(to)];
        target.Elements.assign(1, n);
        target.Count = 1;
    } else {
        LayerRecord& target = state.LayerTable[static_cast<size_t>(to)];
        // An element listed twice in one layer would be drawn twice.
        if (std::find(target.Elements.begin(), target.Elements.end(), n) == target.Elements.end()) {
            target.Elements.push_back(n);
            target.Count = static_cast<int>(target.Elements.size());
        }
    }
    // Raised in both branches, since `to` may lie above the current top even when its entry
    // already exists.
    state.LayerCount = std::max(state.LayerCount, to + 1);
    // Layer records the clamped number: a move to 20000 stores kMaxLayerNumber.
    state.Element(n).Layer = to;
}

void SetElementDisplayRange(DesignerState& state, int n, int first, int last) {
    if (!state.HasElement(n)) {
        return;
    }
    ElementRecord& record = state.Element(n);
    auto& states = record.States;
    // One default state makes sure front() and back() below always have something to copy.
    if (states.empty()) {
        states.emplace_back();
    }
    // Both ends given: last below first is raised to first, and the count becomes last - first +
    // 1; first 5, last 3 gives frames 5..5 with one state.
    if (first >= 1 && last >= 1) {
        record.FirstFrame = first;
        record.LastFrame = std::max(first, last);
        ResizeStates(record, static_cast<long long>(record.LastFrame) - record.FirstFrame + 1);
        return;
    }
    if (first >= 1 && first != record.FirstFrame) {
        if (first > record.FirstFrame) {
            // Start moved later by k drops k leading states but never the last: FirstFrame 2 to 6
            // with 3 states drops 2, not 4.
            long long k = static_cast<long long>(first) - record.FirstFrame;
            k = std::min<long long>(k, static_cast<long long>(states.size()) - 1);
            states.erase(states.begin(), states.begin() + static_cast<long>(k));
        } else {
            // Start moved earlier by k repeats the first state k times: FirstFrame 5 to 2 prepends
            // 3 copies.
            const auto k = static_cast<size_t>(static_cast<long long>(record.FirstFrame) - first);
            // Copied first, as insert may reallocate under a reference.
            const FrameState front = states.front();
            states.insert(states.begin(), k, front);
        }
        record.FirstFrame = first;
        // A start moved past the end leaves one state: the element is then shown in that frame.
        if (record.LastFrame < record.FirstFrame) {
            record.LastFrame = record.FirstFrame;
        }
    }
    if (last >= 1 && last != record.LastFrame) {
        if (last > record.LastFrame) {
            // End moved later by k appends k copies of the last state.
            const auto k = static_cast<size_t>(static_cast<long long>(last) - record.LastFrame);
            const FrameState back = states.back();
            states.insert(states.end(), k, back);
        } else {
            // An end moved before the start stops at the start, and the trailing drop is capped to
            // keep one state.
            last = std::max(last, record.FirstFrame);
            long long k = static_cast<long long>(record.LastFrame) - last;
            k = std::min<long long>(k, static_cast<long long>(states.size()) - 1);
            states.erase(states.end() - static_cast<long>(k), states.end());
        }
        record.LastFrame = last;
    }
}

void ExtendElementStates(DesignerState& state, int n) {
    if (!state.HasElement(n)) {
        return;
    }
    ElementRecord& record = state.Element(n);
    // An element already ending at or past the last used frame is unchanged; LastFrame 4 with 10
    // used frames appends 6 copies of the last state.
    const int used = UsedFrameCount(state);
    const long long k = static_cast<long long>(used) - record.LastFrame;
    if (k <= 0) {
        return;
    }
    if (record.States.empty()) {
        record.States.emplace_back();
    }
    const FrameState last = record.States.back();
    record.States.insert(record.States.end(), static_cast<size_t>(k), last);
    record.LastFrame = used;
}

std::string ElementKindName(int kind) {
    static const std::array<const char*, 16> names = {
        "椭圆", "矩形", "直线",   "多边形", "路径",   "刷子",     "点",   "线条",
        "箭头", "曲线", "长曲线", "图片",   "动画段", "特效文本", "文本", "控制文本",
    };
    // Kinds count from 1, so kind 1 reads names[0]; 0, negatives and 17 or more give an empty
    // string.
    if (kind < 1 || kind > 16) {
        return {};
    }
    // The names are written as UTF-8 and converted to GBK on each call.
    return platform::Utf8ToGbk(names[static_cast<size_t>(kind) - 1]);
}
