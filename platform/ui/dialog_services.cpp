#include "platform/ui/dialog_services.h"

#include "platform/ui/progress/work_progress_dialog.h"

#include <QFileInfo>
#include <QStringList>

namespace platform {

namespace {

// The dialogs open now (one may open inside another's event loop). The windows' thread only.
int openDialogs = 0;

// Counts one dialog as open while it lives.
class OpenDialog {
public:
    OpenDialog() { ++openDialogs; }
    ~OpenDialog() { --openDialogs; }
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;
};

} // namespace

bool DialogUnderWay() {
    return openDialogs > 0;
}

int UiServices::MessageBox(const QString& text, int flags, const QString& title, const QString& detail) {
    WorkProgressDialog::StepAsideForDialogs();
    const OpenDialog open;
    return ShowMessageBox(MessageBoxRequest{text, flags, title, detail});
}

bool UiServices::InputBox(const QString& prompt, const QString& title, const QString& initial,
                          QString& answer) {
    WorkProgressDialog::StepAsideForDialogs();
    const OpenDialog open;
    return ShowInputBox(prompt, title, initial, answer);
}

bool UiServices::ShowFileDialog() {
    WorkProgressDialog::StepAsideForDialogs();
    // Untitled, it says what it does, as the common dialog does by itself.
    if (FileDialog().title.isEmpty())
        FileDialog().title = FileDialog().kind == 1 ? QStringLiteral("保存") : QStringLiteral("打开");
    const bool chosen = [this] {
        const OpenDialog open;
        return ShowFileDialogBox();
    }();
    // The title and the default extension belong to this call: the next caller that sets none
    // gets its own, not this one's.
    FileDialog().title.clear();
    FileDialog().defaultExtension.clear();
    return chosen;
}

QString FilterToQt(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'))) {
            if (!p.trimmed().isEmpty()) {
                patterns << p.trimmed();
            }
        }
        if (patterns.isEmpty()) {
            continue;
        }
        const QString joined = patterns.join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses, so a description that names its own
        // patterns keeps them there, written with blanks.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (description.endsWith(QLatin1Char(')')) && open >= 0) {
            QString own = description.mid(open + 1, description.size() - open - 2);
            own.replace(QLatin1Char(';'), QLatin1Char(' '));
            if (own.simplified() == joined) {
                out << description.left(open) + QLatin1Char('(') + joined + QLatin1Char(')');
                continue;
            }
        }
        if (description.isEmpty()) {
            description = joined;
        }
        out << description + QStringLiteral(" (") + joined + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QString AddDefaultExtension(const QString& name, const QString& extension) {
    if (name.isEmpty() || extension.isEmpty() || QFileInfo(name).fileName().contains(QLatin1Char('.'))) {
        return name;
    }
    return name + QLatin1Char('.') + extension;
}

int FirstButtonResult(int flags) {
    switch (flags & 0x0F) {
    case MbAbortRetryIgnore:
        return IdAbort;
    case MbYesNoCancel:
    case MbYesNo:
        return IdYes;
    case MbRetryCancel:
        return IdRetry;
    default:
        return IdOk;
    }
}

} // namespace platform
