#include "views/FingerprintView.h"

#include "app/AppContext.h"
#include "app/LangText.h"
#include "app/TextIds.h"
#include "db/FingerprintDatabase.h"
#include "views/ColumnWidthBinding.h"
#include "views/DataGrid.h"
#include "views/RecordSource.h"

#include <QHBoxLayout>
#include <QSqlRecord>

namespace {

// Ordered by the key so that both engines list in the order of adding, a new person last.
constexpr const char* kSelectPersons = "select * from Persons order by PERID";
// One person's fingerprints through the PERID index, never a filter over every fingerprint.
constexpr const char* kSelectPersonFingerprints = "select * from Fingerprints where PERID = ? order by FPID";
constexpr const char* kPeridField = "PERID";
// The fingerprints' owner is the current person already.
constexpr int kFingerprintPeridColumn = 1;

} // namespace

CFingerprintView::CFingerprintView(CAppContext& app, QWidget* parent)
    : QWidget(parent), m_app(app), m_persons(new CRecordSource(this)), m_fingerprints(new CRecordSource(this)),
      m_personsGrid(new CDataGrid(this)), m_fingerprintsGrid(new CDataGrid(this))
{
    m_personsGrid->setObjectName(QStringLiteral("personsGrid"));
    m_fingerprintsGrid->setObjectName(QStringLiteral("fingerprintsGrid"));
    m_personsGrid->SetCaption(LangText(TextId::kPersons));
    m_fingerprintsGrid->SetCaption(LangText(TextId::kPersonFingerprints));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_personsGrid, 1);
    layout->addWidget(m_fingerprintsGrid, 1);
    KeepColumnWidths(*m_personsGrid, m_app.managerColumns.personWidths);
    KeepColumnWidths(*m_fingerprintsGrid, m_app.managerColumns.fingerprintWidths);
    connect(m_personsGrid, &CDataGrid::currentRowChanged, this, [this] {
        if (m_initialized && m_followPerson)
            FilterFingerprints();
    });
    Initialise();
}

bool CFingerprintView::Initialise()
{
    if (!m_app.database.IsDatabaseOpen())
        return false;
    const QSqlDatabase connection = m_app.database.Connection();
    const SqlEngine engine = m_app.database.Engine();
    if (!m_persons->Open(connection, engine, QString::fromLatin1(kSelectPersons)) ||
        !m_fingerprints->Open(connection, engine, QString::fromLatin1(kSelectPersonFingerprints), {CurrentPerson()}))
        return false;
    m_personsGrid->SetSource(m_persons);
    m_fingerprintsGrid->SetSource(m_fingerprints);
    m_fingerprintsGrid->RemoveColumn(kFingerprintPeridColumn);
    m_initialized = true;
    FilterFingerprints();
    return true;
}

int CFingerprintView::CurrentPerson() const
{
    const int row = m_personsGrid->CurrentRow();
    if (row < 0)
        return -1;
    // A null PERID counts as 0, which no person has.
    return m_persons->record(row).value(QString::fromLatin1(kPeridField)).toInt();
}

void CFingerprintView::FilterFingerprints()
{
    m_fingerprints->Reopen({CurrentPerson()});
    m_fingerprintsGrid->SetCurrentRow(0);
    ApplyColumnWidths();
}

void CFingerprintView::ApplyColumnWidths()
{
    ::ApplyColumnWidths(*m_personsGrid, m_app.managerColumns.personWidths);
    ::ApplyColumnWidths(*m_fingerprintsGrid, m_app.managerColumns.fingerprintWidths);
}

void CFingerprintView::UpdateView()
{
    if (!m_initialized) {
        Initialise();
        return;
    }
    // The persons grid returns to the same row by itself; the fingerprints follow once.
    m_followPerson = false;
    m_persons->Requery();
    m_followPerson = true;
    FilterFingerprints();
}
