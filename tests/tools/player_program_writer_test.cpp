// Writing a player program: the payload format, the resource, an atomic executable file.

#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/resource/program_resource.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/export/player_program_writer.h"

#include "support/write_fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

// Extensions are matched without regard to case, the bare name "mp3" also counts as MP3, and every
// other name, ".mp4" and the empty name included, falls back to WAV.
TEST(PlayerProgramWriter, SoundTagByName) {
    const struct {
        const char* name;
        const char* tag;
    } cases[] = {{"song.mp3", "MP3"},   {"song.Mp3", "MP3"}, {"SONG.MP3", "MP3"}, {"voice.wav", "WAV"},
                 {"voice.wave", "WAV"}, {"mp3", "MP3"},      {"x.mp4", "WAV"},    {"", "WAV"}};
    for (const auto& c : cases) {
        // Streaming the name tags each failure with the case that produced it.
        EXPECT_EQ(SoundTagForFile(QString::fromUtf8(c.name)), c.tag) << c.name;
    }
}

// The payload is the draft, then the marker, then the tag and the sound bytes; an empty tag drops
// the sound, as the "ignored" case shows, so the marker then ends the payload.
TEST(PlayerProgramWriter, PayloadLayout) {
    EXPECT_EQ(BuildPlayerPayload("v1000body", "", ""), "v1000body$#@*&$");
    EXPECT_EQ(BuildPlayerPayload("v1000body", "", "ignored"), "v1000body$#@*&$");
    // The length argument keeps the embedded NUL in both strings: 9 bytes of draft, 6 of marker, 3
    // of tag and 5 of sound make 23.
    EXPECT_EQ(BuildPlayerPayload("v1000body", "WAV", std::string("RI\0FF", 5)),
              std::string("v1000body$#@*&$WAVRI\0FF", 23));
    // Nothing is escaped: a marker inside the draft stays as it is.
    EXPECT_EQ(BuildPlayerPayload("a$#@*&$b", "MP3", "s"), "a$#@*&$b$#@*&$MP3s");
}

TEST(PlayerProgramWriter, WritesTheImageWithThePayloadAsResource1024) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anim.exe"));
    // The literal is split because "\x7FELF" written as one would let the hex escape swallow the
    // following "E", which is itself a hex digit.
    const std::string image = "\x7F"
                              "ELF fake program image";
    const std::string payload = BuildPlayerPayload("v1000draft", "WAV", "RIFFdata");
    const ExportResult result = WritePlayerProgram(path, image, payload);
    ASSERT_EQ(result.status, ExportResult::Status::Saved) << result.detail;
    const std::string written = platform::ReadWholeFile(path);
    // The image comes first, byte for byte.
    EXPECT_EQ(written.compare(0, image.size(), image), 0);
    // The payload must come back unchanged after being packed into the resource found by these two
    // numbers; every lookup in these tests uses the same pair.
    const std::string resource = platform::FindProgramResource(written, 10, 1024);
    EXPECT_EQ(platform::UnpackBlock(resource), payload);
    // The written file must be runnable by its owner, not just readable.
    EXPECT_TRUE(QFile::permissions(path) & QFile::ExeOwner);

    // Writing again replaces the payload; there is still exactly one.
    ASSERT_EQ(WritePlayerProgram(path, image, BuildPlayerPayload("v1000other", "", "")).status,
              ExportResult::Status::Saved);
    const std::string again = platform::ReadWholeFile(path);
    EXPECT_EQ(platform::UnpackBlock(platform::FindProgramResource(again, 10, 1024)), "v1000other$#@*&$");
    // The second payload packs smaller than the first, so a file no shorter than before would mean
    // bytes of the old program were left behind past the new end.
    EXPECT_LT(again.size(), written.size());
}

// 取消 while the program is made (its sound read, its payload packed) writes nothing.
TEST(PlayerProgramWriter, AStopWhileItWorksWritesNothing) {
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("voice.wav"));
    // 8u << 20 is 8,388,608 zero bytes after the header, and the draft below adds 4u << 20,
    // 4,194,304 bytes, so reading the sound and packing the payload are real work that the stop
    // must cut short.
    ASSERT_TRUE(platform::WriteWholeFile(sound, "RIFF" + std::string(8u << 20, '\0')));
    // Both paths must honour the stop: with no sound, packing the large draft is the only work
    // left.
    for (const bool withSound : {true, false}) {
        SCOPED_TRACE(withSound ? "with a sound" : "without");
        const QString path = dir.filePath(QStringLiteral("anim.exe"));
        PlayerProgramWriter writer("v1000" + std::string(4u << 20, 'd'), withSound ? sound : QString());
        std::stop_source stop;
        ExportOptions options;
        options.Stop = stop.get_token();
        // The stop is requested from inside the first progress report, so the writer has already
        // begun and must notice the token while it works, not only before it starts.
        const ExportResult result = writer.Write(FrameCache(), options, path, [&](int percent) {
            if (percent == 0)
                stop.request_stop(); // as the window's 取消 does once the writer has begun
        });
        EXPECT_EQ(result.status, ExportResult::Status::Cancelled) << result.detail;
        // No file, not even an empty or partial one, may remain at the target path.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(PlayerProgramWriter, FailedWriteSaysSaveFailed) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.exe")));
    // A folder already holding the target name and a path under folders that do not exist must
    // both fail before anything is saved.
    const QString paths[] = {dir.filePath(QStringLiteral("taken.exe")), // a folder of that name stays
                             dir.filePath(QStringLiteral("no/such/folder/a.exe"))};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const ExportResult result = WritePlayerProgram(path, "image", "payload");
        EXPECT_EQ(result.status, ExportResult::Status::Failed);
        // Both failures give the same message and flags; only the detail varies, and it must not
        // be empty.
        EXPECT_EQ(result.message, QStringLiteral("保存失败"));
        EXPECT_EQ(result.messageFlags, 16);
        EXPECT_FALSE(result.detail.empty());
    }
    // The failed write must not remove or replace the folder that stood in its way.
    EXPECT_TRUE(QFileInfo(paths[0]).isDir());
    // An empty image fails even with a payload to carry.
    EXPECT_EQ(WritePlayerProgram(dir.filePath(QStringLiteral("b.exe")), "", "payload").status,
              ExportResult::Status::Failed); // no image to write
}

TEST(PlayerProgramWriter, DiskFullSaysSaveFailedAndKeepsTheOldProgram) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anim.exe"));
    // An image of 200,000 bytes is already past the 65,536-byte limit set below, so the new write
    // fails part way through.
    const std::string image(200000, 'i');
    ASSERT_EQ(WritePlayerProgram(path, image, BuildPlayerPayload("v1000old", "", "")).status,
              ExportResult::Status::Saved);
    const std::string previous = platform::ReadWholeFile(path);
    ExportResult result;
    {
        // The limit lasts only for this block, so the reads after it are not held to it.
        FileSizeLimit limit(65536);
        ASSERT_TRUE(limit.Active());
        result = WritePlayerProgram(path, image, BuildPlayerPayload("v1000new", "", ""));
    }
    EXPECT_EQ(result.status, ExportResult::Status::Failed);
    EXPECT_EQ(result.message, QStringLiteral("保存失败"));
    EXPECT_EQ(result.messageFlags, 16);
    // EFBIG is the error the system gives for a write past the file size limit, and the result
    // must carry it through.
    EXPECT_EQ(result.systemError, EFBIG);
    // The old program must survive byte for byte and keep its executable bit, so a failed attempt
    // leaves no trace in the file at the target path.
    EXPECT_TRUE(platform::ReadWholeFile(path) == previous);
    EXPECT_TRUE(QFile::permissions(path) & QFile::ExeOwner);
}

TEST(PlayerProgramWriter, CarriedPlayerImageIsTheBuiltPlayer) {
    const std::string_view image = PlayerImage();
    // The size floor and the ELF magic below check that a real program image is carried, not an
    // empty one.
    ASSERT_GT(image.size(), 1000u);
    EXPECT_EQ(image.substr(0, 4), std::string_view("\x7F"
                                                   "ELF",
                                                   4));
    // The image as carried holds no payload.
    EXPECT_TRUE(platform::FindProgramResource(image, 10, 1024).empty());
}

namespace {

// The section names of a 64-bit little-endian ELF image; empty when its headers do not fit.
std::vector<std::string> ElfSectionNames(std::string_view image) {
    // Assembles `bytes` bytes starting at `at` into a little-endian value; bytes past the image
    // end read as zero, so a short image yields small values rather than an out-of-range read.
    // Example: bytes 0x40 0x00 give 64.
    const auto read = [&](size_t at, size_t bytes) -> std::uint64_t {
        std::uint64_t value = 0;
        for (size_t i = 0; i < bytes && at + i < image.size(); ++i) {
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(image[at + i])) << (8 * i);
        }
        return value;
    };
    std::vector<std::string> names;
    // A 64-bit ELF header is 64 bytes long; byte 4 equal to 2 marks the 64-bit class and byte 5
    // equal to 1 marks little-endian data, the only layout this reader understands.
    if (image.size() < 64 || image[4] != 2 || image[5] != 1) {
        return names;
    }
    // These are the standard ELF64 header fields: the section table's offset, the size of one
    // entry, the number of entries and the index of the section that holds the names.
    const std::uint64_t tableAt = read(0x28, 8);
    const std::uint64_t entrySize = read(0x3A, 2);
    const std::uint64_t count = read(0x3C, 2);
    const std::uint64_t namesIndex = read(0x3E, 2);
    // Entries shorter than the 64-byte ELF64 section header, a name index outside the table, or a
    // table running past the image end all make the image unreadable, and the empty list then
    // fails the caller's assertion.
    if (entrySize < 64 || namesIndex >= count || tableAt + count * entrySize > image.size()) {
        return names;
    }
    // Offset 0x18 in a section header is that section's file offset, here the start of the name
    // string table.
    const std::uint64_t namesAt = read(tableAt + namesIndex * entrySize + 0x18, 8);
    for (std::uint64_t i = 0; i < count; ++i) {
        // The first 4 bytes of each section header are the offset of its name within that table.
        const std::uint64_t at = namesAt + read(tableAt + i * entrySize, 4);
        if (at < image.size()) {
            // The name runs to the next NUL; if there is none, find gives npos and substr stops at
            // the image end.
            names.emplace_back(image.substr(at, image.find('\0', at) - at));
        }
    }
    return names;
}

// GCC says so by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

} // namespace

// Every exported program carries the image: it goes without the build's debug information.
TEST(PlayerProgramWriter, CarriedPlayerImageIsStripped) {
    // An empty list fails here, so the loop below cannot pass without checking anything.
    const std::vector<std::string> sections = ElfSectionNames(PlayerImage());
    ASSERT_FALSE(sections.empty());
    // A .text section must be present, which shows the names were read from the right table.
    EXPECT_NE(std::find(sections.begin(), sections.end(), ".text"), sections.end());
    for (const std::string& name : sections) {
        // Any .debug section or a .symtab left in the image means it was not stripped.
        EXPECT_FALSE(name.starts_with(".debug")) << name;
        EXPECT_NE(name, ".symtab");
    }
    // A small animation's program is a few megabytes (the sanitizer build's code is larger).
    if (!kAddressSanitizer) {
        // 8u << 20 is 8,388,608 bytes.
        EXPECT_LT(PlayerImage().size(), 8u << 20);
    }
}

// The sound file's name ends in ".Mp3", so the payload carries the MP3 tag followed by the file's
// bytes unchanged.
TEST(PlayerProgramWriter, WriterWithSoundFile) {
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("tune.Mp3"));
    ASSERT_TRUE(platform::WriteWholeFile(sound, "ID3 tune"));
    const QString path = dir.filePath(QStringLiteral("anim.exe"));
    std::vector<int> progress;
    PlayerProgramWriter writer("v1000draft", sound);
    EXPECT_EQ(writer.DefaultExtension(), QStringLiteral("exe"));
    const ExportResult result =
        writer.Write(FrameCache{}, ExportOptions{}, path, [&](int p) { progress.push_back(p); });
    ASSERT_EQ(result.status, ExportResult::Status::Saved);
    // Progress is reported exactly twice, at 0 and at 100, with nothing in between.
    EXPECT_EQ(progress, (std::vector<int>{0, 100}));
    EXPECT_EQ(platform::UnpackBlock(platform::ReadProgramResource(path, 10, 1024)),
              "v1000draft$#@*&$MP3ID3 tune");
    // A sound file that cannot be read refuses the program, saying why, and keeps the old one.
    PlayerProgramWriter gone("v1000draft", dir.filePath(QStringLiteral("gone.wav")));
    // An empty callback is accepted in place of a progress function.
    const ExportResult refused = gone.Write(FrameCache{}, ExportOptions{}, path, {});
    ASSERT_EQ(refused.status, ExportResult::Status::Failed);
    EXPECT_EQ(refused.message, QStringLiteral("无法读取声音文件\n文件不存在"));
    EXPECT_EQ(platform::UnpackBlock(platform::ReadProgramResource(path, 10, 1024)),
              "v1000draft$#@*&$MP3ID3 tune");
}

// A recording is WAV whatever its file is called; a picked file is tagged by its name.
TEST(PlayerProgramWriter, ARecordingIsTaggedWavWhateverItsName) {
    QTemporaryDir dir;
    const QString recorded = dir.filePath(QStringLiteral("x.mp3"));
    ASSERT_TRUE(platform::WriteWholeFile(recorded, "RIFFwave"));
    const QString path = dir.filePath(QStringLiteral("anim.exe"));
    platform::FakeUiServices ui;
    // Given false and a path, the writer takes the path as a recording and tags it WAV, though the
    // name ends in ".mp3".
    PlayerProgramWriter fromRecording("v1000draft", false, recorded);
    ASSERT_TRUE(fromRecording.AskBeforeWriting(ui));
    ASSERT_EQ(fromRecording.Write(FrameCache{}, ExportOptions{}, path, {}).status,
              ExportResult::Status::Saved);
    EXPECT_EQ(platform::UnpackBlock(platform::ReadProgramResource(path, 10, 1024)),
              "v1000draft$#@*&$WAVRIFFwave");

    ui.fileDialogAnswers = {recorded};
    // Given true and no path, the file comes from the dialog answer during AskBeforeWriting and is
    // tagged by its name, so the same bytes now carry MP3.
    PlayerProgramWriter picked("v1000draft", true, QString());
    ASSERT_TRUE(picked.AskBeforeWriting(ui));
    ASSERT_EQ(picked.Write(FrameCache{}, ExportOptions{}, path, {}).status, ExportResult::Status::Saved);
    EXPECT_EQ(platform::UnpackBlock(platform::ReadProgramResource(path, 10, 1024)),
              "v1000draft$#@*&$MP3RIFFwave");
}

// The sound goes into the program's one packed payload: a sound file larger than what the draft
// leaves of it is refused before it is read, saying why, and the old program is kept.
TEST(PlayerProgramWriter, ASoundLargerThanThePayloadHoldsIsRefusedUnread) {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.mp3"));
    ASSERT_TRUE(platform::WriteWholeFile(big, "ID3"));
    // off_t{2} << 30 stretches the file to 2,147,483,648 bytes, more than the payload can hold, so
    // the writer must refuse it by its size; only the start of the message is fixed.
    ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), off_t{2} << 30), 0);
    const QString path = dir.filePath(QStringLiteral("anim.exe"));
    // A plain "old program" file stands at the target so the test can see that it is left
    // untouched.
    ASSERT_TRUE(platform::WriteWholeFile(path, "old program"));
    PlayerProgramWriter writer("v1000draft", big);
    const ExportResult result = writer.Write(FrameCache{}, ExportOptions{}, path, {});
    EXPECT_EQ(result.status, ExportResult::Status::Failed);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("无法读取声音文件\n文件太大")))
        << result.message.toStdString();
    EXPECT_EQ(platform::ReadWholeFile(path), "old program");
}
