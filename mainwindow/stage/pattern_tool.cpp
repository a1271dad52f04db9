#include "mainwindow/stage/pattern_tool.h"

#include "document/elements/element_slots.h"
#include "document/geometry.h"
#include "document/pictures/decode_budget.h"
#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_file.h"
#include "document/pictures/picture_loading.h"
#include "platform/file_reasons/file_reasons.h"
#include "platform/files/named_file.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/progress/work_progress_dialog.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <random>
#include <string>

namespace {

int Draw(const PatternRandom& random, int a, int b) {
    return random(std::min(a, b), std::max(a, b));
}

class Pattern : public StageTool {
public:
    void Press(StageContext& c, int x, int y, int /*keys*/) const override {
        static const PatternRandom random = DefaultPatternRandom();
        c.edit.MessageOnRelease = PatternStamp(c.state, x, y, random).Shortfall;
    }
    // A message box opened on the press would take the release from the board.
    bool Release(StageContext& c, int /*x*/, int /*y*/) const override {
        if (!c.edit.MessageOnRelease.empty()) {
            c.host.ShowMessage(QString::fromStdString(c.edit.MessageOnRelease));
            c.edit.MessageOnRelease.clear();
        }
        return true;
    }
};

// A pattern picture chosen: the file's bytes and the picture taken from them, or why not.
struct ChosenPattern {
    std::optional<std::string> Bytes; // none when the file was not read
    QString Reason;                   // why not
    TakenPicture Taken;
};

std::string ShortfallText(int made, int asked, const std::string& why) {
    return "图案只复制了 " + std::to_string(made) + " 个，要求的是 " + std::to_string(asked) + " 个。\n" +
           why;
}

} // namespace

PatternRandom DefaultPatternRandom() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(*engine);
    };
}

int PatternRandomOffset(int min, int max, const PatternRandom& random) {
    const int side = random(0, 1);
    const int r = Draw(random, min, max);
    return side == 1 ? r : TruncToInt(-static_cast<double>(r));
}

PatternCopies PatternStamp(DesignerState& state, int x, int y, const PatternRandom& random) {
    PatternCopies made;
    PatternSettingsRecord& p = state.PatternSettings;
    if (p.PictureBytes.empty()) {
        return made;
    }
    const int transparency = Draw(random, p.TransparencyMin, p.TransparencyMax);
    int width = p.PictureWidth;
    int height = p.PictureHeight;
    if (p.WidthMax > p.WidthMin && p.PictureWidth > 0) {
        // The copy keeps the picture's proportions.
        width = random(p.WidthMin, p.WidthMax);
        height = TruncToInt(width * (static_cast<double>(p.PictureHeight) / p.PictureWidth));
    }
    int count = p.CountMax > p.CountMin ? random(p.CountMin, p.CountMax) : p.CountMin;
    count = std::clamp(count, 0, kMaxPatternCopies);
    // Every copy holds the picture's bytes and may come to hold pixels of its own: the copies of
    // one click are charged together, and those the decoding memory limit does not hold are not
    // made. A picture not decoded when it was chosen is decoded for this click.
    made.Asked = count;
    DecodeBudget budget(DecodeBudgetSetting(state.IniPath));
    TakenPicture decoded;
    GdiplusBitmap* picture = &p.Picture;
    std::uint64_t cost = p.PictureCharge;
    if (p.Picture.IsEmpty()) {
        decoded = TakeOutsidePicture(p.PictureBytes, budget, "图案图片");
        if (!decoded.Charge.Ok()) {
            if (count > 0)
                made.Shortfall = ShortfallText(0, count, decoded.Charge.Message);
            return made;
        }
        picture = &decoded.Bitmap;
        cost = decoded.Charge.Bytes;
    } else if (!budget.Take(cost)) {
        if (count > 0)
            made.Shortfall =
                ShortfallText(0, count, TooLargeText("图案图片", cost, budget.Limit(), budget.Used()));
        return made;
    }
    int copies = 1;
    while (copies < count && budget.Take(cost)) {
        ++copies;
    }
    if (copies < count)
        made.Shortfall =
            ShortfallText(copies, count, TooLargeText("再复制一个图案", cost, budget.Limit(), budget.Used()));
    count = std::min(count, copies);
    made.Made = count;
    for (int i = 0; i < count; ++i) {
        CreateElementOptions options;
        options.left =
            TruncToInt(static_cast<double>(x) + PatternRandomOffset(p.RangeMin, p.RangeMax, random));
        options.top =
            TruncToInt(static_cast<double>(y) + PatternRandomOffset(p.RangeMin, p.RangeMax, random));
        options.width = width;
        options.height = height;
        options.transparentColour = p.TransparentColour;
        options.transparency = transparency;
        options.delays = std::vector<int>{};
        std::vector<ElementPicture> copy(1);
        copy.front().Bytes = p.PictureBytes;
        picture->CloneImage(copy.front().Bitmap);
        CreateElementFromDecoded(state, std::move(copy), options);
    }
    return made;
}

bool LoadPatternPicture(DesignerState& state, platform::UiServices& ui) {
    platform::FileDialogState& dialog = ui.FileDialog();
    dialog.kind = 0;
    dialog.filter = QStringLiteral("图片文件(gif,jpg,png,bmp)|*.gif;*.jpg;*.png;*.bmp|位图文件(*.bmp)|*.bmp|"
                                   "gif文件(*.gif)|*.gif|jpg文件(*.jpg)|*.jpg|png文件(*.png)|*.png");
    if (!ui.ShowFileDialog()) {
        return false;
    }
    // Read and decoded aside, the window answering; 取消 stops the work and keeps the old pattern.
    const std::uint64_t limit = DecodeBudgetSetting(state.IniPath);
    std::optional<ChosenPattern> chosen = ReadChosenFileAside(
        dialog.fileName, limit, ChosenFileKind::Picture,
        [limit, what = PictureFileName(dialog.fileName)](platform::NamedFileRead&& file,
                                                         std::stop_token stop) {
            ChosenPattern pattern;
            pattern.Reason = file.Reason;
            if (file.Ok()) {
                // A file that is no picture would stamp copies of nothing; one past the decoding
                // memory limit could not be stamped at all.
                DecodeBudget budget(limit);
                pattern.Taken = TakeOutsidePicture(*file.Bytes, budget, what, stop);
                pattern.Bytes = std::move(file.Bytes);
            }
            return pattern;
        },
        platform::WorkProgressDialog(QStringLiteral("正在读取图片……")).Callback());
    if (!chosen || chosen->Taken.Charge.Refusal == PictureRefusal::Stopped)
        return false;
    std::optional<std::string>& read = chosen->Bytes;
    TakenPicture& taken = chosen->Taken;
    const PictureCharge& charge = taken.Charge;
    if (!read || !charge.Ok() || charge.Width > INT_MAX || charge.Height > INT_MAX) {
        ui.MessageBox(QStringLiteral("打开失败！"), 0, QString(),
                      platform::FileProblemDetail(
                          dialog.fileName, read ? QString::fromStdString(charge.Message) : chosen->Reason));
        return false;
    }
    PatternSettingsRecord& p = state.PatternSettings;
    p.PictureBytes = std::move(*read); // the one copy of the file's bytes the tool keeps
    p.Picture = std::move(taken.Bitmap);
    p.PictureCharge = charge.Bytes;
    p.PictureWidth = static_cast<int>(charge.Width);
    p.PictureHeight = static_cast<int>(charge.Height);
    return true;
}

int PatternTransparentColour(const PatternSettingsRecord& pattern, const QString& choice) {
    if (choice == QStringLiteral("无")) {
        return -1;
    }
    if (choice == QStringLiteral("左上角色")) {
        // Read from the stored picture itself, converted unless it is a BMP file already.
        std::string bmp = pattern.PictureBytes;
        if (bmp.rfind("BM", 0) != 0 && !ConvertImageBytes(pattern.PictureBytes, PictureFormatBmp, bmp)) {
            return -1;
        }
        return DecodeBmp(bmp, 0, 0);
    }
    return platform::IniTextToInt(platform::QStringToGbk(choice));
}

const StageTool& PatternTool() {
    static const Pattern tool;
    return tool;
}
