/*
 * Checks how named routines are registered and what the start-up set contains. It calls the
 * message-box routine through FakeUiServices and confirms that the text scrambler and unscrambler
 * undo each other. The stored texts are checked to be kept scrambled and to read back plain
 * through StoredTextValue.
 */
#include "document/program/named_routines.h"
#include "document/program/start_up.h"
#include "document/program/text_unscrambler.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

// Left unset, the result type and the argument bounds are 0 and ArgTypes is empty. Giving a
// maximum of 2 with no types fills ArgTypes with type 2 once for each allowed argument.
TEST(NamedRoutines, RegistrationDefaults) {
    DesignerState state;
    const auto entry = [](const std::vector<NamedRoutineArgument>&) {
        return std::string();
    };
    RegisterNamedRoutine(state, "a", entry);
    RegisterNamedRoutine(state, "b", entry, std::nullopt, 2);
    ASSERT_EQ(state.NamedRoutineTable.size(), 2u);
    const NamedRoutine& a = state.NamedRoutineTable[0];
    EXPECT_EQ(a.ResultType, 0);
    EXPECT_EQ(a.MinArgs, 0);
    EXPECT_EQ(a.MaxArgs, 0);
    EXPECT_TRUE(a.ArgTypes.empty());
    const NamedRoutine& b = state.NamedRoutineTable[1];
    EXPECT_EQ(b.MaxArgs, 2);
    EXPECT_EQ(b.ArgTypes, (std::vector<short>{2, 2}));
}

// Registration order is fixed: the wait routine is entry 0 and the message box is entry 1. The
// message box takes 1 to 3 arguments, of types 2, 1 and 2.
TEST(NamedRoutines, StartupRegistersWaitThenMessageBox) {
    DesignerState state;
    platform::FakeUiServices ui;
    RegisterStartupRoutines(state, ui);
    ASSERT_EQ(state.NamedRoutineTable.size(), 2u);
    const NamedRoutine& wait = state.NamedRoutineTable[0];
    EXPECT_EQ(platform::GbkToUtf8(wait.RoutineName), "延迟");
    EXPECT_EQ(wait.ResultType, 0);
    EXPECT_EQ(wait.MinArgs, 1);
    EXPECT_EQ(wait.MaxArgs, 1);
    EXPECT_EQ(wait.ArgTypes, std::vector<short>{1});
    const NamedRoutine& box = state.NamedRoutineTable[1];
    EXPECT_EQ(platform::GbkToUtf8(box.RoutineName), "信息框");
    EXPECT_EQ(box.ResultType, 2);
    EXPECT_EQ(box.MinArgs, 1);
    EXPECT_EQ(box.MaxArgs, 3);
    EXPECT_EQ(box.ArgTypes, (std::vector<short>{2, 1, 2}));

    // The fake answers No, and the routine returns that answer as decimal text, "7". It also
    // stores that text in NamedRoutineResult.
    ui.messageAnswers.push_back(platform::IdNo);
    // The first field of the second argument carries the box flags. The message text arrives as
    // GBK and is shown converted, and the third argument is left empty.
    const std::string result =
        box.Entry({{0, platform::Utf8ToGbk("继续吗")}, {platform::MbYesNo, {}}, {0, {}}});
    EXPECT_EQ(result, "7");
    EXPECT_EQ(state.NamedRoutineResult, "7");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("继续吗"));
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("信息："));
    EXPECT_EQ(ui.messages[0].flags, platform::MbYesNo);
}

// For each input, the test checks the round trip, that unscrambling gives the same result twice,
// and that the stored and unscrambled bytes are the same multiset. The inputs include empty,
// one-byte and GBK texts.
TEST(TextUnscrambler, IsAPermutationThatUndoesOurScrambling) {
    for (const std::string& reading : {std::string(), std::string("a"), std::string("ab"),
                                       std::string("abcdefg"), platform::Utf8ToGbk("导出完成。是否打开？")}) {
        const std::string stored = TextScrambler(reading);
        const std::string back = TextUnscrambler(stored);
        EXPECT_EQ(back, reading);
        EXPECT_EQ(TextUnscrambler(stored), back);
        std::string a = stored;
        std::string b = TextUnscrambler(stored);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }
    // This confirms the scrambler really reorders a seven-byte text rather than returning it
    // unchanged.
    EXPECT_NE(TextScrambler("abcdefg"), "abcdefg");
}

TEST(TextUnscrambler, StoredTextsAreKeptShuffled) {
    // The homepage entry's stored bytes hold no plain "https", while its value reads back
    // unscrambled.
    const std::string_view stored = StoredTextBytes(StoredText::HomepageUrl);
    EXPECT_EQ(stored.find("https"), std::string_view::npos);
    EXPECT_EQ(platform::GbkToUtf8(StoredTextValue(StoredText::HomepageUrl)), "https://ombrix.example.org/");
    EXPECT_EQ(platform::GbkToUtf8(StoredTextValue(StoredText::ExportTitle)), "导出完成");
    EXPECT_FALSE(StoredTextValue(StoredText::Instructions).empty());
}
