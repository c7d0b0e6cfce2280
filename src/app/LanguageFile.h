#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

// The language file: one text per line, the number in decimal, one space, the text, with the
// two characters backslash-n standing for a line break inside the text.

// Reading cuts lines longer than this many characters into pieces read as lines of their own.
inline constexpr qsizetype kLanguageLineLimit = 2047;

// Adds the entries of the file's lines to the table, a later line replacing an earlier one of
// the same number. Lines without a space are skipped.
void ParseLanguageText(const QString& content, QHash<std::int32_t, QString>& table);

// The outcome of reading the language file of a folder, with the messages for the operator.
struct LanguageFileResult {
    QHash<std::int32_t, QString> table;
    QStringList notices;
};

// Reads the file; when it cannot be opened writes the built-in texts into it instead (and the
// table stays empty, the built-in texts being what the file now says).
LanguageFileResult LoadLanguageFile(const QString& path);

// Writes every built-in text in increasing number order; false at the first failure.
bool WriteDefaultLanguageFile(const QString& path);
