#pragma once

#include "TestDatabase.h"
#include "PrintSamples.h"

#include "app/LangText.h"
#include "db/FingerprintDatabase.h"
#include "match/MatchFeatures.h"

#include <gtest/gtest.h>

// An open, empty SQLite database with the built-in texts, for the tests of the enrollment and
// search workflows on the real prints; they skip when the prints are absent.
class WorkflowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (WorkflowPrints().empty())
            GTEST_SKIP() << "fvc2002-db1b is not present";
        EnsureCoreApplication();
        InitLangText(QString());
        CreateProcessMatchContext();
        ASSERT_TRUE(m_file.Available());
        ASSERT_EQ(db.OpenDatabase(m_file.ConnectionString()), kDatabaseOpen);
    }
    void TearDown() override
    {
        FreeProcessMatchContext();
        ResetLangText();
    }

    std::int32_t AddPerson(const QString& name, const QString& surname)
    {
        PersonRecord person;
        person.NAME = name;
        person.SURNAME = surname;
        EXPECT_EQ(db.AddPerson(person), 0);
        return person.PERID;
    }

    CTestDatabase m_file{SqlEngine::Sqlite};
    CFingerprintDatabase db;
};
