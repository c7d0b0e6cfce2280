// The verification and identification dialogs on a database of real prints: what the operator
// is told, what is logged and what the search admits.

#include "FindControl.h"
#include "PrintSamples.h"
#include "TestDatabase.h"
#include "ViewFixture.h"
#include "app/LangText.h"
#include "app/PersonCombo.h"
#include "app/TextIds.h"
#include "db/DatabaseFile.h"
#include "image/ImageFile.h"
#include "image/ImagePanel.h"
#include "search/IdentificationDlg.h"
#include "search/ResultDlg.h"
#include "search/UnrecognizedDlg.h"
#include "search/VerificationDlg.h"
#include "views/PersonFingerprintDataDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QQueue>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <functional>

#include <unistd.h>

namespace {

using namespace TextId;

// Answers the modal windows a call opens: every result window is read ("mode|text") and
// closed; any other dialog gets the next scripted action, which must close it.
class CModalScript : public QObject {
public:
    CModalScript()
    {
        connect(&m_timer, &QTimer::timeout, this, &CModalScript::Poll);
        m_timer.start(5);
    }
    void Then(std::function<void(QWidget*)> act) { m_actions.enqueue(std::move(act)); }
    // What each result window showed, in order.
    QStringList results;
    // Called on each result window instead of closing it when set.
    std::function<void(CResultDlg*)> onResult;
    int PendingActions() const { return int(m_actions.size()); }

private:
    void Poll()
    {
        QWidget* active = QApplication::activeModalWidget();
        if (active == nullptr || m_handled.contains(active))
            return;
        m_handled.append(active);
        // Acted on after this poll returns: an action that opens further windows runs their
        // event loops, in which this timer must fire again.
        QPointer<QWidget> window = active;
        QMetaObject::invokeMethod(
            this,
            [this, window] {
                if (!window)
                    return;
                if (auto* result = qobject_cast<CResultDlg*>(window.data())) {
                    results << QStringLiteral("%1|%2")
                                   .arg(static_cast<std::int32_t>(result->Mode()))
                                   .arg(result->Text());
                    if (onResult)
                        onResult(result);
                    else
                        result->Confirm();
                } else if (!m_actions.isEmpty()) {
                    m_actions.dequeue()(window);
                } else {
                    window->close();
                }
            },
            Qt::QueuedConnection);
    }
    QTimer m_timer;
    QQueue<std::function<void(QWidget*)>> m_actions;
    QList<QPointer<QWidget>> m_handled;
};

struct EventRow {
    int perid, fpid, similarity;
    bool operator==(const EventRow&) const = default;
};

class SearchDialogsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CViewFixture> fixture;

    std::int32_t Person(const QString& name, const QString& surname)
    {
        PersonRecord person;
        person.NAME = name;
        person.SURNAME = surname;
        fixture->database.AddPerson(person);
        return person.PERID;
    }
    std::int32_t Enroll(std::int32_t perid, const std::string& print, int hand = 1, int finger = 2,
                        const QString& description = QStringLiteral("index"))
    {
        CFingerSample sample;
        if (!ExtractPrint(print, sample))
            return -1;
        FingerprintRecord record;
        record.PERID = perid;
        record.HAND = hand;
        record.FINGER = finger;
        record.FPDESC = description;
        return fixture->database.AddFingerprint(record, sample) < 0 ? -1 : record.FPID;
    }
    QList<EventRow> Events()
    {
        QList<EventRow> rows;
        QSqlQuery query(fixture->database.Connection());
        query.exec(QStringLiteral("select PERID, FPID, SIMILARITY from Events"));
        while (query.next())
            rows.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
        return rows;
    }
    QString Print(const char* name) { return QString::fromStdString((WorkflowPrints() / name).string()); }
    CScriptedServices& Services() { return fixture->services; }

    // A verification dialog with the probe loaded from a file and the person typed.
    std::unique_ptr<CVerificationDlg> VerificationOn(const char* print, const QString& typed)
    {
        auto dialog = std::make_unique<CVerificationDlg>(fixture->app);
        dialog->show();
        Services().files.QueueAnswer(Print(print));
        Click(*dialog, "loadButton");
        Control<CPersonCombo>(*dialog, "personChooser")->setEditText(typed);
        return dialog;
    }
    std::unique_ptr<CIdentificationDlg> IdentificationOn(const char* print)
    {
        auto dialog = std::make_unique<CIdentificationDlg>(fixture->app);
        dialog->show();
        Services().files.QueueAnswer(Print(print));
        Click(*dialog, "loadButton");
        return dialog;
    }

private slots:
    void init()
    {
        if (WorkflowPrints().empty())
            QSKIP("fvc2002-db1b is not present");
        fixture = std::make_unique<CViewFixture>();
        QVERIFY(fixture->IsOpen());
        fixture->app.modificationAllowed = true;
        // The searches run their own way: the flag of each test decides.
        fixture->settings.automaticIdentification = false;
        fixture->settings.checkNameWhileWriting = false;
    }
    void cleanup() { fixture.reset(); }

    void verificationNamesTheBetterOfTwoMatches()
    {
        const std::int32_t smith = Person(QStringLiteral("John"), QStringLiteral("Smith"));
        const std::int32_t other = Enroll(smith, "101_1.tif");
        const std::int32_t same = Enroll(smith, "101_3.tif");
        CModalScript script;
        auto dialog = VerificationOn("101_3.tif", QStringLiteral("smi"));
        auto* verify = Control<QPushButton>(*dialog, "verifyButton");
        QVERIFY(verify->isEnabled());
        verify->click();
        QVERIFY(other > 0 && same > 0);
        QCOMPARE(script.results, QStringList{QStringLiteral("2|%1\nSmith John").arg(LangText(kIdentityConfirmed))});
        const QList<EventRow> events = Events();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].perid, smith);
        QCOMPARE(events[0].fpid, same);
        QVERIFY(events[0].similarity > fixture->settings.matchingThreshold);
        QVERIFY(Services().tone.Tones().isEmpty());
        // Once done, the same picture is not verified again.
        QVERIFY(!verify->isEnabled());
    }

    void refusedVerificationAnsweredNoLogsSimilarityZero()
    {
        const std::int32_t brown = Person(QStringLiteral("Ann"), QStringLiteral("Brown"));
        const std::int32_t brownIndex = Enroll(brown, "102_1.tif");
        QVERIFY(brownIndex > 0);
        CModalScript script;
        Services().prompter.QueueAnswer(IPrompter::Answer::No);
        auto dialog = VerificationOn("101_3.tif", QStringLiteral("Brown"));
        Click(*dialog, "verifyButton");
        QCOMPARE(script.results, QStringList{QStringLiteral("1|%1").arg(LangText(kVerificationFailed))});
        // The failure is heard as well as seen; a success is silent.
        QVERIFY(!Services().tone.Tones().isEmpty());
        QCOMPARE(Services().tone.Tones().first(), (std::pair<std::int32_t, std::int32_t>{15, 300}));
        QCOMPARE(Services().prompter.Calls().size(), 1);
        QCOMPARE(Services().prompter.Calls()[0].text, LangText(kVerificationFailedGoToIdentification));
        QCOMPARE(Events(), (QList<EventRow>{{brown, brownIndex, 0}}));
        QVERIFY(!Control<QPushButton>(*dialog, "verifyButton")->isEnabled());
    }

    void refusedVerificationGoesOnToIdentification()
    {
        const std::int32_t smith = Person(QStringLiteral("John"), QStringLiteral("Smith"));
        const std::int32_t brown = Person(QStringLiteral("Ann"), QStringLiteral("Brown"));
        const std::int32_t smithIndex = Enroll(smith, "101_1.tif");
        const std::int32_t brownIndex = Enroll(brown, "102_1.tif");
        QVERIFY(brownIndex > 0);
        CModalScript script;
        Services().prompter.QueueAnswer(IPrompter::Answer::Yes);
        bool continuation = false;
        script.Then([&](QWidget* window) {
            auto* identification = qobject_cast<CIdentificationDlg*>(window);
            QVERIFY(identification != nullptr);
            continuation = !Control<QPushButton>(*identification, "loadButton")->isVisible();
            Click(*identification, "searchButton");
            // Finished: Exit is gone and Search reads OK, which ends the dialog with OK.
            QVERIFY(!Control<QPushButton>(*identification, "cancelButton")->isVisible());
            QCOMPARE(Control<QPushButton>(*identification, "searchButton")->text(), LangText(kOK));
            QCOMPARE(SpokenName(*Control<QPushButton>(*identification, "searchButton")), LangText(kOK));
            Click(*identification, "searchButton");
        });
        auto dialog = VerificationOn("101_3.tif", QStringLiteral("Brown"));
        Click(*dialog, "verifyButton");
        QVERIFY(continuation);
        QCOMPARE(script.PendingActions(), 0);
        // The refusal is logged under the person claimed; the identification logged its finding.
        QCOMPARE(Events().size(), 2);
        QCOMPARE(Events()[0], (EventRow{brown, brownIndex, 0}));
        QCOMPARE(Events()[1].perid, smith);
        QCOMPARE(Events()[1].fpid, smithIndex);
        QCOMPARE(script.results.size(), 2);
        QVERIFY(script.results[1].startsWith(QStringLiteral("2|%1\nSmith John").arg(LangText(kPersonFound))));
    }

    void verificationRefusesWhatCannotBeVerified_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("useFilter");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::newRow("no person") << QString() << false << QString() << LangText(kSelectOrEnterPersonsNameAnd);
        QTest::newRow("no such person") << QStringLiteral("Zed") << false << QString()
                                        << LangText(kSelectOrEnterValidPersonsName);
        QTest::newRow("filter without a choice") << QStringLiteral("Smith") << true << LangText(kError)
                                                 << LangText(kFingerprintsAreNotUpdatedOrNot);
        QTest::newRow("person without fingerprints") << QStringLiteral("Green") << false << LangText(kError)
                                                     << LangText(kVerificationErrorOrPersonHaveNot);
    }
    void verificationRefusesWhatCannotBeVerified()
    {
        QFETCH(QString, typed);
        QFETCH(bool, useFilter);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        QVERIFY(Enroll(Person(QStringLiteral("John"), QStringLiteral("Smith")), "101_1.tif") > 0);
        Person(QStringLiteral("Eve"), QStringLiteral("Green"));
        CModalScript script;
        auto dialog = VerificationOn("101_3.tif", typed);
        Control<QAbstractButton>(*dialog, "useBox")->setChecked(useFilter);
        Click(*dialog, "verifyButton");
        QVERIFY2(Services().prompter.ShowedOnlyMessage(caption, message), qPrintable(Services().prompter.Transcript()));
        QVERIFY(script.results.isEmpty());
        QVERIFY(Events().isEmpty());
        // Nothing was verified: the picture may still be.
        QVERIFY(Control<QPushButton>(*dialog, "verifyButton")->isEnabled());
    }

    // "z" typed over a completed "Brown Ann" names nobody: nothing is verified or logged.
    void overtypedPersonIsNotVerified()
    {
        fixture->settings.checkNameWhileWriting = true;
        QVERIFY(Enroll(Person(QStringLiteral("Ann"), QStringLiteral("Brown")), "102_1.tif") > 0);
        CModalScript script;
        auto dialog = VerificationOn("102_3.tif", QString());
        QLineEdit* edit = Control<CPersonCombo>(*dialog, "personChooser")->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("bro"));
        QCOMPARE(edit->text(), QStringLiteral("Brown Ann"));
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("z"));
        Click(*dialog, "verifyButton");
        QVERIFY2(Services().prompter.ShowedOnlyMessage(QString(), LangText(kSelectOrEnterValidPersonsName)),
                 qPrintable(Services().prompter.Transcript()));
        QVERIFY(script.results.isEmpty());
        QVERIFY(Events().isEmpty());
    }

    void filterListNamesEachFingerprintAndNarrowsTheSearch()
    {
        const std::int32_t smith = Person(QStringLiteral("John"), QStringLiteral("Smith"));
        const std::int32_t thumb = Enroll(smith, "102_1.tif", 2, 1, QStringLiteral("thumb"));
        const std::int32_t index = Enroll(smith, "101_1.tif", 1, 2, QStringLiteral("index"));
        CModalScript script;
        auto dialog = VerificationOn("101_3.tif", QStringLiteral("Smith"));
        Click(*dialog, "updateButton");
        auto* list = Control<QListWidget>(*dialog, "fingerprintList");
        QCOMPARE(list->count(), 2);
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        QVERIFY2(texts.contains(QStringLiteral("The%1 hand %2 fingerfingerprint. (thumb)")
                                    .arg(Sql("select DESRIPTION from HANDS where HAND = 2"),
                                         Sql("select DESCRIPTION from FINGERS where FINGER = 1"))),
                 qPrintable(texts.join(QLatin1Char('/'))));
        // Only the thumb is compared: it is not the probe's finger.
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toInt() == thumb)
                list->setCurrentRow(i);
        }
        Control<QAbstractButton>(*dialog, "useBox")->setChecked(true);
        Services().prompter.QueueAnswer(IPrompter::Answer::No);
        Click(*dialog, "verifyButton");
        QCOMPARE(Events(), (QList<EventRow>{{smith, thumb, 0}}));
        QVERIFY(index > 0);
    }

    void readerPicturesReplaceTheProbe()
    {
        fixture->settings.scannerType = kScannerUareU;
        CVerificationDlg dialog(fixture->app);
        dialog.show();
        auto* scan = Control<QPushButton>(dialog, "scanButton");
        QVERIFY(!scan->isEnabled());
        QCOMPARE(scan->text(), LangText(kPutFingerOnScanner));
        QCOMPARE(scan->accessibleName(), LangText(kPutFingerOnScanner));
        CGIA picture;
        QCOMPARE(LoadImageFile((WorkflowPrints() / "101_2.tif").string(), picture), ImageLoad::Loaded);
        QVERIFY(Services().capture.Deliver(picture));
        QVERIFY(Control<QPushButton>(dialog, "verifyButton")->isEnabled());
        QVERIFY(fixture->app.search.LiveSample.IsValid());
        // Enter presses no hidden OK.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        dialog.close();
    }

    void identificationAnnouncesTheBestAndTheDuplicates()
    {
        fixture->app.engine.fullSearch = true;
        const std::int32_t smith = Person(QStringLiteral("John"), QStringLiteral("Smith"));
        const std::int32_t brown = Person(QStringLiteral("Ann"), QStringLiteral("Brown"));
        QVERIFY(Enroll(smith, "101_1.tif") > 0);
        const std::int32_t exact = Enroll(brown, "101_3.tif");
        CModalScript script;
        auto dialog = IdentificationOn("101_3.tif");
        Click(*dialog, "searchButton");
        QCOMPARE(script.results, (QStringList{QStringLiteral("2|%1\nBrown Ann").arg(LangText(kPersonFound)),
                                              QStringLiteral("3|%1").arg(LangText(kDuplicatesAreFound))}));
        const QStringList lines =
            Control<QPlainTextEdit>(*dialog, "reportEdit")->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Brown Ann (PERID = %1) fingerprint:  index(FPID = %2), SIMILARITY = ").arg(brown).arg(exact)),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(Events().size(), 1);
        QCOMPARE(Events()[0].fpid, exact);
        QCOMPARE(Control<QLabel>(*dialog, "resultLabel")->text(), QStringLiteral("Brown Ann fingerprint:  "));
        // A screen reader reads what the operator sees, not the texts the dialog opened with.
        QCOMPARE(SpokenName(*Control<QLabel>(*dialog, "resultLabel")), QStringLiteral("Brown Ann fingerprint:"));
        QVERIFY(!Control<QPushButton>(*dialog, "searchButton")->isEnabled());

        // The report lies below the folded window, out of the keyboard's reach, until Details.
        for (const char* name : {"reportEdit", "copyButton"})
            QVERIFY(!Control<QWidget>(*dialog, name)->isVisible());
        QTest::mouseClick(Control<QAbstractButton>(*dialog, "detailsBox"), Qt::LeftButton);
        for (const char* name : {"reportEdit", "copyButton"})
            QVERIFY(Control<QWidget>(*dialog, name)->isVisible());
        QTest::mouseClick(Control<QPushButton>(*dialog, "copyButton"), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), Control<QPlainTextEdit>(*dialog, "reportEdit")->toPlainText());
    }

    void handFilterChosenUntouchedAdmitsOnlyTheUnknownHand()
    {
        const std::int32_t smith = Person(QStringLiteral("John"), QStringLiteral("Smith"));
        QVERIFY(Enroll(smith, "101_1.tif", 1) > 0);
        const std::int32_t unknownHand = Enroll(smith, "101_2.tif", 3);
        fixture->app.engine.fullSearch = true;
        CModalScript script;
        auto dialog = IdentificationOn("101_3.tif");
        Control<QAbstractButton>(*dialog, "useBox")->click();
        Control<QRadioButton>(*dialog, "handRadio")->click();
        Click(*dialog, "searchButton");
        const QString report = Control<QPlainTextEdit>(*dialog, "reportEdit")->toPlainText();
        QCOMPARE(report.count(QLatin1Char('\n')), 1);
        QVERIFY2(report.contains(QStringLiteral("(FPID = %1)").arg(unknownHand)), qPrintable(report));
    }

    void searchKeepsPaintingAndFindsWhatTheOneByOneSearchFinds()
    {
        const std::int32_t smith = Person(QStringLiteral("John"), QStringLiteral("Smith"));
        for (const char* print : {"101_1.tif", "102_1.tif", "101_2.tif", "103_1.tif", "101_4.tif", "104_1.tif"})
            QVERIFY(Enroll(smith, print) > 0);
        fixture->app.engine.fullSearch = true;
        SearchSettings search = fixture->database.CurrentSearchSettings();
        search.candidatesPerBatch = 1;
        QStringList spokenStatus;
        const auto reportWith = [&](std::int32_t threads, int* paints) {
            search.threads = threads;
            fixture->database.SetSearchSettings(search);
            CModalScript script;
            auto dialog = IdentificationOn("101_3.tif");
            // Paints while the database compares: its count of candidates is in the status bar.
            struct CPaintCounter : QObject {
                CPaintCounter(const IWorkProgress& status, const QLabel& label) : progress(status), statusLabel(label) {}
                const IWorkProgress& progress;
                const QLabel& statusLabel;
                int count = 0;
                QStringList spokenStatus;
                bool eventFilter(QObject*, QEvent* event) override
                {
                    if (event->type() == QEvent::Paint &&
                        progress.StatusText().startsWith(LangText(kInProgress) + QLatin1Char(' '))) {
                        ++count;
                        spokenStatus << SpokenName(statusLabel);
                    }
                    return false;
                }
            } counter(Services().progress, *Control<QLabel>(*dialog, "statusLabel"));
            dialog->ImagePanel().installEventFilter(&counter);
            dialog->ImagePanel().update();
            Click(*dialog, "searchButton");
            if (paints) {
                *paints = counter.count;
                spokenStatus = counter.spokenStatus;
            }
            return Control<QPlainTextEdit>(*dialog, "reportEdit")->toPlainText();
        };
        int paints = 0;
        Services().progress.ClearTexts();
        const QString parallel = reportWith(2, &paints);
        // The window was painted while the database compared, and the status bar counted.
        QVERIFY(paints > 0);
        // Meanwhile a screen reader hears what the status label shows.
        QCOMPARE(spokenStatus.first(), LangText(kInProgress));
        QVERIFY2(Services().progress.Texts().contains(QStringLiteral("%1 6").arg(LangText(kInProgress))),
                 qPrintable(Services().progress.Texts().join(QLatin1Char('/'))));
        QCOMPARE(Services().progress.WaitDepth(), 0);
        QCOMPARE(parallel.count(QLatin1Char('\n')), 3);
        QCOMPARE(parallel, reportWith(1, nullptr));
    }

    void unidentifiedFingerprintAddedAsNewPerson()
    {
        fixture->settings.addUnidentified = true;
        QVERIFY(Enroll(Person(QStringLiteral("Ann"), QStringLiteral("Brown")), "102_1.tif") > 0);
        CModalScript script;
        bool fullSearchOffered = true;
        script.Then([&](QWidget* window) {
            auto* choice = qobject_cast<CUnrecognizedDlg*>(window);
            QVERIFY(choice != nullptr);
            fullSearchOffered = Control<QPushButton>(*choice, "fullSearchButton")->isEnabled();
            Click(*choice, "newPersonButton");
        });
        script.Then([&](QWidget* window) {
            QVERIFY(qobject_cast<CPersonFingerprintDataDlg*>(window) != nullptr);
            Control<QLineEdit>(*window, "nameEdit")->setText(QStringLiteral("Carl"));
            Control<QLineEdit>(*window, "surnameEdit")->setText(QStringLiteral("Stone"));
            Click(*window, "okButton");
        });
        auto dialog = IdentificationOn("101_3.tif");
        Click(*dialog, "searchButton");
        QVERIFY(!fullSearchOffered);
        QCOMPARE(script.PendingActions(), 0);
        QCOMPARE(script.results, QStringList{QStringLiteral("2|%1\nStone Carl").arg(LangText(kPersonFound))});
        QVERIFY(Control<QPlainTextEdit>(*dialog, "reportEdit")->toPlainText().contains(QStringLiteral("SIMILARITY = 1000/")));
        QCOMPARE(Events().size(), 1);
        QCOMPARE(Events()[0].similarity, 1000);
        QCOMPARE(Sql(QStringLiteral("select SURNAME from Persons where PERID = %1").arg(Events()[0].perid)),
                 QStringLiteral("Stone"));
    }

    void unregisteredFingerprintIsAnnouncedAsFailure()
    {
        QVERIFY(Enroll(Person(QStringLiteral("Ann"), QStringLiteral("Brown")), "102_1.tif") > 0);
        CModalScript script;
        auto dialog = IdentificationOn("101_3.tif");
        Click(*dialog, "searchButton");
        QCOMPARE(script.results, QStringList{QStringLiteral("1|%1").arg(LangText(kUnregisteredFingerprint))});
        QCOMPARE(Control<QLabel>(*dialog, "resultLabel")->text(), LangText(kUnregisteredFingerprint));
        QCOMPARE(SpokenName(*Control<QLabel>(*dialog, "resultLabel")), LangText(kUnregisteredFingerprint));
        QVERIFY(Events().isEmpty());
        QVERIFY(Control<QPlainTextEdit>(*dialog, "reportEdit")->toPlainText().isEmpty());
    }

    void newPictureClosesTheResultWindowAndIsSearched()
    {
        fixture->settings.scannerType = kScannerUareU;
        fixture->settings.automaticIdentification = true;
        QVERIFY(Enroll(Person(QStringLiteral("John"), QStringLiteral("Smith")), "101_1.tif") > 0);
        CGIA picture;
        QCOMPARE(LoadImageFile((WorkflowPrints() / "101_2.tif").string(), picture), ImageLoad::Loaded);
        CIdentificationDlg dialog(fixture->app);
        dialog.show();
        CModalScript script;
        int windows = 0;
        script.onResult = [&](CResultDlg* window) {
            // The first announcement stays up until the next finger is placed.
            if (++windows == 1)
                QVERIFY(Services().capture.Deliver(picture));
            else
                window->Confirm();
        };
        QVERIFY(Services().capture.Deliver(picture));
        QCOMPARE(windows, 2);
        QCOMPARE(dialog.ImageCounter(), 2u);
        QCOMPARE(Events().size(), 2);
        QVERIFY(dialog.OpenResultWindow() == nullptr);
    }

    // The server ends the program's session (as a restart does): the next search opens a new
    // one and finds the person instead of failing until the database is chosen again.
    void searchAfterTheServerEndedTheSessionFindsThePerson()
    {
        if (ViewTestEngine() != SqlEngine::Postgres)
            QSKIP("a server session: PostgreSQL only");
        const std::int32_t smith = Person(QStringLiteral("John"), QStringLiteral("Smith"));
        QVERIFY(Enroll(smith, "101_1.tif") > 0);
        const QString name = fixture->database.Connection().databaseName();
        QueryRows(TestServerConnectionString(),
                  QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = '%1'").arg(name));
        QTest::qWait(1100); // past the time a session is used without asking the server

        CModalScript script;
        auto dialog = IdentificationOn("101_3.tif");
        Click(*dialog, "searchButton");
        QCOMPARE(script.results, QStringList{QStringLiteral("2|%1\nSmith John").arg(LangText(kPersonFound))});
        QCOMPARE(Events().size(), 1);
    }

    // A picture of one row and many thousands of columns is refused as it is loaded, with its
    // reason, before any extraction could take the machine's memory; the last probe stays.
    void oversizedImageIsRefusedWithItsReason()
    {
        fixture->settings.automaticIdentification = true;
        QVERIFY(Enroll(Person(QStringLiteral("Ann"), QStringLiteral("Brown")), "101_1.tif") > 0);
        CModalScript script;
        auto dialog = IdentificationOn("101_2.tif");
        QCOMPARE(script.results.size(), 1);
        QCOMPARE(Events().size(), 1);
        Services().prompter.ClearCalls();

        QTemporaryDir dir;
        const QString wide = dir.filePath(QStringLiteral("wide.dat"));
        QFile file(wide);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray header(20, '\0');
        header[12] = 1;                                     // one row
        header[16] = char(0x01), header[17] = char(0x40); // of 16385 columns
        file.write(header + QByteArray(16385, char(0x80)) + QByteArray(4, '\0'));
        file.close();
        Services().files.QueueAnswer(wide);
        Click(*dialog, "loadButton");

        QVERIFY2(Services().prompter.ShowedOnlyMessage(LangText(TextId::kError),
                                                       QStringLiteral("wide.dat: ") +
                                                           QString::fromUtf8(ImageLoadReason(ImageLoad::TooLarge))),
                 qPrintable(Services().prompter.Transcript()));
        QCOMPARE(script.results.size(), 1);
        QCOMPARE(Events().size(), 1);
        QVERIFY(dialog->DisplayImage().GetWidth() > 0);
    }

    void detailsShowTheReport()
    {
        CIdentificationDlg dialog(fixture->app);
        const int collapsed = dialog.height();
        auto* details = Control<QAbstractButton>(dialog, "detailsBox");
        details->click();
        const int expanded = dialog.height();
        QVERIFY(expanded > collapsed * 18 / 10);
        QVERIFY(Control<QPlainTextEdit>(dialog, "reportEdit")->geometry().bottom() < expanded);
        QVERIFY(Control<QPlainTextEdit>(dialog, "reportEdit")->geometry().top() > collapsed);
        details->click();
        QCOMPARE(dialog.height(), collapsed);
    }

    // Whatever follows a refusal, it is logged once, under the person claimed, with one of that
    // person's fingerprints: never FPID 0, never the fingerprint of an earlier search.
    void refusalIsLoggedUnderTheClaimedPerson_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("then"); // "no", "cancel" or "ok": the answer and the identification's end
        QTest::newRow("answered No") << "101_3.tif" << "no";
        QTest::newRow("identification cancelled") << "101_3.tif" << "cancel";
        QTest::newRow("identification ended with OK") << "101_3.tif" << "ok";
        QTest::newRow("unreadable file") << "unreadable" << "no";
    }
    void refusalIsLoggedUnderTheClaimedPerson()
    {
        QFETCH(QString, probe);
        QFETCH(QString, then);
        const std::int32_t smith = Person(QStringLiteral("John"), QStringLiteral("Smith"));
        const std::int32_t green = Person(QStringLiteral("Eve"), QStringLiteral("Green"));
        const std::int32_t smithIndex = Enroll(smith, "101_1.tif");
        const QList<std::int32_t> greens{Enroll(green, "102_1.tif"), Enroll(green, "103_1.tif")};
        QVERIFY(smithIndex > 0 && greens[0] > 0 && greens[1] > 0);
        // As an identification of Smith leaves it.
        fixture->app.search.CurrentFingerprintId = smithIndex;
        QTemporaryDir junk;
        const QString unreadable = junk.filePath(QStringLiteral("broken.tif"));
        {
            QFile file(unreadable);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("II*\0 not a picture", 18) == 18);
        }
        CModalScript script;
        Services().prompter.QueueAnswer(then == QLatin1String("no") ? IPrompter::Answer::No : IPrompter::Answer::Yes);
        script.Then([&](QWidget* window) {
            Click(*window, "searchButton");
            if (then == QLatin1String("ok"))
                Click(*window, "searchButton");
            else
                QTest::keyClick(window, Qt::Key_Escape);
        });
        CVerificationDlg dialog(fixture->app);
        dialog.show();
        Services().files.QueueAnswer(probe == QLatin1String("unreadable") ? unreadable : Print(qPrintable(probe)));
        Click(dialog, "loadButton");
        QTest::keyClicks(Control<CPersonCombo>(dialog, "personChooser"), QStringLiteral("Green"));
        Click(dialog, "verifyButton");

        // An unreadable picture is refused like any print that is not the person's: no error.
        QCOMPARE(script.results.value(0), QStringLiteral("1|%1").arg(LangText(kVerificationFailed)));
        QCOMPARE(Services().prompter.Calls().size(), 1);
        QCOMPARE(Services().prompter.Calls()[0].text, LangText(kVerificationFailedGoToIdentification));
        const QList<EventRow> events = Events();
        QVERIFY(!events.isEmpty());
        QCOMPARE(events[0].perid, green);
        QVERIFY2(greens.contains(events[0].fpid), qPrintable(QString::number(events[0].fpid)));
        QCOMPARE(events[0].similarity, 0);
        // The identification logs only what it found, under the person it found.
        QCOMPARE(events.size(), then == QLatin1String("no") ? 1 : 2);
        if (events.size() == 2) {
            QCOMPARE(events[1].perid, smith);
            QVERIFY(events[1].similarity > 0);
        }
    }

    // A read-only database keeps no entry of a verification or identification, in the events
    // log or in the audit record; the operator is told so, after the outcome.
    void readOnlyDatabaseSaysTheEventAndTheAuditRowAreNotKept()
    {
        if (ViewTestEngine() != SqlEngine::Sqlite)
            QSKIP("the read-only state of a database file");
        const std::int32_t smith = Person(QStringLiteral("John"), QStringLiteral("Smith"));
        QVERIFY(Enroll(smith, "101_1.tif") > 0);
        fixture->database.CloseDatabase();
        const QString file = fixture->folder.filePath(QString::fromLatin1(kDatabaseFileName));
        const QStringList folders{fixture->folder.path(), QFileInfo(file).absolutePath()};
        const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const auto searchable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        for (const QString& folder : folders)
            QVERIFY(QFile::setPermissions(folder, readable | searchable));
        QVERIFY(QFile::setPermissions(file, readable));
        // SQLite's log files beside it were made for their owner only, as the file was.
        for (const char* suffix : {"-wal", "-shm"})
            if (QFile::exists(file + QLatin1String(suffix)))
                QVERIFY(QFile::setPermissions(file + QLatin1String(suffix), readable));
        // No file permission holds root back: the test then runs as nobody, and back.
        const bool root = geteuid() == 0;
        QVERIFY(!root || setresgid(65534, 65534, 0) == 0);
        QVERIFY(!root || setresuid(65534, 65534, 0) == 0);
        const bool reopened = fixture->database.OpenDatabase(fixture->app.connectionString) == kDatabaseOpen &&
                              fixture->database.IsReadOnly();

        CModalScript script;
        if (reopened) {
            auto verification = VerificationOn("101_3.tif", QStringLiteral("Smith"));
            Click(*verification, "verifyButton");
            auto identification = IdentificationOn("101_3.tif");
            Click(*identification, "searchButton");
        }
        fixture->database.CloseDatabase();
        QVERIFY(!root || setresuid(0, 0, 0) == 0);
        QVERIFY(!root || setresgid(0, 0, 0) == 0);
        for (const QString& folder : folders)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(reopened);

        QCOMPARE(Services().prompter.Transcript(),
                 QStringLiteral("message [error] \"%1\": \"%2\"\nmessage [error] \"%1\": \"%3\"")
                     .arg(LangText(kError), LangText(kFailedToAddEvent), LangText(kThisIsNotKeptInThe)));
        QCOMPARE(script.results,
                 (QStringList{QStringLiteral("2|%1\nSmith John").arg(LangText(kIdentityConfirmed)),
                              QStringLiteral("3|%1").arg(LangText(kThisIsNotKeptInThe)),
                              QStringLiteral("3|%1").arg(LangText(kFailedToAddEvent)),
                              QStringLiteral("2|%1\nSmith John").arg(LangText(kPersonFound))}));
    }

    // The reader's second finger while the first one's question is open: the question goes,
    // so no answer to it can store the second finger under the first one's person.
    void newPictureClosesTheUnrecognizedQuestion()
    {
        fixture->settings.scannerType = kScannerUareU;
        fixture->settings.automaticIdentification = true;
        fixture->settings.addUnidentified = true;
        QVERIFY(Enroll(Person(QStringLiteral("Ann"), QStringLiteral("Brown")), "102_1.tif") > 0);
        CGIA first;
        CGIA second;
        QCOMPARE(LoadImageFile((WorkflowPrints() / "101_3.tif").string(), first), ImageLoad::Loaded);
        QCOMPARE(LoadImageFile((WorkflowPrints() / "103_1.tif").string(), second), ImageLoad::Loaded);
        CIdentificationDlg dialog(fixture->app);
        dialog.show();
        CModalScript script;
        QPointer<QWidget> firstQuestion;
        bool firstStillOpen = true;
        script.Then([&](QWidget* window) {
            QVERIFY(qobject_cast<CUnrecognizedDlg*>(window) != nullptr);
            firstQuestion = window;
            QVERIFY(Services().capture.Deliver(second));
            firstStillOpen = window->isVisible();
            // Too late: the question was about a finger no longer on the reader.
            if (window->isVisible())
                Click(*window, "newPersonButton");
        });
        bool secondAsked = false;
        script.Then([&](QWidget* window) {
            secondAsked = qobject_cast<CUnrecognizedDlg*>(window) != nullptr && window != firstQuestion;
            Click(*window, "doNothingButton");
        });
        script.Then([&](QWidget* window) {
            Control<QLineEdit>(*window, "nameEdit")->setText(QStringLiteral("Carl"));
            Click(*window, "okButton");
        });
        QVERIFY(Services().capture.Deliver(first));
        QVERIFY(!firstStillOpen);
        QVERIFY(secondAsked);
        QCOMPARE(script.PendingActions(), 1);
        QCOMPARE(Sql(QStringLiteral("select count(*) from Persons where NAME = 'Carl'")), QStringLiteral("0"));
        QCOMPARE(dialog.ImageCounter(), 2u);
    }

    // Placements while a result window is up replace it: one window at a time, on a stack and
    // in memory that do not grow with the number of fingers placed.
    void placementsDuringAResultWindowStayFlat()
    {
        fixture->settings.scannerType = kScannerUareU;
        fixture->settings.automaticIdentification = true;
        // Under AddressSanitizer, which checks the memory itself (see below), fewer placements
        // show the windows staying flat.
#if defined(__SANITIZE_ADDRESS__)
        constexpr int kPlacements = 500;
#else
        constexpr int kPlacements = 5000;
#endif
        // A picture too small for features: each placement is searched and found by nobody.
        CGIA picture;
        QVERIFY(picture.SetSize(8, 8));
        CIdentificationDlg dialog(fixture->app);
        dialog.show();
        int windows = 0;
        int mostOpen = 0;
        std::uintptr_t lowest = UINTPTR_MAX;
        std::uintptr_t highest = 0;
        long residentAfterWarmUp = 0;
        const auto resident = [] {
            QFile statm(QStringLiteral("/proc/self/statm"));
            if (!statm.open(QIODevice::ReadOnly))
                return 0L;
            return statm.readAll().split(' ').value(1).toLong() * sysconf(_SC_PAGESIZE);
        };
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<CResultDlg*>(QApplication::activeModalWidget());
            if (window == nullptr || window->property("seen").toBool())
                return;
            window->setProperty("seen", true);
            ++windows;
            int open = 0;
            for (CResultDlg* each : dialog.findChildren<CResultDlg*>())
                open += each->isVisible();
            mostOpen = std::max(mostOpen, open);
            const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
            lowest = std::min(lowest, here);
            highest = std::max(highest, here);
            if (windows == 100)
                residentAfterWarmUp = resident();
            if (windows < kPlacements)
                QVERIFY(Services().capture.Deliver(picture));
            else
                window->Confirm();
        });
        poll.start(0);
        QVERIFY(Services().capture.Deliver(picture));
        poll.stop();
        const long grown = resident() - residentAfterWarmUp;
        qInfo("%d placements: at most %d result window(s) open, stack spread %zu bytes, resident memory %+ld KiB "
              "after the first 100",
              windows, mostOpen, std::size_t(highest - lowest), grown / 1024);
        QCOMPARE(windows, kPlacements);
        QCOMPARE(mostOpen, 1);
        QVERIFY(highest - lowest < 64 * 1024);
        // Under AddressSanitizer freed blocks wait in its quarantine, so resident memory counts
        // what the placements allocated rather than what they kept (its leak check still runs).
#if !defined(__SANITIZE_ADDRESS__)
        QVERIFY(grown < 16L * 1024 * 1024);
#endif
        QCOMPARE(dialog.ImageCounter(), std::uint32_t(kPlacements));
    }

    // A finger placed while the verification's outcome is on show is the next probe.
    void verifyIsEnabledAgainByAPictureDuringTheOutcome()
    {
        fixture->settings.scannerType = kScannerUareU;
        QVERIFY(Enroll(Person(QStringLiteral("John"), QStringLiteral("Smith")), "101_1.tif") > 0);
        CGIA picture;
        QCOMPARE(LoadImageFile((WorkflowPrints() / "101_2.tif").string(), picture), ImageLoad::Loaded);
        CVerificationDlg dialog(fixture->app);
        dialog.show();
        QVERIFY(Services().capture.Deliver(picture));
        QTest::keyClicks(Control<CPersonCombo>(dialog, "personChooser"), QStringLiteral("Smith"));
        CModalScript script;
        script.onResult = [&](CResultDlg* window) {
            QVERIFY(Services().capture.Deliver(picture));
            window->Confirm();
        };
        auto* verify = Control<QPushButton>(dialog, "verifyButton");
        verify->click();
        QCOMPARE(script.results.size(), 1);
        QVERIFY(verify->isEnabled());
    }

    // Neither an unreadable file's outcome nor the status bar keeps what the last print left.
    void unreadableFileShowsNoFeaturesOfTheLastPrint()
    {
        fixture->settings.showFeatures = true;
        QVERIFY(Enroll(Person(QStringLiteral("Ann"), QStringLiteral("Brown")), "102_1.tif") > 0);
        fixture->database.SetProgress([this](const QString& text) { Services().progress.ShowStatus(text); });
        Services().progress.ShowStatus(QStringLiteral("Ready"));
        CModalScript script;
        auto dialog = IdentificationOn("101_3.tif");
        QVERIFY(!dialog->DisplayImage().IsEmpty());
        Click(*dialog, "searchButton");
        QCOMPARE(Services().progress.StatusText(), QStringLiteral("Ready"));
        Services().files.QueueAnswer(QStringLiteral("/nonexistent/print.tif"));
        Click(*dialog, "loadButton");
        Click(*dialog, "searchButton");
        QCOMPARE(script.results.last(), QStringLiteral("1|%1").arg(LangText(kUnregisteredFingerprint)));
        QVERIFY(dialog->DisplayImage().IsEmpty());
        QCOMPARE(Services().progress.StatusText(), QStringLiteral("Ready"));
    }

    // The window keeps its two sizes: a window manager's resize changes neither.
    void identificationWindowHasFixedSizes()
    {
        CIdentificationDlg dialog(fixture->app);
        dialog.show();
        const QSize collapsed = dialog.size();
        QCOMPARE(dialog.minimumSize(), collapsed);
        QCOMPARE(dialog.maximumSize(), collapsed);
        dialog.resize(300, 150);
        QCOMPARE(dialog.size(), collapsed);
        auto* details = Control<QAbstractButton>(dialog, "detailsBox");
        QTest::mouseClick(details, Qt::LeftButton);
        const QSize expanded = dialog.size();
        QCOMPARE(expanded.width(), collapsed.width());
        QVERIFY(expanded.height() > collapsed.height());
        QCOMPARE(dialog.maximumSize(), expanded);
        QTest::mouseClick(details, Qt::LeftButton);
        QCOMPARE(dialog.size(), collapsed);
    }

private:
    QString Sql(const QString& text)
    {
        QSqlQuery query(fixture->database.Connection());
        if (!query.exec(text) || !query.next())
            return QStringLiteral("<no row>");
        return query.value(0).toString();
    }
};

} // namespace

QTEST_MAIN(SearchDialogsTest)
#include "SearchDialogsTest.moc"
