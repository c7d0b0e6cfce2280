#include "views/ViewEvent.h"

#include "app/AppContext.h"
#include "db/EventRecords.h"
#include "db/FingerprintDatabase.h"
#include "views/ColumnWidthBinding.h"
#include "views/DataGrid.h"
#include "views/RecordSource.h"

#include <QVBoxLayout>

namespace {

// The events' PERID is for filtering only; the operator sees the person's names.
constexpr int kEventPeridColumn = 0;

} // namespace

CViewEvent::CViewEvent(CAppContext& app, QWidget* parent)
    : QWidget(parent), m_app(app), m_events(new CRecordSource(this)), m_grid(new CDataGrid(this))
{
    m_grid->setObjectName(QStringLiteral("eventsGrid"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    KeepColumnWidths(*m_grid, m_app.eventColumns.widths);
    Initialise();
}

bool CViewEvent::Initialise()
{
    if (!m_app.database.IsDatabaseOpen() ||
        !m_events->Open(m_app.database.Connection(), m_app.database.Engine(), QString::fromLatin1(kSelectEvents)))
        return false;
    m_grid->SetSource(m_events);
    m_grid->RemoveColumn(kEventPeridColumn);
    ApplyColumnWidths(*m_grid, m_app.eventColumns.widths);
    m_initialized = true;
    return true;
}

void CViewEvent::UpdateView()
{
    // A view opened before its database was takes the events once the database is there.
    if (!m_initialized) {
        Initialise();
        return;
    }
    m_events->Requery();
    ApplyColumnWidths(*m_grid, m_app.eventColumns.widths);
}
