/*
 * Integer geometry helpers: distances, compass bearings and points on a circle, all passed through
 * TruncToInt so NaN or out-of-range results become bounded ints. LineAngle and PointInDirection
 * share one compass convention, so a point is turned about a centre by taking its bearing, adding
 * an angle, then stepping out the same distance. ArrowHeadCorners builds on ArcSin and ArcCos to
 * place the barbs.
 */
#include "document/geometry.h"

#include <cmath>
#include <limits>

std::uint32_t MakeArgb(int colour, std::optional<int> alpha) {
    // 0x00BBGGRR is reordered to 0xAARRGGBB: colour 0x0000FF with no alpha gives 0xFFFF0000.
    const std::uint32_t a = alpha ? static_cast<std::uint32_t>(*alpha) & 0xFFu : 0xFFu;
    const auto c = static_cast<std::uint32_t>(colour);
    const std::uint32_t red = c & 0xFFu;
    const std::uint32_t green = (c >> 8) & 0xFFu;
    const std::uint32_t blue = (c >> 16) & 0xFFu;
    return a << 24 | red << 16 | green << 8 | blue;
}

double ArcSin(double x) {
    // The end points return kPi/2 written out, so a value a rounding error past 1 never reaches
    // the square root of a negative.
    if (std::fabs(x + 1.0) <= kTolerance || x < -1.0) {
        return -1.57079632675;
    }
    if (std::fabs(x - 1.0) <= kTolerance || x > 1.0) {
        return 1.57079632675;
    }
    // asin x = atan(x / sqrt(1 - x²)); x 0.5 gives atan(0.5774) ≈ 0.5236.
    return std::atan(x / std::sqrt(1.0 - x * x));
}

double ArcCos(double x) {
    if (std::fabs(x + 1.0) <= kTolerance || x < -1.0) {
        return 3.1415926535;
    }
    if (std::fabs(x - 1.0) <= kTolerance || x > 1.0) {
        return 0.0;
    }
    // acos x = pi/2 - asin x, with pi/2 taken as 2·atan(1).
    return std::atan(-x / std::sqrt(1.0 - x * x)) + 2.0 * std::atan(1.0);
}

int TruncToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

int Distance(int x1, int y1, int x2, int y2) {
    const double dx = std::fabs(static_cast<double>(x2) - x1);
    const double dy = std::fabs(static_cast<double>(y2) - y1);
    return TruncToInt(std::sqrt(dx * dx + dy * dy));
}

POINT PointAlongLine(int x1, int y1, int x2, int y2, int distance) {
    const float b = static_cast<float>(static_cast<double>(x2) - x1);
    const float a = static_cast<float>(static_cast<double>(y2) - y1);
    const float length = std::sqrt(a * a + b * b);
    // Equal points give length 0, which would divide by zero below.
    if (!(length > 0.0f)) {
        return POINT{x1, y1};
    }
    const float d = static_cast<float>(distance);
    const float ex = b / length * d;
    const float ey = a / length * d;
    return POINT{TruncToInt(x1 + static_cast<double>(ex)), TruncToInt(y1 + static_cast<double>(ey))};
}

POINT PointInDirection(int cx, int cy, int radius, float angle) {
    const double a = angle;
    // The four axis bearings are exact, so a right angle lands on whole pixels; 0 and 360 both
    // point up.
    if (std::fabs(a - 90.0) <= kTolerance) {
        return POINT{TruncToInt(static_cast<double>(cx) + radius), cy};
    }
    if (std::fabs(a - 180.0) <= kTolerance) {
        return POINT{cx, TruncToInt(static_cast<double>(cy) + radius)};
    }
    if (std::fabs(a - 270.0) <= kTolerance) {
        return POINT{TruncToInt(static_cast<double>(cx) - radius), cy};
    }
    if (std::fabs(a - 360.0) <= kTolerance || std::fabs(a) <= kTolerance) {
        return POINT{cx, TruncToInt(static_cast<double>(cy) - radius)};
    }
    // Compass to maths angle is 90 - a; y is subtracted because screen y grows downwards.
    const float t = static_cast<float>((90.0 - a) * kPi / 180.0);
    return POINT{TruncToInt(cx + radius * std::cos(static_cast<double>(t))),
                 TruncToInt(cy - radius * std::sin(static_cast<double>(t)))};
}

float LineAngle(int x1, int y1, int x2, int y2) {
    const long long dx = static_cast<long long>(x2) - x1;
    // y is flipped so up is positive, as on the compass.
    const long long dy = static_cast<long long>(y1) - y2;
    double a = 0.0;
    if (dy == 0) {
        a = dx > 0 ? 90.0 : (dx < 0 ? -90.0 : 0.0);
    } else {
        a = std::atan(static_cast<double>(dx) / static_cast<double>(dy)) * 180.0 / kPi;
    }
    // atan gives -90..90: the north-east quarter is used as is, the southern half adds 180 and the
    // north-west adds 360; (0,0) to (-1,-1) gives atan(-1) = -45, plus 360 = 315.
    if (dx >= 0 && dy >= 0) {
        return static_cast<float>(a);
    }
    if (dx >= 0 || dy < 0) {
        return static_cast<float>(a + 180.0);
    }
    return static_cast<float>(a + 360.0);
}

std::array<POINT, 3> ArrowHeadCorners(int x, int y, int dx, int dy) {
    const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    double c = 0.0;
    double s = 0.0;
    if (length > kTolerance) {
        // (c, s) is the unit vector pointing from the tip back along the shaft; a zero shaft
        // leaves it (0, 0).
        c = -dx / length;
        s = -dy / length;
    }
    const double h = static_cast<float>(kPi / 6.0);
    double s1 = 0.0;
    double s2 = 0.0;
    double c1 = 0.0;
    double c2 = 0.0;
    // ArcSin returns [-90, 90] and ArcCos [0, 180] degrees, so the other component's sign decides
    // whether adding or subtracting h turns each barb to the same side.
    if (c >= -kTolerance) {
        s1 = std::sin(ArcSin(s) - h);
        s2 = std::sin(ArcSin(s) + h);
    } else {
        s1 = std::sin(ArcSin(s) + h);
        s2 = std::sin(ArcSin(s) - h);
    }
    if (s >= -kTolerance) {
        c1 = std::cos(ArcCos(c) - h);
        c2 = std::cos(ArcCos(c) + h);
    } else {
        c1 = std::cos(ArcCos(c) + h);
        c2 = std::cos(ArcCos(c) - h);
    }
    const POINT tip{TruncToInt(static_cast<double>(x) + dx), TruncToInt(static_cast<double>(y) + dy)};
    // The barbs stay within the int range, as the tip does.
    const auto barb = [](int at, double v) {
        // Each barb sits round(10·v) pixels from the tip.
        return TruncToInt(static_cast<double>(at) + std::round(10.0 * v));
    };
    return {tip, POINT{barb(tip.x, c1), barb(tip.y, s1)}, POINT{barb(tip.x, c2), barb(tip.y, s2)}};
}
