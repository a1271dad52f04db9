/*
 * Checks the small document helpers against fixed cases. They cover the bounds of the selected
 * elements shown in the current frame, and splitting a path into title, name, folder and
 * extension, including GBK double-byte names. They also cover splitting and comparing colours,
 * fitting a size into a box, and a wait that keeps Qt's event loop serving timers.
 */
#include "doc_fixture.h"

#include "document/helpers.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

// The left edge of 10 comes from a, and the top of 5 from b. The bottom is a's 10 + 30 = 40, and
// the right of 35 is b's edge, since a reaches only 10 + 20 = 30. The element named hidden is
// placed only in frame 3, so it is left out; if it counted, it would push right and bottom past
// 500.
TEST(Helpers, SelectionBoundsCoverTheSelectedInTheCurrentFrame) {
    DocFixture f(3);
    const int a = f.AddShape(1, 3, 0, 10, 10);
    const int b = f.AddShape(1, 3, 0, 25, 5);
    const int hidden = f.AddShape(3, 3, 0, 500, 500);
    f.state.Element(a).States[0].Width = 20;
    f.state.Element(a).States[0].Height = 30;
    f.state.SelectionList = {a, b, hidden};
    ComputeSelectionBounds(f.state);
    EXPECT_EQ(f.state.SelectionBounds.left, 10);
    EXPECT_EQ(f.state.SelectionBounds.top, 5);
    EXPECT_EQ(f.state.SelectionBounds.right, 35);
    EXPECT_EQ(f.state.SelectionBounds.bottom, 40);
}

TEST(Helpers, FileTitleFromPath) {
    struct Case {
        const char* path;
        const char* title;
        const char* name;
        const char* folder;
        const char* extension;
    };
    // The title is the name up to its last dot, so "b.c.gif" keeps "b.c" and its extension is
    // "gif". A name with no dot gives an empty title and the whole name as its extension. The
    // folder keeps its trailing separator, and both backslash and slash separate. An empty path
    // leaves every part empty.
    for (const Case& c :
         {Case{"C:\\a\\b.c.gif", "b.c", "b.c.gif", "C:\\a\\", "gif"},
          Case{"/home/u/film.avi", "film", "film.avi", "/home/u/", "avi"},
          Case{"b.gif", "b", "b.gif", "", "gif"}, Case{"C:\\a\\readme", "", "readme", "C:\\a\\", "readme"},
          Case{"", "", "", "", ""}}) {
        std::string name;
        std::string folder;
        std::string extension;
        EXPECT_EQ(FileTitleFromPath(c.path, name, folder, &extension), c.title) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
    // "\" as the second byte of a GBK character ("\xD5\x5C") is no separator.
    std::string name;
    std::string folder;
    // The extension pointer is left out of this call, and the title and folder are still filled.
    EXPECT_EQ(FileTitleFromPath("d\\\xD5\x5C.gif", name, folder), "\xD5\x5C");
    EXPECT_EQ(folder, "d\\");
    // A byte that cannot trail a lead byte is a character of its own, here a separator.
    EXPECT_EQ(FileTitleFromPath("d\x81/x.gif", name, folder), "x");
    EXPECT_EQ(folder, "d\x81/");
}

TEST(Helpers, ColoursSplitAndDistance) {
    int r = 0;
    int g = 0;
    int b = 0;
    // Red is taken from the lowest byte and blue from the third, so 0x336699 gives red 0x99.
    SplitRgb(0x336699, r, g, b);
    EXPECT_EQ(r, 0x99);
    EXPECT_EQ(g, 0x66);
    EXPECT_EQ(b, 0x33);
    // The distance is the straight-line distance over the three channels, truncated. sqrt(3 * 255
    // * 255) is about 441.7, which gives 441, and sqrt(3) is about 1.73, which gives 1.
    EXPECT_EQ(ColorDistance(0x000000, 0xFFFFFF), 441);
    EXPECT_EQ(ColorDistance(0x000000, 0x010101), 1);
    EXPECT_EQ(ColorDistance(0x123456, 0x123456), 0);
    EXPECT_EQ(ColorDistance(0x7F000000, 0x00000000), 0); // the top byte carries nothing
}

TEST(Helpers, FitKeepAspect) {
    struct Case {
        int w, h, bw, bh, fw, fh;
    };
    // The size is scaled by the smaller of the two ratios, and small pictures are enlarged too.
    // For example, 400x200 in 100x100 scales by 0.25 to 100x50, and 50x20 scales by 2 to 100x40. A
    // zero side in the picture or in the box gives 0x0.
    for (const Case& c :
         {Case{400, 200, 100, 100, 100, 50}, Case{200, 400, 100, 100, 50, 100},
          Case{50, 20, 100, 100, 100, 40}, Case{30, 30, 100, 100, 100, 100},
          Case{100, 100, 100, 100, 100, 100}, Case{30, 0, 100, 100, 0, 0}, Case{30, 30, 100, 0, 0, 0}}) {
        // Starting at -1 shows that both outputs are written, even for the zero-size cases.
        int fw = -1;
        int fh = -1;
        FitKeepAspect(c.w, c.h, c.bw, c.bh, fw, fh);
        EXPECT_EQ(fw, c.fw) << c.w << "x" << c.h << " in " << c.bw << "x" << c.bh;
        EXPECT_EQ(fh, c.fh) << c.w << "x" << c.h << " in " << c.bw << "x" << c.bh;
    }
}

TEST(Helpers, WaitKeepsTheEventLoopRunning) {
    bool ran = false;
    // This timer fires only if WaitMilliseconds processes pending events while it waits. A plain
    // sleep would leave ran false.
    QTimer::singleShot(10, [&] { ran = true; });
    QElapsedTimer clock;
    clock.start();
    WaitMilliseconds(60);
    EXPECT_TRUE(ran);
    // The check accepts a wait up to 5 ms short of the 60 asked for.
    EXPECT_GE(clock.elapsed(), 55);
    WaitMilliseconds(-5); // nothing to wait for
}
