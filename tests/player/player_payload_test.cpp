// Reading the payload: unpacking, the sound track, the stage header and the element sections.

#include "platform/packed/packed_block.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"
#include "support/write_fault.h"
#include "test_payloads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::FakeSoundService;
using platform::FakeUiServices;
using namespace player_test;

namespace {

// Points the temporary folder at a fresh folder for the test's lifetime.
class TempFolderScope {
public:
    // folder_ is built first, inside whatever TMPDIR was before, and only then is TMPDIR pointed
    // at it; old_ is read before the change so the destructor can put it back before the folder
    // itself is removed.
    TempFolderScope() : old_(qgetenv("TMPDIR")) { qputenv("TMPDIR", folder_.path().toLocal8Bit()); }
    ~TempFolderScope() { qputenv("TMPDIR", old_); }
    QString Path() const { return folder_.path(); }
    QStringList Entries() const {
        // Hidden entries are listed too, so a leftover dot-file or an empty folder still counts as
        // something left behind.
        return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    QTemporaryDir folder_;
    QByteArray old_;
};

std::string SmallDraft() {
    std::vector<ElementRecord> list;
    list.push_back(FilledRectangle(10, 10, 20, 20, 0x00FF00, 1, 12));
    return Draft(Header(300, 200, 255, 12, "25"), list);
}

// "v1000" and a body of a header text and element sections written by hand.
std::string HandDraft(std::string_view headerText, const std::vector<std::string>& sections = {}) {
    // The header text ends with the header marker and the first section separator, and each
    // section is followed by another 8-byte separator, the same framing SectionOf strips off.
    std::string text = "v1000";
    text += headerText;
    text += "\\*&|*/|*&$!#*|";
    for (const std::string& s : sections) {
        text += s;
        text += "|*&$!#*|";
    }
    return text;
}

// The text of one element section as the writer writes it, without its separator.
std::string SectionOf(ElementRecord element) {
    std::vector<ElementRecord> list;
    list.push_back(std::move(element));
    const std::string text = Draft(Header(1, 1, 0, 1, "1"), list);
    // In a one-element draft the first separator comes right after the header and the last 8 bytes
    // are the closing separator, so what lies between is exactly the one section.
    const size_t first = text.find("|*&$!#*|") + 8;
    return text.substr(first, text.size() - first - 8);
}

} // namespace

TEST(PlayerPayload, SoundTrackByTag) {
    struct Case {
        const char* name;
        std::string tag;
        std::string sound;
        bool marker;
        bool file;         // an MP3 file is written and played from disk
        bool memory;       // the bytes are played from memory
        std::string track; // SoundTrack afterwards
    };
    // Only the upper-case MP3 tag goes through a file. Lower-case mp3 and WAV play from memory,
    // and an MP3 with no bytes still writes an empty file. Without a tag nothing plays and nothing
    // is left in the temporary folder.
    const Case cases[] = {
        {"MP3", "MP3", std::string("ID3\x01\x00\x02", 6), true, true, false,
         std::string("ID3\x01\x00\x02", 6)},
        {"lower-case mp3 plays from memory", "mp3", "abc", true, false, true, "abc"},
        {"WAV", "WAV", "RIFFxxxxWAVE", true, false, true, "RIFFxxxxWAVE"},
        {"MP3 without bytes", "MP3", "", true, true, false, ""},
        {"marker only", "", "", true, false, false, ""},
        {"no marker", "", "", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh TMPDIR for each case lets the last branch check that no file or folder was made.
        TempFolderScope temp;
        PlayerState state;
        FakeSoundService sound;
        FakeUiServices ui;
        ParsePlayerPayload(Payload(SmallDraft(), c.tag, c.sound, c.marker), state, sound, ui);
        EXPECT_EQ(state.SoundTrack, c.track);
        EXPECT_TRUE(ui.messages.empty());
        // The draft text is read in every case.
        EXPECT_EQ(state.CanvasSettings.Width, 300);
        EXPECT_EQ(state.ElementList.size(), 1u);
        if (c.file) {
            ASSERT_EQ(sound.calls.size(), 1u);
            EXPECT_EQ(sound.calls[0].kind, FakeSoundService::Call::File);
            EXPECT_EQ(sound.calls[0].times, -1);
            EXPECT_EQ(sound.calls[0].path, state.SoundTempPath);
            const QFileInfo info(state.SoundTempPath);
            EXPECT_EQ(info.fileName(), QStringLiteral("伴音文件.MP3"));
            // The file lives in a folder of its own inside the temporary folder, closed to others.
            EXPECT_EQ(QFileInfo(info.path()).dir().path(), temp.Path());
            EXPECT_EQ(QFile::permissions(info.path()) & (QFile::ReadOther | QFile::ReadGroup),
                      QFile::Permissions{});
            QFile file(state.SoundTempPath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().toStdString(), c.track);
        } else if (c.memory) {
            ASSERT_EQ(sound.calls.size(), 1u);
            EXPECT_EQ(sound.calls[0],
                      (FakeSoundService::Call{FakeSoundService::Call::Bytes, {}, 0, c.track, true}));
            EXPECT_TRUE(state.SoundTempPath.isEmpty());
        } else {
            EXPECT_TRUE(sound.calls.empty());
            EXPECT_TRUE(state.SoundTempPath.isEmpty());
            EXPECT_TRUE(temp.Entries().isEmpty());
        }
    }
}

TEST(PlayerPayload, Mp3WithoutATemporaryFolderPlaysFromMemory) {
    // A temporary "folder" that is a file: nothing can be made inside it.
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // TMPDIR is put back before any assertion, because an ASSERT that returns early would
    // otherwise leave it pointing at the file for the tests that follow.
    const QByteArray old = qgetenv("TMPDIR");
    qputenv("TMPDIR", notAFolder.toLocal8Bit());
    PlayerState state;
    FakeSoundService sound;
    FakeUiServices ui;
    ParsePlayerPayload(Payload(SmallDraft(), "MP3", "ID3x"), state, sound, ui);
    qputenv("TMPDIR", old);
    EXPECT_TRUE(state.SoundTempPath.isEmpty());
    ASSERT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(sound.calls[0], (FakeSoundService::Call{FakeSoundService::Call::Bytes, {}, 0, "ID3x", true}));
}

TEST(PlayerPayload, MarkerInsideTheSoundCutsIt) {
    PlayerState state;
    FakeSoundService sound;
    FakeUiServices ui;
    // The sound ends at the first occurrence of the marker sequence, so "abc$#@*&$def" keeps only
    // "abc".
    ParsePlayerPayload(Payload(SmallDraft(), "WAV", "abc$#@*&$def"), state, sound, ui);
    EXPECT_EQ(state.SoundTrack, "abc");
}

TEST(PlayerPayload, EndOfRunStopsTheSoundBeforeRemovingTheFile) {
    TempFolderScope temp;
    PlayerState state;
    // StopAll records whether the file still existed, which shows that ReleaseSoundTrack stops
    // playback before it deletes the file and its folder.
    struct Recording : FakeSoundService {
        QString path;
        bool existedAtStop = false;
        void StopAll() override {
            existedAtStop = QFile::exists(path);
            FakeSoundService::StopAll();
        }
    } sound;
    FakeUiServices ui;
    ParsePlayerPayload(Payload(SmallDraft(), "MP3", "xyz"), state, sound, ui);
    sound.path = state.SoundTempPath;
    ASSERT_TRUE(QFile::exists(sound.path));
    ReleaseSoundTrack(state, sound);
    EXPECT_TRUE(sound.existedAtStop);
    EXPECT_FALSE(QFile::exists(sound.path));
    EXPECT_TRUE(temp.Entries().isEmpty());
    EXPECT_TRUE(state.SoundTempPath.isEmpty());
}

TEST(PlayerPayload, PayloadsThatDoNotUnpackDoNothing) {
    const std::string good = Payload(SmallDraft(), "WAV", "abc");
    std::string wrongMagic = good;
    // Changing byte 0 breaks the magic. Bytes 4 to 7 hold the declared unpacked length, read
    // little-endian, so 0xFF 0xFF 0xFF 0x7F declares 2^31 - 1.
    wrongMagic[0] = 0x0E;
    std::string huge = good;
    huge.replace(4, 4, std::string("\xFF\xFF\xFF\x7F", 4)); // declared length 2^31 - 1
    // Dropping the last 6 bytes leaves a packed stream that ends early.
    const std::string truncated = good.substr(0, good.size() - 6);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"shorter than 8 bytes", good.substr(0, 7)},
        {"wrong magic", wrongMagic},
        {"length 0", platform::PackBlock("")},
        {"huge declared length", huge},
        {"truncated stream", truncated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerState state;
        FakeSoundService sound;
        FakeUiServices ui;
        ParsePlayerPayload(c.bytes, state, sound, ui);
        EXPECT_TRUE(sound.calls.empty());
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(state.CanvasSettings.Width, 0);
        EXPECT_EQ(state.FrameCount, 0);
        EXPECT_TRUE(state.ElementList.empty());
        // A payload that fails to unpack leaves PlayerState as constructed: no sound call, no
        // message, zero width and frame count, and one layer.
        EXPECT_EQ(state.LayerCount, 1);
    }
}

// A payload plays whatever its packed size when what it declares fits the memory: a few packed
// kilobytes holding 1.6 million states, as the designer writes elements unchanged over many
// frames, play whole.
TEST(PlayerPayload, PayloadOfManyStatesPlaysWhateverItsPackedSize) {
    // One element section with 99999 states. Sixteen copies of it make about 1.6 million states,
    // and their repetition packs into less than 16 << 10 = 16384 bytes.
    const std::string states = "r;2;0;0;0;1;0;0;0;0;1;99999;0;0;0;200;2;0;1;;0;0;;0;;;;;\\*&|*/" +
                               std::string(99999, '|') + "\\/1,0";
    const std::string payload = platform::PackBlock(
        HandDraft("0,0,0,0,0,0,300,200,0,0,0,0,0,0|1,99999,25", std::vector<std::string>(16, states)));
    ASSERT_LT(payload.size(), std::size_t{16} << 10);
    PlayerState state;
    FakeSoundService sound;
    FakeUiServices ui;
    const PlayerDraftResult result = ParsePlayerPayload(payload, state, sound, ui);
    EXPECT_EQ(result.Problem, PlayerDraftProblem::None);
    EXPECT_EQ(result.ElementsRead, 16);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(state.ElementList.size(), 16u);
    EXPECT_EQ(state.ElementList.back().States.size(), 99999u);
}

TEST(PlayerPayload, StageHeader) {
    PlayerState state;
    FakeUiServices ui;
    const PlayerDraftResult result =
        LoadPlayerDraft(HandDraft("700,500,300,200,5,6,300,200,255,0,0,0,0,0|12,40,25"), state, ui);
    EXPECT_TRUE(result.HeaderRead);
    EXPECT_EQ(result.SavedCurrentFrame, 12);
    EXPECT_EQ(state.CanvasSettings.Width, 300);
    EXPECT_EQ(state.CanvasSettings.Height, 200);
    EXPECT_EQ(state.CanvasSettings.OriginX, 0); // fields 5 and 6 are not read
    EXPECT_EQ(state.CanvasSettings.OriginY, 0);
    EXPECT_EQ(state.CanvasSettings.BackColour, 255);
    // Colour values keep red in the low byte, so 255 becomes opaque red 0xFFFF0000.
    EXPECT_EQ(static_cast<unsigned>(state.CanvasSettings.BackArgb), 0xFFFF0000u);
    EXPECT_EQ(state.FrameCount, 40);
    EXPECT_EQ(state.FrameRate, 25.0f);
    EXPECT_EQ(state.PlayInterval, 40);
    // The saved frame 12 is handed back in the result only; the state itself starts at frame 0.
    EXPECT_EQ(state.CurrentFrame, 0);
}

TEST(PlayerPayload, FrameRatesAndIntervals) {
    // The interval is 1000 / rate cut to a whole number: 3 gives 333, 12.5 gives 80 and 12 gives
    // 83. A rate of 0, below 0 or unreadable gives 0, and 1e-7 gives INT_MAX.
    const struct {
        std::string group2;
        float rate;
        int interval;
    } cases[] = {
        {"1,10,3", 3.0f, 333},        {"1,10,12.5", 12.5f, 80},
        {"1,10,\xA3\xB7", 7.0f, 142}, // full-width seven
        {"1,10,12,5", 12.0f, 83},     // a comma splits the rate
        {"1,10,", 0.0f, 0},           {"1,10,0", 0.0f, 0},
        {"1,10,-5", -5.0f, 0}, // no interval below zero either
        {"1,10,abc", 0.0f, 0},        {"1,10,0.0000001", 1e-7f, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group2);
        PlayerState state;
        FakeUiServices ui;
        // Group 1 carries just the nine values needed: width 10, height 10 and colour 0.
        LoadPlayerDraft(HandDraft("0,0,0,0,0,0,10,10,0|" + c.group2), state, ui);
        EXPECT_EQ(state.FrameRate, c.rate);
        EXPECT_EQ(state.PlayInterval, c.interval);
        EXPECT_EQ(state.FrameCount, 10);
    }
}

TEST(PlayerPayload, HeaderGroupsOfEveryLength) {
    const std::string element = SectionOf(FilledRectangle(1, 1, 5, 5, 0, 1, 1));
    struct Case {
        const char* name;
        std::string header;
        bool message;
        int width;
        size_t elements;
        int frames;
    };
    // Group 1 needs nine values. Eight values, a width of 99999 or a negative height each bring
    // the single error message and leave no stage and no elements. A group 2 of one value still
    // loads the element, with 0 frames.
    const Case cases[] = {
        {"nine values in group 1", "0,0,0,0,0,0,30,20,0|1,5,10", false, 30, 1, 5},
        {"eight values in group 1", "0,0,0,0,0,0,30,20|1,5,10", true, 0, 0, 0},
        {"group 2 with one value", "0,0,0,0,0,0,30,20,0|7", false, 30, 1, 0},
        {"stage wider than any screen", "0,0,0,0,0,0,99999,20,0|1,5,10", true, 0, 0, 0},
        {"negative stage height", "0,0,0,0,0,0,30,-20,0|1,5,10", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerState state;
        FakeUiServices ui;
        LoadPlayerDraft(HandDraft(c.header, {element}), state, ui);
        ASSERT_EQ(ui.messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(ui.messages[0].text, QStringLiteral("草稿文件读入错误"));
            EXPECT_EQ(ui.messages[0].title, QStringLiteral("错误："));
            EXPECT_EQ(ui.messages[0].flags, 16);
        }
        EXPECT_EQ(state.CanvasSettings.Width, c.width);
        EXPECT_EQ(state.ElementList.size(), c.elements);
        EXPECT_EQ(state.FrameCount, c.frames);
    }
}

TEST(PlayerPayload, HeaderWithoutBarStillLoadsTheElements) {
    // With no '|' in the header nothing is taken from it and no message is shown, yet the element
    // section after the separator still loads.
    const std::string text =
        "v10000,0,0,0,0,0,30,20,0|*&$!#*|" + SectionOf(FilledRectangle(1, 1, 5, 5, 0, 1, 1)) + "|*&$!#*|";
    PlayerState state;
    FakeUiServices ui;
    const PlayerDraftResult result = LoadPlayerDraft(text, state, ui);
    EXPECT_FALSE(result.HeaderRead);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(state.CanvasSettings.Width, 0);
    EXPECT_EQ(state.CanvasSettings.Height, 0);
    EXPECT_EQ(state.ElementList.size(), 1u);
    EXPECT_EQ(result.ElementsRead, 1);
}

TEST(PlayerPayload, ShortDraftTextsReadNothing) {
    // Texts of five bytes or fewer hold at most the version, so no header is read and no element
    // is loaded.
    for (const std::string& text : {std::string(), std::string("v1000"), std::string("v10")}) {
        PlayerState state;
        FakeUiServices ui;
        const PlayerDraftResult result = LoadPlayerDraft(text, state, ui);
        EXPECT_FALSE(result.HeaderRead);
        EXPECT_TRUE(state.ElementList.empty());
        EXPECT_TRUE(ui.messages.empty());
    }
    // Any five bytes are taken for the version.
    PlayerState state;
    FakeUiServices ui;
    std::string other = SmallDraft();
    // The first five bytes are replaced with other text and the header is still read.
    other.replace(0, 5, "xyz12");
    EXPECT_TRUE(LoadPlayerDraft(other, state, ui).HeaderRead);
}

TEST(PlayerPayload, Mp3ThatCannotBeWrittenOutPlaysFromMemory) {
    TempFolderScope temp;
    // The 64 KiB track is far larger than the 1024 passed to the limit, so writing the MP3 out
    // fails and the player falls back to playing the bytes from memory.
    const std::string track(64 * 1024, 'x');
    PlayerState state;
    FakeSoundService sound;
    FakeUiServices ui;
    {
        // The limit holds only inside this block, so the checks below run without it.
        FileSizeLimit full(1024);
        ASSERT_TRUE(full.Active());
        ParsePlayerPayload(Payload(SmallDraft(), "MP3", track), state, sound, ui);
    }
    EXPECT_TRUE(state.SoundTempPath.isEmpty());
    EXPECT_TRUE(temp.Entries().isEmpty()); // no cut-off file and no empty folder left behind
    ASSERT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(sound.calls[0], (FakeSoundService::Call{FakeSoundService::Call::Bytes, {}, 0, track, true}));
    // The failed sound file does not stop the element from loading.
    EXPECT_EQ(state.ElementList.size(), 1u);
}
