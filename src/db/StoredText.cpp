#include "db/StoredText.h"

#include "app/LangText.h"
#include "app/TextIds.h"

QString StoredText(const QString& text, int width)
{
    if (text.isEmpty())
        return QStringLiteral(" ");
    if (text.size() <= width)
        return text;
    // A lone half of a surrogate pair is no character: the server would refuse the text.
    const int cut = text.at(width - 1).isHighSurrogate() ? width - 1 : width;
    return text.left(cut);
}

QString ReadText(const QVariant& value)
{
    return value.isNull() ? LangText(TextId::kNULL) : value.toString();
}

std::int32_t ReadNumber(const QVariant& value)
{
    return value.isNull() ? 0 : value.toInt();
}
