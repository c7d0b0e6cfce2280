#include "TextOutput.h"

#include "db/MatchList.h"

#include <QJsonDocument>

namespace {

bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

} // namespace

QString EscapeField(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'\t': escaped += QLatin1String("\\t"); break;
        case u'\n': escaped += QLatin1String("\\n"); break;
        case u'\r': escaped += QLatin1String("\\r"); break;
        case u'\\': escaped += QLatin1String("\\\\"); break;
        default:
            if (IsControl(c))
                escaped += QString::asprintf("\\x%02x", static_cast<unsigned>(c));
            else
                escaped += qc;
        }
    }
    return escaped;
}

MatchList EscapedMatchList(const MatchList& list)
{
    MatchList escaped = list;
    for (auto* texts : {&escaped.NAME, &escaped.SURNAME, &escaped.PERDESC, &escaped.FPDESC})
        for (QString& text : *texts)
            text = EscapeField(text);
    return escaped;
}

void PrintText(const QString& text) { std::fputs(text.toLocal8Bit().constData(), stdout); }

CJsonArrayWriter::CJsonArrayWriter(std::FILE* out) : m_out(out) { std::fputc('[', m_out); }

CJsonArrayWriter::~CJsonArrayWriter() { std::fputs(m_first ? "]\n" : "\n]\n", m_out); }

void CJsonArrayWriter::Add(const QJsonObject& element)
{
    std::fputs(m_first ? "\n" : ",\n", m_out);
    m_first = false;
    const QByteArray json = QJsonDocument(element).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), m_out);
}
