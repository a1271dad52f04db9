#pragma once
// Qt's own Chinese texts for its standard dialogs (file dialogs, message-box buttons, input
// boxes), so that they speak the language of the rest of the program.

#include <QString>

class QCoreApplication;

namespace platform {

// The folder of Qt's translation files as the Qt installation names it.
QString StandardTranslationsFolder();

// Installs qtbase_zh_CN.qm from `folder` (empty: StandardTranslationsFolder()) into `app`; the
// translator lives as long as `app`. Returns false, and changes nothing, when the file is missing
// or unreadable: the dialogs then keep Qt's English texts.
bool InstallStandardTranslations(QCoreApplication& app, const QString& folder = QString());

} // namespace platform
