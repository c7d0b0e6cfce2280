#include "app/ImageFileFilter.h"

#include "app/LangText.h"
#include "app/TextIds.h"

#include <QStringList>

QString FileDialogFilter(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        if (name.isEmpty() || patterns.isEmpty())
            continue;
        const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
        filters.append(name.endsWith(shown) ? name : name + QLatin1Char(' ') + shown);
    }
    return filters.join(QStringLiteral(";;"));
}

QString ImageFileFilter()
{
    return FileDialogFilter(LangText(TextId::kAllSupportedFilesDatBmpTif));
}
