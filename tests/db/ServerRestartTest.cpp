// A server that restarts under an open database object: the next operation opens a new
// session once and goes on; while the server is down it fails and says why.

#include "TestDatabase.h"
#include "db/ConnectionString.h"
#include "db/FingerprintDatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A server of this test's own, so that restarting it disturbs no other test.
class CPrivateServer {
public:
    CPrivateServer()
    {
        const QString out = Run({QStringLiteral("start")});
        const auto folder = QRegularExpression(QStringLiteral("LORVANE_TEST_PG_DIR=(\\S+)")).match(out);
        const auto string = QRegularExpression(QStringLiteral("LORVANE_TEST_PG=\"([^\"]+)\"")).match(out);
        if (folder.hasMatch() && string.hasMatch()) {
            m_folder = folder.captured(1);
            m_connectionString = string.captured(1);
        }
    }
    ~CPrivateServer()
    {
        if (!m_folder.isEmpty())
            Run({QStringLiteral("stop"), m_folder});
    }
    const QString& ConnectionString() const { return m_connectionString; }
    bool Restart() { return Ran({QStringLiteral("restart"), m_folder}); }
    bool Halt() { return Ran({QStringLiteral("halt"), m_folder}); }

private:
    static QString Run(const QStringList& arguments, int* code = nullptr)
    {
        QProcess script;
        script.start(QStringLiteral(LORVANE_PG_TEST_SERVER), arguments);
        script.waitForFinished(120'000);
        if (code != nullptr)
            *code = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
        return QString::fromUtf8(script.readAllStandardOutput());
    }
    static bool Ran(const QStringList& arguments)
    {
        int code = -1;
        Run(arguments, &code);
        return code == 0;
    }
    QString m_folder;
    QString m_connectionString;
};

// Past the time a session is used without asking the server.
void WaitPastTheSessionCheck() { QThread::msleep(1100); }

int AddPersonNamed(CFingerprintDatabase& database, const char* name)
{
    PersonRecord person;
    person.NAME = QString::fromLatin1(name);
    return database.AddPerson(person);
}

} // namespace

TEST(ServerRestart, NextOperationOpensANewSessionOrSaysTheConnectionWasLost)
{
    EnsureCoreApplication();
    if (TestServerConnectionString().isEmpty())
        GTEST_SKIP() << "PostgreSQL tests run with LORVANE_TEST_PG (scripts/pg-test-server)";
    CPrivateServer server;
    ASSERT_FALSE(server.ConnectionString().isEmpty());
    CFingerprintDatabase database;
    QStringList status;
    database.SetProgress([&](const QString& text) { status.append(text); });
    ASSERT_EQ(database.OpenDatabase(server.ConnectionString()), kDatabaseOpen);
    ASSERT_GE(AddPersonNamed(database, "Before"), 0);

    ASSERT_TRUE(server.Restart());
    WaitPastTheSessionCheck();
    EXPECT_GE(AddPersonNamed(database, "After the restart"), 0);
    int persons = 0;
    EXPECT_EQ(database.EnumeratePersons([&](const PersonRecord&) { return ++persons, 0; }), 0);
    EXPECT_EQ(persons, 2);
    EXPECT_FALSE(database.SessionLost());

    // Down: the operation fails, and the reason is told.
    ASSERT_TRUE(server.Halt());
    WaitPastTheSessionCheck();
    EXPECT_LT(AddPersonNamed(database, "While down"), 0);
    EXPECT_TRUE(database.SessionLost());
    EXPECT_TRUE(status.contains(QString::fromLatin1(kSessionLostText))) << status.join(QLatin1Char('|')).toStdString();

    // Back again: the next operation after it finds it.
    ASSERT_TRUE(server.Restart());
    WaitPastTheSessionCheck();
    EXPECT_GE(AddPersonNamed(database, "Back"), 0);
    EXPECT_FALSE(database.SessionLost());
}
