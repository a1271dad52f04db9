#include "removal/unpave_settings.h"

#include "platform/files/named_file.h"
#include "platform/settings/ini_file.h"

#include <QFileInfo>
#include <QtGlobal>

namespace {

std::string_view SkipLeadingControls(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) >= 1 &&
           static_cast<unsigned char>(text[i]) <= 32) {
        ++i;
    }
    return text.substr(i);
}

QString SkipLeadingControls(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() >= 1 && text[i].unicode() <= 32) {
        ++i;
    }
    return text.mid(i);
}

} // namespace

std::string ReadConfigValue(const QString& configPath, std::string_view section, std::string_view key) {
    const QString path = SkipLeadingControls(configPath);
    section = SkipLeadingControls(section);
    key = SkipLeadingControls(key);
    if (path.isEmpty() || section.empty() || key.empty()) {
        return std::string();
    }
    return platform::ReadIniValue(path, section, key, "", kConfigValueMaxBytes);
}

std::string ReadConfigValueFromBytes(std::string_view fileBytes, std::string_view section,
                                     std::string_view key) {
    section = SkipLeadingControls(section);
    key = SkipLeadingControls(key);
    if (section.empty() || key.empty()) {
        return std::string();
    }
    return platform::ReadIniValueFromBytes(fileBytes, section, key, "", kConfigValueMaxBytes);
}

bool ConfigFileExists(const QString& configPath) {
    const QString path = SkipLeadingControls(configPath);
    if (path.isEmpty()) {
        return false;
    }
    // A folder or a dangling link with the name counts as present, as a directory search finds it.
    QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

UnpaveSettings ParseUnpaveSettings(std::string_view fileBytes) {
    // One parse answers every key, so a long list reads in time linear in the file.
    const platform::IniIndex index{std::string(fileBytes)};
    const auto read = [&index](std::string_view section, std::string_view key) {
        return index.Read(section, key, "", kConfigValueMaxBytes);
    };
    UnpaveSettings settings;
    settings.title = read("Info", "title");
    settings.installDir = read("Info", "InstallDir");
    settings.menuGroupName = read("Info", "MenuGroupName");
    settings.linkFileName = read("Info", "LinkFileName");
    settings.unreg = read("unreg", "1");
    for (unsigned long n = 1;; ++n) {
        std::string value = read("unpave", std::to_string(n));
        if (value.empty()) {
            break;
        }
        settings.listed.push_back(std::move(value));
    }
    return settings;
}

UnpaveSettingsRead LoadUnpaveSettings(const QString& configPath) {
    const QString path = SkipLeadingControls(configPath);
    // An installation's list is a few hundred short lines; a file far past that is not one an
    // installation wrote, and is refused by its size before a byte is read, as a pipe or a
    // folder is refused by its kind.
    platform::NamedFileRead read = platform::ReadNamedFile(path, kUnpaveFileMaxBytes);
    if (!read.Ok()) {
        qWarning("unpave.ini %s: %s", qUtf8Printable(path), read.Detail.c_str());
        return {{}, read.Reason.isEmpty() ? QStringLiteral("无法读取文件") : read.Reason};
    }
    return {ParseUnpaveSettings(*read.Bytes), {}};
}
