#include "platform/text/gbk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// "宋体" in GBK and in UTF-8.
const std::string kSongTiGbk = "\xCB\xCE\xCC\xE5";
const std::string kSongTiUtf8 = "宋体";

std::string Utf16Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

} // namespace

TEST(Gbk, AsciiToUtf16EndsInZeroUnit) {
    EXPECT_EQ(Utf16Bytes(GbkToUtf16("abc")), std::string("a\0b\0c\0\0\0", 8));
    EXPECT_EQ(GbkToUtf16(""), std::u16string(1, u'\0'));
    EXPECT_EQ(GbkToUtf16(std::string("ab\0cd", 5)), (std::u16string{u'a', u'b', u'\0'}));
}

TEST(Gbk, ChineseRoundTrips) {
    EXPECT_EQ(Utf8ToGbk(kSongTiUtf8), kSongTiGbk);
    EXPECT_EQ(GbkToUtf8(kSongTiGbk), kSongTiUtf8);
    EXPECT_EQ(GbkToQString(kSongTiGbk), QString::fromUtf8(kSongTiUtf8));
    EXPECT_EQ(QStringToGbk(QStringLiteral("画板宽 x")), Utf8ToGbk("画板宽 x"));
    EXPECT_EQ(GbkToUtf16(kSongTiGbk), (std::u16string{u'宋', u'体', u'\0'}));
    EXPECT_EQ(Utf16ToGbk(u"宋体"), kSongTiGbk);
    // Code page 936 maps 0x80 to the euro sign.
    EXPECT_EQ(GbkToQString("\x80"), QString(QChar(0x20AC)));
}

TEST(Gbk, BytesThatDoNotConvertAreReplaced) {
    // A lone lead byte at the end, and a lead byte followed by a byte that is no trail byte.
    EXPECT_EQ(GbkToQString("a\xCB"), QString::fromUtf16(u"a\uFFFD"));
    EXPECT_EQ(GbkToQString("\xCB\x20z"), QString::fromUtf16(u"\uFFFD z"));
    EXPECT_EQ(GbkToQString("\xFF" + kSongTiGbk), QString::fromUtf16(u"\uFFFD宋体"));
    // Characters outside GBK, an emoji (a surrogate pair) and a lone surrogate, become '?'.
    EXPECT_EQ(Utf16ToGbk(u"a\U0001F600b"), "a?b");
    EXPECT_EQ(Utf16ToGbk(std::u16string{u'x', char16_t(0xD800), u'y'}), "x?y");
    const std::string cut = Utf8ToGbk("\xE2\x82"); // a cut UTF-8 sequence
    EXPECT_FALSE(cut.empty());
    EXPECT_EQ(cut.find_first_not_of('?'), std::string::npos);
    EXPECT_EQ(Utf8ToGbk("한"), "?");
}

TEST(Gbk, LeadByteNeedsATrailByte) {
    EXPECT_TRUE(IsGbkLeadByteAt(kSongTiGbk, 0));
    EXPECT_TRUE(IsGbkLeadByteAt("\x81\x40", 0));
    EXPECT_FALSE(IsGbkLeadByteAt("\x81\x7F", 0));
    EXPECT_FALSE(IsGbkLeadByteAt("\x81", 0));
    EXPECT_FALSE(IsGbkLeadByteAt("a\xCB", 0));
    EXPECT_FALSE(IsGbkLeadByteAt("\x80\x40", 0));
}

TEST(Gbk, SplitKeepsInnerEmptyPiecesButNoEmptyLastOne) {
    struct Case {
        std::string input;
        std::string separator;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"", ",", {}},
        {"a", ",", {"a"}},
        {"a,b", ",", {"a", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {"a,,", ",", {"a", ""}},
        {",", ",", {""}},
        {"a,,b", ",", {"a", "", "b"}},
        {"x|*&$!#*|y|*&$!#*|", "|*&$!#*|", {"x", "y"}},
        {"aaa", "aa", {"", "a"}}, // no overlap
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitBytes(c.input, c.separator), c.pieces) << c.input;
        EXPECT_EQ(SplitText(c.input, c.separator), c.pieces) << c.input;
    }
}

TEST(Gbk, SplitTextNeverMatchesOnASecondByte) {
    // 0xAD7C: '|' is the trail byte of a two-byte character.
    const std::string text = "a\xAD\x7C"
                             "b|c";
    EXPECT_EQ(SplitText(text, "|"), (std::vector<std::string>{"a\xAD\x7C"
                                                              "b",
                                                              "c"}));
    EXPECT_EQ(SplitBytes(text, "|"), (std::vector<std::string>{"a\xAD", "b", "c"}));
    // A separator made of two-byte characters matches at character boundaries only:
    // "\xB0\xE5\xB0" holds "\xE5\xB0" at an odd offset.
    EXPECT_EQ(SplitText("\xB0\xE5\xB0\xE5", "\xE5\xB0"), (std::vector<std::string>{"\xB0\xE5\xB0\xE5"}));
    EXPECT_EQ(SplitText("1\xA3\xAC"
                        "2",
                        "\xA3\xAC"),
              (std::vector<std::string>{"1", "2"}));
}

TEST(Gbk, FoldsFullWidthAsciiOnly) {
    // Full-width "１２" then A1A1 (ideographic space), A1AB (tilde), A3A1 '!' and A3FE.
    EXPECT_EQ(FoldFullWidthAscii("\xA3\xB1\xA3\xB2\xA1\xA1\xA1\xAB\xA3\xA1\xA3\xFE"), "12 ~!~");
    // Other characters stay, also when their second byte is A3 or A1.
    EXPECT_EQ(FoldFullWidthAscii(kSongTiGbk + "\xB0\xA3\xB1"), kSongTiGbk + "\xB0\xA3\xB1");
    EXPECT_EQ(FoldFullWidthAscii("x\xA3"), "x\xA3");
}

TEST(Gbk, TextUpToNul) {
    EXPECT_EQ(TextUpToNul(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(TextUpToNul("abc"), "abc");
}
