// The person chooser as the operator uses it: keys typed into the real combo box, with the
// completion of the first person whose text begins with what was typed.

#include "ViewFixture.h"
#include "app/LangText.h"
#include "app/PersonCombo.h"

#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// One step of a typing session: keys typed (or Backspace), then what the operator sees.
struct Step {
    QString keys; // empty: one Backspace
    QString text;
    QString selected; // the selected part of the edit field
    int index;        // the selected item, -1 for none
    bool overType = false; // the whole text is selected first, so the keys replace it
};

struct Session {
    const char* name;
    bool autoCompletion;
    int chosenFirst; // an item chosen from the list before typing, -1 for none
    std::vector<Step> steps;
};

const QStringList kItems = {QStringLiteral("Smith John"), QStringLiteral("Smithers Anna"),
                            QStringLiteral("Brown Ann")};

const std::vector<Session>& Sessions()
{
    static const std::vector<Session> sessions = {
        {"completes and moves on to the longer name", true, -1,
         {{"smi", "Smith John", "th John", 0},
          {"t", "Smith John", "h John", 0},
          {"h", "Smith John", " John", 0},
          {"e", "Smithers Anna", "rs Anna", 1}}},
        {"backspace removes the tail and does not complete", true, -1,
         {{"smi", "Smith John", "th John", 0}, {"", "Smi", "", -1}, {"", "Sm", "", -1}, {"i", "Smith John", "th John", 0}}},
        // The selection follows the text: a text that is no person's text names nobody, so
        // OK cannot store or verify the person the operator erased.
        {"emptied field names nobody", true, -1, {{"bro", "Brown Ann", "wn Ann", 2}, {"", "", "", -1, true}}},
        {"over-typed field names nobody", true, -1, {{"bro", "Brown Ann", "wn Ann", 2}, {"s", "s", "", -1, true}}},
        {"text nobody has stays typed", true, -1,
         {{"smx", "Smx", "", -1}, {"y", "Smxy", "", -1}}},
        {"no person begins with the first key", true, -1, {{"q", "q", "", -1}}},
        {"case of the typed text is the person's", true, -1, {{"BROWN", "Brown Ann", " Ann", 2}}},
        {"off: typing after a choice drops the person", false, 0, {{"x", "Smith Johnx", "", -1}}},
        {"off: no completion", false, -1, {{"smi", "smi", "", -1}}},
    };
    return sessions;
}

void Fill(CPersonCombo& combo)
{
    for (int i = 0; i < kItems.size(); ++i) {
        QString surname;
        QString name;
        SplitPersonText(kItems[i], surname, name);
        QCOMPARE(combo.AddPerson(100 + i, surname, name), 0);
    }
}

} // namespace

class PersonComboTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitLangText(QString()); }
    void init() { CPersonCombo::ResetSharedState(); }

    void typing_data()
    {
        QTest::addColumn<int>("session");
        for (std::size_t i = 0; i < Sessions().size(); ++i)
            QTest::newRow(Sessions()[i].name) << static_cast<int>(i);
    }

    void typing()
    {
        QFETCH(int, session);
        const Session& s = Sessions()[static_cast<std::size_t>(session)];
        CPersonCombo combo;
        Fill(combo);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.currentText(), QString());
        combo.SetAutoCompletion(s.autoCompletion);
        combo.show();
        QVERIFY(QTest::qWaitForWindowActive(&combo));
        combo.setFocus();
        if (s.chosenFirst >= 0)
            combo.setCurrentIndex(s.chosenFirst);
        QLineEdit* edit = combo.lineEdit();
        for (const Step& step : s.steps) {
            if (step.overType)
                edit->selectAll();
            if (step.keys.isEmpty())
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, step.keys);
            const QString after = QStringLiteral(" after '%1'").arg(step.keys);
            QVERIFY2(edit->text() == step.text, qPrintable(edit->text() + after));
            QVERIFY2(edit->selectedText() == step.selected, qPrintable(edit->selectedText() + after));
            QCOMPARE(combo.currentIndex(), step.index);
            QCOMPARE(combo.SelectedPerson(), step.index < 0 ? -1 : 100 + step.index);
        }
    }

    // The completion lengths are shared: a deletion in one chooser is known to the next.
    void choosersShareTheCompletionState()
    {
        CPersonCombo first;
        CPersonCombo second;
        Fill(first);
        Fill(second);
        first.show();
        QVERIFY(QTest::qWaitForWindowActive(&first));
        QTest::keyClicks(first.lineEdit(), QStringLiteral("smi"));
        QTest::keyClick(first.lineEdit(), Qt::Key_Backspace);
        QCOMPARE(first.lineEdit()->text(), QStringLiteral("Smi"));
        // Typing "s" into the other chooser is no growth beyond the shared lengths.
        QTest::keyClicks(second.lineEdit(), QStringLiteral("s"));
        QCOMPARE(second.lineEdit()->text(), QStringLiteral("s"));
        QCOMPARE(second.currentIndex(), -1);
    }

    void findPersonByText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("selected");
        QTest::newRow("prefix") << "smithe" << 1 << "Smithers Anna" << "rs Anna";
        QTest::newRow("whole text") << "Brown Ann" << 2 << "Brown Ann" << "";
        QTest::newRow("empty fits the first") << "" << 0 << "Smith John" << "Smith John";
        QTest::newRow("longer than any") << "Smith Johnny" << -1 << "Smith Johnny" << "";
        QTest::newRow("nobody") << "Zed" << -1 << "Zed" << "";
    }

    void findPersonByText()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QString, full);
        QFETCH(QString, selected);
        CPersonCombo combo;
        Fill(combo);
        QCOMPARE(combo.FindPersonByText(text), index);
        QCOMPARE(text, full);
        QCOMPARE(combo.currentIndex(), index);
        if (index >= 0) {
            QCOMPARE(combo.lineEdit()->text(), full);
            QCOMPARE(combo.lineEdit()->selectedText(), selected);
        }
    }

    void findPersonById()
    {
        CPersonCombo combo;
        Fill(combo);
        QCOMPARE(combo.FindPersonById(101), 1);
        QCOMPARE(combo.FindPersonById(7), -1);
        QCOMPARE(combo.itemData(2).toInt(), 102);
    }

    void splitPersonText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("name");
        QTest::newRow("two words") << "Smith John" << 2 << "Smith" << "John";
        QTest::newRow("three words") << "Smith John Paul" << 2 << "Smith" << "JohnPaul";
        QTest::newRow("one word") << "Smith" << 1 << "Smith" << "";
        QTest::newRow("empty") << "" << 1 << "" << "";
        QTest::newRow("trailing space") << "Smith " << 2 << "Smith" << "";
        QTest::newRow("leading space") << " John" << 2 << "" << "John";
        QTest::newRow("many spaces") << "Smith   John  " << 2 << "Smith" << "John";
    }

    void splitPersonText()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QString, surname);
        QFETCH(QString, name);
        QString outSurname = QStringLiteral("old");
        QString outName = QStringLiteral("old");
        QCOMPARE(SplitPersonText(text, outSurname, outName), result);
        QCOMPARE(outSurname, surname);
        QCOMPARE(outName, name);
    }

    void fillPersonsListsTheDatabaseInOrder()
    {
        CViewFixture fixture;
        QVERIFY(fixture.IsOpen());
        const auto smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        const auto brown = fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"));
        CPersonCombo combo;
        combo.setEditText(QStringLiteral("left over"));
        QCOMPARE(combo.FillPersons(fixture.database), 0);
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(0), QStringLiteral("Smith John"));
        QCOMPARE(combo.itemData(1).toInt(), brown);
        QCOMPARE(combo.FindPersonById(smith), 0);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.currentText(), QString());

        // Filling again replaces the list.
        QCOMPARE(combo.FillPersons(fixture.database), 0);
        QCOMPARE(combo.count(), 2);

        fixture.database.CloseDatabase();
        QVERIFY(combo.FillPersons(fixture.database) < 0);
        QCOMPARE(combo.count(), 0);
    }
};

QTEST_MAIN(PersonComboTest)
#include "PersonComboTest.moc"
