// The new-element window's list and what "确定" makes of it: tiles, row editing, frame spans,
// sizes, transparent colours, and the segment and picture elements in the document.

#include "tools/new_element/new_element_build.h"
#include "tools/new_element/new_element_list.h"
#include "tools/new_element/new_element_window.h"

#include "document/doc_fixture.h"
#include "document/draft/draft_document.h"
#include "document/pictures/picture_loading.h"
#include "platform/pictures/image_decode.h"
#include "platform/threads/stop_steps.h"
#include "platform/ui/fake_ui_services.h"
#include "support/opened_files.h"
#include "support/test_pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>

namespace {

// A picture whose pixel (x, y) carries x in red and y in green, so a tile tells where it came from.
QImage CoordinateImage(int w, int h) {
    // Coordinates are written straight into red and green, so the callers here keep both under 256
    // so that each fits its channel. The fixed blue of 200 keeps every real pixel apart from the
    // black that pads a tile.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, qRgb(x, y, 200));
        }
    }
    return image;
}

std::string CoordinatePicture(int w, int h) {
    // BMP is lossless, so a decoded tile carries exactly the coordinates written here.
    return PictureFileBytes(CoordinateImage(w, h), "BMP");
}

// Each row takes its 1-based place as its Index, so the first row is "1". Delay is kept as the
// text a user would type, Picture holds the raw file bytes, and FileName stays empty.
NewElementList Rows(std::initializer_list<std::pair<std::string, QString>> pictures) {
    NewElementList list;
    for (const auto& [picture, delay] : pictures) {
        NewElementRow& row = list.Rows.emplace_back();
        row.Index = QString::number(list.Rows.size());
        row.Delay = delay;
        row.Picture = picture;
    }
    return list;
}

// Pairing each Index with its Delay as "1:10" lets one comparison show both that deletes
// renumbered the rows and that moves carried delays but left indexes in place.
QStringList Indexes(const NewElementList& list) {
    QStringList out;
    for (const NewElementRow& row : list.Rows) {
        out << row.Index + ":" + row.Delay;
    }
    return out;
}

} // namespace

// 100 wide in 40s needs 3 columns (40+40+20) and 60 high needs 2 rows (40+20), so 3×2 = 6 tiles.
TEST(SplitPictureTiles, Cuts100x60Into40x40TilesInReadingOrder) {
    const std::vector<std::string> tiles = SplitPictureTiles(CoordinateImage(100, 60), 40, 40);
    ASSERT_EQ(tiles.size(), 6u);
    // Tiles come left to right along a row of tiles, then down to the next row.
    const QPoint origins[] = {{0, 0}, {40, 0}, {80, 0}, {0, 40}, {40, 40}, {80, 40}};
    for (size_t i = 0; i < tiles.size(); ++i) {
        const QImage tile = PictureBytesToImage(tiles[i]);
        ASSERT_EQ(tile.size(), QSize(40, 40)) << i;
        const QPoint o = origins[i];
        EXPECT_EQ(tile.pixel(0, 0), qRgb(o.x(), o.y(), 200)) << i;
        // For the tile at (40, 0), pixel (5, 7) must be picture pixel (45, 7), which proves each
        // tile is an offset copy and not a resample.
        EXPECT_EQ(tile.pixel(5, 7), qRgb(o.x() + 5, o.y() + 7, 200)) << i;
    }
    // Past the picture's right and bottom edges a tile is black.
    const QImage corner = PictureBytesToImage(tiles[5]);
    // The last tile starts at (80, 40), so its pixel (19, 19) is picture pixel (99, 59), the last
    // real one. Pixel (20, 5) would be x = 100, one past the right edge.
    EXPECT_EQ(corner.pixel(19, 19), qRgb(99, 59, 200));
    EXPECT_EQ(corner.pixel(20, 5), qRgb(0, 0, 0));
    EXPECT_EQ(corner.pixel(5, 20), qRgb(0, 0, 0));
    // TileCount gives the same 6 from the sizes alone, with no picture to cut.
    EXPECT_EQ(TileCount(100, 60, 40, 40), 6);
}

TEST(SplitPictureTiles, TileLargerThanThePictureGivesOneAndLimitStops) {
    EXPECT_EQ(SplitPictureTiles(CoordinateImage(10, 10), 50, 50).size(), 1u);
    // Cutting 10×10 tiles from 100×60 could give 60 tiles; the last argument of 4 ends the cutting
    // after four.
    EXPECT_EQ(SplitPictureTiles(CoordinateImage(100, 60), 10, 10, 0, 0, 4).size(), 4u);
    // A null picture and a zero tile width each give no tiles rather than an error.
    EXPECT_TRUE(SplitPictureTiles(QImage(), 10, 10).empty());
    EXPECT_TRUE(SplitPictureTiles(CoordinateImage(10, 10), 0, 10).empty());
}

TEST(SplitPictureTiles, AStopEndsTheCuttingBetweenTiles) {
    std::stop_source stop;
    int steps = 0;
    // The watch's callback runs once at each point where the cutting checks the stop token, so
    // counting calls decides exactly when the stop arrives.
    const platform::StopStepWatch watch([&](platform::StopStep) {
        if (++steps == 3)
            stop.request_stop();
    });
    // 60 tiles in all; the stop asked at the third look leaves the two cut before it.
    EXPECT_EQ(SplitPictureTiles(CoordinateImage(100, 60), 10, 10, 0, 0, 0, stop.get_token()).size(), 2u);
}

// Each case pairs a width text and a height text with whether a size should come back. " 7" shows
// that a leading space is accepted, while "x1" and "abc" are refused as non-numbers.
TEST(ParseTileSize, RefusesEmptyZeroNegativeAndNonNumbers) {
    struct Case {
        const char* w;
        const char* h;
        bool ok;
    } cases[] = {{"40", "40", true},   {"", "40", false},   {"40", "", false},
                 {"0", "40", false},   {"40", "0", false},  {"-5", "40", false},
                 {"abc", "40", false}, {"40", "x1", false}, {" 7", "3", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseTileSize(c.w, c.h).has_value(), c.ok) << c.w << " x " << c.h;
    }
}

// The standard picture dialog tells a file's type by its name: a file whose name tells nothing is
// not read (as root, /proc/kmsg would block it for good).
TEST(NewElementWindow, ThePictureDialogOpensNoFileItLists) {
    DocFixture doc;
    platform::FakeUiServices ui;
    // No chooser is given, so AddSinglePictureClicked opens the standard file dialog.
    NewElementWindow window(doc.state, &ui, nullptr); // the standard dialog
    QTemporaryDir dir;
    // A file named with no extension but starting like a shell script; listing it must not make
    // the dialog read it to guess its type.
    QFile notes(dir.filePath(QStringLiteral("notes")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("#!/bin/sh\n");
    notes.close();
    // An empty .gif file, whose type its name alone tells.
    QFile gif(dir.filePath(QStringLiteral("picture.gif")));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.close();
    // OpenedFiles records every file opened inside the directory from here on.
    OpenedFiles opened(dir.path());
    ASSERT_TRUE(opened.Watching());
    bool listed = false;
    QTimer look;
    // The dialog is modal, so the click below does not return while it is open. The timer fires
    // inside the dialog's own event loop, checks what it lists and then rejects it.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            look.stop();
            dialog->selectNameFilter(dialog->nameFilters().constLast()); // 所有文件
            listed = ListedWithTypes(*dialog, dir.path(), {"notes", "picture.gif"});
            // Rejecting makes the click return with no file chosen.
            dialog->reject();
        }
    });
    look.start(10);
    window.AddSinglePictureClicked();
    EXPECT_TRUE(listed);
    // An empty join means no file in the directory was opened while the dialog listed them.
    EXPECT_EQ(opened.Names().join(QStringLiteral(", ")).toStdString(), "");
}

TEST(NewElementWindowSplit, UnusableTileSizeShowsTheMessageAndKeepsTheList) {
    DocFixture doc;
    platform::FakeUiServices ui;
    NewElementWindow window(doc.state, &ui, nullptr, [](QWidget*) { return QStringList(); });
    // Each bad width must be refused before any file dialog opens, so four clicks give four
    // messages and no dialog.
    for (const char* bad : {"0", "-3", "abc", ""}) {
        window.TileWidthBox()->setText(bad);
        window.TileHeightBox()->setText("10");
        window.AddPictureGroupClicked();
    }
    ASSERT_EQ(ui.messages.size(), 4u);
    for (const auto& m : ui.messages) {
        EXPECT_EQ(m.text, QStringLiteral("请输入分割后图片宽度和高度。"));
        EXPECT_EQ(m.flags, 64);
    }
    EXPECT_TRUE(ui.fileDialogs.empty());
}

TEST(NewElementWindowSplit, SplitReplacesTheWholeList) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string bytes = CoordinatePicture(100, 60);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    DocFixture doc;
    platform::FakeUiServices ui;
    NewElementWindow window(doc.state, &ui, nullptr, [path](QWidget*) { return QStringList{path}; });
    // A first row is added so the test can see that the split replaces it rather than adding to
    // it.
    window.AddSinglePictureClicked();
    ASSERT_EQ(window.List().Rows.size(), 1u);
    EXPECT_EQ(window.List().Rows[0].FileName, "p.bmp");
    window.TileWidthBox()->setText("40");
    window.TileHeightBox()->setText("40");
    // The fake answers the split's file dialog with the same picture.
    ui.fileDialogAnswers.push_back(path);
    window.AddPictureGroupClicked();
    ASSERT_EQ(window.List().Rows.size(), 6u);
    EXPECT_EQ(window.List().Rows[5].Index, "6");
    EXPECT_TRUE(window.List().Rows[0].FileName.isEmpty());
    // Tiles carry no file name, and after the list is replaced no row is current.
    EXPECT_EQ(window.List().Current, -1);
}

TEST(NewElementRows, DeletingRenumbersAndMovesTheCurrentRow) {
    NewElementList list = Rows({{"a", "10"}, {"b", "20"}, {"c", "30"}, {"d", "40"}, {"e", "50"}});
    // Deleting rows 2 and 1 (given in either order) removes b and c; a, d and e are renumbered 1
    // to 3 and keep their delays.
    ASSERT_TRUE(DeleteEntries(list, {2, 1}));
    EXPECT_EQ(Indexes(list), (QStringList{"1:10", "2:40", "3:50"}));
    EXPECT_EQ(list.Current, 1);

    ASSERT_TRUE(DeleteEntries(list, {2}));
    // Deleting row 2, the last row (e), leaves d, the row before it, current.
    EXPECT_EQ(list.Current, 1); // the last row gone: the one before it
    ASSERT_TRUE(DeleteEntries(list, {0, 1}));
    EXPECT_EQ(list.Current, -1);
    // An empty selection changes nothing and reports false.
    EXPECT_FALSE(DeleteEntries(list, {}));
}

TEST(NewElementRows, MovingSwapsPicturesAndDelaysButNotIndexes) {
    NewElementList list = Rows({{"a", "10"}, {"b", "20"}, {"c", "30"}});
    list.Current = 0;
    // The first row cannot move up, nor the last move down, and both calls report false.
    EXPECT_FALSE(MoveEntryUp(list));
    list.Current = 2;
    EXPECT_FALSE(MoveEntryDown(list));
    // Moving row 2 up swaps the pictures and delays of rows 1 and 2, while Current stays at 2, as
    // the next checks show.
    EXPECT_TRUE(MoveEntryUp(list));
    EXPECT_EQ(Indexes(list), (QStringList{"1:10", "2:30", "3:20"}));
    EXPECT_EQ(list.Rows[2].Picture, "b");
    EXPECT_EQ(list.Current, 2);
    ClearEntries(list);
    EXPECT_TRUE(list.Rows.empty());
}

TEST(NewElementFrameSpan, WholeFramesAtLeastOneAndNoDivisionByZero) {
    struct Case {
        int delay;
        int frame;
        int span;
    } cases[] = {{50, 100, 1}, {250, 100, 2}, {300, 100, 3}, {0, 100, 1}, {-40, 100, 1}, {500, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(NewElementFrameSpan(c.delay, c.frame), c.span) << c.delay << "/" << c.frame;
    }
}

TEST(BuildNewElement, MessagesLeaveTheDocumentAlone) {
    DocFixture doc;
    NewElementSettings settings;
    // An empty list is refused first; a segment with only one row is refused next. Neither touches
    // the document.
    EXPECT_EQ(BuildNewElement(doc.state, {}, settings), QStringLiteral("没有添加图片"));
    settings.AsSegment = true;
    EXPECT_EQ(BuildNewElement(doc.state, Rows({{SolidPngBytes(Qt::red, 4, 4), "100"}}), settings),
              QStringLiteral("最少添加2帧才能生成动画元素"));
    EXPECT_TRUE(doc.state.ElementList.empty());
}

TEST(BuildNewElement, PictureElementsFollowEachOtherByTheirDelays) {
    DocFixture doc; // 100 ms frames, one used frame
    const std::string red = SolidPngBytes(Qt::red, 6, 4);
    const std::string blue = SolidPngBytes(Qt::blue, 6, 4);
    NewElementSettings settings;
    settings.Left = "5";
    settings.Top = "7";
    settings.Transparency = "60";
    // Red's 300 ms at 100 ms a frame fills frames 1 to 3, one state each. Blue's 100 ms then takes
    // frame 4, right after it.
    ASSERT_TRUE(BuildNewElement(doc.state, Rows({{red, "300"}, {blue, "100"}}), settings).isEmpty());
    ASSERT_EQ(doc.state.ElementList.size(), 2u);
    const ElementRecord& a = doc.state.Element(1);
    const ElementRecord& b = doc.state.Element(2);
    EXPECT_EQ(a.Kind, KindPicture);
    EXPECT_EQ(a.FirstFrame, 1);
    EXPECT_EQ(a.LastFrame, 3);
    EXPECT_EQ(a.States.size(), 3u);
    EXPECT_EQ(b.FirstFrame, 4);
    EXPECT_EQ(b.LastFrame, 4);
    EXPECT_EQ(b.States.size(), 1u);
    EXPECT_GE(UsedFrameCount(doc.state), 4);
    EXPECT_EQ(a.States[2].Left, 5);
    EXPECT_EQ(a.States[2].Top, 7);
    EXPECT_EQ(a.States[0].Width, 6);
    EXPECT_EQ(a.States[0].Transparency, 60);
    EXPECT_EQ(a.AppliedTransparency, 60);
    // A transparency of 60 becomes an alpha factor of 0.6 in the colour matrix.
    EXPECT_FLOAT_EQ(a.ColourMatrix[3][3], 0.6f);
    EXPECT_EQ(a.TransparentColour, -1);
    EXPECT_EQ(b.PictureBytes, blue);
    // The centre is half the picture's width: 6 / 2 = 3.
    EXPECT_EQ(a.CentreX, 3);
    // Each element made adds its own undo entry.
    EXPECT_EQ(doc.state.UndoList.size(), 2u);
}

TEST(BuildNewElement, FrameDurationZeroGivesOneFrameEach) {
    DocFixture doc;
    // A frame rate of 0 gives a frame length the delay cannot be divided by; the 500 ms row still
    // gets exactly one frame.
    doc.state.FrameRate = 0;
    ASSERT_TRUE(BuildNewElement(doc.state, Rows({{SolidPngBytes(Qt::red, 2, 2), "500"}}), {}).isEmpty());
    EXPECT_EQ(doc.state.Element(1).LastFrame, 1);
}

TEST(BuildNewElement, SegmentHoldsEveryPictureAndReachesTheLastUsedFrame) {
    DocFixture doc(5);
    doc.state.CurrentFrame = 2;
    NewElementSettings settings;
    settings.AsSegment = true;
    // "左上角色" takes the colour of the first picture's top-left pixel as the transparent colour.
    settings.TransparentColour = "左上角色";
    QImage first(8, 4, QImage::Format_RGB32);
    first.fill(qRgb(10, 20, 30));
    const std::string a = PictureFileBytes(first, "PNG");
    const std::string b = SolidPngBytes(Qt::green, 8, 4);
    NewElementList list = Rows({{a, "120"}, {b, "80"}});
    list.Rows[0].FileName = "first.png";
    ASSERT_TRUE(BuildNewElement(doc.state, list, settings).isEmpty());
    const ElementRecord& e = doc.state.Element(1);
    EXPECT_EQ(e.Kind, KindSegment);
    EXPECT_EQ(e.SegmentFrameCount, 2);
    ASSERT_EQ(e.SegmentFrames.size(), 2u);
    EXPECT_EQ(e.SegmentFrames[0].Delay, 120);
    EXPECT_EQ(e.SegmentFrames[1].PictureBytes, b);
    // 120 + 80 = 200 ms.
    EXPECT_EQ(e.SegmentDuration, 200);
    // Made at current frame 2, the segment runs to frame 5, so it needs four states (2, 3, 4, 5).
    EXPECT_EQ(e.FirstFrame, 2);
    EXPECT_EQ(e.LastFrame, 5);
    EXPECT_EQ(e.States.size(), 4u);
    // The colour is packed as red | green << 8 | blue << 16, from the fill (10, 20, 30).
    EXPECT_EQ(e.TransparentColour, 10 | 20 << 8 | 30 << 16);

    // Made behind the last used frame, it still shows in its own frame.
    doc.state.CurrentFrame = 9;
    // With the current frame past every used frame, the segment cannot reach back, so it spans
    // just frame 9.
    ASSERT_TRUE(BuildNewElement(doc.state, list, settings).isEmpty());
    EXPECT_EQ(doc.state.Element(2).FirstFrame, 9);
    EXPECT_EQ(doc.state.Element(2).LastFrame, 9);
}

// 确定 measures and decodes each row's picture once, charged together, and the elements keep
// the pictures as they were decoded, pixels and sizes right.
TEST(BuildNewElement, EachRowIsMeasuredAndDecodedOnceAndTheElementsKeepIt) {
    for (const bool asSegment : {false, true}) {
        SCOPED_TRACE(asSegment ? "a segment" : "picture elements");
        DocFixture doc;
        NewElementSettings settings;
        settings.AsSegment = asSegment;
        const NewElementList list =
            Rows({{SolidPngBytes(Qt::red, 6, 4), "100"}, {CoordinatePicture(5, 3), "100"}});
        const platform::PictureDecodeCounts before = platform::DecodeCounts();
        ASSERT_TRUE(BuildNewElement(doc.state, list, settings).isEmpty());
        const platform::PictureDecodeCounts after = platform::DecodeCounts();
        // Two rows give exactly two measures and two decodes: nothing is decoded again to build
        // the elements.
        EXPECT_EQ(after.Measures - before.Measures, 2u);
        EXPECT_EQ(after.Decodes - before.Decodes, 2u);
        GdiplusBitmap& first =
            asSegment ? doc.state.Element(1).SegmentFrames[0].Bitmap : doc.state.Element(1).Bitmap;
        GdiplusBitmap& second =
            asSegment ? doc.state.Element(1).SegmentFrames[1].Bitmap : doc.state.Element(2).Bitmap;
        // (5, 3) is the last pixel of the 6×4 red picture, which must read as opaque red in ARGB.
        EXPECT_EQ(first.BitmapGetPixel(5, 3), 0xFFFF0000u);
        // Pixel (4, 2) of the 5×3 coordinate picture carries its own coordinates, read back as
        // opaque.
        EXPECT_EQ(second.BitmapGetPixel(4, 2), 0xFF000000u | qRgb(4, 2, 200));
        EXPECT_EQ(doc.state.Element(1).States[0].Width, 6);
        EXPECT_EQ(doc.state.Element(1).NaturalHeight, 4);
    }
}

// A picture group's delays may reach the end of an int: a segment's length stops there, and
// pictures laid out by them end by the last frame a draft holds.
TEST(BuildNewElement, DelaysAtTheEndOfAnIntStopThere) {
    DocFixture doc;
    const std::string red = SolidPngBytes(Qt::red, 2, 2);
    // Two rows each at INT_MAX ms.
    const NewElementList list = Rows({{red, "2147483647"}, {red, "2147483647"}});
    ASSERT_TRUE(BuildNewElement(doc.state, list, {}).isEmpty());
    // The first row runs out at the frame before the draft's last, and the second row still gets
    // that last frame.
    EXPECT_EQ(doc.state.Element(1).LastFrame, kDraftMaxFrames - 1);
    EXPECT_EQ(doc.state.Element(2).LastFrame, kDraftMaxFrames);
    NewElementSettings settings;
    settings.AsSegment = true;
    ASSERT_TRUE(BuildNewElement(doc.state, list, settings).isEmpty());
    // Adding the two delays would overflow an int, so the segment's length stops at INT_MAX.
    EXPECT_EQ(doc.state.Element(3).SegmentDuration, INT_MAX);
}

TEST(NewElementSize, ScalingChoices) {
    NewElementSettings s;
    int w = 0;
    int h = 0;
    struct Case {
        NewElementScaling scaling;
        int pw, ph;
        int w, h;
    } cases[] = {
        {NewElementScaling::Keep, 40, 20, 40, 20},        {NewElementScaling::Stretch, 40, 20, 200, 100},
        {NewElementScaling::Stretch, 200, 100, 200, 100}, {NewElementScaling::Proportional, 40, 10, 200, 50},
        {NewElementScaling::FixedWidth, 40, 20, 30, 15},  {NewElementScaling::FixedWidth, 0, 0, 30, 0},
        {NewElementScaling::Unset, 40, 20, 40, 20},
    };
    // The fixed width of 30 is set once; only the FixedWidth cases read it.
    s.FixedWidth = "30";
    for (const Case& c : cases) {
        s.Scaling = c.scaling;
        // The 200 by 100 passed here is the size Stretch fills and Proportional fits within.
        NewElementSize(s, c.pw, c.ph, 200, 100, w, h);
        EXPECT_EQ(w, c.w) << static_cast<int>(c.scaling) << " " << c.pw;
        EXPECT_EQ(h, c.h) << static_cast<int>(c.scaling) << " " << c.pw;
    }
}

// Proportional fits 40×10 (4:1) to the width of 200, giving a height of 50. FixedWidth scales
// 40×20 to 30×15, and a 0×0 picture gives 30×0 without dividing by zero. Unset acts as Keep.
TEST(NewElementTransparentColour, NoneTopLeftOrNumber) {
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    // Only the top-left pixel differs, so the result shows which pixel was read.
    image.setPixel(0, 0, qRgb(200, 100, 50));
    NewElementRow row;
    row.Picture = PictureFileBytes(image, "PNG");
    row.FileName = "x.jpeg"; // "peg": converted before the pixel is read
    EXPECT_EQ(NewElementTransparentColour("无", row), -1);
    EXPECT_EQ(NewElementTransparentColour("左上角色", row), 200 | 100 << 8 | 50 << 16);
    // A number is taken as the colour value as it stands.
    EXPECT_EQ(NewElementTransparentColour("255", row), 255);
    row.Picture = "broken";
    // A picture that cannot be decoded gives no transparent colour (-1) rather than failing.
    EXPECT_EQ(NewElementTransparentColour("左上角色", row), -1);
}

TEST(NewElementWindowBuild, OkMakesTheElementsOrShowsWhyNot) {
    QTemporaryDir dir;
    QStringList paths;
    for (const char* name : {"a.png", "b.png"}) {
        paths << dir.filePath(name);
        QFile f(paths.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string bytes = SolidPngBytes(Qt::red, 5, 5);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    DocFixture doc;
    platform::FakeUiServices ui;
    NewElementWindow window(doc.state, &ui, nullptr, [paths](QWidget*) { return paths; });
    EXPECT_EQ(window.DelayBox()->currentText(), "100"); // the frame duration
    // With no rows, building only shows a message.
    window.BuildNewElementClicked();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("没有添加图片"));
    EXPECT_EQ(ui.messages[0].flags, 64);

    window.AddSinglePictureClicked();
    ASSERT_EQ(window.List().Rows.size(), 2u);
    // After adding, the first row is current and its preview is shown.
    EXPECT_EQ(window.List().Current, 0);
    EXPECT_FALSE(window.Preview()->pixmap().isNull());
    window.SegmentBox()->setChecked(true);
    window.BuildNewElementClicked();
    // No new message appears: the build succeeded and the window was accepted.
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    ASSERT_EQ(doc.state.ElementList.size(), 1u);
    EXPECT_EQ(doc.state.Element(1).Kind, KindSegment);
    // Two 100 ms rows give 200 ms.
    EXPECT_EQ(doc.state.Element(1).SegmentDuration, 200);
}

TEST(NewElementWindowSplit, TileSizeBeyondTheMemoryBudgetIsRefusedAndTheListKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string bytes = CoordinatePicture(10, 10);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    DocFixture doc;
    platform::FakeUiServices ui;
    NewElementWindow window(doc.state, &ui, nullptr, [path](QWidget*) { return QStringList{path}; });
    window.AddSinglePictureClicked();
    // One tile, padded to 200000 x 200000: 160 GB of pixels.
    window.TileWidthBox()->setText("200000");
    window.TileHeightBox()->setText("200000");
    ui.fileDialogAnswers.push_back(path);
    window.AddPictureGroupClicked();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("分割后的图片需要")))
        << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.messages[0].flags, 16);
    ASSERT_EQ(window.List().Rows.size(), 1u);
    // The refused split leaves the earlier single-picture row in place.
    EXPECT_EQ(window.List().Rows[0].FileName, "p.bmp");
}

// On a small screen the window shrinks, and its preview with it: a picture larger than the preview
// shows whole, scaled down with its proportions kept, rather than cut off at the preview's edge.
TEST(NewElementWindow, AtItsSmallestThePreviewShowsALargePictureWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.png"));
    {
        // A 2:1 picture, larger than the preview.
        const std::string bytes = SolidPngBytes(Qt::red, 800, 400);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    DocFixture doc;
    platform::FakeUiServices ui;
    NewElementWindow window(doc.state, &ui, nullptr, [path](QWidget*) { return QStringList{path}; });
    window.show();
    window.AddSinglePictureClicked();
    // Shrinking to the minimum size makes the preview smaller than the picture.
    window.resize(window.minimumSize());
    // Processing events lets the layout apply the new size before the preview is measured.
    QApplication::processEvents();
    const QLabel* preview = window.Preview();
    ASSERT_LT(preview->height(), 332) << "the preview did not shrink";
    const QSize shown = preview->pixmap().size();
    const QSize room = preview->contentsRect().size();
    EXPECT_LE(shown.width(), room.width());
    EXPECT_LE(shown.height(), room.height());
    // Scaled to fit, one side of the picture fills its side of the room.
    EXPECT_TRUE(shown.width() == room.width() || shown.height() == room.height()) << "not scaled to fit";
    // The 800×400 picture keeps 2:1, within 2 pixels of rounding.
    EXPECT_NEAR(shown.width(), 2 * shown.height(), 2);
}
