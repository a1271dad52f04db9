// Drafts that claim far more than they hold: the reader refuses them before allocating for the
// claim, with the message naming what is too large, and reads honest drafts as before.

#include "document/draft/draft_budget.h"
#include "document/draft/draft_document.h"
#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "draft_sections.h"
#include "hostile_drafts.h"
#include "platform/gif/gif_frames_on_demand.h"
#include "platform/packed/packed_block.h"
#include "support/stage_header.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace draft_test;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

DraftReadRules PlayerLike(std::uint64_t budget) {
    DraftReadRules rules;
    rules.MinHeaderValues = 9;
    rules.MinCanvasSide = 0;
    rules.CheckDesignerHeader = false;
    rules.RequireEveryPiece = false;
    rules.CheckDisplayRange = false;
    rules.MemoryBudget = budget;
    return rules;
}

// 256 MiB of section separators after a valid header: nothing is set aside per separator; the
// first empty section is the first problem.
TEST(DraftHostileInput, MillionsOfSectionSeparatorsAreNotReservedFor) {
    std::string text = Draft(kHeader, {});
    const size_t count = (std::size_t{256} << 20) / kDraftSectionSeparator.size();
    text.reserve(text.size() + count * kDraftSectionSeparator.size());
    for (size_t i = 0; i < count; ++i)
        text += kDraftSectionSeparator;
    for (const DraftReadRules& rules : {DraftReadRules{}, PlayerLike(0)}) {
        const DraftReadResult read = ReadDraftText(text, rules);
        EXPECT_EQ(read.Problem, DraftProblem::Element);
        EXPECT_EQ(read.FailedSection, 2);
        EXPECT_TRUE(read.Document.Elements.empty());
    }
}

// Elements whose records and states need more than the budget: refused before any of them is
// made (a text of millions of states would otherwise be built up to the budget first), with a
// message naming them and what they need.
TEST(DraftHostileInput, ElementsBeyondTheBudgetAreRefusedBeforeAnyIsMade) {
    const std::string bomb = hostile::RectangleWithEmptyStates(99999);
    const std::string small = Section(Properties("2"), "1;2;3;4;5;6;7|\\/1,0");
    const struct {
        const char* name;
        std::vector<std::string> sections;
        std::uint64_t budget;
        const char* limit; // in exact bytes where the need would read as the limit
    } cases[] = {
        {"states", std::vector<std::string>(20, bomb), 64 * kMiB, "64 MB"},
        {"records", std::vector<std::string>(50000, small), 32 * kMiB, "33,554,432 字节"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DraftReadResult read = ReadDraftText(Draft(kHeader, c.sections), PlayerLike(c.budget));
        ASSERT_EQ(read.Problem, DraftProblem::Element);
        EXPECT_EQ(read.FailedSection, 2);
        EXPECT_TRUE(read.Document.Elements.empty());
        const std::string message = read.UserMessage();
        EXPECT_EQ(message.rfind(kDraftElementMessage, 0), 0u) << message;
        EXPECT_NE(message.find("个元素及其"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("超过了可用的内存上限 ") + c.limit + "。"), std::string::npos)
            << message;
    }

    // The same elements with room for them read whole.
    const DraftReadResult roomy = ReadDraftText(Draft(kHeader, {bomb, bomb}), PlayerLike(0));
    ASSERT_TRUE(roomy.Ok()) << roomy.Detail;
    EXPECT_EQ(roomy.Document.Elements[1].States.size(), 99999u);
}

// The message counts the states the refused elements hold: one each here, whether the list ends
// with its separator or not.
TEST(DraftHostileInput, ElementsBeyondTheBudgetAreNamedWithTheirTrueStateCount) {
    for (const char* states : {"1;2;3;4;5;6;7|", "1;2;3;4;5;6;7"}) {
        SCOPED_TRACE(states);
        const std::string one = Section(Properties("2"), states);
        const DraftReadResult read =
            ReadDraftText(Draft(kHeader, std::vector<std::string>(50000, one)), PlayerLike(32 * kMiB));
        ASSERT_EQ(read.Problem, DraftProblem::Element);
        const std::string message = read.UserMessage();
        const size_t at = message.find("草稿的前 ");
        ASSERT_NE(at, std::string::npos) << message;
        const std::string elements = message.substr(at + 13, message.find(' ', at + 13) - (at + 13));
        EXPECT_NE(message.find("草稿的前 " + elements + " 个元素及其 " + elements + " 个状态需要"),
                  std::string::npos)
            << message;
    }
}

// The figures of a message add up and read as they compare: a record of a kilobyte or so is not
// said to need a megabyte, the parts make the total, and a total past the limit does not read as
// the limit.
TEST(DraftHostileInput, MessagesNameTrueSizes) {
    const struct {
        std::uint64_t bytes;
        std::uint64_t limit;
        std::uint64_t used;
        const char* message;
    } cases[] = {
        {1300, 1024, 0, "记录需要 1.3 KB，超过了可用的内存上限 1.0 KB。"},
        {5 * kMiB, 4 * kMiB, 0, "记录需要 5.0 MB，超过了可用的内存上限 4.0 MB。"},
        {2 * kMiB, 4 * kMiB, 3 * kMiB,
         "记录需要 2.0 MB，加上此前已用的 3.0 MB，共 5.0 MB，超过了可用的内存上限 4.0 MB。"},
        {1300, 10, 0, "记录需要 1300 字节，超过了可用的内存上限 10 字节。"},
        {1048797, kMiB, 0, "记录需要 1,048,797 字节，超过了可用的内存上限 1,048,576 字节。"},
        {361472, kMiB, 721920,
         "记录需要 361472 字节，加上此前已用的 721920 字节，共 1,083,392 字节，超过了可用的内存上限 "
         "1,048,576 "
         "字节。"},
        {100, 64 * kMiB, 64 * kMiB - 10,
         "记录需要 100 字节，加上此前已用的 67,108,854 字节，共 67,108,954 字节，超过了可用的内存上限 "
         "67,108,864 "
         "字节。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TooLargeText("记录", c.bytes, c.limit, c.used), c.message);
}

// A list of nothing but separators inside one element is refused before it is split.
TEST(DraftHostileInput, LongListsInsideAnElementAreCountedBeforeSplitting) {
    const struct {
        const char* name;
        std::string section;
    } cases[] = {
        {"states", hostile::RectangleWithEmptyStates(200000)},
        {"points", Section(Properties("4"),
                           "1;2;3;4;5;6;7;" + std::string(8 << 20, ' ') + "|1;2;3;4;5;6;7;0,0 |\\/1,0")},
        {"properties", std::string(8 << 20, ';')},
        {"path points", Section(Properties("5"), "1;2;3;4;5;6;7;0,0 |1;2;3;4;5;6;7;0,0 |\\/1,0\\/" +
                                                     std::string(8 << 20, ';'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DraftReadResult read = ReadDraftText(Draft(kHeader, {c.section}), PlayerLike(16 * kMiB));
        EXPECT_EQ(read.Problem, DraftProblem::Element);
        EXPECT_EQ(read.FailedSection, 2);
    }
}

TEST(DraftHostileInput, PictureHeadersDeclareTheirDecodedSize) {
    const std::string gif = hostile::TinyGifOnHugeScreen(4096, 31, hostile::CoverBytesFor(4096));
    const DeclaredPicture declared = DeclarePicture(gif);
    EXPECT_TRUE(declared.Readable);
    EXPECT_EQ(declared.Width, 4096u);
    EXPECT_EQ(declared.Height, 4096u);
    EXPECT_EQ(declared.Frames, 31u);
    // Its frames are composed when shown: it keeps its rectangles, the cache and one screen, not
    // the screen times the frames.
    EXPECT_GE(declared.DecodedBytes(), std::uint64_t{4096} * 4096 * 4);
    EXPECT_LE(declared.DecodedBytes(),
              std::uint64_t{4096} * 4096 * 4 + platform::kGifComposedCacheBytes + 4096);
    EXPECT_FALSE(DeclarePicture("not a picture at all").Readable);
    EXPECT_EQ(DeclarePicture("").DecodedBytes(), 0u);

    // Without data that could fill the screen the decoder takes none of it: it costs nothing.
    const std::string tiny = hostile::TinyGifOnHugeScreen(4096, 31);
    EXPECT_LT(tiny.size(), 1000u);
    EXPECT_FALSE(DeclarePicture(tiny).Readable);
    EXPECT_EQ(DeclarePicture(tiny).DecodedBytes(), 0u);
}

// A picture the budget cannot hold, one beyond what the decoder takes and bytes that are no
// picture are left out before anything is decoded: the draft still reads, every element with
// it, and the picture's bytes are set aside with the reason. A GIF that keeps 1 GB fits a 3 GB
// budget twice, not three times.
TEST(DraftHostileInput, PicturesThatCannotBeTakenAreLeftOutBeforeDecoding) {
    const std::string gif = hostile::TinyGifOnHugeScreen(4096, 31, hostile::CoverBytesFor(4096));
    const std::string beyond = hostile::TinyGifOnHugeScreen(16384, 3, hostile::CoverBytesFor(16384));
    const std::string junk = "not a picture at all";
    const std::string png = SolidPngBytes(Qt::red, 4, 3);
    const auto segment = [](const std::vector<std::string>& pictures) {
        std::string frames;
        for (const std::string& picture : pictures)
            frames += picture + std::string(kDraftPicturePropertySeparator) + "0,0,100" +
                      std::string(kDraftSegmentFrameTerminator);
        std::vector<std::string> properties = Properties("13");
        properties[6] = std::to_string(pictures.size());
        return Section(properties, "0;0;10;10;100|0;0;10;10;100|\\/-1,0,0,10,10" +
                                       std::string(kDraftBlockSeparator) + frames);
    };
    std::vector<std::string> released = Properties("12");
    released[25] = "\xD5\xE6"; // 真 in GBK: a released slot
    const std::string releasedJunk =
        Section(released, "0;0;10;10;100|\\/-1,0,0,10,10" + std::string(kDraftBlockSeparator) + junk);
    const std::string withBackground = "v1000" + std::string(kHeader) + std::string(kDraftBlockSeparator) +
                                       junk + std::string(kDraftSectionSeparator) +
                                       hostile::PictureSection(png) + std::string(kDraftSectionSeparator);
    const struct {
        const char* name;
        std::string text;
        int element, frame; // the picture left out
        const char* reason; // how the reason begins
        std::string bytes;  // set aside
    } cases[] = {
        // Its frames are composed when shown: each costs one screen of 1 GB and the cache.
        {"beyond the budget",
         Draft(kHeader, {hostile::PictureSection(beyond), hostile::PictureSection(beyond),
                         hostile::PictureSection(beyond)}),
         3, 0, "第 3 个元素的图片（16384×16384，3 帧）需要 1.1 GB，", beyond},
        {"no picture", Draft(kHeader, {releasedJunk, hostile::PictureSection(junk)}), 2, 0,
         "第 2 个元素的图片不是可以读取的图片。", junk},
        {"a segment's picture", Draft(kHeader, {segment({png, junk, png})}), 1, 2,
         "第 1 个元素的第 2 张动画段图片不是可以读取的图片。", junk},
        {"the background", withBackground, 0, 0, "背景图片不是可以读取的图片。", junk},
    };
    DraftReadRules rules;
    rules.MemoryBudget = std::uint64_t{3} << 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DraftReadResult read = ReadDraftText(c.text, rules);
        ASSERT_TRUE(read.Ok()) << read.Detail;
        const DraftDocument& d = read.Document;
        ASSERT_EQ(d.RefusedPictures.size(), 1u);
        const RefusedPicture& refused = d.RefusedPictures[0];
        EXPECT_EQ(refused.Element, c.element);
        EXPECT_EQ(refused.Frame, c.frame);
        EXPECT_EQ(refused.Reason.rfind(c.reason, 0), 0u) << refused.Reason;
        EXPECT_TRUE(refused.Bytes == c.bytes);
        // Nothing of it is left where it would be decoded; everything else is read.
        if (c.element == 0) {
            EXPECT_TRUE(d.BackPictureBytes.empty());
            ASSERT_EQ(d.Elements.size(), 1u);
            EXPECT_TRUE(d.Elements[0].PictureBytes == png);
            continue;
        }
        ASSERT_EQ(d.Elements.size(), static_cast<size_t>(c.element));
        const ElementRecord& e = d.Elements.back();
        EXPECT_TRUE(e.IsLive());
        if (c.frame == 0) {
            EXPECT_TRUE(e.PictureBytes.empty());
        } else {
            ASSERT_EQ(e.SegmentFrames.size(), 3u);
            EXPECT_TRUE(e.SegmentFrames[0].PictureBytes == png);
            EXPECT_TRUE(e.SegmentFrames[1].PictureBytes.empty());
            EXPECT_TRUE(e.SegmentFrames[2].PictureBytes == png);
        }
    }
    // One such GIF fits.
    const DraftReadResult one = ReadDraftText(Draft(kHeader, {hostile::PictureSection(gif)}), rules);
    ASSERT_TRUE(one.Ok()) << one.Detail;
    EXPECT_TRUE(one.Document.RefusedPictures.empty());
    EXPECT_TRUE(one.Document.Elements[0].PictureBytes == gif);
}

// Every draft the designer writes opens again, however well it packs: elements shown unchanged
// in the most frames a draft may have, their identical states packing at deflate's best ratio,
// need far more than a kilobyte for each packed byte; only the memory budget bounds them.
TEST(DraftHostileInput, DraftsTheWriterMakesOpenAgain) {
    constexpr int kFrames = kDraftMaxFrames - 1;
    const short kinds[] = {KindPicture, KindRectangle, KindText};
    std::vector<ElementRecord> elements(32);
    for (size_t i = 0; i < elements.size(); ++i) {
        ElementRecord& e = elements[i];
        e.Kind = kinds[i % 3];
        e.FirstFrame = 1;
        e.LastFrame = kFrames;
        e.TransparentColour = -1;
        e.Text.FontName = "Arial";
        e.Text.Text = "abc";
        FrameState state;
        state.Width = 100;
        state.Height = 50;
        state.Transparency = 100;
        state.PenWidth = 1;
        e.States.assign(kFrames, state);
        if (e.Kind == KindPicture)
            e.PictureBytes = SolidPngBytes(Qt::red, 4, 3);
    }
    const DraftHeader header = StageHeader(kFrames);
    const std::string packed = platform::PackBlock(WriteDraftText(header, "", elements));
    // Beyond 128 MiB and a kilobyte for each packed byte, as a bound on the packed size once held.
    const std::uint64_t stateBytes = sizeof(FrameState) + PointListCost(1);
    ASSERT_GT(elements.size() * kFrames * stateBytes, (128 * kMiB) + 1024 * packed.size());
    DraftReadRules rules;
    rules.MemoryBudget = std::uint64_t{2} << 30;
    const DraftReadResult opened = ReadDraftFile(packed, rules);
    ASSERT_TRUE(opened.Ok()) << opened.Detail << " " << opened.TooLarge;
    ASSERT_EQ(opened.Document.Elements.size(), elements.size());
    for (const ElementRecord& e : opened.Document.Elements) {
        ASSERT_EQ(e.States.size(), static_cast<size_t>(kFrames));
        EXPECT_EQ(e.States.back().Width, 100);
        EXPECT_EQ(e.States.back().Height, 50);
    }
}

TEST(DraftHostileInput, DefaultBudgetIsAQuarterOfTheMemory) {
    EXPECT_GE(DefaultDecodeBudget(), std::uint64_t{256} << 20);
    DecodeBudget budget(100);
    EXPECT_TRUE(budget.Take(60));
    EXPECT_FALSE(budget.Take(41));
    EXPECT_TRUE(budget.Take(40));
    EXPECT_EQ(budget.Used(), 100u);
    EXPECT_FALSE(budget.Fits(1));
}

// Under `ulimit -v` the budget is at most half of what the process may still map, however much
// memory the machine has: a draft is refused rather than failing to allocate. Asked in a child
// process, so that the limit stays there.
TEST(DraftHostileInput, BudgetRespectsTheAddressSpaceLimit) {
    EXPECT_EQ(AddressSpaceLeft(), UINT64_MAX); // the tests run without a limit
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsigned long long pages = 0;
        FILE* statm = std::fopen("/proc/self/statm", "r");
        const bool read = statm != nullptr && std::fscanf(statm, "%llu", &pages) == 1;
        if (statm != nullptr)
            std::fclose(statm);
        const std::uint64_t mapped = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = static_cast<rlim_t>(mapped + 600 * kMiB);
        if (!read || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        const std::uint64_t budget = DefaultDecodeBudget();
        ::_exit(budget <= 300 * kMiB && budget >= 250 * kMiB ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
