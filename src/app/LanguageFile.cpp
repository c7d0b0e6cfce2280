#include "app/LanguageFile.h"

#include "app/DefaultTexts.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace {

const QString kCannotRead = QStringLiteral("Can't read language file");
const QString kCreatingDefault = QStringLiteral("Can't read language file.\nCreating default language file.");
const QString kCannotWrite = QStringLiteral("Can't write language file");

const QString kEscapedLineFeed = QStringLiteral("\\n");

// White space of the 8-bit code pages the file was first written in; other Unicode spaces
// belong to the text.
bool IsLeadingSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// The end of the piece that one line read takes from position start: through the next line
// feed, or kLanguageLineLimit characters, whichever comes first. A character outside the
// basic plane counts once and is never cut in two.
qsizetype PieceEnd(const QString& content, qsizetype start)
{
    qsizetype i = start;
    for (qsizetype taken = 0; i < content.size() && taken < kLanguageLineLimit; ++taken) {
        const QChar c = content[i];
        ++i;
        if (c == u'\n')
            break;
        if (c.isHighSurrogate() && i < content.size() && content[i].isLowSurrogate())
            ++i;
    }
    return i;
}

// The value of the leading decimal digits; 0 without any. Numbers beyond the 32-bit range
// stay at its largest value.
std::int32_t LeadingNumber(QStringView text)
{
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = std::min(kLargest, value * 10 + (c.unicode() - u'0'));
    }
    return static_cast<std::int32_t>(value);
}

void ParseLine(QStringView line, QHash<std::int32_t, QString>& table)
{
    while (!line.isEmpty() && IsLeadingSpace(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && (line.back() == u'\n' || line.back() == u'\r'))
        line.chop(1);
    const qsizetype space = line.indexOf(u' ');
    if (space < 0)
        return;
    QString text = line.sliced(space + 1).toString();
    text.replace(kEscapedLineFeed, QStringLiteral("\n"));
    table.insert(LeadingNumber(line.first(space)), text);
}

} // namespace

void ParseLanguageText(const QString& content, QHash<std::int32_t, QString>& table)
{
    // Text-mode reading: a CR LF pair is one line end.
    QString text = content;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A byte order mark is part of the UTF-8 encoding, not of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = PieceEnd(text, start);
        ParseLine(QStringView(text).sliced(start, end - start), table);
        start = end;
    }
}

LanguageFileResult LoadLanguageFile(const QString& path)
{
    LanguageFileResult result;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        ParseLanguageText(QString::fromUtf8(bytes), result.table);
        if (file.error() != QFileDevice::NoError)
            result.notices << kCannotRead;
        return result;
    }
    result.notices << kCreatingDefault;
    if (!WriteDefaultLanguageFile(path))
        result.notices << kCannotWrite;
    return result;
}

bool WriteDefaultLanguageFile(const QString& path)
{
    QByteArray content;
    for (const DefaultText& entry : DefaultTexts()) {
        QByteArray text(entry.text);
        text.replace('\n', "\\n");
        content += QByteArray::number(entry.number) + ' ' + text + '\n';
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size() &&
           file.flush();
}
