// The player's style draws the controller's tool-bar icons itself; every other icon is the
// application style's.
#include "player/player_style.h"

#include <QImage>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Converting to ARGB32 gives pixel() an alpha channel to read, whatever format the pixmap comes
// back in.
QImage Drawn(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A point counts as ink only when it is nearly opaque, with alpha above 200 of 255.
bool Ink(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) > 200;
}

// Clear asks for alpha of exactly zero, so any faint stroke at a point outside the shape fails the
// case.
bool Clear(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) == 0;
}

} // namespace

TEST(PlayerStyle, DrawsEachToolBarSymbolWhereItsShapeIs) {
    PlayerStyle style;
    struct Case {
        QStyle::StandardPixmap symbol;
        std::vector<std::pair<int, int>> ink;   // points inside the shape
        std::vector<std::pair<int, int>> clear; // points outside it
    };
    // Each symbol lists points that must be inked and points that must stay transparent, all on
    // the 16 x 16 grid.
    const std::vector<Case> cases = {
        {QStyle::SP_MediaPlay, {{6, 8}, {10, 8}}, {{13, 3}, {2, 8}}},
        {QStyle::SP_MediaPause, {{5, 8}, {10, 8}}, {{8, 8}, {14, 8}}},
        {QStyle::SP_MediaStop, {{5, 5}, {10, 10}}, {{2, 2}, {14, 14}}},
        {QStyle::SP_MediaSeekBackward, {{6, 8}, {13, 8}}, {{1, 3}, {8, 3}}},
        {QStyle::SP_MediaSeekForward, {{2, 8}, {9, 8}}, {{14, 3}, {7, 3}}},
        {QStyle::SP_ToolBarHorizontalExtensionButton, {{6, 6}, {11, 6}}, {{2, 8}, {15, 15}}},
        {QStyle::SP_ToolBarVerticalExtensionButton, {{9, 6}, {9, 11}}, {{8, 2}, {15, 15}}},
    };
    std::vector<QImage> drawn;
    for (const Case& c : cases) {
        // Tags every failure with the symbol's enum value, so the report tells which icon was
        // wrong.
        SCOPED_TRACE(static_cast<int>(c.symbol));
        const QImage image = Drawn(style.standardIcon(c.symbol));
        ASSERT_EQ(image.size(), QSize(16, 16));
        for (const auto& [x, y] : c.ink) {
            EXPECT_TRUE(Ink(image, x, y)) << x << "," << y;
        }
        for (const auto& [x, y] : c.clear) {
            EXPECT_TRUE(Clear(image, x, y)) << x << "," << y;
        }
        drawn.push_back(image);
    }
    // Compares every pair of drawn icons, so two symbols that come out as the same picture fail
    // even when each passes its own points.
    for (size_t a = 0; a < drawn.size(); ++a) {
        for (size_t b = a + 1; b < drawn.size(); ++b) {
            EXPECT_NE(drawn[a], drawn[b]) << a << " and " << b;
        }
    }
}

TEST(PlayerStyle, LeavesOtherIconsToTheApplicationStyle) {
    PlayerStyle style;
    // Only non-null is checked: these icons come from elsewhere, and their look is not the player
    // style's to test.
    EXPECT_FALSE(style.standardIcon(QStyle::SP_MessageBoxWarning).isNull());
    EXPECT_FALSE(style.standardIcon(QStyle::SP_DialogOkButton).isNull());
}
