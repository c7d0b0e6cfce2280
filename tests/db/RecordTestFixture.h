#pragma once

#include "TestDatabase.h"

#include "app/LangText.h"
#include "db/FingerprintDatabase.h"
#include "extract/FeatureBlob.h"
#include "match/FingerSample.h"
#include "match/TemplateBinding.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// An open database of one engine (SQLite, or PostgreSQL with LORVANE_TEST_PG set) with the
// built-in texts, for the tests of the record operations.
class RecordTest : public ::testing::TestWithParam<SqlEngine> {
protected:
    void SetUp() override
    {
        EnsureCoreApplication();
        if (GetParam() == SqlEngine::Postgres && TestServerConnectionString().isEmpty())
            GTEST_SKIP() << "LORVANE_TEST_PG is not set (scripts/pg-test-server start)";
        m_database = std::make_unique<CTestDatabase>(GetParam());
        ASSERT_TRUE(m_database->Available());
        InitLangText(QString());
        ASSERT_EQ(db.OpenDatabase(m_database->ConnectionString()), kDatabaseOpen);
    }
    void TearDown() override { ResetLangText(); }

    QStringList Rows(const QString& sql) const { return QueryRows(m_database->ConnectionString(), sql); }

    int AddPersonNamed(const QString& name)
    {
        PersonRecord person;
        person.NAME = name;
        EXPECT_EQ(db.AddPerson(person), 0);
        return person.PERID;
    }

    int AddFingerprintOf(int perid, const CFingerSample& sample, int hand = 1, int finger = 2)
    {
        FingerprintRecord fingerprint;
        fingerprint.PERID = perid;
        fingerprint.HAND = hand;
        fingerprint.FINGER = finger;
        fingerprint.FPDESC = QStringLiteral("d");
        EXPECT_EQ(db.AddFingerprint(fingerprint, sample), 0);
        return fingerprint.FPID;
    }

    std::unique_ptr<CTestDatabase> m_database;
    CFingerprintDatabase db;
};

#define LORVANE_RECORD_TEST_ENGINES(suite)                                                       \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::Values(SqlEngine::Sqlite, SqlEngine::Postgres), \
                             [](const ::testing::TestParamInfo<SqlEngine>& engine) {             \
                                 return engine.param == SqlEngine::Sqlite ? "Sqlite" : "Postgres"; \
                             })

// Hands fixed blobs to a sample's Load, so that a test can make a sample of given features.
class CFeatureBlobs final : public ITemplateBinding {
public:
    bool WriteTemplate(std::int32_t, const StoredTemplate&) override { return false; }
    bool ReadTemplate(std::int32_t, StoredTemplate& out) override
    {
        out = stored;
        return true;
    }
    bool ReadLegacyTemplate(std::int32_t, Blob&) override { return false; }
    StoredTemplate stored;
};

// A valid sample with `seed` in its features, so that samples can be told apart: two minutiae,
// a 2 x 2 grid, one core and g = seed.
inline void MakeSample(CFingerSample& sample, int seed)
{
    CFeatureBlobs blobs;
    auto features = std::make_unique<FeatureSet>();
    features->minutiae.count = 2;
    features->minutiae.x[0] = seed;
    features->minutiae.y[0] = 20;
    features->minutiae.angle[0] = 360;
    features->minutiae.x[1] = 30;
    features->minutiae.y[1] = seed + 1;
    features->minutiae.angle[1] = 45;
    features->minutiae.deviation[1] = 7;
    features->minutiae.gridSize = 2;
    features->minutiae.grid[1][1] = 33;
    features->singular.count = 1;
    features->singular.x[0] = 11;
    features->singular.type[0] = kCore;
    blobs.stored.minutiae = WriteMinutiaBlob(features->minutiae);
    blobs.stored.singular = WriteSingularBlob(features->singular);
    blobs.stored.g = seed;
    ASSERT_TRUE(sample.Load(&blobs, 1));
}
