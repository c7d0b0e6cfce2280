// Feeds arbitrary bytes to the language file reader: any encoding guess, any line structure.
#include "app/LanguageFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = DecodeLanguageFile(bytes);
    QHash<std::int32_t, QString> table;
    ParseLanguageText(text, table);
    // Every entry comes from a line of its own, and no text is longer than the file.
    if (table.size() > text.size())
        __builtin_trap();
    for (const QString& entry : table)
        if (entry.size() > text.size())
            __builtin_trap();
    return 0;
}
