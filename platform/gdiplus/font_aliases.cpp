#include "platform/gdiplus/font_aliases.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <array>
#include <atomic>
#include <mutex>

namespace platform {
namespace {

// A Windows face's line metrics in its design units, as GDI+ reports them (GetEmHeight,
// GetCellAscent, GetCellDescent, GetLineSpacing); documents size their text boxes by them.
struct FaceLines {
    int em;
    int ascent;
    int descent;
    int lineSpacing;
};

constexpr FaceLines kNoLines{0, 0, 0, 0};
// 宋体, 新宋体, 黑体, 楷体 and 仿宋: one em per line, the base line 220/256 down.
constexpr FaceLines kSquareLines{256, 220, 36, 256};
// 微软雅黑: lines of 1.32 em.
constexpr FaceLines kYaHeiLines{2048, 2167, 536, 2703};

struct Alias {
    const char* windowsFace; // UTF-8
    const char* targets;     // installed families to try, in order, separated by '|'
    bool chinese;
    FaceLines lines = kNoLines; // kept in layout when a substitute draws the face
};

// Chinese faces go to the installed face of the same style whose line metrics come closest to the
// Windows face's (measured in ems, line spacing / ascent):
//   AR PL SungtiL GB 1.000 / 0.879 (Song; 仿宋 too, no FangSong face covers Simplified Chinese),
//   AR PL KaitiM GB 1.000 / 0.879 (Kai),
//   WenQuanYi Micro Hei 1.173 / 0.937 and Zen Hei 1.260 / 0.963 (Hei),
//   Noto Serif / Sans CJK SC 1.44 / 1.15 (the fallback of all of them).
// The Hei faces are not close to 黑体's 1.000 / 0.859 nor 微软雅黑's 1.320 / 1.058, so every
// substituted face with known metrics is laid out with the Windows face's own lines: text fits the
// boxes documents made for it. Latin faces go to the metrically compatible Liberation fonts where
// there is one, else DejaVu.
constexpr const char* kSong = "AR PL SungtiL GB|Noto Serif CJK SC|Noto Sans CJK SC";
constexpr const char* kKai = "AR PL KaitiM GB|Noto Serif CJK SC|Noto Sans CJK SC";
constexpr const char* kHei = "WenQuanYi Micro Hei|Noto Sans CJK SC|Noto Serif CJK SC";
constexpr const char* kYaHei = "WenQuanYi Zen Hei|Noto Sans CJK SC|Noto Serif CJK SC";
constexpr const char* kOtherSerif = "Noto Serif CJK SC|Noto Sans CJK SC";
constexpr const char* kOtherSans = "Noto Sans CJK SC|Noto Serif CJK SC";

constexpr std::array kAliases{
    Alias{"宋体", kSong, true, kSquareLines},
    Alias{"新宋体", kSong, true, kSquareLines},
    Alias{"SimSun", kSong, true, kSquareLines},
    Alias{"NSimSun", kSong, true, kSquareLines},
    Alias{"SimSun-ExtB", kSong, true, kSquareLines},
    Alias{"仿宋", kSong, true, kSquareLines},
    Alias{"仿宋_GB2312", kSong, true, kSquareLines},
    Alias{"FangSong", kSong, true, kSquareLines},
    Alias{"FangSong_GB2312", kSong, true, kSquareLines},
    Alias{"楷体", kKai, true, kSquareLines},
    Alias{"楷体_GB2312", kKai, true, kSquareLines},
    Alias{"KaiTi", kKai, true, kSquareLines},
    Alias{"KaiTi_GB2312", kKai, true, kSquareLines},
    Alias{"黑体", kHei, true, kSquareLines},
    Alias{"SimHei", kHei, true, kSquareLines},
    Alias{"微软雅黑", kYaHei, true, kYaHeiLines},
    Alias{"Microsoft YaHei", kYaHei, true, kYaHeiLines},
    Alias{"Microsoft YaHei UI", kYaHei, true, kYaHeiLines},
    Alias{"华文宋体", kSong, true},
    Alias{"STSong", kSong, true},
    Alias{"华文楷体", kKai, true},
    Alias{"STKaiti", kKai, true},
    Alias{"华文仿宋", kSong, true},
    Alias{"STFangsong", kSong, true},
    Alias{"幼圆", kOtherSans, true},
    Alias{"YouYuan", kOtherSans, true},
    Alias{"隶书", kOtherSerif, true},
    Alias{"LiSu", kOtherSerif, true},
    Alias{"华文细黑", kHei, true},
    Alias{"STXihei", kHei, true},
    Alias{"华文黑体", kHei, true},
    Alias{"STHeiti", kHei, true},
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

// Bumped whenever Qt's font database changes (an application font added or removed), so that the
// index below is read again.
std::atomic<int> fontDatabaseGeneration{0};

// Watches the running application's font database; a new application object is watched anew.
void WatchFontDatabase() {
    static QPointer<QGuiApplication> watched;
    QGuiApplication* app = qGuiApp;
    if (app == nullptr || watched == app) {
        return;
    }
    watched = app;
    QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { ++fontDatabaseGeneration; });
}

// Of several foundries' versions of one family, the one with the most styles (the first on a
// tie), so that bold and italic find their faces where any version has them.
QString FullestVersion(const QStringList& versions) {
    QString best;
    qsizetype bestStyles = -1;
    for (const QString& version : versions) {
        const qsizetype styles = QFontDatabase::styles(version).size();
        if (styles > bestStyles) {
            best = version;
            bestStyles = styles;
        }
    }
    return best;
}

// The installed families by their case-folded names, both Qt's own ("C059 [urw]") and the plain
// one the font boxes show ("C059"), read once (looking a name up happens for every font the
// renderer makes); read again while empty, as before the application exists, and after the font
// database changed.
const QHash<QString, QString>& InstalledFamilies() {
    static QHash<QString, QString> families;
    static int generation = -1;
    WatchFontDatabase();
    const int current = fontDatabaseGeneration.load();
    if (families.isEmpty() || generation != current) {
        families.clear();
        generation = current;
        QHash<QString, QStringList> versions; // plain case-folded name -> Qt's names
        QStringList plainOrder;
        const QStringList list = QFontDatabase::families();
        for (const QString& family : list) {
            families.insert(family.toCaseFolded(), family);
            const QString plain = PlainFontFamilyName(family).toCaseFolded();
            if (!versions.contains(plain)) {
                plainOrder.append(plain);
            }
            versions[plain].append(family);
        }
        for (const QString& plain : plainOrder) {
            const QStringList& named = versions[plain];
            if (!families.contains(plain)) {
                families.insert(plain, named.size() == 1 ? named.front() : FullestVersion(named));
            }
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

QString PlainFontFamilyName(const QString& family) {
    QString name = family;
    if (name.endsWith(QLatin1Char(']'))) {
        const qsizetype open = name.lastIndexOf(QStringLiteral(" ["));
        if (open > 0) {
            name.truncate(open);
        }
    }
    return name.trimmed();
}

QStringList PlainInstalledFamilies() {
    QStringList names;
    QSet<QString> seen;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (QFontDatabase::isPrivateFamily(family)) {
            continue;
        }
        const QString name = PlainFontFamilyName(family);
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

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

std::optional<FaceMetrics> SubstitutedFaceMetrics(const QString& face, const QString& installed) {
    const QString trimmed = face.trimmed();
    if (trimmed.compare(installed, Qt::CaseInsensitive) == 0) {
        return std::nullopt; // the face itself draws: its own metrics hold
    }
    const Alias* alias = FindAlias(trimmed);
    if (alias == nullptr || alias->lines.em == 0) {
        return std::nullopt;
    }
    return FaceMetrics{alias->lines.em, alias->lines.ascent, alias->lines.descent, alias->lines.lineSpacing};
}

bool IsChineseFace(const QString& name) {
    const Alias* alias = FindAlias(name.trimmed());
    if (alias != nullptr) {
        return alias->chinese;
    }
    return name.contains(QLatin1String("CJK"), Qt::CaseInsensitive);
}

} // namespace platform
