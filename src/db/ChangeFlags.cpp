// Bringing the changed tables up to date. Every operation reads its rows afresh, so bringing a
// table up to date means making sure it can still be read; a table that cannot keeps its flag.

#include "db/FingerprintDatabase.h"

#include <QSqlQuery>

#include <array>

namespace {

struct FlaggedTable {
    ChangedTable flag;
    const char* probe;
};

constexpr std::array<FlaggedTable, 3> kFlaggedTables = {{
    {kPersonsChanged, "select PERID from Persons limit 0"},
    {kFingerprintsChanged, "select FPID from Fingerprints limit 0"},
    {kTemplatesChanged, "select fpid from datafp4 limit 0"},
}};

} // namespace

int CFingerprintDatabase::RefreshChanged(unsigned tables)
{
    for (const FlaggedTable& table : kFlaggedTables) {
        if ((tables & table.flag) == 0 || !IsChanged(table.flag))
            continue;
        QSqlQuery query;
        if (!m_open || !Prepare(query, QString::fromLatin1(table.probe)) || !query.exec())
            return kRecordFailed;
        m_changed &= ~static_cast<unsigned>(table.flag);
    }
    return 0;
}
