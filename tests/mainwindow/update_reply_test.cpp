// The update server's reply: which replies offer an update, which names are fetched, which are
// refused, how versions compare, and where the base address comes from.
#include "mainwindow/update/update_reply.h"
#include "mainwindow/update/update_settings.h"

#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Replies are written here in UTF-8 for reading, but the parser takes the GBK bytes the server
// sends, so each one is converted first.
UpdateReplyResult Parse(const char* utf8) {
    return ParseUpdateReply(platform::Utf8ToGbk(utf8));
}

} // namespace

TEST(UpdateReply, NewerVersionWithNotesAndFlag) {
    // Fields split on '|': version, comma-separated names, notes, flag, and a fifth field kept as
    // Extra. The notes carry a backslash followed by n, which becomes a real line break.
    const UpdateReplyResult r = Parse("1.3|a.dll,b.exe,|修正\\n新增|1|x");
    ASSERT_EQ(r.Outcome, UpdateReplyOutcome::Offer);
    EXPECT_EQ(r.Reply.LatestVersion, QStringLiteral("1.3"));
    // Every name is fetched; the trailing comma adds none.
    EXPECT_EQ(r.Reply.Files, QStringList({QStringLiteral("a.dll"), QStringLiteral("b.exe")}));
    EXPECT_EQ(r.Reply.ChangeNotes, QStringLiteral("修正\n新增"));
    EXPECT_EQ(r.Reply.Flag, QStringLiteral("1"));
    EXPECT_EQ(r.Reply.Extra, QStringLiteral("x"));
}

TEST(UpdateReply, WithoutTrailingCommaTheLastNameIsFetchedToo) {
    // Two fields are enough for an offer: the missing notes and flag come back empty instead of
    // refusing the reply.
    const UpdateReplyResult r = Parse("1.3|a.dll,b.exe");
    ASSERT_EQ(r.Outcome, UpdateReplyOutcome::Offer);
    EXPECT_EQ(r.Reply.Files, QStringList({QStringLiteral("a.dll"), QStringLiteral("b.exe")}));
    EXPECT_TRUE(r.Reply.ChangeNotes.isEmpty());
    EXPECT_TRUE(r.Reply.Flag.isEmpty());
}

TEST(UpdateReply, NotesWithoutBreaksStayAsTheyAre) {
    EXPECT_EQ(Parse("2.0|a.exe|一行说明").Reply.ChangeNotes, QStringLiteral("一行说明"));
}

TEST(UpdateReply, RepliesThatOfferNothing) {
    struct Case {
        const char* reply;
        UpdateReplyOutcome outcome;
    };
    const Case cases[] = {
        {"", UpdateReplyOutcome::NoReply},
        {"1.3", UpdateReplyOutcome::NoReply},            // one field only
        {"1.2.0.0|a.exe", UpdateReplyOutcome::NotNewer}, // the own version
        {"1.2|a.exe", UpdateReplyOutcome::NotNewer},     // the same, written shorter
        {"1.1.9.9|a.exe", UpdateReplyOutcome::NotNewer}, // older
        {"beta|a.exe", UpdateReplyOutcome::NotNewer},    // no number
        {"1.3|", UpdateReplyOutcome::NoFiles},
        {"1.3|,,", UpdateReplyOutcome::NoFiles},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.reply).Outcome, c.outcome) << c.reply;
    }
    // A reply one byte over kMaxUpdateReplyBytes also counts as NoReply.
    EXPECT_EQ(ParseUpdateReply(std::string(kMaxUpdateReplyBytes + 1, 'a')).Outcome,
              UpdateReplyOutcome::NoReply);
}

TEST(UpdateReply, OneUnsafeNameRefusesTheWholeUpdate) {
    // good.dll comes first in every reply, so one bad name empties the whole list rather than
    // dropping itself. The names are refused for a separator, a leading dot, a double dot,
    // non-ASCII letters, a space or a semicolon.
    for (const char* name : {"../a.exe", "sub/a.exe", "a\\b.exe", ".bashrc", "a..exe", "/etc/passwd",
                             "名字.exe", "a b.exe", "a;rm.exe"}) {
        const UpdateReplyResult r = Parse((std::string("1.3|good.dll,") + name).c_str());
        EXPECT_EQ(r.Outcome, UpdateReplyOutcome::UnsafeName) << name;
        EXPECT_TRUE(r.Reply.Files.isEmpty()) << name;
    }
    // A 101-character name fails. Letters, digits, dots, a hyphen and an underscore in one name
    // pass.
    EXPECT_FALSE(IsPlainFileName(QString(101, QLatin1Char('a'))));
    EXPECT_TRUE(IsPlainFileName(QStringLiteral("Ombrix-1.3_x64.zip")));
}

TEST(UpdateReply, SeparatorBytesInsideGbkCharactersDoNotSplit) {
    // "珅" is 0xAB 0x7C in GBK: its second byte is "|".
    const std::string reply = "1.3|a.exe|" + platform::Utf8ToGbk("珅") + "|1";
    // "1.3|a.exe|" is ten bytes, so a plain byte search from index 10 stops at 11, inside the
    // character. The parser must step over whole GBK characters so that the fourth field is still
    // the flag.
    ASSERT_EQ(reply.find('|', 10), 11u);
    const UpdateReplyResult r = ParseUpdateReply(reply);
    ASSERT_EQ(r.Outcome, UpdateReplyOutcome::Offer);
    EXPECT_EQ(r.Reply.ChangeNotes, QStringLiteral("珅"));
    EXPECT_EQ(r.Reply.Flag, QStringLiteral("1"));
}

TEST(UpdateReply, VersionsCompareAsNumbers) {
    EXPECT_TRUE(IsNewerVersion(QStringLiteral("1.10"), QStringLiteral("1.9")));
    EXPECT_TRUE(IsNewerVersion(QStringLiteral("1.2.0.1"), QStringLiteral("1.2.0.0")));
    EXPECT_TRUE(IsNewerVersion(QStringLiteral("2"), QStringLiteral("1.9.9.9")));
    EXPECT_FALSE(IsNewerVersion(QStringLiteral("1.2.0.0"), QStringLiteral("1.2")));
    EXPECT_FALSE(IsNewerVersion(QStringLiteral("1.2.-1"), QStringLiteral("1.0")));
    EXPECT_FALSE(IsNewerVersion(QStringLiteral("1..3"), QStringLiteral("1.0")));
}

TEST(UpdateReply, ProgressNeverDividesByZero) {
    // Without a positive total the result is -1. 101 of 200 is 50.5 percent and gives 51, so the
    // value rounds. 300 of 200 is held at 100.
    EXPECT_EQ(ProgressPercent(0, 0), -1);
    EXPECT_EQ(ProgressPercent(500, -1), -1);
    EXPECT_EQ(ProgressPercent(0, 200), 0);
    EXPECT_EQ(ProgressPercent(101, 200), 51);
    EXPECT_EQ(ProgressPercent(300, 200), 100);
}

TEST(UpdateSettings, TheBaseAddressIsASettingAndOnlyHttpsIsUsed) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("dravel.ini"));
    // Nothing built in: without the setting there is no address.
    EXPECT_TRUE(ReadUpdateBase(ini).isEmpty());
    // An empty base is unusable yet has no problem text, unlike each refused base below, which
    // carries one.
    EXPECT_FALSE(UpdateAddressesFrom(QString()).Usable);
    EXPECT_TRUE(UpdateAddressesFrom(QString()).Problem.isEmpty());
    ASSERT_TRUE(platform::WriteIniValue(ini, platform::Utf8ToGbk("更新"), platform::Utf8ToGbk("地址"),
                                        "https://mirror.example.net/ombrix/"));
    EXPECT_EQ(ReadUpdateBase(ini), QStringLiteral("https://mirror.example.net/ombrix/"));
    const UpdateAddresses https = UpdateAddressesFrom(ReadUpdateBase(ini));
    ASSERT_TRUE(https.Usable);
    // Both addresses are the base with a fixed path appended: the reply page with its query, and
    // the folder the listed files are fetched from.
    EXPECT_EQ(https.Info.toString(),
              QStringLiteral("https://mirror.example.net/ombrix/gxxt/Dgxsj.asp?id=1005"));
    EXPECT_EQ(https.FileBase, QStringLiteral("https://mirror.example.net/ombrix/xiaz/"));
    // Plain http, ftp, https with no host and an address with no scheme are all refused.
    for (const char* base : {"http://mirror.example.net/", "ftp://mirror.example.net/", "https:///nohost/",
                             "mirror.example.net/"}) {
        const UpdateAddresses refused = UpdateAddressesFrom(QString::fromLatin1(base));
        EXPECT_FALSE(refused.Usable) << base;
        EXPECT_FALSE(refused.Problem.isEmpty()) << base;
    }
}
