/*
 * Checks the designer's start-up path: the values a fresh DesignerState holds, StartProgram taking
 * the download login from the settings file, MainWindowCreated reading the default frame count,
 * sizing the window and calling the window hooks in a fixed order, and the first activation
 * switching drawing on. RecordingHooks stands in for the main window and logs each hook call.
 * Every test that reads settings points its INI path at a file in its own QTemporaryDir.
 */
#include "document/designer_state.h"
#include "document/program/start_up.h"
#include "document/stage/timer_service.h"
#include "document/timeline/frame_table.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each override appends one fixed word to steps, so a test can compare the whole call order
// against a list; only SizeMainWindow also keeps its arguments, in width and height.
struct RecordingHooks : MainWindowHooks {
    void ApplyTitleColours() override { steps.push_back("colours"); }
    void SizeMainWindow(int w, int h) override {
        width = w;
        height = h;
        steps.push_back("size");
    }
    void TogglePropertyPane() override { steps.push_back("toggle"); }
    void LayoutToolPane() override { steps.push_back("tools"); }
    void LayoutPropertyPane() override { steps.push_back("properties"); }
    void SetUpPropertyLabels() override { steps.push_back("labels"); }
    void LayoutStageWindow() override { steps.push_back("stage"); }
    void StartUpdateCheck() override { steps.push_back("update"); }
    void RegisterHotkeys() override { steps.push_back("hotkeys"); }
    std::vector<std::string> steps;
    int width = 0;
    int height = 0;
};

// The section and key go through Utf8ToGbk, so the file holds them in GBK; a failing ASSERT_TRUE
// here ends only this helper, not the loop of the test that calls it.
void WriteFrames(const QString& ini, const char* value) {
    ASSERT_TRUE(
        platform::WriteIniValue(ini, platform::Utf8ToGbk("设定"), platform::Utf8ToGbk("默认帧数"), value));
}

} // namespace

// Construction alone, with no start-up call: the layer, selection and drag lists each start with a
// single 0 rather than empty, and the download task already carries its defaults.
TEST(StartUp, StartingValues) {
    DesignerState state;
    EXPECT_TRUE(state.ElementList.empty());
    ASSERT_EQ(state.LayerTable.size(), 1u);
    EXPECT_EQ(state.LayerTable[0].Elements, std::vector<int>{0});
    EXPECT_EQ(state.LayerTable[0].Count, 0);
    EXPECT_EQ(state.SelectionList, std::vector<int>{0});
    EXPECT_EQ(state.TimelineDragList, std::vector<int>{0});
    EXPECT_EQ(state.ElementSerial, 0);
    EXPECT_EQ(state.DownloadTask.Mode, 1);
    EXPECT_EQ(state.DownloadTask.ConnectTimeout, 20000);
    EXPECT_EQ(state.DownloadTask.BufferSize, 20480);
    EXPECT_EQ(state.DownloadTask.FileTypes, ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm");
    EXPECT_TRUE(state.DownloadTask.User.empty());
    EXPECT_TRUE(state.DownloadTask.Password.empty());
}

TEST(StartUp, DownloadLoginComesFromTheSettings) {
    QTemporaryDir dir;
    DesignerState state;
    state.IniPath = dir.filePath("dravel.ini");
    ASSERT_TRUE(platform::WriteIniValue(state.IniPath, platform::Utf8ToGbk("下载"),
                                        platform::Utf8ToGbk("用户"), "guest"));
    platform::FakeUiServices ui;
    // Only the user key is in the file, so the password keeps its empty default; the same run
    // leaves two entries in NamedRoutineTable.
    StartProgram(state, ui);
    EXPECT_EQ(state.DownloadTask.User, "guest");
    EXPECT_TRUE(state.DownloadTask.Password.empty());
    EXPECT_EQ(state.NamedRoutineTable.size(), 2u);
}

TEST(StartUp, DefaultFrameCountFromTheSettings) {
    struct Case {
        const char* value; // nullptr: no key
        int frames;
    };
    // No key gives 1, digits give their value, text that is no number ("many") and a negative
    // value both give 0, and 99999999 is held to 10000; each case writes into a fresh directory so
    // no value carries into the next.
    for (const Case& c :
         {Case{nullptr, 1}, Case{"5", 5}, Case{"many", 0}, Case{"-3", 0}, Case{"99999999", 10000}}) {
        QTemporaryDir dir;
        const QString ini = dir.filePath("dravel.ini");
        if (c.value) {
            WriteFrames(ini, c.value);
        }
        DesignerState state;
        RecordingHooks hooks;
        MainWindowCreated(state, hooks, 1024, 768, ini);
        EXPECT_EQ(UsedFrameCount(state), c.frames) << (c.value ? c.value : "none");
        EXPECT_EQ(state.CurrentFrame, 1);
        EXPECT_EQ(state.FrameTable[0].Selected, 1);
        EXPECT_EQ(state.IniPath, ini);
    }
}

TEST(StartUp, CreationStepsRunInOrderAndSizeTheWindow) {
    QTemporaryDir dir;
    DesignerState state;
    RecordingHooks hooks;
    MainWindowCreated(state, hooks, 1024, 768, dir.filePath("dravel.ini"));
    // From the 1024 x 768 passed in, the hook is asked for 624 x 568, 400 and 200 less.
    EXPECT_EQ(hooks.width, 624);
    EXPECT_EQ(hooks.height, 568);
    EXPECT_EQ(hooks.steps, (std::vector<std::string>{"colours", "size", "toggle", "tools", "properties",
                                                     "labels", "stage", "update", "hotkeys"}));
    EXPECT_EQ(state.TimelineCellWidth, 10);
    EXPECT_EQ(state.TimelineCellHeight, 20);
    EXPECT_EQ(state.FrameTable.size(), 107u);
    EXPECT_EQ(state.TimelineCanvasRef.width(), 956);
}

TEST(StartUp, FirstActivationSwitchesDrawingOn) {
    DesignerState state;
    ManualTimerService timer;
    state.DrawTimer = &timer;
    // The state's DrawTimerInterval reads 50 while the timer itself is left at an interval of 1,
    // so the two are checked separately.
    MainWindowActivatedDocumentPart(state);
    EXPECT_EQ(state.ElementSerial, 1);
    EXPECT_EQ(state.LayerCount, 1);
    EXPECT_EQ(state.CurrentPointType, 1);
    EXPECT_EQ(state.DrawTimerInterval, 50);
    EXPECT_EQ(state.DrawingEnabled, 1);
    EXPECT_EQ(timer.Interval(), 1);
}
