// Drafts that claim far more than they hold: the reader refuses them before allocating for the
// claim, with the message naming what is too large, and reads honest drafts as before.

#include "document/draft/draft_budget.h"
#include "document/draft/draft_document.h"
#include "draft_sections.h"
#include "hostile_drafts.h"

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

// Elements of 99,999 empty states each: refused once their states pass the budget, with the
// element and its states named; what was read before stays for a player to show.
TEST(DraftHostileInput, StatesBeyondTheBudgetAreRefusedAndNamed) {
    const std::string bomb = hostile::RectangleWithEmptyStates(99999);
    std::vector<std::string> sections(20, bomb);
    const std::string text = Draft(kHeader, sections);
    const DraftReadResult read = ReadDraftText(text, PlayerLike(64 * kMiB));
    ASSERT_EQ(read.Problem, DraftProblem::Element);
    EXPECT_GT(read.FailedSection, 2);
    EXPECT_LT(read.Document.Elements.size(), 10u);
    const std::string message = read.UserMessage();
    EXPECT_EQ(message.rfind(kDraftElementMessage, 0), 0u) << message;
    EXPECT_NE(message.find("个元素的"), std::string::npos) << message;
    EXPECT_NE(message.find("超过了可用的内存上限 64 MB"), std::string::npos) << message;
    // Each element fits the budget alone; the message names what the ones before it took.
    EXPECT_NE(message.find("加上此前已用的"), std::string::npos) << message;

    // The same draft with room for it reads whole.
    const DraftReadResult roomy = ReadDraftText(Draft(kHeader, {bomb, bomb}), PlayerLike(0));
    ASSERT_TRUE(roomy.Ok()) << roomy.Detail;
    EXPECT_EQ(roomy.Document.Elements[1].States.size(), 99999u);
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
    EXPECT_EQ(declared.DecodedBytes(), std::uint64_t{4096} * 4096 * 4 * 31);
    EXPECT_FALSE(DeclarePicture("not a picture at all").Readable);
    EXPECT_EQ(DeclarePicture("").DecodedBytes(), 0u);

    // Without data that could fill the screen the decoder takes none of it: it costs nothing.
    const std::string tiny = hostile::TinyGifOnHugeScreen(4096, 31);
    EXPECT_LT(tiny.size(), 1000u);
    EXPECT_FALSE(DeclarePicture(tiny).Readable);
    EXPECT_EQ(DeclarePicture(tiny).DecodedBytes(), 0u);
}

// A GIF that decodes to 2 GB: two such pictures are refused under a 3 GB budget before anything
// is decoded, with the picture named; one fits. A picture beyond what the decoder takes is
// refused with a message, not dropped.
TEST(DraftHostileInput, PicturesBeyondTheBudgetAreRefusedBeforeDecoding) {
    const std::string picture =
        hostile::PictureSection(hostile::TinyGifOnHugeScreen(4096, 31, hostile::CoverBytesFor(4096)));
    DraftReadRules rules;
    rules.MemoryBudget = std::uint64_t{3} << 30;
    const DraftReadResult one = ReadDraftText(Draft(kHeader, {picture}), rules);
    ASSERT_TRUE(one.Ok()) << one.Detail;
    const DraftReadResult two = ReadDraftText(Draft(kHeader, {picture, picture}), rules);
    ASSERT_EQ(two.Problem, DraftProblem::Element);
    EXPECT_EQ(two.FailedSection, 3);
    EXPECT_NE(two.UserMessage().find("第 2 个元素的图片需要 1984 MB"), std::string::npos)
        << two.UserMessage();

    const std::string beyond =
        hostile::PictureSection(hostile::TinyGifOnHugeScreen(16384, 3, hostile::CoverBytesFor(16384)));
    const DraftReadResult huge = ReadDraftText(Draft(kHeader, {beyond}), rules);
    ASSERT_EQ(huge.Problem, DraftProblem::Element);
    EXPECT_NE(huge.UserMessage().find("第 1 个元素的图片（16384×16384，3 帧）太大"), std::string::npos)
        << huge.UserMessage();
}

// Bytes that are no picture where the background picture belongs are refused, not kept.
TEST(DraftHostileInput, JunkInPlaceOfTheBackgroundPictureIsRefused) {
    std::string junk(1 << 20, '\0');
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>("junk"[i % 4]);
    const std::string text = "v1000" + std::string(kHeader) + std::string(kDraftBlockSeparator) + junk +
                             std::string(kDraftSectionSeparator);
    for (const DraftReadRules& rules : {DraftReadRules{}, PlayerLike(0)}) {
        const DraftReadResult read = ReadDraftText(text, rules);
        EXPECT_EQ(read.Problem, DraftProblem::Header);
        EXPECT_TRUE(read.Document.BackPictureBytes.empty());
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
