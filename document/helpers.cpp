/*
 * Utilities shared by several windows. ComputeSelectionBounds reads each selected element's state
 * for the current frame and unites their rectangles. FileTitleFromPath splits paths with
 * FindLastOf, which steps over two-byte GBK characters so a trailing byte is never taken for a
 * separator or dot. WaitMilliseconds converts a unit to milliseconds and runs a nested event loop
 * until a single-shot timer ends it.
 */
#include "document/helpers.h"

#include "platform/text/gbk.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

void ComputeSelectionBounds(DesignerState& state) {
    bool first = true;
    RECT bounds{0, 0, 0, 0};
    for (const int e : state.SelectionList) {
        if (!state.IsLiveElement(e)) {
            continue;
        }
        const FrameState* s = state.Element(e).StateForFrame(state.CurrentFrame);
        if (s == nullptr) {
            continue;
        }
        const RECT r{s->Left, s->Top, s->Left + s->Width, s->Top + s->Height};
        // The first usable rectangle seeds the bounds; later ones only widen them.
        if (first) {
            bounds = r;
            first = false;
            continue;
        }
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    if (!first) {
        state.SelectionBounds = bounds;
    }
}

namespace {

// Position of the last byte of `chars` in `text`, scanning whole GBK characters: a "\" may be
// the second byte of a two-byte character.
size_t FindLastOf(std::string_view text, std::string_view chars) {
    size_t found = std::string_view::npos;
    for (size_t i = 0; i < text.size();) {
        // A lead byte skips its trailing byte too, so that byte is never tested.
        if (platform::IsGbkLeadByteAt(text, i)) {
            i += 2;
            continue;
        }
        if (chars.find(text[i]) != std::string_view::npos) {
            found = i;
        }
        ++i;
    }
    return found;
}

} // namespace

std::string FileTitleFromPath(std::string_view path, std::string& fileName, std::string& folder,
                              std::string* extension) {
    const size_t separator = FindLastOf(path, "\\/");
    // With no separator the folder is empty and the whole path is the file name.
    const size_t separatorEnd = separator == std::string_view::npos ? 0 : separator + 1;
    folder = std::string(path.substr(0, separatorEnd));
    fileName = std::string(path.substr(separatorEnd));
    const size_t dot = FindLastOf(fileName, ".");
    if (dot == std::string::npos) {
        if (extension != nullptr) {
            *extension = fileName;
        }
        return {};
    }
    // "a.tar.gz" gives extension "gz" and title "a.tar".
    if (extension != nullptr) {
        *extension = fileName.substr(dot + 1);
    }
    return fileName.substr(0, dot);
}

void SplitRgb(int colour, int& red, int& green, int& blue) {
    const auto c = static_cast<unsigned>(colour);
    red = static_cast<int>(c & 0xFFu);
    green = static_cast<int>((c & 0xFF00u) / 256u);
    blue = static_cast<int>((c & 0xFF0000u) / 65536u);
}

int ColorDistance(int colour1, int colour2) {
    if (colour1 == colour2) {
        return 0;
    }
    int r1 = 0;
    int g1 = 0;
    int b1 = 0;
    int r2 = 0;
    int g2 = 0;
    int b2 = 0;
    SplitRgb(colour1, r1, g1, b1);
    SplitRgb(colour2, r2, g2, b2);
    const double dr = r1 - r2;
    const double dg = g1 - g2;
    const double db = b1 - b2;
    // Truncated through float: black to white is sqrt(3·255²) ≈ 441.67, giving 441.
    return static_cast<int>(static_cast<float>(std::sqrt(dr * dr + dg * dg + db * db)));
}

void FitKeepAspect(int width, int height, int boxWidth, int boxHeight, int& fittedWidth, int& fittedHeight) {
    if (width == boxWidth && height == boxHeight) {
        fittedWidth = width;
        fittedHeight = height;
        return;
    }
    // Both ratios divide by a height; without area there is no shape to keep.
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) {
        fittedWidth = 0;
        fittedHeight = 0;
        return;
    }
    const double r = static_cast<double>(width) / height;
    const double R = static_cast<double>(boxWidth) / boxHeight;
    // Wider than the box: the width fills it and the height follows, so 200x100 into 100x100 gives
    // 100x50; otherwise the height fills it.
    if (r - R > 1e-7) {
        fittedWidth = boxWidth;
        fittedHeight = static_cast<int>(boxWidth / r);
    } else {
        fittedHeight = boxHeight;
        fittedWidth = static_cast<int>(boxHeight * r);
    }
}

void WaitMilliseconds(int amount, int unit) {
    double nanoseconds = 0.0;
    if (unit == 1) {
        nanoseconds = amount * 1000.0;
    } else {
        // A unit not in the switch is itself the number of milliseconds: unit 7 waits 7 ms per
        // amount.
        double ms = unit;
        switch (unit) {
        case 0:
            ms = 1;
            break;
        case 2:
            ms = 1000;
            break;
        case 3:
            ms = 60000;
            break;
        case 4:
            ms = 3600000;
            break;
        case 5:
            ms = 86400000;
            break;
        default:
            break;
        }
        nanoseconds = amount * ms * 1e6;
    }
    // A zero or negative amount returns at once.
    if (!(nanoseconds > 0.0)) {
        return;
    }
    // QTimer counts whole milliseconds within an int; round a partial one up.
    const double ms =
        std::min(std::ceil(nanoseconds / 1e6), static_cast<double>(std::numeric_limits<int>::max()));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(std::chrono::milliseconds(static_cast<long long>(ms)));
    // Runs until the timer quits it, so the caller resumes only after the wait while windows go on
    // repainting.
    loop.exec();
}
