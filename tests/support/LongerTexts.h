#pragma once

#include "app/DefaultTexts.h"
#include "app/LangText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

// A language file whose every text is 40 % longer than the built-in one, line by line, as a
// wordier language is; read by LangText while the object lives.
class CLongerTexts {
public:
    CLongerTexts()
    {
        QFile file(QDir(m_folder.path()).filePath(QString::fromLatin1(kLanguageFileName)));
        if (file.open(QIODevice::WriteOnly)) {
            QTextStream out(&file);
            for (const DefaultText& entry : DefaultTexts()) {
                QStringList lines = QString::fromUtf8(entry.text).split(QLatin1Char('\n'));
                // The text naming the file's locale stays as it is.
                if (entry.number != kLocaleText)
                    for (QString& line : lines)
                        line += QString(qsizetype((line.size() * 4 + 9) / 10), QLatin1Char('x'));
                out << entry.number << ' ' << lines.join(QStringLiteral("\\n")) << '\n';
            }
        }
        InitLangText(m_folder.path());
    }
    ~CLongerTexts() { InitLangText(QString()); }
    CLongerTexts(const CLongerTexts&) = delete;
    CLongerTexts& operator=(const CLongerTexts&) = delete;

private:
    static constexpr std::int32_t kLocaleText = 5294;
    QTemporaryDir m_folder;
};

// The controls of a window that do not show their whole text, or stand past the window's right
// edge:  "objectName: needs N px, has M px". Measured from the font as the
// operator's eye meets it, and the indicator of a box or the frame of a button.
inline QStringList CutTexts(const QWidget& window)
{
    QStringList cuts;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        QString text;
        int extra = 0;
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            text = label->text();
        } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
            text = group->title();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            text = button->text();
            const QStyle* style = control->style();
            if (qobject_cast<const QPushButton*>(control) != nullptr)
                extra = 6;
            else if (qobject_cast<const QRadioButton*>(control) != nullptr)
                extra = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                        style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
            else if (qobject_cast<const QCheckBox*>(control) != nullptr)
                extra = style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
            else
                continue; // tool buttons show glyphs
        }
        if (text.isEmpty() || !control->isVisibleTo(&window))
            continue;
        const QFontMetrics metrics(control->font());
        int needed = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            needed = std::max(needed, metrics.size(Qt::TextShowMnemonic, line).width() + extra);
        const QString name = control->objectName().isEmpty() ? text : control->objectName();
        if (needed > control->width())
            cuts << QStringLiteral("%1: needs %2 px, has %3 px").arg(name).arg(needed).arg(control->width());
        const int right = control->mapTo(&window, QPoint(control->width(), 0)).x();
        if (right > window.width())
            cuts << QStringLiteral("%1: ends at %2 px, past the window's %3 px").arg(name).arg(right).arg(window.width());
    }
    return cuts;
}
