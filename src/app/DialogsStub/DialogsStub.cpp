// Stand-ins for the dialogs until their own files are merged.
#include "db/DatabaseLocationDlg.h"
#include "db/PasswordDlg.h"
#include "views/PropertiesDlg.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

CPropertiesDlg::CPropertiesDlg(const AppSettings& settings, CServices, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    (new QVBoxLayout(this))->addWidget(buttons);
}

void RunDatabaseLocation(QWidget*, CAppContext&) {}

bool AskModificationPassword(QWidget*, const CServices&) { return true; }
void ChangeModificationPassword(QWidget*, const CServices&) {}
