#include "document/draft/draft_file_reading.h"
#include "document/draft/draft_files.h"
#include "document/draft/draft_pictures.h"
#include "document/draft/refused_pictures.h"
#include "document/elements/layers.h"
#include "document/timeline/frame_table.h"

#include "hostile_drafts.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/pictures/image_decode.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "support/memory_limit_pictures.h"
#include "support/pictures_draft.h"
#include "support/stage_header.h"
#include "support/test_pictures.h"
#include "support/write_fault.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stop_token>

namespace {

std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(OMBRIX_TEST_DATA) + "/document/draft/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecordingWindow : public DraftWindow {
public:
    DraftWindowValues WindowValues() const override { return values; }
    void ApplyDraftHeader(const DraftHeader& header) override { headers.push_back(header); }
    void LayOutStage() override { ++layouts; }
    DraftWindowValues values{180, 250, 518, 422, "12.5"};
    std::vector<DraftHeader> headers;
    int layouts = 0;
};

// A designer state as the main window leaves it after start-up: 107 empty cells, one frame.
void StartUp(DesignerState& state, const QString& iniPath, int timelineWidth = 956) {
    state.IniPath = iniPath;
    state.TimelineCellWidth = 10;
    state.TimelineCellHeight = 20;
    SetUpTimeline(state, timelineWidth);
    AppendFrameCell(state);
    state.CurrentFrame = 1;
    state.ElementSerial = 1;
    state.LayerCount = 1;
}

void LoadGolden(DesignerState& state) {
    DraftReadResult read = ReadDraftText(ReadFixture("golden.txt"));
    ASSERT_TRUE(read.Ok()) << read.Detail;
    ApplyDraftDocument(state, std::move(read.Document), nullptr);
}

std::vector<short> Contents(const DesignerState& state) {
    std::vector<short> contents;
    for (const FrameCell& cell : state.FrameTable)
        contents.push_back(cell.HasContent);
    return contents;
}

// Everything opening may change, in a comparable form.
struct Snapshot {
    std::string text;
    std::vector<int> freeSlots, undo;
    std::vector<LayerRecord> layers;
    std::vector<short> contents, selected;
    int currentFrame, serial;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const DesignerState& state) {
    Snapshot s{DraftWriter(state, RecordingWindow().values),
               state.FreeSlots,
               state.UndoList,
               state.LayerTable,
               Contents(state),
               {},
               state.CurrentFrame,
               state.ElementSerial};
    for (const FrameCell& cell : state.FrameTable)
        s.selected.push_back(cell.Selected);
    return s;
}

bool InSomeLayer(const DesignerState& state, int n) {
    for (const LayerRecord& layer : state.LayerTable)
        if (std::find(layer.Elements.begin(), layer.Elements.end(), n) != layer.Elements.end())
            return true;
    return false;
}

class DraftFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        StartUp(state, dir.filePath("dravel.ini"));
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    std::string IniFolder() const {
        return platform::ReadIniValue(state.IniPath, platform::Utf8ToGbk("记录"),
                                      platform::Utf8ToGbk("草稿目录"), "<none>");
    }

    QTemporaryDir dir;
    DesignerState state;
    platform::FakeUiServices ui;
    RecordingWindow window;
};

TEST_F(DraftFiles, SavedAndReopenedDocumentKeepsNumbersStatesLayersAndReleasedSlots) {
    LoadGolden(state);
    // What drafts do not hold.
    state.Element(1).States[0].Angle = 30.0f;
    state.Element(1).States[0].BrushColour2 = 0x123456;
    state.Element(1).MotionPath = {{1, 1}, {50, 50}};
    state.Element(1).MotionPathLength = 69;
    state.Element(1).MoveCount = 5;
    ui.FileDialog().title = QString::fromUtf8("选择声音文件"); // left there by another command
    ui.fileDialogAnswers = {Path("film.dcg")};
    ASSERT_EQ(SaveDraft(state, ui, window), DraftFileOutcome::Saved);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QString::fromUtf8("保存成功！"));
    EXPECT_EQ(ui.messages[0].flags, 64);
    EXPECT_TRUE(ui.messages[0].title.isEmpty());
    const platform::FileDialogState& shown = ui.fileDialogs.at(0);
    EXPECT_EQ(shown.kind, 1);
    EXPECT_EQ(shown.defaultExtension, "dcg");
    EXPECT_EQ(shown.filter, QString::fromUtf8("草稿文件(*.dcg)|*.dcg"));
    EXPECT_EQ(shown.initialFolder, platform::RunFolder());
    // Titled for saving, whatever the last command left on the dialog.
    EXPECT_EQ(shown.title, QString::fromUtf8("保存"));
    EXPECT_EQ(IniFolder(), platform::QStringToGbk(dir.path()));
    EXPECT_EQ(platform::UnpackBlock(platform::ReadWholeFile(Path("film.dcg"))),
              DraftWriter(state, window.values));

    QTemporaryDir otherDir;
    DesignerState other;
    StartUp(other, state.IniPath);
    ui.fileDialogAnswers = {Path("film.dcg")};
    ASSERT_EQ(OpenDraft(other, ui, window), DraftFileOutcome::Opened);
    EXPECT_EQ(ui.fileDialogs.at(1).kind, 0);
    EXPECT_EQ(ui.fileDialogs.at(1).initialFolder, dir.path());
    ASSERT_EQ(window.headers.size(), 1u);
    EXPECT_EQ(window.headers[0].WidthText, "550");
    EXPECT_EQ(window.headers[0].FrameRateText, "12.5");
    EXPECT_EQ(window.layouts, 1);

    // Same text (identifiers are stamped the same way on both opens), same frames and layers.
    EXPECT_EQ(DraftWriter(other, window.values), DraftWriter(state, window.values));
    EXPECT_EQ(UsedFrameCount(other), 3);
    EXPECT_EQ(other.CurrentFrame, 2);
    EXPECT_EQ(other.FrameTable[1].Selected, 1);
    EXPECT_EQ(other.CanvasSettings.Width, 550);
    EXPECT_EQ(other.CanvasSettings.BackArgb, static_cast<int>(0xFFFFFFFF));
    EXPECT_EQ(other.CanvasSettings.BackPictureBytes, state.CanvasSettings.BackPictureBytes);
    ASSERT_EQ(other.ElementList.size(), 7u);
    EXPECT_EQ(other.Element(1).Id, MakeElementId(2, 1));
    EXPECT_EQ(other.Element(7).Id, MakeElementId(8, 7));
    EXPECT_EQ(other.ElementSerial, 8);
    EXPECT_EQ(other.Element(1).MoveCount, 1);
    EXPECT_EQ(other.Element(1).States[0].Angle, 0.0f);
    EXPECT_EQ(other.Element(1).States[0].BrushColour2, 0);
    EXPECT_TRUE(other.Element(1).MotionPath.empty());
    EXPECT_EQ(other.Element(1).MotionPathLength, 0);
    EXPECT_EQ(other.Element(2).Layer, 1);
    EXPECT_EQ(other.LayerTable.at(1).Elements, (std::vector<int>{2}));
    EXPECT_EQ(other.LayerTable.at(0).Elements, (std::vector<int>{0, 1, 4, 5, 6, 7}));
    // The released slot: parked, in no layer, not undoable, kind 0.
    EXPECT_EQ(other.FreeSlots, (std::vector<int>{3}));
    EXPECT_EQ(other.UndoList, (std::vector<int>{1, 2, 4, 5, 6, 7}));
    EXPECT_FALSE(InSomeLayer(other, 3));
    EXPECT_EQ(other.Element(3).Kind, KindNone);
    EXPECT_EQ(other.Element(3).NoHitTest, 1);
    EXPECT_EQ(other.Element(3).Name, platform::Utf8ToGbk("椭圆"));
}

TEST_F(DraftFiles, CancellingEitherDialogChangesNothingNotEvenTheSettings) {
    LoadGolden(state);
    const Snapshot before = Take(state);
    ui.fileDialogAnswers = {QString(), QString()};
    EXPECT_EQ(SaveDraft(state, ui, window), DraftFileOutcome::Cancelled);
    EXPECT_EQ(OpenDraft(state, ui, window), DraftFileOutcome::Cancelled);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(QFile::exists(state.IniPath));
    EXPECT_EQ(Take(state), before);
}

TEST_F(DraftFiles, FailedSaveSaysSoAndLeavesWhatWasThere) {
    LoadGolden(state);
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.dcg"));
    // A read-only draft in a folder the user may write (no write bit: read-only for root too).
    ASSERT_TRUE(platform::WriteWholeFile(Path("locked.dcg"), "old"));
    ASSERT_TRUE(QFile::setPermissions(Path("locked.dcg"), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    ui.fileDialogAnswers = {Path("taken.dcg"), Path("locked.dcg"), Path("missing/film.dcg")};
    // The message stays the same; its detail names the file and why it could not be written.
    const QString details[] = {
        QStringLiteral("文件：") + Path("taken.dcg") + QStringLiteral("\n原因：已有同名的文件夹"),
        QStringLiteral("文件：") + Path("locked.dcg") + QStringLiteral("\n原因：文件是只读的"),
        QStringLiteral("文件：") + Path("missing/film.dcg") + QStringLiteral("\n原因：文件夹不存在")};
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(SaveDraft(state, ui, window), DraftFileOutcome::SaveFailed);
        ASSERT_EQ(ui.messages.size(), static_cast<size_t>(attempt + 1));
        EXPECT_EQ(ui.messages.back().text, QString::fromUtf8("保存失败！"));
        EXPECT_EQ(ui.messages.back().title, QString::fromUtf8("错误"));
        EXPECT_EQ(ui.messages.back().flags, 16);
        EXPECT_EQ(ui.messages.back().detail.toStdString(), (details[attempt]).toStdString());
    }
    EXPECT_TRUE(QFileInfo(Path("taken.dcg")).isDir());
    EXPECT_EQ(platform::ReadWholeFile(Path("locked.dcg")), "old");
    EXPECT_FALSE(QFile::exists(Path("missing/film.dcg")));
    // The folder is remembered even though writing failed.
    EXPECT_EQ(IniFolder(), platform::QStringToGbk(Path("missing")));
}

// The disk fills up while the draft is written: the user hears of the failure, not of success,
// and the draft that was there before opens as it was, as do the settings.
TEST_F(DraftFiles, DiskFullDuringSaveSaysSoAndKeepsTheOldDraft) {
    LoadGolden(state);
    ui.fileDialogAnswers = {Path("film.dcg")};
    ASSERT_EQ(SaveDraft(state, ui, window), DraftFileOutcome::Saved);
    const std::string oldDraft = platform::ReadWholeFile(Path("film.dcg"));
    const std::string oldSettings = platform::ReadWholeFile(state.IniPath);
    ASSERT_GT(oldDraft.size(), 64u);

    // Something new to save, so the new draft differs from the old one.
    const std::string oldName = state.Element(1).Name;
    state.Element(1).Name = platform::Utf8ToGbk("改过的名字");
    ui.fileDialogAnswers = {Path("film.dcg")};
    DraftFileOutcome outcome = DraftFileOutcome::Saved;
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        outcome = SaveDraft(state, ui, window);
    }
    EXPECT_EQ(outcome, DraftFileOutcome::SaveFailed);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages.back().text, QString::fromUtf8("保存失败！"));
    EXPECT_EQ(ui.messages.back().flags, 16);
    // The system's reason: the write ran past the size the file may have.
    EXPECT_EQ(ui.messages.back().detail.toStdString(), (QStringLiteral("文件：") + Path("film.dcg") +
                                                        QStringLiteral("\n原因：文件超出了系统允许的大小"))
                                                           .toStdString());
    EXPECT_TRUE(platform::ReadWholeFile(Path("film.dcg")) == oldDraft);
    EXPECT_TRUE(platform::ReadWholeFile(state.IniPath) == oldSettings);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"dravel.ini", "film.dcg"}));

    DesignerState reopened;
    StartUp(reopened, state.IniPath);
    ui.fileDialogAnswers = {Path("film.dcg")};
    ASSERT_EQ(OpenDraft(reopened, ui, window), DraftFileOutcome::Opened);
    EXPECT_EQ(reopened.Element(1).Name, oldName);
}

// The memory budget comes from the settings; a picture that needs more is left out: the draft
// opens, its element without the picture, and one message after the open says which and why.
// The picture's bytes stay in the document, so that saving writes them back.
TEST_F(DraftFiles, PictureBeyondTheSettingsMemoryBudgetIsLeftOutAndTold) {
    LoadGolden(state);
    ASSERT_TRUE(platform::WriteIniValue(state.IniPath, platform::Utf8ToGbk("设定"),
                                        platform::Utf8ToGbk("解码内存上限"), "100"));
    const std::string gif = hostile::TinyGifOnHugeScreen(4096, 31, hostile::CoverBytesFor(4096));
    ASSERT_TRUE(platform::WriteWholeFile(
        Path("bomb.dcg"),
        platform::PackBlock(draft_test::Draft(draft_test::kHeader, {hostile::PictureSection(gif)}))));
    ui.fileDialogAnswers = {Path("bomb.dcg")};
    EXPECT_EQ(OpenDraft(state, ui, window), DraftFileOutcome::Opened);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.toStdString(),
              "草稿已打开，但以下图片未能读入，它们的元素（或背景）没有图片：\n"
              "第 1 个元素的图片（4096×4096，31 帧）需要 128 MB，超过了可用的内存上限 100 MB。");
    EXPECT_EQ(ui.messages[0].flags, 48);
    EXPECT_EQ(ui.messages[0].title, QString::fromUtf8("警告："));
    ASSERT_EQ(state.ElementList.size(), 1u);
    ElementRecord& e = state.Element(1);
    EXPECT_TRUE(e.IsLive());
    EXPECT_TRUE(InSomeLayer(state, 1));
    EXPECT_TRUE(e.Image.IsEmpty());
    EXPECT_TRUE(e.Bitmap.IsEmpty());
    EXPECT_TRUE(e.PictureBytes == gif);
    EXPECT_NE(DraftWriter(state, window.values).find(gif), std::string::npos);
}

// The packed block with one byte of its stream changed.
std::string Damaged(std::string packed) {
    packed[packed.size() / 2] = static_cast<char>(packed[packed.size() / 2] ^ 0x5A);
    return packed;
}

std::string Le32(uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

// Draft files stay standard zlib streams: plain zlib unpacks a saved draft to exactly the draft
// text, and a draft that plain zlib packed opens as the same document.
TEST_F(DraftFiles, SavedDraftsAndPlainZlibDraftsReadEachOther) {
    LoadGolden(state);
    const std::string text = DraftWriter(state, window.values);
    const std::string packed = PackDraftFile(state, window.values);
    ASSERT_GT(packed.size(), 8u);
    EXPECT_EQ(packed.substr(4, 4), Le32(static_cast<uint32_t>(text.size())));
    uLongf size = static_cast<uLongf>(text.size());
    std::string unpacked(text.size(), '\0');
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data() + 8),
                         static_cast<uLong>(packed.size() - 8)),
              Z_OK);
    EXPECT_EQ(size, text.size());
    EXPECT_TRUE(unpacked == text);

    uLongf zlibSize = compressBound(static_cast<uLong>(text.size()));
    std::string stream(zlibSize, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(stream.data()), &zlibSize,
                        reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9),
              Z_OK);
    stream.resize(zlibSize);
    const Snapshot expected = Take(state);
    DesignerState opened;
    StartUp(opened, state.IniPath);
    ASSERT_TRUE(platform::WriteWholeFile(Path("zlib.dcg"), Le32(platform::kPackedBlockMagic) +
                                                               Le32(static_cast<uint32_t>(text.size())) +
                                                               stream));
    ui.fileDialogAnswers = {Path("zlib.dcg")};
    ASSERT_EQ(OpenDraft(opened, ui, window), DraftFileOutcome::Opened);
    EXPECT_TRUE(Take(opened) == expected);
}

// A file whose block claims more unpacked bytes than the memory budget is refused from its
// header, before anything is unpacked, and says how much it asked for.
TEST_F(DraftFiles, DraftClaimingMoreThanTheBudgetIsRefusedBeforeUnpacking) {
    LoadGolden(state);
    const Snapshot before = Take(state);
    ASSERT_TRUE(platform::WriteIniValue(state.IniPath, platform::Utf8ToGbk("设定"),
                                        platform::Utf8ToGbk("解码内存上限"), "1"));
    const std::string packed = platform::PackBlock(ReadFixture("golden.txt"));
    const std::string claim = Le32(platform::kPackedBlockMagic) + Le32(512u << 20) + packed.substr(8);
    ASSERT_TRUE(platform::WriteWholeFile(Path("claim.dcg"), claim));
    ui.fileDialogAnswers = {Path("claim.dcg")};
    EXPECT_EQ(OpenDraft(state, ui, window), DraftFileOutcome::OpenFailed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              QString::fromUtf8("草稿文件读入错误\n草稿需要 512 MB，超过了可用的内存上限 1 MB。"));
    EXPECT_TRUE(Take(state) == before);

    // The same file unpacks when the budget holds the claim; the claim itself is then checked
    // against the stream and found wrong.
    const DraftReadResult roomy =
        ReadDraftFile(claim, DraftReadRules{.MemoryBudget = std::uint64_t{1} << 30});
    EXPECT_EQ(roomy.Problem, DraftProblem::Empty);
    EXPECT_TRUE(roomy.TooLarge.empty());

    // A claim beyond what the format allows is refused for that, whatever memory there is.
    const std::string beyond = Le32(platform::kPackedBlockMagic) + Le32(2048u << 20) + packed.substr(8);
    const DraftReadResult huge =
        ReadDraftFile(beyond, DraftReadRules{.MemoryBudget = std::uint64_t{6026} << 20});
    EXPECT_EQ(huge.Problem, DraftProblem::Empty);
    EXPECT_EQ(huge.TooLarge, "草稿声明解压后有 2.0 GB，超过了文件格式的上限 1.0 GB。");
}

// A file far larger than any draft the budget holds is judged by its head, its rest never read:
// refused for what the head says, and the document stays as it was.
TEST_F(DraftFiles, AHugeFileIsJudgedByItsHeadWithoutReadingTheRest) {
    LoadGolden(state);
    const Snapshot before = Take(state);
    ASSERT_TRUE(platform::WriteIniValue(state.IniPath, platform::Utf8ToGbk("设定"),
                                        platform::Utf8ToGbk("解码内存上限"), "64"));
    const std::uint64_t kHuge = std::uint64_t{2} << 30;
    const struct {
        const char* name;
        std::string head;
        const char* message;
        const char* reason;
    } cases[] = {
        {"nothing but zeros", "", "草稿文件读入错误", "不是草稿文件"},
        {"declaring 1,000 bytes", Le32(platform::kPackedBlockMagic) + Le32(1000), "草稿文件读入错误",
         "草稿数据已损坏"},
        {"declaring 100 MB", Le32(platform::kPackedBlockMagic) + Le32(100u << 20),
         "草稿文件读入错误\n草稿需要 100 MB，超过了可用的内存上限 64 MB。", "草稿太大，超出了可用的内存"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("huge.dcg");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(c.head.data(), static_cast<qint64>(c.head.size())),
                      static_cast<qint64>(c.head.size()));
            ASSERT_TRUE(file.resize(static_cast<qint64>(kHuge))); // sparse
        }
        const DraftFileRead read = ReadDraftFileAt(path, DraftReadRules{.MemoryBudget = 64u << 20});
        EXPECT_NE(read.Result.Detail.find("told from its head"), std::string::npos) << read.Result.Detail;
        ui.fileDialogAnswers = {path};
        ui.messages.clear();
        EXPECT_EQ(OpenDraft(state, ui, window), DraftFileOutcome::OpenFailed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_TRUE(ui.messages[0].detail.endsWith(QString::fromUtf8(c.reason)))
            << ui.messages[0].detail.toStdString();
        EXPECT_TRUE(Take(state) == before);
    }
}

// A read told to stop reads nothing of the file.
TEST_F(DraftFiles, AStoppedReadOfADraftGivesNothing) {
    ASSERT_TRUE(platform::WriteWholeFile(Path("film.dcg"), platform::PackBlock(ReadFixture("golden.txt"))));
    EXPECT_TRUE(ReadDraftFileAt(Path("film.dcg"), {}).Result.Ok());
    std::stop_source stop;
    stop.request_stop();
    const DraftFileRead read = ReadDraftFileAt(Path("film.dcg"), {}, stop.get_token());
    EXPECT_FALSE(read.Result.Ok());
    EXPECT_FALSE(read.Refusal.isEmpty());
    EXPECT_EQ(read.RefusalDetail, "stopped");
}

// One element may ask for more than the whole budget: a rectangle shown in 99,999 frames with
// a single state of 100,000 points is filled up with copies of that state, 80 GB of them. It is
// refused before the copies are made, with the message, and the open document stays.
TEST_F(DraftFiles, ElementLargerThanTheBudgetIsRefusedBeforeItIsBuilt) {
    LoadGolden(state);
    const Snapshot before = Take(state);
    ASSERT_TRUE(platform::WriteIniValue(state.IniPath, platform::Utf8ToGbk("设定"),
                                        platform::Utf8ToGbk("解码内存上限"), "64"));
    std::vector<std::string> properties = draft_test::Properties("2");
    properties[11] = "99999";
    std::string points;
    for (int i = 0; i < 100000; ++i)
        points += "1,2 ";
    const std::string section = draft_test::Section(properties, "0;0;10;10;255;0;1;" + points + "|\\/1,0");
    ASSERT_TRUE(platform::WriteWholeFile(
        Path("wide.dcg"), platform::PackBlock(draft_test::Draft(draft_test::kHeader, {section}))));
    ui.fileDialogAnswers = {Path("wide.dcg")};
    EXPECT_EQ(OpenDraft(state, ui, window), DraftFileOutcome::OpenFailed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.toStdString(),
              "读取动画信息错误！\n第 1 个元素的99999 个状态需要 75 GB，超过了可用的内存上限 64 MB。");
    EXPECT_TRUE(Take(state) == before);
}

struct OpenProblem {
    const char* name;
    std::string fileBytes;
    const char* message;
    const char* reason; // in the message's detail, after the file
};

TEST_F(DraftFiles, AFileThatCannotBeUsedIsReportedAndTheOpenDocumentStaysAsItWas) {
    const std::string golden = ReadFixture("golden.txt");
    const std::string packed = platform::PackBlock(golden);
    std::string elementBroken = golden;
    // The path's property list loses its last value: 27 properties.
    const std::string pathEnd = "\xBC\xD9;\xBC\xD9;\xBC\xD9;\\*&|*/0;0;30;40";
    const size_t at = elementBroken.find(pathEnd);
    ASSERT_NE(at, std::string::npos);
    elementBroken.erase(at, 3);
    const OpenProblem problems[] = {
        {"header with 8 values", platform::PackBlock("v10001,2,3,4,5,6,550,400|1,1,25\\*&|*/|*&$!#*|"),
         "草稿文件读入错误", "草稿的文件头数据已损坏"},
        {"27 properties in the second element", platform::PackBlock(elementBroken), "读取动画信息错误！",
         "草稿中的物体数据已损坏"},
        {"not a draft", "GIF89a not a draft at all", "草稿文件读入错误", "不是草稿文件"},
        {"truncated packed block", packed.substr(0, packed.size() / 2), "草稿文件读入错误", "草稿数据已损坏"},
        {"damaged packed block", Damaged(packed), "草稿文件读入错误", "草稿数据已损坏"},
        {"empty file", "", "草稿文件读入错误", "不是草稿文件"},
        {"only the version", platform::PackBlock("v1000"), "草稿文件读入错误", "草稿数据已损坏"},
    };
    LoadGolden(state);
    const Snapshot before = Take(state);
    for (const auto& problem : problems) {
        SCOPED_TRACE(problem.name);
        ASSERT_TRUE(platform::WriteWholeFile(Path("bad.dcg"), problem.fileBytes));
        ui.fileDialogAnswers = {Path("bad.dcg")};
        ui.messages.clear();
        EXPECT_EQ(OpenDraft(state, ui, window), DraftFileOutcome::OpenFailed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(problem.message));
        EXPECT_EQ(ui.messages[0].title, QString::fromUtf8("错误："));
        EXPECT_EQ(ui.messages[0].flags, 16);
        EXPECT_EQ(ui.messages[0].detail.toStdString(),
                  (QStringLiteral("文件：") + Path("bad.dcg") + QStringLiteral("\n原因：") +
                   QString::fromUtf8(problem.reason))
                      .toStdString());
        EXPECT_TRUE(Take(state) == before);
    }
    ui.fileDialogAnswers = {Path("no such file.dcg")};
    ui.messages.clear();
    EXPECT_EQ(OpenDraft(state, ui, window), DraftFileOutcome::OpenFailed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QString::fromUtf8("草稿文件读入错误"));
    EXPECT_EQ(ui.messages[0].detail.toStdString(),
              (QStringLiteral("文件：") + Path("no such file.dcg") + QStringLiteral("\n原因：文件不存在"))
                  .toStdString());
    EXPECT_TRUE(Take(state) == before);
    EXPECT_TRUE(window.headers.empty());
}

DraftDocument Parse(const std::string& text) {
    DraftReadResult read = ReadDraftText(text);
    EXPECT_TRUE(read.Ok()) << read.Detail;
    return std::move(read.Document);
}

std::string HeaderOnly(int current, int frames) {
    return "v1000180,250,518,422,0,0,550,400,0,0,0,0,0,0|" + std::to_string(current) + "," +
           std::to_string(frames) + ",25\\*&|*/|*&$!#*|";
}

TEST_F(DraftFiles, FrameTableEndsWithExactlyTheDraftsFrameCount) {
    for (int i = 0; i < 9; ++i)
        AppendFrameCell(state);
    state.FrameTable[20].HasContent = 2; // a stray value behind the frames
    ApplyDraftDocument(state, Parse(HeaderOnly(1, 3)), nullptr);
    EXPECT_EQ(UsedFrameCount(state), 3);
    const std::vector<short> contents = Contents(state);
    EXPECT_EQ(std::count(contents.begin(), contents.end(), 0), 104);

    DesignerState small;
    StartUp(small, state.IniPath, 10); // a timeline of two cells
    ApplyDraftDocument(small, Parse(HeaderOnly(1, 5)), nullptr);
    EXPECT_EQ(Contents(small), (std::vector<short>{1, 1, 1, 1, 1}));
    EXPECT_EQ(small.FrameTable[4].Rect.left, 36);

    ApplyDraftDocument(small, Parse(HeaderOnly(1, 0)), nullptr);
    EXPECT_EQ(UsedFrameCount(small), 0);
    EXPECT_EQ(small.CurrentFrame, 1);
}

// A draft of a few bytes may declare 99,999 frames: the table is built in one pass over it, and
// the view hears of the new timeline width once, not once for every few cells.
TEST_F(DraftFiles, FrameTableOfManyFramesIsBuiltInOnePass) {
    struct WidthView : DocumentView {
        void TimelineWidthChanged(int width) override { widths.push_back(width); }
        std::vector<int> widths;
    } view;
    state.View = &view;
    const std::string draft = platform::PackBlock(HeaderOnly(1, 99999));
    ASSERT_LT(draft.size(), 200u);
    ASSERT_TRUE(platform::WriteWholeFile(Path("frames.dcg"), draft));
    ui.fileDialogAnswers = {Path("frames.dcg")};
    ASSERT_EQ(OpenDraft(state, ui, window), DraftFileOutcome::Opened);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(UsedFrameCount(state), 99999);
    ASSERT_EQ(state.FrameTable.size(), 99999u);
    EXPECT_EQ(state.FrameTable.back().Rect.left, 99998 * 9);
    EXPECT_EQ(view.widths, std::vector<int>{state.TimelineWidth});
    EXPECT_GE(state.TimelineWidth, state.FrameTable.back().Rect.right);
    state.View = nullptr;
}

TEST_F(DraftFiles, CurrentFrameIsRestoredWithinTheFrames) {
    ApplyDraftDocument(state, Parse(HeaderOnly(99, 3)), nullptr);
    EXPECT_EQ(state.CurrentFrame, 3);
    ApplyDraftDocument(state, Parse(HeaderOnly(-4, 3)), nullptr);
    EXPECT_EQ(state.CurrentFrame, 1);
    ApplyDraftDocument(state, Parse(HeaderOnly(2, 3)), nullptr);
    EXPECT_EQ(state.CurrentFrame, 2);
    EXPECT_EQ(state.FrameTable[1].Selected, 1);
    EXPECT_EQ(state.FrameTable[0].Selected, 0);
}

TEST_F(DraftFiles, DraftWithoutStageSettingsKeepsTheStageAndFrames) {
    LoadGolden(state);
    state.CurrentFrame = 3;
    // The record owns its brush and does not copy; keep the values compared below.
    const struct {
        int Width;
        std::string BackPictureBytes;
    } canvas{state.CanvasSettings.Width, state.CanvasSettings.BackPictureBytes};
    const std::vector<short> contents = Contents(state);
    const std::string rect =
        "r;2;0;0;0;1;0;0;0;0;1;1;0;0;0;200;2;0;1;;0;0;;0;;;;;\\*&|*/1;2;3;4;5;6;7;0,0 |\\/1,0";
    ApplyDraftDocument(state, Parse("v1000no stage here\\*&|*/|*&$!#*|" + rect + "|*&$!#*|"), &window);
    EXPECT_TRUE(window.headers.empty());
    EXPECT_EQ(state.CanvasSettings.Width, canvas.Width);
    EXPECT_EQ(state.CanvasSettings.BackPictureBytes, canvas.BackPictureBytes);
    EXPECT_EQ(Contents(state), contents);
    EXPECT_EQ(state.CurrentFrame, 3);
    ASSERT_EQ(state.ElementList.size(), 1u);
    EXPECT_EQ(state.Element(1).Kind, KindRectangle);
    EXPECT_EQ(window.layouts, 1);
}

TEST_F(DraftFiles, ShapeObjectsTakeTheColoursOfTheRestoredFramesState) {
    auto shape = [](int first, int last) {
        std::string s = "s;2;0;0;0;1;0;0;0;0;" + std::to_string(first) + ";" + std::to_string(last) +
                        ";0;0;0;200;2;0;1;;0;0;;0;;;;;\\*&|*/";
        for (int f = first; f <= last; ++f)
            s += "0;0;1;1;" + std::to_string(f) + ";" + std::to_string(100 + f) + ";1;0,0 |";
        return s + "\\/1,0|*&$!#*|";
    };
    ApplyDraftDocument(state,
                       Parse("v1000180,250,518,422,0,0,550,400,0,0,0,0,0,0|10,20,25\\*&|*/|*&$!#*|" +
                             shape(8, 20) + shape(12, 20)),
                       nullptr);
    EXPECT_EQ(state.Element(1).RenderCache.AppliedPenColour, 10);
    EXPECT_EQ(state.Element(1).RenderCache.AppliedBrushColour, 110);
    EXPECT_EQ(state.Element(1).Pen.GetPenColor(), 0xFF0A0000u);
    EXPECT_EQ(state.Element(2).RenderCache.AppliedPenColour, 12);
}

TEST_F(DraftFiles, OpenedElementsGetTheirDrawingObjects) {
    LoadGolden(state); // current frame 2
    const ElementRecord& rect = state.Element(1);
    ASSERT_FALSE(rect.Pen.IsEmpty());
    EXPECT_EQ(rect.Pen.GetPenColor(), 0xFFFF0000u); // 255 is red
    EXPECT_FLOAT_EQ(rect.Pen.GetPenWidth(), 2.0f);
    EXPECT_EQ(rect.Pen.GetPenUnit(), UnitWorld);
    EXPECT_EQ(rect.Pen.GetPenDashStyle(), 3);
    ASSERT_FALSE(rect.Brush.IsEmpty());
    EXPECT_EQ(rect.Brush.GetSolidFillColor(), 0xFF00FF00u);
    EXPECT_TRUE(rect.GradientBrush.IsEmpty());
    // The path has no fill; the released slot gets nothing at all.
    EXPECT_FALSE(state.Element(2).Pen.IsEmpty());
    EXPECT_TRUE(state.Element(2).Brush.IsEmpty());
    EXPECT_TRUE(state.Element(3).Pen.IsEmpty());
    EXPECT_TRUE(state.Element(3).GradientBrush.IsEmpty());
    const TextStyle& text = state.Element(6).Text;
    ASSERT_FALSE(text.TextBrush.IsEmpty());
    EXPECT_EQ(text.TextBrush.GetSolidFillColor(), 0xFFFF0000u);
    EXPECT_FALSE(text.Font.IsEmpty());
    EXPECT_FALSE(state.Element(7).Text.Font.IsEmpty()); // Arial
    EXPECT_EQ(state.CanvasSettings.BackBrush.GetSolidFillColor(), 0xFFFFFFFFu);
    // Pictures are decoded: the background (fit mode 1), the picture and each segment picture.
    EXPECT_FALSE(state.CanvasSettings.BackPicture.IsEmpty());
    EXPECT_FALSE(state.Element(4).Image.IsEmpty());
    EXPECT_FALSE(state.Element(4).Bitmap.IsEmpty());
    EXPECT_FALSE(state.Element(5).SegmentFrames.at(1).Image.IsEmpty());
    EXPECT_TRUE(state.Element(5).Image.IsEmpty());

    // A gradient runs between the first state's first two points and ends in opaque black.
    const std::string gradient = "g;1;0;0;0;1;0;0;0;0;1;1;0;0;0;200;2;0;1;;0;0;;0;;;;;\\*&|*/"
                                 "0;0;9;9;0;16711680;1;0,0 9,9 |\\/2,0";
    ApplyDraftDocument(
        state, Parse(HeaderOnly(1, 1).substr(0, HeaderOnly(1, 1).size()) + gradient + "|*&$!#*|"), nullptr);
    const ElementRecord& shaded = state.Element(1);
    ASSERT_FALSE(shaded.GradientBrush.IsEmpty());
    ARGB first = 0;
    ARGB second = 0;
    ASSERT_TRUE(shaded.GradientBrush.GetLineColors(first, second));
    EXPECT_EQ(first, 0xFF0000FFu);
    EXPECT_EQ(second, 0xFF000000u);
}

// Many pictures, BMP and PNG, as picture elements and as a segment's pictures, decoded side by
// side when the draft is opened: each gets its own pixels and size. A damaged one among them is
// left empty without a word, as a single damaged picture is, and its element is still made.
TEST_F(DraftFiles, ManyPicturesOpenWithTheirOwnPixelsAndADamagedOneStaysEmpty) {
    struct Picture {
        int width, height;
        QRgb colour;
        std::string bytes;
    };
    const auto picture = [](int i) {
        Picture p{3 + i % 5, 2 + i % 3, qRgb(40 + 6 * i, 250 - 5 * i, (37 * i) % 256), {}};
        QImage image(p.width, p.height, QImage::Format_RGB32);
        image.fill(p.colour);
        p.bytes = PictureFileBytes(image, i % 2 == 0 ? "BMP" : "PNG");
        return p;
    };
    constexpr int kPictures = 30;
    constexpr int kDamaged = 13;
    std::vector<Picture> pictures;
    std::vector<ElementRecord> records;
    for (int i = 0; i < kPictures; ++i) {
        pictures.push_back(picture(i));
        ElementRecord e = PictureElement(pictures.back().bytes);
        if (i == kDamaged)
            e.PictureBytes.resize(e.PictureBytes.size() - 7); // its last row cut short
        records.push_back(std::move(e));
    }
    ElementRecord segment = std::move(records.back());
    records.pop_back();
    segment.Kind = KindSegment;
    segment.PictureBytes.clear();
    segment.SegmentFrames.clear();
    for (int k = 0; k < 8; ++k) {
        pictures.push_back(picture(kPictures + k));
        segment.SegmentFrames.emplace_back();
        segment.SegmentFrames.back().PictureBytes = pictures.back().bytes;
        segment.SegmentFrames.back().Delay = 100;
    }
    segment.SegmentFrameCount = 8;
    segment.SegmentDuration = 800;
    records.push_back(std::move(segment));
    const DraftHeader header = StageHeader();
    ASSERT_TRUE(platform::WriteWholeFile(Path("pictures.dcg"),
                                         platform::PackBlock(WriteDraftText(header, "", records))));

    ui.fileDialogAnswers = {Path("pictures.dcg")};
    ASSERT_EQ(OpenDraft(state, ui, window), DraftFileOutcome::Opened);
    // The damaged picture is named once the draft is open.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              QString::fromUtf8("草稿已打开，但以下图片未能读入，它们的元素（或背景）没有图片：\n"
                                "第 14 个元素的图片已损坏，无法解码。"));
    ASSERT_EQ(state.ElementList.size(), static_cast<size_t>(kPictures));
    const auto expectPixels = [](GdiplusImage& image, GdiplusBitmap& bitmap, const Picture& p) {
        ASSERT_FALSE(image.IsEmpty());
        ASSERT_FALSE(bitmap.IsEmpty());
        EXPECT_EQ(image.GetImageWidth(), p.width);
        EXPECT_EQ(image.GetImageHeight(), p.height);
        EXPECT_EQ(bitmap.BitmapGetPixel(0, 0), p.colour);
        EXPECT_EQ(bitmap.BitmapGetPixel(p.width - 1, p.height - 1), p.colour);
    };
    for (int i = 0; i + 1 < kPictures; ++i) {
        SCOPED_TRACE(i);
        ElementRecord& e = state.Element(i + 1);
        EXPECT_TRUE(e.IsLive());
        EXPECT_TRUE(InSomeLayer(state, i + 1));
        if (i == kDamaged) {
            EXPECT_TRUE(e.Image.IsEmpty());
            EXPECT_TRUE(e.Bitmap.IsEmpty());
        } else {
            expectPixels(e.Image, e.Bitmap, pictures[static_cast<size_t>(i)]);
        }
    }
    ElementRecord& opened = state.Element(kPictures);
    ASSERT_EQ(opened.SegmentFrames.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        expectPixels(opened.SegmentFrames[k].Image, opened.SegmentFrames[k].Bitmap, pictures[kPictures + k]);
    }
}

// A draft as the program writes one, with a shown background (8 x 6, blue), a picture element whose
// picture is large (2048 x 2048, cheap to make) and a segment of two pictures (3 x 2, red and green).
std::string PicturesDraft() {
    DraftHeader header = StageHeader();
    header.FitMode = 1;
    std::vector<ElementRecord> records(2);
    for (ElementRecord& e : records) {
        e.FirstFrame = e.LastFrame = 1;
        e.States[0].Width = 10;
        e.States[0].Height = 10;
        e.States[0].Transparency = 100;
        e.TransparentColour = -1;
    }
    records[0].Kind = KindPicture;
    records[0].PictureBytes = limit_test::RunLengthBmp(2048, 2048);
    records[1].Kind = KindSegment;
    records[1].SegmentFrames.resize(2);
    records[1].SegmentFrames[0].PictureBytes = SolidPngBytes(Qt::red, 3, 2);
    records[1].SegmentFrames[1].PictureBytes = SolidPngBytes(Qt::green, 3, 2);
    records[1].SegmentFrameCount = 2;
    records[1].SegmentDuration = 200;
    return WriteDraftText(header, SolidPngBytes(Qt::blue, 8, 6), records);
}

// Opening reads the file and decodes its pictures in one piece of work (ReadDraftFileAt, which
// OpenDraft runs aside), each measured once and decoded once; applying the document on the
// window's thread then decodes nothing and only moves the pictures into place.
TEST_F(DraftFiles, PicturesAreDecodedWithTheReadAndApplyingDecodesNothing) {
    ASSERT_TRUE(platform::WriteWholeFile(Path("pictures.dcg"), platform::PackBlock(PicturesDraft())));
    const platform::PictureDecodeCounts before = platform::DecodeCounts();
    DraftFileRead read = ReadDraftFileAt(Path("pictures.dcg"), {});
    ASSERT_TRUE(read.Result.Ok()) << read.Result.Detail;
    const platform::PictureDecodeCounts aside = platform::DecodeCounts();
    EXPECT_EQ(aside.Measures - before.Measures, 4u);
    EXPECT_EQ(aside.Decodes - before.Decodes, 4u);

    EXPECT_TRUE(ApplyDraftDocument(state, std::move(read.Result.Document), &window).empty());
    const platform::PictureDecodeCounts applied = platform::DecodeCounts();
    EXPECT_EQ(applied.Measures, aside.Measures);
    EXPECT_EQ(applied.Decodes, aside.Decodes);
    ASSERT_EQ(state.ElementList.size(), 2u);
    ElementRecord& picture = state.Element(1);
    ASSERT_FALSE(picture.Bitmap.IsEmpty());
    ASSERT_FALSE(picture.Image.IsEmpty());
    EXPECT_EQ(picture.Image.GetImageWidth(), 2048);
    const std::vector<AnimationFrame>& segment = state.Element(2).SegmentFrames;
    ASSERT_EQ(segment.size(), 2u);
    ASSERT_FALSE(segment[1].Image.IsEmpty());
    EXPECT_EQ(state.Element(2).SegmentFrames[1].Bitmap.BitmapGetPixel(2, 1), QColor(Qt::green).rgb());
    ASSERT_FALSE(state.CanvasSettings.BackPicture.IsEmpty());
    EXPECT_EQ(state.CanvasSettings.BackPicture.GetImageWidth(), 8);
}

// A stop asked of the reading of the text or of the decoding of its pictures: nothing is read,
// nothing decoded, and the document is not to be applied.
TEST_F(DraftFiles, AStoppedReadingOfTheTextOrItsPicturesGivesNothing) {
    std::stop_source stop;
    stop.request_stop();
    const DraftReadResult text = ReadDraftText(ReadFixture("golden.txt"), {}, stop.get_token());
    EXPECT_EQ(text.Problem, DraftProblem::Empty);
    EXPECT_EQ(text.Detail, "stopped");
    EXPECT_TRUE(text.Document.Elements.empty());

    DraftReadResult read = ReadDraftText(PicturesDraft());
    ASSERT_TRUE(read.Ok()) << read.Detail;
    const std::uint64_t decodes = platform::DecodeCounts().Decodes;
    EXPECT_FALSE(DecodeDraftPictures(read.Document, stop.get_token()));
    EXPECT_EQ(platform::DecodeCounts().Decodes, decodes);
    EXPECT_FALSE(read.Document.PicturesDecoded);
    EXPECT_TRUE(read.Document.Elements[0].Bitmap.IsEmpty());
}

// A draft of many pictures that cannot be read names the first ten and counts the rest, so that
// the message stays readable; nothing left out, no message.
TEST(RefusedPictures, MessageNamesTheFirstTenAndCountsTheRest) {
    EXPECT_TRUE(RefusedPicturesMessage({}).isEmpty());
    std::vector<RefusedPicture> refused;
    for (int n = 1; n <= 12; ++n)
        refused.push_back({n, 0, RefusedPictureName(n, 0) + "已损坏，无法解码。", {}});
    const QStringList lines = RefusedPicturesMessage(refused).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[1], QStringLiteral("第 1 个元素的图片已损坏，无法解码。"));
    EXPECT_EQ(lines[10], QStringLiteral("第 10 个元素的图片已损坏，无法解码。"));
    EXPECT_EQ(lines[11], QStringLiteral("……另有 2 张图片未能读入。"));
}

TEST(DraftFolder, IsTheTextBeforeTheLastSlash) {
    EXPECT_EQ(FolderOfPath("/home/u/film.dcg"), "/home/u");
    EXPECT_EQ(FolderOfPath("/film.dcg"), "/");
    EXPECT_EQ(FolderOfPath("film.dcg"), "");
}

} // namespace
