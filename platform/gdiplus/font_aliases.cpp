#include "platform/gdiplus/font_aliases.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <array>
#include <mutex>

namespace platform {
namespace {

struct Alias {
    const char* windowsFace; // UTF-8
    const char* targets;     // installed families to try, in order, separated by '|'
    bool chinese;
};

// Chinese faces go to Noto CJK SC (serif faces to the serif cut); Latin faces to the metrically
// compatible Liberation fonts where there is one, else DejaVu.
constexpr std::array kAliases{
    Alias{"宋体", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"新宋体", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"SimSun", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"NSimSun", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"SimSun-ExtB", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"仿宋", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"仿宋_GB2312", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"FangSong", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"楷体", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"楷体_GB2312", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"KaiTi", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"华文宋体", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"STSong", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"华文楷体", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"STKaiti", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"华文仿宋", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"黑体", "Noto Sans CJK SC|Noto Serif CJK SC", true},
    Alias{"SimHei", "Noto Sans CJK SC|Noto Serif CJK SC", true},
    Alias{"微软雅黑", "Noto Sans CJK SC|Noto Serif CJK SC", true},
    Alias{"Microsoft YaHei", "Noto Sans CJK SC|Noto Serif CJK SC", true},
    Alias{"Microsoft YaHei UI", "Noto Sans CJK SC|Noto Serif CJK SC", true},
    Alias{"幼圆", "Noto Sans CJK SC|Noto Serif CJK SC", true},
    Alias{"YouYuan", "Noto Sans CJK SC|Noto Serif CJK SC", true},
    Alias{"隶书", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"LiSu", "Noto Serif CJK SC|Noto Sans CJK SC", true},
    Alias{"华文细黑", "Noto Sans CJK SC|Noto Serif CJK SC", true},
    Alias{"STXihei", "Noto Sans CJK SC|Noto Serif CJK SC", true},
    Alias{"华文黑体", "Noto Sans CJK SC|Noto Serif CJK SC", true},
    Alias{"STHeiti", "Noto Sans CJK SC|Noto Serif CJK SC", true},
    Alias{"Arial", "Liberation Sans|DejaVu Sans", false},
    Alias{"Arial Black", "Liberation Sans|DejaVu Sans", false},
    Alias{"Helvetica", "Liberation Sans|DejaVu Sans", false},
    Alias{"Microsoft Sans Serif", "Liberation Sans|DejaVu Sans", false},
    Alias{"MS Sans Serif", "Liberation Sans|DejaVu Sans", false},
    Alias{"Segoe UI", "Liberation Sans|DejaVu Sans", false},
    Alias{"Tahoma", "DejaVu Sans|Liberation Sans", false},
    Alias{"Verdana", "DejaVu Sans|Liberation Sans", false},
    Alias{"Trebuchet MS", "DejaVu Sans|Liberation Sans", false},
    Alias{"Calibri", "Liberation Sans|DejaVu Sans", false},
    Alias{"Comic Sans MS", "DejaVu Sans|Liberation Sans", false},
    Alias{"Impact", "DejaVu Sans|Liberation Sans", false},
    Alias{"Times New Roman", "Liberation Serif|DejaVu Serif", false},
    Alias{"Times", "Liberation Serif|DejaVu Serif", false},
    Alias{"Georgia", "DejaVu Serif|Liberation Serif", false},
    Alias{"Cambria", "Liberation Serif|DejaVu Serif", false},
    Alias{"MS Serif", "Liberation Serif|DejaVu Serif", false},
    Alias{"Courier New", "Liberation Mono|DejaVu Sans Mono", false},
    Alias{"Courier", "Liberation Mono|DejaVu Sans Mono", false},
    Alias{"Consolas", "Liberation Mono|DejaVu Sans Mono", false},
    Alias{"Lucida Console", "Liberation Mono|DejaVu Sans Mono", false},
    Alias{"Fixedsys", "Liberation Mono|DejaVu Sans Mono", false},
    // Symbol faces have no installed equivalent; their code points draw in a plain face rather
    // than vanishing.
    Alias{"Webdings", "DejaVu Sans|Liberation Sans", false},
    Alias{"Wingdings", "DejaVu Sans|Liberation Sans", false},
    Alias{"Symbol", "DejaVu Sans|Liberation Sans", false},
    Alias{"Marlett", "DejaVu Sans|Liberation Sans", false},
};

// The installed families by their case-folded names, read once (looking a name up happens for
// every font the renderer makes); read again while empty, as before the application exists.
const QHash<QString, QString>& InstalledFamilies() {
    static QHash<QString, QString> families;
    if (families.isEmpty()) {
        const QStringList list = QFontDatabase::families();
        for (const QString& family : list) {
            families.insert(family.toCaseFolded(), family);
        }
    }
    return families;
}

std::optional<QString> InstalledFamily(const QString& name) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const QHash<QString, QString>& families = InstalledFamilies();
    const auto it = families.find(name.toCaseFolded());
    if (it == families.end()) {
        return std::nullopt;
    }
    return it.value();
}

const Alias* FindAlias(const QString& name) {
    for (const Alias& alias : kAliases) {
        if (name.compare(QString::fromUtf8(alias.windowsFace), Qt::CaseInsensitive) == 0) {
            return &alias;
        }
    }
    return nullptr;
}

std::optional<QString> FirstInstalled(const char* targets) {
    const QStringList candidates = QString::fromUtf8(targets).split(u'|');
    for (const QString& candidate : candidates) {
        if (auto installed = InstalledFamily(candidate)) {
            return installed;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> ResolveFontFamily(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    if (auto installed = InstalledFamily(trimmed)) {
        return installed;
    }
    if (const Alias* alias = FindAlias(trimmed)) {
        return FirstInstalled(alias->targets);
    }
    return std::nullopt;
}

QString GenericFontFamily(int which) {
    const char* targets = which == 1   ? "Liberation Serif|DejaVu Serif|Noto Serif CJK SC"
                          : which == 2 ? "Liberation Mono|DejaVu Sans Mono|Noto Sans Mono CJK SC"
                                       : "Liberation Sans|DejaVu Sans|Noto Sans CJK SC";
    if (auto installed = FirstInstalled(targets)) {
        return *installed;
    }
    const QStringList families = QFontDatabase::families();
    return families.isEmpty() ? QString() : families.front();
}

bool IsChineseFace(const QString& name) {
    const Alias* alias = FindAlias(name.trimmed());
    if (alias != nullptr) {
        return alias->chinese;
    }
    return name.contains(QLatin1String("CJK"), Qt::CaseInsensitive);
}

} // namespace platform
