/*
 * Reads the update base address from the GBK settings file and builds the info address and the
 * file base from it, rejecting anything but an https address with a host.
 */
#include "mainwindow/update/update_settings.h"

#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

QString ReadUpdateBase(const QString& iniPath) {
    return platform::GbkToQString(
               platform::ReadIniValue(iniPath, platform::Utf8ToGbk("更新"), platform::Utf8ToGbk("地址"), ""))
        .trimmed();
}

UpdateAddresses UpdateAddressesFrom(const QString& base) {
    UpdateAddresses addresses;
    // An empty base leaves Usable false and Problem empty, which the caller can tell apart from a
    // refused address.
    if (base.isEmpty()) {
        return addresses;
    }
    const QUrl parsed(base, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QStringLiteral("https") || parsed.host().isEmpty()) {
        addresses.Problem = QStringLiteral("the update base address is not an https address: ") + base;
        return addresses;
    }
    // The paths are appended to the base as it is written, as the server expects them.
    addresses.Info = QUrl(base + QStringLiteral("gxxt/Dgxsj.asp?id=1005"), QUrl::StrictMode);
    addresses.FileBase = base + QStringLiteral("xiaz/");
    addresses.Usable = addresses.Info.isValid();
    return addresses;
}
