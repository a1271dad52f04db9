/*
 * Keeps the designer's fixed texts in shuffled form, built at compile time by ScrambleLiteral, and
 * gives them back in reading order. StoredTextBytes picks the stored array for a StoredText, and
 * TextUnscrambler restores the reading order. StoredTextValue then converts the UTF-8 result to
 * GBK. TextScrambler is the runtime inverse and uses the same ScrambleInto.
 */
#include "document/program/text_unscrambler.h"

#include "platform/text/gbk.h"

namespace {

// The texts are UTF-8 in the source and are stored shuffled; they become GBK when read.
constexpr auto kInstructions = ScrambleLiteral(
    "Ombrix 动画设计 使用说明\r\n"
    "1. "
    "在右侧“工具”面板中选择图形、文字或图案工具，在舞台上拖动即可创建物体；图片可用“新建元素”、“从剪贴板粘贴”"
    "或截屏加入。\r\n"
    "2. 时间轴上的每一格是一帧：单击选择当前帧，右键打开帧编辑菜单，可添加、插入或删除帧。\r\n"
    "3. 选中物体后可在左侧“属性”面板中修改位置、颜色、透明度、图层与显示范围；"
    "面板中的宽、高只显示大小，要改变大小请在舞台上拖动物体四周的控柄。\r\n"
    "4. 在时间轴上拖选三帧以上，再选择“创建位移补间”，物体会在两端位置之间匀速移动。\r\n"
    "5. 选中文本后选择“生成打字效果”，文字会按输入的速度逐字出现。\r\n"
    "6. 草稿可随时保存（*.dcg），完成后可导出为 GIF、AVI、SWF 或独立播放程序。");
constexpr auto kAboutAuthor = ScrambleLiteral("作者：Ombrix 开发组");
constexpr auto kAboutContact = ScrambleLiteral("问题与建议：请在主页留言");
constexpr auto kAboutHomepage = ScrambleLiteral("主页：ombrix.example.org");
constexpr auto kHomepageUrl = ScrambleLiteral("https://ombrix.example.org/");
constexpr auto kContactUrl = ScrambleLiteral("https://ombrix.example.org/contact/");
constexpr auto kExportOpenQuestion = ScrambleLiteral("导出完成。是否打开导出的文件？");
constexpr auto kExportRunQuestion = ScrambleLiteral("导出完成。是否运行生成的程序？");
constexpr auto kExportTitle = ScrambleLiteral("导出完成");

// The arrays hold no terminating zero, so the view spans exactly the stored bytes.
template <size_t N> std::string_view View(const std::array<char, N>& bytes) {
    return std::string_view(bytes.data(), bytes.size());
}

} // namespace

// For example, "abcde" is stored as "bdeca". With length 5, odd = 2 puts b and d back at positions
// 1 and 3. Then even = 3 fills positions 4, 2 and 0 with e, c and a. An empty input gives an empty
// result.
std::string TextUnscrambler(std::string_view stored) {
    const size_t length = stored.size();
    std::string reading(length, '\0');
    const size_t odd = length / 2;
    for (size_t j = 0; j < odd; ++j) {
        reading[2 * j + 1] = stored[j];
    }
    const size_t even = length - odd;
    for (size_t j = 0; j < even; ++j) {
        reading[2 * (even - 1 - j)] = stored[odd + j];
    }
    return reading;
}

std::string TextScrambler(std::string_view reading) {
    std::string stored(reading.size(), '\0');
    ScrambleInto(reading, stored.data());
    return stored;
}

std::string_view StoredTextBytes(StoredText which) {
    switch (which) {
    case StoredText::Instructions:
        return View(kInstructions);
    case StoredText::AboutAuthor:
        return View(kAboutAuthor);
    case StoredText::AboutContact:
        return View(kAboutContact);
    case StoredText::AboutHomepage:
        return View(kAboutHomepage);
    case StoredText::HomepageUrl:
        return View(kHomepageUrl);
    case StoredText::ContactUrl:
        return View(kContactUrl);
    case StoredText::ExportOpenQuestion:
        return View(kExportOpenQuestion);
    case StoredText::ExportRunQuestion:
        return View(kExportRunQuestion);
    case StoredText::ExportTitle:
        return View(kExportTitle);
    }
    // Only a value outside the enum reaches here, and it gets an empty text.
    return {};
}

std::string StoredTextValue(StoredText which) {
    return platform::Utf8ToGbk(TextUnscrambler(StoredTextBytes(which)));
}
