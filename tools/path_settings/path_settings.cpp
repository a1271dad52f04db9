/*
 * Lists the live path elements as "name id" items and, for a chosen item, copies that path
 * element's points into a target element's motion path. Items are matched back to elements by the
 * number after the first blank, and the first live path element with that id wins.
 * ApplyPathSettings writes the start point first and then the points. The points are either stage
 * positions or shifted so the target's centre sits on the first point, with the target moved
 * there. Last it writes the length walked from the start point.
 */
#include "tools/path_settings/path_settings.h"

#include "document/geometry.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The id an item names: the number after its first blank.
int ItemId(const QString& item) {
    // The item is converted to GBK first because ParsePathText counts bytes. With an empty end
    // marker it takes everything after the first blank, so "Path 7" gives 7.
    return platform::IniTextToInt(ParsePathText(platform::QStringToGbk(item), " "));
}

// The first live path element carrying the item's id, or 0.
int PathElementOf(const DesignerState& state, const QString& item) {
    const int id = ItemId(item);
    // Elements are numbered from 1. Scanning upward means the lowest-numbered match wins when ids
    // repeat.
    for (int n = 1; n <= static_cast<int>(state.ElementList.size()); ++n) {
        const ElementRecord& e = state.Element(n);
        if (e.IsLive() && e.Kind == KindPath && e.Id == id) {
            return n;
        }
    }
    return 0;
}

} // namespace

std::string ParsePathText(std::string_view text, std::string_view start, std::string_view end) {
    size_t from = 0;
    if (!start.empty()) {
        const size_t at = text.find(start);
        if (at == std::string_view::npos) {
            return {};
        }
        from = at + start.size();
    }
    size_t to = text.size();
    if (!end.empty()) {
        // The end is searched for only after the start. For "a[b]c" with "[" and "]", from is 2
        // and to is 3, so the result is "b".
        to = text.find(end, from);
        if (to == std::string_view::npos) {
            return {};
        }
    }
    return std::string(text.substr(from, to - from));
}

QStringList PathListItems(const DesignerState& state) {
    QStringList items;
    for (int n = 1; n <= static_cast<int>(state.ElementList.size()); ++n) {
        const ElementRecord& e = state.Element(n);
        if (e.IsLive() && e.Kind == KindPath) {
            items.push_back(platform::GbkToQString(e.Name) + QLatin1Char(' ') + QString::number(e.Id));
        }
    }
    return items;
}

int PathPointCount(const DesignerState& state, const QString& item) {
    const int n = PathElementOf(state, item);
    return n == 0 ? 0 : static_cast<int>(state.Element(n).PathPoints.size());
}

bool ApplyPathSettings(DesignerState& state, int target, const QString& item, const QString& startText,
                       bool absolute) {
    if (!state.HasElement(target) || !state.Element(target).IsLive()) {
        return false;
    }
    ElementRecord& e = state.Element(target);
    // The start point is the target's before the path is looked for.
    e.MotionPathStart = std::max(platform::IniTextToInt(startText.toStdString()), 1);
    const int source = PathElementOf(state, item);
    if (source == 0) {
        return false;
    }
    const ElementRecord& path = state.Element(source);
    const PointList points = path.PathPoints; // the target may be the path itself
    const double lx = path.States.front().Left;
    const double ly = path.States.front().Top;
    const int n = static_cast<int>(points.size());
    e.MotionPath.assign(points.size(), GpPointF{0.0f, 0.0f});
    double ox = 0.0;
    double oy = 0.0;
    if (!absolute && n > 0) {
        // Where the target's top-left corner goes so that its centre lies on the first point.
        ox = lx + points.front().X - e.CentreX;
        oy = ly + points.front().Y - e.CentreY;
    }
    for (int i = 0; i < n; ++i) {
        const GpPointF& p = points[static_cast<size_t>(i)];
        e.MotionPath[static_cast<size_t>(i)] = {static_cast<float>(lx + p.X - ox),
                                                static_cast<float>(ly + p.Y - oy)};
    }
    e.MotionPathRelative = absolute ? 0 : 1;
    if (!absolute && n > 0) {
        e.States.front().Left = TruncToInt(ox);
        e.States.front().Top = TruncToInt(oy);
    }
    // Summed in 64 bits and capped at INT_MAX, so a long path cannot overflow the stored int.
    int64_t length = 0;
    // Segments begin at point MotionPathStart - 1. A start of 1 measures the whole path, and a
    // start at or past n measures nothing. Coordinates are truncated before each distance.
    for (int i = e.MotionPathStart; i <= n - 1; ++i) {
        const GpPointF& a = e.MotionPath[static_cast<size_t>(i - 1)];
        const GpPointF& b = e.MotionPath[static_cast<size_t>(i)];
        length += Distance(TruncToInt(a.X), TruncToInt(a.Y), TruncToInt(b.X), TruncToInt(b.Y));
    }
    e.MotionPathLength = static_cast<int>(std::min<int64_t>(length, INT_MAX));
    e.MotionPathPointCount = n;
    return true;
}
