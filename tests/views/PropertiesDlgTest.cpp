// The Properties dialog: what each control shows of the settings, what OK stores back, the
// numbers it refuses, and that Cancel or a refused OK changes nothing.

#include "FindControl.h"
#include "ScriptedServices.h"
#include "app/DialogUnits.h"
#include "app/LangText.h"
#include "app/TextIds.h"
#include "views/PropertiesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace {

// Ties a flag to its check box, so that tests can go through all flags in a loop. A new flag is
// covered only once it has a row in the table below.
struct FlagControl {
    // A pointer to member, read and written as settings.*flag.field, so one row works for any
    // AppSettings object.
    bool AppSettings::*field;
    // The object name under which the check box is looked up in the dialog, not its visible text.
    const char* checkBox;
};

// Every flag of the form with its check box.
constexpr FlagControl kFlags[] = {
    {&AppSettings::checkNameWhileWriting, "checkNameCheck"},
    {&AppSettings::autoRefresh, "autoRefreshCheck"},
    {&AppSettings::directAddOnly, "directAddCheck"},
    {&AppSettings::returnAfterAdd, "returnAfterAddCheck"},
    {&AppSettings::qualityControlEnrollment, "qualityControlCheck"},
    {&AppSettings::addUnidentified, "addUnidentifiedCheck"},
    {&AppSettings::automaticIdentification, "automaticIdentificationCheck"},
    {&AppSettings::fullSearch, "fullSearchCheck"},
    {&AppSettings::automaticFreezing, "automaticFreezingCheck"},
    {&AppSettings::qualityControlFreezing, "qualityControlFreezingCheck"},
    {&AppSettings::showFeatures, "showFeaturesCheck"},
};

void ClickOk(const QWidget& dialog)
{
    Click(dialog, "okButton");
}

// The value OK stored for a number edit.
double StoredNumber(const AppSettings& s, const QString& edit)
{
    // The result is a double so that whole degrees, thresholds and float ratios fit one test
    // column. Whole numbers up to 360 are exact in both types, so comparing them is reliable.
    if (edit == QLatin1String("rotationEdit"))
        return s.allowedRotation;
    if (edit == QLatin1String("freezingEdit"))
        return s.freezingThreshold;
    if (edit == QLatin1String("lineRatioEdit"))
        return s.lineRatio;
    if (edit == QLatin1String("compaqRatioEdit"))
        return s.compaqRatio;
    if (edit == QLatin1String("uareuRatioEdit"))
        return s.uareuRatio;
    // Any other name ends up here, so a misspelt edit name would silently read the file ratio.
    return s.fileRatio;
}

// Settings with every field away from its default, the ratios with fractions.
AppSettings UnusualSettings()
{
    // Begins with the defaults and flips each flag against its own default, so the result stays
    // unusual even if a default changes.
    AppSettings s;
    for (const FlagControl& flag : kFlags)
        s.*flag.field = !(s.*flag.field);
    s.allowedRotation = 45;
    // OK must bring back every field, not just those the dialog shows, as the tests compare whole
    // settings. A new field needs an unusual value here to be covered.
    s.spareValue = 7;
    s.freezingThreshold = 200;
    s.addFingerprintsMode = 2;
    s.pictureShown = true;
    s.mainWindowMaximized = false;
    s.mainWindowRect = {10, 20, 810, 620};
    // Three ratios have a fraction that the form cannot show: 1.5 becomes 1, 199.9 becomes 199 and
    // 0.4 becomes 0. The fourth is whole and must come through unchanged.
    s.lineRatio = 1.5f;
    s.compaqRatio = 199.9f;
    s.uareuRatio = 0.4f;
    s.fileRatio = 37.0f;
    s.scannerType = kScannerUareU;
    s.lptPortAddress = kLptPort3BC;
    // The slider values touch both ends, 0 and the matching slider's 5, and the two rate indices
    // are the first and last entry of their lists.
    s.enrollmentSlider = 0;
    s.matchingSlider = 5;
    s.qualityControlSlider = 2;
    s.qualityControlFalseAcceptance = 0;
    s.matchingFalseAcceptance = 3;
    return s;
}

} // namespace

// Lets whole settings be a column of a test table, which addColumn and QFETCH need. It has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(AppSettings)

class PropertiesDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitLangText(QString()); }
    void showsTheFormWithItsTexts();
    void everyFlagHasItsOwnCheckBox();
    // Qt Test pairs the two by name: it runs the function ending in _data first, then the test
    // once for each row. Renaming one without the other breaks the link.
    void numberEdits_data();
    void numberEdits();
    void okWithoutChangesKeepsEverythingButFractions_data();
    void okWithoutChangesKeepsEverythingButFractions();
    void portListMapsTheThreeAddresses_data();
    void portListMapsTheThreeAddresses();
    void cancelAndRefusedOkChangeNothing();
    void controlsStayInsideTheFormWithoutOverlapping();
};

void PropertiesDlgTest::showsTheFormWithItsTexts()
{
    CScriptedServices services;
    const AppSettings settings = UnusualSettings();
    CPropertiesDlg dialog(settings, services.Services());

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Properties"));
    // The form is measured in dialog units, which depend on the font, so the expected size is
    // worked out with the dialog's own font instead of fixed pixels.
    QCOMPARE(dialog.size(), CDialogUnits(dialog.font()).ToPixels(QSize(432, 301)));
    QCOMPARE(Control<QCheckBox>(dialog, "fullSearchCheck")->text(), QStringLiteral("FULL Search (search for dublicates)"));
    QCOMPARE(Control<QLabel>(dialog, "matchingSpeedLabel")->text(), QStringLiteral("Speed"));
    QCOMPARE(Control<QLabel>(dialog, "qualityControlQualityLabel")->text(), QStringLiteral("Quality"));

    // The matching slider has six positions and the other two have four. The wrong maximum would
    // cut a stored value, such as matching 5, down to 3.
    const struct {
        const char* name;
        int maximum;
        int value;
    } sliders[] = {{"enrollmentSlider", 3, settings.enrollmentSlider},
                   {"qualityControlSlider", 3, settings.qualityControlSlider},
                   {"matchingSlider", 5, settings.matchingSlider}};
    for (const auto& slider : sliders) {
        auto* control = Control<QSlider>(dialog, slider.name);
        QCOMPARE(control->minimum(), 0);
        QCOMPARE(control->maximum(), slider.maximum);
        QCOMPARE(control->value(), slider.value);
        QVERIFY(control->tickPosition() != QSlider::NoTicks);
        QCOMPARE(control->tickInterval(), 1);
        QVERIFY(!control->accessibleName().isEmpty());
    }

    // The settings store a position in this list, not a rate, so the order of the entries matters:
    // index 0 is 0.1% and index 3 is 0.0001%.
    const QStringList rates = {"0.1%", "0.01%", "0.001%", "0.0001%"};
    for (const auto& [name, index] : {std::pair{"qualityControlFarList", settings.qualityControlFalseAcceptance},
                                      std::pair{"matchingFarList", settings.matchingFalseAcceptance}}) {
        auto* list = Control<QComboBox>(dialog, name);
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->itemText(i);
        QCOMPARE(entries, rates);
        QCOMPARE(list->currentIndex(), index);
    }

    QCOMPARE(Control<QLineEdit>(dialog, "rotationEdit")->text(), QStringLiteral("45"));
    QCOMPARE(Control<QLineEdit>(dialog, "freezingEdit")->text(), QStringLiteral("200"));
    // Ratios are cut, not rounded.
    QCOMPARE(Control<QLineEdit>(dialog, "lineRatioEdit")->text(), QStringLiteral("1"));
    // Rounding would give 200 here, and 2 for the line ratio of 1.5 above.
    QCOMPARE(Control<QLineEdit>(dialog, "compaqRatioEdit")->text(), QStringLiteral("199"));
    QCOMPARE(Control<QLineEdit>(dialog, "uareuRatioEdit")->text(), QStringLiteral("0"));
    QCOMPARE(Control<QLineEdit>(dialog, "fileRatioEdit")->text(), QStringLiteral("37"));
    // Both buttons are checked, so that a scanner type marking neither or both of them would be
    // noticed.
    QVERIFY(!Control<QRadioButton>(dialog, "compaqRadio")->isChecked());
    QVERIFY(Control<QRadioButton>(dialog, "uareuRadio")->isChecked());
    QCOMPARE(Control<QComboBox>(dialog, "lptList")->currentText(), QStringLiteral("LPT port address 3BC"));

    // A screen reader can name every control the operator can reach.
    for (const QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->focusPolicy() != Qt::NoFocus)
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
}

void PropertiesDlgTest::everyFlagHasItsOwnCheckBox()
{
    for (const FlagControl& flag : kFlags) {
        CScriptedServices services;
        AppSettings settings;
        // Only this flag differs from the defaults. All boxes are then compared, so a box tied to
        // another flag's field fails in that flag's round.
        settings.*flag.field = !(settings.*flag.field);
        CPropertiesDlg dialog(settings, services.Services());
        for (const FlagControl& other : kFlags)
            QVERIFY2(Control<QCheckBox>(dialog, other.checkBox)->isChecked() == settings.*other.field, other.checkBox);

        // Toggling the box back stores the default of that one flag and nothing else.
        Control<QCheckBox>(dialog, flag.checkBox)->click();
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The click undid the one change, so the stored settings must equal the defaults as a
        // whole. That holds because OK leaves default ratios unchanged, which the "defaults" row
        // further down checks.
        QVERIFY2(dialog.Settings() == AppSettings(), flag.checkBox);
    }
}

void PropertiesDlgTest::numberEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("stored"); // -1: refused
    QTest::addColumn<QString>("message");

    // Each number has 0 as its lower limit, so the messages differ only in the upper one: 255 for
    // freezing, 360 for rotation and 200 for the ratios.
    const auto range = [](int high) { return QStringLiteral("Please enter an integer between 0 and %1.").arg(high); };
    QTest::newRow("freezing 21 above the label's range") << "freezingEdit" << "21" << 21.0 << QString();
    QTest::newRow("freezing 255") << "freezingEdit" << "255" << 255.0 << QString();
    QTest::newRow("freezing 256") << "freezingEdit" << "256" << -1.0 << range(255);
    QTest::newRow("rotation 0") << "rotationEdit" << "0" << 0.0 << QString();
    QTest::newRow("rotation 360") << "rotationEdit" << "360" << 360.0 << QString();
    QTest::newRow("rotation 361") << "rotationEdit" << "361" << -1.0 << range(360);
    // An empty edit is refused and not read as 0, although 0 is a valid rotation.
    QTest::newRow("rotation empty") << "rotationEdit" << "" << -1.0 << range(360);
    // The four ratios share one limit, tested on it and one above. addRow puts the edit's name
    // into the row name, so a failure tells which edit it was.
    for (const char* edit : {"lineRatioEdit", "compaqRatioEdit", "uareuRatioEdit", "fileRatioEdit"}) {
        QTest::addRow("%s 200", edit) << edit << "200" << 200.0 << QString();
        QTest::addRow("%s 201", edit) << edit << "201" << -1.0 << range(200);
    }
    // The setting can hold a fraction, but the edit takes whole numbers only, so 1.5 is refused
    // here and not cut to 1.
    QTest::newRow("ratio with a fraction") << "compaqRatioEdit" << "1.5" << -1.0 << range(200);
    QTest::newRow("negative ratio") << "fileRatioEdit" << "-1" << -1.0 << range(200);
    QTest::newRow("ratio with a letter") << "uareuRatioEdit" << "12a" << -1.0 << range(200);
    // Spaces around the digits are ignored, while a letter among them, as in the row before, is
    // refused.
    QTest::newRow("spaces around a number") << "lineRatioEdit" << " 12 " << 12.0 << QString();
}

void PropertiesDlgTest::numberEdits()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(double, stored);
    QFETCH(QString, message);
    CScriptedServices services;
    const AppSettings settings;
    CPropertiesDlg dialog(settings, services.Services());
    dialog.show();
    // Only an active window can hold the focus, which the refused rows check at the end.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* control = Control<QLineEdit>(dialog, qPrintable(edit));
    // setText is not held back by a validator as typed keys are, so even "12a" gets into the edit
    // and the check made by OK has to catch it.
    control->setText(text);

    ClickOk(dialog);

    // Accepted values are 0 or more, so the sign alone tells an accepted row from a refused one.
    if (stored >= 0) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY2(services.prompter.Calls().isEmpty(), qPrintable(services.prompter.Transcript()));
        QCOMPARE(StoredNumber(dialog.Settings(), edit), stored);
        return;
    }
    QVERIFY(dialog.isVisible());
    QVERIFY2(services.prompter.ShowedOnlyMessage(QStringLiteral("Properties"), message),
             qPrintable(services.prompter.Transcript()));
    // The focus goes to the edit that was refused, so the operator can correct it at once.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control));
    QVERIFY(dialog.Settings() == settings);
}

void PropertiesDlgTest::okWithoutChangesKeepsEverythingButFractions_data()
{
    QTest::addColumn<AppSettings>("settings");
    QTest::addColumn<AppSettings>("expected");

    QTest::newRow("defaults") << AppSettings() << AppSettings();
    AppSettings unusual = UnusualSettings();
    // OK reads the ratios back from edits that showed only their whole part, so a ratio loses its
    // fraction even when nobody touched it. The other fields must come back exactly, and the file
    // ratio of 37 is whole already.
    AppSettings whole = unusual;
    whole.lineRatio = 1.0f;
    whole.compaqRatio = 199.0f;
    whole.uareuRatio = 0.0f;
    QTest::newRow("every field changed, fractional ratios") << unusual << whole;
}

void PropertiesDlgTest::okWithoutChangesKeepsEverythingButFractions()
{
    QFETCH(AppSettings, settings);
    QFETCH(AppSettings, expected);
    CScriptedServices services;
    CPropertiesDlg dialog(settings, services.Services());

    ClickOk(dialog);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.Settings() == expected);
}

void PropertiesDlgTest::portListMapsTheThreeAddresses_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("stored");

    // The row names are hexadecimal and the values decimal: 0x278 is 632, 0x378 is 888 and 0x3BC
    // is 956. The middle column is the position in the list.
    QTest::newRow("278") << 632 << 0 << 632;
    QTest::newRow("378") << 888 << 1 << 888;
    QTest::newRow("3BC") << 956 << 2 << 956;
    // An address outside the list selects nothing, which the combo box reports as -1. OK then
    // stores the first address: 0x2F8, which is 760, turns into 632 and is not kept. Zero goes the
    // same way.
    QTest::newRow("unknown address") << 0x2F8 << -1 << 632;
    QTest::newRow("zero") << 0 << -1 << 632;
}

void PropertiesDlgTest::portListMapsTheThreeAddresses()
{
    QFETCH(int, address);
    QFETCH(int, selected);
    QFETCH(int, stored);
    CScriptedServices services;
    AppSettings settings;
    settings.lptPortAddress = address;
    CPropertiesDlg dialog(settings, services.Services());
    auto* ports = Control<QComboBox>(dialog, "lptList");
    QCOMPARE(ports->count(), 3);
    QCOMPARE(ports->currentIndex(), selected);

    ClickOk(dialog);

    QCOMPARE(dialog.Settings().lptPortAddress, stored);
}

void PropertiesDlgTest::cancelAndRefusedOkChangeNothing()
{
    CScriptedServices services;
    const AppSettings settings = UnusualSettings();
    CPropertiesDlg dialog(settings, services.Services());
    // The dialog has to be shown, since isVisible below is what tells a refused OK from one that
    // closed it.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Valid changes first in the form, then a refused number: the OK must not copy the former.
    Control<QCheckBox>(dialog, "checkNameCheck")->click();
    // These values all differ from the unusual settings: another scanner, matching 0 for 5, the
    // first port for the third, rotation 90 for 45. Any of them copied too early would show in the
    // comparison.
    Control<QRadioButton>(dialog, "compaqRadio")->click();
    Control<QSlider>(dialog, "matchingSlider")->setValue(0);
    Control<QComboBox>(dialog, "lptList")->setCurrentIndex(0);
    Control<QLineEdit>(dialog, "rotationEdit")->setText(QStringLiteral("90"));
    // 300 is over the ratio limit of 200, and this one number makes OK refuse the whole form.
    Control<QLineEdit>(dialog, "fileRatioEdit")->setText(QStringLiteral("300"));

    ClickOk(dialog);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.Settings() == settings);

    // Cancel is pressed on the form that still holds the changes, so it must drop the valid ones
    // as well as the refused number.
    Control<QPushButton>(dialog, "cancelButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.Settings() == settings);
}

void PropertiesDlgTest::controlsStayInsideTheFormWithoutOverlapping()
{
    CScriptedServices services;
    CPropertiesDlg dialog(AppSettings(), services.Services());
    QList<QWidget*> controls;
    // Direct children only, which leaves out inner parts such as the line edit within a combo box.
    // Group boxes are siblings of the controls they frame, not parents, so all positions are
    // relative to the dialog and can be compared directly.
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->objectName().isEmpty())
            controls << child;
    // Without this, a dialog whose controls had lost their names would pass, as the loops below
    // would have nothing to check.
    QVERIFY(controls.size() > 40);
    for (QWidget* control : controls) {
        QVERIFY2(dialog.rect().contains(control->geometry()), qPrintable(control->objectName()));
        // A group box only has to fit the form. As the outer control it would fail against the
        // controls it frames, because those overlap it by design.
        if (qobject_cast<QGroupBox*>(control) != nullptr)
            continue;
        // Every control lies in one group or none, and touches no other control.
        for (QWidget* other : controls) {
            if (other == control)
                continue;
            const bool group = qobject_cast<QGroupBox*>(other) != nullptr;
            // A control may lie wholly inside a group or wholly outside it; the test fails only
            // when a frame cuts through it. Edges that meet without sharing a pixel do not count
            // as crossing.
            if (group && control->geometry().intersects(other->geometry()))
                QVERIFY2(other->geometry().contains(control->geometry()),
                         qPrintable(control->objectName() + QLatin1String(" crosses ") + other->objectName()));
            if (!group)
                QVERIFY2(!control->geometry().intersects(other->geometry()),
                         qPrintable(control->objectName() + QLatin1String(" overlaps ") + other->objectName()));
        }
    }
}

QTEST_MAIN(PropertiesDlgTest)
#include "PropertiesDlgTest.moc"
