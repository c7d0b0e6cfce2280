#include "app/FileChooser.h"

#include "app/LangText.h"
#include "app/TextIds.h"

#include <QFileDialog>
#include <QStringList>

IFileChooser::~IFileChooser() = default;

QString CFileDialogChooser::ChooseOpenFile(QWidget* owner, const QString& caption, const QString& folder,
                                           const QString& filter)
{
    return QFileDialog::getOpenFileName(owner, caption, folder, filter);
}

QString CFileDialogChooser::ChooseSaveFile(QWidget* owner, const QString& caption, const QString& folder,
                                           const QString& filter)
{
    return QFileDialog::getSaveFileName(owner, caption, folder, filter);
}

QString FileDialogFilter(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        if (description.isEmpty() || patterns.isEmpty())
            continue;
        const QString shown = QStringLiteral("(%1)").arg(patterns);
        filters.append(description.endsWith(shown) ? description : QStringLiteral("%1 %2").arg(description, shown));
    }
    return filters.join(QStringLiteral(";;"));
}

QString ImageFileFilter()
{
    return FileDialogFilter(LangText(TextId::kAllSupportedFilesDatBmpTif));
}
