#include "mainwindow/commands/object_commands.h"
#include "mainwindow/commands/save_picture.h"
#include "panel_fixture.h"
#include "support/largest_bitmap.h"

#include "document/commands/paste.h"
#include "document/pictures/clipboard_paste.h"
#include "document/pictures/picture_loading.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace panel_test;

constexpr int kRed = 0x0000FF;  // window form
constexpr int kBlue = 0xFF0000; // window form

// Records the layer numbers the layer list is told to show.
struct LayerListSpy : DocumentView {
    void ShowLayerNumber(int layer) override { shown.push_back(layer); }
    std::vector<int> shown;
};

// A filled rectangle (red outline, blue fill) shown in frames first..last at (left, top).
std::string FilledRect(int first, int last, int left, int top, int width, int height) {
    std::vector<StateText> states;
    for (int f = first; f <= last; ++f) {
        states.push_back({left, top, width, height, kRed, kBlue, 1});
    }
    return RectSection(first, last, states);
}

TEST(ObjectCommands, CopyAndCutFillTheInternalClipboard) {
    PanelFixture f({FilledRect(1, 1, 0, 0, 5, 5), FilledRect(1, 1, 10, 0, 5, 5)});
    f.state.CopyOrigin = POINT{3, 4};
    CopySelection(f.state); // nothing selected: nothing copied
    EXPECT_TRUE(f.state.InternalClipboard.empty());
    f.Select({1, 2});
    CopySelection(f.state);
    EXPECT_EQ(f.state.InternalClipboard, (std::vector<int>{1, 2}));
    EXPECT_EQ(f.state.PasteOffset.x, 3);
    EXPECT_EQ(f.state.PasteOffset.y, 4);
    EXPECT_EQ(f.state.CutPending, 0);
    f.Select({0});
    CutSelection(f.state); // also marks a cut when nothing was copied
    EXPECT_EQ(f.state.CutPending, 1);
    EXPECT_EQ(f.state.InternalClipboard, (std::vector<int>{1, 2}));
}

TEST(ObjectCommands, CopyAfterCutPastesWithoutReleasingTheCutElement) {
    PanelFixture f({FilledRect(1, 1, 0, 0, 5, 5), FilledRect(1, 1, 10, 0, 5, 5)});
    f.Select({1});
    CutSelection(f.state);
    f.Select({2});
    CopySelection(f.state);
    PasteElements(f.state);
    EXPECT_TRUE(f.state.IsLiveElement(1));
    EXPECT_TRUE(f.state.IsLiveElement(2));
    EXPECT_EQ(f.state.ElementList.size(), 3u);

    // A cut followed by a paste still moves the element.
    f.Select({1});
    CutSelection(f.state);
    PasteElements(f.state);
    EXPECT_FALSE(f.state.IsLiveElement(1));
}

TEST(ObjectCommands, LayerMovesAtBothEndsWithTheirMessages) {
    PanelFixture f({FilledRect(1, 1, 0, 0, 5, 5)});
    LayerListSpy spy;
    f.state.View = &spy;
    struct Step {
        ChangeNotice (*command)(DesignerState&, platform::UiServices&);
        int layer;
        int layers;
        std::vector<int> shown;
    };
    f.Select({1});
    const Step steps[] = {
        {MoveSelectionLayerDown, 0, 1, {}}, // at the bottom: nothing moves, nothing is shown
        {MoveSelectionLayerUp, 1, 2, {1}},  // past the top: a layer is made
        {MoveSelectionLayerUp, 2, 3, {1, 2}},
        {MoveSelectionLayerDown, 1, 3, {1, 2, 1}},
        {MoveSelectionToBottomLayer, 0, 3, {1, 2, 1, 0}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].command(f.state, f.ui);
        EXPECT_EQ(f.state.Element(1).Layer, steps[i].layer);
        EXPECT_EQ(f.state.LayerCount, steps[i].layers);
        EXPECT_EQ(spy.shown, steps[i].shown);
        const auto& members = f.state.LayerTable[static_cast<size_t>(steps[i].layer)].Elements;
        EXPECT_NE(std::find(members.begin(), members.end(), 1), members.end());
    }
    EXPECT_TRUE(f.ui.messages.empty());

    f.Select({0});
    MoveSelectionLayerUp(f.state, f.ui);
    MoveSelectionLayerDown(f.state, f.ui);
    MoveSelectionToBottomLayer(f.state, f.ui);
    ASSERT_EQ(f.ui.messages.size(), 3u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("请选择要上移的物体"));
    EXPECT_EQ(f.ui.messages[1].text, QStringLiteral("请选择要下移的物体"));
    EXPECT_EQ(f.ui.messages[2].text, QStringLiteral("请选择要上移的物体"));
    for (const auto& m : f.ui.messages) {
        EXPECT_EQ(m.flags, 0);
        EXPECT_EQ(m.title, QString());
    }
    f.state.View = nullptr;
}

TEST(ObjectCommands, MergeCutsTheSelectionToTheCanvasAndKeysTheBackground) {
    PanelFixture f({FilledRect(1, 1, -10, 20, 100, 50)});
    f.Select({1});
    MergeShapes(f.state, f.ui);
    ASSERT_EQ(f.state.ElementList.size(), 2u);
    const ElementRecord& merged = f.state.Element(2);
    EXPECT_EQ(merged.Kind, KindPicture);
    EXPECT_EQ(merged.TransparentColour, kGreen);
    EXPECT_EQ(merged.FirstFrame, 1);
    const FrameState& s = merged.States[0];
    EXPECT_EQ(s.Left, 0);
    EXPECT_EQ(s.Top, 0);
    EXPECT_EQ(s.Width, 91);
    EXPECT_EQ(s.Height, 51);
    const QImage picture = PictureBytesToImage(merged.PictureBytes);
    ASSERT_EQ(picture.size(), QSize(91, 51));
    EXPECT_EQ(picture.pixel(45, 25) & 0xFFFFFF, 0x0000FFu); // the blue fill
    EXPECT_EQ(picture.pixel(90, 25) & 0xFFFFFF, 0xFF0000u); // the red right edge
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{1});

    // Several selected: the stored bounds give the area.
    PanelFixture g({FilledRect(1, 1, 5, 5, 10, 10), FilledRect(1, 1, 20, 5, 10, 10)});
    g.Select({1, 2});
    g.state.SelectionBounds = RECT{5, 5, 30, 15};
    MergeShapes(g.state, g.ui);
    ASSERT_EQ(g.state.ElementList.size(), 3u);
    EXPECT_EQ(g.state.Element(3).States[0].Width, 26);
    EXPECT_EQ(g.state.Element(3).States[0].Height, 11);
    const QImage both = PictureBytesToImage(g.state.Element(3).PictureBytes);
    EXPECT_EQ(both.pixel(12, 5) & 0xFFFFFF, 0x00FF00u); // the gap shows the background
    EXPECT_EQ(both.pixel(5, 5) & 0xFFFFFF, 0x0000FFu);
}

TEST(ObjectCommands, MergeNeedsASelectionShownInTheCurrentFrame) {
    PanelFixture f({FilledRect(2, 3, 0, 0, 10, 10)});
    MergeShapes(f.state, f.ui);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("请选择要合并的图形"));
    f.Select({1}); // not shown in frame 1
    MergeShapes(f.state, f.ui);
    EXPECT_EQ(f.state.ElementList.size(), 1u);
    EXPECT_EQ(f.ui.messages.size(), 1u);
}

struct TweenCase {
    const char* name;
    std::vector<StateText> states; // frames 1..n
    int start;
    int end;
    int frame; // the frame checked
    int left, top, width, height;
};

TEST(ObjectCommands, SizeTweenStepsTheSizesAndKeepsEachCentre) {
    const TweenCase cases[] = {
        // Frames 3 to 5: frame 4 gets frame 3's size plus half the difference, truncated.
        {"three frames",
         {{0, 0, 1, 1}, {0, 0, 1, 1}, {50, 50, 10, 10}, {50, 50, 10, 10}, {50, 50, 15, 21}},
         3,
         5,
         4,
         49,
         47,
         12,
         15},
        // The end beyond the last frame takes the last state's size; the step divides by 4.
        {"end beyond the element",
         {{50, 50, 10, 10}, {50, 50, 10, 10}, {50, 50, 30, 10}},
         1,
         5,
         2,
         47,
         50,
         15,
         10},
        // Shrinking truncates toward zero.
        {"shrinking", {{50, 50, 10, 10}, {50, 50, 10, 10}, {50, 50, 5, 7}}, 1, 3, 2, 51, 50, 8, 9},
    };
    for (const TweenCase& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f({RectSection(1, static_cast<int>(c.states.size()), c.states)});
        f.Select({1});
        f.state.TimelineLast = c.start;
        f.state.TimelineFirst = c.end;
        const std::vector<FrameState> before = f.state.Element(1).States;
        const ChangeNotice notice = CreateTween(f.state, f.ui);
        EXPECT_TRUE(notice.Has(change::Elements));
        const FrameState& s = f.state.Element(1).States[static_cast<size_t>(c.frame) - 1];
        EXPECT_EQ(s.Left, c.left);
        EXPECT_EQ(s.Top, c.top);
        EXPECT_EQ(s.Width, c.width);
        EXPECT_EQ(s.Height, c.height);
        // The ends of the range stay.
        const size_t a = static_cast<size_t>(c.start) - 1;
        EXPECT_EQ(f.state.Element(1).States[a].Width, before[a].Width);
        EXPECT_EQ(f.state.Element(1).States.back().Width, before.back().Width);
        EXPECT_TRUE(f.ui.messages.empty());
    }
}

TEST(ObjectCommands, SizeTweenMessages) {
    PanelFixture f({RectSection(1, 5, {{}, {}, {}, {}, {}})});
    CreateTween(f.state, f.ui);
    f.Select({1});
    f.state.TimelineLast = 3;
    f.state.TimelineFirst = 4;
    CreateTween(f.state, f.ui);
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("请选择要创建补间动画的图形"));
    EXPECT_EQ(f.ui.messages[1].text, QStringLiteral("最少经过三帧的图形才能创建补间动画"));
    EXPECT_EQ(f.ui.messages[0].flags, 64);
    EXPECT_EQ(f.ui.messages[1].flags, 64);
    // A start outside the element changes nothing and says nothing.
    PanelFixture g({RectSection(3, 5, {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 30, 30}})});
    g.Select({1});
    g.state.TimelineLast = 1;
    g.state.TimelineFirst = 5;
    EXPECT_TRUE(CreateTween(g.state, g.ui).Empty());
    EXPECT_EQ(g.state.Element(1).States[1].Width, 10);
    EXPECT_TRUE(g.ui.messages.empty());
}

TEST(ObjectCommands, ClipboardPictureRoundTrip) {
    PanelFixture f({FilledRect(1, 1, 10, 10, 30, 20), FilledRect(1, 1, 60, 10, 10, 10)});
    QGuiApplication::clipboard()->clear();
    CopySelectedElementToClipboard(f.state, f.ui); // nothing selected: the clipboard stays empty
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

    f.Select({1});
    CopySelectedElementToClipboard(f.state, f.ui);
    const QImage element = QGuiApplication::clipboard()->image();
    ASSERT_EQ(element.size(), QSize(30, 20));
    EXPECT_EQ(element.pixel(15, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(element.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    // Back in through 从剪贴板粘贴: a picture element of the same size and pixels.
    PasteClipboardPicture(f.state);
    ASSERT_EQ(f.state.ElementList.size(), 3u);
    const QImage pasted = PictureBytesToImage(f.state.Element(3).PictureBytes);
    ASSERT_EQ(pasted.size(), QSize(30, 20));
    EXPECT_EQ(pasted.pixel(15, 10) & 0xFFFFFF, 0x0000FFu);

    CopyStageToClipboard(f.state, f.ui);
    const QImage stage = QGuiApplication::clipboard()->image();
    ASSERT_EQ(stage.size(), QSize(100, 80));
    EXPECT_EQ(stage.pixel(90, 70) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(stage.pixel(65, 15) & 0xFFFFFF, 0x0000FFu); // the second rectangle is on the stage
}

// Where the board's buffer does not hold the canvas and one of the canvas's size cannot be had,
// the copies and 合并为位图 refuse, saying why, rather than give out the board's part as the whole:
// the clipboard keeps what it held and no element is made.
TEST(ObjectCommands, WithoutMemoryForTheWholeCanvasCopiesAndMergingRefuse) {
    PanelFixture f({FilledRect(1, 1, 10, 10, 30, 20)});
    f.Select({1});
    f.state.CanvasSettings.OriginX = 60; // the 100 x 80 canvas reaches past the 140 x 100 board
    const LargestBitmap limit(100 * 80 - 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    CopySelectedElementToClipboard(f.state, f.ui);
    CopyStageToClipboard(f.state, f.ui);
    EXPECT_TRUE(MergeShapes(f.state, f.ui).Empty());
    const QString why = QStringLiteral("内存不足，无法取得整个画板（100×80）的画面，它需要 31 KB。");
    const QString said[] = {QStringLiteral("无法复制到剪贴板。\n") + why,
                            QStringLiteral("无法复制到剪贴板。\n") + why,
                            QStringLiteral("无法合并为位图。\n") + why};
    ASSERT_EQ(f.ui.messages.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.ui.messages[i].text, said[i]);
        EXPECT_EQ(f.ui.messages[i].flags, platform::MbIconError);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(f.state.ElementList.size(), 1u);
    EXPECT_EQ(f.state.CanvasSettings.OriginX, 60);
}

struct SaveFixture : PanelFixture {
    SaveFixture() : PanelFixture({FilledRect(1, 1, 10, 10, 30, 20)}) {}
    SavePictureResult Save(const QString& name) {
        ui.fileDialogAnswers.push_back(name);
        return SavePicture(state, ui);
    }
    QTemporaryDir dir;
};

TEST(SavePicture, WritesTheFormatTheNameAsksFor) {
    struct Case {
        const char* name;
        const char* format; // as QImageReader names it
        bool exact;         // lossless: the pixels come back as drawn
    };
    const Case cases[] = {{"a.bmp", "bmp", true},    {"b.jpg", "jpeg", false}, {"c.gif", "gif", true},
                          {"d.png", "png", true},    {"e.tiff", "tiff", true}, {"f.TIFF", "tiff", true},
                          {"g.jpeg", "jpeg", false}, {"h.tif", "tiff", true},  {"noextension", "bmp", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFixture f;
        const SavePictureResult r = f.Save(f.dir.filePath(QString::fromUtf8(c.name)));
        ASSERT_EQ(r.status, SavePictureResult::Status::Saved);
        EXPECT_TRUE(f.ui.messages.empty());
        ASSERT_EQ(f.ui.fileDialogs.size(), 1u);
        EXPECT_EQ(f.ui.fileDialogs[0].kind, 1);
        EXPECT_EQ(f.ui.fileDialogs[0].defaultExtension, QStringLiteral("bmp"));
        EXPECT_EQ(f.ui.fileDialogs[0].filter, QString::fromUtf8(kSavePictureFilter));
        QImageReader reader(r.path);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        const QImage image = reader.read();
        ASSERT_EQ(image.size(), QSize(100, 80));
        const QRgb fill = image.pixel(25, 20);
        if (c.exact) {
            EXPECT_EQ(fill & 0xFFFFFF, 0x0000FFu);
            EXPECT_EQ(image.pixel(95, 75) & 0xFFFFFF, 0x00FF00u);
        } else {
            EXPECT_GT(qBlue(fill), 200);
            EXPECT_LT(qRed(fill), 60);
        }
    }
}

TEST(SavePicture, FailuresAreReportedAndWriteNothing) {
    SaveFixture f;
    // Cancelled: nothing at all.
    EXPECT_EQ(f.Save(QString()).status, SavePictureResult::Status::Cancelled);
    EXPECT_TRUE(f.ui.messages.empty());

    // A folder that is a file cannot take the picture.
    const QString blocker = f.dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SavePictureResult r = f.Save(blocker + QStringLiteral("/x.png"));
    EXPECT_EQ(r.status, SavePictureResult::Status::Failed);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("保存图片失败！"));
    EXPECT_EQ(f.ui.messages[0].flags, 16);

    // An extension of no picture format gets no BMP bytes in disguise.
    const QString odd = f.dir.filePath(QStringLiteral("x.xyz"));
    r = f.Save(odd);
    EXPECT_EQ(r.status, SavePictureResult::Status::Failed);
    EXPECT_FALSE(QFile::exists(odd));
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[1].text, QStringLiteral("不支持的图片格式：xyz"));
}

TEST(SavePicture, AFailedSaveKeepsTheOldFile) {
    SaveFixture f;
    const QString path = f.dir.filePath(QStringLiteral("old.png"));
    ASSERT_EQ(f.Save(path).status, SavePictureResult::Status::Saved);
    const QByteArray before = [&] {
        QFile in(path);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }();
    // A canvas that gives no picture fails before the file is touched.
    f.state.CanvasSettings.Width = 0;
    EXPECT_EQ(f.Save(path).status, SavePictureResult::Status::Failed);
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), before);
}

} // namespace
