// The verification and identification dialogs on a database of real prints: what the operator
// is told, what is logged and what the search admits.

#include "FindControl.h"
#include "PrintSamples.h"
#include "TestDatabase.h"
#include "ViewFixture.h"
#include "app/LangText.h"
#include "app/PersonCombo.h"
#include "app/TextIds.h"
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
#include <QTimer>

#include <functional>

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
                    results << QStringLiteral("%1|%2").arg(result->Mode()).arg(result->Text());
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
        QVERIFY(Enroll(brown, "102_1.tif") > 0);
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
        QCOMPARE(Events(), (QList<EventRow>{{brown, 0, 0}}));
        QVERIFY(!Control<QPushButton>(*dialog, "verifyButton")->isEnabled());
    }

    void refusedVerificationGoesOnToIdentification()
    {
        const std::int32_t smith = Person(QStringLiteral("John"), QStringLiteral("Smith"));
        const std::int32_t brown = Person(QStringLiteral("Ann"), QStringLiteral("Brown"));
        const std::int32_t smithIndex = Enroll(smith, "101_1.tif");
        QVERIFY(Enroll(brown, "102_1.tif") > 0);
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
            Click(*identification, "searchButton");
        });
        auto dialog = VerificationOn("101_3.tif", QStringLiteral("Brown"));
        Click(*dialog, "verifyButton");
        QVERIFY(continuation);
        QCOMPARE(script.PendingActions(), 0);
        // The identification logged its own finding; the refusal is not logged on top of it.
        QCOMPARE(Events().size(), 1);
        QCOMPARE(Events()[0].perid, smith);
        QCOMPARE(Events()[0].fpid, smithIndex);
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
        SearchSettings search = fixture->database.CurrentSearchSettings();
        search.fullSearch = true;
        fixture->database.SetSearchSettings(search);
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
        QVERIFY(!Control<QPushButton>(*dialog, "searchButton")->isEnabled());

        Click(*dialog, "copyButton");
        QCOMPARE(QApplication::clipboard()->text(), Control<QPlainTextEdit>(*dialog, "reportEdit")->toPlainText());
    }

    void handFilterChosenUntouchedAdmitsOnlyTheUnknownHand()
    {
        const std::int32_t smith = Person(QStringLiteral("John"), QStringLiteral("Smith"));
        QVERIFY(Enroll(smith, "101_1.tif", 1) > 0);
        const std::int32_t unknownHand = Enroll(smith, "101_2.tif", 3);
        SearchSettings search = fixture->database.CurrentSearchSettings();
        search.fullSearch = true;
        fixture->database.SetSearchSettings(search);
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
        SearchSettings search = fixture->database.CurrentSearchSettings();
        search.fullSearch = true;
        search.candidatesPerBatch = 1;
        const auto reportWith = [&](std::int32_t threads, int* paints) {
            search.threads = threads;
            fixture->database.SetSearchSettings(search);
            CModalScript script;
            auto dialog = IdentificationOn("101_3.tif");
            // Paints while the database compares: its count of candidates is in the status bar.
            struct CPaintCounter : QObject {
                explicit CPaintCounter(const IWorkProgress& status) : progress(status) {}
                const IWorkProgress& progress;
                int count = 0;
                bool eventFilter(QObject*, QEvent* event) override
                {
                    count += event->type() == QEvent::Paint &&
                             progress.StatusText().startsWith(LangText(kInProgress) + QLatin1Char(' '));
                    return false;
                }
            } counter(Services().progress);
            dialog->ImagePanel().installEventFilter(&counter);
            dialog->ImagePanel().update();
            Click(*dialog, "searchButton");
            if (paints)
                *paints = counter.count;
            return Control<QPlainTextEdit>(*dialog, "reportEdit")->toPlainText();
        };
        int paints = 0;
        Services().progress.ClearTexts();
        const QString parallel = reportWith(2, &paints);
        // The window was painted while the database compared, and the status bar counted.
        QVERIFY(paints > 0);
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
