// Enrollment from one sample or three, on a SQLite database, with real prints.

#include "WorkflowTest.h"

#include "app/TextIds.h"
#include "enroll/Enrollment.h"
#include "extract/FeatureBlob.h"
#include "match/EngineSettings.h"

#include <array>
#include <memory>
#include <vector>

namespace {

class EnrollmentTest : public WorkflowTest {
protected:
    void SetUp() override
    {
        WorkflowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_target = EnrollTarget{AddPerson(QStringLiteral("John"), QStringLiteral("Smith")), 1, 2, QStringLiteral("index")};
    }

    // Extracts the prints and enrolls them together.
    EnrollOutcome Enroll(const std::vector<std::string>& prints, const EnrollTarget& target)
    {
        std::vector<std::unique_ptr<CFingerSample>> samples;
        std::vector<const CFingerSample*> pointers;
        for (const std::string& name : prints) {
            samples.push_back(std::make_unique<CFingerSample>());
            EXPECT_TRUE(ExtractPrint(name, *samples.back())) << name;
            pointers.push_back(samples.back().get());
        }
        return EnrollFingerprint(db, target, pointers, CurrentEngineSettings());
    }

    std::vector<PersonFingerprintRow> Fingerprints()
    {
        std::vector<PersonFingerprintRow> rows;
        EXPECT_GE(db.ListPersonFingerprints(m_target.PERID, [&](const PersonFingerprintRow& row) {
            rows.push_back(row);
            return 0;
        }), 0);
        return rows;
    }

    // The fingerprints the print identifies, best first.
    MatchList Identify(const std::string& print)
    {
        CFingerSample probe;
        EXPECT_TRUE(ExtractPrint(print, probe));
        MatchList list;
        EXPECT_EQ(db.Identify(probe, list, 0, 0), 0);
        return list;
    }

    EnrollTarget m_target;
};

} // namespace

TEST_F(EnrollmentTest, OneSampleIsStoredAsItIsWithTheTargetsFields)
{
    const EnrollOutcome outcome = Enroll({"101_1.tif"}, m_target);
    ASSERT_EQ(outcome.result, EnrollResult::Enrolled);
    ASSERT_GT(outcome.FPID, 0);
    const std::vector<PersonFingerprintRow> rows = Fingerprints();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].FPID, outcome.FPID);
    EXPECT_EQ(rows[0].HAND, 1);
    EXPECT_EQ(rows[0].FINGER, 2);
    EXPECT_EQ(rows[0].FPDESC, QStringLiteral("index"));

    CFingerSample extracted;
    ASSERT_TRUE(ExtractPrint("101_1.tif", extracted));
    CFingerSample stored;
    ASSERT_TRUE(stored.Load(&db, outcome.FPID));
    EXPECT_EQ(WriteMinutiaBlob(stored.Minutiae()), WriteMinutiaBlob(extracted.Minutiae()));
}

TEST_F(EnrollmentTest, ThreeImpressionsOfOneFingerGiveATemplateThatIdentifiesAnotherImpression)
{
    const EnrollOutcome outcome = Enroll({"101_1.tif", "101_2.tif", "101_3.tif"}, m_target);
    ASSERT_EQ(outcome.result, EnrollResult::Enrolled);

    // The merged template, not one of the samples as extracted.
    CFingerSample stored;
    ASSERT_TRUE(stored.Load(&db, outcome.FPID));
    for (const char* name : {"101_1.tif", "101_2.tif", "101_3.tif"}) {
        CFingerSample extracted;
        ASSERT_TRUE(ExtractPrint(name, extracted));
        EXPECT_NE(WriteMinutiaBlob(stored.Minutiae()), WriteMinutiaBlob(extracted.Minutiae())) << name;
    }
    const MatchList list = Identify("101_5.tif");
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(static_cast<std::int32_t>(list.FPID[0]), outcome.FPID);
}

TEST_F(EnrollmentTest, ThreePrintsOfDifferentFingersFailTheEvaluationAndStoreNothing)
{
    const EnrollOutcome outcome = Enroll({"101_1.tif", "102_1.tif", "103_1.tif"}, m_target);
    EXPECT_EQ(outcome.result, EnrollResult::EvaluationFailed);
    EXPECT_EQ(outcome.FPID, 0);
    EXPECT_TRUE(Fingerprints().empty());
    EXPECT_EQ(LangText(TextId::kEvaluationFailed), QStringLiteral("Evaluation failed"));
}

TEST_F(EnrollmentTest, RefusedTargetsAndSamplesStoreNothing)
{
    struct Case {
        const char* what;
        std::int32_t perid; // 0: the fixture's person
        std::int32_t hand;
        std::int32_t finger;
        std::vector<std::string> prints;
        EnrollResult result;
    };
    const std::vector<Case> cases{
        {"no such person", 999, 1, 2, {"101_1.tif"}, EnrollResult::NoSuchPerson},
        {"no such hand", 0, 99, 2, {"101_1.tif"}, EnrollResult::NoSuchHand},
        {"no such finger", 0, 1, 99, {"101_1.tif"}, EnrollResult::NoSuchFinger},
        {"two samples", 0, 1, 2, {"101_1.tif", "101_2.tif"}, EnrollResult::BadSamples},
        {"no sample", 0, 1, 2, {}, EnrollResult::BadSamples},
    };
    for (const Case& c : cases) {
        EnrollTarget target = m_target;
        target.PERID = c.perid != 0 ? c.perid : m_target.PERID;
        target.HAND = c.hand;
        target.FINGER = c.finger;
        EXPECT_EQ(Enroll(c.prints, target).result, c.result) << c.what;
        if (c.result != EnrollResult::BadSamples) {
            EXPECT_EQ(CheckEnrollTarget(db, target), c.result) << c.what;
        }
    }
    // A sample that was never extracted is refused too.
    const CFingerSample empty;
    const std::array<const CFingerSample*, 1> unextracted{&empty};
    EXPECT_EQ(EnrollFingerprint(db, m_target, unextracted, CurrentEngineSettings()).result, EnrollResult::BadSamples);
    EXPECT_EQ(CheckEnrollTarget(db, m_target), EnrollResult::Enrolled);
    EXPECT_TRUE(Fingerprints().empty());
}
