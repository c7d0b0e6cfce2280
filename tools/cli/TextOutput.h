#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdio>

struct MatchList;

// Operator text (names, descriptions) in the tab-separated output: a name holding a tab or a
// line break would split a record, and an escape character would reach the terminal. Tab, line
// feed, carriage return and backslash become \t, \n, \r and \\; every other control character
// (C0, DEL and C1) becomes \xHH. Everything else is kept as it is.
QString EscapeField(const QString& text);

// A copy of the list whose texts are escaped, for the search report.
MatchList EscapedMatchList(const MatchList& list);

// Writes text in the terminal's 8-bit code.
void PrintText(const QString& text);

// A JSON array of objects written one element at a time, so a long listing is never held whole:
// "[" then the elements, one per line, separated by commas, then "]".
class CJsonArrayWriter {
public:
    explicit CJsonArrayWriter(std::FILE* out);
    ~CJsonArrayWriter();
    CJsonArrayWriter(const CJsonArrayWriter&) = delete;
    CJsonArrayWriter& operator=(const CJsonArrayWriter&) = delete;

    void Add(const QJsonObject& element);

private:
    std::FILE* m_out;
    bool m_first = true;
};
