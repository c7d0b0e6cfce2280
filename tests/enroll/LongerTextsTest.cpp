// Windows that place or size themselves, in a wordier language (every text 40 % longer) and in
// a right-to-left one: every text shows whole, the English layout stays as it is, and a row
// reads from the right.

#include "CheckerboardPrint.h"
#include "FindControl.h"
#include "LongerTexts.h"
#include "ViewFixture.h"
#include "app/DialogUnits.h"
#include "app/HandPictures.h"
#include "app/ProgramFolder.h"
#include "capture/CaptureLoop.h"
#include "capture/SimulatedScanner.h"
#include "db/MatchList.h"
#include "enroll/DuplicatesDlg.h"
#include "enroll/HandEnrollDlg.h"
#include "enroll/HandEnrollResult.h"
#include "enroll/ModifyFingerprintDlg.h"
#include "enroll/NewFingerprintDlg.h"
#include "views/ViewEvent.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

namespace {

// The wizard on the simulated scanner, with the hand pictures in a program folder of its own.
struct Wizard {
    explicit Wizard(bool qualityControl)
    {
        SetProgramFolder(fixture.folder.path());
        InstallHandPictures();
        fixture.settings.qualityControlEnrollment = qualityControl;
    }
    ~Wizard() { SetProgramFolder({}); }
    std::unique_ptr<CHandEnrollDlg> Open()
    {
        HandEnrollOptions options;
        options.port = std::make_unique<CSimulatedPort>(CheckerboardPrint());
        options.capture = &capture;
        options.pause = std::chrono::milliseconds(0);
        return std::make_unique<CHandEnrollDlg>(fixture.app, 1, 5, result, std::move(options));
    }
    CViewFixture fixture;
    CaptureContext capture;
    HandEnrollResult result;
};

// The left edge of a control in its window.
int Left(const QWidget& window, const char* name)
{
    const auto* control = Control<QWidget>(window, name);
    return control->mapTo(&window, QPoint(0, 0)).x();
}

void ExpectNoCut(const QWidget& window)
{
    const QStringList cuts = CutTexts(window);
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QStringLiteral("; "))));
}

// The settings page of the wizard, opened as the operator does.
void ShowWizardSettings(QWidget& wizard)
{
    auto* settings = Control<QCheckBox>(wizard, "settingsCheck");
    QTest::mouseClick(settings, Qt::LeftButton);
    QVERIFY(settings->isChecked());
}

} // namespace

class LongerTextsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setLayoutDirection(Qt::LeftToRight); }

    void fingerprintDialogsShowEveryText_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<bool>("qualityControl");
        QTest::newRow("new, quality control") << false << true;
        QTest::newRow("new") << false << false;
        QTest::newRow("modify") << true << false;
    }
    void fingerprintDialogsShowEveryText()
    {
        QFETCH(bool, modify);
        QFETCH(bool, qualityControl);
        CViewFixture fixture;
        fixture.settings.qualityControlEnrollment = qualityControl;
        const std::int32_t perid = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        const QSize english = [&] {
            CNewFingerprintDlg dialog(fixture.app, perid);
            return dialog.size();
        }();
        const CLongerTexts longer;
        std::unique_ptr<CFingerprintDlg> dialog;
        if (modify)
            dialog = std::make_unique<CModifyFingerprintDlg>(fixture.app, FingerprintStart{perid, 0, 1, 1, QString()}, false);
        else
            dialog = std::make_unique<CNewFingerprintDlg>(fixture.app, perid);
        dialog->show();
        ExpectNoCut(*dialog);
        QVERIFY(dialog->width() > english.width());
    }

    void duplicatesListSpansTheWidenedDialog()
    {
        const CLongerTexts longer;
        CDuplicatesDlg dialog(MatchList{}, 60);
        dialog.show();
        ExpectNoCut(dialog);
        const auto* list = Control<QWidget>(dialog, "duplicatesText");
        QCOMPARE(list->geometry().right(), Control<QWidget>(dialog, "okButton")->geometry().right());
    }

    void englishTextsKeepTheTablesLayout()
    {
        // The texts the tables were drawn for fit: nothing moves.
        CViewFixture fixture;
        CNewFingerprintDlg dialog(fixture.app, 0);
        const CDialogUnits units(dialog.font());
        QCOMPARE(dialog.size(), units.ToPixels(QSize(fixture.settings.qualityControlEnrollment ? 327 : 230, 360)));
        QCOMPARE(Control<QWidget>(dialog, "loadButton")->geometry(), units.ToPixels(QRect(117, 187, 106, 14)));
        CViewEvent view(fixture.app);
        QCOMPARE(view.widget()->minimumSize(), CDialogUnits(view.widget()->font()).ToPixels(QSize(510, 150)));
    }

    void eventViewerShowsEveryText()
    {
        CViewFixture fixture;
        const CLongerTexts longer;
        CViewEvent view(fixture.app);
        view.resize(200, 300);
        view.show();
        QWidget& form = *view.widget();
        QTest::mouseClick(Control<QWidget>(form, "showAuditBox"), Qt::LeftButton);
        QVERIFY(view.findChild<QWidget*>(QStringLiteral("auditGrid"))->isVisible());
        QCOMPARE(form.width(), form.minimumWidth());
        ExpectNoCut(form);
        // The audit record's choices stay beside the filters, not over them.
        QVERIFY(Left(form, "auditGroup") >= Left(form, "filtersGroup") + Control<QWidget>(form, "filtersGroup")->width());
    }

    void handWizardShowsEveryText()
    {
        Wizard wizard(true);
        const CLongerTexts longer;
        auto dialog = wizard.Open();
        dialog->show();
        ExpectNoCut(*dialog);
        ShowWizardSettings(*dialog);
        ExpectNoCut(*dialog);
    }

    void rightToLeftRowsReadFromTheRight()
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        CViewFixture fixture;
        CViewEvent view(fixture.app);
        view.resize(1200, 500);
        view.show();
        QWidget& form = *view.widget();
        QVERIFY(Left(form, "personBox") > Left(form, "personCombo"));
        QVERIFY(Left(form, "filtersGroup") > Left(form, "auditGroup"));
        // At any width the filters keep to the right edge.
        QCOMPARE(Left(form, "filtersGroup") + Control<QWidget>(form, "filtersGroup")->width(),
                 form.width() - CDialogUnits(form.font()).ToPixelsX(6));

        CNewFingerprintDlg dialog(fixture.app, 0);
        QVERIFY(Left(dialog, "scanButton") > Left(dialog, "loadButton"));
        QVERIFY(Left(dialog, "okButton") > Left(dialog, "cancelButton"));
        QVERIFY(Left(dialog, "imagePanel") > Left(dialog, "currentSampleLabel"));

        Wizard wizard(false);
        auto hands = wizard.Open();
        hands->show();
        QVERIFY(Left(*hands, "scanButton") > Left(*hands, "skipButton"));
        QVERIFY(Left(*hands, "skipButton") > Left(*hands, "nextButton"));
        ShowWizardSettings(*hands);
        QVERIFY(Left(*hands, "brightnessLabel") > Left(*hands, "brightnessSlider"));
        QVERIFY(Left(*hands, "brightnessSlider") > Left(*hands, "defaultsButton"));
    }
};

QTEST_MAIN(LongerTextsTest)
#include "LongerTextsTest.moc"
