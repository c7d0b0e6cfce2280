/*
 * Edits the name, surname and description of one person as plain text. The edits themselves hold
 * the data: SetTexts writes into them and the getters read them directly, with no copy taken at
 * OK. The opener therefore has to read the texts while the dialog object still exists.
 */
#include "views/PersonsDataDlg.h"

#include "app/TextIds.h"
#include "app/TextLimits.h"
#include "db/DatabaseRecords.h"

#include <QLineEdit>

namespace {

using namespace TextId;

constexpr ControlEntry kControls[] = {
    {ControlKind::Label, "nameLabel", kName, {7, 9, 52, 8}, "nameEdit"},
    {ControlKind::Edit, "nameEdit", 0, {62, 7, 180, 12}},
    {ControlKind::Label, "surnameLabel", kSurname, {7, 25, 52, 8}, "surnameEdit"},
    {ControlKind::Edit, "surnameEdit", 0, {62, 23, 180, 12}},
    {ControlKind::Label, "descriptionLabel", kDescription5025, {7, 41, 52, 8}, "descriptionEdit"},
    {ControlKind::Edit, "descriptionEdit", 0, {62, 39, 180, 12}},
    {ControlKind::DefaultButton, "okButton", kOK, {132, 60, 50, 14}},
    {ControlKind::Button, "cancelButton", kCancel, {192, 60, 50, 14}},
};

// Leaves a margin of 7 units: 62 + 180 + 7 = 249 across and 60 + 14 + 7 = 81 down.
constexpr DialogLayout kLayout = {kPersonsData, {249, 81}, kControls};

// Name and surname share one width; the same table is applied at the start and checked at OK.
constexpr TextLimit kLimits[] = {
    {"nameEdit", kPersonNameWidth},
    {"surnameEdit", kPersonNameWidth},
    {"descriptionEdit", kPersonDescWidth},
};

} // namespace

CPersonsDataDlg::CPersonsDataDlg(CServices services, QWidget* parent) : QDialog(parent), m_services(services)
{
    m_controls = BuildDialog(*this, kLayout);
    ApplyTextLimits(m_controls, kLimits);
}

// Replaces all three texts, so an empty argument clears its edit.
void CPersonsDataDlg::SetTexts(const QString& name, const QString& surname, const QString& description)
{
    m_controls.Get<QLineEdit>("nameEdit")->setText(name);
    m_controls.Get<QLineEdit>("surnameEdit")->setText(surname);
    m_controls.Get<QLineEdit>("descriptionEdit")->setText(description);
}

// Gives what the edit holds at the moment of the call, whether or not OK was pressed.
QString CPersonsDataDlg::Text(const char* objectName) const { return m_controls.Get<QLineEdit>(objectName)->text(); }
QString CPersonsDataDlg::Name() const { return Text("nameEdit"); }
QString CPersonsDataDlg::Surname() const { return Text("surnameEdit"); }
QString CPersonsDataDlg::Description() const { return Text("descriptionEdit"); }

void CPersonsDataDlg::accept()
{
    if (CheckTextLimits(m_controls, kLimits, m_services.prompter, this))
        QDialog::accept();
}
