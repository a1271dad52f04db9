#pragma once
// Where the update check asks: a base address from the settings file, and nothing built in.
// While the setting is empty the designer does not check; an address that is not https is not
// used either (and says so in the log).

#include <QString>
#include <QUrl>

struct UpdateAddresses {
    bool Usable = false;
    QUrl Info;        // base + "gxxt/Dgxsj.asp?id=1005"
    QString FileBase; // base + "xiaz/"; a file's address is FileBase + its name
    QString Problem;  // why the base is not used (empty when none is set)
};

// The setting [更新] 地址 of the settings file (GBK), empty when there is none.
QString ReadUpdateBase(const QString& iniPath);

// The two addresses built from a base address; only an https base with a host is usable.
UpdateAddresses UpdateAddressesFrom(const QString& base);
