/*
 * Lets the operator choose a person from a list or by typing a name, and keeps the PERID of the
 * choice. The list is read from the database when the window is first shown, not in the
 * constructor, so a failure can be reported over a visible window. OK takes the selected person,
 * or else searches for the typed text.
 */
#include "views/PersonPickerDlg.h"

#include "app/LangText.h"
#include "app/PersonCombo.h"
#include "app/Prompter.h"
#include "app/TextIds.h"

#include <QLineEdit>

namespace {

using namespace TextId;

constexpr ControlEntry kControls[] = {
    {ControlKind::PersonChooser, "personCombo", 0, {7, 7, 160, 12}},
    {ControlKind::DefaultButton, "okButton", kOK, {57, 26, 50, 14}},
    {ControlKind::Button, "cancelButton", kCancel, {117, 26, 50, 14}},
};

// Caption 0 goes with the window hint above, which leaves out the title bar.
constexpr DialogLayout kLayout = {0, {174, 47}, kControls};

} // namespace

CPersonPickerDlg::CPersonPickerDlg(CFingerprintDatabase& database, CServices services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), m_database(database), m_services(services)
{
    m_controls = BuildDialog(*this, kLayout);
    // The window has no caption; a screen reader still names it after the command.
    setAccessibleName(PlainControlText(LangText(kGoTo)));
    Chooser().setAccessibleName(PlainControlText(LangText(kGoTo)));
}

CPersonCombo& CPersonPickerDlg::Chooser() const { return *m_controls.Get<CPersonCombo>("personCombo"); }

void CPersonPickerDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_filled)
        return;
    // Set before the list is read, so showing the window again neither reads it twice nor retries
    // a failed read.
    m_filled = true;
    if (Chooser().FillPersons(m_database) < 0)
        m_services.prompter.ShowMessage(this, LangText(kError), LangText(kCanNotInitializePersonList),
                                        IPrompter::Icon::Error);
}

void CPersonPickerDlg::accept()
{
    CPersonCombo& chooser = Chooser();
    if (chooser.SelectedPerson() < 0) {
        QString text = chooser.currentText();
        if (chooser.FindPersonByText(text) < 0) {
            m_services.prompter.ShowMessage(this, QString(), LangText(kSelectOrEnterValidPerson));
            return;
        }
    }
    // Read from the chooser in both cases, so a successful text search must have selected the
    // person it found.
    m_perid = chooser.SelectedPerson();
    QDialog::accept();
}
