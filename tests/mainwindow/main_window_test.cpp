// The main window on the offscreen platform: start-up, menus and toolbar, closing, panes, the
// timeline under the mouse, playback through the toolbar and drafts through the menu.
#include "mainwindow/main_window.h"

#include "document/elements/element_slots.h"
#include "document/timeline/frame_table.h"
#include "mainwindow/pane_frame.h"
#include "mainwindow/panels/property_panel.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "support/test_pictures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns a UTF-8 literal into GBK bytes through platform::Utf8ToGbk, so the sections, keys and
// values the tests write to the settings file match the ones ReadSetting looks up byte for byte.
std::string Gbk(const char* utf8) {
    return platform::Utf8ToGbk(utf8);
}

// Holds everything one window needs for a test. It keeps a temporary folder for the settings file
// and fake UI services that answer file dialogs, questions and input boxes from scripted lists and
// record every message. Its two manual timers let drawing and playback advance only when a test
// fires them. It also holds a map of window openers per command. Open copies that map into the
// services, so a test fills `windows` before calling Open.
struct WindowFixture {
    // Every path below lives in this folder; if it could not be made, the settings and draft files
    // would point nowhere.
    WindowFixture() { EXPECT_TRUE(dir.isValid()); }

    QString Path(const QString& name) const { return dir.filePath(name); }
    QString IniPath() const { return Path(QStringLiteral("dravel.ini")); }

    // ASSERT_TRUE inside a helper returns only from the helper, so a failed write is reported but
    // the calling test goes on.
    void WriteSetting(const char* section, const char* key, const char* value) {
        ASSERT_TRUE(platform::WriteIniValue(IniPath(), Gbk(section), Gbk(key), Gbk(value)));
    }
    std::string ReadSetting(const char* section, const char* key) const {
        return platform::ReadIniValue(IniPath(), Gbk(section), Gbk(key), "<none>");
    }

    // Builds fresh services on each call and replaces any window already held, so a second Open
    // after `window.reset()` starts a new window that reads the settings file again. The default
    // screen is 1600 by 1200.
    MainWindow& Open(int screenWidth = 1600, int screenHeight = 1200) {
        MainWindowServices services =
            TestWindowServices(ui, drawTimer, playTimer, IniPath(), screenWidth, screenHeight);
        services.Windows = windows;
        window = std::make_unique<MainWindow>(services);
        window->show();
        return *window;
    }

    QTemporaryDir dir;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    std::map<MainCommand, WindowOpener> windows;
    std::unique_ptr<MainWindow> window;
};

// The middle of frame `frame`'s cell on the timeline board, with cells 9 pixels apart starting at
// x 0. For example, frame 3 gives 9 * 2 + 5 = 23, and frame 2 gives 14, so a click at x 10 also
// falls in frame 2's span of 9 to 17.
int MidX(int frame) {
    return 9 * (frame - 1) + 5;
}

// Samples row 8 of the board's cell image. The tests read black for the current frame, 0xECECEC
// for other used frames and white beyond the last used frame.
QColor CellColour(MainWindow& w, int frame) {
    return w.TimelineBoard()->Cells().pixelColor(MidX(frame), 8);
}

} // namespace

// With no settings file the window starts from its built-in values. The frame rate is stored in
// milliseconds per frame: the box shows 3 and the state holds 1000 / 3 = 333.
TEST(MainWindowStartUp, WithoutSettingsFileOneFrameAndTheDefaultStage) {
    WindowFixture f;
    MainWindow& w = f.Open();
    DesignerState& s = w.State();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ombrix动画设计"));
    EXPECT_EQ(s.CanvasSettings.Width, 550);
    EXPECT_EQ(s.CanvasSettings.Height, 400);
    EXPECT_EQ(w.CanvasWidthBox()->text(), QStringLiteral("550"));
    EXPECT_EQ(w.CanvasHeightBox()->text(), QStringLiteral("400"));
    EXPECT_EQ(UsedFrameCount(s), 1);
    EXPECT_EQ(s.CurrentFrame, 1);
    EXPECT_EQ(CellColour(w, 1), QColor(Qt::black));
    EXPECT_EQ(CellColour(w, 2), QColor(Qt::white));
    EXPECT_EQ(s.FrameRate, 333);
    EXPECT_EQ(w.FrameRateBox()->currentText(), QStringLiteral("3"));
    EXPECT_EQ(w.FrameRateBox()->count(), 12);
    EXPECT_EQ(w.FontBox()->currentText(), QStringLiteral("宋体"));
    EXPECT_GT(w.PropertyFontBox()->count(), 0);
    EXPECT_EQ(s.ElementSerial, 1);
    EXPECT_EQ(s.LayerCount, 1);
    EXPECT_EQ(s.CurrentPointType, 1);
    EXPECT_EQ(s.DrawTimerInterval, 50);
    EXPECT_EQ(s.DrawingEnabled, 1);
    EXPECT_EQ(s.PathPoints.size(), 3u);
    EXPECT_EQ(s.DrawStyle.BrushColour, 0xFF);
    EXPECT_EQ(s.DrawStyle.BrushColour2, 0xFFFFFF);
    // The window is 400 narrower and 200 lower than the screen; both panes start visible.
    EXPECT_EQ(w.size(), QSize(1200, 1000));
    EXPECT_TRUE(w.PropertyPane()->isVisible());
    EXPECT_TRUE(w.ToolPane()->isVisible());
    EXPECT_TRUE(w.MenuAction(MainCommand::TogglePropertyPane)->isChecked());
    // The canvas is centred on the board: the origin is half the difference.
    EXPECT_EQ(s.StageWidth, w.Stage()->width());
    // Integer division, so an odd difference leaves the extra pixel on the right and bottom.
    EXPECT_EQ(s.CanvasSettings.OriginX, (s.StageWidth - 550) / 2);
    EXPECT_EQ(s.CanvasSettings.OriginY, (s.StageHeight - 400) / 2);
}

// "默认帧数" sets how many frames are used at start. Text that is not a number, zero and negatives all
// give no used frames, yet the current frame stays 1.
TEST(MainWindowStartUp, DefaultFrameCountFromTheSettings) {
    struct Case {
        const char* value;
        int frames;
    };
    for (const Case& c : {Case{"5", 5}, Case{"abc", 0}, Case{"0", 0}, Case{"-3", 0}}) {
        WindowFixture f;
        f.WriteSetting("设定", "默认帧数", c.value);
        MainWindow& w = f.Open();
        EXPECT_EQ(UsedFrameCount(w.State()), c.frames) << c.value;
        EXPECT_EQ(w.State().CurrentFrame, 1) << c.value;
        // With no used frames there is no cell to sample, so the colours are checked only when
        // frames exist; the last used cell is grey, not black.
        if (c.frames > 0) {
            EXPECT_EQ(CellColour(w, 1), QColor(Qt::black));
            EXPECT_EQ(CellColour(w, c.frames), QColor(0xEC, 0xEC, 0xEC));
        }
    }
}

// The saved canvas sizes are clamped to at least 1. "abc" reads as 0 and so becomes 1, "-20"
// becomes 1, and "7" stays 7.
TEST(MainWindowStartUp, CanvasSizesFromTheSettingsAreAtLeastOne) {
    struct Case {
        const char* width;
        const char* height;
        int w;
        int h;
    };
    for (const Case& c : {Case{"640", "480", 640, 480}, Case{"0", "abc", 1, 1}, Case{"-20", "7", 1, 7}}) {
        WindowFixture f;
        // The key text, trailing space included, is the one the close test later reads back, so it
        // must be written exactly so.
        f.WriteSetting("画板", "宽 ", c.width);
        f.WriteSetting("画板", "高 ", c.height);
        MainWindow& w = f.Open();
        EXPECT_EQ(w.State().CanvasSettings.Width, c.w) << c.width;
        EXPECT_EQ(w.State().CanvasSettings.Height, c.h) << c.height;
        EXPECT_EQ(w.CanvasWidthBox()->text(), QString::number(c.w));
    }
}

// By the start-up rule (400 narrower and 200 lower than the screen) a 700 by 500 screen would give
// 300 by 300. The test only demands the window's minimum sizes and a stage with some room.
TEST(MainWindowStartUp, SmallScreenKeepsAUsableWindow) {
    WindowFixture f;
    MainWindow& w = f.Open(700, 500);
    EXPECT_GE(w.width(), kMinWindowWidth);
    EXPECT_GE(w.height(), kMinWindowHeight);
    EXPECT_GT(w.Stage()->width(), 0);
    EXPECT_GT(w.Stage()->height(), 0);
    EXPECT_GT(w.State().StageWidth, 0);
}

// The two records pair a common first code with 120 and 121, the kF9 and kF10 codes of the hotkeys
// test, matching the "Ctrl+F9" and "Ctrl+F10" menu captions.
TEST(MainWindowStartUp, HotkeysAreRegistered) {
    WindowFixture f;
    MainWindow& w = f.Open();
    const auto& records = w.Hotkeys().Table()->Records;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Name, QStringLiteral("截屏"));
    EXPECT_EQ(records[0].Codes, (std::vector<int>{17, 120}));
    EXPECT_EQ(records[1].Name, QStringLiteral("截窗口"));
    EXPECT_EQ(records[1].Codes, (std::vector<int>{17, 121}));
    // The offscreen session has no global key state: nothing polls.
    EXPECT_EQ(w.Hotkeys().Watcher().TimerId(), 0);
}

// The draw timer starts at 1 ms so the first render comes at once. After that first tick it is
// re-armed at the state's DrawTimerInterval of 50.
TEST(MainWindowStartUp, FirstDrawingTickRendersTheStageAndReArms) {
    WindowFixture f;
    MainWindow& w = f.Open();
    EXPECT_EQ(f.drawTimer.Interval(), 1);
    ASSERT_TRUE(f.drawTimer.Fire());
    EXPECT_EQ(f.drawTimer.Interval(), 50);
    EXPECT_EQ(w.State().RenderBusy, 0);
    const QImage& shown = w.Stage()->ShownFrame();
    ASSERT_EQ(shown.size(), w.Stage()->size());
    const auto& canvas = w.State().CanvasSettings;
    // Inside the canvas the background colour, outside it the stage's.
    EXPECT_EQ(QColor(shown.pixel(canvas.OriginX + 10, canvas.OriginY + 10)), QColor(Qt::white));
    EXPECT_NE(QColor(shown.pixel(canvas.OriginX - 3, canvas.OriginY + 10)), QColor(Qt::white));
}

// Expects every item of every menu in order: the top menu's text, the caption (a separator reads
// "-"), the shortcut text and the check mark.
TEST(MainWindowMenus, CaptionsAcceleratorsAndCheckMarks) {
    struct Row {
        const char* menu;
        const char* caption; // "-" for a separator
        const char* shortcut;
        bool checked;
    };
    const Row rows[] = {
        {"文件(&W)", "生成动画(&B)", "Ctrl+B", false},
        {"文件(&W)", "-", "", false},
        {"文件(&W)", "打开草稿(&D)", "Ctrl+D", false},
        {"文件(&W)", "保存草稿(&C)", "Ctrl+G", false},
        {"文件(&W)", "-", "", false},
        {"文件(&W)", "保存图片(&T)", "", false},
        {"编辑(&T)", "撤消(&Z)", "Ctrl+Z", false},
        {"编辑(&T)", "复制(&C)", "Ctrl+C", false},
        {"编辑(&T)", "剪切(&X)", "Ctrl+X", false},
        {"编辑(&T)", "粘贴(&V)", "Ctrl+V", false},
        {"编辑(&T)", "复制到剪贴板", "", false},
        {"编辑(&T)", "从剪贴板粘贴", "", false},
        {"编辑(&T)", "删除(&D)", "Del", false},
        {"编辑(&T)", "-", "", false},
        {"编辑(&T)", "上移一层(&S)", "", false},
        {"编辑(&T)", "下移一层(&X)", "", false},
        {"编辑(&T)", "移至顶层(&D)", "", false},
        {"编辑(&T)", "移至底层(&Z)", "", false},
        {"编辑(&T)", "-", "", false},
        {"编辑(&T)", "文本附加到路径", "", false},
        {"编辑(&T)", "合并为位图", "", false},
        {"编辑(&T)", "复制画板至到剪贴板", "", false},
        {"动画(&D)", "新建元素(&X)", "Ctrl+J", false},
        {"动画(&D)", "绘制元素", "", false},
        {"动画(&D)", "-", "", false},
        {"动画(&D)", "录制动画(&L)", "Ctrl+L", false},
        {"动画(&D)", "打开GIF动画(&D)", "", false},
        {"动画(&D)", "分解GIF动画(&F)", "", false},
        {"动画(&D)", "-", "", false},
        {"动画(&D)", "播放/停止(&B)", "F5", false},
        {"帧编辑(&Z)", "添加帧(&T)", "F6", false},
        {"帧编辑(&Z)", "添加指定帧数…", "", false},
        {"帧编辑(&Z)", "插入帧(&C)", "", false},
        {"帧编辑(&Z)", "删除帧(&S)", "", false},
        {"帧编辑(&Z)", "全部删除(&Q)", "", false},
        {"帧编辑(&Z)", "-", "", false},
        {"帧编辑(&Z)", "创建位移补间(&Y)", "", false},
        {"帧编辑(&Z)", "创建大小补间(&D)", "", false},
        {"帧编辑(&Z)", "生成打字效果", "", false},
        {"工具(&G)", "移动与绘图切换(&Q)", "F8", false},
        {"工具(&G)", "背景清除…", "", false},
        {"工具(&G)", "-", "", false},
        {"工具(&G)", "截屏     Ctrl+F9", "", false},
        {"工具(&G)", "截窗口     Ctrl+F10", "", false},
        {"工具(&G)", "-", "", false},
        {"工具(&G)", "设置", "", false},
        {"窗口(&C)", "属性(&S)", "", true}, // start-up toggled it on
        {"窗口(&C)", "工具(&T)", "", true},
        {"窗口(&C)", "特效文本(&T)", "", false},
        {"帮助(&B)", "说明(&S)", "", false},
        {"帮助(&B)", "关于(&G)", "", false},
    };
    WindowFixture f;
    MainWindow& w = f.Open();
    std::vector<Row> shown;
    // The Row fields are `const char*` pointers into these strings, so the vector must never
    // reallocate. 51 items times 3 strings is 153, well under the 400 reserved.
    std::vector<std::string> keep;
    keep.reserve(400);
    for (QAction* top : w.menuBar()->actions()) {
        QMenu* menu = top->menu();
        ASSERT_NE(menu, nullptr);
        for (QAction* item : menu->actions()) {
            keep.push_back(top->text().toStdString());
            const char* m = keep.back().c_str();
            keep.push_back(item->isSeparator() ? std::string("-") : item->text().toStdString());
            const char* c = keep.back().c_str();
            keep.push_back(item->shortcut().toString().toStdString());
            shown.push_back(Row{m, c, keep.back().c_str(), item->isChecked()});
        }
    }
    // The count is checked first so that a missing or extra item stops the test before the loop
    // indexes `rows` past its end.
    ASSERT_EQ(shown.size(), std::size(rows));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(rows[i].caption);
        EXPECT_STREQ(shown[i].menu, rows[i].menu);
        EXPECT_STREQ(shown[i].caption, rows[i].caption);
        EXPECT_STREQ(shown[i].shortcut, rows[i].shortcut);
        EXPECT_EQ(shown[i].checked, rows[i].checked);
    }
}

// Commands that open a window stay disabled until an opener for that command is given. An opener
// that returns nullptr is enough: a second fixture is used because the map is only read at Open.
TEST(MainWindowMenus, CommandsOfLaterWindowsAreDisabledUntilTheirWindowIsGiven) {
    WindowFixture f;
    MainWindow& w = f.Open();
    using C = MainCommand;
    for (MainCommand c :
         {C::OpenDraft, C::SaveDraft, C::TextOnPath, C::AddFrame, C::DeleteFrame, C::PlayStop, C::Undo,
          C::Copy, C::Cut, C::CopyToClipboard, C::LayerUp, C::LayerDown, C::MoveToBottom, C::MergeShapes,
          C::CopyStageToClipboard, C::SavePicture, C::SizeTween}) {
        EXPECT_TRUE(w.MenuAction(c)->isEnabled()) << w.MenuAction(c)->text().toStdString();
    }
    for (MainCommand c : {C::GenerateAnimation, C::NewElement, C::RecordAnimation, C::Settings, C::About}) {
        EXPECT_FALSE(w.MenuAction(c)->isEnabled()) << w.MenuAction(c)->text().toStdString();
    }
    WindowFixture g;
    g.windows[MainCommand::Settings] = [](QWidget*) -> QWidget* {
        return nullptr;
    };
    EXPECT_TRUE(g.Open().MenuAction(MainCommand::Settings)->isEnabled());
}

// The toolbar has 11 actions, with separators where the command is None. Before playing, Stop and
// Pause are off and Play is on, and Undo has no button at all.
TEST(MainWindowMenus, ToolbarButtonsNameTheirCommandsInOrder) {
    struct Row {
        MainCommand command; // None: separator
        const char* tip;
        bool enabled;
    };
    using C = MainCommand;
    const Row rows[] = {{C::OpenDraft, "打开草稿", true},
                        {C::SaveDraft, "保存草稿", true},
                        {C::GenerateAnimation, "保存动画", false},
                        {C::None, nullptr, false},
                        {C::Copy, "复制", true},
                        {C::Paste, "粘贴", true},
                        {C::Delete, "删除", true},
                        {C::None, nullptr, false},
                        {C::Play, "播放", true},
                        {C::Stop, "停止", false},
                        {C::Pause, "暂停", false}};
    WindowFixture f;
    MainWindow& w = f.Open();
    const QList<QAction*> actions = w.Toolbar()->actions();
    ASSERT_EQ(actions.size(), 11);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(i);
        QAction* a = actions[static_cast<qsizetype>(i)];
        if (r.tip == nullptr) {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        EXPECT_EQ(w.ToolbarAction(r.command), a);
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(r.tip));
        EXPECT_EQ(a->isEnabled(), r.enabled);
    }
    EXPECT_EQ(w.ToolbarAction(C::Undo), nullptr);
    WindowFixture g;
    g.windows[MainCommand::GenerateAnimation] = [](QWidget*) -> QWidget* {
        return nullptr;
    };
    EXPECT_TRUE(g.Open().ToolbarAction(MainCommand::GenerateAnimation)->isEnabled());
}

// With one frame, Generate shows the hint message and never calls the opener. After AddFrame makes
// two frames, the toolbar button calls the opener once with the window as parent and adds no
// message.
TEST(MainWindowCommands, GenerateNeedsTwoFrames) {
    WindowFixture f;
    int opened = 0;
    f.windows[MainCommand::GenerateAnimation] = [&](QWidget* parent) -> QWidget* {
        ++opened;
        EXPECT_NE(parent, nullptr);
        return nullptr;
    };
    MainWindow& w = f.Open();
    w.MenuAction(MainCommand::GenerateAnimation)->trigger();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("最少添加2帧才能生成动画"));
    EXPECT_EQ(f.ui.messages[0].title, QStringLiteral("提示："));
    // The flags value recorded by the fake message box, as passed by the window.
    EXPECT_EQ(f.ui.messages[0].flags, 64);
    EXPECT_EQ(opened, 0);
    w.MenuAction(MainCommand::AddFrame)->trigger();
    w.ToolbarAction(MainCommand::GenerateAnimation)->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(f.ui.messages.size(), 1u);
}

TEST(MainWindowCommands, RecordingWindowMinimisesTheMainWindowAndClosesWithIt) {
    WindowFixture f;
    // Starts as a non-null marker, so reading nullptr afterwards proves the opener ran and was
    // handed no parent.
    QWidget* parentSeen = reinterpret_cast<QWidget*>(1);
    QPointer<QWidget> recording;
    f.windows[MainCommand::RecordAnimation] = [&](QWidget* parent) -> QWidget* {
        parentSeen = parent;
        recording = new QWidget(parent);
        recording->show();
        return recording;
    };
    MainWindow& w = f.Open();
    w.MenuAction(MainCommand::RecordAnimation)->trigger();
    EXPECT_EQ(parentSeen, nullptr);
    EXPECT_TRUE(w.windowState() & Qt::WindowMinimized);
    ASSERT_FALSE(recording.isNull());
    EXPECT_TRUE(recording->isVisible());
    // The recording window was made without a parent, yet closing the main window destroys it,
    // which is what nulls the QPointer.
    w.close();
    EXPECT_TRUE(recording.isNull());
}

// Closing saves the size boxes' text as typed, "12a" included, without parsing it. The next start
// parses the leading number, so "12a" becomes a height of 12.
TEST(MainWindowClose, WritesExactlyWhatTheSizeBoxesShow) {
    WindowFixture f;
    MainWindow& w = f.Open();
    w.CanvasWidthBox()->setText(QStringLiteral("640"));
    w.CanvasHeightBox()->setText(QStringLiteral("12a"));
    w.close();
    EXPECT_EQ(f.ReadSetting("画板", "宽 "), "640");
    EXPECT_EQ(f.ReadSetting("画板", "高 "), "12a");
    // The next start reads the text as far as it is a number.
    f.window.reset();
    MainWindow& next = f.Open();
    EXPECT_EQ(next.State().CanvasSettings.Width, 640);
    EXPECT_EQ(next.State().CanvasSettings.Height, 12);
}

TEST(MainWindowPanes, CloseLabelsAndMenuToggleThePanes) {
    WindowFixture f;
    MainWindow& w = f.Open();
    // Clicking the pane's close label hides the pane and clears the menu's check mark in step.
    QTest::mouseClick(w.PropertyCloseLabel(), Qt::LeftButton);
    EXPECT_FALSE(w.PropertyPane()->isVisible());
    EXPECT_FALSE(w.MenuAction(MainCommand::TogglePropertyPane)->isChecked());
    // The place is kept while hidden (a place inside the window: one outside is moved in).
    const QPoint kept(40, w.PropertyPane()->y());
    w.PropertyPane()->move(kept);
    w.MenuAction(MainCommand::TogglePropertyPane)->trigger();
    EXPECT_TRUE(w.PropertyPane()->isVisible());
    EXPECT_EQ(w.PropertyPane()->pos(), kept);

    QTest::mouseClick(w.ToolCloseLabel(), Qt::LeftButton);
    EXPECT_FALSE(w.ToolPane()->isVisible());
    EXPECT_FALSE(w.MenuAction(MainCommand::ToggleToolPane)->isChecked());
    w.MenuAction(MainCommand::ToggleToolPane)->trigger();
    EXPECT_TRUE(w.ToolPane()->isVisible());
}

// Each title drags its pane by the mouse's movement: a press at (10, 5) and a move to (40, 25)
// shift the pane by (30, 20).
TEST(MainWindowPanes, TitlesDragTheirPanesAndAResizeMovesOnlyThePropertyPane) {
    WindowFixture f;
    MainWindow& w = f.Open();
    struct Drag {
        QWidget* title;
        QWidget* pane;
    };
    for (const Drag& d : {Drag{w.PropertyTitle(), w.PropertyPane()}, Drag{w.ToolTitle(), w.ToolPane()},
                          Drag{w.StageTitle(), w.StagePane()}}) {
        const QPoint start = d.pane->pos();
        QTest::mousePress(d.title, Qt::LeftButton, {}, QPoint(10, 5));
        QTest::mouseMove(d.title, QPoint(40, 25));
        // The title moved with its pane: the same screen point is the pressed one again.
        QTest::mouseRelease(d.title, Qt::LeftButton, {}, QPoint(10, 5));
        EXPECT_EQ(d.pane->pos(), start + QPoint(30, 20));
    }
    const QPoint tool = w.ToolPane()->pos();
    const QPoint stage = w.StagePane()->pos();
    // A larger window: the dragged panes fit where they are (ones that would not are moved in).
    w.resize(w.width() + 40, w.height() + 30);
    // After a resize the property pane goes back to its home under the timeline strip, ignoring
    // the earlier drag.
    EXPECT_EQ(w.PropertyPane()->pos(), QPoint(1, w.TimelineStrip()->height() + 32));
    EXPECT_EQ(w.ToolPane()->pos(), tool);
    EXPECT_EQ(w.StagePane()->pos(), stage);
}

// Pins the stage frame's edge bands one pixel on each side of every boundary for a 528 by 516
// frame. The right band starts at x 524 (523 is an arrow), the bottom band at y 512 (511 is an
// arrow), and the bottom corners take the diagonal cursors.
TEST(MainWindowPanes, StageFrameEdgeCursors) {
    struct Case {
        int x;
        int y;
        Qt::CursorShape shape;
    };
    const int w = 528;
    const int h = 516;
    const Case cases[] = {
        {5, h - 4, Qt::SizeBDiagCursor},     {0, h - 1, Qt::SizeBDiagCursor},
        {w - 4, h - 4, Qt::SizeFDiagCursor}, {3, 100, Qt::SizeHorCursor},
        {6, 100, Qt::ArrowCursor},           {w - 5, 100, Qt::ArrowCursor},
        {w - 4, 100, Qt::SizeHorCursor},     {200, h - 4, Qt::SizeVerCursor},
        {200, h - 5, Qt::ArrowCursor},       {w - 5, h - 4, Qt::SizeVerCursor},
        {200, 200, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StageFrameCursor(c.x, c.y, w, h), c.shape) << c.x << "," << c.y;
    }
}

TEST(MainWindowTimeline, MouseOnTheBoardPicksFramesAndShowsTheStatus) {
    WindowFixture f;
    f.WriteSetting("设定", "默认帧数", "8");
    MainWindow& w = f.Open();
    // x 10 lies in frame 2's cell (9 to 17), so the click selects frame 2, reports it in the
    // status bar and turns its cell black.
    QTest::mouseClick(w.TimelineBoard(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(w.State().CurrentFrame, 2);
    EXPECT_EQ(w.StatusText(), QStringLiteral("帧：2"));
    EXPECT_EQ(CellColour(w, 2), QColor(Qt::black));
    EXPECT_EQ(CellColour(w, 1), QColor(0xEC, 0xEC, 0xEC));

    // A press on frame 3, moves over frames 4 to 6, and a release on 6. The drag list holds every
    // frame passed over, and the status text shows the range the window reports.
    QTest::mousePress(w.TimelineBoard(), Qt::LeftButton, {}, QPoint(MidX(3), 5));
    for (int frame = 4; frame <= 6; ++frame) {
        QTest::mouseMove(w.TimelineBoard(), QPoint(MidX(frame), 5));
    }
    QTest::mouseRelease(w.TimelineBoard(), Qt::LeftButton, {}, QPoint(MidX(6), 5));
    EXPECT_EQ(w.StatusText(), QStringLiteral("帧：3-5"));
    EXPECT_EQ(w.State().TimelineDragList, (std::vector<int>{3, 4, 5, 6}));
    // The cells are redrawn directly before sampling, so the colour checked is that of the drag's
    // selection.
    DrawFrameCells(w.State());
    EXPECT_EQ(CellColour(w, 5), QColor(Qt::black));
}

TEST(MainWindowTimeline, FrameMenuCommandsChangeTheTimeline) {
    WindowFixture f;
    MainWindow& w = f.Open();
    // Adding one frame also moves the current frame to the new one.
    w.MenuAction(MainCommand::AddFrame)->trigger();
    EXPECT_EQ(UsedFrameCount(w.State()), 2);
    EXPECT_EQ(w.State().CurrentFrame, 2);
    // The fake input box answers "4", so AddFrames takes the count from 2 to 6.
    f.ui.inputAnswers = {QStringLiteral("4")};
    w.MenuAction(MainCommand::AddFrames)->trigger();
    EXPECT_EQ(UsedFrameCount(w.State()), 6);
    EXPECT_EQ(CellColour(w, 6), QColor(0xEC, 0xEC, 0xEC));
    w.MenuAction(MainCommand::DeleteFrame)->trigger();
    EXPECT_EQ(UsedFrameCount(w.State()), 5);
    // The frames are unsaved work: the window asks first, and the answer "否" drops them.
    f.ui.messageAnswers = {platform::IdNo};
    w.MenuAction(MainCommand::DeleteAllFrames)->trigger();
    EXPECT_EQ(UsedFrameCount(w.State()), 1);
}

TEST(MainWindowTimeline, RightButtonOnTheBoardPopsUpTheFrameMenu) {
    WindowFixture f;
    MainWindow& w = f.Open();
    // The frame menu comes up on the right button's release, not its press.
    QTest::mouseRelease(w.TimelineBoard(), Qt::RightButton, {}, QPoint(MidX(1), 5));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("帧编辑(&Z)"));
    EXPECT_TRUE(menu->actions().contains(w.MenuAction(MainCommand::TypingEffect)));
    // Closed here so the popup does not stay open after the test.
    menu->close();
}

// Playback through the buttons, with the play timer fired by hand. Each tick advances one frame at
// the rate's 333 ms. Pause stops the ticks, and Play resumes from the same frame. Stop keeps the
// frame shown and stops the timer. F5 from a stop starts again at frame 1.
TEST(MainWindowPlayback, ToolbarStatesAndFramesThroughExplicitTicks) {
    using B = std::tuple<bool, bool, bool>;
    WindowFixture f;
    f.WriteSetting("设定", "默认帧数", "3");
    MainWindow& w = f.Open();
    auto buttons = [&] {
        return B(w.ToolbarAction(MainCommand::Play)->isEnabled(),
                 w.ToolbarAction(MainCommand::Stop)->isEnabled(),
                 w.ToolbarAction(MainCommand::Pause)->isEnabled());
    };
    EXPECT_EQ(buttons(), B(true, false, false));
    w.ToolbarAction(MainCommand::Play)->trigger();
    EXPECT_EQ(buttons(), B(false, true, true));
    EXPECT_EQ(f.playTimer.Interval(), 333);
    ASSERT_TRUE(f.playTimer.Fire());
    EXPECT_EQ(w.State().CurrentFrame, 2);
    EXPECT_EQ(CellColour(w, 2), QColor(Qt::black));

    w.ToolbarAction(MainCommand::Pause)->trigger(); // pause
    EXPECT_EQ(buttons(), B(true, true, false));
    // While paused a fire does nothing, and Fire reports it with false.
    EXPECT_FALSE(f.playTimer.Fire());
    w.MenuAction(MainCommand::DeleteAllFrames)->trigger(); // not while paused
    EXPECT_EQ(UsedFrameCount(w.State()), 3);

    w.ToolbarAction(MainCommand::Play)->trigger(); // resume
    EXPECT_EQ(buttons(), B(false, true, true));
    ASSERT_TRUE(f.playTimer.Fire());
    EXPECT_EQ(w.State().CurrentFrame, 3);

    w.ToolbarAction(MainCommand::Stop)->trigger(); // stop
    EXPECT_EQ(buttons(), B(true, false, false));
    EXPECT_EQ(w.State().CurrentFrame, 3);
    EXPECT_FALSE(f.playTimer.Running());

    w.MenuAction(MainCommand::PlayStop)->trigger(); // F5 plays
    EXPECT_EQ(buttons(), B(false, true, true));
    EXPECT_EQ(w.State().CurrentFrame, 1);
    w.MenuAction(MainCommand::PlayStop)->trigger(); // and stops
    EXPECT_EQ(buttons(), B(true, false, false));
}

// An unusable rate ("0" or "abc") leaves the previous rate in place: 100 ms from "10", since 1000
// / 10 = 100. Play then does not start: the buttons stay as when stopped and the timer does not
// run.
TEST(MainWindowPlayback, UnusableFrameRateKeepsTheRateAndTheToolbar) {
    using B = std::tuple<bool, bool, bool>;
    for (const char* text : {"0", "abc"}) {
        WindowFixture f;
        MainWindow& w = f.Open();
        w.FrameRateBox()->setEditText(QStringLiteral("10"));
        EXPECT_EQ(w.State().FrameRate, 100);
        w.FrameRateBox()->setEditText(QString::fromUtf8(text));
        EXPECT_EQ(w.State().FrameRate, 100) << text;
        w.ToolbarAction(MainCommand::Play)->trigger();
        EXPECT_EQ(B(w.ToolbarAction(MainCommand::Play)->isEnabled(),
                    w.ToolbarAction(MainCommand::Stop)->isEnabled(),
                    w.ToolbarAction(MainCommand::Pause)->isEnabled()),
                  B(true, false, false))
            << text;
        EXPECT_FALSE(f.playTimer.Running()) << text;
    }
}

// A draft text from the test data is packed into a .dcg file and opened through the menu. The
// window then shows its 3 frames, 2 elements and a rate of 200 ms (the box shows 5).
TEST(MainWindowDrafts, OpenFromTheMenuAndSaveGivesTheSameBytes) {
    WindowFixture f;
    const std::string text =
        platform::ReadWholeFile(QStringLiteral(OMBRIX_TEST_DATA "/mainwindow/two_rectangles.txt"));
    ASSERT_FALSE(text.empty());
    const std::string fileBytes = platform::PackBlock(text);
    const QString draft = f.Path(QStringLiteral("two.dcg"));
    ASSERT_TRUE(platform::WriteWholeFile(draft, fileBytes));

    MainWindow& w = f.Open();
    f.ui.fileDialogAnswers = {draft};
    w.MenuAction(MainCommand::OpenDraft)->trigger();
    // The streamed text is only evaluated when the assertion fails, that is when a message exists,
    // so index 0 is valid there.
    ASSERT_TRUE(f.ui.messages.empty()) << f.ui.messages[0].text.toStdString();
    DesignerState& s = w.State();
    EXPECT_EQ(UsedFrameCount(s), 3);
    EXPECT_EQ(s.CurrentFrame, 1);
    EXPECT_EQ(CellColour(w, 1), QColor(Qt::black));
    EXPECT_EQ(CellColour(w, 3), QColor(0xEC, 0xEC, 0xEC));
    EXPECT_EQ(CellColour(w, 4), QColor(Qt::white));
    ASSERT_EQ(s.ElementList.size(), 2u);
    EXPECT_TRUE(s.IsLiveElement(1));
    EXPECT_TRUE(s.IsLiveElement(2));
    EXPECT_EQ(w.FrameRateBox()->currentText(), QStringLiteral("5"));
    EXPECT_EQ(s.FrameRate, 200);
    EXPECT_EQ(w.CanvasWidthBox()->text(), QStringLiteral("550"));

    // The stage shows the elements of the current frame: the red rectangle at (20, 30) in frame
    // 1, the blue one at (200, 100) from frame 2 on.
    auto pixel = [&](int x, int y) {
        const QImage& shown = w.Stage()->ShownFrame();
        return QColor(shown.pixel(s.CanvasSettings.OriginX + x, s.CanvasSettings.OriginY + y));
    };
    // Drawing happens only on a draw tick, so the timer is fired before the shown frame is read,
    // and again after each frame change.
    ASSERT_TRUE(f.drawTimer.Fire());
    ASSERT_EQ(w.Stage()->ShownFrame().size(), w.Stage()->size());
    EXPECT_EQ(pixel(5, 5), QColor(Qt::white));
    EXPECT_EQ(pixel(70, 55), QColor(Qt::red));
    EXPECT_EQ(pixel(250, 125), QColor(Qt::white));
    QTest::mouseClick(w.TimelineBoard(), Qt::LeftButton, {}, QPoint(MidX(3), 5));
    ASSERT_TRUE(f.drawTimer.Fire());
    EXPECT_EQ(pixel(70, 55), QColor(Qt::white));
    EXPECT_EQ(pixel(250, 125), QColor(Qt::blue));
    // Goes back to frame 1, where the draft opened, before saving.
    QTest::mouseClick(w.TimelineBoard(), Qt::LeftButton, {}, QPoint(MidX(1), 5));

    // Saved again, the elements and the rest of the header come back byte for byte; the board
    // size and the canvas origin (header fields 3 to 6) are this window's.
    const QString copy = f.Path(QStringLiteral("copy.dcg"));
    f.ui.fileDialogAnswers = {copy};
    w.ToolbarAction(MainCommand::SaveDraft)->trigger();
    const std::string copyBytes = platform::ReadWholeFile(copy);
    const std::string saved = platform::UnpackBlock(copyBytes);
    // This marker opens the elements' part of the draft text; everything from it to the end must
    // come back unchanged.
    const std::string section = "|*&$!#*|";
    ASSERT_NE(saved.find(section), std::string::npos);
    EXPECT_EQ(saved.substr(saved.find(section)), text.substr(text.find(section)));
    // The header is read from offset 5 up to the first '|' and split on commas into 14 fields.
    // Indices 2 to 5 (fields 3 to 6) depend on this window's layout; all other fields must match.
    const QStringList savedHeader = QString::fromLatin1(saved.substr(5, saved.find('|') - 5)).split(',');
    const QStringList fixtureHeader = QString::fromLatin1(text.substr(5, text.find('|') - 5)).split(',');
    ASSERT_EQ(savedHeader.size(), 14);
    for (int i : {0, 1, 6, 7, 8, 9, 10, 11, 12, 13}) {
        EXPECT_EQ(savedHeader[i], fixtureHeader[i]) << "field " << i + 1;
    }
    EXPECT_EQ(savedHeader[2].toInt(), w.Stage()->width());
    EXPECT_EQ(savedHeader[3].toInt(), w.Stage()->height());
    EXPECT_EQ(savedHeader[4].toInt(), s.CanvasSettings.OriginX);
    // The text between the first '|' and the elements' marker must also come back unchanged.
    EXPECT_EQ(saved.substr(saved.find('|'), saved.find(section) - saved.find('|')),
              text.substr(text.find('|'), text.find(section) - text.find('|')));

    // What this window saved it opens and saves to the same bytes.
    const QString again = f.Path(QStringLiteral("again.dcg"));
    // The answers are used in order: the open takes `copy` and the save takes `again`. The two
    // messages are the two saves' successes; the open adds none.
    f.ui.fileDialogAnswers = {copy, again};
    w.MenuAction(MainCommand::OpenDraft)->trigger();
    w.MenuAction(MainCommand::SaveDraft)->trigger();
    EXPECT_EQ(platform::ReadWholeFile(again), copyBytes);
    ASSERT_EQ(f.ui.messages.size(), 2u);
    for (const auto& message : f.ui.messages) {
        EXPECT_EQ(message.text, QStringLiteral("保存成功！"));
    }
}

// Pictures that cannot be read do not keep a draft from opening: the background and the
// element stay without them, the rest opens as usual, and one message after the open names
// them and says why. Saved again, the draft still holds their bytes.
TEST(MainWindowDrafts, PicturesThatCannotBeReadAreNamedOnceAfterTheOpen) {
    WindowFixture f;
    const std::string fixture =
        platform::ReadWholeFile(QStringLiteral(OMBRIX_TEST_DATA "/mainwindow/two_rectangles.txt"));
    ASSERT_FALSE(fixture.empty());
    const std::string block = "\\*&|*/";
    const std::string section = "|*&$!#*|";
    // Builds one element record whose picture bytes sit between two block markers, ending with the
    // section marker. Appended after the draft's two elements, these records become elements 3 and
    // 4.
    const auto picture = [&](const std::string& bytes) {
        return "p;12;4;3;0;1;0;0;0;0;1;3;2;1;0;200;2;0;1;;0;0;;0;;;;;" + block +
               "300;200;40;30;100|300;200;40;30;100|300;200;40;30;100|\\/-1,0,0,40,30" + block + bytes +
               section;
    };
    // A whole 4 by 3 PNG, which element 3 must still show after the open.
    const std::string good = SolidPngBytes(Qt::green, 4, 3);
    std::string damaged = SolidPngBytes(Qt::yellow, 40, 30);
    damaged.resize(damaged.size() - 7); // its end cut off: the header reads, the pixels do not
    const std::string junk = "no picture here";
    std::string text = fixture + picture(good) + picture(damaged);
    // Right after the first block marker sits the background picture, which is given text that is
    // no image at all.
    text.insert(text.find(block) + block.size(), junk); // the background picture
    const QString draft = f.Path(QStringLiteral("pictures.dcg"));
    ASSERT_TRUE(platform::WriteWholeFile(draft, platform::PackBlock(text)));

    MainWindow& w = f.Open();
    f.ui.fileDialogAnswers = {draft};
    w.MenuAction(MainCommand::OpenDraft)->trigger();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text.toStdString(),
              "草稿已打开，但以下图片未能读入，它们的元素（或背景）没有图片：\n"
              "背景图片不是可以读取的图片。\n"
              "第 4 个元素的图片已损坏，无法解码。");
    // The flags recorded for this warning, which differ from the 64 of the hint message.
    EXPECT_EQ(f.ui.messages[0].flags, 48);

    DesignerState& s = w.State();
    EXPECT_EQ(UsedFrameCount(s), 3);
    EXPECT_EQ(s.CurrentFrame, 1);
    ASSERT_EQ(s.ElementList.size(), 4u);
    // The unreadable pictures leave an empty image, but element 4 stays live; only element 3 gets
    // its picture.
    EXPECT_TRUE(s.CanvasSettings.BackPicture.IsEmpty());
    EXPECT_FALSE(s.Element(3).Image.IsEmpty());
    EXPECT_TRUE(s.IsLiveElement(4));
    EXPECT_TRUE(s.Element(4).Image.IsEmpty());
    ASSERT_TRUE(f.drawTimer.Fire());
    const QImage& shown = w.Stage()->ShownFrame();
    const auto pixel = [&](int x, int y) {
        return QColor(shown.pixel(s.CanvasSettings.OriginX + x, s.CanvasSettings.OriginY + y));
    };
    EXPECT_EQ(pixel(70, 55), QColor(Qt::red));
    EXPECT_EQ(pixel(320, 215), QColor(Qt::green));

    const QString copy = f.Path(QStringLiteral("copy.dcg"));
    f.ui.fileDialogAnswers = {copy};
    w.ToolbarAction(MainCommand::SaveDraft)->trigger();
    const std::string saved = platform::UnpackBlock(platform::ReadWholeFile(copy));
    // Saving writes back the bytes that were read, readable or not: the junk stays right after the
    // marker and the cut PNG is still present whole.
    EXPECT_EQ(saved.substr(saved.find(block) + block.size(), junk.size()), junk);
    EXPECT_NE(saved.find(damaged), std::string::npos);
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[1].text, QStringLiteral("保存成功！"));
}

// A file that is no draft shows one message and leaves the 4 frames of the start-up document.
TEST(MainWindowDrafts, BrokenDraftLeavesTheDocument) {
    WindowFixture f;
    const QString draft = f.Path(QStringLiteral("broken.dcg"));
    ASSERT_TRUE(platform::WriteWholeFile(draft, "not a draft"));
    f.WriteSetting("设定", "默认帧数", "4");
    MainWindow& w = f.Open();
    f.ui.fileDialogAnswers = {draft};
    w.ToolbarAction(MainCommand::OpenDraft)->trigger();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(UsedFrameCount(w.State()), 4);
}

// Typed sizes are applied on Return in each box and clamped to at least 1. "0" and "-7" become 1,
// "abc" becomes 1, and "12x" keeps its leading 12.
TEST(MainWindowStartUp, TypedCanvasSizesAreAtLeastOne) {
    WindowFixture f;
    MainWindow& w = f.Open();
    struct Case {
        const char* width;
        const char* height;
        int w;
        int h;
    };
    for (const Case& c : {Case{"300", "200", 300, 200}, Case{"0", "-7", 1, 1}, Case{"abc", "12x", 1, 12}}) {
        w.CanvasWidthBox()->setText(QString::fromUtf8(c.width));
        w.CanvasHeightBox()->setText(QString::fromUtf8(c.height));
        QTest::keyClick(w.CanvasWidthBox(), Qt::Key_Return);
        QTest::keyClick(w.CanvasHeightBox(), Qt::Key_Return);
        EXPECT_EQ(w.State().CanvasSettings.Width, c.w) << c.width;
        EXPECT_EQ(w.State().CanvasSettings.Height, c.h) << c.height;
        // Enter lays the stage out again: the canvas is centred on the board.
        EXPECT_EQ(w.State().CanvasSettings.OriginX, (w.State().StageWidth - c.w) / 2);
    }
}

// 300 frames make the board wider than its view. The scroll bar's value acts as a share of the
// overflow: 100 puts the board's right edge at the view's, and 50 moves it half of that, truncated
// toward zero by the cast.
TEST(MainWindowTimeline, ScrollBarMovesTheCellsAcrossTheView) {
    WindowFixture f;
    f.WriteSetting("设定", "默认帧数", "300");
    MainWindow& w = f.Open();
    QWidget* board = w.TimelineBoard();
    const int viewWidth = board->parentWidget()->width();
    ASSERT_GT(board->width(), viewWidth);
    EXPECT_EQ(board->width(), w.State().TimelineWidth);
    w.TimelineScrollBar()->setValue(100);
    EXPECT_EQ(board->x(), -(board->width() - viewWidth));
    w.TimelineScrollBar()->setValue(50);
    EXPECT_EQ(board->x(), static_cast<int>(-0.5 * (board->width() - viewWidth)));
    w.TimelineScrollBar()->setValue(0);
    EXPECT_EQ(board->x(), 0);
}

// A minimised window keeps a moved pane where it is, and restoring lays the panes out again,
// sending the property pane home. processEvents lets each state change be delivered before the
// position is read.
TEST(MainWindowPanes, MinimisingDoesNotRelayoutRestoringDoes) {
    WindowFixture f;
    MainWindow& w = f.Open();
    const QPoint home(1, w.TimelineStrip()->height() + 32);
    w.PropertyPane()->move(60, 300);
    w.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_EQ(w.PropertyPane()->pos(), QPoint(60, 300));
    w.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(w.PropertyPane()->pos(), home);
}

TEST(MainWindowTimeline, FrameNumberHintAppearsAndGoesWhenThePointerLeaves) {
    WindowFixture f;
    f.WriteSetting("设定", "默认帧数", "20");
    MainWindow& w = f.Open();
    // Counts dark pixels (gray below 100) in a box from 15 to 34 pixels right of frame 2's middle
    // and rows 2 to 18, where the frame-number hint is drawn beside the pointer.
    auto inkInHintArea = [&] {
        const QImage& cells = w.TimelineBoard()->Cells();
        int dark = 0;
        for (int x = MidX(2) + 15; x < MidX(2) + 35; ++x) {
            for (int y = 2; y < 19; ++y) {
                dark += qGray(cells.pixel(x, y)) < 100 ? 1 : 0;
            }
        }
        return dark;
    };
    EXPECT_EQ(inkInHintArea(), 0);
    QTest::mouseMove(w.TimelineBoard(), QPoint(MidX(2), 5));
    EXPECT_GT(inkInHintArea(), 0); // "2" written beside the pointer
    // The pointer is put near the window's bottom edge, off the board, and the hint's tick is
    // called by hand instead of by its timer.
    QCursor::setPos(w.mapToGlobal(QPoint(w.width() / 2, w.height() - 5)));
    w.TimelineHintTick();
    EXPECT_EQ(inkInHintArea(), 0);
}

// Each object command refreshes the property pane. Raising the only element sets layer 1 in the
// box. Merging adds a picture element, and deleting the selection hides the boxes without any
// message.
TEST(MainWindowCommands, ObjectCommandsRefreshThePropertyPane) {
    WindowFixture f;
    MainWindow& w = f.Open();
    DesignerState& s = w.State();
    CreateElementOptions options;
    options.left = 5;
    options.top = 5;
    // A red 20 by 10 picture placed at (5, 5), so the Left box reads 5 once it is selected and
    // refreshed.
    CreateElement(s, {SolidPngBytes(QColor(Qt::red), 20, 10)}, options);
    s.SelectionList = {1};
    w.Properties()->Refresh();
    QWidget* box = w.Properties()->Box(PropertyControl::Left)->parentWidget();
    EXPECT_TRUE(box->isVisibleTo(w.PropertyPane()));
    EXPECT_EQ(w.Properties()->Box(PropertyControl::Left)->text(), QStringLiteral("5"));

    w.MenuAction(MainCommand::LayerUp)->trigger();
    EXPECT_EQ(s.Element(1).Layer, 1);
    EXPECT_EQ(w.Properties()->Box(PropertyControl::Layer)->text(), QStringLiteral("1"));

    w.MenuAction(MainCommand::MergeShapes)->trigger();
    ASSERT_EQ(s.ElementList.size(), 2u);
    EXPECT_EQ(s.Element(2).Kind, KindPicture);
    EXPECT_EQ(s.Element(2).States[0].Width, 21);

    // Deleting the selection leaves nothing to show.
    w.MenuAction(MainCommand::Delete)->trigger();
    EXPECT_FALSE(box->isVisibleTo(w.PropertyPane()));
    EXPECT_TRUE(f.ui.messages.empty());
}

TEST(MainWindowCommands, ClosingWithTheFocusInAPropertyBoxEditsNothing) {
    WindowFixture f;
    MainWindow& w = f.Open();
    CreateElement(w.State(), {SolidPngBytes(QColor(Qt::red), 4, 4)});
    w.State().SelectionList = {1};
    w.Properties()->Refresh();
    QLineEdit* name = w.Properties()->Box(PropertyControl::Name);
    // Focus only takes hold in the active window, so the test waits for activation before giving
    // the name box the focus.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    name->setFocus();
    ASSERT_TRUE(name->hasFocus());
    name->setText(QStringLiteral("x"));
    // The box loses the focus while the window is torn down, after the document is gone; the
    // sanitizers report an edit of the freed document.
    f.window.reset();
}

// The path settings button is enabled only when an opener is given. Its click calls that opener
// once with the main window as parent.
TEST(MainWindowCommands, PropertyPanePathButtonOpensThePathSettingsOverTheWindow) {
    WindowFixture without;
    EXPECT_FALSE(without.Open().Properties()->PathSettingsButton()->isEnabled());

    WindowFixture f;
    int opened = 0;
    QWidget* parentSeen = nullptr;
    f.windows[MainCommand::PathSettings] = [&](QWidget* parent) -> QWidget* {
        ++opened;
        parentSeen = parent;
        return nullptr;
    };
    MainWindow& w = f.Open();
    QPushButton* button = w.Properties()->PathSettingsButton();
    ASSERT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("查看.."));
    button->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(parentSeen, &w);
}
