#include "tools/export/background_shapes.h"

#include "platform/text/gbk.h"

int BackgroundShapeId(const QString& item) {
    const qsizetype blank = item.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) {
        return 0;
    }
    bool ok = false;
    const int id = item.mid(blank + 1).toInt(&ok);
    return ok ? id : 0;
}

void FillBackgroundShapeList(const DesignerState& state, QStringList& items) {
    if (items.isEmpty()) {
        items << QStringLiteral("无");
    }
    for (const ElementRecord& e : state.ElementList) {
        qsizetype found = -1;
        for (qsizetype i = 1; i < items.size(); ++i) {
            if (BackgroundShapeId(items[i]) == e.Id) {
                found = i;
                break;
            }
        }
        if (found >= 0) {
            if (!e.IsLive()) {
                items.removeAt(found);
            }
        } else if (e.IsLive()) {
            items << platform::GbkToQString(e.Name) + QLatin1Char(' ') + QString::number(e.Id);
        }
    }
}
