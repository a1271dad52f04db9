/*
 * Reads and writes the designer's canvas size under the GBK-encoded section 画板 of the settings
 * file. Reading clamps each side to its range. Writing stores the two box texts unchecked, so a
 * bad text is only corrected on the next read.
 */
#include "mainwindow/stage/canvas_size_setting.h"

#include "document/draft/draft_document.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/settings_file.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <string>

namespace {

// Reads the key's text, or defaultText when the key is missing, and clamps the parsed number, so a
// stored "0" gives 1 and a huge value gives kDraftMaxCanvasSide.
int CanvasSide(const QString& iniPath, const char* key, const char* defaultText) {
    const std::string text =
        platform::ReadIniValue(iniPath, platform::Utf8ToGbk("画板"), platform::Utf8ToGbk(key), defaultText);
    return std::clamp(platform::IniTextToInt(text), kMinCanvasSide, kDraftMaxCanvasSide);
}

} // namespace

CanvasSizeSetting ReadCanvasSizeSetting(const QString& iniPath) {
    return {CanvasSide(iniPath, "宽 ", "550"), CanvasSide(iniPath, "高 ", "400")};
}

void WriteCanvasSizeSetting(const QString& iniPath, const QString& widthText, const QString& heightText) {
    const std::string section = platform::Utf8ToGbk("画板");
    platform::SettingsFile::At(iniPath)->Write(
        {{section, platform::Utf8ToGbk("宽 "), platform::QStringToGbk(widthText)},
         {section, platform::Utf8ToGbk("高 "), platform::QStringToGbk(heightText)}});
}
