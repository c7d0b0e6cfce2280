#include "views/ViewEvent.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/DialogUnits.h"
#include "app/LangText.h"
#include "app/PersonCombo.h"
#include "app/TextIds.h"
#include "db/EventRecords.h"
#include "db/FingerprintDatabase.h"
#include "views/AuditPanel.h"
#include "views/ColumnWidthBinding.h"
#include "views/DataGrid.h"
#include "views/EventReport.h"
#include "views/RecordSource.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolButton>

#include <functional>

namespace {

// The events' PERID is for filtering only; the operator sees the person's names.
constexpr int kEventPeridColumn = 0;
// Fields of the events query the report prints, by name: the grid drops the PERID column from
// the rows it reads.
constexpr const char* kDateField = "DATE";
constexpr const char* kNameField = "NAME";
constexpr const char* kSurnameField = "SURNAME";
constexpr const char* kSimilarityField = "SIMILARITY";

// The form in dialog units: the filters and the audit record's choices above, the grid from
// kGridTop down to the bottom over the whole width (the upper half of it while the audit record
// shows below), and a form no smaller than kLeastForm, which holds every control.
constexpr int kGridTop = 90;
constexpr QSize kLeastForm(510, 150);

// Places are in dialog units. The object names are the keys by which BuildForm fetches the
// controls, so a name changed here must change there too.
const ControlEntry kEventViewerControls[] = {
    {ControlKind::Group, "filtersGroup", TextId::kFilters, QRect(6, 2, 318, 66)},
    {ControlKind::PushCheckBox, "personBox", TextId::kPerson5050, QRect(14, 14, 54, 14)},
    {ControlKind::ComboEdit, "personCombo", 0, QRect(72, 15, 160, 12)},
    {ControlKind::PushCheckBox, "fromBox", TextId::kFrom, QRect(14, 31, 54, 14)},
    {ControlKind::DatePicker, "fromDate", 0, QRect(72, 32, 130, 12)},
    {ControlKind::PushCheckBox, "toBox", TextId::kTo, QRect(14, 48, 54, 14)},
    {ControlKind::DatePicker, "toDate", 0, QRect(72, 49, 130, 12)},
    {ControlKind::Picture, "eventsNavigator", 0, QRect(6, 73, 53, 14)},
    {ControlKind::Button, "filterButton", TextId::kDoFilteringWithCurrentSettings, QRect(66, 73, 150, 14)},
};

// The table's plain combo box becomes the program's person chooser, in the same place and
// tab order, named as the table names it.
CPersonCombo* PutPersonChooser(QWidget& form, CDialogControls& controls, const char* objectName)
{
    QWidget* placeholder = controls.Get<QComboBox>(objectName);
    auto* chooser = new CPersonCombo(&form);
    chooser->setObjectName(placeholder->objectName());
    chooser->setGeometry(placeholder->geometry());
    // The chooser and its edit field are both announced: the edit is what takes the typing.
    const QString name = LangText(TextId::kPerson5050).remove(QLatin1Char('&')).remove(QLatin1Char(':'));
    chooser->setAccessibleName(name);
    chooser->lineEdit()->setAccessibleName(name);
    // Put next to the placeholder while that still exists, the chooser takes over its position in
    // the tab order once the placeholder is deleted.
    QWidget::setTabOrder(placeholder, chooser);
    delete placeholder;
    controls.Add(chooser);
    return chooser;
}

// The record navigation bar: first, previous, next and last row of the grid.
void AddNavigationButtons(QWidget& bar, CDataGrid& grid)
{
    auto* layout = new QHBoxLayout(&bar);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    struct Move {
        const char* objectName;
        const char* glyph;
        const char* name;
        std::function<void()> act;
    };
    // The actions hold the grid by reference, so it must outlive the buttons; in this view both
    // are inside the same form. Stepping back from row 0 gives qMax(0, -1), which stays on row 0.
    const Move moves[] = {
        {"firstRowButton", "|\u25C0", "First row", [&grid] { grid.SetCurrentRow(0); }},
        {"previousRowButton", "\u25C0", "Previous row", [&grid] { grid.SetCurrentRow(qMax(0, grid.CurrentRow() - 1)); }},
        {"nextRowButton", "\u25B6", "Next row", [&grid] { grid.SetCurrentRow(grid.CurrentRow() + 1); }},
        {"lastRowButton", "\u25B6|", "Last row", [&grid] { grid.MoveToLastRow(); }},
    };
    for (const Move& move : moves) {
        auto* button = new QToolButton(&bar);
        button->setObjectName(QString::fromLatin1(move.objectName));
        button->setText(QString::fromUtf8(move.glyph));
        button->setAccessibleName(QString::fromLatin1(move.name));
        button->setToolTip(QString::fromLatin1(move.name));
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(button, &QToolButton::clicked, &bar, move.act);
        layout->addWidget(button);
    }
}

QDateTime DateOf(const QVariant& value)
{
    // PostgreSQL hands over dates, SQLite the text it keeps.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    return QDateTime::fromString(value.toString(), QString::fromLatin1(kEventDateFormat));
}

} // namespace

CViewEvent::CViewEvent(CAppContext& app, QWidget* parent)
    : QScrollArea(parent), m_app(app), m_form(new QWidget), m_events(new CRecordSource(this)),
      m_grid(new CDataGrid(m_form))
{
    setObjectName(QStringLiteral("eventViewer"));
    // The form follows the viewport's size but not below its own minimum; in a smaller window
    // scroll bars appear instead.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    m_form->setObjectName(QStringLiteral("eventViewerForm"));
    BuildForm();
    // The form was made without a parent; from here the scroll area owns it.
    setWidget(m_form);
    KeepColumnWidths(*m_grid, m_app.eventColumns.widths);
    Initialise();
}

void CViewEvent::BuildForm()
{
    m_controls = BuildDialog(*m_form, DialogLayout{0, QSize(), kEventViewerControls});
    m_grid->setObjectName(QStringLiteral("eventsGrid"));

    m_persons = PutPersonChooser(*m_form, m_controls, "personCombo");
    m_personBox = m_controls.Get<QPushButton>("personBox");
    m_fromBox = m_controls.Get<QPushButton>("fromBox");
    m_toBox = m_controls.Get<QPushButton>("toBox");
    m_from = m_controls.Get<QDateEdit>("fromDate");
    m_to = m_controls.Get<QDateEdit>("toDate");
    m_from->setAccessibleName(LangText(TextId::kFrom).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    m_to->setAccessibleName(LangText(TextId::kTo).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    const QDate today = m_app.services.clock.Now().date();
    for (QDateEdit* picker : {m_from, m_to}) {
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
        picker->setDate(today);
    }
    for (QAbstractButton* box : {m_personBox, m_fromBox, m_toBox})
        connect(box, &QAbstractButton::toggled, this, &CViewEvent::EnableFilterControls);
    connect(m_controls.Get<QPushButton>("filterButton"), &QPushButton::clicked, this, &CViewEvent::ApplyFilters);
    AddNavigationButtons(*m_controls.Find(QStringLiteral("eventsNavigator")), *m_grid);
    m_audit = new CAuditPanel(m_app, *m_form, m_controls);
    connect(m_audit, &CAuditPanel::shownChanged, this, &CViewEvent::LayOutGrid);
    // Filters and the audit record's choices widen together for longer texts, and the form with
    // them; the grids below take the whole width anyway.
    WidenControlsForTexts(*m_form, m_controls.All());
    m_form->setMinimumSize(WidenedForTexts(*m_form, CDialogUnits(m_form->font()).ToPixels(kLeastForm)));
    m_form->installEventFilter(this);
    EnableFilterControls();
    LayOutGrid();
}

bool CViewEvent::Initialise()
{
    FillPersonChooser();
    if (!m_app.database.IsDatabaseOpen())
        return false;
    const EventQuery query = EventRowsQuery(m_filter);
    if (!m_events->Open(m_app.database.Connection(), m_app.database.Engine(), query.text, query.values))
        return false;
    m_grid->SetSource(m_events);
    m_grid->RemoveColumn(kEventPeridColumn);
    ApplyColumnWidths(*m_grid, m_app.eventColumns.widths, m_app.fitEventColumns);
    m_initialized = true;
    return true;
}

void CViewEvent::EnableFilterControls()
{
    m_persons->setEnabled(m_personBox->isChecked());
    m_from->setEnabled(m_fromBox->isChecked());
    m_to->setEnabled(m_toBox->isChecked());
}

void CViewEvent::FillPersonChooser()
{
    // The person chosen stays chosen over a new listing while the person is still there.
    const std::int32_t chosen = m_persons->SelectedPerson();
    m_persons->SetAutoCompletion(m_app.settings.checkNameWhileWriting);
    if (!m_app.database.IsDatabaseOpen())
        return;
    m_persons->FillPersons(m_app.database);
    // Looked up by id, since the new listing may have moved the person to another index.
    if (chosen >= 0)
        m_persons->setCurrentIndex(m_persons->FindPersonById(chosen));
}

void CViewEvent::ApplyFilters()
{
    m_filter = EventFilter{};
    if (m_personBox->isChecked())
        m_filter.perid = m_persons->SelectedPerson();
    if (m_fromBox->isChecked())
        m_filter.from = m_from->date();
    if (m_toBox->isChecked())
        m_filter.to = m_to->date();
    m_audit->SetDates(m_filter.from, m_filter.to);
    m_audit->Refresh();
    if (!m_initialized) {
        Initialise();
        return;
    }
    const EventQuery query = EventRowsQuery(m_filter);
    m_events->Open(m_app.database.Connection(), m_app.database.Engine(), query.text, query.values);
    ApplyColumnWidths(*m_grid, m_app.eventColumns.widths, m_app.fitEventColumns);
}

void CViewEvent::UpdateView()
{
    // A view opened before its database was takes the events once the database is there.
    if (!m_initialized) {
        Initialise();
        return;
    }
    m_events->Requery();
    m_audit->Refresh();
    FillPersonChooser();
    ApplyColumnWidths(*m_grid, m_app.eventColumns.widths, m_app.fitEventColumns);
}

bool CViewEvent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form && event->type() == QEvent::Resize)
        LayOutGrid();
    // QScrollArea itself watches its widget's resizing to adjust the scroll bars, so the event has
    // to go on to it.
    return QScrollArea::eventFilter(watched, event);
}

void CViewEvent::LayOutGrid()
{
    // The form is never smaller than its least size, so the grid keeps its place and grows.
    // The filters read from the form's right edge in a right-to-left language, at any width.
    PlaceForLayoutDirection(*m_form, m_controls.All());
    const int top = CDialogUnits(m_form->font()).ToPixelsY(kGridTop);
    const int height = qMax(0, m_form->height() - top);
    if (m_audit == nullptr || !m_audit->IsShown()) {
        m_grid->setGeometry(0, top, m_form->width(), height);
        return;
    }
    const int events = height / 2;
    m_grid->setGeometry(0, top, m_form->width(), events);
    m_audit->Grid().setGeometry(0, top + events, m_form->width(), height - events);
}

bool CViewEvent::ReadReportRow(int index, EventReportRow& row)
{
    if (!m_initialized || index < 0)
        return false;
    // The report may ask for rows the grid has not scrolled to. For row 300, with 256 rows held,
    // one more batch of up to 256 is read; the loop ends when the row is there or the source has
    // no more.
    while (index >= m_events->rowCount() && m_events->canFetchMore())
        m_events->fetchMore();
    if (index >= m_events->rowCount())
        return false;
    const QSqlRecord record = m_events->record(index);
    // QSqlRecord finds fields without regard to case, so the upper-case names also fit
    // PostgreSQL's lower-case ones. The record holds the values as they were read, not as the grid
    // displays them, which is why DateOf has to deal with both kinds.
    row.date = DateOf(record.value(QLatin1String(kDateField)));
    row.name = record.value(QLatin1String(kNameField)).toString();
    row.surname = record.value(QLatin1String(kSurnameField)).toString();
    row.similarity = record.value(QLatin1String(kSimilarityField)).toInt();
    return true;
}

bool CViewEvent::PrintReport(QPrinter& printer)
{
    return PrintEventReport(
        printer, [this](int index, EventReportRow& row) { return ReadReportRow(index, row); },
        m_app.services.clock.Now());
}

void CViewEvent::PreviewReport(QPrinter& printer)
{
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("printPreview"));
    // The preview asks for its pages again when, for example, the paper orientation changes, so
    // the report is drawn anew each time; rows already read are still in m_events and are not
    // fetched twice.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pages) { PrintReport(*pages); });
    preview.exec();
}
