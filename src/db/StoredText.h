#pragma once

#include <QString>
#include <QVariant>

// How operator texts go into and come out of the text columns.

// The text as a column of `width` characters keeps it: cut to the width (never inside a
// surrogate pair), and an empty text as a single space.
QString StoredText(const QString& text, int width);

// A column value read back as text: a null value reads as LangText 5075 ("<NULL>").
QString ReadText(const QVariant& value);

// A column value read back as a number: a null value reads as 0.
std::int32_t ReadNumber(const QVariant& value);
