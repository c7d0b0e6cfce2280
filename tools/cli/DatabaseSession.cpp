#include "DatabaseSession.h"

#include "SecretInput.h"

#include "app/LangText.h"
#include "app/PasswordRecord.h"
#include "app/ProgramFolder.h"
#include "app/TextIds.h"
#include "db/ConnectionString.h"

#include <QFile>

#include <charconv>
#include <cstdio>

CCliDatabase::CCliDatabase() : m_session(CurrentCliSession()) {}

bool CCliDatabase::Open()
{
    return LoadCliSettings(m_session) && LoadLocation() && OpenConnection();
}

bool CCliDatabase::LoadLocation()
{
    QString problem;
    m_database.LoadConnectionString(&problem);
    if (problem.isEmpty())
        return true;
    // The default database is not what the workstation was pointed at.
    Fail(QStringLiteral("the database location record %1 cannot be read (%2)")
             .arg(ProgramFile(QString::fromLatin1(kLocationRecordName)), problem));
    return false;
}

bool CCliDatabase::OpenConnection()
{
    const int result = m_database.OpenDatabase(m_database.ConnectionString());
    if (result == kDatabaseOpen)
        return true;
    const std::string where = Describe();
    QString problem;
    if (result == kConnectFailed && !ParseConnectionString(m_database.ConnectionString(), &problem))
        Fail(QStringLiteral("cannot open the database: %1").arg(problem));
    else if (result == kConnectFailed)
        Fail(QStringLiteral("cannot open the database %1 (run 'lorvane-cli init' to create it)")
                 .arg(QString::fromStdString(where)));
    else if (!m_database.OpenProblem().isEmpty())
        Fail(QStringLiteral("the database %1 cannot be used: %2")
                 .arg(QString::fromStdString(where), m_database.OpenProblem()));
    else
        Fail(QStringLiteral("the database %1 is damaged or not a database of this system")
                 .arg(QString::fromStdString(where)));
    return false;
}

bool CCliDatabase::OpenForChanges()
{
    if (!Open())
        return false;
    if (m_database.IsReadOnly()) {
        Fail(QStringLiteral("the database %1 is read-only (%2): it can be listed and searched, not changed")
                 .arg(QString::fromStdString(Describe()), m_database.ReadOnlyReason()));
        return false;
    }
    return CheckModificationPassword();
}

std::string CCliDatabase::Describe() const
{
    const auto parameters = ParseConnectionString(m_database.ConnectionString());
    if (!parameters)
        return "(unusable connection string)";
    if (parameters->engine == SqlEngine::Sqlite)
        return QFile::encodeName(parameters->database).toStdString();
    QString where = QStringLiteral("'%1' on the server").arg(parameters->database);
    if (!parameters->host.isEmpty())
        where += QLatin1Char(' ') + parameters->host;
    return where.toStdString();
}

int Fail(const QString& text, int code)
{
    std::fprintf(stderr, "lorvane-cli: %s\n", text.toLocal8Bit().constData());
    return code;
}

bool ParseNumber(const std::string& text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool FindPerson(CFingerprintDatabase& database, std::int32_t perid, PersonRecord& person)
{
    bool found = false;
    database.EnumeratePersons([&](const PersonRecord& row) {
        if (row.PERID != perid)
            return 0;
        person = row;
        found = true;
        return -1; // found: stop listing
    });
    if (!found)
        Fail(QStringLiteral("there is no person %1").arg(perid));
    return found;
}

QString UnusablePasswordRecordText(const QString& problem)
{
    return QStringLiteral("the password record %1 cannot be read (%2): the database is protected and stays "
                          "read-only until the record is repaired or removed")
        .arg(ProgramFile(QString::fromLatin1(kPasswordRecordName)), problem);
}

bool CheckModificationPassword()
{
    PasswordRecord record;
    QString problem;
    switch (ReadPasswordRecord(record, &problem)) {
    case PasswordRecordState::Missing:
        return true; // no password set
    case PasswordRecordState::Unusable:
        Fail(UnusablePasswordRecordText(problem));
        return false;
    case PasswordRecordState::Valid:
        break;
    }
    QByteArray entered;
    if (!ReadSecretLine("Database modification password: ", entered) || !PasswordMatches(record, entered)) {
        Fail(LangText(TextId::kWrongPassword));
        return false;
    }
    return true;
}
